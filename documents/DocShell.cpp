#include "documents/DocShell.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "model/TextFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/PrintTarget.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellExecute.h"

namespace {

CString LowerExtension(const std::string& osPath) {
    size_t slash = osPath.rfind('/');
    size_t dot = osPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CString();
    CString ext(osPath.substr(dot + 1).c_str());
    ext.MakeLower();
    return ext;
}

// The whole tree of our own working folder; links inside are removed, never followed.
void RemoveFolder(const std::string& dir) {
    nftw(
        dir.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Runs a program to its end: its exit status, or -1 when it could not be started.
long RunToEnd(const std::vector<std::string>& args) {
    HANDLE h = nullptr;
    if (AfxStartProcess(args, std::string(), &h) != 0)
        return -1;
    DWORD code = 1;
    WaitForSingleObject(h, INFINITE);
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return static_cast<long>(code);
}

// A document of the word processor or spreadsheet becomes a PDF in a folder of its own, with
// a LibreOffice profile of its own (a LibreOffice the user has open would otherwise take the
// job and return at once); the PDF then goes the way of every print of the program.
int PrintOfficeDocument(const std::string& osFile, const CString& strShown, CString& strReason) {
    std::string office = AfxFindProgram("soffice");
    if (office.empty())
        office = AfxFindProgram("libreoffice");
    if (office.empty()) {
        strReason.Format("「%s」を印刷するには LibreOffice が必要ですが、インストールされていま"
                         "せん。LibreOffice をインストールしてから、もう一度印刷してください。",
                         (LPCSTR)strShown);
        return SE_ERR_NOASSOC;
    }
    char temp[MAX_PATH + 1];
    GetTempPath(sizeof temp, temp);
    std::string pattern = OsPath(temp) + "/docprintXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return SE_ERR_ACCESSDENIED;
    std::string work = buf.data();
    std::string profile = work + "/profile";
    long code = RunToEnd({office, "-env:UserInstallation=file://" + profile, "--headless",
                          "--convert-to", "pdf", "--outdir", work, osFile});
    std::string base = osFile.substr(osFile.rfind('/') + 1);
    std::string pdf = work + "/" + base.substr(0, base.rfind('.')) + ".pdf";
    int nResult = 42;
    struct stat st;
    if (code != 0 || stat(pdf.c_str(), &st) != 0) {
        strReason.Format("「%s」を印刷用に変換できませんでした。", (LPCSTR)strShown);
        nResult = 29;
    } else {
        CString strError;
        CString strName = strShown.Left(strShown.ReverseFind('.') < 0 ? strShown.GetLength()
                                                                      : strShown.ReverseFind('.'));
        if (!AfxDeliverPdf(pdf, strName, AfxGetPrinterName(), 1, &strError)) {
            strReason = strError;
            nResult = 29;
        }
    }
    // LibreOffice leaves its profile behind: it is ours alone, and goes with the folder.
    RemoveFolder(work);
    return nResult;
}

} // namespace

int CPlatformDocShell::Execute(BOOL bPrint, LPCSTR lpszPath, CString& strReason) {
    strReason.Empty();
    std::string os = AfxAbsolutePath(OsPathExisting(lpszPath));
    struct stat st;
    if (stat(os.c_str(), &st) != 0)
        return SE_ERR_FNF;
    CString strShown = Utf8ToCString(os.substr(os.rfind('/') + 1));
    if (bPrint) {
        CString ext = LowerExtension(os);
        if (ext == "pdf") {
            CString strName = strShown.Left(strShown.GetLength() - 4);
            if (!AfxDeliverPdf(os, strName, AfxGetPrinterName(), 1, &strReason))
                return 29;
            return 42;
        }
        if (ext == "rtf" || ext == "docx" || ext == "xlsx" || ext == "txt")
            return PrintOfficeDocument(os, strShown, strReason);
        strReason.Format("「%s」は印刷できない種類のファイルです。", (LPCSTR)strShown);
        return SE_ERR_NOASSOC;
    }
    if (AfxFindProgram("xdg-open").empty()) {
        strReason = "ファイルを開くための xdg-open がインストールされていません。";
        return SE_ERR_NOASSOC;
    }
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = lpszPath;
    ShellExecuteEx(&info);
    return static_cast<int>(reinterpret_cast<intptr_t>(info.hInstApp));
}

int CPlatformDocShell::RunMyPrint(LPCSTR lpszPath) {
    // The one argument reaches the program whole, whatever the path holds; no shell reads it.
    std::string os = AfxAbsolutePath(OsPathExisting(lpszPath));
    HANDLE h = nullptr;
    int err = AfxStartProcess({DOC_MYPRINT_PROGRAM, os}, std::string(), &h);
    if (err != 0)
        return err;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
    return 0;
}

BOOL CPlatformDocShell::MoveToRecycleBin(LPCSTR lpszPath) {
    return DeleteToRecycleBin(lpszPath);
}

BOOL CPlatformDocShell::GetFreeBytes(LPCSTR lpszFolder, ULONGLONG& nFree) {
    struct statvfs sv;
    if (statvfs(OsPath(lpszFolder).c_str(), &sv) != 0)
        return FALSE;
    nFree = static_cast<ULONGLONG>(sv.f_bavail) * static_cast<ULONGLONG>(sv.f_frsize);
    return TRUE;
}

void CPlatformDocShell::Pause(DWORD dwMilliseconds) {
    Sleep(dwMilliseconds);
}
