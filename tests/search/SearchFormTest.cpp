// The search form on the headless window model: what each page collects into the condition
// record, what a tab change throws away, and which controls each kind enables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Owner.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchForm.h"
#include "search/SearchRes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Plays the user on the search form. A test registers a handler with OnDialog, and DoModal runs it
// against the open form; the handler types, clicks and ends the dialog. What the form collected is
// then read from its fields once DoModal has returned.
class SearchFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resource script is located from the path of this source file: what stands before the
        // last /tests/ is taken as the root of the tree.
        std::string root = __FILE__;
        root = root.substr(0, root.rfind("/tests/"));
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc", &error))
            << error;
        AfxGetDialogDriver().SetStrict(TRUE);
        AfxGetScriptedMessageBox().ClearShown();
        // The agency outlives the test, so its directory is kept here for TearDown to put back.
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    }
    void TearDown() override {
        ClearOwners();
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        AfxGetResources().Clear();
    }
    // The list belongs to the shared agency and holds plain pointers, so the owners are deleted
    // before RemoveAll forgets them. m_timeFile is reset too, so that the emptied list carries
    // nothing of a saved one into the next test.
    static void ClearOwners() {
        for (INT_PTR i = 0; i < TestSupport::Agency().GetOwnerList().GetSize(); ++i)
            delete TestSupport::Agency().GetOwnerList()[i];
        TestSupport::Agency().GetOwnerList().RemoveAll();
        TestSupport::Agency().GetOwnerList().m_timeFile = 0;
    }

    // Gives the page in front at the moment of the call. A tab change builds a new page, so a
    // reference taken before it must not be used afterwards; call Page again.
    static CDialog& Page(CDialog& form) { return *static_cast<CSearchForm&>(form).GetPage(); }
    // The cast is not checked, so nID must be a button of w itself: the page for radio buttons and
    // check boxes, the form for IDOK.
    static void Click(CWnd& w, UINT nID) {
        static_cast<CButton*>(w.GetDlgItem(static_cast<int>(nID)))->Click();
    }
    // Tab 0 is the vacant-room page in front when the form opens, 1 the tenant page and 2 the
    // building page.
    static void ChooseTab(CDialog& form, int nTab) {
        static_cast<CTabCtrl*>(form.GetDlgItem(IDC_SEARCH_TAB))->SelectByUser(nTab);
    }
    static CComboBox& Combo(CWnd& w, UINT nID) {
        return *static_cast<CComboBox*>(w.GetDlgItem(static_cast<int>(nID)));
    }
    static std::vector<CString> Entries(CWnd& w, UINT nID) {
        std::vector<CString> entries;
        CComboBox& combo = Combo(w, nID);
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString s;
            combo.GetLBText(i, s);
            entries.push_back(s);
        }
        return entries;
    }
    // Turns the BOOL into a bool, so that it can be compared directly with the result of a
    // condition such as other == k.
    static bool Enabled(CWnd& w, UINT nID) {
        return w.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled() != FALSE;
    }

    CString m_savedOther;
};

} // namespace

TEST_F(SearchFormTest, TheVacantRoomPageFillsTheRecord) {
    CSearchForm form;
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        CDialog& page = Page(d);
        EXPECT_EQ(IDD_SEARCH_RES, static_cast<int>(page.GetTemplateID()));
        std::vector<CString> types = Entries(page, IDC_SEARCH_TYPE);
        // An ASSERT, because entries up to index 11 are read next.
        ASSERT_EQ(12u, types.size());
        EXPECT_EQ(CString("全て"), types[0]);
        EXPECT_EQ(CString("工場"), types[11]);
        EXPECT_EQ(1, Combo(page, IDC_SEARCH_TYPE).GetCurSel()); // アパート
        page.SetDlgItemText(IDC_SEARCH_MOVE_IN, "2025/7/1");
        page.SetDlgItemText(IDC_SEARCH_AREA, "青葉 泉");
        page.SetDlgItemText(IDC_SEARCH_FEATURE, "角部屋");
        // The ceiling is read as an amount: the separator and 円 fall away and 80000 remains.
        page.SetDlgItemText(IDC_SEARCH_RENT_CEILING, "80,000円");
        // Index 6 is 店舗事務所. The record takes the text of the entry, not its index.
        Combo(page, IDC_SEARCH_TYPE).SetCurSel(6);
        Click(page, IDC_SEARCH_PETS);
        Click(page, IDC_SEARCH_BARRIER_FREE);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, form.DoModal());
    EXPECT_EQ(CSearchCond::kindVacant, form.m_nKind);
    EXPECT_EQ(CString("2025/7/1"), form.m_strMoveInDate);
    EXPECT_EQ(CString("青葉 泉"), form.m_strArea);
    EXPECT_EQ(CString("店舗事務所"), form.m_strBuildingType);
    EXPECT_EQ(CString("角部屋"), form.m_strFeature);
    EXPECT_EQ(80000, form.m_nRentCeiling);
    // Goes over every box, so a click stored under the wrong index fails twice: for the box that
    // is missing and for the one set in its place.
    for (int i = 0; i < CSearchCond::equipCount; ++i)
        EXPECT_EQ(i == CSearchCond::equipPets || i == CSearchCond::equipBarrierFree,
                  form.m_bEquip[i] != FALSE)
            << i;

    // An empty ceiling is no ceiling; Cancel leaves the record alone.
    CSearchForm second;
    // Nothing is touched before OK, so the record shows what the page starts with: no ceiling and
    // the preselected アパート.
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) { Click(d, IDOK); });
    ASSERT_EQ(IDOK, second.DoModal());
    EXPECT_EQ(0, second.m_nRentCeiling);
    EXPECT_EQ(CString("アパート"), second.m_strBuildingType);
    CSearchForm cancelled;
    // The area is typed before the dialog ends, so an empty m_strArea afterwards shows that
    // IDCANCEL copies nothing.
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        Page(d).SetDlgItemText(IDC_SEARCH_AREA, "青葉");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_EQ(CString(""), cancelled.m_strArea);
}

TEST_F(SearchFormTest, ATabChangeBuildsThePageAfreshAndOnlyTheVisiblePageCounts) {
    CSearchForm form;
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        Page(d).SetDlgItemText(IDC_SEARCH_AREA, "青葉");
        ChooseTab(d, 1);
        EXPECT_EQ(IDD_SEARCH_CUST, static_cast<int>(Page(d).GetTemplateID()));
        Page(d).SetDlgItemText(IDC_SEARCH_NAME, "山田");
        // Going to the building page and back is enough to lose the name typed above: pages are
        // not kept behind their tabs.
        ChooseTab(d, 2);
        ChooseTab(d, 1);
        CString strName;
        Page(d).GetDlgItemText(IDC_SEARCH_NAME, strName);
        EXPECT_EQ(CString(""), strName);
        Click(Page(d), IDC_SEARCH_KIND_PHONE);
        Page(d).SetDlgItemText(IDC_SEARCH_PHONE, "022");
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, form.DoModal());
    EXPECT_EQ(CSearchCond::kindTenant, form.m_nKind);
    EXPECT_EQ(CSearchCond::tenantPhone, form.m_nSubKind);
    EXPECT_EQ(CString("022"), form.m_strPhone);
    EXPECT_EQ(CString(""), form.m_strArea); // the vacant-room page was not in front
    // The insurer text was left empty: it stays empty rather than "すべて".
    EXPECT_EQ(CString(""), form.m_strInsurer);
}

// Each row pairs a radio button with the controls it enables. After each of the 11 clicks the
// controls of all 11 rows are checked, so one left enabled by the previous kind is noticed too.
TEST_F(SearchFormTest, EachTenantKindEnablesItsOwnControls) {
    const struct {
        UINT nRadio;
        std::vector<UINT> controls;
    } kinds[] = {
        {IDC_SEARCH_KIND_NAME, {IDC_SEARCH_NAME}},
        {IDC_SEARCH_KIND_RENEWAL, {IDC_SEARCH_RENEWAL_MONTH, IDC_SEARCH_FIXED_TERM}},
        {IDC_SEARCH_KIND_MOVE_OUT, {IDC_SEARCH_MOVE_OUT_MONTH}},
        {IDC_SEARCH_KIND_GUARANTOR, {IDC_SEARCH_GUARANTOR}},
        {IDC_SEARCH_KIND_ARREARS,
         {IDC_SEARCH_TARGET_ALL, IDC_SEARCH_TARGET_DEBIT, IDC_SEARCH_TARGET_OTHER}},
        {IDC_SEARCH_KIND_INSURANCE, {IDC_SEARCH_INSURER, IDC_SEARCH_INSURANCE_MONTH}},
        {IDC_SEARCH_KIND_CARTRIDGE, {IDC_SEARCH_CARTRIDGE_MONTH}},
        {IDC_SEARCH_KIND_ACCOUNT, {IDC_SEARCH_ACCOUNT_NO}},
        {IDC_SEARCH_KIND_BIRTHDAY,
         {IDC_SEARCH_BIRTH_FROM, IDC_SEARCH_BIRTH_FROM_CHOICE, IDC_SEARCH_BIRTH_TO,
          IDC_SEARCH_BIRTH_TO_CHOICE, IDC_SEARCH_WITH_FAMILY}},
        {IDC_SEARCH_KIND_PHONE, {IDC_SEARCH_PHONE}},
        {IDC_SEARCH_KIND_HALF_YEAR, {IDC_SEARCH_HALF_YEAR_MONTH}},
    };
    CSearchForm form;
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        ChooseTab(d, 1);
        CDialog& page = Page(d);
        for (size_t k = 0; k < std::size(kinds); ++k) {
            Click(page, kinds[k].nRadio);
            for (size_t other = 0; other < std::size(kinds); ++other)
                for (UINT nID : kinds[other].controls)
                    EXPECT_EQ(other == k, Enabled(page, nID))
                        << "kind " << k << ", control " << nID;
            // Not in the table, because it belongs to no single kind and stays enabled throughout.
            EXPECT_TRUE(Enabled(page, IDC_SEARCH_SPECIFIED_MONTH));
        }
        // The bank edits follow the arrears target.
        Click(page, IDC_SEARCH_KIND_ARREARS);
        // Choosing arrears alone opens neither bank edit; each waits for its own target.
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_DEBIT_BANK));
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_EXCLUDE_BANK));
        Click(page, IDC_SEARCH_TARGET_DEBIT);
        EXPECT_TRUE(Enabled(page, IDC_SEARCH_DEBIT_BANK));
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_EXCLUDE_BANK));
        // Changing the target swaps the two edits, so only the one that fits the target can be
        // typed into.
        Click(page, IDC_SEARCH_TARGET_OTHER);
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_DEBIT_BANK));
        EXPECT_TRUE(Enabled(page, IDC_SEARCH_EXCLUDE_BANK));
        page.SetDlgItemText(IDC_SEARCH_EXCLUDE_BANK, "東北");
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, form.DoModal());
    EXPECT_EQ(CSearchCond::tenantArrears, form.m_nSubKind);
    EXPECT_EQ(CSearchCond::arrearsNotDebit, form.m_nArrearsTarget);
    EXPECT_EQ(CString("東北"), form.m_strExcludeBank);
}

TEST_F(SearchFormTest, TheTenantPageListsAndTheSpecifiedMonthSwitch) {
    CSearchForm form;
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        ChooseTab(d, 1);
        CDialog& page = Page(d);
        std::vector<CString> insurers = Entries(page, IDC_SEARCH_INSURER);
        ASSERT_GE(insurers.size(), 2u); // the built-in companies without "insure.txt"
        EXPECT_EQ(CString("すべて"), insurers[0]);
        // Index 9 is 全て, the value 9 that the insurance cases of SearchEvalTest use for any
        // expiry.
        EXPECT_EQ(10u, Entries(page, IDC_SEARCH_INSURANCE_MONTH).size());
        EXPECT_EQ(CString("全て"), Entries(page, IDC_SEARCH_INSURANCE_MONTH)[9]);
        EXPECT_EQ(CString("９か月以内"), Entries(page, IDC_SEARCH_RENEWAL_MONTH)[8]);
        EXPECT_EQ(0, Combo(page, IDC_SEARCH_RENEWAL_MONTH).GetCurSel());
        Click(page, IDC_SEARCH_KIND_RENEWAL);
        // Ticking the box changes the wording from "within" to "after" so many months, and the
        // selection is lost with it.
        Click(page, IDC_SEARCH_SPECIFIED_MONTH);
        EXPECT_EQ(CString("９か月後"), Entries(page, IDC_SEARCH_RENEWAL_MONTH)[8]);
        EXPECT_EQ(-1, Combo(page, IDC_SEARCH_RENEWAL_MONTH).GetCurSel());
        // Unticking brings the old wording back but not the selection.
        Click(page, IDC_SEARCH_SPECIFIED_MONTH);
        EXPECT_EQ(CString("９か月以内"), Entries(page, IDC_SEARCH_RENEWAL_MONTH)[8]);
        EXPECT_EQ(-1, Combo(page, IDC_SEARCH_RENEWAL_MONTH).GetCurSel());
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, form.DoModal());
    EXPECT_EQ(CSearchCond::tenantRenewal, form.m_nSubKind);
    // The lost selection reaches the record as -1. TenantConditionsOfEachKind covers what the
    // search makes of that value.
    EXPECT_EQ(-1, form.m_nRenewalMonth);
    EXPECT_FALSE(form.m_bSpecifiedMonth);
}

TEST_F(SearchFormTest, TheOwnerListLeavesOutANameThatBeginsOneListedBefore) {
    // The second name begins the first, so it is left out, and so is the empty one, which begins
    // any name. The fourth and fifth both stay: a name is compared only with those before it, and
    // there the longer one comes later.
    for (const char* name : {"佐藤太郎", "佐藤", "", "鈴木", "鈴木花子", "さとう"}) {
        COwner* pOwner = new COwner;
        pOwner->m_strName = name;
        TestSupport::Agency().GetOwnerList().Add(pOwner);
    }
    ASSERT_TRUE(TestSupport::Agency().GetOwnerList().Save());
    CSearchForm form;
    AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
        ChooseTab(d, 2);
        CDialog& page = Page(d);
        EXPECT_EQ((std::vector<CString>{"佐藤太郎", "鈴木", "鈴木花子", "さとう"}),
                  Entries(page, IDC_SEARCH_OWNER));
        EXPECT_TRUE(Enabled(page, IDC_SEARCH_NAME));
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_OWNER));
        Click(page, IDC_SEARCH_KIND_OWNER);
        EXPECT_FALSE(Enabled(page, IDC_SEARCH_NAME));
        EXPECT_TRUE(Enabled(page, IDC_SEARCH_OWNER));
        // Index 2 of the shortened list is index 4 of the owner list, so the name has to come from
        // the entry shown; the index would lead to another owner.
        Combo(page, IDC_SEARCH_OWNER).SetCurSel(2);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, form.DoModal());
    EXPECT_EQ(CSearchCond::kindBuilding, form.m_nKind);
    EXPECT_EQ(CSearchCond::buildingOwner, form.m_nSubKind);
    EXPECT_EQ(CString("鈴木花子"), form.m_strOwnerName);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}
