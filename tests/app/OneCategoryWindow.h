#pragma once
// A room window holding one category host only, over a tenancy in memory: the page tests
// open a host in it as the real room window does, without the other categories' pages.
#include "editors/MenuHost.h"
#include "resources/tavelin/menu_ids.h"

template <class THost> class COneCategoryWindow : public CMenuWindow {
public:
    COneCategoryWindow() : CMenuWindow(IDD_BLD_MENU, nullptr, s_categories, 1) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        InitGuideAndPicture();
        m_nHostStartTab = m_nTab;
        CreateCategoryHost();
        return TRUE;
    }
    void SaveCurrentPage(int) override {
        if (m_pHost)
            m_pHost->SaveVisiblePage();
    }
    CCust* m_pCust = nullptr;
    int m_nTab = 0; // the host's tab shown first

protected:
    void OnCategoryChange() override {}
    CBuilding* GetHostBuilding() override { return nullptr; }
    CCust* GetHostCust() override { return m_pCust; }
    static const MENU_CATEGORY s_categories[1];
};

template <class THost>
const MENU_CATEGORY COneCategoryWindow<THost>::s_categories[1] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<THost>}};
