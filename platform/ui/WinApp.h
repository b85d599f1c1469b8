#pragma once
// The application object: there is exactly one; AfxGetApp returns it. It keeps the
// profile (an INI file in place of the registry), the document templates and the command
// line, and runs the start-up and the message loop.
#include <vector>

#include "platform/core/String.h"
#include "platform/io/Profile.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinThread.h"

class CWnd;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;
    LPCSTR m_pszAppID = nullptr;
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    HINSTANCE m_hInstance = nullptr;

    // The process's arguments (UTF-8 from the system, kept as CP932 texts).
    void SetCommandLine(int argc, const char* const* argv);
    const std::vector<CString>& GetArguments() const { return m_args; }

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;

    // Profile: after SetRegistryKey the values live in "$XDG_CONFIG_HOME/<key>/<app>.ini".
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    void SetAppID(LPCSTR lpszAppID);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // The file the profile values live in.
    std::string GetProfilePath() const;
    void LoadStdProfileSettings(UINT nMaxMRU = 4) {}

    // Documents
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // The shell registration of document types has no counterpart here.
    void EnableShellOpen() {}
    void RegisterShellFileTypes(BOOL bCompat = FALSE) {}
    void EnableTaskbarInteraction(BOOL bEnable = TRUE) {}
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return nullptr; }
    HCURSOR LoadCursor(UINT nIDResource) const { return nullptr; }

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();

protected:
    std::vector<CDocTemplate*> m_templates;

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strExeName;
    CString m_strAppID;
    std::vector<CString> m_args;
    CProfile m_profile;
    BOOL m_bProfileReady = FALSE;
    CProfile& Profile();

    DECLARE_MESSAGE_MAP()
};

// The one application object (NULL before it is constructed and after it is destroyed).
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
// The program's entry: runs InitInstance and the loop of the application object.
int AfxWinMain(int argc, const char* const* argv);
