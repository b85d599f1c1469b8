#pragma once
// The application profile in an INI file (in place of the registry): sections and value
// names as the program gives them, text in CP932 in the program and UTF-8 in the file.
// CWinApp's GetProfileInt/GetProfileString/WriteProfileInt/WriteProfileString forward here.
//
// Names are looked up without regard to ASCII case, as the registry does, and keep the
// spelling they were first written with. Every call sees the file as it is on disk (it is
// read again when it has changed), so two processes see each other's writes. A write locks
// the file, applies the one change to what is on disk and renames a complete new copy over
// it: a crash leaves the old file or the new one, and concurrent writers lose nothing.
//
// Values are written as they are, except that a value holding a line break, a control
// character, blanks at either end, a leading double quote or bytes with no UTF-8 form is
// written in double quotes with backslash escapes (\\ \" \r \n \t \xHH), so any CP932
// string comes back byte for byte. Lines the program did not write (comments, a hand-edited
// layout) are kept as they are.
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/core/String.h"

class CProfile {
public:
    // The file "$XDG_CONFIG_HOME/<key>/<app>.ini" (or ~/.config when unset).
    static std::string PathFor(LPCSTR lpszRegistryKey, LPCSTR lpszAppName);

    CProfile() = default;
    explicit CProfile(const std::string& osPath);
    void SetPath(const std::string& osPath);
    const std::string& GetPath() const { return m_path; }

    // The value's leading decimal number (blanks and a sign allowed before it), as the
    // 32-bit pattern WriteInt stored; nDefault when the value is missing or has no number.
    UINT GetInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    CString GetString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // A NULL entry deletes the section; a NULL value deletes the entry. FALSE when the
    // file cannot be written (the old one is then untouched) or a name cannot be stored
    // (empty, a line break, "=" in an entry, "]" in a section, blanks at either end).
    BOOL WriteString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

private:
    struct Line {
        enum Kind { kOther, kSection, kEntry } kind = kOther;
        std::string raw;  // the line as in the file, UTF-8, without its line end
        CString name;     // section or entry name
        CString value;    // entry value, decoded
    };
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const Stamp& o) const;
    };

    static std::vector<Line> ParseLines(std::string content);
    static Stamp StampOf(const struct stat& st);
    void Refresh();
    const Line* Find(LPCSTR lpszSection, LPCSTR lpszEntry);
    BOOL Change(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

    std::string m_path;
    bool m_loaded = false;
    Stamp m_stamp;
    std::vector<Line> m_lines;
};
