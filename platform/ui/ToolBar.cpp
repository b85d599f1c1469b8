/*
 * Implements a toolbar whose buttons, sizes and image lists live in the window's CToolBarState.
 * CToolBar addresses buttons by index and CToolBarCtrl by command id, but both work on that same
 * state. LoadToolBar sets it up from a resource, OnUpdateCmdUI lets command handlers adjust it
 * through CToolCmdUI, and ClickButton sends a button's command to the target. Layout is computed
 * from the buttons on request.
 */
#include "platform/ui/ToolBar.h"

#include "platform/ui/BitmapResource.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

CToolBarState& State(HWND h) { return h->Extra<CToolBarState>(); }

// What the update handlers say about a button becomes its state.
class CToolCmdUI : public CCmdUI {
public:
    CToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex),
                               bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        // Both check bits are cleared first, so a button cannot be checked and indeterminate at
        // once.
        UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)) &
                     ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        // The checkbox style is added even for a check of 0, so a button whose handler calls
        // SetCheck stays marked as a check button.
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    // A menu item's handler may set text for the same command; a button has no caption here, so it
    // is dropped.
    void SetText(LPCSTR) override {}
};

} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    if (!CreateBar("ToolbarWindow32", dwStyle, dwCtrlStyle, pParentWnd, nID))
        return FALSE;
    State(m_hWnd);
    return TRUE;
}

// The window must exist before this is called. A missing or unusable bitmap does not fail the
// load: the buttons are set and TRUE is returned, without new images.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const CResToolBar* bar = AfxGetResources().FindToolBar(nIDResource);
    if (!m_hWnd || !bar)
        return FALSE;
    // A button is 7 pixels larger than its image in both directions: 16 by 15 images give 23 by 22
    // buttons.
    SetSizes(CSize(bar->cx + 7, bar->cy + 7), CSize(bar->cx, bar->cy));
    if (!SetButtons(bar->buttons.data(), static_cast<int>(bar->buttons.size())))
        return FALSE;
    CBitmap bmp;
    if (AfxLoadBitmapResource(nIDResource, &bmp)) {
        auto images = std::make_unique<CImageList>();
        // Grey 192 is the button face of such strips.
        if (images->Create(bar->cx, bar->cy, ILC_COLOR24 | ILC_MASK, 0, 0) &&
            images->Add(&bmp, RGB(192, 192, 192)) >= 0) {
            // The control's state holds a bare pointer, so the bar itself owns the list and keeps
            // it alive.
            m_ownImages = std::move(images);
            GetToolBarCtrl().SetImageList(m_ownImages.get());
        }
    }
    return TRUE;
}

// Replaces all buttons, dropping earlier styles. A null array gives nIDCount separators to be
// filled in through SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nIDCount < 0)
        return FALSE;
    CToolBarState& st = State(m_hWnd);
    st.buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        CToolBarState::Button b;
        b.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (b.nID == ID_SEPARATOR) {
            b.nStyle = TBBS_SEPARATOR;
        } else {
            // Separators take no image, so the strip holds pictures for real buttons alone: a
            // button, a separator and a button use images 0 and 1.
            b.iImage = image++;
        }
        st.buttons.push_back(b);
    }
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return;
    State(m_hWnd).sizeButton = sizeButton;
    State(m_hWnd).sizeImage = sizeImage;
}

// Returns 0 without a window, which makes the index checks elsewhere reject every index before
// State is reached.
int CToolBar::GetCount() const
{
    return m_hWnd ? static_cast<int>(State(m_hWnd).buttons.size()) : 0;
}

// Separators share one id and are not found by it. If a command appears twice, the first button is
// returned.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (State(m_hWnd).buttons[static_cast<size_t>(i)].nID == nIDFind &&
            nIDFind != ID_SEPARATOR)
            return i;
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return ID_SEPARATOR;
    return State(m_hWnd).buttons[static_cast<size_t>(nIndex)].nID;
}

// Separators are 8 pixels wide and buttons sizeButton.cx. With 23-pixel buttons, the button after
// a button and a separator covers 31 to 54.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect();
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const CToolBarState& st = State(m_hWnd);
    int x = 0;
    for (int i = 0; i <= nIndex; ++i) {
        int w = (st.buttons[static_cast<size_t>(i)].nStyle & TBBS_SEPARATOR) ? 8 : st.sizeButton.cx;
        if (i == nIndex)
            *lpRect = CRect(x, 0, x + w, st.sizeButton.cy);
        x += w;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    return State(m_hWnd).buttons[static_cast<size_t>(nIndex)].nStyle;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    UINT& style = State(m_hWnd).buttons[static_cast<size_t>(nIndex)].nStyle;
    // Update passes set the same style again and again, so observers are told and a repaint is
    // requested just when it differs.
    if (style != nStyle) {
        style = nStyle;
        AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
        Invalidate(FALSE);
    }
}

// A bad index is not reported as an error: it yields ID_SEPARATOR, style 0 and image -1.
void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = nIndex >= 0 && nIndex < GetCount()
                 ? State(m_hWnd).buttons[static_cast<size_t>(nIndex)].iImage
                 : -1;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CToolBarState::Button& b = State(m_hWnd).buttons[static_cast<size_t>(nIndex)];
    b.nID = nID;
    b.nStyle = nStyle;
    b.iImage = iImage;
}

// One string holds both texts, split at the first newline: "Open a file\nOpen" gives the tip
// "Open" and the status text "Open a file". Without a newline there is no tip.
CString CToolBar::GetButtonTip(int nIndex) const
{
    CString text;
    UINT nID = GetItemID(nIndex);
    if (nID == ID_SEPARATOR || !AfxLoadString(nID, text))
        return CString();
    int nl = text.Find('\n');
    return nl < 0 ? CString() : text.Mid(nl + 1);
}

// The part before the newline, or the whole string when there is none.
CString CToolBar::GetButtonStatusText(int nIndex) const
{
    CString text;
    UINT nID = GetItemID(nIndex);
    if (nID == ID_SEPARATOR || !AfxLoadString(nID, text))
        return CString();
    int nl = text.Find('\n');
    return nl < 0 ? text : text.Left(nl);
}

// Returns the bar's single wrapper object with its handle refreshed on each call. A caller that
// keeps the reference sees a later change of window after the next call.
CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

// Acts as the user's click, so a hidden or disabled bar and a disabled button refuse it. TRUE
// means that the command was sent, not that something handled it.
BOOL CToolBar::ClickButton(UINT nID)
{
    int index = CommandToIndex(nID);
    if (index < 0 || !IsWindowVisible() || !IsWindowEnabled() ||
        (GetButtonStyle(index) & TBBS_DISABLED))
        return FALSE;
    CWnd* pTarget = GetCommandTarget();
    if (!pTarget)
        return FALSE;
    pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
    return TRUE;
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL)
{
    if (!m_hWnd)
        return CSize(0, 0);
    int width = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        // The rectangles run left to right, so the last one's right edge is the total width; an
        // empty bar has width 0.
        width = r.right;
    }
    return CSize(width, State(m_hWnd).sizeButton.cy + 4);
}

void CToolBar::OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        // Separators are recognised by style, not by id, so a button changed through SetButtonInfo
        // is judged by its new style.
        if (GetButtonStyle(i) & TBBS_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = GetItemID(i);
        // The same object serves all buttons, so these are reset; otherwise one button's answers
        // would carry over to the next.
        state.m_bEnabled = TRUE;
        state.m_nCheck = 0;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- the control ----------------------------------------------------------------------

namespace {

// Slot 0 holds the normal images, 1 the hot ones and 2 the disabled ones. The old list is handed
// back and not deleted, and null clears the slot.
CImageList* Swap(HWND h, int which, CImageList* p)
{
    if (!IsWindow(h))
        return nullptr;
    AfxNoteWindowChange(h, WNDCHG_STATE | WNDCHG_ITEMS);
    CImageList* old = State(h).images[which];
    State(h).images[which] = p;
    return old;
}

} // namespace

CImageList* CToolBarCtrl::SetImageList(CImageList* p) { return Swap(m_hWnd, 0, p); }
CImageList* CToolBarCtrl::GetImageList() const { return IsWindow(m_hWnd) ? State(m_hWnd).images[0] : nullptr; }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* p) { return Swap(m_hWnd, 1, p); }
CImageList* CToolBarCtrl::GetHotImageList() const { return IsWindow(m_hWnd) ? State(m_hWnd).images[1] : nullptr; }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* p) { return Swap(m_hWnd, 2, p); }
CImageList* CToolBarCtrl::GetDisabledImageList() const
{
    return IsWindow(m_hWnd) ? State(m_hWnd).images[2] : nullptr;
}

int CToolBarCtrl::GetButtonCount() const
{
    return IsWindow(m_hWnd) ? static_cast<int>(State(m_hWnd).buttons.size()) : 0;
}

namespace {

// Gives the first button with this id. The pointer leads into the button vector, so it must not be
// kept across SetButtons.
CToolBarState::Button* FindButton(HWND h, int nID)
{
    if (!IsWindow(h) || nID == ID_SEPARATOR)
        return nullptr;
    for (auto& b : State(h).buttons)
        if (b.nID == static_cast<UINT>(nID))
            return &b;
    return nullptr;
}

} // namespace

// An unknown id answers FALSE, the same as a disabled button.
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const
{
    const CToolBarState::Button* b = FindButton(m_hWnd, nID);
    return b && !(b->nStyle & TBBS_DISABLED);
}

// An indeterminate button does not count as checked.
BOOL CToolBarCtrl::IsButtonChecked(int nID) const
{
    const CToolBarState::Button* b = FindButton(m_hWnd, nID);
    return b && (b->nStyle & TBBS_CHECKED);
}

// Changes the same style bit as the update handlers, so a handler that calls Enable for this
// command overwrites the setting on the next pass.
BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    CToolBarState::Button* b = FindButton(m_hWnd, nID);
    if (!b)
        return FALSE;
    b->nStyle = bEnable ? (b->nStyle & ~TBBS_DISABLED) : (b->nStyle | TBBS_DISABLED);
    return TRUE;
}

// Changes TBBS_CHECKED alone and returns FALSE when no button has the id. Like EnableButton, it
// gives way to an update handler that calls SetCheck.
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    CToolBarState::Button* b = FindButton(m_hWnd, nID);
    if (!b)
        return FALSE;
    b->nStyle = bCheck ? (b->nStyle | TBBS_CHECKED) : (b->nStyle & ~TBBS_CHECKED);
    return TRUE;
}
