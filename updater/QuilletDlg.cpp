#include "updater/QuilletDlg.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>

#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"
#include "platform/io/SingleInstance.h"
#include "platform/net/Http.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/MessageMap.h"
#include "updater/AboutDlg.h"
#include "updater/QuilletApp.h"
#include "updater/ReleaseSignature.h"

extern char** environ;

namespace {

const UINT_PTR kTimerUpdate = 100;
const char kMainMutex[] = "Velquist Ver 2.0";
const char kProgramName[] = "tavelin";
const char kOldName[] = "tavelin_old";
// The download lands here first, so the running copy is never touched before it is checked.
const char kDownloadName[] = "tavelin.download";
// A signature is 64 bytes; anything much larger is not one.
const size_t kMaxSignatureBytes = 1024;

// The servers are settings of the main program's profile, shared with its web services.
const char kRegistryKey[] = "VOR";
const char kProfileApp[] = "Tavelin";
const char kServerSection[] = "Server";
const char kKeyEntry[] = "UpdateKey";
const char* const kSiteEntries[4] = {"DownloadSite1", "DownloadSite2", "DownloadSite3",
                                     "WebServer"};
const char* const kSitePaths[4] = {"/tavelin/tavelin.exe", "/tavelin2/tavelin.exe",
                                   "/tavelin3/tavelin.exe", "/tavelin_kv/tavelin.exe"};

std::string ProfilePath() {
    return CProfile::PathFor(kRegistryKey, kProfileApp);
}

BOOL Exists(const CString& path) {
    return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// The framework's message for a failed file operation on the path (errno from the call).
void ReportFileError(const CString& path) {
    LONG os = CFileException::ErrnoToOsError(errno);
    CFileException e(CFileException::OsErrorToException(os), os, path);
    e.ReportError();
}

int DownloadSite() {
    CQuilletApp* app = dynamic_cast<CQuilletApp*>(AfxGetApp());
    int site = app ? app->m_nDownloadSite : 1;
    return site >= 1 && site <= 4 ? site : 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CQuilletDlg, CDialog)
ON_WM_TIMER()
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
END_MESSAGE_MAP()
IMPLEMENT_DIALOG_RESOURCES(CQuilletDlg, "quillet")
// The about box has no source of its own; its template is checked from here.
IMPLEMENT_DIALOG_RESOURCES(CAboutDlg, "quillet")

CQuilletDlg::CQuilletDlg(CWnd* pParent) : CDialog(IDD, pParent), m_nRenameTries(60) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
    // A long folder must not be cut short: the program beside it would be missed.
    char path[4096];
    DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    if (n > 0 && n < sizeof path) {
        CString self(path);
        int sep = std::max(self.ReverseFind('\\'), self.ReverseFind('/'));
        m_strProgramDir = self.Left(sep + 1);
    }
}

CString CQuilletDlg::SiteUrl(int nSite) {
    if (nSite < 1 || nSite > 4)
        return CString();
    CProfile profile(ProfilePath());
    CString base = profile.GetString(kServerSection, kSiteEntries[nSite - 1], "");
    base.Trim();
    while (!base.IsEmpty() && base[base.GetLength() - 1] == '/')
        base = base.Left(base.GetLength() - 1);
    if (base.IsEmpty())
        return base;
    if (base.Find("://") < 0)
        base = CString("http://") + base;
    return base + kSitePaths[nSite - 1];
}

BOOL CQuilletDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The About box is reached through the window menu's command IDM_ABOUTBOX.
    CString strAboutMenu;
    AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
    if (!strAboutMenu.IsEmpty()) {
        if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetTimer(kTimerUpdate, 1000, nullptr);
    return TRUE;
}

LRESULT CQuilletDlg::OnSysCommandMessage(WPARAM wParam, LPARAM lParam) {
    OnSysCommand(static_cast<UINT>(wParam), lParam);
    return 0;
}

void CQuilletDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        Default();
    }
}

void CQuilletDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerUpdate) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kTimerUpdate);
    if (HANDLE hMutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kMainMutex)) {
        // The main program still runs; look again later.
        CloseHandle(hMutex);
        SetTimer(kTimerUpdate, 3000, nullptr);
        return;
    }
    if (!UpdateProgram())
        return;
    CString strProgram = m_strProgramDir + kProgramName;
    if (!StartProgram(strProgram, m_strProgramDir)) {
        // What the desktop would say; the updater ends all the same.
        CString msg;
        msg.Format("%s を起動できませんでした。(%s)", (LPCSTR)strProgram,
                   (LPCSTR)Utf8ToCString(strerror(errno)));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
    PostMessage(WM_CLOSE);
}

BOOL CQuilletDlg::UpdateProgram() {
    CString strProgram = m_strProgramDir + kProgramName;
    CString strOld = m_strProgramDir + kOldName;
    CString strNew = m_strProgramDir + kDownloadName;
    int nSite = DownloadSite();
    CString strUrl = SiteUrl(nSite);
    if (strUrl.IsEmpty()) {
        CString msg;
        msg.Format("ダウンロード先が設定されていません。\n設定ファイル %s の [%s] に %s "
                   "を設定してください。\nプログラムは更新されません。",
                   (LPCSTR)Utf8ToCString(ProfilePath()), kServerSection, kSiteEntries[nSite - 1]);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }

    SetDlgItemText(IDC_STATUS_TEXT,
                   "Velquistのプログラム本体をダウンロード中です。しばらくお待ちください");
    CProfile profile(ProfilePath());
    CString strKey = profile.GetString(kServerSection, kKeyEntry, "");
    strKey.Trim();
    if (strKey.IsEmpty())
        strKey = kDefaultReleaseKey;

    CHttpError error;
    std::string signature;
    CString why;
    BOOL bOk = AfxHttpDownload(strUrl, strNew, &error);
    if (bOk)
        bOk = AfxHttpGet(strUrl + ".sig", signature, kMaxSignatureBytes, &error);
    if (!bOk)
        why = error.GetMessage();
    else
        bOk = VerifyReleaseSignature(OsPath(strNew), signature, strKey, &why);
    BOOL bKeepWindow = FALSE;
    if (bOk && SwapPrograms(strNew, strProgram, strOld, &bKeepWindow))
        return TRUE;
    if (bKeepWindow)
        return FALSE;
    DeleteFile(strNew);
    if (!why.IsEmpty())
        AfxMessageBox(CString("ダウンロードに失敗しました\n\n") + why, MB_OK);
    return TRUE;
}

BOOL CQuilletDlg::SwapPrograms(const CString& strNew, const CString& strProgram,
                               const CString& strOld, BOOL* pbKeepWindow) {
    // The new program gets the old one's permissions (it must stay executable).
    struct stat st;
    mode_t mode = stat(OsPath(strProgram).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    if (chmod(OsPath(strNew).c_str(), mode) != 0) {
        ReportFileError(strNew);
        return FALSE;
    }
    BOOL bRenamed = FALSE;
    if (Exists(strProgram)) {
        if (Exists(strOld) && !DeleteFile(strOld)) {
            ReportFileError(strOld);
            return FALSE;
        }
        for (int nTry = 1; !MoveFile(strProgram, strOld); ++nTry) {
            if (nTry >= m_nRenameTries) {
                AfxMessageBox("Velquistが終了しないため、プログラムを置き換えられませんでした。\n"
                              "ほかのパソコンのVelquistも終了させてから、もう一度バージョンアップ"
                              "してください。",
                              MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            SetDlgItemText(IDC_STATUS_TEXT, "Velquistの終了を待っています・・・");
            Sleep(1000);
        }
        bRenamed = TRUE;
    }
    if (!MoveFile(strNew, strProgram)) {
        int err = errno;
        if (bRenamed && !MoveFile(strOld, strProgram)) {
            // Neither program is in place; say which file and leave the window for the user.
            ReportFileError(strProgram);
            *pbKeepWindow = TRUE;
            return FALSE;
        }
        errno = err;
        ReportFileError(strProgram);
        return FALSE;
    }
    return TRUE;
}

BOOL StartProgram(const CString& strProgram, const CString& strFolder) {
    std::string program = OsPath(strProgram);
    std::string folder = OsPath(strFolder);
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    // Its own session: the main program outlives the updater and its terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    errno = rc;
    return rc == 0;
}
