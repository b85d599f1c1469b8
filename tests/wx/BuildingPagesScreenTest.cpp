// The building basic page in the building menu window and the room basic page in the room
// processing window on the screen: their captions in reading order, the values filled from a
// record with long Japanese texts, full-width digits and a large amount, read-only fields,
// and a drop-down standing within the row of the edit beside it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldBasic.h"
#include "editors/BldMenu.h"
#include "editors/RoomBasic.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/Rect.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Fills a building or a room with long texts and shows its basic page in the real window. All
// values are read in one queued callback, because the widgets are gone once DoModal returns, and
// the expectations are checked after that.
class BuildingPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        // The map lookup button depends on this variable. A value left in the environment would
        // enable the button and fail the building test.
        unsetenv("TAVELIN_WEB_SERVER");
    }
    // The texts of the page's labels as the screen shows them, in the page's order.
    std::vector<CString> Captions(CWnd& page) {
        std::vector<CString> captions;
        // Goes through the page's child windows from the first to the last, so the result follows
        // the order of the controls and not their places on the screen.
        for (CWnd* p = page.GetWindow(GW_CHILD); p; p = p->GetNextWindow()) {
            HWND h = p->GetSafeHwnd();
            // Only visible labels count. Edits, lists and buttons are passed over, and so are
            // labels the page has hidden.
            if (h->IsClass("Static") && (p->GetStyle() & WS_VISIBLE))
                captions.push_back(Wx().GetWidgetText(h));
        }
        return captions;
    }
    CRect ScreenRect(CWnd& page, UINT nID) {
        CRect rect;
        // The rectangle is measured against the page, so those of two fields on one page share an
        // origin and can be compared directly.
        Wx().GetWidgetRect(page.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd(),
                           page.GetSafeHwnd(), &rect);
        return rect;
    }
};

TEST_F(BuildingPagesScreenTest, TheBuildingPageShowsItsCaptionsInOrderAndTheBuildingsValues) {
    CBuilding building;
    building.m_nBuildingId = 0x5E0000B0;
    building.m_strMgmtNo = "Ｓ－０２４";
    building.m_owner.m_strName = "株式会社北海道不動産管理センター";
    // A reference, so the lines below fill the building itself. The number of rooms per floor is
    // set on the building because it is not part of CRes.
    CRes& r = building.m_res;
    r.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    r.m_strPostCode = "001-0024";
    r.m_strAddress = "北海道札幌市北区北二十四条西５丁目１－１";
    r.m_strLatitude = "43.090561";
    r.m_strLongitude = "141.340694";
    r.m_strAccess = "電車";
    r.m_strStation = "地下鉄南北線北２４条駅";
    r.m_strWalkMinutes = "１２";
    r.m_strStructure = "鉄筋鉄骨コンクリート";
    r.m_strPropertyKind = "店舗事務所";
    r.m_strFloor = "１４";
    building.m_nRoomsPerFloor = 12;
    r.m_strLayoutDetail = "和6和6洋6洋6洋6LDK8";
    // Parking has to be on for the fee field to be enabled; the room test below has it off and
    // expects the opposite.
    r.m_bParking = TRUE;
    // Long enough to need two separators: the field must show 1,234,567, and OK must turn that
    // text back into 1234567.
    r.m_nParkingFee = 1234567;
    r.m_strStaff = "佐々木　由美子";
    CBldMenu dlg;
    dlg.m_pBuilding = &building;
    std::vector<CString> captions;
    CString name, address, owner, fee, detail, kind, structure, guide;
    // Each flag starts opposite to what is expected, so one that was never read fails its check.
    BOOL bOwnerReadOnly = FALSE, bFeeEnabled = FALSE, bLookup = TRUE;
    COLORREF crOwner = 0, crName = 0;
    CRect access, station;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        // No tab is selected first: the basic page is the one the building menu opens on.
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        captions = Captions(*pPage);
        name = Shown(*pPage, IDC_BASIC_NAME);
        address = Shown(*pPage, IDC_ADDR_ADDRESS);
        owner = Shown(*pPage, IDC_BASIC_OWNER);
        fee = Shown(*pPage, IDC_BASIC_PARKING_FEE);
        detail = Shown(*pPage, IDC_BASIC_LAYOUT_DETAIL);
        kind = Shown(*pPage, IDC_BASIC_KIND);
        structure = Shown(*pPage, IDC_BASIC_STRUCTURE);
        guide = dlg.m_guide.m_strText;
        // Read from the window's style. A read-only edit is not a disabled one, so IsWindowEnabled
        // would not tell.
        bOwnerReadOnly = (pPage->GetDlgItem(IDC_BASIC_OWNER)->GetStyle() & ES_READONLY) != 0;
        // A field not typed into shows so: the owner's on the dialog's colour, the name's
        // white (a pixel near the right end, clear of the text).
        for (auto [nID, pColour] : {std::pair<UINT, COLORREF*>{IDC_BASIC_OWNER, &crOwner},
                                    std::pair<UINT, COLORREF*>{IDC_BASIC_NAME, &crName}}) {
            CBitmap shot;
            // Takes the point 8 pixels in from the right edge at half the height: in a field of
            // 200 by 24, that is (192, 12). If the grab fails the colour stays 0, and the name's
            // check for white then fails.
            if (Wx().GrabWidget(pPage->GetDlgItem(nID)->GetSafeHwnd(), &shot))
                *pColour = shot.GetPixelColor(shot.Width() - 8, shot.Height() / 2);
        }
        bFeeEnabled = pPage->GetDlgItem(IDC_BASIC_PARKING_FEE)->IsWindowEnabled();
        bLookup = pPage->GetDlgItem(IDC_BLDBASIC_GET_LATLNG)->IsWindowEnabled();
        access = ScreenRect(*pPage, IDC_BLDBASIC_ACCESS);
        station = ScreenRect(*pPage, IDC_BASIC_STATION);
        Shot(dlg, "building-basic");
        // OK rather than cancel, because the fee is also checked after it has been stored back
        // into the building.
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    // Comparing the whole vector checks order and number as well as wording. 分 has to appear three
    // times, once after each walking time, and a label added, hidden or moved on the page must be
    // changed here too.
    EXPECT_EQ((std::vector<CString>{"管理番号：",
                                    "*物件名：",
                                    "オーナー：",
                                    "郵便番号：",
                                    "*住所：",
                                    "地区コード：",
                                    "緯度：",
                                    "経度：",
                                    "小学校区：",
                                    "小学校　徒歩：",
                                    "分",
                                    "中学校区：",
                                    "中学校　徒歩：",
                                    "分",
                                    "交通：",
                                    "バス停/駅名：",
                                    "徒歩：",
                                    "分",
                                    "構造：",
                                    "物件の種類：",
                                    "*建物の階数：",
                                    "*各階の戸数：",
                                    "築年月：",
                                    "間取りタイプ：",
                                    "間取り詳細：",
                                    "面積：",
                                    "※ 単位なしは，㎡",
                                    "契約期間：",
                                    "駐車場：",
                                    "月額：",
                                    "円",
                                    "形態：",
                                    "この物件の担当者：",
                                    "備考："}),
              captions);
    EXPECT_EQ(CString("グランドメゾン札幌北二十四条駅前"), name);
    EXPECT_EQ(CString("北海道札幌市北区北二十四条西５丁目１－１"), address);
    EXPECT_EQ(CString("株式会社北海道不動産管理センター"), owner);
    EXPECT_EQ(CString("1,234,567"), fee);
    EXPECT_EQ(CString("和6和6洋6洋6洋6LDK8"), detail);
    EXPECT_EQ(CString("店舗事務所"), kind);
    EXPECT_EQ(CString("鉄筋鉄骨コンクリート"), structure);
    EXPECT_EQ(CString("物件の名称・場所・構造等の情報を入力してください"), guide);
    EXPECT_TRUE(bOwnerReadOnly);
    EXPECT_EQ(RGB(255, 255, 255), crName);
    // Compared with the name's colour instead of a fixed value, since the dialog's own colour can
    // differ between desktops.
    EXPECT_NE(crName, crOwner) << "the read-only owner field looks like one";
    EXPECT_TRUE(bFeeEnabled);
    EXPECT_FALSE(bLookup) << "no map server named";
    // The drop-down stands within the row of the edit beside it, never below or past it.
    EXPECT_GE(access.top, station.top);
    EXPECT_LE(access.bottom, station.bottom);
    // Keeps a drop-down squeezed to a sliver from passing the two checks above. With a station
    // field 24 high the limit is 18, so the drop-down must be 19 to 24 high.
    EXPECT_GT(access.Height(), station.Height() * 3 / 4);
    EXPECT_EQ(1234567, building.m_res.m_nParkingFee) << "shown and stored back unchanged";
}

// The room's window gets a tenancy whose record holds building fields and room fields side by
// side. The test checks that the building's name can be read but not typed over, and that the
// parking fields are shown yet disabled.
TEST_F(BuildingPagesScreenTest, TheRoomPageShowsTheRoomAndTheBuildingsFieldsReadOnly) {
    CCust cust;
    cust.m_dwFlags = 1u << 24;
    cust.m_strMgmtNo = "Ｓ－０２４－１２０３";
    cust.m_owner.m_strName = "株式会社北海道不動産管理センター";
    CRes& r = cust.m_res;
    r.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    r.m_strRoomNo = "１２０３";
    r.m_strAddress = "北海道札幌市北区北二十四条西５丁目１－１";
    r.m_strStation = "地下鉄南北線北２４条駅";
    r.m_strFloor = "１２";
    r.m_strLighting = "南";
    // Parking is off although a fee and a note are recorded. Both must still be shown, the fee as
    // 9,800, while their fields take no input.
    r.m_bParking = FALSE;
    r.m_nParkingFee = 9800;
    r.m_strParkingNote = "普通車１台まで";
    r.m_strStaff = "佐々木　由美子";
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    // Opens the window on the first tab of the property category, so the page can be read without
    // selecting a tab. The caption 基本情報 confirms that it is the right one.
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
    dlg.m_nStartTab = 0;
    std::vector<CString> captions;
    CString name, room, station, lighting, fee, note;
    // Started opposite to the expected answers, as in the building test.
    BOOL bNameReadOnly = FALSE, bFeeEnabled = TRUE, bNoteEnabled = TRUE;
    CString firstTab;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        CMenuPage* pPage = dlg.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        Wx().GetShownTab(dlg.m_pHost->m_tab.GetSafeHwnd(), &firstTab);
        captions = Captions(*pPage);
        name = Shown(*pPage, IDC_BASIC_NAME);
        room = Shown(*pPage, IDC_ROOMBASIC_ROOM_NO);
        station = Shown(*pPage, IDC_BASIC_STATION);
        lighting = Shown(*pPage, IDC_ROOMBASIC_LIGHTING);
        fee = Shown(*pPage, IDC_BASIC_PARKING_FEE);
        note = Shown(*pPage, IDC_ROOMBASIC_PARKING_NOTE);
        bNameReadOnly = (pPage->GetDlgItem(IDC_BASIC_NAME)->GetStyle() & ES_READONLY) != 0;
        bFeeEnabled = pPage->GetDlgItem(IDC_BASIC_PARKING_FEE)->IsWindowEnabled();
        bNoteEnabled = pPage->GetDlgItem(IDC_ROOMBASIC_PARKING_NOTE)->IsWindowEnabled();
        Shot(dlg, "room-basic");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("基本情報"), firstTab);
    // Not the building's list: the district code and the school rows are absent, 所在階, 部屋番号 and
    // 主要採光 are added, and no caption carries an asterisk. A change to a label on one page
    // therefore need not apply to the other.
    EXPECT_EQ((std::vector<CString>{"管理番号：",
                                    "物件名：",
                                    "オーナー：",
                                    "郵便番号：",
                                    "住所：",
                                    "緯度：",
                                    "経度：",
                                    "交通：",
                                    "バス停/駅名：",
                                    "徒歩：",
                                    "分",
                                    "構造：",
                                    "物件の種類：",
                                    "所在階：",
                                    "部屋番号：",
                                    "築年月：",
                                    "間取りタイプ：",
                                    "間取り詳細：",
                                    "面積：",
                                    "※ 単位なしは，㎡",
                                    "契約期間：",
                                    "駐車場：",
                                    "月額：",
                                    "円",
                                    "形態：",
                                    "主要採光：",
                                    "駐車場の補足：",
                                    "この物件の担当者：",
                                    "この物件が空室になった日：",
                                    "備考："}),
              captions);
    EXPECT_EQ(CString("グランドメゾン札幌北二十四条駅前"), name);
    EXPECT_EQ(CString("１２０３"), room);
    EXPECT_EQ(CString("地下鉄南北線北２４条駅"), station);
    EXPECT_EQ(CString("南"), lighting);
    EXPECT_EQ(CString("9,800"), fee);
    EXPECT_EQ(CString("普通車１台まで"), note);
    // The name belongs to the building, so the room's page only displays it.
    EXPECT_TRUE(bNameReadOnly);
    EXPECT_FALSE(bFeeEnabled) << "no parking: the fee and its note wait";
    EXPECT_FALSE(bNoteEnabled);
}

} // namespace
