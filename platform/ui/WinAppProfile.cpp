// The profile calls of the application, kept apart so that a program links the INI code
// only when it uses the profile.
#include "platform/ui/WinApp.h"

std::string CWinApp::GetProfilePath() const
{
    // Without a registry key the values go to a file named after the application alone.
    LPCSTR key = m_pszRegistryKey ? m_pszRegistryKey : m_pszAppName;
    LPCSTR app = m_pszProfileName ? m_pszProfileName : m_pszAppName;
    return CProfile::PathFor(key ? key : "", app ? app : "");
}

CProfile& CWinApp::Profile()
{
    if (!m_bProfileReady) {
        m_profile.SetPath(GetProfilePath());
        m_bProfileReady = TRUE;
    }
    return m_profile;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    return Profile().GetInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    return Profile().GetString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    return Profile().WriteInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    return Profile().WriteString(lpszSection, lpszEntry, lpszValue);
}
