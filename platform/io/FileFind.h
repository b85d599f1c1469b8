#pragma once
// CFileFind: lists the entries of one folder whose names fit a pattern such as
// "C:\\data\\*.BLD". Names are matched without regard to case, '*' and '?' as Windows
// takes them (a double-byte character is one character; a trailing ".*" also fits names
// without an extension). Entries come in name order, as NTFS lists them, so every run sees
// the same order.
#include <vector>

#include "platform/io/File.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // TRUE when something fits; then FindNextFile steps to each entry in turn.
    BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Steps to the next entry; FALSE when that entry is the last one.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const; // the name without its extension
    CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL IsDirectory() const { return MatchesMask(CFile::directory); }
    BOOL IsReadOnly() const { return MatchesMask(CFile::readOnly); }
    BOOL IsHidden() const { return MatchesMask(CFile::hidden); }
    BOOL IsArchived() const { return MatchesMask(CFile::archive); }
    BOOL IsDots() const;
    BOOL MatchesMask(DWORD dwMask) const;

private:
    const CFileStatus* Current() const;

    struct Entry {
        CString name;
        CFileStatus status;
    };
    std::vector<Entry> m_entries;
    int m_nIndex = -1;
    CString m_strRoot;
};
