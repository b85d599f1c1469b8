/*
 * Searches one folder for names that fit a wildcard pattern and describes the matches in Windows
 * terms. FindFile reads the whole folder at once into a sorted list with each entry's status, so
 * files made or deleted later do not change a running search. FindNextFile moves an index along
 * that list, and the getters answer for the entry it stands on. The index starts before the first
 * entry, so they give nothing until FindNextFile has been called once.
 */
#include "platform/io/FileFind.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Codepage.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// A lead byte right before the terminator counts as one byte, so a step never jumps over the end
// of the string.
int CharLength(LPCSTR p) {
    return IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
}

// Case is folded for single bytes only: 0x83 0x41 and 0x83 0x61 are different characters, though
// their trail bytes alone read as 'A' and 'a'.
bool SameChar(LPCSTR a, LPCSTR b, int n) {
    if (n == 2)
        return a[0] == b[0] && a[1] == b[1];
    return tolower(static_cast<unsigned char>(*a)) == tolower(static_cast<unsigned char>(*b));
}

bool Match(LPCSTR pattern, LPCSTR name) {
    while (*pattern) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (!*pattern)
                return true;
            // The rest of the pattern is tried at each character, the empty tail included: "*.BLD"
            // against "1A.bld" fits at ".bld".
            for (LPCSTR p = name;; p += CharLength(p)) {
                if (Match(pattern, p))
                    return true;
                if (!*p)
                    return false;
            }
        }
        if (!*name)
            return false;
        int n = CharLength(name);
        if (*pattern != '?') {
            if (CharLength(pattern) != n || !SameChar(pattern, name, n))
                return false;
            pattern += n;
        } else {
            ++pattern;
        }
        name += n;
    }
    return !*name;
}

bool MatchFileName(const CString& pattern, const CString& name) {
    if (Match(pattern, name))
        return true;
    // "*.*" and "x.*" also take names that have no extension at all.
    int n = pattern.GetLength();
    // "README" fails "*.*" for want of a dot, then fits the shortened "*".
    if (n >= 2 && pattern.Right(2) == ".*" && name.Find('.') < 0)
        return Match(pattern.Left(n - 2), name);
    return false;
}

} // namespace

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD) {
    Close();
    CString spec(pstrName && *pstrName ? pstrName : "*.*");
    int sep = FindLastPathSeparator(spec);
    CString pattern = spec.Mid(sep + 1);
    if (sep < 0) {
        char cwd[PATH_MAX];
        m_strRoot = getcwd(cwd, sizeof cwd) ? ProgramPath(cwd) : CString(".");
    } else {
        // For "C:\*.BLD" this is "C:", while the folder opened below is "/": OsPath drops a drive
        // only when a separator follows it.
        m_strRoot = spec.Left(sep);
    }
    // "C:\" and "\" keep their separator: the root of the tree.
    std::string dir =
        sep < 0 ? std::string(".") : OsPath(sep == 0 ? CString("\\") : spec.Left(sep + 1));
    if (pattern.IsEmpty())
        return FALSE;

    DIR* d = opendir(dir.c_str());
    if (!d)
        return FALSE;
    while (struct dirent* e = readdir(d)) {
        CString name = Utf8ToCString(e->d_name);
        if (!MatchFileName(pattern, name))
            continue;
        Entry entry;
        entry.name = name;
        CString full = m_strRoot + "\\" + name;
        struct stat st;
        // Built from the bytes readdir gave, since a character CP932 lacks would not survive the
        // way back from the converted name.
        std::string os = dir + "/" + e->d_name;
        if (stat(os.c_str(), &st) != 0)
            continue; // a dangling link: nothing Windows would list
        struct statx stx;
        bool haveStx = statx(AT_FDCWD, os.c_str(), 0, STATX_BTIME, &stx) == 0;
        entry.status.m_mtime = CTime(static_cast<__time64_t>(st.st_mtime));
        entry.status.m_atime = CTime(static_cast<__time64_t>(st.st_atime));
        entry.status.m_ctime = CTime(static_cast<__time64_t>(
            haveStx && (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : st.st_ctime));
        entry.status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
        BYTE attr = CFile::archive;
        if (S_ISDIR(st.st_mode))
            attr |= CFile::directory;
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            attr |= CFile::readOnly;
        if (e->d_name[0] == '.' && strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            attr |= CFile::hidden;
        entry.status.m_attribute = attr;
        m_entries.push_back(entry);
    }
    closedir(d);
    // Folder order is arbitrary. Names that differ only in case can stand side by side here, so
    // the byte comparison settles their order.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        int c = _stricmp(a.name, b.name);
        return c != 0 ? c < 0 : strcmp(a.name, b.name) < 0;
    });
    return m_entries.empty() ? FALSE : TRUE;
}

// TRUE means another entry follows the one just reached. With two matches the calls give TRUE,
// then FALSE on the second, which is still to be used.
BOOL CFileFind::FindNextFile() {
    if (m_nIndex + 1 >= static_cast<int>(m_entries.size()))
        return FALSE;
    ++m_nIndex;
    return m_nIndex + 1 < static_cast<int>(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_entries.clear();
    m_nIndex = -1;
    m_strRoot.Empty();
}

// The pointer leads into the list, so it is valid only until the next FindFile or Close.
const CFileStatus* CFileFind::Current() const {
    if (m_nIndex < 0 || m_nIndex >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<size_t>(m_nIndex)].status;
}

CString CFileFind::GetFileName() const {
    if (!Current())
        return CString();
    return m_entries[static_cast<size_t>(m_nIndex)].name;
}

CString CFileFind::GetFilePath() const {
    if (!Current())
        return CString();
    return m_strRoot + "\\" + GetFileName();
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A leading dot starts no extension: ".profile" stays whole, "1A.BLD" gives "1A".
    return dot <= 0 ? name : name.Left(dot);
}

ULONGLONG CFileFind::GetLength() const {
    const CFileStatus* s = Current();
    return s ? s->m_size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
    const CFileStatus* s = Current();
    if (s)
        refTime = s->m_mtime;
    return s != nullptr;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
    const CFileStatus* s = Current();
    if (s)
        refTime = s->m_ctime;
    return s != nullptr;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
    const CFileStatus* s = Current();
    if (s)
        refTime = s->m_atime;
    return s != nullptr;
}

BOOL CFileFind::IsDots() const {
    if (!IsDirectory())
        return FALSE;
    CString name = GetFileName();
    return name == "." || name == "..";
}

// One shared bit is enough, so a mask of CFile::normal (0) never matches.
BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    const CFileStatus* s = Current();
    return s && (s->m_attribute & dwMask) != 0;
}
