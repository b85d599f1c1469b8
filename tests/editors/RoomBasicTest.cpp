// The room tab host and its basic page inside the room processing window: the tabs and the
// start tab, what the page shows and which fields it only shows, what its store copies with
// the listing bits, the vacancy date, the operator's right and the owner button.
#include <functional>
#include <memory>

#include "app/DlgMenu.h"
#include "editors/RoomBasic.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/editors/BldBasicFixture.h"
#include "toolkit/DateChoice.h"

namespace {

// The exact value m_dwChangeBits must hold after a changed field has been stored. It is compared
// for equality, so a store that sets an extra bit fails just as one that misses a bit.
const DWORD kListingBits = 0x22222;

// A vacant room.
CCust* NewSampleRoom() {
    // The caller takes ownership. In these tests that is m_pCust, whose reset() also deletes the
    // room of the run before.
    auto* c = new CCust;
    c->m_nCustId = 0x5E0000A1;
    // This bit is set before any window opens, yet Flags() is expected to be 0 for an untouched
    // room. It therefore has to lie outside RECORD_MODIFIED and CCust::EDIT.
    c->m_dwFlags = 1u << 24;
    c->m_strMgmtNo = "B-017-101";
    // The owner tests count on the numbers: 1 is this owner, 2 is the one picked from the list,
    // and a newcomer is given 3.
    c->m_owner.m_nOwnerId = 1;
    c->m_owner.m_strName = "青木一郎";
    c->m_dateVacant = CDate(2025, 5, 31);
    CRes& r = c->m_res;
    r.m_strBuildingName = "メゾン青葉";
    r.m_strPostCode = "150-0002";
    r.m_strAddress = "東京都渋谷区渋谷2-21-1";
    r.m_strLatitude = "35.658";
    r.m_strLongitude = "139.701";
    r.m_strAccess = "電車";
    r.m_strStation = "渋谷";
    r.m_strWalkMinutes = "5";
    r.m_strStructure = "鉄骨";
    r.m_strPropertyKind = "マンション";
    r.m_strFloor = "1";
    r.m_strRoomNo = "101";
    r.m_strBuilt = "平成10年3月";
    r.m_strLayoutType = "1LDK";
    r.m_strLayoutDetail = "洋6LDK8";
    r.m_strArea = "35.2";
    r.m_strContractPeriod = "2年";
    // The two checks start in opposite states, so one click each covers both directions: the lease
    // goes from FALSE to TRUE, the parking from TRUE to FALSE.
    r.m_bFixedTermLease = FALSE;
    r.m_bParking = TRUE;
    // The page shows this number with a thousands separator, "12,000", and must read that text
    // back as 12000. Otherwise closing an untouched page would count as an edit.
    r.m_nParkingFee = 12000;
    r.m_strParkingForm = "屋内";
    r.m_strLighting = "南";
    r.m_strParkingNote = "軽自動車のみ";
    r.m_strStaff = "佐藤";
    r.m_strNote = "角部屋";
    return c;
}

// Each test runs the real window modally, drives it from a script and then inspects the record.
// How the window ends matters: IDOK ("閉じる") stores the visible page into m_pCust, while WM_CLOSE
// ends with IDCANCEL and leaves the page's fields unstored. The owner button is the exception,
// since its result is in the record even after WM_CLOSE.
class RoomBasicTest : public BasicPages::Fixture {
protected:
    // One fresh room per test. A run writes into the room it was given, so tests that need an
    // untouched one for a later run call reset() again themselves.
    void SetUp() override {
        BasicPages::Fixture::SetUp();
        m_pCust.reset(NewSampleRoom());
    }

    // Runs the room processing window opened for the room's property data on a given tab. A
    // script that leaves the window open closes it with "閉じる".
    INT_PTR RunWindow(std::function<void(CDlgMenu&)> script, int nStartTab = 0) {
        CDlgMenu dlg;
        // The window works on the record through a plain pointer, and m_pCust stays the owner. The
        // record must not be reset while DoModal runs; the tests replace it between runs.
        dlg.m_pCust = m_pCust.get();
        // The start fields have to be filled before DoModal, because the window and its first page
        // are built inside that call.
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
        dlg.m_nStartTab = nStartTab;
        // The script must be registered before DoModal, which does not return until the window has
        // ended. Capturing by reference is enough, as the callback runs while this function is
        // still on the stack.
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            // A failing ASSERT returns from the enclosing function, which must be void. The lambda
            // is; RunWindow itself, returning INT_PTR, could not hold this line.
            ASSERT_NE(nullptr, static_cast<CDlgMenu&>(d).m_pHost);
            script(static_cast<CDlgMenu&>(d));
            // A script that sent WM_CLOSE has already ended the window. Clicking IDOK on top of
            // that could store a page the test meant to abandon and change the result from
            // IDCANCEL to IDOK.
            if (!d.IsEnded())
                Click(d, IDOK);
        });
        return dlg.DoModal();
    }
    // The same on the basic page.
    INT_PTR Run(std::function<void(CDlgMenu&, CMenuResBasic&)> script) {
        return RunWindow([&](CDlgMenu& w) {
            // The cast gives null when another page is visible, so a wrong start tab fails at the
            // assertion and the script never gets a page of the wrong class.
            auto* pPage = dynamic_cast<CMenuResBasic*>(w.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(w, *pPage);
        });
    }
    // The flags a store of the page leaves: modified, listing EDIT.
    DWORD Flags() const { return m_pCust->m_dwFlags & (RECORD_MODIFIED | CCust::EDIT); }

    // Outlives each window, so the tests can compare the record after DoModal has returned.
    std::unique_ptr<CCust> m_pCust;
};

TEST_F(RoomBasicTest, TheHostShowsItsSixTabsAndAGivenStartTabReplacesTheBasicPageAfterItsStore) {
    std::vector<CString> tabs;
    CString guide;
    Run([&](CDlgMenu& w, CMenuResBasic&) {
        EXPECT_TRUE(w.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuRes)));
        for (int i = 0; i < w.m_pHost->m_tab.GetItemCount(); ++i)
            tabs.push_back(w.m_pHost->m_tab.GetItemText(i));
        // The host must hold the very same record, not a copy; otherwise the checks on m_pCust
        // after a run would say nothing about what the pages stored.
        EXPECT_EQ(m_pCust.get(), w.m_pHost->m_pCust);
        guide = w.m_guide.m_strText;
        w.SendMessage(WM_CLOSE);
    });
    ASSERT_EQ(6u, tabs.size());
    EXPECT_EQ(CString("基本情報"), tabs[0]);
    EXPECT_EQ(CString("賃料・条件"), tabs[1]);
    EXPECT_EQ(CString("物件の名称・場所・構造等の情報を入力してください"), guide);

    // Opened on tab 2: the basic page was built and stored first. A room whose vacancy date
    // was never set shows it empty, and leaving it empty changes nothing.
    m_pCust->m_dateVacant.m_nYear = m_pCust->m_dateVacant.m_nMonth = m_pCust->m_dateVacant.m_nDay =
        0;
    // No tab has the index -1, so a script that never ran fails the comparison with 2 below.
    int nTab = -1;
    // Run() cannot be used here: it insists on the basic page being visible, and tab 2 shows
    // another one.
    RunWindow(
        [&](CDlgMenu& w) {
            nTab = w.m_pHost->GetCurrentTab();
            w.SendMessage(WM_CLOSE);
        },
        2);
    EXPECT_EQ(2, nTab);
    EXPECT_EQ(0u, Flags());
    EXPECT_EQ(0u, m_pCust->m_dwChangeBits);
    EXPECT_EQ(0, m_pCust->m_dateVacant.m_nMonth);
}

TEST_F(RoomBasicTest, ShowsTheRoomWithTheBuildingsFieldsReadOnlyAndChangesNothingWhenLeftAlone) {
    struct Shown {
        UINT nID;
        const char* text;
        bool bReadOnly;
    } const shown[] = {
        {IDC_ROOMBASIC_MGMT_NO, "B-017-101", false},
        {IDC_BASIC_NAME, "メゾン青葉", true},
        {IDC_BASIC_OWNER, "青木一郎", true},
        {IDC_ADDR_POSTCODE, "150-0002", true},
        {IDC_ADDR_ADDRESS, "東京都渋谷区渋谷2-21-1", true},
        {IDC_BASIC_LATITUDE, "35.658", true},
        {IDC_BASIC_LONGITUDE, "139.701", true},
        {IDC_ROOMBASIC_ACCESS, "電車", true},
        {IDC_BASIC_STATION, "渋谷", true},
        {IDC_BASIC_WALK, "5", true},
        {IDC_BASIC_STRUCTURE, "鉄骨", false},
        {IDC_BASIC_KIND, "マンション", false},
        {IDC_BASIC_FLOOR, "1", false},
        {IDC_ROOMBASIC_ROOM_NO, "101", false},
        {IDC_BASIC_BUILT, "平成10年3月", true},
        {IDC_BASIC_LAYOUT_TYPE, "1LDK", false},
        {IDC_BASIC_LAYOUT_DETAIL, "洋6LDK8", false},
        {IDC_BASIC_AREA, "35.2", false},
        {IDC_BASIC_PERIOD, "2年", false},
        {IDC_BASIC_PARKING_FEE, "12,000", false},
        {IDC_BASIC_PARKING_FORM, "屋内", false},
        {IDC_ROOMBASIC_LIGHTING, "南", false},
        {IDC_ROOMBASIC_PARKING_NOTE, "軽自動車のみ", false},
        {IDC_BASIC_STAFF, "佐藤", true},
        {IDC_BASIC_NOTE, "角部屋", false},
    };
    // The expected text comes from the same formatter the model offers, so this test checks which
    // date is shown and leaves the spelling of dates to that function.
    const CString strVacant = FormatDateText(CDate(2025, 5, 31), FALSE);
    // The script ends with WM_CLOSE, hence IDCANCEL. That also throws away the parking check
    // clicked off near its end, which is why Flags() is still 0 afterwards.
    EXPECT_EQ(IDCANCEL, Run([&](CDlgMenu& w, CMenuResBasic& page) {
                  for (const Shown& s : shown) {
                      EXPECT_EQ(CString(s.text), Text(page, s.nID)) << s.nID;
                      CWnd* pControl = page.GetDlgItem(static_cast<int>(s.nID));
                      // ES_READONLY has its meaning for edit controls alone; in a combo box the
                      // same style bit stands for something else. For rows that are not edits,
                      // bReadOnly is therefore not checked.
                      if (pControl->GetSafeHwnd()->IsClass("Edit")) {
                          EXPECT_EQ(s.bReadOnly, (pControl->GetStyle() & ES_READONLY) != 0)
                              << s.nID;
                      }
                  }
                  EXPECT_EQ(strVacant, Text(page, IDC_ROOMBASIC_VACANT));
                  EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_BASIC_FIXED_TERM));
                  EXPECT_EQ((std::vector<CString>{"東", "西", "南", "北"}),
                            Entries(page, IDC_ROOMBASIC_LIGHTING));
                  EXPECT_EQ((std::vector<CString>{"---", "鉄筋コンクリート", "鉄筋鉄骨コンクリート",
                                                  "鉄骨", "木造"}),
                            Entries(page, IDC_BASIC_STRUCTURE));
                  // For the longer lists the number of entries is checked, not their texts. The
                  // two lists above are compared entry by entry, order included.
                  EXPECT_EQ(11u, Entries(page, IDC_BASIC_KIND).size());
                  EXPECT_EQ(11u, Entries(page, IDC_BASIC_LAYOUT_TYPE).size());
                  EXPECT_EQ(6u, Entries(page, IDC_BASIC_PARKING_FORM).size());
                  EXPECT_TRUE(Entries(page, IDC_BASIC_LAYOUT_DETAIL).empty());
                  // The parking's fee and note follow the check at once; their texts stay.
                  EXPECT_TRUE(Enabled(page, IDC_BASIC_PARKING_FEE));
                  EXPECT_TRUE(Enabled(page, IDC_ROOMBASIC_PARKING_NOTE));
                  // The sample room has parking, so this click takes the check off. The fee and
                  // note boxes are disabled but not emptied, and the note can still be read two
                  // lines on.
                  Click(page, IDC_BASIC_PARKING);
                  EXPECT_FALSE(Enabled(page, IDC_BASIC_PARKING_FEE));
                  EXPECT_FALSE(Enabled(page, IDC_ROOMBASIC_PARKING_NOTE));
                  EXPECT_EQ(CString("軽自動車のみ"), Text(page, IDC_ROOMBASIC_PARKING_NOTE));
                  w.SendMessage(WM_CLOSE);
              }));
    EXPECT_EQ(0u, Flags());
    // This second run does store the page, as its empty script leaves the closing to IDOK. Every
    // shown text must read back as the value it came from, such as "12,000" as 12000, or the room
    // would be marked modified without an edit.
    EXPECT_EQ(IDOK, Run([](CDlgMenu&, CMenuResBasic&) {}));
    EXPECT_EQ(0u, Flags());
    EXPECT_EQ(0u, m_pCust->m_dwChangeBits);
}

TEST_F(RoomBasicTest, EachOwnFieldIsStoredWithTheListingBitsAndTheBuildingsFieldsNever) {
    // Reads the stored value back from the record as text, so that strings, numbers and dates fit
    // into one table.
    typedef std::function<CString(const CCust&)> Get;
    struct Case {
        UINT nID;
        const char* typed;
        Get get;
        // Set where the record keeps another form than the one typed: "￥1,500円" loses its currency
        // signs and comma and is stored as 1500, and "2025/6/1" becomes the three numbers 2025, 6
        // and 1.
        const char* stored = nullptr; // NULL: as typed
    } const cases[] = {
        {IDC_ROOMBASIC_MGMT_NO, "B-017-102", [](const CCust& c) { return c.m_strMgmtNo; }},
        {IDC_ROOMBASIC_ROOM_NO, "102", [](const CCust& c) { return c.m_res.m_strRoomNo; }},
        {IDC_BASIC_KIND, "アパート", [](const CCust& c) { return c.m_res.m_strPropertyKind; }},
        {IDC_BASIC_AREA, "40.1", [](const CCust& c) { return c.m_res.m_strArea; }},
        {IDC_BASIC_PERIOD, "3年", [](const CCust& c) { return c.m_res.m_strContractPeriod; }},
        {IDC_BASIC_FLOOR, "2", [](const CCust& c) { return c.m_res.m_strFloor; }},
        {IDC_BASIC_LAYOUT_TYPE, "2DK", [](const CCust& c) { return c.m_res.m_strLayoutType; }},
        {IDC_BASIC_LAYOUT_DETAIL, "和6洋6DK4",
         [](const CCust& c) { return c.m_res.m_strLayoutDetail; }},
        {IDC_BASIC_STRUCTURE, "木造", [](const CCust& c) { return c.m_res.m_strStructure; }},
        {IDC_BASIC_NOTE, "眺望良好", [](const CCust& c) { return c.m_res.m_strNote; }},
        {IDC_BASIC_PARKING_FEE, "￥1,500円",
         [](const CCust& c) {
             CString s;
             s.Format("%d", c.m_res.m_nParkingFee);
             return s;
         },
         "1500"},
        {IDC_ROOMBASIC_PARKING_NOTE, "", [](const CCust& c) { return c.m_res.m_strParkingNote; }},
        {IDC_BASIC_PARKING_FORM, "屋根付", [](const CCust& c) { return c.m_res.m_strParkingForm; }},
        {IDC_ROOMBASIC_LIGHTING, "東", [](const CCust& c) { return c.m_res.m_strLighting; }},
        {IDC_ROOMBASIC_VACANT, "2025/6/1",
         [](const CCust& c) {
             CString s;
             // Built from the parts without padding, so 1 June 2025 gives "2025-6-1" whatever date
             // format the page displays.
             s.Format("%d-%d-%d", c.m_dateVacant.m_nYear, c.m_dateVacant.m_nMonth,
                      c.m_dateVacant.m_nDay);
             return s;
         },
         "2025-6-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        // A new room for each case. With a shared one, the flags and change bits left by the first
        // case would let a later field pass that marks nothing.
        m_pCust.reset(NewSampleRoom());
        Run([&](CDlgMenu&, CMenuResBasic& page) { SetText(page, c.nID, c.typed); });
        EXPECT_EQ(CString(c.stored ? c.stored : c.typed), c.get(*m_pCust));
        EXPECT_EQ(RECORD_MODIFIED | CCust::EDIT, Flags());
        EXPECT_EQ(kListingBits, m_pCust->m_dwChangeBits);
    }
    for (UINT nID : {UINT(IDC_BASIC_FIXED_TERM), UINT(IDC_BASIC_PARKING)}) {
        m_pCust.reset(NewSampleRoom());
        Run([&](CDlgMenu&, CMenuResBasic& page) { Click(page, nID); });
        // Both checks are compared after either click, so a click that also stored the other field
        // would show. After the parking click the lease must still be FALSE; after the lease click
        // the parking must still be TRUE.
        EXPECT_EQ(nID == IDC_BASIC_FIXED_TERM, m_pCust->m_res.m_bFixedTermLease != 0);
        EXPECT_EQ(nID != IDC_BASIC_PARKING, m_pCust->m_res.m_bParking != 0);
        EXPECT_EQ(RECORD_MODIFIED | CCust::EDIT, Flags());
    }
    // What the building owns is shown only: text put into those fields is not stored.
    m_pCust.reset(NewSampleRoom());
    // A read-only edit refuses keystrokes but accepts text set by the program. The changed texts
    // are therefore really in the controls when the page is stored, and it is the store that has
    // to pass over them.
    Run([](CDlgMenu&, CMenuResBasic& page) {
        for (UINT nID : {IDC_BASIC_NAME, IDC_ADDR_POSTCODE, IDC_ADDR_ADDRESS, IDC_BASIC_LATITUDE,
                         IDC_BASIC_LONGITUDE, IDC_ROOMBASIC_ACCESS, IDC_BASIC_STATION,
                         IDC_BASIC_WALK, IDC_BASIC_BUILT, IDC_BASIC_STAFF, IDC_BASIC_OWNER})
            SetText(page, nID, "書き換え");
    });
    EXPECT_EQ(CString("メゾン青葉"), m_pCust->m_res.m_strBuildingName);
    EXPECT_EQ(CString("佐藤"), m_pCust->m_res.m_strStaff);
    EXPECT_EQ(CString("青木一郎"), m_pCust->m_owner.m_strName);
    EXPECT_EQ(0u, Flags());
    // The text put into latitude, longitude and walking minutes is no number. No message means the
    // store does not examine these fields either.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RoomBasicTest, AnUnsetVacancyDateLeftEmptyStaysUnsetAndABadOneIsToldByTheDateReader) {
    m_pCust->m_dateVacant.m_nYear = m_pCust->m_dateVacant.m_nMonth = m_pCust->m_dateVacant.m_nDay =
        0;
    // Starts as something other than empty, so that the empty text expected below proves the
    // script has read the field.
    CString shown = "x";
    Run([&](CDlgMenu&, CMenuResBasic& page) { shown = Text(page, IDC_ROOMBASIC_VACANT); });
    EXPECT_EQ(CString(""), shown);
    EXPECT_EQ(0u, Flags()) << "merely opening a room is no edit";
    EXPECT_EQ(0u, m_pCust->m_dwChangeBits);
    EXPECT_EQ(0, m_pCust->m_dateVacant.m_nYear);
    EXPECT_EQ(0, m_pCust->m_dateVacant.m_nMonth);
    EXPECT_EQ(0, m_pCust->m_dateVacant.m_nDay);
    // A date typed is stored.
    Run([](CDlgMenu&, CMenuResBasic& page) {
        SetText(page, IDC_ROOMBASIC_VACANT, FormatDateText(CDate(2026, 4, 1), FALSE));
    });
    EXPECT_EQ(RECORD_MODIFIED | CCust::EDIT, Flags());
    EXPECT_EQ(2026, m_pCust->m_dateVacant.m_nYear);
    EXPECT_EQ(4, m_pCust->m_dateVacant.m_nMonth);
    // Takes off the marks left by storing the typed date, so the last run starts from an
    // unmodified room. The date itself, 1 April 2026, stays in the record.
    m_pCust->m_dwFlags = 1u << 24;

    // The text cannot be read as a date. The comparison takes the whole message list, so the
    // complaint must come exactly once although the window is also being closed.
    Run([](CDlgMenu&, CMenuResBasic& page) { SetText(page, IDC_ROOMBASIC_VACANT, "きのう"); });
    EXPECT_EQ((std::vector<CString>{"日付の指定が不正です"}), Messages());
}

TEST_F(RoomBasicTest, WithoutTheRightTheEditsAreDroppedWithoutAWord) {
    // 1023 has the ten lowest bits set; without bit 0 that leaves 1022. The operator keeps the
    // other nine rights, which shows that this one decides whether the page is stored.
    theApp.m_nRights = 1023 & ~0x1;
    Run([](CDlgMenu&, CMenuResBasic& page) {
        SetText(page, IDC_ROOMBASIC_MGMT_NO, "X-1");
        SetText(page, IDC_BASIC_AREA, "99");
    });
    EXPECT_EQ(CString("B-017-101"), m_pCust->m_strMgmtNo);
    EXPECT_EQ(CString("35.2"), m_pCust->m_res.m_strArea);
    EXPECT_EQ(0u, Flags());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RoomBasicTest, TheDateButtonPutsThePickedDateIntoTheField) {
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
        auto& picker = static_cast<CDateChoice&>(d);
        // m_strDate carries the date both ways: the page puts the text of its field in before the
        // dialog opens and takes the new text out after IDOK.
        EXPECT_EQ(CString("令和7年7月1日"), picker.m_strDate);
        picker.m_strDate = "令和7年7月2日";
        d.EndDialog(IDOK);
    });
    Run([](CDlgMenu&, CMenuResBasic& page) {
        SetText(page, IDC_ROOMBASIC_VACANT, "令和7年7月1日");
        Click(page, IDC_ROOMBASIC_VACANT_CHOICE);
        EXPECT_EQ(CString("令和7年7月2日"), Text(page, IDC_ROOMBASIC_VACANT));
    });
    // The picked text is stored like a typed one when the window closes. Era year 令和7 is 2018 + 7
    // = 2025.
    EXPECT_EQ(2025, m_pCust->m_dateVacant.m_nYear);
    EXPECT_EQ(7, m_pCust->m_dateVacant.m_nMonth);
    EXPECT_EQ(2, m_pCust->m_dateVacant.m_nDay);
}

TEST_F(RoomBasicTest, TheOwnerButtonChoosesAnUnregisteredOwnerAndEditsAKnownOne) {
    // "未登録": the owner choice, not the sheet.
    m_pCust->m_owner = COwner();
    m_pCust->m_owner.m_strName = "未登録";
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [](CDialog& d) {
        PickOwner(d, "北山花子");
        Click(d, IDOK);
    });
    CString shown;
    // The window is left by WM_CLOSE, so the page is not stored. What the record holds afterwards
    // was written by the owner button itself.
    Run([&](CDlgMenu& w, CMenuResBasic& page) {
        Click(page, IDC_BASIC_OWNER_DETAIL);
        shown = Text(page, IDC_BASIC_OWNER);
        w.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(CString("北山花子"), shown);
    EXPECT_EQ(2u, m_pCust->m_owner.m_nOwnerId);
    // The number of the chosen owner is expected in two places, m_owner.m_nOwnerId and m_nHead1. A
    // change to how owners are assigned has to keep both in step.
    EXPECT_EQ(2, m_pCust->m_res.m_nHead1);
    EXPECT_EQ(DWORD(RECORD_MODIFIED), Flags()) << "the owner is no listing field";

    // An owner the list does not know yet is edited and joins the list with the next number.
    m_pCust.reset(NewSampleRoom());
    m_pCust->m_owner.m_nOwnerId = 0;
    m_pCust->m_owner.m_strName = "南野次郎";
    // The sheet is announced by its class name, where the other dialogs are announced by their
    // resource number. Its first page holds the owner's name.
    AfxGetDialogDriver().OnDialog("CPropertySheet", [](CDialog& d) {
        CPropertyPage* pPage = static_cast<CPropertySheet&>(d).GetPage(0);
        EXPECT_EQ(CString("南野次郎"), Text(*pPage, IDC_PERSON_NAME));
        SetText(*pPage, IDC_PERSON_NAME, "南野次郎左衛門");
        // Moves the focus off the name box before OK, as a user's mouse click would, so that
        // whatever the page does on leaving a field happens before the sheet ends.
        d.GetDlgItem(IDOK)->SetFocus();
        Click(d, IDOK);
    });
    Run([&](CDlgMenu& w, CMenuResBasic& page) {
        Click(page, IDC_BASIC_OWNER_DETAIL);
        shown = Text(page, IDC_BASIC_OWNER);
        w.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(CString("南野次郎左衛門"), shown);
    EXPECT_EQ(3u, m_pCust->m_owner.m_nOwnerId);
    EXPECT_EQ(DWORD(RECORD_MODIFIED), Flags());
    // Reads the list afresh from its file: the new owner must have been saved, not merely added in
    // memory. The size is asserted first because the third entry is accessed below.
    COwnerList onDisk;
    ASSERT_EQ(1, onDisk.Read());
    ASSERT_EQ(3, onDisk.GetSize());
    EXPECT_EQ(CString("南野次郎左衛門"), onDisk[2]->m_strName);

    // A cancelled sheet changes nothing.
    m_pCust.reset(NewSampleRoom());
    AfxGetDialogDriver().OnDialog("CPropertySheet", [](CDialog& d) { d.EndDialog(IDCANCEL); });
    Run([](CDlgMenu& w, CMenuResBasic& page) {
        Click(page, IDC_BASIC_OWNER_DETAIL);
        w.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(0u, Flags());
    // An unchanged record alone would also result if the sheet had never opened. With no script
    // left over, the cancelled sheet is known to have been shown.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

} // namespace
