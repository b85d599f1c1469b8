#pragma once
// The contract host's pages opened headless on a hand-worked tenancy (the ledger tests'
// one: rent 50,000 and common fee 3,000 to the owner, invoices on the 1st, remittance on the
// 10th; the clock at 2025-06-16 10:00, tax 10 %), inside a processing window of one
// category whose host is the real contract host.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/contract_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/ProgramResources.h"

namespace contracttest {

inline std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A processing window of one category, the contract host, over the fixture's tenancy.
class CContractWindow : public CMenuWindow {
public:
    CContractWindow(CCust* pCust, int nTab)
        : CMenuWindow(IDD_BLD_MENU, nullptr, s_categories, 1), m_pCust(pCust), m_nTab(nTab) {}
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

protected:
    void OnCategoryChange() override {}
    CBuilding* GetHostBuilding() override { return nullptr; }
    CCust* GetHostCust() override { return m_pCust; }

    CCust* m_pCust;
    int m_nTab;
    static const MENU_CATEGORY s_categories[1];
};
inline const MENU_CATEGORY CContractWindow::s_categories[1] = {
    {IDC_MENU_CAT_PROPERTY, CreateMenuHost<CMenuContract>},
};

class ContractFixture : public ledgertest::LedgerFixture {
protected:
    void SetUp() override {
        // The ledger fixture empties the hook by which a tenancy finds its building; the
        // application's own must come back for the tests that run after these.
        m_pfnFindBuilding = CCust::s_pfnFindBuilding;
        ledgertest::LedgerFixture::SetUp();
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetScriptedMessageBox().ClearShown();
        m_nSavedRights = theApp.m_nRights;
        theApp.m_nRights = 1023;
        DeleteRecords(m_cust.m_res.m_arrMoveInItems);
        m_cust.m_strName = "山田太郎";
        m_cust.m_dwFlags = 2u << 24;
    }
    void TearDown() override {
        theApp.m_nRights = m_nSavedRights;
        AfxGetResources().Clear();
        ledgertest::LedgerFixture::TearDown();
        CCust::s_pfnFindBuilding = m_pfnFindBuilding;
    }

    // Opens the window on a tab of the contract host, runs the script on its page and
    // closes with "閉じる" (which stores the page) unless the script closed it.
    template <class TPage>
    void RunPage(int nTab, std::function<void(TPage&, CContractWindow&)> script) {
        CContractWindow dlg(&m_cust, nTab);
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& window = static_cast<CContractWindow&>(d);
            ASSERT_NE(nullptr, window.m_pHost);
            auto* pPage = dynamic_cast<TPage*>(window.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage, window);
            if (!d.IsEnded())
                static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        dlg.DoModal();
    }
    static CString Text(CWnd& page, UINT nID) {
        CString str;
        page.GetDlgItemText(static_cast<int>(nID), str);
        return str;
    }
    static void Type(CWnd& page, UINT nID, LPCSTR lpszText) {
        page.SetDlgItemText(static_cast<int>(nID), lpszText);
    }
    static BOOL Click(CWnd& page, UINT nID) {
        return static_cast<CButton*>(page.GetDlgItem(static_cast<int>(nID)))->Click();
    }
    static BOOL Enabled(CWnd& page, UINT nID) {
        return page.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled();
    }
    std::vector<CScriptedMessageBox::Shown> Shown() const {
        return AfxGetScriptedMessageBox().GetShown();
    }

    int m_nSavedRights = 1023;
    CBuilding* (*m_pfnFindBuilding)(const CCust&) = nullptr;
};

} // namespace contracttest
