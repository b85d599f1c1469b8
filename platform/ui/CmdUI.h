#pragma once
// The update-UI message of one command: whoever handles ON_UPDATE_COMMAND_UI says whether
// the command is enabled, checked and what it reads. A menu, tool bar or control applies
// what it was told; the plain object only records it, which is what tests read.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget (and the targets it routes to) for the command's state. With
    // bDisableIfNoHndler a command nobody handles is disabled, as menus show it.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // What the handlers said (read by the owner of the element after DoUpdate).
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bCheckChanged = FALSE;
    CString m_strText;
    BOOL m_bTextChanged = FALSE;
};
