// The building printouts page over a data folder: メゾン青葉 with room 101 (let) and 102
// (vacant). The roster's values, its CSV file and its pages on the recording context, and
// the return of archived slips with another PC holding one tenancy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "editors/BldMenu.h"
#include "editors/MenuDoc.h"
#include "editors/MenuDocBld.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/CustArchive.h"
#include "model/Item.h"
#include "model/PaymentArchive.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/io/UserPath.h"
#include "platform/shell/FileDialog.h"
#include "platform/shell/PrinterDC.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/printout_ids.h"
#include "resources/tavelin/store_ids.h"
#include "search/SelectPrintItem.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;

enum {
    cRoom,
    cName,
    cReading,
    cTel,
    cMobile,
    cWork,
    cWorkTel,
    cBirth,
    cAge,
    cContract,
    cRent,
    cMonthly,
    cUnpaid,
    cAccount,
    cWater,
    cSewer,
    cElec,
    cGas,
    cNote
};

CBillMonth* Slip(const char* number, int year, int month, BYTE state = 0, int total = 0) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_dateMonth = CDate(static_cast<short>(year), static_cast<short>(month), 1);
    p->m_nState = state;
    p->m_nTotal = total;
    if (total) {
        CBill* pLine = new CBill;
        pLine->m_strName = "賃貸料";
        pLine->m_nAmount = total;
        p->m_arrLines.Add(pLine);
    }
    return p;
}

std::vector<std::string> Numbers(const CBillMonthArray& list) {
    std::vector<std::string> numbers;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        numbers.push_back(static_cast<LPCSTR>(list[i]->m_strNumber));
    return numbers;
}

class MenuDocBldTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetScriptedMessageBox().ClearShown();
        MakeBuilding(kAoba, "メゾン青葉", "1",
                     {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", ""}});
        Edit(kAoba101, [](CCust& c) {
            c.m_bContracted = 1;
            c.m_strName = "山田\"タロウ\"";
            c.m_strTel = "022-111-2222";
            // A new tenancy's terms start with 賃貸料 and 共益費.
            c.m_res.m_arrMonthlyItems[0]->m_nAmount = 65000;
            c.m_res.m_arrMonthlyItems[1]->m_nAmount = 3000;
            c.m_res.m_nWaterMode = 1;
            c.m_nWaterCharge = 2480;
            c.m_arrBills.Add(Slip("B1", 2025, 5, 0, 68000));
            c.m_arrBills.Add(Slip("B2", 2025, 4, CBillMonth::statePaid, 68000));
            c.m_nDepositBalance = 1000;
        });
        Edit(kAoba102, [](CCust& c) { c.m_res.m_arrMonthlyItems[0]->m_nAmount = 58000; });
    }
    void Edit(DWORD nId, const std::function<void(CCust&)>& edit) {
        CCust cust;
        cust.m_nCustId = nId;
        ASSERT_TRUE(cust.LoadFromFile());
        edit(cust);
        ASSERT_TRUE(cust.SaveToFile());
    }
    // The building locked for editing, as the main view holds it while its menu is open.
    CBuilding* LockAoba() {
        m_store.LoadAll();
        CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, FALSE);
        if (pBuilding)
            pBuilding->LoadTenants();
        m_page.m_pBuilding = pBuilding;
        return pBuilding;
    }
    const CCust& Tenancy(int nRoom) { return *m_page.m_pBuilding->m_arrTenants[nRoom]; }

    CBuildingStore m_store;
    CMenuDocBld m_page;
};

// Each column for the let room and the vacant one: texts framed by blanks, amounts with
// their yen sign, and the columns a vacant room still shows.
TEST_F(MenuDocBldTest, RosterValuesOfALetAndAVacantRoom) {
    ASSERT_TRUE(LockAoba());
    struct Case {
        int nColumn;
        const char* let;
        const char* vacant;
        int nAlign;
        int nAmount; // of the let room
    } cases[] = {
        {cRoom, " 101 ", " 102 ", 3, 0},
        {cName, " 山田\"タロウ\" ", "", 0, 0},
        {cTel, " 022-111-2222 ", "", 0, 0},
        {cMobile, "", "", 0, 0},
        {cRent, " 65,000円 ", " 58,000円 ", 1, 65000},
        {cMonthly, " 68,000円", " 58,000円", 1, 68000},
        {cUnpaid, " 67,000円 ", "", 1, 67000},
        {cWater, " 2,480円 ", "", 1, 2480},
        {cElec, "", "", 1, 0}, // not billed for electricity
        {cNote, "　　　　　　　　　　", "　　　　　　　　　　", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CMenuDocBld::s_pszRosterColumns[c.nColumn]);
        EXPECT_EQ(CString(c.let), m_page.GetRosterValue(c.nColumn, Tenancy(0)));
        EXPECT_EQ(c.nAlign, m_page.m_nAlign);
        EXPECT_EQ(c.nAmount, m_page.m_nAmount);
        EXPECT_EQ(CString(c.vacant), m_page.GetRosterValue(c.nColumn, Tenancy(1)));
    }
}

// The header in quotes, every value as the roster shows it with inner quotes doubled, an
// empty value as an empty field; CP932 with CR LF.
TEST_F(MenuDocBldTest, RosterCsvDoublesQuotesAndLeavesEmptyFieldsBare) {
    ASSERT_TRUE(LockAoba());
    const std::string path = m_osData + "/result.csv";
    const int columns[] = {cName, cTel, cRent};
    ASSERT_TRUE(m_page.WriteRosterCsv(ProgramPath(path), columns, 3));
    const CString expected = "\"入居者\",\"電話番号\",\"賃料\"\r\n"
                             "\" 山田\"\"タロウ\"\" \",\" 022-111-2222 \",\" 65,000円 \"\r\n"
                             ",,\" 58,000円 \"\r\n";
    EXPECT_EQ(std::string(static_cast<LPCSTR>(expected)), Bytes(path));
    TestSupport::SaveArtifact(path, "csv");

    const int two[] = {cName, cTel};
    ASSERT_TRUE(m_page.WriteRosterCsv(ProgramPath(path), two, 2));
    EXPECT_NE(std::string::npos, Bytes(path).find("\r\n,\r\n")) << "the vacant room: one comma";

    const CString none = ProgramPath(m_osData + "/none/result.csv");
    EXPECT_FALSE(m_page.WriteRosterCsv(none, two, 2));
    EXPECT_EQ(
        std::vector<CString>{"ファイルが作成できません\n" + UserPath(none) +
                             "\nファイルは書きこまれていません。元のファイルは変更されていません"},
        Messages());
}

// The roster on an A4 page: title block, one row per tenancy and a totals row only when a
// chosen column is summed, with "合　計" in the first column whatever that column is.
TEST_F(MenuDocBldTest, RosterPagesTotalOnlySummedColumns) {
    ASSERT_TRUE(LockAoba());
    struct Case {
        std::vector<int> columns;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {{cRoom, cName}, {"入居者名簿", "名称：　メゾン青葉", " 101 ", " 102 "}, {"合　計"}},
        {{cRoom, cRent}, {"合　計", "123,000円 ", " 65,000円 "}, {}},
        {{cRent, cMonthly}, {"合　計", "126,000円 "}, {"123,000円 "}},
    };
    for (const Case& c : cases) {
        CRecordingDC dc(PaperCaps(AfxPaperFormat(DMPAPER_A4, DMORIENT_PORTRAIT)));
        ASSERT_TRUE(m_page.PrintRoster(&dc, c.columns.data(), static_cast<int>(c.columns.size())));
        std::vector<CString> texts;
        for (const CGdiCall& call : dc.GetOutput("String"))
            texts.push_back(call.m_strText);
        auto has = [&](const char* text) {
            return std::find(texts.begin(), texts.end(), CString(text)) != texts.end();
        };
        for (const char* text : c.present)
            EXPECT_TRUE(has(text)) << text;
        for (const char* text : c.absent)
            EXPECT_FALSE(has(text)) << text;
        EXPECT_EQ(1u, dc.GetCalls("StartPage").size());
    }
}

// Many rows run onto further pages, each with its header row again; every row appears
// exactly once.
TEST_F(MenuDocBldTest, LongRosterContinuesOnNextPagesWithTheHeader) {
    CBuilding* pBuilding = LockAoba();
    ASSERT_TRUE(pBuilding);
    // Cached tenancies only: the roster prints what the building holds in memory.
    for (int i = 0; i < 80; ++i) {
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = 0x5E100000 + i;
        pRoom->m_strRoomNo.Format("R%03d", i);
        pBuilding->m_arrRooms.Add(pRoom);
        CCust* pCust = new CCust;
        pCust->m_nCustId = pRoom->m_nCustId;
        pCust->m_res.m_strRoomNo = pRoom->m_strRoomNo;
        pBuilding->m_arrTenants.Add(pCust);
    }
    CRecordingDC dc(PaperCaps(AfxPaperFormat(DMPAPER_A4, DMORIENT_PORTRAIT)));
    const int columns[] = {cRoom};
    ASSERT_TRUE(m_page.PrintRoster(&dc, columns, 1));
    const size_t nPages = dc.GetCalls("StartPage").size();
    EXPECT_GE(nPages, 2u);
    int nHeaders = 0, nRows = 0;
    for (const CGdiCall& call : dc.GetOutput("String")) {
        nHeaders += call.m_strText == "室番号";
        nRows += call.m_strText.Left(2) == " R";
    }
    EXPECT_EQ(static_cast<int>(nPages), nHeaders);
    EXPECT_EQ(80, nRows);
}

// The building's and the tenancies' archived slips come back in month order; room 102,
// held by another PC, keeps its slips in the archive and its file as it was.
TEST_F(MenuDocBldTest, ArchivedSlipsReturnExceptToATenancyAnotherPcHolds) {
    {
        CBuildingArchive dat;
        CPayBuilding* pPay = new CPayBuilding;
        pPay->m_nBuildingId = kAoba;
        pPay->m_arrFeeSlips.Add(Slip("F1", 2024, 1));
        pPay->m_arrFeeSlips.Add(Slip("F2", 2024, 3));
        pPay->m_arrSettlements.Add(Slip("S1", 2024, 2));
        dat.m_arrBuildings.Add(pPay);
        CPayBuilding* pOther = new CPayBuilding;
        pOther->m_nBuildingId = 0x5E000099;
        pOther->m_arrFeeSlips.Add(Slip("X1", 2024, 1));
        dat.m_arrBuildings.Add(pOther);
        ASSERT_TRUE(dat.Save());
        CCustArchive cut;
        for (DWORD nId : {kAoba101, kAoba102}) {
            CPayCust* pCust = new CPayCust;
            pCust->m_nCustId = nId;
            pCust->m_arrBills.Add(Slip(nId == kAoba101 ? "A101" : "A102", 2024, 6));
            cut.m_arrCusts.Add(pCust);
        }
        ASSERT_TRUE(cut.Save());
        Edit(kAoba101, [](CCust& c) { c.m_arrBills.Add(Slip("N101", 2024, 1)); });
    }
    StoreTest::CPeer peer([](StoreTest::CPeer& self) {
        CBuildingStore store;
        store.LoadAll();
        CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
        if (pBuilding)
            pBuilding->LoadTenants();
        self.Tell(pBuilding && pBuilding->LockTenant(1) ? 'L' : 'F');
        self.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    const std::string held = Bytes(OsFile("5E000012.TVL"));
    CBuilding* pBuilding = LockAoba();
    ASSERT_TRUE(pBuilding);
    pBuilding->m_arrFeeSlips.Add(Slip("F0", 2024, 2));
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
        static_cast<CButton*>(d.GetDlgItem(IDC_OPEN_READONLY))->Click();
    });
    ASSERT_TRUE(m_page.RestoreSlips());

    EXPECT_EQ((std::vector<std::string>{"F1", "F0", "F2"}), Numbers(pBuilding->m_arrFeeSlips));
    EXPECT_EQ((std::vector<std::string>{"S1"}), Numbers(pBuilding->m_arrSettlements));
    // On the disk before the archive let them go.
    CBuilding onDisk;
    onDisk.m_nBuildingId = kAoba;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ((std::vector<std::string>{"F1", "F0", "F2"}), Numbers(onDisk.m_arrFeeSlips));
    CCust cust101;
    cust101.m_nCustId = kAoba101;
    ASSERT_TRUE(cust101.LoadFromFile());
    EXPECT_EQ((std::vector<std::string>{"N101", "A101", "B2", "B1"}), Numbers(cust101.m_arrBills));
    EXPECT_EQ(held, Bytes(OsFile("5E000012.TVL")));

    CBuildingArchive dat;
    ASSERT_TRUE(dat.Load());
    ASSERT_EQ(2, dat.m_arrBuildings.GetSize());
    EXPECT_EQ(0, dat.m_arrBuildings[0]->m_arrFeeSlips.GetSize());
    EXPECT_EQ(0, dat.m_arrBuildings[0]->m_arrSettlements.GetSize());
    EXPECT_EQ((std::vector<std::string>{"X1"}), Numbers(dat.m_arrBuildings[1]->m_arrFeeSlips));
    CCustArchive cut;
    ASSERT_TRUE(cut.Load());
    ASSERT_EQ(2, cut.m_arrCusts.GetSize());
    EXPECT_EQ(0, cut.m_arrCusts[0]->m_arrBills.GetSize());
    EXPECT_EQ((std::vector<std::string>{"A102"}), Numbers(cut.m_arrCusts[1]->m_arrBills))
        << "the held tenancy's slips stay archived";
}

// A building opened read-only would never be written: nothing leaves the archive.
TEST_F(MenuDocBldTest, ReadOnlyBuildingRefusesAndLeavesTheArchive) {
    CBuildingArchive dat;
    CPayBuilding* pPay = new CPayBuilding;
    pPay->m_nBuildingId = kAoba;
    pPay->m_arrFeeSlips.Add(Slip("F1", 2024, 1));
    dat.m_arrBuildings.Add(pPay);
    ASSERT_TRUE(dat.Save());
    const std::string before = Bytes(OsFile("ARCHIVE.DAT"));
    CBuilding* pBuilding = LockAoba();
    ASSERT_TRUE(pBuilding);
    pBuilding->m_bReadOnly = 1;
    EXPECT_FALSE(m_page.RestoreSlips());
    pBuilding->m_bReadOnly = 0;
    EXPECT_EQ(0, pBuilding->m_arrFeeSlips.GetSize());
    EXPECT_EQ(before, Bytes(OsFile("ARCHIVE.DAT")));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(-1, Messages()[0].Find("読み取り専用"));
}

// No archive at all: nothing to return, and still done.
TEST_F(MenuDocBldTest, NoArchivedSlipsIsStillDone) {
    ASSERT_TRUE(LockAoba());
    EXPECT_TRUE(m_page.RestoreSlips());
    EXPECT_TRUE(Messages().empty());
}

// The column chooser keeps the chosen indices in list order, stays open without a choice,
// and refuses more columns than a printout takes rather than dropping some unseen.
TEST_F(MenuDocBldTest, ColumnChooserReturnsChosenIndicesInListOrder) {
    struct Case {
        std::vector<int> clicks;
        INT_PTR nResult;
        std::vector<int> chosen;
        size_t nMessages;
    } cases[] = {
        {{}, IDCANCEL, {}, 0}, // OK does nothing; the user cancels
        {{10, 0, 18}, IDOK, {0, 10, 18}, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         IDOK,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         0},
    };
    for (const Case& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        CString caption;
        int nCount = 0;
        AfxGetDialogDriver().OnDialog(IDD_SELECT_PRINT_ITEM, [&](CDialog& d) {
            d.GetWindowText(caption);
            CListBox* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELITEM_LIST));
            nCount = pList->GetCount();
            for (int i : c.clicks)
                pList->ClickItem(i);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            if (!d.IsEnded())
                static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
        CSelectPrintItem dlg;
        dlg.m_ppszItems = CMenuDocBld::s_pszRosterColumns;
        EXPECT_EQ(c.nResult, dlg.DoModal());
        EXPECT_EQ(CString("出力項目の選択"), caption);
        EXPECT_EQ(19, nCount);
        if (c.nResult == IDOK) {
            EXPECT_EQ(c.chosen,
                      std::vector<int>(dlg.m_arrSelected, dlg.m_arrSelected + dlg.m_nSelected));
        }
        EXPECT_EQ(c.nMessages, Messages().size());
    }
    // 21 of a longer list: said, and the dialog stays.
    std::vector<CString> names(25);
    std::vector<const char*> items;
    for (int i = 0; i < 25; ++i) {
        names[i].Format("項目%d", i);
        items.push_back(names[i]);
    }
    items.push_back(nullptr);
    AfxGetDialogDriver().OnDialog(IDD_SELECT_PRINT_ITEM, [&](CDialog& d) {
        CListBox* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELITEM_LIST));
        for (int i = 0; i < 21; ++i)
            pList->ClickItem(i);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_FALSE(d.IsEnded());
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    CSelectPrintItem dlg;
    dlg.m_ppszItems = items.data();
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(std::vector<CString>{"選択できる項目は20個までです。"}, Messages());
}

// The category is reached from the building menu window: its one tab, its guide line, and
// the CSV button through the chooser and the save dialog.
TEST_F(MenuDocBldTest, BuildingMenuWindowOpensThePrintoutsAndWritesTheCsv) {
    CBuilding* pBuilding = LockAoba();
    ASSERT_TRUE(pBuilding);
    const std::string path = m_osData + "/roster.csv";
    AfxGetDialogDriver().OnDialog(IDD_SELECT_PRINT_ITEM, [](CDialog& d) {
        static_cast<CListBox*>(d.GetDlgItem(IDC_SELITEM_LIST))->ClickItem(0);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    AfxGetDialogDriver().OnDialog("CFileDialog", [&](CDialog& d) {
        EXPECT_EQ(CString("result.csv"), static_cast<CFileDialog&>(d).GetInitialName());
        d.SetDlgItemText(IDC_FILE_NAME, ProgramPath(path));
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CString tab, guide;
    BOOL bEnabled = FALSE;
    CBldMenu dlg;
    dlg.m_pBuilding = pBuilding;
    AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
        CBldMenu& w = static_cast<CBldMenu&>(d);
        bEnabled = w.IsCategoryEnabled(CBldMenu::CAT_PRINT);
        static_cast<CButton*>(w.GetDlgItem(IDC_BLDMENU_CAT_PRINT))->Click();
        ASSERT_NE(nullptr, w.m_pHost);
        EXPECT_TRUE(w.m_pHost->IsKindOf(RUNTIME_CLASS(CMenuDoc)));
        tab = w.m_pHost->m_tab.GetItemText(0);
        guide = w.m_guide.m_strText;
        CMenuPage* pPage = w.m_pHost->GetVisiblePage();
        ASSERT_NE(nullptr, pPage);
        static_cast<CButton*>(pPage->GetDlgItem(IDC_DOCBLD_ROSTER_CSV))->Click();
        static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(bEnabled);
    EXPECT_EQ(CString("印刷物"), tab);
    EXPECT_EQ(CString("建物全体に関する印刷物を作成します。"), guide);
    const CString expected = "\"室番号\"\r\n\" 101 \"\r\n\" 102 \"\r\n";
    EXPECT_EQ(std::string(static_cast<LPCSTR>(expected)), Bytes(path));
}

} // namespace
