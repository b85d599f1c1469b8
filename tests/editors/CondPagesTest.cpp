// The condition pages on their own: the boxes a class disables, the captions it changes, the
// radios of the parking place, and values that pass unchanged through boxes and pages the user
// never touches.
#include "tests/editors/EquipPageFixture.h"

#include <algorithm>

#include "platform/ui/CommandIds.h"

namespace {

using EquipTest::Fixture;

// Runs the four condition pages in a property sheet and reads the effect of a property class from
// the real controls. RunPages gives the pages their class, lets an optional prepare step set
// values as a record would, and then hands the open sheet to the script. The script shows a page
// before reading it and must end the sheet with IDOK or IDCANCEL. Afterwards the parking place and
// the box values are copied into the fixture, because the pages are locals of RunPages.
class CondPagesTest : public Fixture {
protected:
    // Runs the four pages in a sheet of their own for a class; the script ends the sheet.
    void RunPages(int nClass, std::function<void(CPropertySheet&)> script,
                  std::function<void(CCondPage*[4])> prepare = nullptr) {
        CCondPage1 p1;
        CCondPage2 p2;
        CCondPage3 p3;
        CCondPage4 p4;
        CCondPage* pages[4] = {&p1, &p2, &p3, &p4};
        CPropertySheet sheet(kCondSheetCaption);
        for (CCondPage* p : pages) {
            p->m_nPropertyClass = nClass;
            sheet.AddPage(p);
        }
        // Values are set before the sheet opens, so the pages start with them as if they came from
        // a record.
        if (prepare)
            prepare(pages);
        AfxGetDialogDriver().OnDialog("CPropertySheet",
                                      [&](CDialog& d) { script(static_cast<CPropertySheet&>(d)); });
        sheet.DoModal();
        m_nParkingPlace = p1.m_nParkingPlace;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < COND_MAX_BOXES; ++k)
                m_values[i][k] = pages[i]->m_arrBoxes[k];
    }
    // The captions of the enabled controls of a page (boxes and radios).
    static std::vector<CString> EnabledCaptions(CCondPage& page) {
        // Captions are gathered in the order of the child windows, with IDC_STATIC labels skipped.
        // The land test compares this order directly, without sorting.
        std::vector<CString> captions;
        for (CWnd* p = page.GetWindow(GW_CHILD); p; p = p->GetNextWindow()) {
            if (p->GetDlgCtrlID() == IDC_STATIC || !p->IsWindowEnabled())
                continue;
            CString s;
            p->GetWindowText(s);
            captions.push_back(s);
        }
        return captions;
    }
    static std::vector<CString> DisabledCaptions(CCondPage& page) {
        std::vector<CString> captions;
        for (CWnd* p = page.GetWindow(GW_CHILD); p; p = p->GetNextWindow()) {
            if (p->GetDlgCtrlID() == IDC_STATIC || p->IsWindowEnabled())
                continue;
            CString s;
            p->GetWindowText(s);
            captions.push_back(s);
        }
        return captions;
    }
    // Starts at -2, a value no test expects, so a result that was never copied back is noticed.
    int m_nParkingPlace = -2;
    int m_values[4][COND_MAX_BOXES] = {};
};

TEST_F(CondPagesTest, LandLeavesOnlyTheParkingAndTheLotOnTheFirstPage) {
    std::vector<CString> first;
    std::vector<std::vector<CString>> others;
    RunPages(2, [&](CPropertySheet& sheet) {
        first = EnabledCaptions(ShowPage(sheet, 0));
        for (int p = 1; p < 4; ++p)
            others.push_back(EnabledCaptions(ShowPage(sheet, p)));
        // Cancelling is enough here, since the captions were read while the sheet was open.
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ((std::vector<CString>{"角地", "駐車場あり", "二輪車専用駐車場", "屋根付き",
                                    "アスファルト舗装", "敷地内", "付近"}),
              first);
    for (const auto& captions : others)
        EXPECT_TRUE(captions.empty());
}

TEST_F(CondPagesTest, EachClassDisablesItsBoxesAndAHouseRenamesTheBikeShelter) {
    struct Case {
        int nClass;
        int nPage;
        // An empty list states that nothing on the page is disabled, as for class 9 on page 0.
        std::vector<CString> disabled;
    } const cases[] = {
        {0, 0, {"地下", "屋根付き", "アスファルト舗装", "駐車場別契約"}},
        {1, 1, {"二人以上入居可", "女性限定", "海が近い（500ｍ以内）", "家主別住まい", "ペット可"}},
        {1, 2,
         {"冷蔵庫", "厨房設備", "給湯", "ユニットバス", "男女別トイレ", "浴室あり",
          "バス・トイレあり", "暖房", "倉庫"}},
        {4, 1,
         {"ペット可", "楽器相談", "二人以上入居可", "保証人不要", "保証人代行", "女性限定",
          "シニア相談可", "留学生可", "海が見える", "手数料なし", "ルームシェア可",
          "家主別住まい"}},
        {3, 3, {"地上デジタル放送", "インターネット無料", "オール電化", "室内洗濯機置き場",
                "被災者支援物件"}},
        {9, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.nClass) + " page " + std::to_string(c.nPage));
        std::vector<CString> disabled;
        CString bike;
        RunPages(c.nClass, [&](CPropertySheet& sheet) {
            CCondPage& page = ShowPage(sheet, c.nPage);
            disabled = DisabledCaptions(page);
            // This shows the first page, so it comes after the disabled captions of the tested
            // page have been read.
            ShowPage(sheet, 0).GetDlgItemText(IDC_COND_BIKE, bike);
            Click(sheet, IDCANCEL);
        });
        // Both lists are sorted because the table does not follow the order of the controls on the
        // page.
        std::sort(disabled.begin(), disabled.end());
        std::vector<CString> expected = c.disabled;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, disabled);
        EXPECT_EQ(CString(c.nClass == 1 || c.nClass == 2 ? "二輪車専用駐車場" : "バイク置き場あり"),
                  bike);
    }
}

TEST_F(CondPagesTest, TheRadiosFollowTheParkingBoxAndTheirPlaceComesBack) {
    // Each flag starts opposite to its expected value, so the test fails if the script never runs.
    BOOL bAfterClear = TRUE, bAfterTick = FALSE, bAtOpen = FALSE;
    RunPages(
        0,
        [&](CPropertySheet& sheet) {
            CCondPage& p1 = ShowPage(sheet, 0);
            EXPECT_EQ(BST_CHECKED, p1.IsDlgButtonChecked(IDC_COND_NEARBY));
            bAtOpen = Enabled(p1, IDC_COND_ON_SITE);
            Click(p1, IDC_COND_PARKING); // clears the given tick
            bAfterClear = Enabled(p1, IDC_COND_NEARBY);
            Click(p1, IDC_COND_PARKING);
            bAfterTick = Enabled(p1, IDC_COND_NEARBY);
            Click(p1, IDC_COND_ON_SITE);
            Click(sheet, IDOK);
        },
        [](CCondPage* pages[4]) {
            // Place 1 opens with the "nearby" radio checked. The script later clicks the "on site"
            // radio, and place 0 must come back.
            static_cast<CCondPage1*>(pages[0])->m_nParkingPlace = 1;
            pages[0]->Box(IDC_COND_PARKING) = 1;
        });
    EXPECT_TRUE(bAtOpen) << "opening does not apply the rule";
    EXPECT_FALSE(bAfterClear);
    EXPECT_TRUE(bAfterTick);
    EXPECT_EQ(0, m_nParkingPlace);
}

TEST_F(CondPagesTest, ValuesPassThroughDisabledBoxesAndPagesNeverOpened) {
    RunPages(
        5,
        [&](CPropertySheet& sheet) {
            // The other three pages are never shown, yet the value prepared on the fourth must
            // survive OK.
            ShowPage(sheet, 0);
            Click(sheet, IDOK);
        },
        [](CCondPage* pages[4]) {
            pages[0]->Box(IDC_COND_TOWER) = 1;
            pages[3]->Box(IDC_COND_KARAOKE) = 1;
        });
    // The comparison stops at nBoxes, because the value arrays are sized for COND_MAX_BOXES and a
    // page may have fewer boxes. Entry k belongs to the box at pBoxes[k].
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < kCondPages[p].nBoxes; ++k) {
            const UINT nID = kCondPages[p].pBoxes[k].nID;
            EXPECT_EQ(nID == IDC_COND_TOWER || nID == IDC_COND_KARAOKE ? 1 : 0, m_values[p][k])
                << nID;
        }
}

} // namespace
