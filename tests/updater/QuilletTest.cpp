/*
 * Tests the updater end to end against a local server. The fixture makes a program folder holding
 * an old stub program, a server folder, a profile naming the server and the test's public key, and
 * a marker file to which a started stub appends its name. A test publishes a file with its signed
 * statement, calls Run() to drive the dialog by firing its timers by hand, then looks at which
 * program started, what is in the folder, which messages were shown and what the server was asked
 * for. Further tests cover command line, version, signing tool and dialog resources.
 */
#include "updater/QuilletApp.h"
#include "updater/QuilletDlg.h"
#include "updater/ReleaseSignature.h"

#include <chrono>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/io/SingleInstance.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/ScreenPump.h"
#include "tests/updater/DownloadServer.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// A test that holds a CSingleInstance of this name plays the main program still running; releasing
// it lets the updater go on.
const char kMutex[] = "Velquist Ver 2.0";

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string Base64(const unsigned char* data, size_t n) {
    // Base64 gives 4 characters for every 3 bytes begun, plus the null that EVP_EncodeBlock
    // writes: 32 bytes need 44 + 1. The returned length leaves the null out.
    std::vector<unsigned char> out(4 * ((n + 2) / 3) + 1);
    int len = EVP_EncodeBlock(out.data(), data, static_cast<int>(n));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(len));
}

// A release key pair of the test's own.
class TestKey {
public:
    // The object owns the key and frees it once, which is why copying is disabled.
    TestKey() : m_pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~TestKey() { EVP_PKEY_free(m_pkey); }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    std::string Public() const {
        unsigned char pub[32];
        size_t n = sizeof pub;
        EVP_PKEY_get_raw_public_key(m_pkey, pub, &n);
        return Base64(pub, n);
    }
    // The signed statement the release tool writes for a file of a version.
    std::string Statement(const std::string& data, const char* version = "2.1.0",
                          const std::string* signedFor = nullptr) const {
        // The signature covers exactly these four lines, newlines included; the signature line is
        // appended afterwards and is not part of what is signed.
        std::string text = std::string("tavelin-release 1\nversion ") + version + "\nsize " +
                           std::to_string(data.size()) + "\nsha256 " + Sha256Hex(data) + "\n";
        // With signedFor the statement still describes data, but its signature belongs to another
        // text, as if it had been altered after signing.
        std::string sig = Sign(signedFor ? *signedFor : text);
        return text + "signature " +
               Base64(reinterpret_cast<const unsigned char*>(sig.data()), sig.size()) + "\n";
    }
    static std::string Sha256Hex(const std::string& data) {
        unsigned char d[32];
        unsigned int n = 0;
        EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
        std::string hex;
        char two[3];
        for (unsigned i = 0; i < n; ++i) {
            snprintf(two, sizeof two, "%02x", d[i]);
            hex += two;
        }
        return hex;
    }
    std::string Sign(const std::string& data) const {
        // An Ed25519 signature is always 64 bytes. The scheme does its own hashing, so no digest
        // is named and the data goes through the one-shot EVP_DigestSign.
        unsigned char sig[64];
        size_t n = sizeof sig;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_pkey);
        EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size());
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(sig), n);
    }

private:
    EVP_PKEY* m_pkey;
};

// Runs a program to its end; TRUE when it ended with status 0. Its output goes to *pOutput.
bool RunTool(const std::vector<std::string>& args, std::string* pOutput) {
    // Each argument is wrapped in single quotes, so spaces and shell characters in it are taken
    // literally. A single quote inside an argument ends the wrapping, so text placed between such
    // inner quotes must have no spaces.
    std::string command;
    for (const std::string& a : args)
        command += "'" + a + "' ";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return false;
    char buf[256];
    size_t n;
    std::string out;
    // Reads to the end before pclose, so a tool with much output does not block on a full pipe.
    // Only standard output arrives here.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    if (pOutput)
        *pOutput = out;
    // A tool killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CProfile MainProfile() {
    return CProfile(CProfile::PathFor("VOR", "Tavelin"));
}

class QuilletTest : public ::testing::Test {
protected:
    QuilletTest()
        : m_bin(TestSupport::MakeTempSubdir("bin")), m_www(TestSupport::MakeTempSubdir("www")),
          m_marker(TestSupport::MakeTempSubdir("started") + "/marker"), m_server(m_www) {
        AfxGetResources().Clear();
        CString error;
        EXPECT_TRUE(
            AfxGetResources().ParseFile(TAVELIN_SOURCE_DIR "/resources/quillet/updater.rc", &error))
            << error;
        CProfile profile = MainProfile();
        // A null entry name clears the whole section, as in the Windows profile functions, so
        // addresses, keys and limits set by an earlier test do not carry over.
        profile.WriteString("Server", nullptr, nullptr);
        profile.WriteString("Server", "DownloadSite1", m_server.Base().c_str());
        profile.WriteString("Server", "UpdateKey", m_key.Public().c_str());
        m_old = Stub("old");
        m_new = Stub("new");
        WriteProgram(m_bin + "/tavelin", m_old);
    }

    // The stub appends its name, so the marker tells which program ran and how often: exactly
    // "old\n" means the old one, started once.
    std::string Stub(const char* name) const {
        return std::string("#!/bin/sh\necho ") + name + " >> '" + m_marker + "'\n";
    }
    static void WriteProgram(const std::string& path, const std::string& text) {
        WriteFileBytes(path, text);
        chmod(path.c_str(), 0755);
    }
    // Puts a program on the server, with its signed statement unless one is given.
    void Publish(const std::string& path, const std::string& data, const std::string* sig = nullptr,
                 const char* version = "2.1.0") {
        std::string file = m_www + path;
        // Creates each folder on the way to the file. The search begins behind the slash that
        // follows m_www, so "/tavelin/tavelin.exe" makes just the folder tavelin; an mkdir of a
        // folder that is already there fails harmlessly.
        for (size_t at = m_www.size() + 1; (at = file.find('/', at)) != std::string::npos; ++at)
            mkdir(file.substr(0, at).c_str(), 0755);
        WriteFileBytes(file, data);
        WriteFileBytes(file + ".sig", sig ? *sig : m_key.Statement(data, version));
    }

    // Runs the updater as the program does, its timer fired as the clock would; onFired
    // sees the window after each firing that left it open.
    void Run(std::vector<const char*> switches = {},
             std::function<void(CQuilletDlg&)> onFired = nullptr) {
        std::vector<const char*> args = {"quillet"};
        args.insert(args.end(), switches.begin(), switches.end());
        m_app.SetCommandLine(static_cast<int>(args.size()), args.data());
        // Registered before InitInstance, which opens the dialog and runs this lambda inside the
        // call, so capturing the locals by reference holds.
        AfxGetDialogDriver().OnDialog(IDD_QUILLET_DIALOG, [&](CDialog& d) {
            CQuilletDlg& dlg = static_cast<CQuilletDlg&>(d);
            dlg.m_strProgramDir = CString((m_bin + "/").c_str());
            dlg.m_nRenameTries = m_nRenameTries;
            // Read before the first firing, because a firing that finds the main program running
            // changes the interval from 1000 to 3000.
            m_nFirstElapse = dlg.GetTimerElapse(100);
            // Timer 100 waits for the main program, 101 retries the rename.
            for (int i = 0;
                 i < 20 && !dlg.IsEnded() && dlg.FireTimer(dlg.GetTimerElapse(101) ? 101 : 100);
                 ++i) {
                // Messages the firing posted are handled before IsEnded is asked, so a close
                // requested that way counts at once.
                dlg.PumpPosted();
                if (!dlg.IsEnded() && onFired)
                    onFired(dlg);
            }
        });
        // FALSE is the expected result even after a successful update: the dialog has done all the
        // work and no main loop follows.
        EXPECT_FALSE(m_app.InitInstance());
        // Zero pending scripts shows that the dialog was really opened and the lambda ran.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }

    // What the started program wrote ("" when nothing was started within some seconds).
    std::string Started() const {
        // The started program runs on its own, so its output is polled: 200 rounds of 50 ms, about
        // 10 seconds. The final newline shows that the line is complete. A test that expects no
        // start checks the marker file directly and avoids this wait.
        for (int i = 0; i < 200; ++i) {
            std::string s = FileExists(m_marker) ? ReadFileBytes(m_marker) : std::string();
            if (!s.empty() && s.back() == '\n')
                return s;
            usleep(50000);
        }
        return std::string();
    }
    std::vector<CString> Messages() const {
        std::vector<CString> texts;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(s.text);
        return texts;
    }
    // The server's log lies in the folder it serves; no log file yet means no requests, and gives
    // "".
    std::string Requests() const {
        return FileExists(m_www + "/requests.log") ? ReadFileBytes(m_www + "/requests.log") : "";
    }
    // Neither the finished download under its temporary name nor any partial file may remain in
    // the program folder.
    void ExpectNoLeftovers() const {
        EXPECT_FALSE(FileExists(m_bin + "/tavelin.download"));
        std::string ls;
        if (DIR* d = opendir(m_bin.c_str())) {
            while (dirent* e = readdir(d))
                ls += std::string(e->d_name) + " ";
            closedir(d);
        }
        EXPECT_EQ(std::string::npos, ls.find(".part")) << ls;
    }

    // Members are built in this order: m_server is given m_www, so the folder must come first, and
    // the constructor body already uses m_server and m_key.
    std::string m_bin, m_www, m_marker;
    CDownloadServer m_server;
    TestKey m_key;
    std::string m_old, m_new;
    CQuilletApp m_app;
    int m_nRenameTries = 60;
    UINT m_nFirstElapse = 0;
};

TEST(QuilletCommandLine, TheLastSiteSwitchWins) {
    // The cases fix the rules: a site is a single digit from 1 to 4 behind "-" or "/", the last
    // valid one wins and site 1 is the default. "-12" is not read as 1, and "-9" does not undo an
    // earlier "-3".
    struct Case {
        std::vector<const char*> args;
        BYTE site;
    } cases[] = {
        {{"quillet"}, 1},
        {{"quillet", "-S"}, 1},
        {{"quillet", "-2"}, 2},
        {{"quillet", "/2"}, 2},
        {{"quillet", "/4"}, 4},
        {{"quillet", "-5"}, 1},
        {{"quillet", "S"}, 1},
        {{"quillet", "3"}, 1},
        {{"quillet", "-12"}, 1},
        {{"quillet", "-3", "x", "/2"}, 2},
        {{"quillet", "-3", "-9"}, 3},
    };
    for (const Case& c : cases) {
        std::vector<CString> args;
        std::string trace;
        for (const char* a : c.args) {
            args.push_back(a);
            trace += std::string(a) + " ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(c.site, CQuilletApp::DownloadSiteOf(args));
    }
}

TEST_F(QuilletTest, WaitsForTheMainProgramThenPutsTheSignedDownloadInPlaceAndStartsIt) {
    Publish("/tavelin/tavelin.exe", m_new);
    CSingleInstance guard(kMutex);
    ASSERT_TRUE(guard.Create());
    int waits = 0;
    Run({"-S"}, [&](CQuilletDlg& dlg) {
        // While the main program runs nothing is fetched or touched.
        ++waits;
        EXPECT_EQ(3000u, dlg.GetTimerElapse(100));
        EXPECT_EQ("", Requests());
        EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
        // Released in the second callback, so the next firing finds the main program gone, runs
        // the update and closes the window. The callback is then not called again, and waits stays
        // at 2.
        if (waits == 2)
            guard.Release();
    });
    EXPECT_EQ(1000u, m_nFirstElapse);
    EXPECT_EQ(2, waits);
    EXPECT_EQ("new\n", Started());
    EXPECT_EQ(m_new, ReadFileBytes(m_bin + "/tavelin"));
    // The replaced program is kept under this name, so both versions are on disk after an update.
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin_old"));
    struct stat st;
    ASSERT_EQ(0, stat((m_bin + "/tavelin").c_str(), &st));
    // The downloaded file has to become executable, or it could not be started.
    EXPECT_EQ(0755u, st.st_mode & 0777);
    EXPECT_TRUE(Messages().empty());
    ExpectNoLeftovers();
}

TEST_F(QuilletTest, AStaleOldCopyMakesWayForTheCurrentProgram) {
    WriteProgram(m_bin + "/tavelin_old", Stub("stale"));
    Publish("/tavelin/tavelin.exe", m_new);
    Run();
    EXPECT_EQ("new\n", Started());
    EXPECT_EQ(m_new, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin_old"));
}

TEST_F(QuilletTest, AnOldCopyThatCannotBeDeletedKeepsTheProgramAsItIs) {
    const std::string stale = Stub("stale");
    WriteProgram(m_bin + "/tavelin_old", stale);
    Publish("/tavelin/tavelin.exe", m_new);
    {
        // The open file stands for someone using the old copy and keeps it from being deleted. The
        // inner block holds it open for the whole of Run() and releases it before the checks read
        // the files.
        CFile held;
        ASSERT_TRUE(
            held.Open((m_bin + "/tavelin_old").c_str(), CFile::modeRead | CFile::shareDenyWrite));
        Run();
    }
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_EQ(stale, ReadFileBytes(m_bin + "/tavelin_old"));
    ExpectNoLeftovers();
    ASSERT_EQ(1u, Messages().size());
    // The message has to name the file that is in the way.
    EXPECT_GE(Messages()[0].Find("tavelin_old"), 0) << Messages()[0];
}

TEST_F(QuilletTest, EachSiteHasItsOwnAddress) {
    const char* const entries[] = {"DownloadSite1", "DownloadSite2", "DownloadSite3", "WebServer"};
    const char* const paths[] = {"/tavelin/tavelin.exe", "/tavelin2/tavelin.exe",
                                 "/tavelin3/tavelin.exe", "/tavelin_kv/tavelin.exe"};
    const char* const switches[] = {"-1", "-2", "/3", "-4"};
    CProfile profile = MainProfile();
    for (int site = 1; site <= 4; ++site) {
        SCOPED_TRACE(site);
        // Only the chosen site is set, so a wrong choice finds no address.
        profile.WriteString("Server", "DownloadSite1", nullptr);
        // The address is stored with a trailing slash, and SiteUrl must not double it when it adds
        // the site's path.
        profile.WriteString("Server", entries[site - 1], (m_server.Base() + "/").c_str());
        EXPECT_EQ(CString((m_server.Base() + paths[site - 1]).c_str()), CQuilletDlg::SiteUrl(site));
        // Each site serves a stub that echoes its own entry name, so the marker proves which
        // address was used.
        std::string program = Stub(entries[site - 1]);
        Publish(paths[site - 1], program);
        Run({switches[site - 1]});
        EXPECT_EQ(std::string(entries[site - 1]) + "\n", Started());
        EXPECT_EQ(program, ReadFileBytes(m_bin + "/tavelin"));
        profile.WriteString("Server", entries[site - 1], nullptr);
        // Stubs append to the marker, so it is removed before the next site's program writes to
        // it.
        unlink(m_marker.c_str());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuilletTest, WithoutAnOldProgramTheDownloadIsPutInPlace) {
    unlink((m_bin + "/tavelin").c_str());
    Publish("/tavelin/tavelin.exe", m_new);
    Run();
    EXPECT_EQ("new\n", Started());
    EXPECT_EQ(m_new, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_FALSE(FileExists(m_bin + "/tavelin_old"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuilletTest, WithNeitherProgramNorDownloadTheUserIsTold) {
    unlink((m_bin + "/tavelin").c_str());
    // Nothing is published, so the download fails first, and then there is no old program to fall
    // back on. That gives two messages in this order.
    Run();
    std::vector<CString> shown = Messages();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(0, shown[0].Find("ダウンロードに失敗しました")) << shown[0];
    EXPECT_GE(shown[1].Find("を起動できませんでした"), 0) << shown[1];
    EXPECT_FALSE(FileExists(m_bin + "/tavelin"));
    ExpectNoLeftovers();
}

// Whatever goes wrong with the download, the old program stays in place and is started.
TEST_F(QuilletTest, AFailedDownloadKeepsAndStartsTheOldProgram) {
    TestKey otherKey;
    // Four broken statements. The first is properly signed but gives size and hash of other data;
    // the second fits the data but comes from a foreign key; the third carries the signature of
    // another text. The last is cut at 150 characters: the signed lines and "signature " take
    // about 122, so the cut falls inside the 88 characters of the encoded signature.
    const std::string badSig = m_key.Statement(m_new + "x");
    const std::string otherSig = otherKey.Statement(m_new);
    const std::string forged = m_key.Statement(m_new, "2.1.0", &m_old);
    const std::string shortSig = m_key.Statement(m_new).substr(0, 150);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* cause;
    } cases[] = {
        {"not on the server", [] {}, "サーバーがエラー(404)を返しました"},
        {"no signature",
         [&] {
             Publish("/tavelin/tavelin.exe", m_new);
             unlink((m_www + "/tavelin/tavelin.exe.sig").c_str());
         },
         "サーバーがエラー(404)を返しました"},
        {"bad signature", [&] { Publish("/tavelin/tavelin.exe", m_new, &badSig); },
         "署名が一致しません"},
        {"signed with another key", [&] { Publish("/tavelin/tavelin.exe", m_new, &otherSig); },
         "署名が一致しません"},
        {"statement altered after signing",
         [&] { Publish("/tavelin/tavelin.exe", m_new, &forged); }, "署名が一致しません"},
        {"signature cut short", [&] { Publish("/tavelin/tavelin.exe", m_new, &shortSig); },
         "署名の形式が正しくありません"},
        {"truncated download",
         [&] {
             Publish("/tavelin/tavelin.exe", m_new);
             // The statement is there, the body's server drops it half way.
             Publish("/drop/tavelin/tavelin.exe", m_new);
             MainProfile().WriteString("Server", "DownloadSite1", m_server.Url("/drop").c_str());
         },
         "受信が途中で切れました"},
        {"a server that speaks no HTTP",
         [&] {
             MainProfile().WriteString("Server", "DownloadSite1", m_server.OtherBase().c_str());
         },
         "サーバーの応答を理解できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxGetScriptedMessageBox().ClearShown();
        c.arrange();
        Run();
        EXPECT_EQ("old\n", Started());
        EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
        EXPECT_FALSE(FileExists(m_bin + "/tavelin_old"));
        ExpectNoLeftovers();
        std::vector<CString> shown = Messages();
        ASSERT_EQ(1u, shown.size());
        // Find returning 0 means that the text begins with this headline; the cause may stand
        // anywhere behind it.
        EXPECT_EQ(0, shown[0].Find("ダウンロードに失敗しました\n")) << shown[0];
        EXPECT_GE(shown[0].Find(c.cause), 0) << shown[0];
        // Puts back what the constructor set up, with an empty marker, no published program and
        // the plain address, so that a case does not depend on the one before it.
        unlink(m_marker.c_str());
        unlink((m_www + "/tavelin/tavelin.exe").c_str());
        unlink((m_www + "/tavelin/tavelin.exe.sig").c_str());
        MainProfile().WriteString("Server", "DownloadSite1", m_server.Base().c_str());
    }
}

// A server that drips its body is given up by the time limit or by the slowest rate
// accepted; the old program comes back and nothing of the download is left.
TEST_F(QuilletTest, ADrippingServerIsGivenUp) {
    struct Case {
        const char* name;
        // Each case leaves just one limit able to act. With 2, 1, 60 the total time runs out long
        // before the rate window is full; with 600, 100, 2 the total is far off and the slow rate
        // ends the transfer.
        int nTimeLimit, nMinRate, nWindow;
    } cases[] = {
        {"total time limit", 2, 1, 60},
        {"slowest rate", 600, 100, 2},
    };
    Publish("/drip/tavelin/tavelin.exe", m_new);
    MainProfile().WriteString("Server", "DownloadSite1", m_server.Url("/drip").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AfxGetScriptedMessageBox().ClearShown();
        CProfile profile = MainProfile();
        profile.WriteInt("Server", "UpdateTimeLimit", c.nTimeLimit);
        profile.WriteInt("Server", "UpdateMinRate", c.nMinRate);
        profile.WriteInt("Server", "UpdateRateWindow", c.nWindow);
        auto start = std::chrono::steady_clock::now();
        Run();
        // Far below the 600 of the second case, so the bound shows that the rate check and not the
        // total limit stopped it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ("old\n", Started());
        EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
        ExpectNoLeftovers();
        ASSERT_EQ(1u, Messages().size());
        EXPECT_GE(Messages()[0].Find("時間切れになりました"), 0) << Messages()[0];
        unlink(m_marker.c_str());
    }
}

// The window breathes during the download; its Cancel stops it at once.
TEST_F(QuilletTest, CancelDuringTheDownloadStartsTheOldProgram) {
    // Plays a user who presses Cancel in the middle of the transfer. The updater calls PumpScreen
    // while it receives, and from 700 ms after the pump was made each call sends the command,
    // provided there is a main window to take it.
    class CancellingPump : public CScreenPump {
    public:
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        int nCalls = 0;
        void PumpScreen() override {
            ++nCalls;
            CWnd* pMain = AfxGetApp()->m_pMainWnd;
            if (pMain && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(700))
                pMain->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        }
    } pump;
    Publish("/drip/tavelin/tavelin.exe", m_new);
    MainProfile().WriteString("Server", "DownloadSite1", m_server.Url("/drip").c_str());
    // The pump is a local object, so the previous one is put back right after Run(), before this
    // one goes out of scope.
    CScreenPump* pOld = AfxSetScreenPump(&pump);
    Run();
    AfxSetScreenPump(pOld);
    EXPECT_LT(std::chrono::steady_clock::now() - pump.start, std::chrono::seconds(5));
    // More than one call shows that the window was served repeatedly during the transfer and not
    // just once.
    EXPECT_GT(pump.nCalls, 1);
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_FALSE(FileExists(m_bin + "/tavelin_old"));
    ExpectNoLeftovers();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(1u, AfxGetDialogDriver().GetOpened().size());
    EXPECT_EQ(IDCANCEL, AfxGetDialogDriver().GetOpened()[0].nResult);
}

TEST_F(QuilletTest, ABodyOverItsLimitIsRefused) {
    // A body longer than its signed size: the endless server is cut off at once.
    Publish("/endless/tavelin/tavelin.exe", m_new);
    MainProfile().WriteString("Server", "DownloadSite1", m_server.Url("/endless").c_str());
    Run();
    EXPECT_EQ("old\n", Started());
    ExpectNoLeftovers();
    ASSERT_EQ(1u, Messages().size());
    EXPECT_GE(Messages()[0].Find("受信するデータが大きすぎます"), 0) << Messages()[0];
    unlink(m_marker.c_str());

    // A release larger than the profile allows is not fetched at all.
    AfxGetScriptedMessageBox().ClearShown();
    MainProfile().WriteString("Server", "DownloadSite1", m_server.Base().c_str());
    MainProfile().WriteInt("Server", "UpdateMaxMegabytes", 1);
    // 1.5 MB against a limit of 1 MB, with a correct signature, so size is the only ground for
    // refusing it.
    Publish("/tavelin/tavelin.exe", std::string(1536 * 1024, 'x'));
    Run();
    EXPECT_EQ("old\n", Started());
    // The newline in the search text matters: the request for tavelin.exe.sig has to be made to
    // learn the size, and must not count as a request for the program.
    EXPECT_EQ(std::string::npos, Requests().find("GET /tavelin/tavelin.exe\n")) << Requests();
    ASSERT_EQ(1u, Messages().size());
    EXPECT_GE(Messages()[0].Find("大きすぎます"), 0) << Messages()[0];
}

// A correctly signed release older than the installed one is a rollback and refused.
TEST_F(QuilletTest, OnlyAReleaseNoOlderThanTheInstalledOneIsPutInPlace) {
    // Versions compare number by number, so 2.10 is newer than 2.9, and an equal version is
    // accepted. With nothing recorded there is still a lowest version: 1.9 is refused and 2.0.0
    // taken. Where both the record and the program's own stamp exist the newer decides: 2.6
    // recorded and 2.5.0 stated refuse 2.5.9.
    struct Case {
        const char* installed; // tavelin.version, nullptr: none recorded yet
        const char* stated;    // what the installed program says of itself, nullptr: nothing
        const char* release;
        bool accepted;
    } cases[] = {
        {"2.1.0", nullptr, "2.0.9", false},
        {nullptr, nullptr, "1.9", false},
        {"2.9", nullptr, "2.10", true},
        {"2.1.0", nullptr, "2.1.0", true},
        {nullptr, nullptr, "2.0.0", true},
        {"3", nullptr, "2.99.99", false},
        // Installed by hand: the program's own word counts, and the newer of the two.
        {nullptr, "2.5.0", "2.1.0", false},
        {nullptr, "2.0.5", "2.1.0", true},
        {"2.1.0", "2.5.0", "2.2", false},
        {"2.6", "2.5.0", "2.5.9", false},
        {nullptr, "2.5.0", "2.5.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed ? c.installed : "-") + "/" +
                     (c.stated ? c.stated : "-") + " -> " + c.release);
        AfxGetScriptedMessageBox().ClearShown();
        // The stamp is added as a shell comment, so the stub carries its version and still runs as
        // before.
        const std::string old =
            c.stated ? m_old + "# tavelin-release-version " + c.stated + "\n" : m_old;
        // An accepted case replaces the program and leaves an old copy, a version record and log
        // entries, so each case sets all of these anew.
        WriteProgram(m_bin + "/tavelin", old);
        unlink((m_bin + "/tavelin_old").c_str());
        unlink((m_www + "/requests.log").c_str());
        if (c.installed)
            WriteFileBytes(m_bin + "/tavelin.version", std::string(c.installed) + "\n");
        else
            unlink((m_bin + "/tavelin.version").c_str());
        Publish("/tavelin/tavelin.exe", m_new, nullptr, c.release);
        Run();
        if (c.accepted) {
            EXPECT_EQ("new\n", Started());
            // A successful update records its version, and that record is what the next update is
            // measured against.
            EXPECT_EQ(std::string(c.release) + "\n", ReadFileBytes(m_bin + "/tavelin.version"));
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ("old\n", Started());
            EXPECT_EQ(old, ReadFileBytes(m_bin + "/tavelin"));
            // The version stands in the signed statement, so an older release is turned down
            // before the program itself is fetched.
            EXPECT_EQ(std::string::npos, Requests().find("GET /tavelin/tavelin.exe\n"));
            ASSERT_EQ(1u, Messages().size());
            EXPECT_GE(Messages()[0].Find("より古いため"), 0) << Messages()[0];
        }
        ExpectNoLeftovers();
        unlink(m_marker.c_str());
    }
}

TEST_F(QuilletTest, AnHttpsAddressIsNeverFollowedToPlainHttp) {
    // Without openssl the TLS address is empty, and the rest of the test would be about something
    // else.
    ASSERT_NE("", m_server.TlsBase()) << "openssl could not make a certificate";
    m_server.TrustTls();
    // Over TLS, with the test's authority, the update goes through...
    MainProfile().WriteString("Server", "DownloadSite1", m_server.TlsBase().c_str());
    Publish("/tavelin/tavelin.exe", m_new);
    Run();
    EXPECT_EQ("new\n", Started());
    EXPECT_TRUE(Messages().empty());
    unlink(m_marker.c_str());

    // ...but a redirect from it to plain http is refused before anything is fetched there.
    WriteProgram(m_bin + "/tavelin", m_old);
    // The first half fetched the program over TLS. Clearing the log makes the search below see
    // only the requests of the second run.
    unlink((m_www + "/requests.log").c_str());
    std::string site = m_server.TlsBase() + "/redirect?to=" + m_server.Base();
    MainProfile().WriteString("Server", "DownloadSite1", site.c_str());
    Run();
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(std::string::npos, Requests().find("GET /tavelin/")) << Requests();
    ASSERT_EQ(1u, Messages().size());
    EXPECT_GE(Messages()[0].Find("(http) への転送は危険なため中止しました"), 0) << Messages()[0];
    ExpectNoLeftovers();
}

// A redirect leads only to the same host over https or to a configured site.
TEST_F(QuilletTest, RedirectsLeadOnlyToTheSameHostOverHttpsOrAConfiguredSite) {
    ASSERT_NE("", m_server.TlsBase()) << "openssl could not make a certificate";
    m_server.TrustTls();
    Publish("/tavelin/tavelin.exe", m_new);
    const std::string plain = m_server.Base();
    const std::string tls = m_server.TlsBase();
    // The same server under another host name: the port is taken from the plain address, and only
    // the name differs. The redirect would work if followed, so a refusal has to come from the
    // updater.
    const std::string otherName = "http://localhost:" + plain.substr(plain.rfind(':') + 1);
    // A move to https on the same host is allowed from both https and http. Another host name is
    // refused, even over https, unless it is configured, as otherName is when it stands as site 2.
    struct Case {
        std::string site1, site2;
        bool updated;
    } cases[] = {
        {tls + "/redirect?to=" + tls, "", true},
        {plain + "/redirect?to=" + tls, "", true},
        {plain + "/redirect?to=" + otherName, "", false},
        {plain + "/redirect?to=" + otherName, otherName, true},
        {tls + "/redirect?to=https://localhost:" + tls.substr(tls.rfind(':') + 1), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site1 + " / " + c.site2);
        AfxGetScriptedMessageBox().ClearShown();
        WriteProgram(m_bin + "/tavelin", m_old);
        unlink((m_bin + "/tavelin_old").c_str());
        unlink((m_www + "/requests.log").c_str());
        MainProfile().WriteString("Server", "DownloadSite1", c.site1.c_str());
        MainProfile().WriteString("Server", "DownloadSite2", c.site2.c_str());
        Run();
        if (c.updated) {
            EXPECT_EQ("new\n", Started());
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ("old\n", Started());
            // The redirect request itself is logged as "GET /redirect", so this looks only for a
            // request made after following it.
            EXPECT_EQ(std::string::npos, Requests().find("GET /tavelin/")) << Requests();
            ASSERT_EQ(1u, Messages().size());
            EXPECT_GE(Messages()[0].Find("許可されていない転送先のため中止しました"), 0)
                << Messages()[0];
        }
        ExpectNoLeftovers();
        unlink(m_marker.c_str());
    }
}

// While the old program is held the window says so, keeps its timer running and takes
// Cancel, which brings the old program back.
TEST_F(QuilletTest, TheWaitForTheRenameShowsAndCanBeCancelled) {
    Publish("/tavelin/tavelin.exe", m_new);
    CString shown;
    UINT elapse = 0;
    {
        CFile held;
        ASSERT_TRUE(
            held.Open((m_bin + "/tavelin").c_str(), CFile::modeRead | CFile::shareDenyWrite));
        // The first firing downloads and checks the file but cannot rename the held program, so
        // the window stays open with timer 101 running. The callback reads text and interval at
        // that point and then cancels, which ends the loop in Run().
        Run({}, [&](CQuilletDlg& dlg) {
            dlg.GetDlgItemText(IDC_STATUS_TEXT, shown);
            elapse = dlg.GetTimerElapse(101);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        });
    }
    EXPECT_EQ(CString("Velquistの終了を待っています・・・"), shown);
    EXPECT_EQ(1000u, elapse);
    // The main program had already ended when the update began, so Cancel has to start it again.
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_FALSE(FileExists(m_bin + "/tavelin_old"));
    ExpectNoLeftovers();
    EXPECT_TRUE(Messages().empty());
}

// The real program without a display: nothing to show, but the main program comes back.
TEST_F(QuilletTest, WithoutADisplayTheMainProgramIsStartedAgain) {
    // The real updater is copied next to the stub, because it is expected to start the program
    // lying in its own folder.
    std::string copy = m_bin + "/quillet";
    WriteProgram(copy, ReadFileBytes(TAVELIN_QUILLET));
    std::string out;
    // Both display variables are removed for the child only. An exit status of 0 is expected,
    // although no window could be opened.
    bool ok = RunTool({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", copy, "-S"}, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ("old\n", Started());

    // With nothing to start it says so and fails.
    unlink((m_bin + "/tavelin").c_str());
    // RunTool passes on only standard output, so an inner shell sends the error output to a file
    // for the checks below.
    std::string err = TestSupport::MakeTempSubdir("err") + "/stderr";
    EXPECT_FALSE(RunTool(
        {"sh", "-c", "env -u DISPLAY -u WAYLAND_DISPLAY '" + copy + "' 2>'" + err + "'"}, nullptr));
    // The program writes UTF-8 to the terminal while a CString holds the program's code page, so
    // the expected text is converted before the search.
    EXPECT_NE(std::string::npos,
              ReadFileBytes(err).find(CStringToUtf8(CString("を起動できませんでした"))))
        << ReadFileBytes(err);
    // The cause in the user's language, not the system's English.
    EXPECT_NE(std::string::npos, ReadFileBytes(err).find(CStringToUtf8(
                                     CString("(ファイルまたはフォルダーがありません)"))))
        << ReadFileBytes(err);
}

TEST_F(QuilletTest, WithoutADownloadAddressTheOldProgramIsStartedUnchanged) {
    // Site 1 loses its address while site 2 has a good one with a program behind it. The updater
    // must not switch to another site on its own, so the request log stays empty.
    MainProfile().WriteString("Server", "DownloadSite1", nullptr);
    Publish("/tavelin2/tavelin.exe", m_new);
    MainProfile().WriteString("Server", "DownloadSite2", m_server.Base().c_str());
    Run();
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_EQ("", Requests());
    std::vector<CString> shown = Messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_GE(shown[0].Find("ダウンロード先が設定されていません"), 0) << shown[0];
    // The message names the missing profile entry, so the user can tell which one to fill in.
    EXPECT_GE(shown[0].Find("DownloadSite1"), 0) << shown[0];
}

TEST_F(QuilletTest, TheBuiltInKeyIsUsedWhenTheProfileNamesNone) {
    // The release is signed with the test's key, which is not the built-in one. A signature
    // mismatch therefore shows that a key was still required and that it was the built-in one.
    MainProfile().WriteString("Server", "UpdateKey", nullptr);
    Publish("/tavelin/tavelin.exe", m_new);
    Run();
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_GE(Messages()[0].Find("署名が一致しません"), 0);
}

TEST_F(QuilletTest, AProgramThatCannotBeRenamedIsGivenUpAfterSomeTries) {
    Publish("/tavelin/tavelin.exe", m_new);
    // The limit must be well below the 20 firings Run() allows; with the usual 60 tries the loop
    // would end before the updater gave up.
    m_nRenameTries = 2;
    {
        // Someone still holds the program, as another PC running it from a share would.
        CFile held;
        ASSERT_TRUE(
            held.Open((m_bin + "/tavelin").c_str(), CFile::modeRead | CFile::shareDenyWrite));
        Run();
    }
    EXPECT_EQ("old\n", Started());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_FALSE(FileExists(m_bin + "/tavelin_old"));
    ExpectNoLeftovers();
    ASSERT_EQ(1u, Messages().size());
    EXPECT_GE(Messages()[0].Find("プログラムを置き換えられませんでした"), 0) << Messages()[0];
}

TEST_F(QuilletTest, CancelWhileWaitingChangesNothing) {
    Publish("/tavelin/tavelin.exe", m_new);
    // Held to the end of the test, so the updater never gets past waiting and the first callback
    // cancels it there.
    CSingleInstance guard(kMutex);
    ASSERT_TRUE(guard.Create());
    Run({},
        [](CQuilletDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); });
    ASSERT_EQ(1u, AfxGetDialogDriver().GetOpened().size());
    EXPECT_EQ(IDCANCEL, AfxGetDialogDriver().GetOpened()[0].nResult);
    EXPECT_EQ("", Requests());
    EXPECT_EQ(m_old, ReadFileBytes(m_bin + "/tavelin"));
    // Unlike a cancel during the download, nothing is started here: the main program is still
    // running.
    EXPECT_FALSE(FileExists(m_marker));
}

TEST_F(QuilletTest, TheAboutCommandOfTheWindowMenuOpensTheVersionBox) {
    CString error;
    // Adds a small template with ID 100 to the loaded resources, so the version box has something
    // to open from.
    ASSERT_TRUE(AfxGetResources().Parse(
        "100 DIALOGEX 0, 0, 200, 60\nCAPTION \"Quilletのﾊﾞｰｼﾞｮﾝ情報\"\nBEGIN\n"
        "    DEFPUSHBUTTON \"OK\",1,70,40,50,14\nEND\n",
        "about.rc", nullptr, &error))
        << error;
    // The held name keeps the main dialog waiting, so it is still open when the menu commands are
    // sent.
    CSingleInstance guard(kMutex);
    ASSERT_TRUE(guard.Create());
    Run({}, [](CQuilletDlg& dlg) {
        dlg.SendMessage(WM_SYSCOMMAND, 0x0013);
        dlg.SendMessage(WM_SYSCOMMAND, 0xF020); // minimise: not the About box
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    });
    const auto& opened = AfxGetDialogDriver().GetOpened();
    // Exactly two dialogs: the minimise command must not open another. The version box is opened
    // from inside the main dialog and yet stands first, so the list follows the order in which
    // dialogs end.
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(100u, opened[0].nIDTemplate);
    EXPECT_EQ(102u, opened[1].nIDTemplate);
}

// The signing tool and the updater agree on keys and signatures.
TEST_F(QuilletTest, AReleaseSignedWithTheToolIsAccepted) {
    std::string dir = TestSupport::MakeTempSubdir("release");
    std::string secret = dir + "/release.secret";
    std::string pub;
    ASSERT_TRUE(RunTool({TAVELIN_SIGN_TOOL, "keygen", secret}, &pub));
    // The tool prints the key with a newline, which must go before the key is used as an argument
    // and as a profile value.
    while (!pub.empty() && pub.back() == '\n')
        pub.pop_back();
    WriteFileBytes(dir + "/tavelin.exe", m_new);
    ASSERT_TRUE(
        RunTool({TAVELIN_SIGN_TOOL, "sign", secret, "2.3.1", dir + "/tavelin.exe"}, nullptr));
    std::string sig = ReadFileBytes(dir + "/tavelin.exe.sig");
    std::string out;
    EXPECT_TRUE(RunTool({TAVELIN_SIGN_TOOL, "verify", pub, dir + "/tavelin.exe"}, &out)) << out;
    // One extra byte must make the check fail; afterwards the signed content is written back,
    // because the updater's own check below reads the same file.
    WriteFileBytes(dir + "/tavelin.exe", m_new + "x");
    EXPECT_FALSE(RunTool({TAVELIN_SIGN_TOOL, "verify", pub, dir + "/tavelin.exe"}, &out)) << out;
    WriteFileBytes(dir + "/tavelin.exe", m_new);
    CString why;
    EXPECT_TRUE(VerifyReleaseSignature(dir + "/tavelin.exe", sig, pub.c_str(), &why)) << why;
    // The same file and signature under another key must be refused, so the result above depended
    // on the key.
    EXPECT_FALSE(VerifyReleaseSignature(dir + "/tavelin.exe", sig, m_key.Public().c_str(), &why));

    // The tool's key replaces the fixture's, and its statement is published unchanged, so the
    // whole update runs on the tool's output alone.
    MainProfile().WriteString("Server", "UpdateKey", pub.c_str());
    Publish("/tavelin/tavelin.exe", m_new, &sig);
    Run();
    EXPECT_EQ("new\n", Started());
    EXPECT_EQ(m_new, ReadFileBytes(m_bin + "/tavelin"));
    EXPECT_EQ("2.3.1\n", ReadFileBytes(m_bin + "/tavelin.version"));
}

// The stamp is found wherever it sits in a large program, also across the pieces the file
// is read in, and a stray or malformed one is passed over.
TEST(QuilletRelease, TheProgramsOwnStampIsRead) {
    std::string dir = TestSupport::MakeTempSubdir("stamp");
    struct Case {
        // The stamp with its newline is 30 bytes long. Starting 10 bytes before the 1 MiB mark it
        // lies across it, and starting 30 bytes before it ends exactly there.
        size_t offset; // where the stamp starts
        std::string before;
        const char* expected; // nullptr: none found
    } cases[] = {
        {100, "", "2.3.1"},
        {(1u << 20) - 10, "", "2.3.1"},
        {(1u << 20) - 30, "tavelin-release-version x.y\n", "2.3.1"},
        {5000, "tavelin-release-version 1234567890\n", "2.3.1"},
    };
    for (const Case& c : cases) {
        std::string data(c.offset, 'a');
        // Writes the stray stamp so that one filler byte separates it from the real one: with
        // offset 5000 and 35 characters it fills 4964 to 4998. An empty text replaces nothing.
        data.replace(c.offset - c.before.size() - 1, c.before.size(), c.before);
        data += "tavelin-release-version 2.3.1\n";
        data += std::string(3000000, 'b');
        WriteFileBytes(dir + "/tavelin", data);
        CString version;
        EXPECT_TRUE(ReadProgramRelease(dir + "/tavelin", version)) << c.offset;
        EXPECT_EQ(CString(c.expected), version) << c.offset;
    }
    WriteFileBytes(dir + "/tavelin", "#!/bin/sh\n# tavelin-release-version 2.3\n");
    CString version;
    EXPECT_TRUE(ReadProgramRelease(dir + "/tavelin", version));
    EXPECT_EQ(CString("2.3"), version);
    EXPECT_FALSE(ReadProgramRelease(dir + "/none", version));
    // The file ends right behind the marker text, with no version following, and that must count
    // as no stamp.
    WriteFileBytes(dir + "/plain", std::string(2000000, 'c') + "tavelin-release-version ");
    EXPECT_FALSE(ReadProgramRelease(dir + "/plain", version));
}

// The signing tool signs only versions the updater takes.
TEST(QuilletRelease, TheSigningToolRefusesWhatTheUpdaterRefuses) {
    std::string dir = TestSupport::MakeTempSubdir("signing");
    std::string secret = dir + "/release.secret";
    ASSERT_TRUE(RunTool({TAVELIN_SIGN_TOOL, "keygen", secret}, nullptr));
    WriteFileBytes(dir + "/tavelin.exe", "program");
    // Good and bad versions are mixed without saying which is which: the updater's own verdict is
    // the expected value, and the tool has to agree with it for each one.
    for (const char* version : {"2.1.0", "3", "123456789.0", "1.2.3.4.5.6.7.8", "1.2.3.4.5.6.7.8.9",
                                "1234567890", "2..1", ".2", "2.", "v2", "2.1-beta", "2 1"}) {
        BOOL bValid = FALSE;
        // Only bValid matters here; the "0" is merely a valid version to compare with, and the
        // order returned is ignored.
        CompareReleaseVersions(version, "0", &bValid);
        EXPECT_EQ(
            !!bValid,
            RunTool({TAVELIN_SIGN_TOOL, "sign", secret, version, dir + "/tavelin.exe"}, nullptr))
            << version;
    }
}

// Both windows of the updater name a template and controls its own resources have.
TEST(QuilletResources, EveryDialogFindsItsIds) {
    // The count notices a dialog class that has dropped out of the registry; the filter leaves out
    // classes registered for other programs.
    int nRegistered = 0;
    for (const AFX_DIALOGCLASS& c : AfxGetDialogClasses())
        if (CString(c.lpszProgram) == "quillet")
            ++nRegistered;
    EXPECT_EQ(2, nRegistered); // CQuilletDlg and CAboutDlg

    // A set of its own, separate from the shared resources, so nothing that another test loaded
    // can hide a missing template.
    CResourceSet set;
    CString error;
    ASSERT_TRUE(set.ParseFile(TAVELIN_SOURCE_DIR "/resources/quillet/quillet.rc", &error)) << error;
    // Faults are gathered into one text, so a failure lists them together instead of stopping at
    // the first.
    std::string all;
    for (const CString& fault : AfxCheckDialogResources(set, "quillet"))
        all += std::string(static_cast<LPCSTR>(fault)) + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

} // namespace
