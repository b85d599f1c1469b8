/*
 * Drives a two-page property sheet through its modal loop and checks when pages are created,
 * validated, applied and cancelled. Each page logs its callbacks, under its own name, in the
 * shared Events() list, and the tests compare the complete sequence. The user's actions sit in a
 * callback registered before DoModal, which runs while the sheet is open; values and events are
 * checked after it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WinThread.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

// Shared by both pages, so the list also shows how their callbacks interleave. It outlives a test
// and is cleared in SetUp.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class CNumberPage : public CPropertyPage {
public:
    // The template and edit IDs are parameters, so one class serves both pages; the name becomes
    // the prefix of its log entries.
    CNumberPage(UINT nIDTemplate, UINT nIDEdit, const char* name)
        : CPropertyPage(nIDTemplate), m_nIDEdit(nIDEdit), m_name(name)
    {
    }
    int m_nValue = 0;
    int m_nInits = 0;

protected:
    BOOL OnInitDialog() override
    {
        ++m_nInits;
        Events().push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, m_nIDEdit, m_nValue);
        // Runs after the text has been converted, so "abc" already fails in DDX_Text and the range
        // 0 to 99 applies to real numbers only.
        DDV_MinMaxInt(pDX, m_nValue, 0, 99);
    }
    BOOL OnSetActive() override
    {
        Events().push_back(m_name + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        // The base call comes first because it validates the page; its result decides between
        // "left" and "kept" and is passed on so the sheet knows whether it may move.
        BOOL ok = CPropertyPage::OnKillActive();
        Events().push_back(m_name + (ok ? " left" : " kept"));
        return ok;
    }
    BOOL OnApply() override
    {
        Events().push_back(m_name + " apply");
        return CPropertyPage::OnApply();
    }
    void OnCancel() override { Events().push_back(m_name + " cancel"); }

private:
    UINT m_nIDEdit;
    std::string m_name;
};

class PropertySheetTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        Events().clear();
    }
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndSwitchOnlyWithValidInput)
{
    CNumberPage first(IDD_PAGE1, IDC_PAGE1_EDIT, "p1");
    CNumberPage second(IDD_PAGE2, IDC_PAGE2_EDIT, "p2");
    first.m_nValue = 5;
    second.m_nValue = 6;
    CPropertySheet sheet("設定");
    sheet.AddPage(&first);
    sheet.AddPage(&second);

    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        CString s;
        d.GetWindowText(s);
        EXPECT_EQ(s, "設定");
        CTabCtrl* tab = sheet.GetTabControl();
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->GetItemCount(), 2);
        EXPECT_EQ(tab->GetItemText(0), "基本");
        EXPECT_EQ(tab->GetItemText(1), "詳細");
        // A page without a window handle has only its member value; 6 reaches the edit when the
        // page is first shown.
        EXPECT_EQ(second.GetSafeHwnd(), nullptr); // not shown yet, not made yet
        EXPECT_EQ(first.GetDlgItemInt(IDC_PAGE1_EDIT), 5u);

        // A bad value keeps the page; the tab stays where it was.
        first.SetDlgItemText(IDC_PAGE1_EDIT, "abc");
        EXPECT_FALSE(tab->SelectByUser(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(tab->GetCurSel(), 0);
        // Exactly one message for the rejected text, so the failed switch is reported once.
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].text, "整数を入力してください。");

        first.SetDlgItemText(IDC_PAGE1_EDIT, "12");
        EXPECT_TRUE(tab->SelectByUser(1));
        EXPECT_EQ(sheet.GetActivePage(), &second);
        EXPECT_TRUE(second.IsWindowVisible());
        EXPECT_FALSE(first.IsWindowVisible());
        EXPECT_EQ(second.GetDlgItemInt(IDC_PAGE2_EDIT), 6u);
        second.SetDlgItemText(IDC_PAGE2_EDIT, "34");

        // Back to the first page: it is shown again, not made again.
        EXPECT_TRUE(sheet.SetActivePage(0));
        // The count stays at 1 although the page has now been shown twice.
        EXPECT_EQ(first.m_nInits, 1);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.m_nValue, 12);
    EXPECT_EQ(second.m_nValue, 34);
    // "p1 kept" is the rejected "abc" and the "p1 left" after it the switch with 12. At the end OK
    // validates the active page again, then applies both pages in the order they were added.
    const std::vector<std::string> expected = {
        "p1 init", "p1 active", "p1 kept",  "p1 left", "p2 init",  "p2 active",
        "p2 left", "p1 active", "p1 left",  "p1 apply", "p2 apply",
    };
    EXPECT_EQ(Events(), expected);
    // The page windows are gone after DoModal, while the values 12 and 34 live on in the page
    // objects.
    EXPECT_EQ(first.GetSafeHwnd(), nullptr);
}

TEST_F(PropertySheetTest, CancelResetsOnlyThePagesThatWereMadeAndApplyFollowsChanges)
{
    CNumberPage first(IDD_PAGE1, IDC_PAGE1_EDIT, "p1");
    CNumberPage second(IDD_PAGE2, IDC_PAGE2_EDIT, "p2");
    CPropertySheet sheet("設定");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    AfxGetDialogDriver().OnDialog("CPropertySheet", [&](CDialog& d) {
        CWnd* apply = d.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        // Apply starts out grey, turns on once a page reports a change, and goes grey again when
        // the change has been applied.
        EXPECT_FALSE(apply->IsWindowEnabled());
        first.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        sheet.PressButton(PSBTN_APPLYNOW);
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_FALSE(d.IsEnded());
        AfxSendKey(first.GetDlgItem(IDC_PAGE1_EDIT), VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Apply validates the page, hence "p1 left", but keeps the sheet open. The second page was
    // never shown, so it has neither an apply nor a cancel entry.
    const std::vector<std::string> expected = {"p1 init", "p1 active", "p1 left", "p1 apply",
                                               "p1 cancel"};
    EXPECT_EQ(Events(), expected);
}

} // namespace
