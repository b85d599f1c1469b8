#pragma once
// An edit control. Selection and limit count CP932 bytes; the text is the window text.
// SetWindowText sends EN_CHANGE (as a user's typing does); TypeText is the user typing.
#include <vector>

#include "platform/ui/Wnd.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear() { ReplaceSel(""); }
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    int GetLineCount() const;
    int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
    int LineLength(int nLine = -1) const;
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;

    // The user typing: replaces the selection, within the limit; refused in a read-only
    // edit, and for a number edit when the text holds anything but digits. FALSE when
    // nothing (or not everything) could be typed.
    BOOL TypeText(LPCSTR lpszText);
    // The user converting with the input method: types the reading as a composition,
    // converts it to the result (when that differs) and commits it into the edit (see
    // platform/ui/Ime.h for the messages). FALSE when the edit refuses the result.
    BOOL ComposeText(LPCSTR lpszReading, LPCSTR lpszResult);
};

// The edit state kept with the window.
struct CEditState : CWndExtra {
    int nSelStart = 0;
    int nSelEnd = 0;
    int nLimit = 0; // 0: the default limit
    BOOL bModified = FALSE;
    char chPassword = '*';
    std::vector<int> tabStops; // dialog units (EM_SETTABSTOPS); empty: every 32
};

// Default processing of an edit's messages; TRUE when the message was taken.
BOOL AfxEditDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
