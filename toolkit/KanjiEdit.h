#pragma once
// The name edit: fills a linked reading field (furigana) with the kana of what the user
// typed, so a name typed once yields both the name and its reading. The reading field only
// grows; the user corrects it by hand.
//
// The reading comes from the input method: when a conversion is committed the edit reads
// the result and its reading from its input context (platform/ui/Ime.h).
#include "platform/ui/Edit.h"
#include "platform/ui/Ime.h"

class CKanjiEdit : public CEdit {
public:
    CKanjiEdit();

    // Appends text to the linked reading field, when there is one.
    void AppendReading(LPCSTR lpszText);
    // Full-width hiragana form of a text (full-width letters and digits, katakana and
    // half-width kana as hiragana), as the reading field keeps it.
    static CString MapReading(const CString& strText);

    int m_nSingleCount;        // single-byte characters of the last result still expected as WM_CHAR
    CString m_strSingleChars;  // those characters, the first of them last
    CString m_strResult;       // the last result of the input method
    CString m_strReading;      // its reading
    DWORD m_dwMapFlags;        // full-width hiragana
    HWND m_hKanaWnd;           // the linked reading field; NULL = none

protected:
    afx_msg LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnImeEndComposition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()
};
