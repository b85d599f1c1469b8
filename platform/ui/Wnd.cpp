/*
 * Models windows without an operating system behind them: each window is an HWND__ node, linked to
 * a parent's child list or to the top-level list, and a CWnd object is attached to it. CreateNode
 * links nodes and DestroyNode takes them apart. SendMessage hands a message to the attached
 * object, where WindowProc tries the message map and then DefWindowProc. Focus, capture, the
 * message queue and the message in hand are shared through AfxGetUiState. Handlers may destroy a
 * window during a call, so methods test m_hWnd or IsWindow again after sending.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    // By this point the derived parts of the object are gone, so virtual calls made during this
    // destruction reach CWnd's own versions.
    if (m_hWnd) {
        // A window whose object goes away is destroyed with it, as the framework does.
        DestroyWindow();
        // DestroyNode normally clears m_hWnd already. The link is still there when destruction of
        // the node was under way before, and then DestroyWindow did nothing; the node must not go
        // on pointing to a dead object.
        if (m_hWnd && m_hWnd->pWnd == this)
            m_hWnd->pWnd = nullptr;
        m_hWnd = nullptr;
    }
}

// ---- creation -------------------------------------------------------------------------

namespace {

// A handle names one window for the whole run: a stale handle kept by some code must never
// name a window made later. The node's memory is kept (emptied) until the process ends.
void RetireNode(HWND h)
{
    static std::vector<std::unique_ptr<HWND__>> retired;
    *h = HWND__();
    // The list takes ownership of the node that CreateNode allocated. Because the memory is not
    // given back, a later new cannot return the same address.
    retired.emplace_back(h);
}

} // namespace

// An override may change cs before the node exists, or return FALSE to stop the creation; CreateEx
// builds the node from the values left in cs.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }

HWND CWnd::CreateNode(LPCSTR lpszClass, LPCSTR lpszText, DWORD dwStyle, DWORD dwExStyle,
                      const RECT& rect, HWND hParent, UINT nID)
{
    CUiState& ui = AfxGetUiState();
    HWND h = new HWND__;
    h->strClass = lpszClass ? lpszClass : "";
    h->strText = lpszText ? lpszText : "";
    h->dwStyle = dwStyle;
    h->dwExStyle = dwExStyle;
    h->rect = rect;
    h->nID = nID;
    // Both a parent and WS_CHILD are needed for a child. Otherwise hParent becomes the owner and
    // the window is top-level, so a popup is not placed relative to its owner but still goes when
    // the owner is destroyed.
    if (hParent && (dwStyle & WS_CHILD)) {
        h->pParent = hParent;
        hParent->children.push_back(h);
    } else {
        h->pOwner = hParent;
        ui.topLevel.push_back(h);
    }
    ui.live.insert(h);
    // The node is linked and live before the observer hears of it, so the observer can already
    // look at its place in the tree.
    AfxNoteWindowChange(h, WNDCHG_TREE);
    return h;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is forced here, but a null parent still gives a top-level node, since CreateNode
    // asks for both.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    CRect rect(x, y, x + nWidth, y + nHeight);
    // The menu argument carries the control ID for a child window only; for other windows the ID
    // becomes 0.
    UINT nID = (dwStyle & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(nIDorHMenu)) : 0;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect,
                    FromHandle(hWndParent), nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // One object stands for one window at a time, so an object that already has a handle refuses.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    // CREATESTRUCT holds width and height, not the far edges. A rect (10, 20, 110, 70) is passed
    // as x 10, y 20, cx 100, cy 50 and turned back into edges for CreateNode.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    if (!PreCreateWindow(cs))
        return FALSE;
    HWND h = CreateNode(cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.dwExStyle,
                        CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), cs.hwndParent,
                        static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)));
    // Object and node must point at each other before WM_CREATE goes out, because SendMessage
    // finds its target through the node and handlers use m_hWnd.
    h->pWnd = this;
    m_hWnd = h;
    // A WM_CREATE result of -1 refuses the window. The node is then destroyed the normal way, with
    // WM_DESTROY and PostNcDestroy, so a self-deleting object may be gone when this returns.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // The WM_CREATE handler may have destroyed the window without returning -1, so the handle is
    // tested before the first WM_SIZE and decides the result.
    if (m_hWnd && cs.cx > 0)
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
    return m_hWnd != nullptr;
}

// Ties this object to an existing window. If another lasting object already holds the node, that
// one stays attached: this object gets the handle, but messages sent through it still reach the
// other one.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd)
        return FALSE;
    m_hWnd = hWndNew;
    if (!hWndNew->pWnd || hWndNew->pWnd == hWndNew->pDefaultWnd.get()) {
        // The stand-in object made for an untouched control gives way.
        if (hWndNew->pDefaultWnd) {
            hWndNew->pDefaultWnd->m_hWnd = nullptr;
            hWndNew->pDefaultWnd.reset();
        }
        hWndNew->pWnd = this;
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h && h->pWnd == this)
        h->pWnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

// Unlike Attach, this takes the window over even from a lasting object, which loses its handle and
// no longer receives the window's messages.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!IsWindow(hWnd) || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    CWnd* previous = hWnd->pWnd;
    hWnd->pWnd = this;
    if (previous && previous != this) {
        previous->m_hWnd = nullptr;
        if (hWnd->pDefaultWnd.get() == previous)
            hWnd->pDefaultWnd.reset();
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* pCtl = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return pCtl ? SubclassWindow(pCtl->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (!h)
        return nullptr;
    m_hWnd = nullptr;
    if (h->pWnd == this) {
        CWnd* pDefault = AfxCreateControlObject(h->strClass);
        pDefault->m_hWnd = h;
        h->pWnd = pDefault;
        h->pDefaultWnd.reset(pDefault);
    }
    return h;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    // A null result stands for no window here; callers such as GetFocus and GetParent pass a
    // possibly empty handle straight in and rely on this test.
    if (!IsWindow(hWnd))
        return nullptr;
    if (!hWnd->pWnd) {
        CWnd* pDefault = AfxCreateControlObject(hWnd->strClass);
        pDefault->m_hWnd = hWnd;
        hWnd->pWnd = pDefault;
        hWnd->pDefaultWnd.reset(pDefault);
    }
    return hWnd->pWnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return IsWindow(hWnd) && hWnd->pDefaultWnd.get() != hWnd->pWnd ? hWnd->pWnd : nullptr;
}

// Drops focus, capture and activation held by a window that is going away, being hidden or being
// disabled. It sends no WM_KILLFOCUS and picks no successor.
void CWnd::MoveFocusFrom(HWND hWnd)
{
    CUiState& ui = AfxGetUiState();
    // The walk starts at the focused window and goes up, so the focus is also dropped when it sits
    // on a descendant of hWnd. Capture and activation are compared with hWnd alone.
    for (HWND h = ui.hFocus; h; h = h->pParent) {
        if (h == hWnd) {
            ui.hFocus = nullptr;
            break;
        }
    }
    if (ui.hCapture == hWnd)
        ui.hCapture = nullptr;
    if (ui.hActive == hWnd)
        ui.hActive = nullptr;
}

void CWnd::DestroyNode(HWND h)
{
    CUiState& ui = AfxGetUiState();
    // Set before WM_DESTROY is sent, so that a handler calling DestroyWindow on the same window
    // gets FALSE instead of starting a second teardown.
    h->bDestroying = TRUE;
    // WM_DESTROY comes while the children and texts still exist, so a handler can read its
    // controls for the last time.
    if (h->pWnd)
        h->pWnd->SendMessage(WM_DESTROY);
    // Children go before their parent, each with its own WM_DESTROY.
    while (!h->children.empty())
        DestroyNode(h->children.back());
    // Top-level windows this one owns go with it.
    std::vector<HWND> owned;
    // Collected into a separate list first, because destroying a window removes it from
    // ui.topLevel and would upset a loop over that list.
    for (HWND t : ui.topLevel)
        if (t->pOwner == h)
            owned.push_back(t);
    // Destroying one owned window may take another in the list with it, through its handlers or
    // its own owned windows, so each is checked to be still live.
    for (HWND t : owned)
        if (ui.live.count(t))
            DestroyNode(t);
    MoveFocusFrom(h);
    // Posted messages still waiting for this window are dropped, so that none is later delivered
    // to the emptied node.
    ui.queue.erase(std::remove_if(ui.queue.begin(), ui.queue.end(),
                                  [h](const MSG& m) { return m.hwnd == h; }),
                   ui.queue.end());
    // Unlinking from the parent's list is also what lets the loop over children in the parent's
    // own DestroyNode call come to an end.
    if (h->pParent) {
        auto& sib = h->pParent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    } else {
        ui.topLevel.erase(std::remove(ui.topLevel.begin(), ui.topLevel.end(), h),
                          ui.topLevel.end());
    }
    ui.live.erase(h);
    // The observer is told after the window has left the tree and the live set, but before
    // RetireNode empties it, so it can still read the node's fields.
    AfxNoteWindowChange(h, WNDCHG_TREE);
    CWnd* pWnd = h->pWnd;
    std::unique_ptr<CWnd> pDefault = std::move(h->pDefaultWnd);
    if (pWnd)
        pWnd->m_hWnd = nullptr;
    RetireNode(h);
    // Last: objects that delete themselves (frames, views, modeless boxes) do it here.
    if (pWnd && pWnd != pDefault.get())
        pWnd->PostNcDestroy();
}

BOOL CWnd::DestroyWindow()
{
    // FALSE means there was nothing to do: no window, or one whose destruction is already running
    // further up the call stack.
    if (!m_hWnd || m_hWnd->bDestroying)
        return FALSE;
    DestroyNode(m_hWnd);
    return TRUE;
}

// ---- tree -----------------------------------------------------------------------------

int CWnd::GetDlgCtrlID() const { return m_hWnd ? static_cast<int>(m_hWnd->nID) : 0; }

// Returns the previous ID, or 0 without a window. A negative nID is stored as unsigned, and the
// cast in GetDlgCtrlID gives the same negative number back.
int CWnd::SetDlgCtrlID(int nID)
{
    int old = GetDlgCtrlID();
    if (m_hWnd)
        m_hWnd->nID = static_cast<UINT>(nID);
    return old;
}

CWnd* CWnd::GetParent() const
{
    if (!m_hWnd)
        return nullptr;
    // A top-level window has no parent, so its owner is given instead. Upward walks that use
    // GetParent therefore cross from a dialog to its owner, while walks over pParent stop at the
    // top.
    return FromHandle(m_hWnd->pParent ? m_hWnd->pParent : m_hWnd->pOwner);
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    if (!m_hWnd)
        return nullptr;
    CWnd* old = GetParent();
    HWND h = m_hWnd;
    CUiState& ui = AfxGetUiState();
    // The node must leave its present list before it joins another, or it would be listed twice
    // and be visited twice in walks over the tree.
    if (h->pParent) {
        auto& sib = h->pParent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    } else {
        ui.topLevel.erase(std::remove(ui.topLevel.begin(), ui.topLevel.end(), h),
                          ui.topLevel.end());
    }
    h->pParent = nullptr;
    AfxNoteWindowChange(h, WNDCHG_TREE);
    // As in CreateNode, a window without WS_CHILD is not put among the children; the given window
    // becomes its owner and it goes to the top-level list.
    if (pWndNewParent && pWndNewParent->m_hWnd && (h->dwStyle & WS_CHILD)) {
        h->pParent = pWndNewParent->m_hWnd;
        h->pParent->children.push_back(h);
    } else {
        h->pOwner = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
        ui.topLevel.push_back(h);
    }
    return old;
}

CWnd* CWnd::GetOwner() const
{
    if (!m_hWnd)
        return nullptr;
    // An explicitly set owner comes first. Without one the parent answers, which makes a control's
    // parent its owner by default.
    return m_hWnd->pOwner ? FromHandle(m_hWnd->pOwner) : GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (m_hWnd)
        m_hWnd->pOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    if (!h)
        return nullptr;
    // Follows parent links alone, so the walk ends at the dialog or frame that holds the control
    // and does not go on to that window's owner.
    while (h->pParent)
        h = h->pParent;
    return FromHandle(h);
}

CWnd* CWnd::GetParentFrame() const
{
    // Frames are the windows with a caption or no parent; the document-view classes refine it.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (!(p->GetStyle() & WS_CHILD) || p->m_hWnd->IsClass("Frame"))
            return p;
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_hWnd)
        return nullptr;
    HWND h = m_hWnd;
    if (nCmd == GW_CHILD)
        return h->children.empty() ? nullptr : FromHandle(h->children.front());
    if (nCmd == GW_OWNER)
        return FromHandle(h->pOwner);
    // Siblings are the parent's children, or the top-level windows for a window without a parent.
    // CreateNode and SetParent append to these lists, so a window moved by SetParent comes last
    // among its new siblings.
    const std::vector<HWND>& sib = h->pParent ? h->pParent->children : AfxGetUiState().topLevel;
    auto it = std::find(sib.begin(), sib.end(), h);
    if (it == sib.end())
        return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST:
        return FromHandle(sib.front());
    case GW_HWNDLAST:
        return FromHandle(sib.back());
    case GW_HWNDNEXT:
        // There is no wrap at the ends: the last sibling has no next one and the first has no
        // previous one.
        return it + 1 == sib.end() ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
        return it == sib.begin() ? nullptr : FromHandle(*(it - 1));
    default:
        return nullptr;
    }
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const { return GetWindow(nFlag); }

// Looks at direct children only, and with a duplicate ID the first in the list is found. An ID of
// -1, common for labels, therefore gives the first such label.
CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_hWnd)
        return nullptr;
    for (HWND c : m_hWnd->children)
        if (c->nID == static_cast<UINT>(nID))
            return FromHandle(c);
    return nullptr;
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    // The output is null if there is no such control; phWnd itself must not be null.
    CWnd* p = GetDlgItem(nID);
    *phWnd = p ? p->m_hWnd : nullptr;
}

// Searches this window's direct children first and only then goes down into each of them, so a
// near match beats a deeper one with the same ID.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    if (!m_hWnd)
        return nullptr;
    for (HWND c : m_hWnd->children) {
        if (c->nID == static_cast<UINT>(nID)) {
            CWnd* p = bOnlyPerm ? FromHandlePermanent(c) : FromHandle(c);
            if (p)
                return p;
        }
    }
    for (HWND c : m_hWnd->children) {
        CWnd* p = FromHandle(c)->GetDescendantWindow(nID, bOnlyPerm);
        if (p)
            return p;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (!pWnd || !pWnd->m_hWnd || !m_hWnd)
        return FALSE;
    // Starts at the parent, so a window is not its own child. Owner links do not count: a dialog
    // is no child of the frame that owns it.
    for (HWND h = pWnd->m_hWnd->pParent; h; h = h->pParent)
        if (h == m_hWnd)
            return TRUE;
    return FALSE;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(m_hWnd->dwStyle & WS_DISABLED); }

// A window shows only if it and all its parents have WS_VISIBLE. A control keeps its own bit while
// its page is hidden, so it shows again with the page.
BOOL CWnd::IsWindowVisible() const
{
    for (HWND h = m_hWnd; h; h = h->pParent)
        if (!(h->dwStyle & WS_VISIBLE))
            return FALSE;
    return m_hWnd != nullptr;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    BOOL wasDisabled = (m_hWnd->dwStyle & WS_DISABLED) != 0;
    if (bEnable)
        m_hWnd->dwStyle &= ~WS_DISABLED;
    else
        m_hWnd->dwStyle |= WS_DISABLED;
    // Nothing has changed: with the window already disabled and bEnable FALSE, both sides are 1.
    // No notice and no WM_ENABLE follow.
    if (wasDisabled == !bEnable)
        return wasDisabled;
    AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    // A disabled window must not keep the focus, and the focus is gone before the WM_ENABLE
    // handler runs.
    if (!bEnable)
        MoveFocusFrom(m_hWnd);
    SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE);
    return wasDisabled;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    BOOL wasVisible = (m_hWnd->dwStyle & WS_VISIBLE) != 0;
    BOOL show = nCmdShow != SW_HIDE;
    // A reference, so the changes below act on the node itself and the observer already sees the
    // new style.
    DWORD& style = m_hWnd->dwStyle;
    if (show)
        style |= WS_VISIBLE;
    else
        style &= ~WS_VISIBLE;
    // The maximized and minimized bits exclude each other, so setting one clears the other.
    // Commands such as SW_SHOW and SW_SHOWNA leave both as they were, and minimizing still counts
    // as shown.
    if (nCmdShow == SW_SHOWMAXIMIZED)
        style = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    else if (nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE)
        style = (style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL)
        style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    // WM_SHOWWINDOW is sent only when visibility changes. Going from shown to maximized tells the
    // observer but sends no such message.
    if (wasVisible != show) {
        if (!show)
            MoveFocusFrom(m_hWnd);
        SendMessage(WM_SHOWWINDOW, show, 0);
    }
    return wasVisible;
}

// ---- text -----------------------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString)
{
    // Goes through a message so that the message map and the control's own code can act on new
    // text. Null becomes an empty string, because DefWindowProc reads lParam as a string without
    // testing it.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const
{
    // Reads the node directly, without sending WM_GETTEXT, so a handler for that message has no
    // part in the result.
    rString = m_hWnd ? m_hWnd->strText : CString();
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    CString s;
    GetWindowText(s);
    // One byte is kept for the closing zero: a buffer of 4 takes at most 3 bytes of text.
    int n = std::min(s.GetLength(), nMaxCount - 1);
    // Never leave half of a double-byte character at the end.
    if (n < s.GetLength() && n > 0) {
        // Steps by whole characters from the start, since a byte alone does not tell whether it is
        // a trailing half. With n 3 and a lead byte at index 2, i goes 1, 2, 4; 4 is past n, so n
        // becomes 2 and the split character is left out.
        int i = 0;
        while (i < n)
            i += IsDBCSLeadByte(static_cast<BYTE>(s[i])) ? 2 : 1;
        if (i > n)
            n = i - 2;
    }
    memcpy(lpszStringBuf, static_cast<LPCSTR>(s), static_cast<size_t>(n));
    lpszStringBuf[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? m_hWnd->strText.GetLength() : 0; }

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID))
        p->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    CWnd* p = GetDlgItem(nID);
    if (!p) {
        // A missing control still leaves a terminated empty string, so a caller that ignores the
        // result does not read old buffer contents.
        if (lpStr && nMaxCount > 0)
            *lpStr = '\0';
        return 0;
    }
    return p->GetWindowText(lpStr, nMaxCount);
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    // The same bits print differently: 0xFFFFFFFF gives -1 when signed and 4294967295 when
    // unsigned.
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // Failure is the starting assumption, so every early return below reports it. Through lpTrans
    // a caller can tell a real 0 from text that is no number.
    if (lpTrans)
        *lpTrans = FALSE;
    CString s;
    if (!GetDlgItem(nID))
        return 0;
    GetDlgItemText(nID, s);
    s.Trim();
    LPCSTR p = s;
    bool negative = false;
    if (bSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // At least one digit is needed, so an empty field or a lone minus sign fails. A plus sign is
    // not accepted.
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so a long row of digits stops here before v can overflow its
        // 64 bits. The signed limit is 2147483648, one above the largest positive value, because
        // -2147483648 is valid.
        if (v > (bSigned ? 0x80000000ULL : 0xFFFFFFFFULL))
            return 0;
    }
    // Text after the digits makes the whole field fail: 12a gives 0 and not 12.
    if (*p)
        return 0;
    // The extra value let through in the loop is good only with a minus sign; 2147483648 without
    // one fails here.
    if (bSigned && !negative && v > 0x7FFFFFFFULL)
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    // Negation is done in unsigned arithmetic, where it is defined even for the lowest value: 5
    // becomes 0xFFFFFFFB, which reads as -5 when cast to int.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    if (CWnd* p = GetDlgItem(nIDButton))
        p->SendMessage(0x00F1 /* BM_SETCHECK */, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* p = GetDlgItem(nIDButton);
    return p ? static_cast<UINT>(p->SendMessage(0x00F0 /* BM_GETCHECK */)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Works on a range of IDs, so the buttons of a group need consecutive numbers. IDs in the
    // range without a control are passed over by CheckDlgButton.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // The first button with a nonzero state wins, and 0 means none is checked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

// The node keeps just the pointer, so the CFont has to outlive its use by the window.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (m_hWnd)
        m_hWnd->pFont = pFont;
}

CFont* CWnd::GetFont() const { return m_hWnd ? m_hWnd->pFont : nullptr; }

// ---- styles ---------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->dwStyle : 0; }
DWORD CWnd::GetExStyle() const { return m_hWnd ? m_hWnd->dwExStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    DWORD old = m_hWnd->dwStyle;
    // Removal comes before adding, so a bit named in both ends up set. Old 0x5 with remove 0x1 and
    // add 0x2 gives 0x6.
    m_hWnd->dwStyle = (old & ~dwRemove) | dwAdd;
    // FALSE also means that the style already was as asked, so it is no sign of failure.
    if (old == m_hWnd->dwStyle)
        return FALSE;
    AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    DWORD old = m_hWnd->dwExStyle;
    m_hWnd->dwExStyle = (old & ~dwRemove) | dwAdd;
    return old != m_hWnd->dwExStyle;
}

// ---- geometry -------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

// Position and size are in the parent's coordinates for a child and in screen coordinates for a
// top-level window.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    // r refers to the node's own rect and old is a copy from before the change; the comparisons
    // below need both.
    CRect& r = m_hWnd->rect;
    CRect old = r;
    if (!(nFlags & SWP_NOMOVE))
        r.MoveToXY(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    if (old != r)
        AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOWNA);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    // Handlers run by the show, move and size steps may destroy the window, so m_hWnd is tested
    // again before each further step.
    if (m_hWnd && (old.left != r.left || old.top != r.top))
        SendMessage(WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (m_hWnd && (old.Width() != r.Width() || old.Height() != r.Height()))
        SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(r.Width(), r.Height()));
    if (m_hWnd && !(nFlags & SWP_NOREDRAW))
        Invalidate();
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_hWnd) {
        *lpRect = CRect();
        return;
    }
    CRect r = m_hWnd->rect;
    // A child's rect is relative to its parent, so the parent's screen origin is added. With the
    // parent at (100, 50), a child rect (10, 20, 60, 40) becomes (110, 70, 160, 90).
    if (m_hWnd->pParent) {
        CPoint origin(0, 0);
        FromHandle(m_hWnd->pParent)->ClientToScreen(&origin);
        r.OffsetRect(origin);
    }
    *lpRect = r;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = m_hWnd ? CRect(0, 0, m_hWnd->rect.Width(), m_hWnd->rect.Height()) : CRect();
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    // Adds up the corners of the window and its parents to the top. The model has no borders or
    // captions, so client and window corners are the same point.
    for (HWND h = m_hWnd; h; h = h->pParent) {
        lpPoint->x += h->rect.left;
        lpPoint->y += h->rect.top;
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    static_cast<CRect*>(lpRect)->OffsetRect(origin);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    // The client origin in screen terms is found by converting (0, 0); subtracting it reverses
    // ClientToScreen exactly.
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    static_cast<CRect*>(lpRect)->OffsetRect(-origin.x, -origin.y);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd)
        return;
    // The given window comes first, then the owner or parent; without either, the window is
    // centered on the screen.
    CWnd* pCenter = pAlternateOwner ? pAlternateOwner : GetOwner();
    CRect area(0, 0, 1920, 1080); // the model's screen
    if (pCenter && pCenter->m_hWnd)
        pCenter->GetWindowRect(&area);
    CRect r;
    GetWindowRect(&r);
    // On the 1920 by 1080 screen a 400 by 300 window goes to x 760, y 390. A window larger than
    // the area gets an offset to the left of or above it.
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    // The position worked out so far is in screen coordinates, but SetWindowPos expects a child's
    // place relative to its parent.
    if (m_hWnd->pParent) {
        CPoint p(x, y);
        FromHandle(m_hWnd->pParent)->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Scales the edges in place: (0, 0, 50, 14) becomes (0, 0, 100, 28).
void CWnd::DialogUnitsToPixels(LPRECT lpRect)
{
    // Base units of the model's dialog font: 8 pixels wide, 16 high; a dialog unit is a
    // quarter of the width and an eighth of the height.
    lpRect->left = lpRect->left * 8 / 4;
    lpRect->right = lpRect->right * 8 / 4;
    lpRect->top = lpRect->top * 16 / 8;
    lpRect->bottom = lpRect->bottom * 16 / 8;
}

void CWnd::MapDialogRect(LPRECT lpRect) const { DialogUnitsToPixels(lpRect); }

// ---- focus ----------------------------------------------------------------------------

void CWnd::SetFocusTo(HWND hNew)
{
    CUiState& ui = AfxGetUiState();
    HWND hOld = ui.hFocus;
    if (hOld == hNew)
        return;
    // The new focus is stored before WM_KILLFOCUS goes out, so a handler that asks GetFocus sees
    // the window that gains it.
    ui.hFocus = hNew;
    if (hOld && IsWindow(hOld))
        FromHandle(hOld)->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(hNew));
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed the new window;
    // WM_SETFOCUS is then not sent to a window that no longer has the focus.
    if (hNew && IsWindow(hNew) && ui.hFocus == hNew)
        FromHandle(hNew)->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld));
}

CWnd* CWnd::SetFocus()
{
    CUiState& ui = AfxGetUiState();
    // The old object is looked up before the change, since handlers may destroy that window while
    // the focus moves.
    CWnd* pOld = ui.hFocus ? FromHandle(ui.hFocus) : nullptr;
    if (m_hWnd)
        SetFocusTo(m_hWnd);
    return pOld;
}

CWnd* CWnd::GetFocus() { return FromHandle(AfxGetUiState().hFocus); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(AfxGetUiState().hActive); }

// Only records the handle and returns the former active window; no activation message is sent.
CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    AfxGetUiState().hActive = m_hWnd;
    return old;
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    AfxGetUiState().hCapture = m_hWnd;
    return old;
}

CWnd* CWnd::GetCapture() { return FromHandle(AfxGetUiState().hCapture); }

BOOL ReleaseCapture()
{
    AfxGetUiState().hCapture = nullptr;
    return TRUE;
}

namespace {

// The controls a dialog's tab order visits: every descendant of a control-parent child
// (a tab page) is part of the dialog's order, as the dialog manager does it.
void CollectTabOrder(HWND h, std::vector<HWND>& out)
{
    // A hidden child is skipped together with what it contains, so the controls on a hidden tab
    // page drop out. A control-parent container is replaced by its contents and is no stop itself.
    for (HWND c : h->children) {
        if ((c->dwStyle & WS_VISIBLE) == 0)
            continue;
        if (c->dwExStyle & 0x00010000u /* WS_EX_CONTROLPARENT */) {
            CollectTabOrder(c, out);
            continue;
        }
        out.push_back(c);
    }
}

} // namespace

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!m_hWnd)
        return nullptr;
    std::vector<HWND> all;
    CollectTabOrder(m_hWnd, all);
    std::vector<HWND> order;
    // Only enabled controls with WS_TABSTOP are stops; the order is that of the child lists.
    for (HWND c : all)
        if ((c->dwStyle & WS_TABSTOP) && !(c->dwStyle & WS_DISABLED))
            order.push_back(c);
    if (order.empty())
        return nullptr;
    // A null control, or one that is no stop, is not found; the search then starts at the first
    // stop, or at the last when going back.
    auto it = pWndCtl ? std::find(order.begin(), order.end(), pWndCtl->m_hWnd) : order.end();
    if (it == order.end())
        return FromHandle(bPrevious ? order.back() : order.front());
    // The order is a ring: with stops A, B, C, the one before A is C and the one after C is A.
    if (bPrevious)
        return FromHandle(it == order.begin() ? order.back() : *(it - 1));
    return FromHandle(it + 1 == order.end() ? order.front() : *(it + 1));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!m_hWnd || !pWndCtl || !pWndCtl->m_hWnd)
        return nullptr;
    const auto& ch = m_hWnd->children;
    auto it = std::find(ch.begin(), ch.end(), pWndCtl->m_hWnd);
    if (it == ch.end())
        return nullptr;
    // The group runs from a WS_GROUP control up to the next one.
    auto first = it;
    // Walks back to the nearest WS_GROUP control, or to the first child if there is none. With
    // WS_GROUP at positions 1 and 4, a control at 2 belongs to the group 1 to 3.
    while (first != ch.begin() && !((*first)->dwStyle & WS_GROUP))
        --first;
    // Starts one past the control, so that a control which itself has WS_GROUP does not end its
    // own group.
    auto last = it + 1;
    while (last != ch.end() && !((*last)->dwStyle & WS_GROUP))
        ++last;
    // last is one past the group, so going back from the first member gives last - 1. In the group
    // 1 to 3, the one before 1 is 3 and the one after 3 is 1.
    if (bPrevious)
        return FromHandle(it == first ? *(last - 1) : *(it - 1));
    return FromHandle(it + 1 == last ? *first : *(it + 1));
}

void CWnd::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

void CWnd::NextDlgCtrl() const
{
    // If no control has the focus, GetFocus gives null and the first stop is taken.
    if (CWnd* p = GetNextDlgTabItem(GetFocus(), FALSE))
        p->SetFocus();
}

void CWnd::PrevDlgCtrl() const
{
    if (CWnd* p = GetNextDlgTabItem(GetFocus(), TRUE))
        p->SetFocus();
}

// ---- messages -------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // The object attached to the node receives the message, even when the call was made through
    // another object that merely holds the same handle.
    CWnd* pTarget = m_hWnd->pWnd ? m_hWnd->pWnd : this;
    MSG msg{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    // The message in hand lives with the thread: a handler may destroy (and delete) the
    // object that takes it.
    CUiState& ui = AfxGetUiState();
    // Sends nest, so the outer message is put back afterwards; without that, a handler calling
    // Default after sending something itself would act on the wrong message.
    const MSG* previous = ui.pCurrentMsg;
    ui.pCurrentMsg = &msg;
    LRESULT result = pTarget->WindowProc(message, wParam, lParam);
    ui.pCurrentMsg = previous;
    return result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    // The message just joins the queue and is handled later, so data that wParam or lParam point
    // to must live until then.
    AfxGetUiState().queue.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* p = GetDlgItem(nID);
    return p ? p->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    if (!m_hWnd)
        return;
    // A copy is walked, because handlers may add or destroy children and so change the real list
    // during the loop.
    std::vector<HWND> children = m_hWnd->children;
    for (HWND c : children) {
        if (!IsWindow(c))
            continue;
        CWnd* p = FromHandle(c);
        p->SendMessage(message, wParam, lParam);
        // The message just sent may have destroyed the child, so it is checked again before going
        // deeper.
        if (bDeep && IsWindow(c))
            p->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) { return FALSE; }

void CWnd::NotifyParent(UINT nCode)
{
    if (!m_hWnd)
        return;
    CWnd* pParent = GetParent();
    // The nonzero handle in lParam is how OnCommand tells a control's notice from a menu command.
    // ID and code share wParam with 16 bits each.
    if (pParent)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode),
                             reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::NotifyParent(UINT nCode, NMHDR* pNMHDR)
{
    if (!m_hWnd)
        return 0;
    // The header is filled in here, so the caller sets only its extra fields. The structure needs
    // to last just for the call, since the parent answers before this returns.
    pNMHDR->hwndFrom = m_hWnd;
    pNMHDR->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    pNMHDR->code = nCode;
    CWnd* pParent = GetParent();
    return pParent ? pParent->SendMessage(WM_NOTIFY, pNMHDR->idFrom,
                                          reinterpret_cast<LPARAM>(pNMHDR))
                   : 0;
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return AfxGetMessageBoxHandler()->Show(lpszText, lpszCaption, nType);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // The message map comes first; default handling is for messages it did not take.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        // A handled command gives the sender 1. An unhandled one goes on to DefWindowProc.
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, pResult))
            return TRUE;
        return FALSE;
    }
    if (message == WM_DRAWITEM && lParam) {
        // The owner-drawn control draws itself.
        HWND hItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        CWnd* pChild = IsWindow(hItem) ? FromHandle(hItem) : nullptr;
        // If the control does not draw itself, the message goes on to this window's own map below.
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    AFX_MSGCALL call{message, wParam, lParam, 0, 0, nullptr, 0, TRUE};
    // The handler may delete this object, so afterwards only locals and the caller's result are
    // touched, not members.
    entry->pfn(this, call);
    *pResult = call.lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (!hWndCtrl) {
        // A menu or accelerator command: a disabled command (by its update handler) is
        // not carried out, as the framework does.
        CCmdUI state;
        state.m_nID = nID;
        // The same command route is asked first for the state of the command, so the update
        // handler has its say just before the command runs.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // The command is blocked only if an update handler really set the state. Blocked counts as
        // handled, so nobody further on carries it out.
        if (state.m_bEnableChanged && !state.m_bEnabled)
            return TRUE;
        // Replaces the high word of wParam, which for a menu or accelerator is no notification
        // code.
        nCode = CN_COMMAND;
    } else if (IsWindow(hWndCtrl) && hWndCtrl != m_hWnd) {
        LRESULT lResult = 0;
        // The control gets its own notice first; if it takes it, the parent's handlers are not
        // called. For wParam 0x000103E9 the ID is 1001 and the code 1.
        if (FromHandle(hWndCtrl)->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    UINT nCode = 0;
    if (message == WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        nCode = reinterpret_cast<NMHDR*>(lParam)->code;
    else
        return FALSE;
    // Reflected messages are looked up under a shifted number, so a control's handler for its own
    // notice is kept apart from one for notices of its children.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + message, nCode, 0);
    if (!entry)
        return FALSE;
    AFX_MSGCALL call{WM_REFLECT_BASE + message, wParam, lParam, 0, nCode, nullptr, 0, TRUE};
    entry->pfn(this, call);
    if (pResult)
        *pResult = call.lResult;
    // A handler can decline by clearing bHandled, and the parent then handles the notice too.
    return call.bHandled;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // As with WM_COMMAND, the control is asked before the parent. The test against m_hWnd keeps a
    // window from reflecting a notice to itself.
    if (IsWindow(pNMHDR->hwndFrom) && pNMHDR->hwndFrom != m_hWnd &&
        FromHandle(pNMHDR->hwndFrom)->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    // Bundles the header with the place for the result, so the handler found by OnCmdMsg can
    // answer the sender.
    AFX_NOTIFY notify{pResult, pNMHDR};
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), AFX_NOTIFY_CODE, &notify, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs default handling for the message in hand with its original parameters; values a handler
// changed in its own arguments have no effect. Outside a message it does nothing and returns 0.
LRESULT CWnd::Default()
{
    const MSG* current = AfxGetUiState().pCurrentMsg;
    if (!current)
        return 0;
    MSG m = *current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    LRESULT lControl = 0;
    // Control classes get the first chance at their messages, so the cases below serve plain
    // windows and whatever a control leaves alone.
    if (AfxControlDefProc(m_hWnd, message, wParam, lParam, &lControl))
        return lControl;
    switch (message) {
    case WM_SETTEXT:
        // lParam must point to a string; the text is copied into the node, so the sender's buffer
        // may go afterwards.
        m_hWnd->strText = reinterpret_cast<LPCSTR>(lParam);
        AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
        return TRUE;
    case WM_GETTEXTLENGTH:
        return m_hWnd->strText.GetLength();
    case WM_GETTEXT:
        return GetWindowText(reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_SETREDRAW:
        m_hWnd->bRedraw = wParam ? TRUE : FALSE;
        return 0;
    case WM_CLOSE:
        // Closing destroys the window unless a WM_CLOSE handler keeps the message from getting
        // here.
        DestroyWindow();
        return 0;
    case WM_PAINT:
        // Painting clears the invalid area and raises the count that GetPaintCount reports.
        m_hWnd->bInvalid = FALSE;
        m_hWnd->rcInvalid.SetRectEmpty();
        m_hWnd->nPaints++;
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETFONT:
        m_hWnd->pFont = reinterpret_cast<CFont*>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hWnd->pFont);
    case WM_NOTIFY:
    case WM_COMMAND:
        return 0;
    default:
        return 0;
    }
}

// ---- timers ---------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                        void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    if (!m_hWnd)
        return 0;
    // The timer is only recorded with its interval; nothing here measures time, and FireTimer
    // delivers the message. Setting the same ID again replaces the interval.
    m_hWnd->timers[nIDEvent] = nElapse;
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_hWnd && m_hWnd->timers.erase(nIDEvent) > 0;
}

BOOL CWnd::HasTimer(UINT_PTR nIDEvent) const
{
    return m_hWnd && m_hWnd->timers.count(nIDEvent) > 0;
}

UINT CWnd::GetTimerElapse(UINT_PTR nIDEvent) const
{
    if (!m_hWnd)
        return 0;
    auto it = m_hWnd->timers.find(nIDEvent);
    return it == m_hWnd->timers.end() ? 0 : it->second;
}

BOOL CWnd::FireTimer(UINT_PTR nIDEvent)
{
    if (!HasTimer(nIDEvent))
        return FALSE;
    // The timer stays recorded after firing and can fire again until KillTimer removes it.
    SendMessage(WM_TIMER, nIDEvent);
    return TRUE;
}

// ---- painting -------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

// The screen repaints only the part asked for: a window of many rows that changes one row
// costs one row.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_hWnd)
        return;
    CRect client(0, 0, m_hWnd->rect.Width(), m_hWnd->rect.Height());
    GetClientRect(&client);
    CRect part = client;
    if (lpRect)
        part.IntersectRect(lpRect, &client);
    // A given part that lies wholly outside the client area changes nothing. Without a rect the
    // window is marked invalid even if its size is zero.
    if (part.IsRectEmpty() && lpRect)
        return;
    // Parts are joined into one enclosing rect: (0, 0, 100, 20) and (0, 60, 100, 80) give (0, 0,
    // 100, 80), including the rows between.
    if (m_hWnd->rcInvalid.IsRectEmpty())
        m_hWnd->rcInvalid = part;
    else
        m_hWnd->rcInvalid.UnionRect(&m_hWnd->rcInvalid, &part);
    m_hWnd->bInvalid = TRUE;
    AfxNoteWindowChange(m_hWnd, WNDCHG_PAINT);
}

void CWnd::UpdateWindow()
{
    // Paints at once, but only a window that is invalid, visible up to the top and not held back
    // by SetRedraw. Otherwise the invalid area stays for a later call.
    if (m_hWnd && m_hWnd->bInvalid && m_hWnd->bRedraw && IsWindowVisible())
        SendMessage(WM_PAINT);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags)
{
    Invalidate();
    UpdateWindow();
    return TRUE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    if (!m_hWnd)
        return nullptr;
    // Slot 1 holds the big icon and slot 0 the small one; the former handle goes back to the
    // caller.
    HICON hOld = m_hWnd->hIcon[bBigIcon ? 1 : 0];
    m_hWnd->hIcon[bBigIcon ? 1 : 0] = hIcon;
    AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    return hOld;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (!m_hWnd)
        return nullptr;
    // Reverting drops the changed menu and returns null; the next ordinary call makes an empty
    // one.
    if (bRevert) {
        m_hWnd->pSystemMenu.reset();
        return nullptr;
    }
    if (!m_hWnd->pSystemMenu) {
        m_hWnd->pSystemMenu = std::make_shared<CMenu>();
        m_hWnd->pSystemMenu->CreatePopupMenu();
    }
    // The node keeps the menu, so the caller must not delete it, nor use the pointer after a
    // revert or after the window is destroyed.
    return m_hWnd->pSystemMenu.get();
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return m_hWnd ? m_hWnd->hIcon[bBigIcon ? 1 : 0] : nullptr; }

// Switching off holds back UpdateWindow but not InvalidateRect, so changes pile up. Switching on
// again paints nothing by itself.
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw ? TRUE : FALSE); }
BOOL CWnd::GetRedraw() const { return m_hWnd && m_hWnd->bRedraw; }
BOOL CWnd::IsInvalid() const { return m_hWnd && m_hWnd->bInvalid; }
int CWnd::GetPaintCount() const { return m_hWnd ? m_hWnd->nPaints : 0; }

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (bAccept)
        ModifyStyleEx(0, WS_EX_ACCEPTFILES);
    else
        ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // The object stores the pointer and not the node, so the menu must outlive its use here.
    m_pMenu = pMenu;
    return TRUE;
}


// ---- default handlers -----------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Like the other base handlers in this block, this passes the message in hand on through Default,
// so an override that calls its base version gets the standard behavior with the original
// parameters.
void CWnd::OnDestroy() { Default(); }
// Default handling destroys the window here, so an override that wants to keep it open does not
// call this.
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
