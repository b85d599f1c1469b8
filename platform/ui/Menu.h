#pragma once
// Menus of the headless model: a menu bar loaded from the resources or built in code, pop-up
// menus, and TrackPopupMenu. A pop-up menu shown headless asks the popup driver of the UI
// state what "the user" chose; the choice reaches the owner window as its command.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"

class CMenu;
class CWnd;

#define MF_ENABLED 0x0000u
#define MF_UNCHECKED 0x0000u
#define MF_BYCOMMAND 0x0000u
#define MF_BYPOSITION 0x0400u
#define MF_OWNERDRAW 0x0100u
#define MF_DEFAULT 0x1000u
#define MF_RADIOCHECK 0x0200u

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

// One item of a menu as the model keeps it.
struct CMenuItem {
    UINT nID = 0;       // 0 for separators and pop-ups
    UINT nFlags = 0;    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
    CString strText;
    HMENU hSubMenu = nullptr; // owned by the item
};

struct HMENU__ {
    std::vector<CMenuItem> items;
    CMenu* pMenu = nullptr;              // the object attached to it
    std::unique_ptr<CMenu> pTempMenu;    // the object FromHandle made for it
    ~HMENU__();
};

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu of the program's resources (a copy the object owns).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const CResMenu& menu);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU hMenu);

    // With MF_POPUP, nIDNewItem is the HMENU of the sub-menu, which the new item then owns.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCSTR lpszNewItem = nullptr);
    // RemoveMenu leaves a sub-menu alive (the caller owns it again); DeleteMenu destroys it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    int GetMenuItemCount() const;
    // The command id of an item; -1 (as UINT) for a pop-up, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // Both return the previous state (MF_ENABLED/MF_GRAYED, MF_CHECKED/MF_UNCHECKED), or
    // (UINT)-1 when there is no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

    // Shows the menu at the screen point. Headless the popup driver answers. Without
    // TPM_RETURNCMD the chosen command is posted to pWnd as WM_COMMAND and the call returns
    // TRUE when something was chosen; with it the command id is returned (0: nothing).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

private:
    CMenuItem* Find(UINT nPosition, UINT nFlags) const;
};

// Finds the item of a command anywhere in a menu tree; the menu that holds it and its index.
BOOL AfxFindMenuItem(HMENU hMenu, UINT nID, HMENU* phOwner, int* pnIndex);

// The update-UI object of one menu item: what the handlers say changes the item.
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCSTR lpszText) override;
};

// Runs the update-UI handlers of every command item of a pop-up, as a frame does before the
// pop-up opens: pTarget (and what it routes to) decides. With bDisableIfNoHndler an item
// nobody handles is greyed.
void AfxUpdateMenuItems(CMenu* pPopup, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

// The user's choice of a command of a window's menu bar: the pop-up holding it is opened
// (WM_INITMENUPOPUP, so its items follow their update handlers) and, when the item is then
// enabled, WM_COMMAND is sent. FALSE when the window has no such item or it is disabled.
BOOL AfxChooseMenuCommand(CWnd* pWnd, UINT nID);
