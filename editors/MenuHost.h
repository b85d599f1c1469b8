#pragma once
// The frame every editor page lives in. A processing window (the building menu window, the
// room processing window) shows one category at a time as a host dialog over its
// placeholder; a tab host shows one page at a time over its own placeholder, building the
// page fresh from the record when its tab is chosen and storing it when it is left. Pages
// only change the record in memory and flag it; the window's caller writes the files
// through the edit locks.
//
// A host is a table of tabs and a window a table of categories. A category whose host lives in
// another source has a null factory until that source joins it (as the printouts and
// maintenance hosts join the building menu window); a null page factory gives its tab an empty,
// disabled placeholder that stores nothing, and a null host leaves its category button disabled.
//
// Asks the running agency (model/Agency.h) for the menu pictures (`GetMenuImages`).
#include "platform/gdi/Rect.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TabCtrl.h"
#include "toolkit/ImageBox.h"
#include "toolkit/StatusBox.h"

class CBuilding;
class CCust;
class CMenuHost;
class CMenuWindow;

// One editor page of a tab host: built on the host (its parent), stored by SaveData.
class CMenuPage : public CDialog {
    DECLARE_DYNAMIC(CMenuPage)
public:
    CMenuPage(UINT nIDTemplate, CMenuHost* pHost);

    // The store routine: reads the controls, copies into the record only what differs and
    // flags the record (and, on a building page, the window's change bits). It cannot
    // refuse: leaving the page always goes on.
    virtual void SaveData() = 0;
    // Puts the page's guide sentence into the window's guide line.
    void SetGuide(LPCSTR lpszText);

    CMenuHost* m_pHost;
};

template <class TPage> CMenuPage* CreateMenuPage(CMenuHost* pHost) {
    return new TPage(pHost);
}

// How a tab's page is stored when it is left.
enum MENU_STORE {
    MENU_STORE_PAGE,     // the page's SaveData
    MENU_STORE_EXCHANGE, // the page's data exchange, then the record's modified bit
    MENU_STORE_NONE,     // nothing
};

struct MENU_TAB {
    LPCSTR pszCaption;
    UINT nIDTemplate;
    CMenuPage* (*pfnCreate)(CMenuHost* pHost); // null: an empty, disabled placeholder
    MENU_STORE nStore;
};

// A tab host: tab control 1024 and placeholder 1023, exactly one page alive at a time.
class CMenuHost : public CDialog {
    DECLARE_DYNAMIC(CMenuHost)
public:
    CMenuHost(UINT nIDTemplate, CMenuWindow* pWindow, const MENU_TAB* pTabs, int nTabs);
    ~CMenuHost() override;

    // Tab captions, then the page of tab 0; then the start tab when one was given, through
    // the tab-change handler so that its page replaces the first.
    BOOL OnInitDialog() override;
    // Destroys the page without storing it, then the host.
    BOOL DestroyWindow() override;
    // Enter and Esc inside a host do nothing.
    void OnOK() override {}
    void OnCancel() override {}

    // Stores the page in front by its tab's rule; nothing when the tab has no page.
    void SaveVisiblePage();
    // The page in front, NULL for a tab without a page.
    CMenuPage* GetVisiblePage() const { return m_pPage; }
    int GetCurrentTab() const { return m_nCurTab; }
    int GetTabCount() const { return m_nTabs; }
    const MENU_TAB& GetTab(int nTab) const { return m_pTabs[nTab]; }

    CMenuWindow* m_pWindow;
    // The record of the pages: the building of the building menu window, the tenancy of the
    // room processing window (with its building when it is loaded).
    CBuilding* m_pBuilding;
    CCust* m_pCust;
    // The tab shown first; chosen by the window before the host is created.
    int m_nStartTab;
    CTabCtrl m_tab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    // Builds the page of the current tab (or its placeholder) over the placeholder 1023.
    void CreatePage();
    void DestroyPage();

    const MENU_TAB* m_pTabs;
    int m_nTabs;
    int m_nCurTab;
    CMenuPage* m_pPage;
    CDialog* m_pEmpty; // the placeholder of a tab without a page

    DECLARE_MESSAGE_MAP()
};

template <class THost> CMenuHost* CreateMenuHost(CMenuWindow* pWindow) {
    return new THost(pWindow);
}

struct MENU_CATEGORY {
    UINT nButton;
    CMenuHost* (*pfnCreateHost)(CMenuWindow* pWindow); // null: no host has joined
};

// A processing window: push-like radio buttons of its categories (a group that starts at
// 1016), the host of the current category over placeholder 1023, the check box 1022
// "◎を付ける", the guide line 1441 and a picture 1096 at the left edge. "閉じる" is OK and
// stores the page in front; Esc, the close box, the hidden cancel button and a suspend
// notice cancel without storing it.
class CMenuWindow : public CDialog {
    DECLARE_DYNAMIC(CMenuWindow)
public:
    CMenuWindow(UINT nIDTemplate, CWnd* pParent, const MENU_CATEGORY* pCategories, int nCategories);
    ~CMenuWindow() override;

    BOOL DestroyWindow() override;
    // Reads the controls, stores the page in front, ends with IDOK.
    void OnOK() override;

    // The store dispatcher of the window, given a category.
    virtual void SaveCurrentPage(int nCategory) = 0;
    // Builds the host of m_nCategory and places it over the placeholder 1023.
    void CreateCategoryHost();
    // Stores nothing; destroys the current host and deletes it.
    void DestroyCategoryHost();
    // The guide line of the pages.
    void SetGuideText(LPCSTR lpszText);
    // A category no host has joined stays disabled whatever the window's rules say.
    BOOL IsCategoryBuilt(int nCategory) const;
    void EnableCategory(int nCategory, BOOL bEnable);
    BOOL IsCategoryEnabled(int nCategory) const;
    int GetCategoryCount() const { return m_nCategories; }
    UINT GetCategoryButton(int nCategory) const { return m_pCategories[nCategory].nButton; }

    int m_nCategory;
    BOOL m_bCheck;
    CMenuHost* m_pHost;
    CRect m_rcHost;
    // The tab the next host starts on; the window clears it once a host took it.
    int m_nHostStartTab;
    CStatusBox m_guide;
    CImageBox m_picture;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A button of the category group was pressed.
    virtual void OnCategoryChange() = 0;
    // The record the hosts work on.
    virtual CBuilding* GetHostBuilding() = 0;
    virtual CCust* GetHostCust() = 0;
    // The guide line and the picture controls, and a picture of the chosen set at random.
    void InitGuideAndPicture();
    // Stores a check flag into a record's flag word; a changed flag marks it modified, so
    // that a change of the flag alone is written.
    static void StoreCheckFlag(DWORD& dwFlags, BOOL bCheck);
    // Cancels as the cancel button does when the system is about to suspend.
    afx_msg LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);

    const MENU_CATEGORY* m_pCategories;
    int m_nCategories;

    DECLARE_MESSAGE_MAP()
};
