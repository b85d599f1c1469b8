/*
 * Implements a status bar as a row of panes held in the window's CStatusBarState. SetIndicators
 * builds the panes from command ids and strings, and the other methods read or change them by
 * index. During command updates OnUpdateCmdUI walks the indicator panes, and CStatusCmdUI turns
 * what the handlers say into pane styles and text. Pane rectangles are not stored but worked out
 * from the client width on request.
 */
#include "platform/ui/StatusBar.h"

#include <algorithm>

#include "platform/gdi/RecordingBackend.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

CStatusBarState& State(HWND h) { return h->Extra<CStatusBarState>(); }

// The framework's own texts, for resources that do not give them.
CString DefaultText(UINT nID)
{
    switch (nID) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    case ID_INDICATOR_OVR: return "OVR";
    case ID_INDICATOR_REC: return "REC";
    case ID_INDICATOR_KANA: return "KANA";
    case AFX_IDS_IDLEMESSAGE: return "レディ";
    default: return CString();
    }
}

// A string in the resources wins over the built-in text; an id known to neither gives an empty
// string.
CString PaneString(UINT nID)
{
    CString text;
    if (!AfxLoadString(nID, text))
        text = DefaultText(nID);
    return text;
}

// Passes a handler's answers on to the pane at m_nIndex. Both m_pBar and m_nIndex must be set
// before DoUpdate runs.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        // The style is read first and one bit changed, so the pane's border and stretch bits
        // survive.
        UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex),
                             bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        UINT style = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        m_pBar->SetPaneStyle(static_cast<int>(m_nIndex),
                             nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

} // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    if (!CreateBar("msctls_statusbar32", dwStyle, dwCtrlStyle, pParentWnd, nID))
        return FALSE;
    State(m_hWnd);
    return TRUE;
}

// Replaces all panes, so texts and styles set earlier are lost. A null array gives nIDCount
// separators, which can be filled in later through SetPaneInfo.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (!m_hWnd || nIDCount < 0)
        return FALSE;
    CStatusBarState& st = State(m_hWnd);
    st.panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        CStatusBarState::Pane pane;
        pane.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (pane.nID == ID_SEPARATOR) {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
            // The idle message goes into the first pane when that is a separator; later separators
            // start empty.
            if (i == 0)
                pane.strText = PaneString(AFX_IDS_IDLEMESSAGE);
        } else {
            pane.strText = PaneString(pane.nID);
            // The width is measured once, from the initial text. A later SetPaneText does not
            // widen the pane; SetPaneInfo can.
            pane.cxText = CRecordingBackend::HeadlessExtent(pane.strText, 16).cx;
        }
        st.panes.push_back(pane);
    }
    return TRUE;
}

// Returns 0 without a window, so the index checks in the other methods also keep them from
// reaching State with a null handle.
int CStatusBar::GetCount() const
{
    return m_hWnd ? static_cast<int>(State(m_hWnd).panes.size()) : 0;
}

// The first match wins, and ID_SEPARATOR is found like other ids, which makes it a way to reach
// the message pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (State(m_hWnd).panes[static_cast<size_t>(i)].nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return ID_SEPARATOR;
    return State(m_hWnd).panes[static_cast<size_t>(nIndex)].nID;
}

// With a client width of 400, one stretching pane and fixed panes of text width 24 and 32, the
// fixed part is 32 + 40 = 72 and the share 328. The panes then cover 0 to 328, 328 to 360 and 360
// to 400.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect();
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // Fixed panes keep their width at the right; stretching panes share the rest.
    CRect client;
    GetClientRect(&client);
    const auto& panes = State(m_hWnd).panes;
    int fixed = 0, stretch = 0;
    for (const auto& p : panes) {
        if (p.nStyle & SBPS_STRETCH)
            ++stretch;
        else
            fixed += p.cxText + 8;
    }
    // A bar narrower than its fixed panes gives stretching panes a width of 0, not a negative one.
    // The division drops the remainder: 100 pixels over three panes gives 33 each and leaves one
    // unused.
    int share = stretch ? std::max(0, client.Width() - fixed) / stretch : 0;
    int x = 0;
    for (int i = 0; i <= nIndex; ++i) {
        const auto& p = panes[static_cast<size_t>(i)];
        int w = (p.nStyle & SBPS_STRETCH) ? share : p.cxText + 8;
        if (i == nIndex)
            *lpRect = CRect(x, 0, x + w, client.Height());
        x += w;
    }
}

// Null text counts as empty. TRUE means that the index was valid, not that the text changed; with
// bUpdate FALSE the text is stored without asking for a repaint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    CString& text = State(m_hWnd).panes[static_cast<size_t>(nIndex)].strText;
    CString now = lpszNewText ? lpszNewText : "";
    if (text != now) {
        text = now;
        if (bUpdate)
            Invalidate(FALSE);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CString();
    return State(m_hWnd).panes[static_cast<size_t>(nIndex)].strText;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }

// Disabling a pane hides its text without erasing it, so enabling it again brings the same text
// back.
CString CStatusBar::GetPaneShownText(int nIndex) const
{
    return (GetPaneStyle(nIndex) & SBPS_DISABLED) ? CString() : GetPaneText(nIndex);
}

// The width is that of the text alone; GetItemRect adds 8 pixels to it and ignores it for
// stretching panes.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CStatusBarState::Pane& p = State(m_hWnd).panes[static_cast<size_t>(nIndex)];
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = cxWidth;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = GetItemID(nIndex);
    nStyle = GetPaneStyle(nIndex);
    cxWidth = nIndex >= 0 && nIndex < GetCount()
                  ? State(m_hWnd).panes[static_cast<size_t>(nIndex)].cxText
                  : 0;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return State(m_hWnd).panes[static_cast<size_t>(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    UINT& style = State(m_hWnd).panes[static_cast<size_t>(nIndex)].nStyle;
    // Command updates set styles repeatedly, so an unchanged style must not cause a repaint.
    if (style != nStyle) {
        style = nStyle;
        Invalidate(FALSE);
    }
}

void CStatusBar::SetMinHeight(int nMin)
{
    if (m_hWnd)
        State(m_hWnd).nMinHeight = nMin;
}

// The height is at least 22: a minimum of 10 still gives 22, a minimum of 30 gives 30.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    int nMin = m_hWnd ? State(m_hWnd).nMinHeight : 0;
    return CSize(0, std::max(16 + 6, nMin));
}

void CStatusBar::OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // One object serves all panes, so its id and index are set anew before each DoUpdate.
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nID = GetItemID(i);
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        // Indicators are left alone when nobody handles them.
        state.DoUpdate(pTarget, FALSE);
    }
}
