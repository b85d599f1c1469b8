/*
 * Checks how the shell layer turns open and print requests into started programs, error codes,
 * message boxes and files. The fixture points PATH at a temporary folder that holds shell-script
 * stubs, so a request reaches a stub or finds no program at all. A stub logs its arguments to a
 * file named after it, and the tests compare that log with the exact argument list they expect.
 * Because of this, stubs, documents and profile settings have to be in place before the request is
 * made. A program started without a process handle runs on its own, so its log must be polled for;
 * with a handle, the test waits for the process first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/PrintTarget.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Stand-ins for xdg-open, lp and LibreOffice, first (and alone) on PATH: each writes its
// argument vector, NUL-separated, to "<log>/<name>.args".
class ShellExecuteTest : public ::testing::Test {
protected:
    // Runs before each test and gives it new folders. STUB_LOG goes into the environment because
    // the stubs are child processes and learn the log folder by inheriting it.
    void SetUp() override
    {
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        m_bin = TestSupport::MakeTempSubdir("bin");
        m_log = TestSupport::MakeTempSubdir("log");
        m_docs = TestSupport::MakeTempSubdir("docs");
        setenv("PATH", m_bin.c_str(), 1);
        setenv("STUB_LOG", m_log.c_str(), 1);
    }
    // PATH and STUB_LOG belong to the whole test process, so they are put back for the tests that
    // run afterwards.
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("STUB_LOG");
    }

    // body runs after the arguments are logged; it may exit with a code.
    void Stub(const char* name, const std::string& body = "")
    {
        // The stub's file name is the command name that a PATH lookup will match.
        std::string path = m_bin + "/" + name;
        // The log is written under a .tmp name and then renamed, so a test that polls for the
        // .args file can't read a half-written one. The script calls /bin/mv by its full path
        // because PATH holds nothing but the stub folder. Without a body that exits by itself, the
        // stub ends with code 0. A stub started with no arguments still logs a single NUL, which
        // ArgsOf returns as one empty string.
        TestSupport::WriteFileBytes(path, std::string("#!/bin/sh\n") +
                                              "printf '%s\\0' \"$@\" > \"$STUB_LOG/" + name +
                                              ".tmp\"\n/bin/mv \"$STUB_LOG/" + name +
                                              ".tmp\" \"$STUB_LOG/" + name + ".args\"\n" + body +
                                              "\nexit 0\n");
        // Without the execute bit the script could not be started as a program.
        chmod(path.c_str(), 0755);
    }

    // The arguments a stub got (waiting a while for a program that runs on its own).
    std::vector<std::string> ArgsOf(const char* name, bool bWait = false)
    {
        std::string path = m_log + "/" + name + ".args";
        // Polls every 10 ms, at most 500 times, so it gives up after about 5 seconds. Without
        // bWait the loop is skipped, which suits callers that have already waited for the process.
        for (int i = 0; bWait && i < 500 && access(path.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        std::string bytes = TestSupport::ReadFileBytes(path);
        std::vector<std::string> args;
        size_t start = 0;
        // Relies on the NUL that the stub writes after each argument, the last one included. For
        // "-d", NUL, "a", NUL (5 bytes) start goes 0, 3, 5 and the loop ends with two arguments.
        while (start < bytes.size()) {
            size_t end = bytes.find('\0', start);
            args.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }

    // Looks once and does not wait, so a false result means something only after the program has
    // had time to log.
    bool Ran(const char* name) { return access((m_log + "/" + name + ".args").c_str(), F_OK) == 0; }

    // A document in the docs folder (the name as the program spells it); its OS path.
    std::string Doc(LPCSTR lpszName)
    {
        // The file is created under the UTF-8 form of the name, which is also the form the stubs
        // are expected to receive.
        std::string path = m_docs + "/" + CStringToUtf8(lpszName);
        TestSupport::WriteFileBytes(path, "content");
        return path;
    }

    // ShellExecute returns a number dressed as a handle: above 32 means success, while values up
    // to 32 are error codes such as SE_ERR_FNF.
    static intptr_t Result(HINSTANCE h) { return reinterpret_cast<intptr_t>(h); }

    // The PATH to restore, then the folders for the stubs, their logs and the documents.
    std::string m_oldPath, m_bin, m_log, m_docs;
};

// Names that a shell would split or interpret reach the program as one argument, whether
// given in the program's own spelling (CP932, backslashes) or as an OS path.
TEST_F(ShellExecuteTest, OpenPassesAwkwardNamesAsOneArgument)
{
    // The names cover a space, both kinds of quotes with a semicolon, command substitution in both
    // spellings, and a leading dash that could pass for an option.
    Stub("xdg-open");
    const char* names[] = {"請求書 6月.rtf", "a\"b'c;rm -rf x.pdf", "$(touch pwned) `x`.docx",
                           "-n.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string os = Doc(name);
        // Removes the log of the previous name; otherwise the polling below would end at once on
        // the old arguments.
        unlink((m_log + "/xdg-open.args").c_str());
        CString program = ProgramPath(os);
        EXPECT_GT(Result(ShellExecute(nullptr, "open", program, nullptr, nullptr, SW_SHOWNORMAL)),
                  32);
        // The argument must be the OS path again, converted back from the program's spelling. It
        // is a full path, so even "-n.txt" does not arrive with a leading dash.
        EXPECT_EQ(ArgsOf("xdg-open", true), std::vector<std::string>({os}));
    }
    EXPECT_NE(access((m_docs + "/pwned").c_str(), F_OK), 0);
}

// The null verb has to act like "open", and the "?" and "&" must arrive unchanged in a single
// argument. No file check may get in the way, since the address names no file.
TEST_F(ShellExecuteTest, OpenUrlGoesToTheDesktopAsItIs)
{
    Stub("xdg-open");
    EXPECT_GT(Result(ShellExecute(nullptr, nullptr, "https://example.jp/a?b=1&c=2", nullptr,
                                  nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(ArgsOf("xdg-open", true),
              std::vector<std::string>({"https://example.jp/a?b=1&c=2"}));
}

// The file is looked for even though the verb is valid, and the verb is checked even though the
// file exists; each failure has its own code.
TEST_F(ShellExecuteTest, MissingFileAndUnknownVerbRunNothing)
{
    Stub("xdg-open");
    Stub("lp");
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", ProgramPath(m_docs + "/none.pdf"), nullptr,
                                  nullptr, SW_SHOWNORMAL)),
              SE_ERR_FNF);
    EXPECT_EQ(Result(ShellExecute(nullptr, "edit", ProgramPath(Doc("a.pdf")), nullptr, nullptr,
                                  SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // There is no event to wait for when nothing should start, so a wrongly started stub gets 50
    // ms to leave its log.
    usleep(50000);
    EXPECT_FALSE(Ran("xdg-open"));
    EXPECT_FALSE(Ran("lp"));
}

// The parameters arrive as one string, -2 "C:\a b\c.txt" x;y, and must become three arguments. The
// quotes hold the path together and are dropped, the backslashes stay, and the semicolon separates
// nothing.
TEST_F(ShellExecuteTest, ProgramsRunWithTheirParametersSplitLikeACommandLine)
{
    Stub("tool");
    std::string tool = m_bin + "/tool";
    EXPECT_GT(Result(ShellExecute(nullptr, "open", ProgramPath(tool), "-2 \"C:\\a b\\c.txt\" x;y",
                                  nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(ArgsOf("tool", true), std::vector<std::string>({"-2", "C:\\a b\\c.txt", "x;y"}));
}

// Printing picks its program by the kind of file; the caller can wait for the process and
// read its exit code.
TEST_F(ShellExecuteTest, PrintChoosesTheProgramByKindAndCanBeWaitedFor)
{
    // The unusual exit code 3 shows that the code read later comes from the process itself and is
    // not a default.
    Stub("lp", "exit 3");
    Stub("soffice");
    // The upper-case .PDF in the first row shows that the extension is matched without regard to
    // case.
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> before; // the arguments before the file
        DWORD exitCode;
    } cases[] = {
        {"明細 1.PDF", "lp", {}, 3},
        {"契約書.docx", "soffice", {"--headless", "-p"}, 0},
        {"請求書.rtf", "soffice", {"--headless", "-p"}, 0},
        {"集計;表.xlsx", "soffice", {"--headless", "-p"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string os = Doc(c.name);
        SHELLEXECUTEINFO info;
        // Asks ShellExecuteEx to hand back the process in hProcess; the caller then owns that
        // handle and must close it.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = "print";
        // lpFile only points at the text, so the string needs a named variable that lives until
        // the call is over.
        CString program = ProgramPath(os);
        info.lpFile = program;
        ASSERT_TRUE(ShellExecuteEx(&info));
        EXPECT_GT(Result(info.hInstApp), 32);
        ASSERT_NE(info.hProcess, nullptr);
        // Once the process has ended its exit code is final and its log complete, so ArgsOf below
        // need not poll. The soffice rows replace each other's log, and the wait makes sure the
        // newest one is read.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
        // 99 matches no expected code, so a call that leaves the variable untouched is noticed.
        DWORD code = 99;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, c.exitCode);
        EXPECT_TRUE(CloseHandle(info.hProcess));
        std::vector<std::string> expected = c.before;
        expected.push_back(os);
        EXPECT_EQ(ArgsOf(c.program), expected);
    }
}

TEST_F(ShellExecuteTest, WaitTimesOutWhileTheProcessRuns)
{
    // The stub blocks when it opens the pipe for reading, which keeps the process alive for as
    // long as the test needs.
    Stub("lp", "read line < \"$STUB_LOG/go\"");
    // The pipe must exist before lp starts; without it the redirection would fail and the stub
    // would end at once.
    mkfifo((m_log + "/go").c_str(), 0600);
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "print";
    CString program = ProgramPath(Doc("a.pdf"));
    info.lpFile = program;
    ASSERT_TRUE(ShellExecuteEx(&info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 50), WAIT_TIMEOUT);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // Opening the pipe for writing releases the stub, and the newline completes its read, so it
    // goes on to exit.
    TestSupport::WriteFileBytes(m_log + "/go", "\n");
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
}

TEST_F(ShellExecuteTest, PrinterFromTheProfileGoesToLp)
{
    CWinApp app("ShellTest");
    app.SetRegistryKey("VOR");
    // A null entry name deletes the whole section, so a print folder or printer left in the
    // profile can't influence the result.
    app.WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
    app.WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_PRINTER, "事務所 2F");
    Stub("lp");
    std::string os = Doc("a.pdf");
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "print";
    CString program = ProgramPath(os);
    info.lpFile = program;
    ASSERT_TRUE(ShellExecuteEx(&info));
    // lp must have ended before its log is read below, as that call does not poll.
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    EXPECT_EQ(ArgsOf("lp"), std::vector<std::string>({"-d", CStringToUtf8("事務所 2F"), os}));
}

// No soffice stub is made, so the search along PATH fails. The lp stub is there, yet the document
// must not be sent to it.
TEST_F(ShellExecuteTest, WithoutLibreOfficeTheUserIsToldAndNothingRuns)
{
    Stub("lp");
    std::string os = Doc("契約書.docx");
    EXPECT_EQ(Result(ShellExecute(nullptr, "print", ProgramPath(os), nullptr, nullptr,
                                  SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // The scripted message box records what would have been shown. The text has to name both the
    // program that is needed and the document concerned.
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.Find("LibreOffice"), -1);
    EXPECT_NE(shown[0].text.Find("契約書.docx"), -1);
    EXPECT_EQ(TestSupport::ReadFileBytes(os), "content");
}

// lp is available here, so the refusal comes from the kind of file and not from a missing program.
TEST_F(ShellExecuteTest, UnprintableKindIsRefusedWithAMessage)
{
    Stub("lp");
    EXPECT_EQ(Result(ShellExecute(nullptr, "print", ProgramPath(Doc("a.zip")), nullptr, nullptr,
                                  SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    ASSERT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
    EXPECT_FALSE(Ran("lp"));
}

// With a print folder a PDF is copied there under a free name; an office document is
// converted there by LibreOffice. No printer is asked.
TEST_F(ShellExecuteTest, PrintFolderTakesThePrintsInsteadOfThePrinter)
{
    CWinApp app("ShellTest");
    app.SetRegistryKey("VOR");
    app.WriteProfileString(AFX_PRINT_SECTION, nullptr, nullptr);
    std::string out = TestSupport::MakeTempSubdir("out");
    app.WriteProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, ProgramPath(out));
    // Present only to show at the end that it was not run.
    Stub("lp");
    // The converter writes "<outdir>/<base>.pdf" as LibreOffice does.
    Stub("soffice", "eval last=\\${$#}; base=${last##*/}; "
                    "printf 'PDF' > \"$5/${base%.*}.pdf\"");
    std::string pdf = Doc("明細.pdf");
    const std::string meisai = out + "/" + CStringToUtf8("明細");
    // Occupies the first-choice name, so the two prints below must go to "(2)" and "(3)" and leave
    // this file as it is.
    TestSupport::WriteFileBytes(meisai + ".pdf", "older");
    for (int i = 0; i < 2; ++i) {
        SHELLEXECUTEINFO info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = "print";
        CString program = ProgramPath(pdf);
        info.lpFile = program;
        ASSERT_TRUE(ShellExecuteEx(&info));
        // A process handle is expected here too, so callers can wait for a print to the folder
        // just as they wait for one to the printer.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
        CloseHandle(info.hProcess);
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(meisai + ".pdf"), "older");
    EXPECT_EQ(TestSupport::ReadFileBytes(meisai + " (2).pdf"), "content");
    EXPECT_EQ(TestSupport::ReadFileBytes(meisai + " (3).pdf"), "content");

    std::string docx = Doc("契約 書.docx");
    EXPECT_GT(Result(ShellExecute(nullptr, "print", ProgramPath(docx), nullptr, nullptr,
                                  SW_SHOWNORMAL)),
              32);
    // Read without polling: the converted file and the log are expected to be there when
    // ShellExecute returns, although no handle was asked for.
    std::vector<std::string> args = ArgsOf("soffice");
    // The stub takes its output folder from $5, which is args[4] here, and the document from the
    // last argument, args[5]. It strips folder and extension, so "契約 書.docx" becomes "契約 書.pdf".
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[2], "pdf");
    EXPECT_EQ(args[5], docx);
    EXPECT_EQ(TestSupport::ReadFileBytes(out + "/" + CStringToUtf8("契約 書.pdf")), "PDF");
    EXPECT_FALSE(Ran("lp"));
}

// The failure must come back from the call itself as an errno value, with the handle left null.
// The second call shows that the handle pointer may be null.
TEST_F(ShellExecuteTest, MissingProgramIsReportedNotStarted)
{
    std::vector<std::string> args = {"no-such-program-here", "x"};
    HANDLE h = nullptr;
    EXPECT_EQ(AfxStartProcess(args, std::string(), &h), ENOENT);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(AfxStartProcess(args, std::string(), nullptr), ENOENT);
}

} // namespace
