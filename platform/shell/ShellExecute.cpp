/*
 * Opens or prints files and URLs for callers that use the Windows shell calls. ShellExecuteEx
 * sorts out the verb, makes a file name absolute and checks that it exists, then chooses the
 * program: xdg-open for URLs and ordinary files, the file itself when it is a program, lp or
 * LibreOffice for printing. Past the check of the arguments the outcome goes through Fail or
 * Started, which fill in the caller's structure. A process handle is given only with
 * SEE_MASK_NOCLOSEPROCESS, and the caller then has to close it.
 */
#include "platform/shell/ShellExecute.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/shell/PrintTarget.h"

namespace {

// The result is a number dressed as a handle, as in Windows: above 32 means success, lower values
// are error codes.
HINSTANCE Code(intptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

bool IsUrl(const CString& s)
{
    // Greater than 0, because a scheme must stand before "://"; Find gives 0 when the text begins
    // with it.
    return s.Find("://") > 0 || s.Left(7).CompareNoCase("mailto:") == 0;
}

CString ExtensionOf(const std::string& osPath)
{
    size_t slash = osPath.rfind('/');
    size_t dot = osPath.rfind('.');
    // A dot before the last slash belongs to a folder, so "/a.b/readme" has no extension, while
    // "Report.PDF" gives "pdf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CString();
    CString ext(osPath.substr(dot + 1).c_str());
    ext.MakeLower();
    return ext;
}

bool IsOfficeDocument(const CString& ext)
{
    static const char* const kinds[] = {"rtf", "doc", "docx", "xls", "xlsx", "odt", "ods"};
    for (const char* k : kinds) {
        if (ext == k)
            return true;
    }
    return false;
}

// Parameters of a program, split as a Windows command line is: blanks separate, double
// quotes group (and are dropped).
std::vector<std::string> SplitParameters(LPCSTR lpszParameters)
{
    std::vector<std::string> out;
    if (!lpszParameters)
        return out;
    std::string all = CStringToUtf8(CString(lpszParameters));
    std::string cur;
    // any records that an argument has begun, even an empty one: a "b c" "" gives three arguments,
    // the last of them empty, while several blanks in a row add none.
    bool inQuotes = false, any = false;
    for (char c : all) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (any)
                out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // The last argument has no blank after it; a quote left open simply runs to the end.
    if (any)
        out.push_back(cur);
    return out;
}

// The program is installed under either name, depending on the system.
std::string LibreOffice()
{
    std::string p = AfxFindProgram("soffice");
    return p.empty() ? AfxFindProgram("libreoffice") : p;
}

void Tell(const SHELLEXECUTEINFO* pInfo, const CString& text)
{
    if (!(pInfo->fMask & SEE_MASK_FLAG_NO_UI))
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// errno is set last so that the caller finds it. Show any message with Tell before calling this,
// since a message box may change errno.
BOOL Fail(SHELLEXECUTEINFO* pInfo, intptr_t code, int err)
{
    pInfo->hInstApp = Code(code);
    errno = err;
    return FALSE;
}

BOOL Started(SHELLEXECUTEINFO* pInfo, int err, HANDLE h)
{
    // A missing program becomes "file not found"; other start errors are reported as access
    // denied.
    if (err != 0)
        return Fail(pInfo, err == ENOENT ? SE_ERR_FNF : SE_ERR_ACCESSDENIED, err);
    // 42 has no meaning beyond being above 32.
    pInfo->hInstApp = Code(42);
    if (pInfo->fMask & SEE_MASK_NOCLOSEPROCESS)
        pInfo->hProcess = h;
    return TRUE;
}

BOOL Run(SHELLEXECUTEINFO* pInfo, const std::vector<std::string>& args, const std::string& dir)
{
    HANDLE h = nullptr;
    // Without the flag no handle is requested, so AfxStartProcess detaches the program and there
    // is nothing to close or reap.
    bool bKeep = (pInfo->fMask & SEE_MASK_NOCLOSEPROCESS) != 0;
    int err = AfxStartProcess(args, dir, bKeep ? &h : nullptr);
    return Started(pInfo, err, h);
}

// Removes plain files only, so the folder must be flat for rmdir to succeed.
void RemoveWorkTree(const std::string& dir)
{
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                unlink((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

// A document printed to the print folder: LibreOffice converts it in a folder of its own
// (so nothing in the print folder is overwritten), then the PDF takes a free name there.
BOOL ConvertToFolder(SHELLEXECUTEINFO* pInfo, const std::string& office, const std::string& file,
                     const CString& folder)
{
    char temp[MAX_PATH + 1];
    GetTempPath(sizeof temp, temp);
    std::string pattern = OsPath(temp) + "/printXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's in the buffer and creates the folder for this user alone.
    if (!mkdtemp(buf.data()))
        return Fail(pInfo, SE_ERR_ACCESSDENIED, errno);
    std::string work = buf.data();
    HANDLE h = nullptr;
    int err = AfxStartProcess({office, "--headless", "--convert-to", "pdf", "--outdir", work, file},
                              std::string(), &h);
    // Stays 1 when LibreOffice could not be started, so the copy below is skipped.
    DWORD code = 1;
    if (err == 0) {
        WaitForSingleObject(h, INFINITE);
        GetExitCodeProcess(h, &code);
        CloseHandle(h);
    }
    // LibreOffice picks the name of its output itself. As the folder was empty before, the PDF
    // found there is the one just made.
    std::string produced;
    if (DIR* d = opendir(work.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
                produced = work + "/" + name;
        }
        closedir(d);
    }
    BOOL bOK = FALSE;
    // The exit status alone is not enough; there must also be a PDF.
    if (code == 0 && !produced.empty()) {
        // "/home/u/my.report.odt" gives "my.report": only the last extension goes, and
        // AfxUniqueFileIn adds ".pdf".
        std::string base = file.substr(file.rfind('/') + 1);
        base = base.substr(0, base.rfind('.'));
        std::string target = AfxUniqueFileIn(OsPath(folder), Utf8ToCString(base), ".pdf");
        bOK = CopyFile(ProgramPath(produced), ProgramPath(target), TRUE);
    }
    // Comes after the copy, which reads from this folder, and runs on failure too.
    RemoveWorkTree(work);
    if (!bOK) {
        CString text;
        text.Format("「%s」を印刷の保存先フォルダ「%s」に書き出せませんでした。",
                    (LPCSTR)Utf8ToCString(file), (LPCSTR)UserPath(folder));
        Tell(pInfo, text);
        return Fail(pInfo, SE_ERR_ACCESSDENIED, EIO);
    }
    // The conversion has already been waited for, so a caller who asked for a process gets one
    // that has ended with code 0.
    return Started(pInfo, 0, (pInfo->fMask & SEE_MASK_NOCLOSEPROCESS) ? AfxEndedProcessHandle(0)
                                                                     : nullptr);
}

// Expects an absolute path, as ShellExecuteEx passes it; that also keeps lp and LibreOffice from
// reading the file as an option. The extension chooses the way: PDFs go out as they are, office
// documents through LibreOffice, and other kinds are refused.
BOOL Print(SHELLEXECUTEINFO* pInfo, const std::string& file, const std::string& dir)
{
    CString ext = ExtensionOf(file);
    CString folder = AfxGetPrintFolder();
    CString printer = AfxGetPrinterName();
    CString shown = Utf8ToCString(file.substr(file.rfind('/') + 1));
    if (ext == "pdf") {
        if (!folder.IsEmpty()) {
            CString error;
            // Cuts the 4 characters of ".pdf", which the delivery adds again; otherwise the copy
            // would be called "a.pdf.pdf".
            if (!AfxDeliverPdf(file, shown.Left(shown.GetLength() - 4), printer, 1, &error)) {
                Tell(pInfo, error);
                return Fail(pInfo, SE_ERR_ACCESSDENIED, EIO);
            }
            return Started(pInfo, 0, (pInfo->fMask & SEE_MASK_NOCLOSEPROCESS)
                                         ? AfxEndedProcessHandle(0)
                                         : nullptr);
        }
        // Checked beforehand so that the user gets a message; Run by itself would only return an
        // error code.
        if (AfxFindProgram("lp").empty()) {
            Tell(pInfo, "印刷には CUPS の lp コマンドが必要ですが、インストールされていません。");
            return Fail(pInfo, SE_ERR_NOASSOC, ENOENT);
        }
        std::vector<std::string> args = {"lp"};
        if (!printer.IsEmpty()) {
            args.push_back("-d");
            args.push_back(CStringToUtf8(printer));
        }
        args.push_back(file);
        // Started through Run rather than AfxDeliverPdf, so the call does not wait for lp and the
        // caller can have its handle.
        return Run(pInfo, args, dir);
    }
    if (IsOfficeDocument(ext)) {
        std::string office = LibreOffice();
        if (office.empty()) {
            CString text;
            text.Format("「%s」を印刷するには LibreOffice が必要ですが、インストールされていま"
                        "せん。LibreOffice をインストールしてから、もう一度印刷してください。",
                        (LPCSTR)shown);
            Tell(pInfo, text);
            return Fail(pInfo, SE_ERR_NOASSOC, ENOENT);
        }
        if (!folder.IsEmpty())
            return ConvertToFolder(pInfo, office, file, folder);
        // -p prints to the default printer, while --pt takes the printer's name as its next
        // argument.
        if (printer.IsEmpty())
            return Run(pInfo, {office, "--headless", "-p", file}, dir);
        return Run(pInfo, {office, "--headless", "--pt", CStringToUtf8(printer), file}, dir);
    }
    CString text;
    text.Format("「%s」は印刷できない種類のファイルです。", (LPCSTR)shown);
    Tell(pInfo, text);
    return Fail(pInfo, SE_ERR_NOASSOC, EINVAL);
}

} // namespace

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO pInfo)
{
    if (!pInfo || !pInfo->lpFile || !*pInfo->lpFile) {
        if (pInfo)
            pInfo->hInstApp = Code(SE_ERR_FNF);
        errno = EINVAL;
        return FALSE;
    }
    // Cleared early, so that the failures below leave no stale handle for the caller to close.
    pInfo->hProcess = nullptr;
    // A null verb counts as "open".
    CString verb = pInfo->lpVerb ? pInfo->lpVerb : "open";
    bool bPrint = verb.CompareNoCase("print") == 0;
    bool bOpen = verb.CompareNoCase("open") == 0 || verb.CompareNoCase("explore") == 0;
    if (!bPrint && !bOpen)
        return Fail(pInfo, SE_ERR_NOASSOC, EINVAL);
    std::string dir = pInfo->lpDirectory && *pInfo->lpDirectory ? OsPath(pInfo->lpDirectory)
                                                                : std::string();
    CString file = pInfo->lpFile;
    // Tested before any path handling, which would take a URL for a relative file name.
    if (IsUrl(file)) {
        if (!bOpen)
            return Fail(pInfo, SE_ERR_NOASSOC, EINVAL);
        if (AfxFindProgram("xdg-open").empty()) {
            Tell(pInfo, "ファイルを開くための xdg-open がインストールされていません。");
            return Fail(pInfo, SE_ERR_NOASSOC, ENOENT);
        }
        return Run(pInfo, {"xdg-open", CStringToUtf8(file)}, dir);
    }
    std::string os = OsPathExisting(file);
    // A relative name counts from lpDirectory, which may itself be relative: "a.pdf" in "docs"
    // becomes "docs/a.pdf", and from "/home/u" the next step makes it "/home/u/docs/a.pdf".
    if (!dir.empty() && !os.empty() && os[0] != '/')
        os = dir + "/" + os;
    os = AfxAbsolutePath(os);
    struct stat st;
    if (stat(os.c_str(), &st) != 0)
        return Fail(pInfo, SE_ERR_FNF, ENOENT);
    if (bPrint)
        return Print(pInfo, os, dir);
    // A program is run with its parameters; anything else goes to the desktop's handler.
    if (S_ISREG(st.st_mode) && access(os.c_str(), X_OK) == 0 && ExtensionOf(os).IsEmpty()) {
        // A file with an extension does not get here even when its execute bit is set, as mounted
        // Windows drives often set it for everything; "letter.doc" still goes to the handler.
        std::vector<std::string> args = {os};
        for (const std::string& p : SplitParameters(pInfo->lpParameters))
            args.push_back(p);
        return Run(pInfo, args, dir);
    }
    if (AfxFindProgram("xdg-open").empty()) {
        Tell(pInfo, "ファイルを開くための xdg-open がインストールされていません。");
        return Fail(pInfo, SE_ERR_NOASSOC, ENOENT);
    }
    return Run(pInfo, {"xdg-open", os}, dir);
}

HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                       LPCSTR lpDirectory, INT nShowCmd)
{
    SHELLEXECUTEINFO info;
    info.hwnd = hwnd;
    info.lpVerb = lpOperation;
    info.lpFile = lpFile;
    info.lpParameters = lpParameters;
    info.lpDirectory = lpDirectory;
    info.nShow = nShowCmd;
    // The BOOL can be dropped, because hInstApp is filled in on success and on failure alike.
    ShellExecuteEx(&info);
    return info.hInstApp;
}
