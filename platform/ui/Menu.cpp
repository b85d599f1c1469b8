/*
 * Keeps menus as trees in memory: an HMENU points to a heap object with a vector of items, and a
 * pop-up item owns the HMENU below it. CMenu objects are handles onto such trees; edits find their
 * item by position or by command id and change the vector directly. Showing a menu first lets the
 * owner window update the items, then takes a choice from the screen handler or the popup driver
 * and passes it on as a command. Messages sent on the way can run code that destroys the window or
 * the menu, so both are tested again afterwards.
 */
#include "platform/ui/Menu.h"

#include <cstring>

#include "platform/ui/UiState.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// Builds the tree recursively, with a new HMENU for each pop-up. A pop-up's resource id is
// dropped, so it carries 0 like one made by MakeItem.
void CopyItems(const std::vector<CResMenuItem>& from, HMENU to)
{
    for (const CResMenuItem& r : from) {
        CMenuItem item;
        item.nID = r.nID;
        item.nFlags = r.nFlags;
        item.strText = r.strText;
        if (r.nFlags & MF_POPUP) {
            item.nID = 0;
            item.hSubMenu = new HMENU__;
            CopyItems(r.items, item.hSubMenu);
        }
        // CMenuItem has no destructor, so a copy of it shares the hSubMenu pointer and nothing is
        // freed when the local goes away. The entry in the vector is the owner.
        to->items.push_back(std::move(item));
    }
}

// Deleting the sub-menu runs ~HMENU__, which calls this again for the items below, so a whole
// branch goes at once. A null sub-menu is harmless to delete.
void FreeItem(CMenuItem& item)
{
    delete item.hSubMenu;
    item.hSubMenu = nullptr;
}

// Fills an item from the arguments AppendMenu, InsertMenu and ModifyMenu share.
BOOL MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem, CMenuItem& item)
{
    // MF_BYPOSITION only says how the caller named the place; stored, it would show up in what
    // GetMenuState returns.
    item.nFlags = nFlags & ~MF_BYPOSITION;
    if (nFlags & MF_POPUP) {
        item.hSubMenu = reinterpret_cast<HMENU>(nIDNewItem);
        if (!item.hSubMenu)
            return FALSE;
        item.nID = 0;
    } else {
        item.hSubMenu = nullptr;
        item.nID = (nFlags & MF_SEPARATOR) ? 0 : static_cast<UINT>(nIDNewItem);
    }
    item.strText = (nFlags & MF_SEPARATOR) || !lpszNewItem ? "" : lpszNewItem;
    return TRUE;
}

// Lists a menu's own items before those of its sub-menus. A pop-up File holding Open, followed by
// Exit, comes out as File, Exit, Open.
void Flatten(HMENU h, std::vector<CPopupMenuDriver::Item>& out)
{
    std::vector<HMENU> subs;
    for (const CMenuItem& item : h->items) {
        out.push_back({item.nID, item.strText, item.nFlags});
        if (item.hSubMenu)
            subs.push_back(item.hSubMenu);
    }
    for (HMENU s : subs)
        Flatten(s, out);
}

} // namespace

// Clears the handle in the CMenu objects that point here, so none keeps a dead pointer. pTempMenu
// is destroyed after this body, and its destructor calls DestroyMenu; with the handle already null
// that does nothing instead of deleting this menu a second time.
HMENU__::~HMENU__()
{
    for (CMenuItem& item : items)
        FreeItem(item);
    if (pMenu)
        pMenu->m_hMenu = nullptr;
    if (pTempMenu)
        pTempMenu->m_hMenu = nullptr;
}

// The tree dies with the object that holds it, unless Detach was called before or the object is
// the temporary one of that menu.
CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu()
{
    // An object holding a menu refuses a second one, which would leak the first. LoadMenu and
    // LoadMenuIndirect fail the same way, through this test.
    if (m_hMenu)
        return FALSE;
    m_hMenu = new HMENU__;
    m_hMenu->pMenu = this;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const CResMenu* r = AfxGetResources().FindMenu(nIDResource);
    return r ? LoadMenuIndirect(*r) : FALSE;
}

BOOL CMenu::LoadMenuIndirect(const CResMenu& menu)
{
    if (!CreateMenu())
        return FALSE;
    CopyItems(menu.items, m_hMenu);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    // Unlinked before the delete, so ~HMENU__ has no need to reach back into this object.
    if (h->pMenu == this)
        h->pMenu = nullptr;
    // A sub-menu is freed by the item that owns it, never on its own.
    if (h->pTempMenu.get() != this)
        delete h;
    return TRUE;
}

// The object becomes the owner: its destructor deletes the menu unless Detach gives it back first.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    hMenu->pMenu = this;
    return TRUE;
}

// Hands the menu to the caller without freeing it; the destructor then finds a null handle and
// leaves the tree alone.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h && h->pMenu == this)
        h->pMenu = nullptr;
    m_hMenu = nullptr;
    return h;
}

// Prefers the attached object. Otherwise one temporary object is made on first use and kept in the
// menu itself, so later calls reuse it. It belongs to the menu and goes with it, so callers must
// not delete it.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    if (hMenu->pMenu)
        return hMenu->pMenu;
    if (!hMenu->pTempMenu) {
        hMenu->pTempMenu.reset(new CMenu);
        hMenu->pTempMenu->m_hMenu = hMenu;
    }
    return hMenu->pTempMenu.get();
}

// By position only this menu's own items count; by command the sub-menus are searched too. The
// pointer goes into an item vector, so adding or removing items there can invalidate it.
CMenuItem* CMenu::Find(UINT nPosition, UINT nFlags) const
{
    if (!m_hMenu)
        return nullptr;
    if (nFlags & MF_BYPOSITION)
        return nPosition < m_hMenu->items.size() ? &m_hMenu->items[nPosition] : nullptr;
    HMENU owner = nullptr;
    int index = -1;
    if (!AfxFindMenuItem(m_hMenu, nPosition, &owner, &index))
        return nullptr;
    return &owner->items[static_cast<size_t>(index)];
}

// Searches depth first and stops at the first match, entering a pop-up before looking at the items
// after it. Separators and pop-ups never match, so looking for id 0 does not hit them. The outputs
// are written only on success.
BOOL AfxFindMenuItem(HMENU hMenu, UINT nID, HMENU* phOwner, int* pnIndex)
{
    if (!hMenu)
        return FALSE;
    for (size_t i = 0; i < hMenu->items.size(); ++i) {
        const CMenuItem& item = hMenu->items[i];
        if (!item.hSubMenu && !(item.nFlags & MF_SEPARATOR) && item.nID == nID) {
            *phOwner = hMenu;
            *pnIndex = static_cast<int>(i);
            return TRUE;
        }
        if (item.hSubMenu && AfxFindMenuItem(item.hSubMenu, nID, phOwner, pnIndex))
            return TRUE;
    }
    return FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    if (!m_hMenu)
        return FALSE;
    CMenuItem item;
    if (!MakeItem(nFlags, nIDNewItem, lpszNewItem, item))
        return FALSE;
    m_hMenu->items.push_back(item);
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    if (!m_hMenu)
        return FALSE;
    CMenuItem item;
    if (!MakeItem(nFlags, nIDNewItem, lpszNewItem, item))
        return FALSE;
    // By position, -1 or a place past the end appends: with 3 items, position 1 inserts at 1 and
    // position 7 at 3. By command, the new item goes in front of the one found, in whichever menu
    // holds it, so owner may become a sub-menu.
    HMENU owner = m_hMenu;
    size_t at = owner->items.size();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition != static_cast<UINT>(-1) && nPosition < at)
            at = nPosition;
    } else {
        int index = -1;
        if (!AfxFindMenuItem(m_hMenu, nPosition, &owner, &index))
            return FALSE;
        at = static_cast<size_t>(index);
    }
    owner->items.insert(owner->items.begin() + static_cast<long>(at), item);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    CMenuItem* p = Find(nPosition, nFlags);
    if (!p)
        return FALSE;
    // nFlags serves twice, to find the old item and as the new item's state. The replacement is
    // built before anything is freed, so a failure leaves the old item untouched.
    CMenuItem item;
    if (!MakeItem(nFlags, nIDNewItem, lpszNewItem, item))
        return FALSE;
    // Passing the sub-menu the item already has keeps it alive; freeing it here would leave the
    // new item with a dead handle.
    if (p->hSubMenu != item.hSubMenu)
        FreeItem(*p);
    *p = item;
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    HMENU owner = m_hMenu;
    // Right as it stands for a position; for a command the search overwrites both owner and index.
    int index = static_cast<int>(nPosition);
    if (!m_hMenu)
        return FALSE;
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= m_hMenu->items.size())
            return FALSE;
    } else if (!AfxFindMenuItem(m_hMenu, nPosition, &owner, &index)) {
        return FALSE;
    }
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    CMenuItem* p = Find(nPosition, nFlags);
    if (!p)
        return FALSE;
    // Read before the removal, since the erase leaves p pointing at another item or past the end.
    HMENU sub = p->hSubMenu;
    if (!RemoveMenu(nPosition, nFlags))
        return FALSE;
    delete sub;
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1;
}

// An index out of range also gives 0, the same as a separator.
UINT CMenu::GetMenuItemID(int nPos) const
{
    if (!m_hMenu || nPos < 0 || nPos >= GetMenuItemCount())
        return 0;
    const CMenuItem& item = m_hMenu->items[static_cast<size_t>(nPos)];
    return item.hSubMenu ? static_cast<UINT>(-1) : item.nID;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const CMenuItem* p = Find(nID, nFlags);
    if (!p)
        return static_cast<UINT>(-1);
    // The mask keeps higher flags such as MF_DEFAULT (0x1000) out of the count's bits: low flags
    // 0x10 with 3 items give 0x0310.
    if (p->hSubMenu) // a pop-up: the item count in the high byte, as the system gives it
        return (p->nFlags & 0xFFu) | (static_cast<UINT>(p->hSubMenu->items.size()) << 8);
    return p->nFlags;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const CMenuItem* p = Find(nIDItem, nFlags);
    // A missing item empties the string and so returns 0, the same as an item without text.
    rString = p ? p->strText : CString();
    return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    // One place is kept for the terminator: "Open" into a buffer of 3 gives "Op" and returns 2.
    int n = s.GetLength() < nMaxCount - 1 ? s.GetLength() : nMaxCount - 1;
    memcpy(lpString, static_cast<LPCSTR>(s), static_cast<size_t>(n));
    lpString[n] = '\0';
    return n;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (!m_hMenu || nPos < 0 || nPos >= GetMenuItemCount())
        return nullptr;
    // An ordinary item has a null sub-menu, for which FromHandle returns null. The object returned
    // otherwise is not the caller's to delete.
    return FromHandle(m_hMenu->items[static_cast<size_t>(nPos)].hSubMenu);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    // nEnable carries both the lookup mode and the new state. MF_ENABLED is 0, so passing it
    // clears both grey bits.
    CMenuItem* p = Find(nIDEnableItem, nEnable);
    if (!p)
        return static_cast<UINT>(-1);
    UINT old = p->nFlags & (MF_GRAYED | MF_DISABLED);
    p->nFlags = (p->nFlags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    CMenuItem* p = Find(nIDCheckItem, nCheck);
    if (!p)
        return static_cast<UINT>(-1);
    UINT old = p->nFlags & MF_CHECKED;
    p->nFlags = (p->nFlags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

// Moves the check within a group, both ends included. Items other than nIDItem lose only
// MF_CHECKED, and ids with no item are skipped. TRUE means nIDItem itself was met in the range.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    if (!m_hMenu)
        return FALSE;
    BOOL found = FALSE;
    if (nFlags & MF_BYPOSITION) {
        for (UINT i = nIDFirst; i <= nIDLast && i < m_hMenu->items.size(); ++i) {
            CMenuItem& item = m_hMenu->items[i];
            item.nFlags = (item.nFlags & ~MF_CHECKED) | (i == nIDItem ? MF_CHECKED | MF_RADIOCHECK : 0);
            found = found || i == nIDItem;
        }
        return found;
    }
    for (UINT id = nIDFirst; id <= nIDLast; ++id) {
        if (CMenuItem* p = Find(id, MF_BYCOMMAND)) {
            p->nFlags = (p->nFlags & ~MF_CHECKED) | (id == nIDItem ? MF_CHECKED | MF_RADIOCHECK : 0);
            found = found || id == nIDItem;
        }
    }
    return found;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    CMenuItem* p = Find(uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!p)
        return FALSE;
    // Cleared before the flag is set, because p may be one of these items.
    for (CMenuItem& item : m_hMenu->items)
        item.nFlags &= ~MF_DEFAULT;
    p->nFlags |= MF_DEFAULT;
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    if (!m_hMenu || !pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    HWND hOwner = pWnd->GetSafeHwnd();
    // The owner readies the items first (a frame runs their update handlers), those of the
    // sub-menus too, since headless every level is offered at once.
    if (!(nFlags & TPM_NONOTIFY)) {
        // Walks the tree level by level. The index loop is needed because menus grows while it is
        // being read, which would invalidate iterators.
        std::vector<HMENU> menus{m_hMenu};
        for (size_t i = 0; i < menus.size(); ++i)
            for (const CMenuItem& item : menus[i]->items)
                if (item.hSubMenu)
                    menus.push_back(item.hSubMenu);
        for (HMENU h : menus) {
            // A handler run by the previous message may have destroyed the window or this menu, so
            // both are tested before the next send.
            if (!IsWindow(hOwner) || !m_hMenu)
                break;
            pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
        }
    }
    // Needed after the loop too, for what the last handler did.
    if (!m_hMenu || !IsWindow(hOwner))
        return FALSE;
    UINT nID = 0;
    CPopupMenuHandler* pScreen = AfxGetUiState().pPopupHandler;
    // Answers a test queued go first; otherwise the screen shows the menu.
    if (pScreen && AfxGetPopupMenuDriver().PendingAnswers() == 0) {
        nID = pScreen->TrackPopup(m_hMenu, POINT{x, y}, hOwner);
    } else {
        CPopupMenuDriver::Shown shown;
        shown.pt.x = x;
        shown.pt.y = y;
        shown.nChosen = 0;
        Flatten(m_hMenu, shown.items);
        nID = AfxGetPopupMenuDriver().Answer(std::move(shown));
    }
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(nID);
    // The window may have gone while the menu was up. An id of 0 means nothing was chosen.
    if (nID == 0 || !IsWindow(hOwner))
        return FALSE;
    // The choice arrives once the menu has closed, through the message queue.
    pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    return TRUE;
}

// ---- update UI ------------------------------------------------------------------------

void CMenuCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    // m_nIndex is a position, not a command id, so MF_BYPOSITION must go with it.
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CMenuCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    // Any non-zero nCheck, 2 included, shows as a plain check.
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn)
{
    // SetCheck handles MF_CHECKED, then the radio mark is set on top. Turning the item off clears
    // both.
    SetCheck(bOn ? 1 : 0);
    if (m_pMenu && m_pMenu->m_hMenu && m_nIndex < m_pMenu->m_hMenu->items.size()) {
        UINT& flags = m_pMenu->m_hMenu->items[m_nIndex].nFlags;
        flags = bOn ? (flags | MF_RADIOCHECK) : (flags & ~MF_RADIOCHECK);
    }
}

void CMenuCmdUI::SetText(LPCSTR lpszText)
{
    CCmdUI::SetText(lpszText);
    // The item is written directly, without Find, so the handle and the index are tested here. A
    // null text becomes an empty one.
    if (m_pMenu && m_pMenu->m_hMenu && m_nIndex < m_pMenu->m_hMenu->items.size())
        m_pMenu->m_hMenu->items[m_nIndex].strText = lpszText ? lpszText : "";
}

void AfxUpdateMenuItems(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pPopup || !pPopup->m_hMenu || !pTarget)
        return;
    // Taken once. If a handler removes items, GetMenuItemID gives 0 for the indexes past the new
    // end and the loop skips them.
    UINT count = static_cast<UINT>(pPopup->GetMenuItemCount());
    for (UINT i = 0; i < count; ++i) {
        UINT nID = pPopup->GetMenuItemID(static_cast<int>(i));
        if (nID == 0 || nID == static_cast<UINT>(-1))
            continue; // separators and pop-ups have no command of their own
        // A fresh object per item, so nothing set for one command carries over to the next.
        CMenuCmdUI state;
        state.m_nID = nID;
        state.m_nIndex = i;
        state.m_nIndexMax = count;
        state.m_pMenu = pPopup;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

BOOL AfxChooseMenuCommand(CWnd* pWnd, UINT nID)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || !pWnd->GetMenu())
        return FALSE;
    HMENU owner = nullptr;
    int index = -1;
    if (!AfxFindMenuItem(pWnd->GetMenu()->m_hMenu, nID, &owner, &index))
        return FALSE;
    // owner is the menu directly holding the command, which is the bar itself for a command placed
    // there.
    pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(owner), 0);
    // The update handlers may have destroyed the window or rebuilt the menu, so owner and index
    // are looked up again before they are used.
    if (!pWnd->GetSafeHwnd() || !pWnd->GetMenu() ||
        !AfxFindMenuItem(pWnd->GetMenu()->m_hMenu, nID, &owner, &index))
        return FALSE;
    if (owner->items[static_cast<size_t>(index)].nFlags & (MF_GRAYED | MF_DISABLED))
        return FALSE;
    // Sent, not posted as in TrackPopupMenu, so the command has been processed when this returns.
    pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    return TRUE;
}
