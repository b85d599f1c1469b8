#pragma once
// The application profile in an INI file (in place of the registry): sections and value
// names as the program gives them, text in CP932 in the program and UTF-8 in the file.
// CWinApp's GetProfileInt/GetProfileString/WriteProfileInt/WriteProfileString forward here.
#include <map>
#include <string>

#include "platform/core/String.h"

class CProfile {
public:
    // The file "$XDG_CONFIG_HOME/<key>/<app>.ini" (or ~/.config when unset).
    static std::string PathFor(LPCSTR lpszRegistryKey, LPCSTR lpszAppName);

    CProfile() = default;
    explicit CProfile(const std::string& osPath);
    void SetPath(const std::string& osPath);
    const std::string& GetPath() const { return m_path; }

    UINT GetInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    CString GetString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // A NULL entry deletes the section; a NULL value deletes the entry.
    BOOL WriteString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    BOOL GetBinary(LPCSTR lpszSection, LPCSTR lpszEntry, std::string& bytes);
    BOOL WriteBinary(LPCSTR lpszSection, LPCSTR lpszEntry, const void* pData, UINT nBytes);

private:
    std::string m_path;
};
