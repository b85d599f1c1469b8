/*
 * Declares a dialog-derived sheet that keeps an ordered list of pages, the index of the active one
 * and a tab control. A page is addressed by position or by pointer. DoModal and Create are the two
 * ways in, and the protected handlers take the button clicks and the two tab notifications, one
 * for a change about to happen and one for a change made.
 */
#pragma once
// A property sheet: a tab control over pages that are created when first shown, with OK,
// Cancel and Apply. In this model it runs like a dialog (the headless driver finds it by
// its class name).
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/TabCtrl.h"

#define PSH_DEFAULT 0x0000u
// These flags are single bits and combine with OR: PSH_NOAPPLYNOW | PSH_HASHELP is 0x0280.
#define PSH_NOAPPLYNOW 0x0080u
#define PSH_HASHELP 0x0200u

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

#define AFX_IDC_TAB_CONTROL 0x3020

struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
    LPCSTR pszCaption;
    UINT nStartPage;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    BOOL SetActivePage(int nPage);
    // Resolves the pointer to an index first, so both overloads end in the same activation code.
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
    BOOL PressButton(int nButton);

    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    PROPSHEETHEADER m_psh;

protected:
    BOOL BuildWindow(CWnd* pParentWnd, BOOL bModal, DWORD dwStyle);
    BOOL ActivatePage(int nPage, BOOL bKill);
    BOOL ApplyAll();
    afx_msg void OnOKButton();
    afx_msg void OnCancelButton();
    afx_msg void OnApplyButton();
    afx_msg void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);

    // Holds plain pointers, and the class declares no destructor: destroying the sheet does not
    // delete its pages.
    std::vector<CPropertyPage*> m_pages;
    // Stays -1 until a page has been activated.
    int m_nActive = -1;
    CString m_strCaption;
    CTabCtrl m_tab;

    DECLARE_MESSAGE_MAP()
};
