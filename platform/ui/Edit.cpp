/*
 * Holds the behaviour of edit controls: text, selection, limit and the notifications to the
 * parent. The state belongs to the window, in strText and its CEditState, so AfxEditDefProc and
 * the CEdit methods work on the same data. ReplaceSel and TypeText change the text through Replace
 * and notify the parent afterwards, while ComposeText hands its text to the input method
 * functions. Positions are byte offsets, moved to character boundaries so that no double-byte
 * character is split.
 */
#include "platform/ui/Edit.h"

#include <algorithm>

#include "platform/ui/ControlText.h"
#include "platform/ui/Ime.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

const int kDefaultLimit = 30000;

int Limit(HWND h)
{
    // A limit of zero or less stands for the default, so LimitText(0) brings kDefaultLimit back.
    int n = h->Extra<CEditState>().nLimit;
    return n > 0 ? n : kDefaultLimit;
}

void Notify(HWND h, UINT nCode)
{
    if (CWnd* p = CWnd::FromHandle(h))
        p->NotifyParent(nCode);
}

// Replaces the selection with text; returns FALSE when the limit cut the text.
BOOL Replace(HWND h, const CString& text)
{
    CEditState& st = h->Extra<CEditState>();
    CString& s = h->strText;
    // The selection may run backwards, so its ends are sorted before use.
    int a = std::min(st.nSelStart, st.nSelEnd);
    int b = std::max(st.nSelStart, st.nSelEnd);
    a = ControlText::Boundary(s, a);
    b = ControlText::Boundary(s, b);
    // The selected bytes are about to go and count as free: with a limit of 10, 8 bytes of text
    // and 3 of them selected, room is 10 - (8 - 3) = 5.
    int room = Limit(h) - (s.GetLength() - (b - a));
    CString insert = text;
    BOOL whole = TRUE;
    if (room < insert.GetLength()) {
        // Room is negative when WM_SETTEXT has stored more than the limit. Nothing is inserted
        // then, but the selection is still removed.
        insert = insert.Left(ControlText::FitBytes(insert, std::max(room, 0)));
        whole = FALSE;
    }
    s = s.Left(a) + insert + s.Mid(b);
    st.nSelStart = st.nSelEnd = a + insert.GetLength();
    st.bModified = TRUE;
    AfxNoteWindowChange(h, WNDCHG_WINDOW);
    return whole;
}

} // namespace

// TRUE means the message was dealt with here; FALSE leaves it to the caller. The result is written
// only for messages that have one to give.
BOOL AfxEditDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CEditState& st = h->Extra<CEditState>();
    switch (message) {
    case WM_SETTEXT:
        // Text set this way is not held to the limit and counts as unmodified. The state is
        // complete before the parent is notified, so its handlers read the new text.
        h->strText = reinterpret_cast<LPCSTR>(lParam);
        AfxNoteWindowChange(h, WNDCHG_WINDOW);
        st.nSelStart = st.nSelEnd = 0;
        st.bModified = FALSE;
        *pResult = TRUE;
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
        return TRUE;
    case WM_SETFOCUS:
        Notify(h, EN_SETFOCUS);
        return TRUE;
    case WM_KILLFOCUS:
        Notify(h, EN_KILLFOCUS);
        return TRUE;
    case EM_LIMITTEXT:
        // The limit applies to later insertions; text already there is not cut.
        st.nLimit = static_cast<int>(wParam);
        return TRUE;
    case EM_SETTABSTOPS: {
        // None: the default stops; one: stops that far apart; more: each stop itself.
        const int* stops = reinterpret_cast<const int*>(lParam);
        st.tabStops.clear();
        if (stops && wParam == 1)
            st.tabStops.push_back(stops[0]);
        else if (stops && wParam > 1)
            st.tabStops.assign(stops, stops + wParam);
        AfxNoteWindowChange(h, WNDCHG_WINDOW);
        *pResult = TRUE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    if (!m_hWnd)
        return;
    CEditState& st = m_hWnd->Extra<CEditState>();
    const CString& s = m_hWnd->strText;
    if (nStartChar == -1) {
        // -1 removes the selection and leaves the caret where the selection began.
        st.nSelEnd = st.nSelStart;
        return;
    }
    int len = s.GetLength();
    // A negative end means the end of the text, so SetSel(0, -1) selects everything. A start
    // beyond the end is kept as given, and GetSel and Replace put the two in order.
    if (nEndChar < 0 || nEndChar > len)
        nEndChar = len;
    if (nStartChar > len)
        nStartChar = len;
    st.nSelStart = ControlText::Boundary(s, nStartChar);
    st.nSelEnd = ControlText::Boundary(s, nEndChar);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The casts through short turn 0xFFFF back into -1. So 0xFFFF0000 means start 0 and end -1,
    // which selects everything.
    SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))),
           static_cast<int>(static_cast<short>(HIWORD(dwSelection))), bNoScroll);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (!m_hWnd)
        return;
    CEditState& st = m_hWnd->Extra<CEditState>();
    nStartChar = std::min(st.nSelStart, st.nSelEnd);
    nEndChar = std::max(st.nSelStart, st.nSelEnd);
}

DWORD CEdit::GetSel() const
{
    int a, b;
    GetSel(a, b);
    return static_cast<DWORD>(MAKELONG(a, b));
}

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    if (!m_hWnd)
        return;
    // Text put in by the program is not subject to the read-only, digits-only and case styles that
    // TypeText obeys.
    BOOL whole = Replace(m_hWnd, CString(lpszNewText));
    if (!whole)
        NotifyParent(EN_MAXTEXT);
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
}

BOOL CEdit::TypeText(LPCSTR lpszText)
{
    if (!m_hWnd || !IsWindowEnabled() || (GetStyle() & ES_READONLY))
        return FALSE;
    CString text(lpszText);
    // One character that is not a digit refuses the whole text: "12a" inserts nothing, not "12".
    if (GetStyle() & ES_NUMBER) {
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] < '0' || text[i] > '9')
                return FALSE;
    }
    if (GetStyle() & ES_UPPERCASE)
        text.MakeUpper();
    else if (GetStyle() & ES_LOWERCASE)
        text.MakeLower();
    BOOL whole = Replace(m_hWnd, text);
    if (!whole)
        NotifyParent(EN_MAXTEXT);
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
    // FALSE here means the text was cut at the limit; the part that fitted is in the control and
    // the parent has been notified.
    return whole;
}

BOOL CEdit::ComposeText(LPCSTR lpszReading, LPCSTR lpszResult)
{
    if (!m_hWnd || !IsWindowEnabled() || (GetStyle() & ES_READONLY))
        return FALSE;
    HWND h = m_hWnd;
    CString reading(lpszReading), result(lpszResult);
    // The composition grows as the user types it.
    for (int i = 0; i < reading.GetLength(); ++i) {
        // A lead byte takes its second byte along, so each step shows whole characters. A reading
        // of two double-byte characters is composed as 2 bytes, then 4.
        if (IsDBCSLeadByte(static_cast<BYTE>(reading[i])) && i + 1 < reading.GetLength())
            ++i;
        AfxImeCompose(h, reading.Left(i + 1));
    }
    // The converted text is shown as a last step before the commit, unless it equals the reading.
    if (result != reading)
        AfxImeCompose(h, result);
    return AfxImeCommit(h, result, TRUE);
}

void CEdit::LimitText(int nChars)
{
    if (m_hWnd)
        m_hWnd->Extra<CEditState>().nLimit = nChars;
}

UINT CEdit::GetLimitText() const { return m_hWnd ? static_cast<UINT>(Limit(m_hWnd)) : 0; }

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (!m_hWnd)
        return FALSE;
    if (bReadOnly)
        ModifyStyle(0, ES_READONLY);
    else
        ModifyStyle(ES_READONLY, 0);
    return TRUE;
}

BOOL CEdit::GetModify() const { return m_hWnd && m_hWnd->Extra<CEditState>().bModified; }

void CEdit::SetModify(BOOL bModified)
{
    if (m_hWnd)
        m_hWnd->Extra<CEditState>().bModified = bModified;
}

int CEdit::GetLineCount() const
{
    if (!m_hWnd)
        return 0;
    const CString& s = m_hWnd->strText;
    // Only line breaks in the text count, not wrapping, and an empty text has one line.
    int n = 1;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] == '\n')
            ++n;
    return n;
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    if (!m_hWnd || nMaxLength <= 0)
        return 0;
    const CString& s = m_hWnd->strText;
    int start = 0;
    // Each pass skips one line. An index past the last line returns 0, the same as an empty line
    // does.
    for (int line = 0; line < nIndex; ++line) {
        int nl = s.Find('\n', start);
        if (nl < 0)
            return 0;
        start = nl + 1;
    }
    int end = s.Find('\n', start);
    if (end < 0)
        end = s.GetLength();
    if (end > start && s[end - 1] == '\r')
        --end;
    int n = std::min(end - start, nMaxLength);
    memcpy(lpszBuffer, static_cast<LPCSTR>(s) + start, static_cast<size_t>(n));
    return n; // the line is not terminated, as the edit control leaves it
}

int CEdit::LineLength(int nLine) const
{
    if (!m_hWnd)
        return 0;
    char buffer[4096];
    // The length is found by copying the line, so the answer is at most 4096. A negative index
    // means the first line.
    return GetLine(nLine < 0 ? 0 : nLine, buffer, sizeof buffer);
}

void CEdit::SetPasswordChar(char ch)
{
    if (!m_hWnd)
        return;
    m_hWnd->Extra<CEditState>().chPassword = ch;
    // The style follows the character, and GetPasswordChar returns 0 whenever the style is off.
    if (ch)
        ModifyStyle(0, ES_PASSWORD);
    else
        ModifyStyle(ES_PASSWORD, 0);
}

char CEdit::GetPasswordChar() const
{
    return m_hWnd && (GetStyle() & ES_PASSWORD) ? m_hWnd->Extra<CEditState>().chPassword : 0;
}
