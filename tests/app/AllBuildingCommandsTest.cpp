// The commands over all buildings, the arrears list and the jump, driven through their
// menus and dialogs on a started program: two buildings, メゾン青葉 (101 山田太郎, 102
// 佐藤花子) and けやき荘 (201 鈴木一郎), or none at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <map>

#include "app/DemandCond.h"
#include "app/MainFrame.h"
#include "app/SetPenalty.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/PenaltyFee.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/allbld_ids.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/picker_ids.h"
#include "resources/tavelin/resource.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;

class AllBuildingCommandsTest : public StoreTest::Fixture {
protected:
    // The order matters: the old profile goes first, then the records are made and the new profile
    // points at their folder, and only then does InitInstance start the program on them. Made
    // later, the buildings would be missing from the document the tests look into.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        // SetUp runs on the complete object, so this virtual call reaches the override in
        // NoBuildingTest; from a constructor it would not.
        if (WithBuildings()) {
            MakeBuilding(kAoba, "メゾン青葉", "1",
                         {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", "佐藤花子"}});
            MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
        }
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
        // Drops whatever the start itself showed, so that the tests can count messages from zero
        // and read the first one at index 0.
        Box().ClearShown();
    }
    void TearDown() override {
        // gtest runs TearDown even when an ASSERT in SetUp failed, so the document and the mutex
        // may both be absent here and are checked before use. The document is closed while the
        // program is still up, ahead of ExitInstance.
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    virtual bool WithBuildings() const { return true; }

    CMainFrame* Frame() { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CTavelinView* View() { return static_cast<CTavelinView*>(Frame()->GetActiveView()); }
    void Command(UINT nID) { Frame()->SendMessage(WM_COMMAND, nID, 0); }
    static CString LastMessage() {
        // An empty text stands for "nothing shown", because back() on an empty list is undefined.
        return Box().GetShown().empty() ? CString() : Box().GetShown().back().text;
    }
    static void Click(CDialog& d, int nID) {
        // A failed ASSERT leaves only this helper; the calling script goes on with its next step.
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    static CString Text(CDialog& d, int nID) {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    // Maps the name of each regular file directly in the data folder to its bytes. Two equal maps
    // therefore mean that no such file was added, removed or altered in between. Subfolders are
    // left out, and a folder that cannot be opened gives an empty map.
    std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> files;
        DIR* pDir = opendir(m_osData.c_str());
        while (dirent* pEntry = pDir ? readdir(pDir) : nullptr)
            if (pEntry->d_type == DT_REG)
                files[pEntry->d_name] = Bytes(m_osData + "/" + pEntry->d_name);
        if (pDir)
            closedir(pDir);
        return files;
    }
    // Copies the rules out as (days, fee) pairs in their order, so they compare by value and stay
    // as they were when the record changes later.
    static std::vector<std::pair<int, int>> Rules(const CRes& res) {
        std::vector<std::pair<int, int>> rules;
        for (INT_PTR i = 0; i < res.m_arrPenaltyFees.GetSize(); ++i)
            rules.emplace_back(res.m_arrPenaltyFees[i]->m_nDays, res.m_arrPenaltyFees[i]->m_nFee);
        return rules;
    }
};

class NoBuildingTest : public AllBuildingCommandsTest {
protected:
    bool WithBuildings() const override { return false; }
};

// Nothing to start from: each command says so and opens no dialog.
TEST_F(NoBuildingTest, EveryCommandAsksForABuildingFirst) {
    for (UINT nID : {ID_ARREARS_FEE, ID_CANCEL_RECEIPTS, ID_CANCEL_BILLS, ID_RENAME_ITEMS,
                     ID_CLEAN_SLIPS, ID_CHECK_DEBIT_NUMBERS, ID_JUMP, ID_SHOW_ARREARS}) {
        // Cleared for each command, so the count of one below belongs to this command alone and
        // not to those before it.
        Box().ClearShown();
        Command(nID);
        ASSERT_EQ(1u, Box().GetShown().size()) << nID;
        EXPECT_EQ(CString("先に物件登録を行ってください"), LastMessage()) << nID;
    }
    // Nothing clears the list of opened dialogs inside the loop, so this single check covers all
    // the commands.
    EXPECT_TRUE(AfxGetDialogDriver().GetOpened().empty());
}

// The rules start from the first building's; an added rule goes to the end, and the list
// reaches every record once confirmed. A "no" to the question changes no file.
TEST_F(AllBuildingCommandsTest, ArrearsFeeRulesAreEditedAndCopiedEverywhere) {
    const std::vector<std::pair<int, int>> first =
        Rules(theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[0]->m_res);
    // "No" comes first on purpose: the "yes" pass starts from the same rules again and must show
    // the same number of rows. Had the refused rule been kept in memory, the second pass would
    // count one row more.
    for (int nAnswer : {IDNO, IDYES}) {
        SCOPED_TRACE(nAnswer);
        const auto before = Files();
        int nRows = 0;
        AfxGetDialogDriver().OnDialog(IDD_SET_PENALTY, [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(CString("滞納時の事務手数料の設定"), caption);
            // The inner dialog's script is registered before the click on the add button, because
            // that click opens the dialog and returns only after it has closed.
            AfxGetDialogDriver().OnDialog(IDD_PENALTY, [](CDialog& p) {
                p.SetDlgItemText(IDC_PENALTY_DAYS, "3");
                p.SetDlgItemText(IDC_PENALTY_FEE, "300");
                p.SendMessage(WM_COMMAND, IDOK, 0);
            });
            Click(d, IDC_SETPEN_ADD);
            // Read while the dialog is still open. With two rules to start from, the grid has the
            // header, those two and the new one: 4 rows, which is first.size() + 2.
            nRows = static_cast<CSetPenalty&>(d).m_grid.m_nRows;
            Click(d, IDOK);
        });
        // The answer has to be waiting before the command is sent, since SendMessage returns only
        // when the whole command, question included, is over.
        Box().Answer(nAnswer);
        Command(ID_ARREARS_FEE);
        EXPECT_EQ(static_cast<int>(first.size()) + 2, nRows) << "the header and the new rule";
        // The question is looked up at index 0 and not as the last message, because after a "yes"
        // more messages may follow it; after a "no" it has to be the only one.
        ASSERT_FALSE(Box().GetShown().empty());
        EXPECT_EQ(CString("全ての建物の滞納事務手数料の設定をこの設定にしてもよろしいですか？"),
                  Box().GetShown()[0].text);
        if (nAnswer == IDNO) {
            EXPECT_EQ(1u, Box().GetShown().size());
            EXPECT_EQ(before, Files());
        }
        Box().ClearShown();
    }
    std::vector<std::pair<int, int>> expected = first;
    expected.emplace_back(3, 300);
    // The rules came from the first building, so room 201 of the other building shows that the
    // copy crosses buildings, and the two rooms of the first that it reaches each tenancy there.
    for (DWORD nId : {kAoba101, kAoba102, kKeyaki201})
        EXPECT_EQ(expected, Rules(Tenancy(nId)->m_res)) << std::hex << nId;
}

// Both texts go the same way: the question is answered with "yes", the command carries on, and a
// second message ends it with the files untouched.
TEST_F(AllBuildingCommandsTest, AnUnreadableCancelDateChangesNothing) {
    const auto before = Files();
    CDate today;
    today.SetToday();
    for (const char* text : {"あした", "2025/6/16"}) {
        SCOPED_TRACE(text);
        Box().ClearShown();
        Box().Answer(IDYES);
        AfxGetDialogDriver().OnDialog(IDD_UNRECEIPT_DATE, [&](CDialog& d) {
            // Checked before the text is replaced: the dialog opens with today's date, and with
            // cash already ticked.
            EXPECT_EQ(CString(FormatDateText(today, FALSE)), Text(d, IDC_UNRCPT_DATE));
            EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_UNRCPT_CASH));
            d.SetDlgItemText(IDC_UNRCPT_DATE, text);
            Click(d, IDOK);
        });
        Command(ID_CANCEL_RECEIPTS);
        ASSERT_EQ(2u, Box().GetShown().size());
        EXPECT_EQ(CString("指定した日の入金を取り消します。よろしいですか？"),
                  Box().GetShown()[0].text);
    }
    // The box is cleared at the start of each pass, so this is the message of the last text; the
    // file comparison after it covers both passes.
    EXPECT_EQ(CString("指定された日の入金はありません"), LastMessage());
    EXPECT_EQ(before, Files());
}

TEST_F(AllBuildingCommandsTest, AnEmptyNewItemNameIsRefusedAndTheDialogStays) {
    // Puts the item into one tenancy of each building and into no building record, which is where
    // the 0 buildings and 2 rooms of the final message come from. The change is saved through a
    // separate CCust, and m_nCustId is set before LoadFromFile because it tells the new object
    // which record to read.
    for (DWORD nId : {kAoba101, kKeyaki201}) {
        CCust cust;
        cust.m_nCustId = nId;
        ASSERT_TRUE(cust.LoadFromFile());
        cust.m_res.m_arrMoveInItems.Add(new CItem("鍵交換費"));
        ASSERT_TRUE(cust.SaveToFile());
    }
    AfxGetDialogDriver().OnDialog(IDD_REPLACE_ITEM_NAME, [&](CDialog& d) {
        d.SetDlgItemText(IDC_RENAME_OLD, "鍵交換費");
        // The new name is still empty at this first OK. That the same dialog then takes a name and
        // a second OK shows that the refusal did not close it.
        Click(d, IDOK);
        ASSERT_EQ(1u, Box().GetShown().size());
        EXPECT_EQ(CString("新しい項目名を入力してください"), LastMessage());
        d.SetDlgItemText(IDC_RENAME_NEW, "鍵交換代");
        Click(d, IDOK);
    });
    Command(ID_RENAME_ITEMS);
    EXPECT_EQ(CString("項目名「鍵交換費」を「鍵交換代」に，建物0件，部屋2件で変更しました。"),
              LastMessage());
    for (DWORD nId : {kAoba101, kKeyaki201}) {
        const auto pCust = Tenancy(nId);
        const CItemArray& items = pCust->m_res.m_arrMoveInItems;
        // The item was appended, so the last place is where the new name must stand.
        EXPECT_EQ(CString("鍵交換代"), items.GetAt(items.GetSize() - 1)->m_strName);
    }
}

// Runs three commands in a row on data that gives them nothing to do, so the counts are zero. The
// messages are not cleared in between: index 0 stays the question of the first command, while
// LastMessage moves on to the end of each.
TEST_F(AllBuildingCommandsTest, BillCancelArchivingAndTheContractCheckEndWithTheirMessages) {
    Box().Answer(IDYES);
    Command(ID_CANCEL_BILLS);
    EXPECT_EQ(CString("来月分の未入金の請求書を取り消しますか？"), Box().GetShown()[0].text);
    EXPECT_EQ(CString("終了しました\n\n0件の請求書を取り消しました。"), LastMessage());

    AfxGetDialogDriver().OnDialog(IDD_DIET_OPTION, [&](CDialog& d) {
        // The number of months offered is accepted as it stands.
        EXPECT_EQ(CString("3"), Text(d, IDC_DIET_MONTHS));
        Click(d, IDOK);
    });
    Command(ID_CLEAN_SLIPS);
    EXPECT_EQ(CString("建物0件，部屋0件の伝票を書庫に移動しました。"), LastMessage());

    Command(ID_CHECK_DEBIT_NUMBERS);
    EXPECT_EQ(CString("二重登録はありません"), LastMessage());
}

// The bank combos follow the target; the document combo offers only "作成しない"; OK lists
// the tenants in arrears.
TEST_F(AllBuildingCommandsTest, ArrearsConditionsEnableTheBankOfTheirTargetAndListTheArrears) {
    AfxGetDialogDriver().OnDialog(IDD_TAINOU_COND, [&](CDialog& d) {
        auto enabled = [&](int nID) { return d.GetDlgItem(nID)->IsWindowEnabled() != FALSE; };
        // Before a target is clicked neither bank can be chosen. The clicks below then go through
        // the three targets: debit enables the first combo only, no debit the second only, and all
        // neither.
        EXPECT_FALSE(enabled(IDC_TAINOU_DEBIT_BANK));
        EXPECT_FALSE(enabled(IDC_TAINOU_OTHER_BANK));
        Click(d, IDC_TAINOU_DEBIT);
        EXPECT_TRUE(enabled(IDC_TAINOU_DEBIT_BANK));
        EXPECT_FALSE(enabled(IDC_TAINOU_OTHER_BANK));
        d.SetDlgItemText(IDC_TAINOU_DEBIT_BANK, "琉球");
        Click(d, IDC_TAINOU_NO_DEBIT);
        EXPECT_FALSE(enabled(IDC_TAINOU_DEBIT_BANK));
        EXPECT_TRUE(enabled(IDC_TAINOU_OTHER_BANK));
        Click(d, IDC_TAINOU_ALL);
        EXPECT_FALSE(enabled(IDC_TAINOU_OTHER_BANK));
        auto* pBanks = static_cast<CComboBox*>(d.GetDlgItem(IDC_TAINOU_OTHER_BANK));
        EXPECT_EQ(4, pBanks->GetCount());
        auto* pDocs = static_cast<CComboBox*>(d.GetDlgItem(IDC_TAINOU_DOCUMENT));
        ASSERT_EQ(1, pDocs->GetCount());
        CString strDoc;
        pDocs->GetLBText(0, strDoc);
        EXPECT_EQ(CString("作成しない"), strDoc);
        EXPECT_EQ(0, pDocs->GetCurSel());
        Click(d, IDOK);
    });
    Command(ID_SHOW_ARREARS);
    // One opened dialog in total: the list appears in the main view and not in a further dialog.
    ASSERT_EQ(1u, AfxGetDialogDriver().GetOpened().size());
    EXPECT_EQ(IDOK, AfxGetDialogDriver().GetOpened()[0].nResult);
    // Nobody is in arrears: only the building rows stay, closed.
    EXPECT_EQ(2, View()->GetListCtrl().GetItemCount());
}

// A tenant's name finds the room; ジャンプ opens its building alone and selects the row.
TEST_F(AllBuildingCommandsTest, TheJumpSelectsTheRoomItFound) {
    AfxGetDialogDriver().OnDialog(IDD_JUMP_COND, [&](CDialog& d) {
        d.SetDlgItemText(IDC_FIND_TEXT, "鈴木");
        // IDOK runs the search here and leaves the dialog open; the result list is read and the
        // jump button clicked after it.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_FIND_LIST));
        ASSERT_EQ(1, pList->GetCount());
        pList->SetCurSel(0);
        Click(d, IDC_JUMP_GO);
    });
    Command(ID_JUMP);
    CListCtrl& list = View()->GetListCtrl();
    // With both buildings open there would be 5 rows, two buildings and three rooms; 3 means that
    // only the found room's building was opened.
    ASSERT_EQ(3, list.GetItemCount()) << "two buildings and the room of けやき荘";
    const CBuilding* pKeyaki = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[1];
    // A room's row is found by the pointer to its tenant. Rows 0 and 1 are the buildings, so the
    // only room of the second one is row 2.
    const int nRow = View()->FindRowByData(pKeyaki->m_arrTenants[0]);
    ASSERT_EQ(2, nRow);
    EXPECT_TRUE(list.GetItemState(nRow, LVIS_SELECTED));
}

// The invoice run's conditions: the choices of the send-to combo, and the last values kept
// for the next run.
TEST_F(AllBuildingCommandsTest, InvoiceConditionsAreReadAndKeptForTheNextRun) {
    AfxGetDialogDriver().OnDialog(IDD_DEMAND_COND, [&](CDialog& d) {
        EXPECT_EQ(3, static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMAND_SEND_TO))->GetCount());
        EXPECT_EQ(CString("0"), Text(d, IDC_DEMAND_START));
        d.SetDlgItemText(IDC_DEMAND_START, "100");
        d.SetDlgItemText(IDC_DEMAND_END, "250");
        // Index 2 is the last of the three choices, so it cannot be mistaken for a combo left at
        // its first entry.
        static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMAND_SEND_TO))->SelectByUser(2);
        Click(d, IDOK);
    });
    CDemandCond dlg;
    // The dialog is used directly, without its menu command, so the test itself loads the
    // conditions before DoModal and saves them after OK.
    dlg.LoadConditions();
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(100, dlg.m_nStart);
    EXPECT_EQ(250, dlg.m_nEnd);
    EXPECT_EQ(2, dlg.m_nSendTo);
    dlg.SaveConditions();
    // A fresh object that never showed a dialog: 100, 250 and 2 can reach it only through what
    // SaveConditions stored.
    CDemandCond next;
    next.LoadConditions();
    EXPECT_EQ(100, next.m_nStart);
    EXPECT_EQ(250, next.m_nEnd);
    EXPECT_EQ(2, next.m_nSendTo);
}

} // namespace
