/*
 * Takes a finished print job to its destination. AfxDeliverPdf asks the profile for a print folder
 * first: with one set, the PDF is copied there under a free name and no printer is involved;
 * otherwise lp is started and waited for, and its exit status decides the result. The printer list
 * for the dialogs is built from the output of lpstat. Paths held in std::string are in OS
 * spelling, while names and messages are CString, so text is converted wherever the two meet.
 */
#include "platform/shell/PrintTarget.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/shell/Process.h"
#include "platform/ui/WinApp.h"

CString AfxGetPrinterName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(AFX_PRINT_SECTION, AFX_PRINT_PRINTER, "") : CString();
}

CString AfxGetPrintFolder()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(AFX_PRINT_SECTION, AFX_PRINT_FOLDER, "") : CString();
}

std::vector<CString> AfxEnumPrinters()
{
    std::vector<CString> printers;
    std::string out;
    if (AfxFindProgram("lpstat").empty() || !AfxRunAndRead({"lpstat", "-e"}, &out))
        return printers;
    std::string def;
    // Without a default printer defName stays empty, matches no entry below, and the list keeps
    // the order lpstat gave.
    AfxRunAndRead({"lpstat", "-d"}, &def);
    // "system default destination: NAME"
    size_t colon = def.rfind(':');
    std::string defName;
    if (colon != std::string::npos) {
        // "system default destination: Office\n" leaves " Office\n" here, which the two loops trim
        // to "Office".
        defName = def.substr(colon + 1);
        while (!defName.empty() && (defName[0] == ' '))
            defName.erase(0, 1);
        while (!defName.empty() && (defName.back() == '\n' || defName.back() == ' '))
            defName.pop_back();
    }
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::string name = out.substr(start, end - start);
        if (!name.empty()) {
            CString s = Utf8ToCString(name);
            if (name == defName)
                printers.insert(printers.begin(), s);
            else
                printers.push_back(s);
        }
        start = end + 1;
    }
    return printers;
}

std::string AfxUniqueFileIn(const std::string& osFolder, const CString& strDocName,
                            const char* pszExtension)
{
    // The document name may hold anything; only a plain file name may come of it.
    std::string base = CStringToUtf8(strDocName);
    // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would compare below 0x20
    // and turn into underscores.
    for (char& c : base) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    // Without leading dots the file is not hidden, and a name such as ".." becomes empty and then
    // "print".
    while (!base.empty() && base[0] == '.')
        base.erase(0, 1);
    if (base.empty())
        base = "print";
    if (base.size() > 200)
        base.resize(200);
    std::string folder = osFolder;
    // The root folder "/" becomes empty here, which still gives "/name.pdf" below.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    std::string path = folder + "/" + base + pszExtension;
    struct stat st;
    // lstat also counts a dangling link as taken. With "a.pdf" present the next name tried is "a
    // (2).pdf". The name is free only at this moment, so the caller must still create the file
    // without overwriting.
    for (int n = 2; lstat(path.c_str(), &st) == 0; ++n)
        path = folder + "/" + base + " (" + std::to_string(n) + ")" + pszExtension;
    return path;
}

std::string AfxAbsolutePath(const std::string& osPath)
{
    if (osPath.empty() || osPath[0] == '/')
        return osPath;
    char buf[4096];
    // Even without a current folder the prefix keeps "-x.pdf" from reading as an option.
    if (!getcwd(buf, sizeof buf))
        return "./" + osPath;
    return std::string(buf) + "/" + osPath;
}

BOOL AfxDeliverPdf(const std::string& osPdf, const CString& strDocName, const CString& strPrinter,
                   int nCopies, CString* pError)
{
    if (nCopies < 1)
        nCopies = 1;
    CString folder = AfxGetPrintFolder();
    if (!folder.IsEmpty()) {
        std::string osFolder = OsPath(folder);
        struct stat st;
        if (stat(osFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (pError)
                pError->Format("印刷の保存先フォルダ「%s」がありません。",
                               (LPCSTR)UserPath(folder));
            return FALSE;
        }
        std::string target = AfxUniqueFileIn(osFolder, strDocName, ".pdf");
        // TRUE makes the copy fail when the target exists, so a file that appeared after the name
        // was chosen is not overwritten.
        if (!CopyFile(ProgramPath(osPdf), ProgramPath(target), TRUE)) {
            if (pError)
                pError->Format("印刷の保存先フォルダ「%s」に書き込めません。",
                               (LPCSTR)UserPath(folder));
            return FALSE;
        }
        // The drawing was private to this user; the copy in a shared print folder is for
        // everyone who may read there, as any new file of the user's would be.
        const mode_t mask = umask(022);
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022
        // the copy gets mode 0644.
        umask(mask);
        chmod(target.c_str(), 0666 & ~mask);
        return TRUE;
    }
    if (AfxFindProgram("lp").empty()) {
        if (pError)
            *pError = "印刷には CUPS の lp コマンドが必要ですが、インストールされていません。";
        return FALSE;
    }
    std::vector<std::string> args = {"lp"};
    if (!strPrinter.IsEmpty()) {
        args.push_back("-d");
        args.push_back(CStringToUtf8(strPrinter));
    }
    if (!strDocName.IsEmpty()) {
        args.push_back("-t");
        args.push_back(CStringToUtf8(strDocName));
    }
    if (nCopies > 1) {
        args.push_back("-n");
        args.push_back(std::to_string(nCopies));
    }
    // An absolute path never reads as an option.
    args.push_back(AfxAbsolutePath(osPdf));
    HANDLE h = nullptr;
    int err = AfxStartProcess(args, std::string(), &h);
    // Starting from 1 sends a failed start into the same error branch as a non-zero status of lp.
    DWORD code = 1;
    if (err == 0) {
        WaitForSingleObject(h, INFINITE);
        GetExitCodeProcess(h, &code);
        CloseHandle(h);
    }
    if (code != 0) {
        if (pError) {
            CString printer = strPrinter.IsEmpty() ? CString("既定のプリンタ") : strPrinter;
            pError->Format("%sに印刷を送れませんでした。プリンタの設定を確かめてください。",
                           (LPCSTR)printer);
        }
        return FALSE;
    }
    return TRUE;
}
