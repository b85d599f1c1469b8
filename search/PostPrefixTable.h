#pragma once
// Which municipalities use the postal codes that begin with each three digits: for 000 to
// 999 a list of "prefecture+municipality" candidates joined by "|", in index order. The
// dictionary builder writes it beside the index ("<name>.pfx", one line "NNN<TAB>list" per
// prefix); a dictionary without it gets the table derived from its records.
#include "platform/core/String.h"

class CPostPrefixTable {
public:
    enum { nPrefixes = 1000 };

    void Clear();
    // Adds the candidate to the list of every prefix of the codes (each prefix once).
    // Codes that do not begin with three digits are passed over.
    void AddMunicipality(const CString& strCandidate, const CString* pCodes, int nCodes);
    const CString& Get(int nPrefix) const { return m_texts[nPrefix]; }
    BOOL IsEmpty() const;

    // The file form; Read returns an empty text when it took the file, else why not (and
    // leaves the table empty).
    CString Read(LPCSTR lpszPath);
    std::string ToBytes() const;
    CString FromBytes(const std::string& bytes);

private:
    CString m_texts[nPrefixes];
};
