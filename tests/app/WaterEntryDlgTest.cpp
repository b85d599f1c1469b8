// The water entry windows as the billing tab opens them from a building's row, over a data
// folder on disk: the window the building's terms ask for, a reading typed into a cell and
// carried on by Enter, the grid's rows and totals, the parent meter's dialog with its
// adjustment, and the reading cycle (the clock stands at 2025-06-16 10:00: July's readings).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/BulkMenu.h"
#include "app/MenuPage1.h"
#include "app/TavelinApp.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/core/MessageBox.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/water_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"
#include "water/BuildWater.h"
#include "water/Kenshin.h"
#include "water/WaterEntryDlg.h"

extern CTavelinApp theApp;

namespace {

class WaterEntryDlgTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        m_savedEnv = theApp.m_env;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_nRights = 1023;
        theApp.m_calcData.SetFolder("");
        CCalcRule* p = new CCalcRule;
        p->m_strFuncName = "flat";
        p->m_strSource = "int flat(int u, int d) { return u * 100; }";
        p->m_strDescription = "一律100円";
        theApp.m_calcData.m_arrRules.Add(p);
        m_pRule = p;
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        auto& rules = theApp.m_calcData.m_arrRules;
        for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
            if (rules[i] == m_pRule)
                rules.RemoveAt(i);
        delete m_pRule;
        theApp.m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }
    // A building of three rooms read every month; shape changes the building and each tenancy.
    void Make(const std::function<void(CRes&)>& shape) {
        CBuilding b;
        b.m_nBuildingId = 0x30;
        b.m_strMgmtNo = "W1";
        b.m_res.m_strBuildingName = "水道荘";
        shape(b.m_res);
        const char* rooms[] = {"101", "102", "103"};
        for (int i = 0; i < 3; ++i) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = 0x301 + i;
            pRoom->m_strRoomNo = rooms[i];
            pRoom->m_strName = "入居者";
            b.m_arrRooms.Add(pRoom);
            CCust c;
            c.m_nCustId = 0x301 + i;
            c.m_strName = "入居者";
            c.m_res.m_strBuildingName = "水道荘";
            c.m_res.m_strRoomNo = rooms[i];
            c.m_res.m_strWaterFormula = "flat";
            shape(c.m_res);
            c.m_bContracted = i < 2;
            c.m_strContractDate = "2024/3/20";
            c.m_dWaterPrev = c.m_dWaterNow = 100;
            CItem* pWater = new CItem("水道料");
            pWater->m_nKind = CItem::kindWater;
            c.m_res.m_arrMonthlyItems.Add(pWater);
            ASSERT_TRUE(c.SaveToFile());
        }
        ASSERT_EQ(1, b.SaveToFile());
        m_pStore.reset(new CBuildingStore);
        m_pStore->LoadAll();
        for (INT_PTR i = 0; i < m_pStore->m_arrBuildings.GetSize(); ++i)
            m_pStore->m_arrBuildings[i]->LoadTenants();
    }
    // Opens the building's row of the billing tab; script works on the window that opens.
    void OpenFromRow(UINT nTemplate, const std::function<void(CWaterEntryDlg&)>& script) {
        bool bOpened = false;
        AfxGetDialogDriver().OnDialog(nTemplate, [&](CDialog& d) {
            bOpened = true;
            script(static_cast<CWaterEntryDlg&>(d));
            static_cast<CButton*>(d.GetDlgItem(IDC_WATER_CLOSE))->Click();
        });
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            auto* pPage = dynamic_cast<CMenuPage1*>(static_cast<CBulkMenu&>(d).GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            pPage->m_grid.m_nMouseRow = 1; // the building's row comes first
            NMHDR nm{pPage->m_grid.GetSafeHwnd(), IDC_PAGE1_GRID, static_cast<UINT>(NM_DBLCLK)};
            pPage->SendMessage(WM_NOTIFY, IDC_PAGE1_GRID, reinterpret_cast<LPARAM>(&nm));
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        CBulkMenu bulk(m_pStore.get());
        bulk.DoModal();
        EXPECT_TRUE(bOpened) << nTemplate;
    }
    static void Click(CWaterEntryDlg& d, int nRow, int nCol) {
        d.m_grid.m_nMouseRow = nRow;
        d.m_grid.m_nMouseCol = nCol;
        NMITEMACTIVATE nm{};
        nm.hdr = {d.m_grid.GetSafeHwnd(), IDC_WATER_GRID, static_cast<UINT>(NM_CLICK)};
        nm.iItem = nRow - 1;
        nm.iSubItem = nCol;
        d.SendMessage(WM_NOTIFY, IDC_WATER_GRID, reinterpret_cast<LPARAM>(&nm));
    }
    static CString Cell(CWaterEntryDlg& d, int nRow, int nCol) {
        d.m_grid.m_nRow = nRow;
        d.m_grid.m_nCol = nCol;
        return d.m_grid.GetCell()->m_strText;
    }
    static COLORREF Back(CWaterEntryDlg& d, int nRow, int nCol) {
        d.m_grid.m_nRow = nRow;
        d.m_grid.m_nCol = nCol;
        return d.m_grid.GetCell()->m_crBack;
    }
    int ChargeOnDisk(DWORD id) {
        CCust c;
        c.m_nCustId = id;
        EXPECT_TRUE(c.LoadFromFile());
        return c.m_nWaterCharge;
    }

    std::unique_ptr<CBuildingStore> m_pStore;
    CEnv m_savedEnv;
    CCalcRule* m_pRule = nullptr;
};

TEST_F(WaterEntryDlgTest, TheRowOpensTheWindowOfTheBuildingsTerms) {
    struct Case {
        const char* what;
        std::function<void(CRes&)> shape;
        UINT nTemplate;
        int nCols;
        // The built-in documents 書類作成 offers; none: the button says so first.
        std::vector<CString> offered;
    } cases[] = {
        {"monthly", [](CRes&) {}, IDD_WATER_IKKATSU, 9, {"水道検針一覧表"}},
        {"monthly with a parent meter",
         [](CRes& r) { r.m_nFlag13h = 1; },
         IDD_WATER_IKKATSU,
         10,
         {"水道検針一覧表"}},
        {"allocated",
         [](CRes& r) { r.m_nWaterMode = 3; },
         IDD_WATER_WARIATE,
         7,
         {"水道検針一覧表(割当)"}},
        {"two-month", [](CRes& r) { r.m_bReadBimonthly = TRUE; }, IDD_WATER_HENSOKU2, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.shape);
        OpenFromRow(c.nTemplate, [&](CWaterEntryDlg& d) {
            EXPECT_EQ(c.nCols, d.m_grid.m_nCols);
            EXPECT_EQ(CString("合計"), Cell(d, 4, 1));
            EXPECT_EQ(RGB(255, 255, 255), Back(d, 1, 4));
            EXPECT_EQ(RGB(192, 192, 192), Back(d, 3, 4)); // no contract
            // 請求書印刷 prints the month's invoices (the run itself: WaterEntryTest).
            EXPECT_TRUE(d.GetDlgItem(IDC_WATER_PRINT)->IsWindowEnabled());

            AfxGetScriptedMessageBox().ClearShown();
            std::vector<CString> offered;
            bool bAsked = false;
            AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
                bAsked = true;
                auto* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELDOC_LIST));
                for (int i = 0; i < pList->GetCount(); ++i) {
                    CString strRow;
                    pList->GetText(i, strRow);
                    offered.push_back(strRow);
                }
                static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
            });
            auto* pDocuments = static_cast<CButton*>(d.GetDlgItem(IDC_WATER_DOCUMENTS));
            ASSERT_TRUE(pDocuments->IsWindowEnabled());
            pDocuments->Click();
            EXPECT_TRUE(bAsked);
            EXPECT_EQ(c.offered, offered);
            EXPECT_EQ(c.offered.empty() ? 1u : 0u, AfxGetScriptedMessageBox().GetShown().size());
            // The documents are made for the month whose readings the window enters.
            const CCust& first = *d.m_pBuilding->m_arrTenants[0];
            EXPECT_EQ(7, first.m_dateBillMonth.m_nMonth);
        });
    }
}

// A click opens the editor over the cell with the reading; Enter commits it (written at
// once) and goes down the 今回指針 column to the next billable room, so that the next
// reading typed is that room's current one; from a 前回指針 Enter goes to the room's 今回指針.
TEST_F(WaterEntryDlgTest, ReadingsAreTypedInPlaceAndEnterGoesDownTheCurrentReadings) {
    Make([](CRes&) {});
    OpenFromRow(IDD_WATER_IKKATSU, [&](CWaterEntryDlg& d) {
        Click(d, 1, 4);
        ASSERT_NE(nullptr, d.m_pEditor);
        CString text;
        d.m_pEditor->GetWindowText(text);
        EXPECT_EQ(CString("100"), text);
        EXPECT_EQ(CString("一律100円 / 不明"), d.m_strFormula);
        d.m_pEditor->SetWindowText("112");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(1200, ChargeOnDisk(0x301));
        EXPECT_EQ(CString("1,200"), Cell(d, 1, 6));
        ASSERT_NE(nullptr, d.m_pEditor); // 今回指針 of room 102
        EXPECT_EQ(2, d.m_pEntry->m_nEditRow);
        EXPECT_EQ(4, d.m_pEntry->m_nEditCol);
        d.m_pEditor->SetWindowText("103");
        // Room 103 has no contract: Enter ends there.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(nullptr, d.m_pEditor);
        EXPECT_EQ(300, ChargeOnDisk(0x302));
        EXPECT_EQ(CString("100"), Cell(d, 2, 3)); // the previous reading stands
        EXPECT_EQ(CString("1,500"), Cell(d, 4, 6));
        // A room without a contract opens no editor.
        Click(d, 3, 4);
        EXPECT_EQ(nullptr, d.m_pEditor);

        // From a 前回指針 Enter goes on to the same room's 今回指針.
        Click(d, 2, 3);
        ASSERT_NE(nullptr, d.m_pEditor);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_NE(nullptr, d.m_pEditor);
        EXPECT_EQ(2, d.m_pEntry->m_nEditRow);
        EXPECT_EQ(4, d.m_pEntry->m_nEditCol);
        EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    });
}

// 親メーター shows the meter, shares its bill out with 調整金計算 and stores the meter on
// OK; 請求月変更 shows the building's cycle and sets it on every room.
TEST_F(WaterEntryDlgTest, TheParentMeterAndTheReadingCycle) {
    Make([](CRes& r) { r.m_nFlag13h = 1; });
    AfxGetDialogDriver().OnDialog(IDD_BUILD_WATER, [](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_BWATER_ADJUST)->IsWindowEnabled());
        d.SetDlgItemText(IDC_BWATER_NOW, "abc");
        d.SetDlgItemText(IDC_BWATER_BILL, "1,000");
        static_cast<CButton*>(d.GetDlgItem(IDC_BWATER_ADJUST))->Click();
        // Letters in a reading keep the dialog open with a message.
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        d.SetDlgItemText(IDC_BWATER_NOW, "345");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    AfxGetDialogDriver().OnDialog(IDD_KENSHIN, [](CDialog& d) {
        auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(IDC_KENSHIN_CYCLE));
        EXPECT_EQ(0, pCombo->GetCurSel());
        pCombo->SetCurSel(2);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    OpenFromRow(IDD_WATER_IKKATSU, [&](CWaterEntryDlg& d) {
        Click(d, 1, 4);
        d.m_pEditor->SetWindowText("105");
        Click(d, 2, 4); // another cell commits the first
        d.m_pEditor->SetWindowText("110");
        static_cast<CButton*>(d.GetDlgItem(IDC_WATER_PARENT))->Click();
        // 1000 - (500 + 1000) shared by usages 5 and 10, the cut yen to the larger user.
        EXPECT_EQ(CString("-166"), Cell(d, 1, 8));
        EXPECT_EQ(CString("-334"), Cell(d, 2, 8));
        EXPECT_EQ(345, d.m_pBuilding->m_dWaterNow);
        EXPECT_EQ(1000, d.m_pBuilding->m_nWaterTotal);
        static_cast<CButton*>(d.GetDlgItem(IDC_WATER_CYCLE))->Click();
        EXPECT_EQ(2, d.m_pBuilding->m_res.m_nWaterCycle);
    });
    std::vector<CString> shown;
    for (const auto& s : AfxGetScriptedMessageBox().GetShown())
        shown.push_back(s.text);
    EXPECT_EQ(std::vector<CString>{"検針値は数字で入力してください"}, shown);
    CCust c;
    c.m_nCustId = 0x302;
    ASSERT_TRUE(c.LoadFromFile());
    EXPECT_EQ(-334, c.m_nWaterAdjust);
    EXPECT_EQ(2, c.m_res.m_nWaterCycle);
}

// A cycle word with the month parity turned round names none of the three entries: nothing
// is chosen, and OK leaves the word as it was instead of turning it into its opposite.
TEST_F(WaterEntryDlgTest, AReadingCycleOutsideTheListIsKept) {
    Make([](CRes& r) { r.m_nWaterCycle = 9; });
    AfxGetDialogDriver().OnDialog(IDD_KENSHIN, [](CDialog& d) {
        EXPECT_EQ(-1, static_cast<CComboBox*>(d.GetDlgItem(IDC_KENSHIN_CYCLE))->GetCurSel());
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    OpenFromRow(IDD_WATER_IKKATSU, [&](CWaterEntryDlg& d) {
        static_cast<CButton*>(d.GetDlgItem(IDC_WATER_CYCLE))->Click();
        EXPECT_EQ(9, d.m_pBuilding->m_res.m_nWaterCycle);
    });
    CCust c;
    c.m_nCustId = 0x301;
    ASSERT_TRUE(c.LoadFromFile());
    EXPECT_EQ(9, c.m_res.m_nWaterCycle);
}

} // namespace
