// The equipment pages on the screen, inside their real windows: what the meter and formula
// lists, the equipment boxes and the free text show of a fixture record, a click on a box, and
// the condition sheet that "さらに指定する" opens over the page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "editors/BldEquipPage.h"
#include "editors/BldMenu.h"
#include "editors/CondPages.h"
#include "editors/EquipPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/equip_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

// Runs the room window and the building window on records built in memory and checks both
// directions: what the equipment page shows of a record, and what OK writes back to it. Each test
// schedules a callback before DoModal; the callback reads the visible page into locals, presses
// OK, and the assertions run after the dialog has closed. The formulas come from the global
// theApp.m_calcData, which SetUp fills and TearDown empties, so no rule passes from one test to
// the next.
class EquipPagesScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        theApp.m_nRights = 1023;
        theApp.m_calcData.SetFolder(theApp.m_strOtherDir);
        // A formula store of two functions; the record's water formula is not among them.
        CCalcData& calc = theApp.m_calcData;
        for (const char* name : {"電気料金（従量電灯Ｂ）", "ガス料金"}) {
            CCalcRule* pRule = new CCalcRule;
            pRule->m_strFuncName = name;
            calc.m_arrRules.Add(pRule);
        }
    }
    void TearDown() override {
        CCalcData& calc = theApp.m_calcData;
        // The rules were made with new in SetUp. They are deleted one by one and the array is then
        // emptied, since it is global and would otherwise keep pointers to freed rules.
        for (INT_PTR i = 0; i < calc.m_arrRules.GetSize(); ++i)
            delete calc.m_arrRules[i];
        calc.m_arrRules.RemoveAll();
        WxTest::PagesScreenFixture::TearDown();
    }
};

TEST_F(EquipPagesScreenTest, TheRoomPageShowsTheRecordAndItsSheetOpensOverIt) {
    CCust cust;
    cust.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    cust.m_res.m_strRoomNo = "１２０３";
    cust.m_res.m_strPropertyKind = "マンション";
    cust.m_res.m_nWaterMode = 2;
    cust.m_res.m_nWaterBore = 20;
    cust.m_res.m_strWaterFormula = "札幌市水道（口径２０㎜）";
    cust.m_res.m_nElecMode = 2;
    cust.m_res.m_nAmperes = 40;
    cust.m_res.m_strElecFormula = "電気料金（従量電灯Ｂ）";
    cust.m_res.m_strOtherEquipment = "共用宅配ロッカー、屋内駐輪場";
    // Starts at 0 so that the click on the box has something to change; the 1 expected at the end
    // can only come from the screen.
    cust.m_res.m_bLoft = 0;
    CDlgMenu dlg;
    dlg.m_pCust = &cust;
    // The window is told to open on tab 2 of the property category, so the callback finds the
    // equipment page without switching tabs.
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = CDlgMenu::CAT_PROPERTY;
    dlg.m_nStartTab = 2;
    struct Seen {
        CString water, waterFormula, bore, electric, elecFormula, ampere, other, loft, more;
        CString sheetTitle, pageTab, corner;
        int nTab = -1;
    } seen;
    // Tells a callback that never ran from a page that showed the wrong texts.
    bool bRan = false;
    Guard();
    Wx().After(300, [&] {
        bRan = true;
        Wx().Sync();
        seen.nTab = Wx().GetShownTab(dlg.m_pHost->m_tab.GetSafeHwnd());
        // Without a visible page the callback stops here, leaving the strings empty and OK
        // unpressed.
        CWnd* pPage = dlg.m_pHost->GetVisiblePage();
        if (!pPage)
            return;
        seen.water = Shown(*pPage, IDC_EQUIP_WATER_METER);
        seen.waterFormula = Shown(*pPage, IDC_EQUIP_WATER_FORMULA);
        seen.bore = Shown(*pPage, IDC_EQUIP_WATER_BORE);
        seen.electric = Shown(*pPage, IDC_EQUIP_ELECTRIC_METER);
        seen.elecFormula = Shown(*pPage, IDC_EQUIP_ELECTRIC_FORMULA);
        seen.ampere = Shown(*pPage, IDC_EQUIP_AMPERE);
        seen.other = Shown(*pPage, IDC_EQUIP_OTHER);
        seen.loft = Shown(*pPage, IDC_EQUIP_LOFT);
        seen.more = Shown(*pPage, IDC_EQUIP_MORE);
        Shot(dlg, "room-equipment-page");
        Wx().ClickButton(pPage->GetDlgItem(IDC_EQUIP_LOFT)->GetSafeHwnd());
        // A click may take effect later than the call returns, so up to 100 rounds are given for
        // the tick to appear. The limit keeps a lost click from looping forever; the check of
        // m_bLoft then fails.
        for (int i = 0; i < 100 && pPage->IsDlgButtonChecked(IDC_EQUIP_LOFT) != BST_CHECKED; ++i)
            Wx().Sync();
        // The sheet over the page: read it, tick a box on its screen, close it with OK. It is
        // looked for until it shows, however slowly the screen follows.
        auto onSheet = std::make_shared<std::function<void()>>();
        // The count is shared between runs of the function, which captures by value.
        auto nTries = std::make_shared<int>(0);
        // The function reaches itself through a weak pointer. A shared one would make it own
        // itself and never be freed; each pending timer holds the strong pointer that keeps it
        // alive until the next run.
        std::weak_ptr<std::function<void()>> weak = onSheet;
        *onSheet = [this, &seen, weak, nTries] {
            Wx().Sync();
            auto* pSheet = dynamic_cast<CPropertySheet*>(TopDialog());
            // The first failure makes the count 1 and schedules another try; the hundredth makes
            // it 100 and gives up. That is 99 retries at 100 ms, nearly ten seconds besides the
            // time spent in Sync.
            if (!pSheet) {
                if (auto self = weak.lock())
                    if (++*nTries < 100)
                        Wx().After(100, [self] { (*self)(); });
                return;
            }
            pSheet->GetWindowText(seen.sheetTitle);
            Wx().GetShownTab(pSheet->GetTabControl()->GetSafeHwnd(), &seen.pageTab);
            CWnd* pCond = pSheet->GetActivePage();
            seen.corner = Shown(*pCond, IDC_COND_CORNER);
            Wx().ClickButton(pCond->GetDlgItem(IDC_COND_CORNER)->GetSafeHwnd());
            // OK must not overtake the tick, or the sheet would close with the box still clear.
            for (int i = 0; i < 100 && pCond->IsDlgButtonChecked(IDC_COND_CORNER) != BST_CHECKED;
                 ++i)
                Wx().Sync();
            Shot(*pSheet, "condition-sheet");
            Wx().ClickButton(pSheet->GetDlgItem(IDOK)->GetSafeHwnd());
        };
        // Scheduled before the command is sent, because the SendMessage below does not return
        // while the sheet is open; nothing after it could reach the sheet.
        Wx().After(100, [onSheet] { (*onSheet)(); });
        // The button's command itself, so that the sheet runs before the window is closed
        // below, however slowly a simulated click would arrive.
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EQUIP_MORE, BN_CLICKED),
                           reinterpret_cast<LPARAM>(pPage->GetDlgItem(IDC_EQUIP_MORE)->GetSafeHwnd()));
        Wx().Sync();
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(2, seen.nTab);
    // The same mode 2 has different wording by meter: 子メータ for water, 子 for electricity.
    EXPECT_EQ(CString("子メータ"), seen.water);
    EXPECT_EQ(CString("札幌市水道（口径２０㎜）"), seen.waterFormula)
        << "a formula the store lacks is still shown";
    EXPECT_EQ(CString("20"), seen.bore);
    EXPECT_EQ(CString("子"), seen.electric);
    EXPECT_EQ(CString("電気料金（従量電灯Ｂ）"), seen.elecFormula);
    EXPECT_EQ(CString("40"), seen.ampere);
    EXPECT_EQ(CString("共用宅配ロッカー、屋内駐輪場"), seen.other);
    EXPECT_EQ(CString("ロフト"), seen.loft);
    EXPECT_EQ(CString("さらに指定する"), seen.more);
    EXPECT_EQ(CString(kCondSheetCaption), seen.sheetTitle);
    EXPECT_EQ(CString("位置・構造・駐車場"), seen.pageTab);
    EXPECT_EQ(CString("角部屋"), seen.corner);
    EXPECT_EQ(1, cust.m_res.m_bLoft) << "the box clicked on the screen is stored";
    // The whole word is compared: 0x20 is bit 5 alone, so the test also fails if the sheet sets
    // another bit of this word.
    EXPECT_EQ(DWORD(0x20 | 0), cust.m_res.m_arrAttrBits[0]) << "角部屋 ticked in the sheet";
    // Pressing OK has to carry the unlisted formula through unchanged; a list that stored only its
    // own entries would lose it here.
    EXPECT_EQ(CString("札幌市水道（口径２０㎜）"), cust.m_res.m_strWaterFormula);
}

TEST_F(EquipPagesScreenTest, TheBuildingPageShowsTheBuildingsTermsWithoutTheWaterPurifier) {
    CBuilding building;
    building.m_res.m_strBuildingName = "グランドメゾン札幌北二十四条駅前";
    building.m_res.m_nSewerMethod = 2;
    building.m_res.m_nGasMode = 2;
    building.m_res.m_strGasFormula = "ガス料金";
    building.m_res.m_bCsAntenna = 1;
    CBldMenu dlg;
    dlg.m_pBuilding = &building;
    CString sewer, gas, gasFormula, cs;
    // bPurifier starts true, so the final EXPECT_FALSE can pass only when the page was really
    // asked for the control.
    bool bPurifier = true, bRan = false;
    Guard();
    Wx().After(300, [&] {
        bRan = true;
        // No starting tab is given to this window, so the equipment tab is chosen here. The Sync
        // that follows lets the page change before GetVisiblePage is asked.
        Wx().SelectTab(dlg.m_pHost->m_tab.GetSafeHwnd(), 2);
        Wx().Sync();
        CWnd* pPage = dlg.m_pHost->GetVisiblePage();
        if (!pPage)
            return;
        sewer = Shown(*pPage, IDC_EQUIP_SEWER_KIND);
        gas = Shown(*pPage, IDC_EQUIP_GAS_METER);
        gasFormula = Shown(*pPage, IDC_EQUIP_GAS_FORMULA);
        cs = Shown(*pPage, IDC_EQUIP_CS_ANTENNA);
        // A null result means that the building's page has no such control at all, which is
        // stricter than its being hidden.
        bPurifier = pPage->GetDlgItem(IDC_EQUIP_WATER_PURIFIER) != nullptr;
        Shot(dlg, "building-equipment-page");
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(bRan);
    EXPECT_EQ(CString("浄化槽"), sewer);
    EXPECT_EQ(CString("子"), gas);
    EXPECT_EQ(CString("ガス料金"), gasFormula);
    EXPECT_EQ(CString("CSアンテナ"), cs);
    EXPECT_FALSE(bPurifier);
    EXPECT_EQ(0, dlg.m_bChanged) << "shown and closed: nothing changed";
}

} // namespace
