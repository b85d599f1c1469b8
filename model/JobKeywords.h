#pragma once
// The keyword filter of the complaint reception list, shared by the three kinds of job.
#include "platform/core/String.h"

// The keyword occurs in the text; a match never begins inside a double-byte character,
// and an empty keyword is found in every text.
inline BOOL TextContainsKeyword(const CString& strText, LPCSTR lpszKeyword) {
    return strText.Find(lpszKeyword) >= 0;
}

// Every keyword of the user's text occurs in the job. Full-width spaces separate keywords
// like ASCII ones; two spaces in a row give an empty keyword, which every job matches.
template <class TJob> BOOL JobMatchesAllKeywords(const TJob& job, LPCSTR lpszText) {
    CString strRest = lpszText;
    strRest.Replace("　", " ");
    if (strRest.IsEmpty())
        return TRUE;
    int i;
    while ((i = strRest.Find(' ')) >= 0) {
        if (!job.ContainsKeyword(strRest.Left(i)))
            return FALSE;
        strRest = strRest.Mid(i + 1);
    }
    return strRest.IsEmpty() || job.ContainsKeyword(strRest);
}
