#include "updater/QuilletDlg.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <spawn.h>
#include <sys/stat.h>

#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"
#include "platform/io/SingleInstance.h"
#include "platform/io/UserPath.h"
#include "platform/net/Http.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ScreenPump.h"
#include "updater/AboutDlg.h"
#include "updater/QuilletApp.h"
#include "updater/ReleaseSignature.h"

extern char** environ;

namespace {

const UINT_PTR kTimerUpdate = 100;
const UINT_PTR kTimerRename = 101;
const char kMainMutex[] = "Velquist Ver 2.0";
const char kProgramName[] = "tavelin";
const char kOldName[] = "tavelin_old";
// The download lands here first, so the running copy is never touched before it is checked.
const char kDownloadName[] = "tavelin.download";
// The signed statement is a few lines; anything much larger is not one.
const size_t kMaxSignatureBytes = 4096;
// Beside the programs: the version the last update put in place.
const char kVersionName[] = "tavelin.version";
// A program from before the release stamp, with no update recorded, counts as this release.
const char kBaseVersion[] = "2.0.0";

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

// The installed release: the newer of what the last update recorded and what the program
// in the folder states of itself (a program installed by hand states its release too);
// the base only when neither says anything.
CString InstalledVersion(const CString& dir, const CString& base) {
    std::string text;
    FILE* f = fopen(OsPath(dir + kVersionName).c_str(), "rbe");
    if (f) {
        char buf[64];
        size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        text.assign(buf, n);
    }
    while (!text.empty() && isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    BOOL bValid = FALSE;
    CompareReleaseVersions(text.c_str(), "0", &bValid);
    CString recorded = bValid ? CString(text.c_str()) : CString();
    CString stated;
    if (!ReadProgramRelease(OsPath(dir + kProgramName), stated))
        stated.Empty();
    if (recorded.IsEmpty() && stated.IsEmpty())
        return base.IsEmpty() ? CString(kBaseVersion) : base;
    if (recorded.IsEmpty())
        return stated;
    if (stated.IsEmpty())
        return recorded;
    return CompareReleaseVersions(stated, recorded) > 0 ? stated : recorded;
}

// Written whole beside the programs and put in place by rename, so it is never half there.
void RecordInstalledVersion(const CString& dir, const CString& version) {
    std::string path = OsPath(dir + kVersionName);
    std::string temp = path + ".new";
    FILE* f = fopen(temp.c_str(), "wbe");
    if (!f)
        return;
    bool ok = fprintf(f, "%s\n", (LPCSTR)version) > 0;
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0)
        unlink(temp.c_str());
}

// The service, host (lower case) and port of an address; FALSE for anything but http(s).
BOOL SplitAddress(LPCSTR lpszUrl, DWORD& dwService, CString& strHost, INTERNET_PORT& nPort) {
    CString strObject;
    if (!AfxParseURL(lpszUrl, dwService, strHost, strObject, nPort))
        return FALSE;
    strHost.MakeLower();
    return TRUE;
}

// The program comes from where the profile says: a redirect may lead only to the same host
// over https, or to one of the configured sites (same scheme, host and port).
BOOL IsAllowedRedirect(const CString& strFrom, LPCSTR lpszTarget) {
    DWORD dwService = 0, dwFromService = 0;
    CString strHost, strFromHost;
    INTERNET_PORT nPort = 0, nFromPort = 0;
    if (!SplitAddress(lpszTarget, dwService, strHost, nPort) ||
        !SplitAddress(strFrom, dwFromService, strFromHost, nFromPort))
        return FALSE;
    if (dwService == AFX_INET_SERVICE_HTTPS && strHost == strFromHost)
        return TRUE;
    for (int nSite = 1; nSite <= 4; ++nSite) {
        DWORD dwSiteService = 0;
        CString strSiteHost;
        INTERNET_PORT nSitePort = 0;
        CString site = CQuilletDlg::SiteUrl(nSite);
        if (!site.IsEmpty() && SplitAddress(site, dwSiteService, strSiteHost, nSitePort) &&
            dwSiteService == dwService && strSiteHost == strHost && nSitePort == nPort)
            return TRUE;
    }
    return FALSE;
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

static CString UpdaterFolder() {
    // A long folder must not be cut short: the program beside it would be missed.
    char path[4096];
    DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return CString();
    CString self(path);
    int sep = std::max(self.ReverseFind('\\'), self.ReverseFind('/'));
    return self.Left(sep + 1);
}

int RunWithoutDisplay(LPCSTR lpszWhy, DWORD dwWaitMs) {
    fprintf(stderr, "quillet: %s\n", CStringToUtf8(CString(lpszWhy)).c_str());
    fprintf(stderr, "quillet: %s\n",
            CStringToUtf8(CString("画面がないため更新の確認も表示もできません。プログラムは更新"
                                  "せず、そのまま起動します。"))
                .c_str());
    // The main program that started us is ending; give it the time it needs.
    for (DWORD waited = 0; CSingleInstance::IsHeld(kMainMutex) && waited < dwWaitMs; waited += 200)
        usleep(200 * 1000);
    CString dir = UpdaterFolder();
    CString program = dir + kProgramName;
    if (CSingleInstance::IsHeld(kMainMutex)) {
        fprintf(stderr, "quillet: %s\n",
                CStringToUtf8(CString("Velquistがまだ動いているため、起動しません。")).c_str());
        return 1;
    }
    if (!StartProgram(program, dir)) {
        CString msg;
        msg.Format("%s を起動できませんでした。(%s)", (LPCSTR)UserPath(program),
                   (LPCSTR)AfxSystemErrorText(errno));
        fprintf(stderr, "quillet: %s\n", CStringToUtf8(msg).c_str());
        return 1;
    }
    return 0;
}

CQuilletDlg::CQuilletDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_nRenameTries(60), m_strBaseVersion(kBaseVersion) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
    m_strProgramDir = UpdaterFolder();
}

CString CQuilletDlg::SiteUrl(int nSite) {
    if (nSite < 1 || nSite > 4)
        return CString();
    CProfile profile(ProfilePath());
    CString base = AfxWebServerBase(profile.GetString(kServerSection, kSiteEntries[nSite - 1], ""));
    if (base.IsEmpty())
        return base;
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
    if (nIDEvent == kTimerRename) {
        KillTimer(kTimerRename);
        TryRename();
        return;
    }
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
    if (DownloadProgram() && BeginSwap())
        TryRename();
    else if (m_phase != done)
        StartAndClose();
}

void CQuilletDlg::OnCancel() {
    switch (m_phase) {
    case waitingForMain:
        // Nothing has changed yet and the main program still runs.
        CDialog::OnCancel();
        break;
    case downloading:
        // The download sees this at its next breath and stops; the old program is started.
        m_bCancelled = TRUE;
        break;
    case renaming:
        KillTimer(kTimerRename);
        StartAndClose();
        break;
    case done:
        // The close StartAndClose posted, or the user's after a failure that left the window.
        CDialog::OnCancel();
        break;
    }
}

BOOL CQuilletDlg::DownloadProgram() {
    m_phase = downloading;
    CString strNew = m_strProgramDir + kDownloadName;
    int nSite = DownloadSite();
    CString strUrl = SiteUrl(nSite);
    if (strUrl.IsEmpty()) {
        CString msg;
        msg.Format("ダウンロード先が設定されていません。\n設定ファイル %s の [%s] に %s "
                   "を設定してください。\nプログラムは更新されません。",
                   (LPCSTR)Utf8ToCString(ProfilePath()), kServerSection, kSiteEntries[nSite - 1]);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    SetDlgItemText(IDC_STATUS_TEXT,
                   "Velquistのプログラム本体をダウンロード中です。しばらくお待ちください");
    CProfile profile(ProfilePath());
    CString strKey = profile.GetString(kServerSection, kKeyEntry, "");
    strKey.Trim();
    if (strKey.IsEmpty())
        strKey = kDefaultReleaseKey;
    // Time limit, slowest rate (averaged over a window, so a server that drips a few bytes
    // now and then is given up) and largest body: the bounds of every request.
    CHttpOptions options = AfxHttpBoundedOptions(ProfilePath());
    const unsigned long long nMaxBytes = options.nMaxBytes;
    options.pfnContinue = [this]() -> BOOL {
        AfxPumpScreen();
        return !m_bCancelled;
    };
    options.pfnAllowRedirect = [strUrl](LPCSTR lpszTarget) -> BOOL {
        return IsAllowedRedirect(strUrl, lpszTarget);
    };

    // The signed statement comes first: an unsigned or older release is refused before its
    // body is fetched.
    CHttpError error;
    std::string text;
    CReleaseStatement statement;
    CString why;
    auto started = std::chrono::steady_clock::now();
    BOOL bOk = AfxHttpGet(strUrl + ".sig", text, kMaxSignatureBytes, &error, options);
    if (!bOk)
        why = error.GetMessage();
    else
        bOk = ReadReleaseStatement(text, strKey, statement, &why);
    if (bOk) {
        CString installed = InstalledVersion(m_strProgramDir, m_strBaseVersion);
        if (CompareReleaseVersions(statement.m_strVersion, installed) < 0) {
            why.Format("サーバーのプログラム (バージョン %s) は使用中のバージョン %s より古いため、"
                       "更新しません。",
                       (LPCSTR)statement.m_strVersion, (LPCSTR)installed);
            bOk = FALSE;
        } else if (statement.m_nSize > nMaxBytes) {
            why.Format("サーバーのプログラムが大きすぎます (%I64u バイト、上限 %I64u バイト)。",
                       statement.m_nSize, nMaxBytes);
            bOk = FALSE;
        }
    }
    if (bOk) {
        // The body may not be longer than the statement says.
        options.nMaxBytes = statement.m_nSize ? statement.m_nSize : 1;
        // The time limit holds for statement and body together.
        long nSpent = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count());
        options.nTotalTimeout = std::max(1L, options.nTotalTimeout - nSpent);
        // The digest is taken as the body arrives, so it is never read whole or twice.
        CReleaseDigest digest;
        options.pfnData = [&digest](const void* p, size_t n) { digest.Add(p, n); };
        bOk = AfxHttpDownload(strUrl, strNew, &error, options);
        if (!bOk)
            why = error.GetMessage();
        else
            bOk = digest.Matches(statement, &why);
    }
    if (m_bCancelled) {
        // The user asked for it; no message, the old program simply comes back.
        DeleteFile(strNew);
        return FALSE;
    }
    if (!bOk) {
        DeleteFile(strNew);
        AfxMessageBox(CString("ダウンロードに失敗しました\n\n") + why, MB_OK);
        return FALSE;
    }
    m_strNewVersion = statement.m_strVersion;
    return TRUE;
}

BOOL CQuilletDlg::BeginSwap() {
    CString strNew = m_strProgramDir + kDownloadName;
    CString strProgram = m_strProgramDir + kProgramName;
    CString strOld = m_strProgramDir + kOldName;
    // The new program gets the old one's permissions (it must stay executable).
    struct stat st;
    mode_t mode = stat(OsPath(strProgram).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
    if (chmod(OsPath(strNew).c_str(), mode) != 0) {
        ReportFileError(strNew);
        return FALSE;
    }
    if (Exists(strProgram) && Exists(strOld) && !DeleteFile(strOld)) {
        ReportFileError(strOld);
        return FALSE;
    }
    m_phase = renaming;
    m_nRenameTry = 0;
    return TRUE;
}

void CQuilletDlg::TryRename() {
    CString strProgram = m_strProgramDir + kProgramName;
    CString strOld = m_strProgramDir + kOldName;
    if (Exists(strProgram) && !MoveFile(strProgram, strOld)) {
        if (++m_nRenameTry >= m_nRenameTries) {
            AfxMessageBox("Velquistが終了しないため、プログラムを置き換えられませんでした。\n"
                          "ほかのパソコンのVelquistも終了させてから、もう一度バージョンアップ"
                          "してください。",
                          MB_OK | MB_ICONEXCLAMATION);
            StartAndClose();
            return;
        }
        // The timer brings the next try, so the window shows the text and takes Cancel.
        SetDlgItemText(IDC_STATUS_TEXT, "Velquistの終了を待っています・・・");
        SetTimer(kTimerRename, 1000, nullptr);
        return;
    }
    BOOL bKeepWindow = FALSE;
    if (!FinishSwap(&bKeepWindow) && bKeepWindow) {
        // Neither program is in place: nothing can be started.
        m_phase = done;
        return;
    }
    StartAndClose();
}

BOOL CQuilletDlg::FinishSwap(BOOL* pbKeepWindow) {
    CString strNew = m_strProgramDir + kDownloadName;
    CString strProgram = m_strProgramDir + kProgramName;
    CString strOld = m_strProgramDir + kOldName;
    BOOL bRenamed = Exists(strOld) && !Exists(strProgram);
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
    RecordInstalledVersion(m_strProgramDir, m_strNewVersion);
    return TRUE;
}

void CQuilletDlg::StartAndClose() {
    m_phase = done;
    DeleteFile(m_strProgramDir + kDownloadName);
    CString strProgram = m_strProgramDir + kProgramName;
    if (!StartProgram(strProgram, m_strProgramDir)) {
        // What the desktop would say; the updater ends all the same.
        CString msg;
        msg.Format("%s を起動できませんでした。(%s)", (LPCSTR)UserPath(strProgram),
                   (LPCSTR)AfxSystemErrorText(errno));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
    PostMessage(WM_CLOSE);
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
