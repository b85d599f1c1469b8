#pragma once
// The tenant pages as the user meets them: the room processing window opened over one
// tenancy on a tab of its tenant category, with the program's resources, a small postal
// dictionary and the operator's rights of the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "search/PostCodeBuilder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

namespace TenantTest {

// The three tabs of the tenant category.
enum { TAB_BASIC = 0, TAB_COMAKER = 1, TAB_ROOMMATE = 2 };
const DWORD kAllRights = 0xFFFF;
const DWORD kNoTenantRight = 0xFFFF & ~0x4u;
const DWORD kModified = 0x10000000;

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_nSavedRights = theApp.m_nRights;
        theApp.m_nRights = kAllRights;
        m_savedOther = theApp.m_strOtherDir;
        std::string other = TestSupport::MakeTempSubdir("other");
        theApp.m_strOtherDir = ProgramPath(other);
        // The full dictionary when the npm data was built for the tests, else its rows for
        // the places used here.
        const char* npm = getenv("TAVELIN_POSTCODE_DIR");
        if (npm && *npm) {
            ASSERT_TRUE(
                theApp.m_postCodeBook.Open(ProgramPath(std::string(npm) + "/PostCode.IDX")));
        } else {
            CPostCodeBuilder builder;
            std::string csv = Row("13113", "1500002", "東京都", "渋谷区", "渋谷") +
                              Row("13113", "1500001", "東京都", "渋谷区", "神宮前") +
                              Row("27127", "5300001", "大阪府", "大阪市北区", "梅田");
            ASSERT_TRUE(builder.AddCsv(csv)) << builder.GetError();
            ASSERT_TRUE(builder.WriteFiles(ProgramPath(other) + "\\PostCode.IDX"))
                << builder.GetError();
            ASSERT_TRUE(theApp.m_postCodeBook.Open(ProgramPath(other) + "\\PostCode.IDX"));
        }
        ResetRecord();
    }
    // The tenancy of the test: a room whose property data is complete, in its first stage,
    // so that opening the window changes nothing of the record by itself; then what the
    // suite fills in.
    void ResetRecord() {
        CCust fresh;
        fresh.m_res.m_strBuildingName = "メゾン青葉";
        fresh.m_res.m_strRoomNo = "101";
        fresh.m_res.m_strAddress = "札幌市北区北一条1-1";
        fresh.m_res.m_arrMonthlyItems.Add(new CItem("家賃"));
        fresh.m_dwFlags = 1u << 24;
        FillRecord(fresh);
        m_cust = fresh;
    }
    virtual void FillRecord(CCust&) {}
    void TearDown() override {
        theApp.m_nRights = static_cast<int>(m_nSavedRights);
        theApp.m_strOtherDir = m_savedOther;
        AfxGetResources().Clear();
    }

    static std::string RepoRoot() {
        std::string file = __FILE__;
        return file.substr(0, file.rfind("/tests/"));
    }
    // Rows of the national list in its published layout, as the npm package ships it.
    static std::string Row(const char* city, const char* code, const char* pref, const char* name,
                           const char* town) {
        CString row;
        row.Format("%s,\"%.5s\",\"%s\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"%s\",\"%s\",\"%s\",0,0,0,0,0,0\r\n",
                   city, code, code, pref, name, town);
        return row.str();
    }

    // Opens the window on a tab of the tenant category, runs the script on the page in front
    // and ends the window with the button given (IDOK "閉じる" stores the page, IDCANCEL
    // does not) unless the script ended it.
    void RunTab(int nTab, const std::function<void(CDlgMenu&, CMenuPage&)>& script,
                UINT nEnd = IDOK) {
        CDlgMenu dlg;
        dlg.m_pCust = &m_cust;
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = CDlgMenu::CAT_TENANT;
        dlg.m_nStartTab = nTab;
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CDlgMenu&>(d);
            ASSERT_NE(nullptr, menu.m_pHost);
            CMenuPage* pPage = menu.m_pHost->GetVisiblePage();
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            // The window's cancel is its close box; its cancel button is hidden.
            if (!d.IsEnded() && nEnd == IDOK)
                Click(d, IDOK);
            else if (!d.IsEnded())
                d.SendMessage(WM_CLOSE);
        });
        dlg.DoModal();
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts()) << "every dialog expected came";
    }

    static CString Text(CWnd& w, UINT nID) {
        CString s;
        w.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    static void Click(CWnd& w, UINT nID) {
        auto* pButton = static_cast<CButton*>(w.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pButton) << nID;
        EXPECT_TRUE(pButton->Click()) << nID;
    }
    // The user leaves a field: the focus goes there and then to the page's next field.
    static void Leave(CWnd& w, UINT nID) {
        CWnd* pField = w.GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(nullptr, pField) << nID;
        pField->SetFocus();
        w.GetNextDlgTabItem(pField)->SetFocus();
    }
    // What the user types through the input method into a name field: kana converted.
    static void Compose(CWnd& w, UINT nID, LPCSTR reading, LPCSTR result) {
        auto* pEdit = static_cast<CEdit*>(w.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pEdit) << nID;
        pEdit->SetFocus();
        EXPECT_TRUE(pEdit->ComposeText(reading, result));
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // The workplace dialog once: an edit of its name, then the button given.
    static void AnswerWorkplace(LPCSTR name, UINT nEnd) {
        AfxGetDialogDriver().OnDialog(IDD_CORP_INFO, [=](CDialog& d) {
            d.SetDlgItemText(IDC_PERSON_NAME, name);
            Click(d, nEnd);
        });
    }

    CCust m_cust;
    DWORD m_nSavedRights = 0;
    CString m_savedOther;
};

} // namespace TenantTest
