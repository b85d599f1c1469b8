#pragma once
// The name edit: fills a linked reading field (furigana) with the kana of what the user
// typed, so a name typed once yields both the name and its reading. The reading field only
// grows; the user corrects it by hand.
//
// The window back end reports the input method to the edit as messages: WM_IME_COMPOSITION
// with GCS_COMPSTR while the user composes (wParam: the composition text, CP932), with
// GCS_RESULTSTR when a text is committed (wParam: the result), then WM_IME_ENDCOMPOSITION.
// The reading is the last composition without kanji (what the user typed before
// converting), or the result itself when that holds no kanji.
#include "platform/ui/Edit.h"

#ifndef WM_IME_COMPOSITION
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_CHAR 0x0286
#define GCS_COMPSTR 0x0008
#define GCS_RESULTSTR 0x0800
#endif

class CKanjiEdit : public CEdit {
public:
    CKanjiEdit();

    // Appends text to the linked reading field, when there is one.
    void AppendReading(LPCSTR lpszText);
    // Full-width hiragana form of a text (full-width letters and digits, katakana and
    // half-width kana as hiragana), as the reading field keeps it.
    static CString MapReading(const CString& strText);
    // TRUE when the text holds no kanji: what a user types before converting (kana,
    // letters, digits, marks).
    static BOOL IsReadingText(const CString& strText);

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

private:
    CString m_strComposing;    // the last composition without kanji of this conversion

    DECLARE_MESSAGE_MAP()
};
