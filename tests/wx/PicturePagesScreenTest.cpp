// The utilities, picture and floor-plan pages on the screen, inside their real windows:
// the captions and the values filled from the records, and the pictures drawn scaled into
// their boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "editors/BldPicturePage.h"
#include "editors/FloorPlanPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/Bitmap.h"
#include "platform/image/Picture.h"
#include "resources/tavelin/life_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/picture_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Checks two editor windows from inside their own modal loops. SetUp writes one red picture as
// JPEG and as PNG, and the tests put those paths into a record. Each test schedules a script with
// Wx().After and then blocks in DoModal, so the script runs while the window is up. It reads
// control texts and picture boxes into locals of the test and presses OK, and the comparisons
// follow once DoModal has returned. bRan tells a script that did not run from one that read wrong
// values.
class PicturePagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        theApp.m_nRights = 1023;
        // A red picture twice as wide as high: scaled into a box nearer square, it fills the
        // box's width and leaves grey below.
        std::string dir = TestSupport::MakeTempSubdir("screen-pictures");
        CPicture picture;
        // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so no
        // test runs against a picture that was not written.
        ASSERT_TRUE(picture.Create(80, 40, 24));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
                picture.SetPixel(x, y, 0xE0, 0x10, 0x10);
        ASSERT_TRUE(picture.Save((dir + "/wide.jpg").c_str(), CPicture::formatJpeg));
        ASSERT_TRUE(picture.Save((dir + "/wide.png").c_str(), CPicture::formatPng));
        // The files are saved under the plain path, while the records get the form ProgramPath
        // returns. The same string is later compared with the file name on the page.
        m_jpeg = ProgramPath(dir + "/wide.jpg");
        m_png = ProgramPath(dir + "/wide.png");
    }
    // What the screen shows of a picture box: red at the top left, grey at the bottom right.
    struct Box {
        bool redTopLeft = false;
        bool greyBottomRight = false;
    };
    // Grabs the control nID of d and samples two points of it. The control must exist in d. A
    // failed grab or a shot under 20 pixels either way returns both flags false, so the caller's
    // expectations fail instead of reading outside the bitmap.
    Box Look(CWnd& d, UINT nID) {
        Box box;
        CBitmap shot;
        if (!Wx().GrabWidget(d.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd(), &shot) ||
            shot.Width() < 20 || shot.Height() < 20)
            return box;
        auto at = [&](int x, int y) { return shot.GetPixelColor(x, y); };
        // In a box of 200 by 150 the 80 by 40 picture scales to 200 by 100. The first sample at
        // (50, 18) then lies in the red and the second at (194, 144) in the grey below. A picture
        // stretched to the whole box would be red at both points.
        COLORREF tl = at(shot.Width() / 4, shot.Height() / 8);
        COLORREF br = at(shot.Width() - 6, shot.Height() - 6);
        // The limits are loose because JPEG is lossy: the red written as E0 10 10 may come back
        // slightly changed.
        box.redTopLeft = GetRValue(tl) > 0xB0 && GetGValue(tl) < 0x50 && GetBValue(tl) < 0x50;
        // The ground must be a pure grey with its level between 0x61 and 0x9F, which rules out
        // white, black and the red of the picture.
        box.greyBottomRight = GetRValue(br) == GetGValue(br) && GetGValue(br) == GetBValue(br) &&
                              GetRValue(br) > 0x60 && GetRValue(br) < 0xA0;
        return box;
    }

    CString m_jpeg, m_png;
};

TEST_F(PicturePagesScreenTest, TheBuildingUtilitiesAndPicturePagesShowTheBuilding) {
    CBuilding building;
    building.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    building.m_res.m_strElecCompany = "北海道電力株式会社　札幌北支店";
    building.m_res.m_strElecPhone = "０１１－７４６－１１１１";
    building.m_res.m_strWaterOffice = "札幌市水道局　北部料金課";
    building.m_res.m_strGasCompany = "北海道瓦斯株式会社";
    building.m_res.m_strGarbageNonBurnable = "第２・第４水曜日";
    // The photo takes the JPEG and the map the PNG, so each of the two boxes exercises a different
    // format.
    building.m_res.m_strExteriorPhoto = m_jpeg;
    building.m_res.m_strMapFile = m_png;
    CBldMenu dlg;
    dlg.m_pBuilding = &building;
    CString elec, elecPhone, water, gas, nonBurnable, elecLabel, photoFile, others;
    Box photo, map;
    bool bRan = false;
    // The lambda writes to locals by reference. They outlive it because DoModal below does not
    // return before the window has closed.
    Wx().After(300, [&] {
        bRan = true;
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        // Tab indexes count from 0. Sync lets the click take effect before GetVisiblePage is
        // asked, otherwise the page of the former tab could be read.
        Wx().SelectTab(hTab, 5);
        Wx().Sync();
        CWnd& life = *dlg.m_pHost->GetVisiblePage();
        elec = Shown(life, IDC_LIFE_ELEC_COMPANY);
        elecPhone = Shown(life, IDC_LIFE_ELEC_PHONE);
        water = Shown(life, IDC_LIFE_WATER_OFFICE);
        gas = Shown(life, IDC_LIFE_GAS_COMPANY);
        nonBurnable = Shown(life, IDC_LIFE_NON_BURNABLE);
        Shot(dlg, "building-utilities");
        Wx().SelectTab(hTab, 6);
        Wx().Sync();
        // Fetched anew after the second switch, since the reference held in life belongs to the
        // utilities tab.
        CWnd& pictures = *dlg.m_pHost->GetVisiblePage();
        photoFile = Shown(pictures, IDC_PIC_FILE);
        others = Shown(pictures, IDC_BLDPIC_OTHERS);
        photo = Look(pictures, IDC_PIC_BOX);
        map = Look(pictures, IDC_BLDPIC_MAP_BOX);
        Shot(dlg, "building-pictures");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Stops here if the script did not run, as every value compared below would still be at its
    // default.
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("北海道電力株式会社　札幌北支店"), elec);
    EXPECT_EQ(CString("０１１－７４６－１１１１"), elecPhone);
    EXPECT_EQ(CString("札幌市水道局　北部料金課"), water);
    EXPECT_EQ(CString("北海道瓦斯株式会社"), gas);
    EXPECT_EQ(CString("第２・第４水曜日"), nonBurnable);
    EXPECT_EQ(m_jpeg, photoFile);
    EXPECT_EQ(CString("その他の画像..."), others);
    EXPECT_TRUE(photo.redTopLeft) << "the JPEG is drawn";
    EXPECT_TRUE(photo.greyBottomRight) << "scaled with its proportions kept";
    EXPECT_TRUE(map.redTopLeft) << "the PNG is drawn";
    EXPECT_TRUE(map.greyBottomRight);
}

TEST_F(PicturePagesScreenTest, TheRoomFloorPlanAndUtilitiesPagesShowTheRoom) {
    CBuilding building;
    building.m_res.m_strGasCompany = "北海道瓦斯株式会社";
    // The hook is a plain function pointer, so its lambda cannot capture. A static pointer is how
    // it reaches the building of this test.
    static CBuilding* s_pBuilding;
    s_pBuilding = &building;
    auto pfnSaved = CCust::s_pfnFindBuilding;
    CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strFloorPlanFile = m_png;
    cust.m_res.m_strSalesPoint = "南東角部屋、日当たり良好。駅まで徒歩３分。";
    // Notes and files are parallel arrays, so the two Add calls put the note at the index of its
    // picture. The pair makes the one grid row expected below.
    cust.m_res.m_arrPictureFiles.Add("/home/user/写真/洋室.jpg");
    cust.m_res.m_arrPictureNotes.Add("洋室８帖");
    cust.m_res.m_strWaterNo = "１２３－４５６７８";
    cust.m_strShortDescription = "駅近・角部屋";
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    // The window opens directly on the floor-plan tab, so the script needs no click before its
    // first readings.
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = 0;
    dlg.m_nStartTab = 3;
    CString tab, file, shortPr, longPr, toBuilding, gas, waterNo;
    int nRows = -1;
    BOOL bDocumentEnabled = FALSE;
    Box plan;
    bool bRan = false;
    Wx().After(300, [&] {
        bRan = true;
        HWND hTab = dlg.m_pHost->m_tab.GetSafeHwnd();
        Wx().GetShownTab(hTab, &tab);
        CWnd& page = *dlg.m_pHost->GetVisiblePage();
        file = Shown(page, IDC_PIC_FILE);
        shortPr = Shown(page, IDC_MADORI_SHORT_PR);
        longPr = Shown(page, IDC_MADORI_LONG_PR);
        toBuilding = Shown(page, IDC_MADORI_TO_BUILDING);
        // The grid paints its rows itself: what it holds to paint.
        nRows = static_cast<CMenuResMadorizuKv&>(page).m_grid.GetItemCount();
        bDocumentEnabled = page.GetDlgItem(IDC_MADORI_DOCUMENT)->IsWindowEnabled();
        plan = Look(page, IDC_PIC_BOX);
        Shot(dlg, "room-floor-plan");
        Wx().SelectTab(hTab, 5);
        Wx().Sync();
        CWnd& life = *dlg.m_pHost->GetVisiblePage();
        // The company name is set on the building and not on the room, so it reaches this page
        // through the hook. The water number below is the room's own.
        gas = Shown(life, IDC_LIFE_GAS_COMPANY);
        waterNo = Shown(life, IDC_LIFE_WATER_NO);
        Shot(dlg, "room-utilities");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    Guard(dlg);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Put back before the first ASSERT, which could leave the test early. The hook returns a
    // pointer to a local building that is gone after the test.
    CCust::s_pfnFindBuilding = pfnSaved;
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("間取図・物件案内書"), tab);
    EXPECT_EQ(m_png, file);
    EXPECT_EQ(CString("駅近・角部屋"), shortPr);
    EXPECT_EQ(CString("南東角部屋、日当たり良好。駅まで徒歩３分。"), longPr);
    EXPECT_EQ(CString("設定を建物の画像メモリへコピー"), toBuilding);
    EXPECT_EQ(1, nRows);
    EXPECT_TRUE(bDocumentEnabled);
    EXPECT_TRUE(plan.redTopLeft);
    EXPECT_TRUE(plan.greyBottomRight);
    EXPECT_EQ(CString("北海道瓦斯株式会社"), gas);
    EXPECT_EQ(CString("１２３－４５６７８"), waterNo);
}

} // namespace
