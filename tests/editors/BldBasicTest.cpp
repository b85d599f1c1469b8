// The building basic page inside the building menu window: what it shows of the building,
// what its store copies and which of those changes the rooms take over, its lists and
// layout presets, the owner buttons, the operator's right, and "新規物件..." running the
// window over a new building.
#include <cstdio>
#include <functional>
#include <memory>

#include "app/TavelinView.h"
#include "editors/BldBasic.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/editors/BldBasicFixture.h"

namespace {

// The caller owns the returned building, and the tests hand it straight to m_pBuilding. Its values
// differ from what the store cases type, for example a station walk of "5" against a typed "3", so
// a store that does nothing shows up as a failure.
CBuilding* NewSampleBuilding() {
    auto* b = new CBuilding;
    b->m_nBuildingId = 0x5E0000A0;
    b->m_strMgmtNo = "B-017";
    // Number and name match the first owner the fixture adds to theApp.m_ownerList. m_nHead1 below
    // repeats the number, and the owner change test expects both to move to 2 together, so keep
    // them equal here.
    b->m_owner.m_nOwnerId = 1;
    b->m_owner.m_strName = "青木一郎";
    b->m_res.m_nHead1 = 1;
    CRes& r = b->m_res;
    r.m_strBuildingName = "メゾン青葉";
    r.m_strPostCode = "150-0002";
    r.m_strAddress = "東京都渋谷区渋谷2-21-1";
    // This member backs the district field of the page. The value is the same city code that the
    // fixture's postal rows carry for 渋谷区.
    r.m_strExtra11 = "13113";
    r.m_strLatitude = "35.658";
    r.m_strLongitude = "139.701";
    b->m_strSchoolDistrict = "渋谷小";
    r.m_strWalkElementary = "8";
    b->m_strJuniorSchoolDistrict = "渋谷中";
    r.m_strWalkJuniorHigh = "12";
    r.m_strAccess = "電車";
    r.m_strStation = "渋谷";
    r.m_strWalkMinutes = "5";
    r.m_strStructure = "鉄骨";
    r.m_strPropertyKind = "マンション";
    r.m_strFloor = "5";
    b->m_nRoomsPerFloor = 4;
    r.m_strBuilt = "平成10年3月";
    r.m_strLayoutType = "1LDK";
    r.m_strLayoutDetail = "洋6LDK8";
    r.m_strArea = "35.2";
    r.m_strContractPeriod = "2年";
    r.m_bFixedTermLease = TRUE;
    r.m_bParking = TRUE;
    // Held as a plain integer, while the page shows it with a separator: 12000 appears as
    // "12,000".
    r.m_nParkingFee = 12000;
    r.m_strParkingForm = "屋内";
    r.m_strStaff = "佐藤";
    r.m_strNote = "角部屋あり";
    return b;
}

// Gives each test its own sample building and a way to run the real window over it. The window
// lives only inside Run, so its results are copied into members that the test can check
// afterwards.
class BldBasicTest : public BasicPages::Fixture {
protected:
    // The fixture's part comes first because it loads the resources and sets up the dialog driver
    // and the owner list that the windows need. A failed ASSERT in there leaves only that
    // function, so the building is still created, but gtest then skips the test body.
    void SetUp() override {
        BasicPages::Fixture::SetUp();
        m_pBuilding.reset(NewSampleBuilding());
    }

    // Runs the building menu window over the building; the script gets the window and its
    // basic page. A script that leaves the window open closes it with "閉じる".
    INT_PTR Run(std::function<void(CBldMenu&, CMenuBldBasic&)> script) {
        // The window borrows the building through a raw pointer. A test may therefore replace
        // m_pBuilding between two runs, but not from inside a script.
        CBldMenu dlg;
        dlg.m_pBuilding = m_pBuilding.get();
        // The handler has to be registered before DoModal, which does not return until the window
        // has ended. It holds script by reference, which is valid because both live until this
        // call returns.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& window = static_cast<CBldMenu&>(d);
            ASSERT_NE(nullptr, window.m_pHost);
            // The cast yields null if the window opens on some other page, so this also checks
            // that the basic page is the one shown first. The ASSERTs leave only the lambda, not
            // Run or the test.
            auto* pPage = dynamic_cast<CMenuBldBasic*>(window.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(window, *pPage);
            // A script that sent WM_CLOSE has already ended the window. Skipping the click then
            // keeps its IDCANCEL as the result of DoModal.
            if (!d.IsEnded())
                Click(d, IDOK);
        });
        INT_PTR nResult = dlg.DoModal();
        // Taken over while dlg still exists; the checks after Run read these copies.
        m_dwChangeBits = dlg.m_dwChangeBits;
        m_bChanged = dlg.m_bChanged;
        return nResult;
    }

    std::unique_ptr<CBuilding> m_pBuilding;
    // The starting values are ones no test expects: the checks want 0 or 1 for m_bChanged and
    // never -1. A check made without a preceding Run therefore fails instead of passing by chance.
    DWORD m_dwChangeBits = 0xFFFF;
    int m_bChanged = -1;
};

// Runs the window twice over the same building, first ended by WM_CLOSE and then by "閉じる". Neither
// may alter the record, although the first script unticks a box before it closes.
TEST_F(BldBasicTest, ShowsTheBuildingWithItsListsAndChangesNothingWhenLeftAlone) {
    struct Shown {
        UINT nID;
        const char* text;
    } const shown[] = {
        {IDC_BLDBASIC_MGMT_NO, "B-017"},
        {IDC_BASIC_NAME, "メゾン青葉"},
        {IDC_BASIC_OWNER, "青木一郎"},
        {IDC_ADDR_POSTCODE, "150-0002"},
        {IDC_ADDR_ADDRESS, "東京都渋谷区渋谷2-21-1"},
        {IDC_BLDBASIC_DISTRICT, "13113"},
        {IDC_BASIC_LATITUDE, "35.658"},
        {IDC_BASIC_LONGITUDE, "139.701"},
        {IDC_BLDBASIC_ELEM_SCHOOL, "渋谷小"},
        {IDC_BLDBASIC_ELEM_WALK, "8"},
        {IDC_BLDBASIC_JUNIOR_SCHOOL, "渋谷中"},
        {IDC_BLDBASIC_JUNIOR_WALK, "12"},
        {IDC_BLDBASIC_ACCESS, "電車"},
        {IDC_BASIC_STATION, "渋谷"},
        {IDC_BASIC_WALK, "5"},
        {IDC_BASIC_STRUCTURE, "鉄骨"},
        {IDC_BASIC_KIND, "マンション"},
        {IDC_BASIC_FLOOR, "5"},
        {IDC_BLDBASIC_UNITS, "4"},
        {IDC_BASIC_BUILT, "平成10年3月"},
        {IDC_BASIC_LAYOUT_TYPE, "1LDK"},
        {IDC_BASIC_LAYOUT_DETAIL, "洋6LDK8"},
        {IDC_BASIC_AREA, "35.2"},
        {IDC_BASIC_PERIOD, "2年"},
        {IDC_BASIC_PARKING_FEE, "12,000"},
        {IDC_BASIC_PARKING_FORM, "屋内"},
        {IDC_BASIC_STAFF, "佐藤"},
        {IDC_BASIC_NOTE, "角部屋あり"},
    };
    // The whole flag word is remembered, not just RECORD_MODIFIED, so a change to any other bit is
    // noticed too.
    const DWORD dwFlags = m_pBuilding->m_dwFlags;
    EXPECT_EQ(
        IDCANCEL, Run([&](CBldMenu& w, CMenuBldBasic& page) {
            // The control id is added to the failure message because the loop shares one EXPECT
            // for all fields.
            for (const Shown& s : shown)
                EXPECT_EQ(CString(s.text), Text(page, s.nID)) << s.nID;
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_BASIC_FIXED_TERM));
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_BASIC_PARKING));
            EXPECT_EQ(CString("物件の名称・場所・構造等の情報を入力してください"),
                      w.m_guide.m_strText);
            // Vectors compare element by element, so these checks fix the order of the list
            // entries as well as their texts.
            EXPECT_EQ((std::vector<CString>{"---", "鉄筋コンクリート", "鉄筋鉄骨コンクリート",
                                            "鉄骨", "木造"}),
                      Entries(page, IDC_BASIC_STRUCTURE));
            EXPECT_EQ(
                (std::vector<CString>{"アパート", "マンション", "一戸建", "貸間", "店舗",
                                      "店舗事務所", "事務所", "倉庫", "駐車場", "貸地", "工場"}),
                Entries(page, IDC_BASIC_KIND));
            EXPECT_EQ((std::vector<CString>{"1R", "1DK", "1LDK", "2K", "2DK", "2LDK", "3DK", "3LDK",
                                            "4DK", "4LDK", "5LDK"}),
                      Entries(page, IDC_BASIC_LAYOUT_TYPE));
            EXPECT_EQ(
                (std::vector<CString>{"舗装", "未舗装", "屋内", "屋根付", "地下", "立体施設"}),
                Entries(page, IDC_BASIC_PARKING_FORM));
            EXPECT_EQ((std::vector<CString>{"バス", "電車"}), Entries(page, IDC_BLDBASIC_ACCESS));
            // The building has a layout type, yet the detail list starts empty. The preset test
            // below gets its entries by sending CBN_KILLFOCUS for the type field.
            EXPECT_TRUE(Entries(page, IDC_BASIC_LAYOUT_DETAIL).empty());
            EXPECT_TRUE(page.GetDlgItem(IDC_BASIC_OWNER)->GetStyle() & ES_READONLY);
            // Enabled because the sample building has m_bParking set; the click further down
            // clears the box and must disable the fee without waiting for a store.
            EXPECT_TRUE(Enabled(page, IDC_BASIC_PARKING_FEE));
            // No map server named; the owner documents have their values.
            EXPECT_FALSE(Enabled(page, IDC_BLDBASIC_GET_LATLNG));
            EXPECT_TRUE(Enabled(page, IDC_BLDBASIC_OWNER_DOCS));
            // Unticking the parking disables the fee at once.
            Click(page, IDC_BASIC_PARKING);
            EXPECT_FALSE(Enabled(page, IDC_BASIC_PARKING_FEE));
            w.SendMessage(WM_CLOSE);
        }));
    EXPECT_EQ(dwFlags, m_pBuilding->m_dwFlags);
    EXPECT_TRUE(m_pBuilding->m_res.m_bParking) << "cancelled: nothing stored";

    // "閉じる" without an edit stores nothing either.
    EXPECT_EQ(IDOK, Run([](CBldMenu&, CMenuBldBasic&) {}));
    EXPECT_EQ(dwFlags, m_pBuilding->m_dwFlags);
    EXPECT_EQ(0, m_bChanged);
    EXPECT_TRUE(Messages().empty());
}

// Each case types into one control of a fresh building, lets Run close the window with "閉じる", and
// then checks the stored value, the modified flag, the change bits and the messages. A new field
// on the page needs a row here.
TEST_F(BldBasicTest, EachFieldIsStoredAndOnlyTheFieldsTheRoomsCarryTellTheWindow) {
    typedef std::function<CString(const CBuilding&)> Get;
    // bCarried says whether the store has to report BLD_CHANGE_BASIC and set m_bChanged to 1.
    // Fields without it, such as the management number or the floor, still mark the building as
    // modified.
    struct Case {
        UINT nID;
        const char* typed;
        bool bCarried;
        Get get;
        const char* stored = nullptr; // NULL: as typed
        bool bRefused = false;        // the field refuses the text with its message
    } const cases[] = {
        {IDC_BLDBASIC_MGMT_NO, "B-018", false, [](const CBuilding& b) { return b.m_strMgmtNo; }},
        {IDC_BASIC_NAME, "メゾン青葉弐番館", true,
         [](const CBuilding& b) { return b.m_res.m_strBuildingName; }},
        {IDC_ADDR_POSTCODE, "150-0001", true,
         [](const CBuilding& b) { return b.m_res.m_strPostCode; }},
        {IDC_ADDR_ADDRESS, "東京都渋谷区神宮前1-2-3", true,
         [](const CBuilding& b) { return b.m_res.m_strAddress; }},
        {IDC_BLDBASIC_DISTRICT, "13114", true,
         [](const CBuilding& b) { return b.m_res.m_strExtra11; }},
        {IDC_BASIC_LATITUDE, "35.66", true,
         [](const CBuilding& b) { return b.m_res.m_strLatitude; }},
        {IDC_BASIC_LONGITUDE, "139.70", true,
         [](const CBuilding& b) { return b.m_res.m_strLongitude; }},
        {IDC_BLDBASIC_ELEM_SCHOOL, "神宮前小", true,
         [](const CBuilding& b) { return b.m_strSchoolDistrict; }},
        {IDC_BLDBASIC_ELEM_WALK, "10", true,
         [](const CBuilding& b) { return b.m_res.m_strWalkElementary; }},
        {IDC_BLDBASIC_JUNIOR_SCHOOL, "原宿中", true,
         [](const CBuilding& b) { return b.m_strJuniorSchoolDistrict; }},
        {IDC_BLDBASIC_JUNIOR_WALK, "15", true,
         [](const CBuilding& b) { return b.m_res.m_strWalkJuniorHigh; }},
        {IDC_BLDBASIC_ACCESS, "バス", true, [](const CBuilding& b) { return b.m_res.m_strAccess; }},
        {IDC_BASIC_STATION, "明治神宮前", true,
         [](const CBuilding& b) { return b.m_res.m_strStation; }},
        {IDC_BASIC_WALK, "3", true, [](const CBuilding& b) { return b.m_res.m_strWalkMinutes; }},
        {IDC_BASIC_STRUCTURE, "木造", true,
         [](const CBuilding& b) { return b.m_res.m_strStructure; }},
        {IDC_BASIC_KIND, "アパート", false,
         [](const CBuilding& b) { return b.m_res.m_strPropertyKind; }},
        {IDC_BASIC_FLOOR, "6", false, [](const CBuilding& b) { return b.m_res.m_strFloor; }},
        {IDC_BLDBASIC_UNITS, "abc", false,
         [](const CBuilding& b) {
             // The count is an integer, so it is turned into text to fit the common comparison.
             // "abc" is refused: the sample's 4 stays, the flag stays clear and one message
             // appears.
             CString s;
             s.Format("%d", b.m_nRoomsPerFloor);
             return s;
         },
         "4", true},
        {IDC_BLDBASIC_UNITS, "6", false,
         [](const CBuilding& b) {
             CString s;
             s.Format("%d", b.m_nRoomsPerFloor);
             return s;
         }},
        {IDC_BASIC_BUILT, "平成11年4月", true,
         [](const CBuilding& b) { return b.m_res.m_strBuilt; }},
        {IDC_BASIC_LAYOUT_TYPE, "2DK", false,
         [](const CBuilding& b) { return b.m_res.m_strLayoutType; }},
        {IDC_BASIC_LAYOUT_DETAIL, "和6洋6DK4", false,
         [](const CBuilding& b) { return b.m_res.m_strLayoutDetail; }},
        {IDC_BASIC_AREA, "40.5", true, [](const CBuilding& b) { return b.m_res.m_strArea; }},
        {IDC_BASIC_PERIOD, "3年", false,
         [](const CBuilding& b) { return b.m_res.m_strContractPeriod; }},
        {IDC_BASIC_PARKING_FEE, "1,500円", false,
         [](const CBuilding& b) {
             // The typed "1,500円" loses its separator and its unit and is stored as the integer
             // 1500, hence the separate expected text "1500".
             CString s;
             s.Format("%d", b.m_res.m_nParkingFee);
             return s;
         },
         "1500"},
        {IDC_BASIC_PARKING_FORM, "地下", false,
         [](const CBuilding& b) { return b.m_res.m_strParkingForm; }},
        {IDC_BASIC_STAFF, "鈴木", true, [](const CBuilding& b) { return b.m_res.m_strStaff; }},
        {IDC_BASIC_NOTE, "南向き\r\n角部屋", false,
         [](const CBuilding& b) { return b.m_res.m_strNote; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both resets matter. The flag set by one case would hide a missing one in the next, and
        // the message left by the refused "abc" would fail the "6" that follows it, which expects
        // none.
        m_pBuilding.reset(NewSampleBuilding());
        AfxGetScriptedMessageBox().ClearShown();
        Run([&](CBldMenu&, CMenuBldBasic& page) { SetText(page, c.nID, c.typed); });
        EXPECT_EQ(CString(c.stored ? c.stored : c.typed), c.get(*m_pBuilding));
        // A refused text must leave the record unmarked; an accepted one must mark it, whether or
        // not the rooms take the field over.
        EXPECT_EQ(!c.bRefused, (m_pBuilding->m_dwFlags & RECORD_MODIFIED) != 0);
        EXPECT_EQ(c.bCarried ? DWORD(BLD_CHANGE_BASIC) : 0u, m_dwChangeBits);
        EXPECT_EQ(c.bCarried ? 1 : 0, m_bChanged);
        if (c.bRefused)
            EXPECT_EQ((std::vector<CString>{"整数を入力してください。"}), Messages());
        else
            EXPECT_TRUE(Messages().empty());
    }

    // The two checks.
    for (UINT nID : {UINT(IDC_BASIC_FIXED_TERM), UINT(IDC_BASIC_PARKING)}) {
        m_pBuilding.reset(NewSampleBuilding());
        Run([&](CBldMenu&, CMenuBldBasic& page) { Click(page, nID); });
        // Both boxes start ticked, so one click clears one. For the parking id this line expects
        // m_bParking to be FALSE and the next expects m_bFixedTermLease to be still TRUE, so the
        // pair also proves that the other box was left alone.
        EXPECT_EQ(nID == IDC_BASIC_PARKING, !m_pBuilding->m_res.m_bParking);
        EXPECT_EQ(nID == IDC_BASIC_FIXED_TERM, !m_pBuilding->m_res.m_bFixedTermLease);
        EXPECT_TRUE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(0u, m_dwChangeBits);
    }
}

TEST_F(BldBasicTest, ATypedFeeComesBackWithSeparatorsAndATabChangeStoresThePage) {
    Run([](CBldMenu& w, CMenuBldBasic& page) {
        SetText(page, IDC_BASIC_PARKING_FEE, "２，５００円");
        SetText(page, IDC_BASIC_STATION, "代々木");
        // Leaving the tab stores the page; Esc afterwards keeps what was stored.
        ASSERT_TRUE(w.m_pHost->m_tab.SelectByUser(2));
        w.SendMessage(WM_CLOSE);
    });
    // The full-width digits, the full-width comma and the unit are all accepted: "２，５００円" becomes
    // 2500.
    EXPECT_EQ(2500, m_pBuilding->m_res.m_nParkingFee);
    EXPECT_EQ(CString("代々木"), m_pBuilding->m_res.m_strStation);
    // The building is deliberately not replaced before this second run, so the new window shows
    // the stored 2500 again as "2,500".
    Run([](CBldMenu&, CMenuBldBasic& page) {
        EXPECT_EQ(CString("2,500"), Text(page, IDC_BASIC_PARKING_FEE));
    });
}

TEST_F(BldBasicTest, WithoutTheRightTheUserIsToldAndNothingChanges) {
    // 1023 has the ten lowest bits set; clearing bit 0 gives 1022, so just this one right is
    // missing. TearDown puts 1023 back for the next test, since theApp is shared.
    theApp.m_nRights = 1023 & ~0x1;
    const CString strOwner = m_pBuilding->m_owner.m_strName;
    Run([](CBldMenu&, CMenuBldBasic& page) {
        SetText(page, IDC_BASIC_NAME, "別の名前");
        // The owner buttons refuse before any dialog opens (the driver is strict).
        Click(page, IDC_BASIC_OWNER_DETAIL);
        Click(page, IDC_BLDBASIC_OWNER_CHANGE);
    });
    // Three equal texts for the three things tried: the edited name and the two owner buttons.
    EXPECT_EQ((std::vector<CString>{"操作許可がありません", "操作許可がありません",
                                    "操作許可がありません"}),
              Messages());
    EXPECT_EQ(CString("メゾン青葉"), m_pBuilding->m_res.m_strBuildingName);
    EXPECT_EQ(strOwner, m_pBuilding->m_owner.m_strName);
    EXPECT_FALSE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0, m_bChanged);
}

// The typed detail need not be among the presets: "和8和6LDK10" is not in the 2LDK list, but must
// survive the refill and be stored. Full-width "１Ｋ" and the word "ワンルーム" must find their rows as
// well.
TEST_F(BldBasicTest, ALayoutTypeWithPresetsRefillsTheDetailListKeepingWhatWasTyped) {
    struct Case {
        const char* type;
        const char* detail;
        std::vector<CString> list;
    } const cases[] = {
        {"2LDK",
         "和8和6LDK10",
         {"和8和6LDK10", "和6和6LDK8", "和6和6LDK10", "和6洋6LDK8", "和6洋6LDK10", "洋6洋6LDK8",
          "洋6洋6LDK10", "洋6洋6LDK12"}},
        {"１Ｋ", "", {"洋9K2", "洋8K3", "洋4.5K3"}},
        {"ワンルーム", "", {"洋8", "洋9", "洋10", "洋11", "洋12", "洋13"}},
        {"5LDK", "", {"和6和6洋6洋6洋6LDK8"}},
        // No row for the type: the list stays as it was (empty).
        {"6LDK", "和6和6和6和6洋6洋6LDK12", {}},
    };
    // The building is shared by all cases, so each script sets both fields itself. Each Run opens
    // a new window with an empty detail list, which is why 6LDK can expect no entries right after
    // 5LDK had one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Run([&](CBldMenu&, CMenuBldBasic& page) {
            // Setting the text does not stand for leaving the field, so the script sends
            // CBN_KILLFOCUS itself. The detail is set before that, because the point is that the
            // refill keeps it.
            SetText(page, IDC_BASIC_LAYOUT_TYPE, c.type);
            SetText(page, IDC_BASIC_LAYOUT_DETAIL, c.detail);
            page.SendMessage(
                WM_COMMAND, MAKEWPARAM(IDC_BASIC_LAYOUT_TYPE, CBN_KILLFOCUS),
                reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_BASIC_LAYOUT_TYPE)->GetSafeHwnd()));
            EXPECT_EQ(c.list, Entries(page, IDC_BASIC_LAYOUT_DETAIL));
            EXPECT_EQ(CString(c.detail), Text(page, IDC_BASIC_LAYOUT_DETAIL));
        });
        EXPECT_EQ(CString(c.detail), m_pBuilding->m_res.m_strLayoutDetail);
    }
}

TEST_F(BldBasicTest, TheAddressFieldsLookUpEachOther) {
    Run([](CBldMenu&, CMenuBldBasic& page) {
        // A postal code typed while the address is empty fills it on leaving the field ...
        SetText(page, IDC_ADDR_ADDRESS, "");
        // Typed without a hyphen. It matches the fixture's third postal row, and the address is
        // joined from prefecture, city and town: 大阪府 + 大阪市北区 + 梅田.
        SetText(page, IDC_ADDR_POSTCODE, "5300001");
        Leave(page, IDC_ADDR_POSTCODE, IDC_ADDR_ADDRESS);
        EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, IDC_ADDR_ADDRESS));
        // ... and leaves an address already there alone.
        SetText(page, IDC_ADDR_POSTCODE, "1500001");
        Leave(page, IDC_ADDR_POSTCODE, IDC_ADDR_ADDRESS);
        // 1500001 is in the dictionary too, as 神宮前, so the address stays because it was not empty
        // and not because the lookup found nothing.
        EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, IDC_ADDR_ADDRESS));
        // The postal-code button finds the code of a typed address.
        SetText(page, IDC_ADDR_ADDRESS, "東京都渋谷区神宮前１－２");
        Click(page, IDC_ADDR_FIND_CODE);
        // The field held "1500001" before the click, so the hyphen shows that the button wrote it.
        // The address matches by its town, and the rest "１－２" comes back in half-width as "1-2".
        EXPECT_EQ(CString("150-0001"), Text(page, IDC_ADDR_POSTCODE));
        EXPECT_EQ(CString("東京都渋谷区神宮前1-2"), Text(page, IDC_ADDR_ADDRESS));
        // An address the dictionary does not know loses neither field.
        SetText(page, IDC_ADDR_ADDRESS, "東京都どこにもない町1-1");
        Click(page, IDC_ADDR_FIND_CODE);
        EXPECT_EQ(CString("150-0001"), Text(page, IDC_ADDR_POSTCODE));
        EXPECT_EQ(CString("東京都どこにもない町1-1"), Text(page, IDC_ADDR_ADDRESS));
        // Puts a known address back, because the checks after Run compare the stored address and
        // code with this pair.
        SetText(page, IDC_ADDR_ADDRESS, "東京都渋谷区神宮前1-2");
        // The list picker opens below the address and is closed by the store.
        Click(page, IDC_ADDR_PICKER);
        // A state other than 0 means the picker is open, and the postal-code button is disabled
        // meanwhile. The script ends here on purpose, so that "閉じる" has to store with the picker
        // still open.
        EXPECT_NE(0, page.m_picker.m_nState);
        EXPECT_FALSE(Enabled(page, IDC_ADDR_FIND_CODE));
    });
    EXPECT_EQ(CString("東京都渋谷区神宮前1-2"), m_pBuilding->m_res.m_strAddress);
    EXPECT_EQ(CString("150-0001"), m_pBuilding->m_res.m_strPostCode);
    EXPECT_EQ(DWORD(BLD_CHANGE_BASIC), m_dwChangeBits);
}

TEST_F(BldBasicTest, ThePostalCodeButtonWithoutADictionarySaysHowToBuildOne) {
    for (const char* name : {"/PostCode.IDX", "/PostCode.dat", "/PostCode.pfx"})
        std::remove((m_other + name).c_str());
    // SetUp has already opened the dictionary in the shared theApp. Opening it again with the
    // files gone must fail, and the page is then used in that state.
    EXPECT_FALSE(theApp.m_postCodeBook.Open(ProgramPath(m_other + "/PostCode.IDX")));
    AfxGetScriptedMessageBox().ClearShown();
    Run([](CBldMenu&, CMenuBldBasic& page) {
        SetText(page, IDC_ADDR_POSTCODE, "");
        SetText(page, IDC_ADDR_ADDRESS, "東京都渋谷区神宮前1-2");
        Click(page, IDC_ADDR_FIND_CODE);
        EXPECT_EQ(CString(""), Text(page, IDC_ADDR_POSTCODE));
        EXPECT_EQ(CString("東京都渋谷区神宮前1-2"), Text(page, IDC_ADDR_ADDRESS));
    });
    const std::vector<CString> shown = Messages();
    // An ASSERT and not an EXPECT, because the lines below index shown[0].
    ASSERT_EQ(1u, shown.size());
    // Find returns the position of the match, so 0 means that the message begins with this text.
    // The command further down may stand anywhere, hence the comparison with -1.
    EXPECT_EQ(0, shown[0].Find("郵便番号辞書（PostCode.IDX）がないため")) << shown[0];
    CString command = "tools/postcode/build-from-npm.sh " + ProgramPath(m_other);
    // The path may contain backslashes, while the message is expected to show the command with
    // forward slashes throughout.
    command.Replace('\\', '/');
    EXPECT_NE(-1, shown[0].Find(command)) << shown[0];
}

TEST_F(BldBasicTest, ChangingTheOwnerMarksTheBuildingButLeavesTheRoomsAlone) {
    // OK without a pick still marks the building.
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [](CDialog& d) { Click(d, IDOK); });
    // The owner choice opens from inside this script, while the building window is still running,
    // so its handler had to be registered before Run.
    Run([](CBldMenu&, CMenuBldBasic& page) { Click(page, IDC_BLDBASIC_OWNER_CHANGE); });
    EXPECT_EQ(CString("青木一郎"), m_pBuilding->m_owner.m_strName);
    EXPECT_TRUE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);

    // A fresh building clears the modified flag of the first run; otherwise the flag check below
    // would pass without any store.
    m_pBuilding.reset(NewSampleBuilding());
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [](CDialog& d) {
        PickOwner(d, "北山花子");
        Click(d, IDOK);
    });
    CString shown;
    Run([&](CBldMenu&, CMenuBldBasic& page) {
        Click(page, IDC_BLDBASIC_OWNER_CHANGE);
        // Read while the page still exists, and compared after the window has gone.
        shown = Text(page, IDC_BASIC_OWNER);
    });
    EXPECT_EQ(CString("北山花子"), shown);
    EXPECT_EQ(CString("北山花子"), m_pBuilding->m_owner.m_strName);
    // The fixture added 北山花子 second, so her number is 2, and the building's own copy in m_nHead1
    // has to follow it.
    EXPECT_EQ(2u, m_pBuilding->m_owner.m_nOwnerId);
    EXPECT_EQ(2, m_pBuilding->m_res.m_nHead1);
    EXPECT_TRUE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0u, m_dwChangeBits) << "an owner change alone is not carried";

    // Cancelled: nothing.
    m_pBuilding.reset(NewSampleBuilding());
    // The building was replaced just before, so its flag starts clear and closing the choice with
    // WM_CLOSE must keep it so.
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [](CDialog& d) { d.SendMessage(WM_CLOSE); });
    Run([&](CBldMenu&, CMenuBldBasic& page) { Click(page, IDC_BLDBASIC_OWNER_CHANGE); });
    EXPECT_FALSE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BldBasicTest, TheOwnerDetailsChooseAnOwnerFirstThenEditItIntoTheList) {
    // No owner yet: "詳細..." offers the choice.
    m_pBuilding->m_owner = COwner();
    AfxGetDialogDriver().OnDialog(IDD_SELECT_OWNER, [](CDialog& d) {
        PickOwner(d, "青木一郎");
        Click(d, IDOK);
    });
    Run([](CBldMenu&, CMenuBldBasic& page) { Click(page, IDC_BASIC_OWNER_DETAIL); });
    EXPECT_EQ(CString("青木一郎"), m_pBuilding->m_owner.m_strName);
    // Choosing an owner through the details button counts like a plain owner change: the window
    // reports nothing for the rooms.
    EXPECT_EQ(0u, m_dwChangeBits);

    // An owner who is not listed yet is edited in the sheet and added to the list with the
    // next number; the rooms take the owner over.
    m_pBuilding.reset(NewSampleBuilding());
    m_pBuilding->m_owner = COwner();
    m_pBuilding->m_owner.m_strName = "南野次郎";
    // The sheet is registered under its class name, unlike the other dialogs here, which are
    // registered by resource id. The building already has an owner name, so this time the details
    // button opens the sheet and not the choice.
    AfxGetDialogDriver().OnDialog("CPropertySheet", [](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(CString("オーナー情報"), caption);
        CPropertyPage* pPage = static_cast<CPropertySheet&>(d).GetPage(0);
        EXPECT_EQ(CString("南野次郎"), Text(*pPage, IDC_PERSON_NAME));
        SetText(*pPage, IDC_PERSON_TEL, "03-5555-1234");
        d.GetDlgItem(IDOK)->SetFocus();
        Click(d, IDOK);
    });
    Run([](CBldMenu&, CMenuBldBasic& page) { Click(page, IDC_BASIC_OWNER_DETAIL); });
    EXPECT_EQ(CString("03-5555-1234"), m_pBuilding->m_owner.m_strTel);
    // Numbers 1 and 2 went to the fixture's two owners, so the new one gets 3. Unlike a mere
    // change of owner, this edit is reported as BLD_CHANGE_BASIC.
    EXPECT_EQ(3u, m_pBuilding->m_owner.m_nOwnerId);
    EXPECT_EQ(DWORD(BLD_CHANGE_BASIC), m_dwChangeBits);
    // A second list reads the file by itself, so the checks prove what was written to disk and not
    // just what theApp.m_ownerList holds in memory. The new owner comes last, at index 2.
    COwnerList onDisk;
    ASSERT_EQ(1, onDisk.Read());
    ASSERT_EQ(3, onDisk.GetSize());
    EXPECT_EQ(CString("南野次郎"), onDisk[2]->m_strName);
    EXPECT_EQ(CString("03-5555-1234"), onDisk[2]->m_strTel);
    EXPECT_FALSE(theApp.m_dwModified & 0x2) << "saved at once";
}

TEST_F(BldBasicTest, NewPropertyRunsTheBuildingMenuWindowOverTheNewBuilding) {
    // The menu is reached through a function pointer, so it is checked first; calling it while
    // null would crash the whole test program.
    ASSERT_NE(nullptr, CTavelinView::s_pfnNewPropertyMenu);
    CBuilding building;
    building.m_nBuildingId = 0x6000;
    // Run cannot be used here, because the window is created behind the function pointer. The test
    // therefore registers its own handler and passes a building from the stack, which outlives
    // both calls.
    AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [](CDialog& d) {
        auto& w = static_cast<CBldMenu&>(d);
        CMenuPage* pPage = w.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        SetText(*pPage, IDC_BASIC_NAME, "グランドール北");
        SetText(*pPage, IDC_ADDR_ADDRESS, "仙台市泉区2-2");
        SetText(*pPage, IDC_BASIC_FLOOR, "3");
        SetText(*pPage, IDC_BLDBASIC_UNITS, "2");
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, CTavelinView::s_pfnNewPropertyMenu(&building));
    EXPECT_EQ(CString("グランドール北"), building.m_res.m_strBuildingName);
    EXPECT_EQ(CString("仙台市泉区2-2"), building.m_res.m_strAddress);
    EXPECT_EQ(CString("3"), building.m_res.m_strFloor);
    EXPECT_EQ(2, building.m_nRoomsPerFloor);
    // An empty text is the expected answer once name, address, floor and rooms per floor have been
    // filled in through the window.
    EXPECT_EQ(CString(""), CTavelinView::CheckNewProperty(building));

    // Registered anew for the same dialog id, so the second call runs this script. Closing with
    // WM_CLOSE has to reach the caller as IDCANCEL.
    AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [](CDialog& d) { d.SendMessage(WM_CLOSE); });
    EXPECT_EQ(IDCANCEL, CTavelinView::s_pfnNewPropertyMenu(&building));
}

} // namespace
