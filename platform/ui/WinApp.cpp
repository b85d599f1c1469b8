#include "platform/ui/WinApp.h"

#include <cstring>

#include "platform/core/Codepage.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

CWinApp*& CurrentApp()
{
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

CWinApp* AfxGetApp() { return CurrentApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

LPCSTR AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The first object made is the application; a second one is a mistake and is ignored.
    if (!CurrentApp())
        CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    // A main window still open when the program object goes closes with it.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    for (CDocTemplate* t : m_templates)
        delete t;
    m_templates.clear();
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    m_args.clear();
    for (int i = 0; i < argc; ++i)
        m_args.push_back(Utf8ToCString(argv[i]));
    if (!m_args.empty()) {
        CString exe = m_args[0];
        int slash = exe.ReverseFind('/');
        exe = exe.Mid(slash + 1);
        m_strExeName = exe;
        m_pszExeName = m_strExeName;
    }
}

BOOL CWinApp::InitApplication()
{
    if (!m_pszAppName) {
        // The application title of the string table, else the program's name.
        CString title;
        if (AfxLoadString(AFX_IDS_APP_TITLE, title))
            m_strAppName = title;
        else
            m_strAppName = m_pszExeName ? m_pszExeName : "";
        m_pszAppName = m_strAppName;
    }
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run()
{
    if (!m_pMainWnd && AfxGetUiState().queue.empty())
        return ExitInstance();
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
    m_bProfileReady = FALSE;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    AfxLoadString(nIDRegistryKey, key);
    SetRegistryKey(key);
}

void CWinApp::SetAppID(LPCSTR lpszAppID)
{
    m_strAppID = lpszAppID ? lpszAppID : "";
    m_pszAppID = m_strAppID;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    // Icons are drawn by the window back end; the handle only names the resource.
    return reinterpret_cast<HICON>(static_cast<UINT_PTR>(nIDResource));
}

// ---- documents ------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    size_t i = reinterpret_cast<UINT_PTR>(pos) - 1;
    if (!pos || i >= m_templates.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_templates.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 2))
                                     : nullptr;
    return m_templates[i];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // The file chooser belongs to the shell layer; without one there is nothing to open.
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->SendMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

BOOL CWinApp::SaveAllModified() { return TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 1; i < m_args.size(); ++i) {
        LPCSTR param = m_args[i];
        BOOL bFlag = FALSE;
        BOOL bLast = i + 1 == m_args.size();
        // '/' marks a switch only without a further slash: a Unix path is a file to open.
        if (param[0] == '-' || (param[0] == '/' && !strchr(param + 1, '/'))) {
            bFlag = TRUE;
            ++param;
        }
        rCmdInfo.ParseParam(param, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Print the file and end, as the shell's print verb expects.
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    }
    return FALSE;
}

int AfxWinMain(int argc, const char* const* argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->SetCommandLine(argc, argv);
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    int nCode = app->Run();
    // The frame goes while the screen and the message queue still stand (the user's close
    // has destroyed it already; this is for a loop that ended otherwise).
    if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        app->m_pMainWnd->DestroyWindow();
    return nCode;
}
