// The invoice or estimate dialog and its line dialog on the headless model: a new invoice
// numbered from the shared counter and filled through the grid's double click and pop-up
// menu with goods from "MASTER.DAT", a total typed over, bad input refused with the record
// untouched, Cancel after line edits, and the goods list registered and corrected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "maintenance/DemandDlg.h"
#include "maintenance/DemandItemDlg.h"
#include "model/Building.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/demand_ids.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// Runs the dialogs without a screen: a test registers a script for a dialog, and the script acts
// as the user while DoModal runs. The agency's settings are shared by the whole test program, so
// SetUp saves what it changes and TearDown puts it back. m_building receives the invoices.
class DemandDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        AfxGetDialogDriver().SetStrict(TRUE);
        m_os = TestSupport::MakeTempSubdir("demand");
        m_savedData = TestSupport::Agency().m_strDataDir;
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_strDataDir = ProgramPath(m_os);
        TestSupport::Agency().m_strOtherDir = ProgramPath(m_os);
        // With 8% and the rounding option off, the expected totals come out whole: 6,600 gives
        // 7,128 and 3,000 gives 3,240.
        TestSupport::Agency().m_env.m_nTaxRate = 8;
        TestSupport::Agency().m_env.m_dwOptions2 &= ~ENV2_TAX_ROUND_HALF;
        // The next number to be given out; the dialog shows it padded to eight digits, "00000041".
        TestSupport::Agency().m_env.m_nDemandNo = 41;
        // The list is copied before it is emptied, because GetMaintMaster gives the shared one.
        // The two names below are the entries expected in the person box.
        m_savedStaff.Copy(TestSupport::Agency().GetMaintMaster().m_arrEmployees);
        TestSupport::Agency().GetMaintMaster().m_arrEmployees.RemoveAll();
        TestSupport::Agency().GetMaintMaster().m_arrEmployees.Add("山田　太郎");
        TestSupport::Agency().GetMaintMaster().m_arrEmployees.Add("佐藤　花子");
        // Two goods another PC registered.
        TestSupport::WriteFileBytes(m_os + "/MASTER.DAT", ArchiveBytes()
                                                              .Byte(1)
                                                              .Dword(2)
                                                              .Byte(1)
                                                              .Str("蛇口パッキン")
                                                              .Str("個")
                                                              .Long(1200)
                                                              .Byte(1)
                                                              .Str("網戸張替え")
                                                              .Str("枚")
                                                              .Long(4500)
                                                              .bytes());
    }
    // Restores the shared settings and then drops resources, scripts and shown messages, so that
    // no test inherits them from this one.
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedData;
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        TestSupport::Agency().m_env = m_savedEnv;
        TestSupport::Agency().GetMaintMaster().m_arrEmployees.Copy(m_savedStaff);
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Opens 363 over the building; the script plays the user.
    int Run(const CString& strNumber, const std::function<void(CDemandDlg&)>& script) {
        // The dialog lives only in this call. What a test needs afterwards is the result, the
        // number copied to m_strNumber, and the records in m_building.
        CDemandDlg dlg;
        dlg.m_pBuilding = &m_building;
        dlg.m_strNumber = strNumber;
        dlg.m_strAddressee = "メゾン青葉台　管理組合";
        // Capturing by reference is enough here, since the script runs inside DoModal, before this
        // function returns.
        AfxGetDialogDriver().OnDialog(IDD_DEMAND, [&](CDialog& d) {
            script(static_cast<CDemandDlg&>(d));
            // A script that leaves the dialog open, for instance after a failed ASSERT, would
            // otherwise keep DoModal from coming back; it counts as Cancel.
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
        const int nResult = static_cast<int>(dlg.DoModal());
        m_strNumber = dlg.m_strNumber;
        return nResult;
    }
    // The line dialog's user, for the next time it opens.
    static void OnLine(const std::function<void(CDemandItemDlg&)>& script) {
        // The script is captured by value, because OnLine returns long before the line dialog
        // opens. It has to be called before the double click or menu command that opens the
        // dialog.
        AfxGetDialogDriver().OnDialog(IDD_DEMAND_ITEM, [script](CDialog& d) {
            script(static_cast<CDemandItemDlg&>(d));
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
    }
    static void Click(CWnd& d, int nID) {
        // Click reports whether the button took the press. A failed ASSERT leaves only this
        // helper; the script goes on.
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    // Replaces the whole text of the field, as if the user had cleared it first.
    static void Type(CWnd& d, int nID, const char* text) { d.GetDlgItem(nID)->SetWindowText(text); }
    static CString Text(CWnd& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    // The grid learns its row from m_nMouseRow, so that is set before the notification is sent.
    // Rows count from the header as 0: row 1 is the first line, which Rows returns as element 0.
    static void DblClk(CDemandDlg& d, int nRow) {
        d.m_grid.m_nMouseRow = nRow;
        NMHDR nm{d.m_grid.GetSafeHwnd(), IDC_DEMAND_LIST, static_cast<UINT>(NM_DBLCLK)};
        d.SendMessage(WM_NOTIFY, IDC_DEMAND_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    // The choice is queued before the right click, because the menu asks for it while the message
    // is handled. PumpPosted then runs what was posted, so the command has done its work when this
    // returns.
    static void Menu(CDemandDlg& d, int nRow, UINT nCommand) {
        d.m_grid.m_nMouseRow = nRow;
        AfxGetPopupMenuDriver().Choose(nCommand);
        d.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        d.PumpPosted();
    }
    // The grid as "name|quantity|unit|price|amount|note" rows below the header.
    static std::vector<std::string> Rows(CDemandDlg& d) {
        std::vector<std::string> v;
        // Six columns joined by five bars, so the blank row reads "|||||". The blank row and the
        // total row are included.
        for (int i = 0; i < d.m_grid.GetItemCount(); ++i) {
            std::string s;
            for (int c = 0; c < 6; ++c)
                s += std::string(static_cast<LPCSTR>(d.m_grid.GetItemText(i, c))) +
                     (c < 5 ? "|" : "");
            v.push_back(s);
        }
        return v;
    }
    // The texts of the message boxes so far, in order. They add up over a test until ClearShown is
    // called.
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& box : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(box.text);
        return texts;
    }
    // The bytes the record would be stored as; comparing two images finds a change in whatever the
    // record saves, not only in fields a test thinks of.
    std::string Image(CDemand& demand) {
        return StoreImage([&](CArchive& ar) { demand.Serialize(ar); });
    }

    std::string m_os;
    CString m_savedData, m_savedOther, m_strNumber;
    CEnv m_savedEnv;
    CStringArray m_savedStaff;
    CBuilding m_building;
};

// The empty number asks for a new invoice. Lines are added in two ways, from the goods list and
// typed freely, then the computed total is replaced by hand, and the saved record must hold the
// typed one.
TEST_F(DemandDlgTest, ANewInvoiceIsNumberedFilledThroughTheGridAndKeepsATypedTotal) {
    const int nResult = Run("", [&](CDemandDlg& d) {
        EXPECT_EQ(CString("00000041"), Text(d, IDC_DEMAND_NUMBER));
        EXPECT_EQ(CString("メゾン青葉台　管理組合"), Text(d, IDC_DEMAND_ADDRESSEE));
        EXPECT_TRUE(d.GetDlgItem(IDC_DEMAND_DOCUMENT)->IsWindowEnabled());
        auto* pPerson = static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMAND_PERSON));
        EXPECT_EQ(2, pPerson->GetCount());
        // No lines: the blank row and the total row with 0.
        EXPECT_EQ((std::vector<std::string>{"|||||", "合　計||||0|"}), Rows(d));
        EXPECT_EQ(CString("0"), Text(d, IDC_DEMAND_TOTAL));

        // A double click on the blank row adds a line from the goods list.
        OnLine([](CDemandItemDlg& l) {
            auto* pGood = static_cast<CComboBox*>(l.GetDlgItem(IDC_DEMITEM_GOOD));
            ASSERT_EQ(2, pGood->GetCount());
            // Choosing a good fills in unit and price from MASTER.DAT, which the two checks below
            // read back.
            ASSERT_TRUE(pGood->SelectByUser(0));
            EXPECT_EQ(CString("個"), Text(l, IDC_DEMITEM_UNIT));
            EXPECT_EQ(CString("1,200"), Text(l, IDC_DEMITEM_PRICE));
            // The focus moves into the quantity and then on to the note, because the amount is
            // worked out when the quantity is left: 3 × 1,200 = 3,600. The digit is typed
            // full-width on purpose.
            l.GetDlgItem(IDC_DEMITEM_QUANTITY)->SetFocus();
            Type(l, IDC_DEMITEM_QUANTITY, "３");
            l.GetDlgItem(IDC_DEMITEM_NOTE)->SetFocus();
            EXPECT_EQ(CString("3,600"), Text(l, IDC_DEMITEM_AMOUNT));
            Type(l, IDC_DEMITEM_NOTE, "台所・洗面所");
            Click(l, IDOK);
        });
        // With no lines yet the blank row is row 1. After this the line is row 1, the blank row 2
        // and the total row 3.
        DblClk(d, 1);
        // The total row takes no double click; the pop-up menu adds a line without goods.
        DblClk(d, 3);
        // Quantity and unit stay empty, so the amount is typed in and not computed. The comma, the
        // 円 and the full-width digits must all be accepted.
        OnLine([](CDemandItemDlg& l) {
            Type(l, IDC_DEMITEM_GOOD, "出張費");
            Type(l, IDC_DEMITEM_PRICE, "3,000円");
            Type(l, IDC_DEMITEM_AMOUNT, "３，０００");
            Click(l, IDOK);
        });
        Menu(d, 3, IDC_DEMAND_ADD);
        // The line added from the total row stands after the existing line and before the blank
        // row. The total row shows the sum without tax, 3,600 + 3,000.
        EXPECT_EQ((std::vector<std::string>{"蛇口パッキン|3|個|1,200|3,600|台所・洗面所",
                                            "出張費|||3,000|3,000|", "|||||", "合　計||||6,600|"}),
                  Rows(d));
        // The total field includes the tax: 6,600 plus 8%, 528, is 7,128.
        EXPECT_EQ(CString("7,128"), Text(d, IDC_DEMAND_TOTAL));

        Type(d, IDC_DEMAND_DELIVERY_DATE, "令和７年７月末日");
        Type(d, IDC_DEMAND_TERMS, "月末締め翌月末払い");
        static_cast<CComboBox*>(d.GetDlgItem(IDC_DEMAND_PERSON))->SelectByUser(1);
        // Typed last, after the lines are finished, so that OK has to keep 7,000 rather than
        // return to the computed 7,128.
        Type(d, IDC_DEMAND_TOTAL, "7,000円");
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, nResult);
    EXPECT_EQ(CString("00000041"), m_strNumber);
    ASSERT_EQ(1, m_building.m_arrDemands.GetSize());
    const CDemand& saved = *m_building.m_arrDemands[0];
    EXPECT_EQ(CString("00000041"), saved.m_strNumber);
    EXPECT_EQ(7000, saved.m_nTotal);
    EXPECT_EQ(CString("佐藤　花子"), saved.m_strInCharge);
    EXPECT_EQ(CString("令和７年７月末日"), saved.m_strDeliveryDate);
    EXPECT_EQ(CString("月末締め翌月末払い"), saved.m_strTerms);
    ASSERT_EQ(2, saved.m_arrItems.GetSize());
    EXPECT_EQ(3, saved.m_arrItems[0]->m_nQuantity);
    EXPECT_EQ(3600, saved.m_arrItems[0]->m_nAmount);
    // An empty quantity is stored as 0, while the grid shows it as blank.
    EXPECT_EQ(0, saved.m_arrItems[1]->m_nQuantity);
    EXPECT_TRUE(Shown().empty());
}

// Works on a record that already exists, edits, deletes and moves its lines, and then cancels. The
// image taken before must equal the one after, so the edits may not reach the record before OK.
TEST_F(DemandDlgTest, BadInputIsRefusedAndCancelLeavesTheRecordByteForByte) {
    CDemand* pRecord = new CDemand;
    pRecord->m_strNumber = "00000007";
    pRecord->m_strInCharge = "退職した担当者";
    for (const char* name : {"蛇口パッキン", "網戸張替え", "出張費"}) {
        CDemandItem* pLine = new CDemandItem;
        pLine->m_strProduct = name;
        pLine->m_nQuantity = 1;
        pLine->m_nUnitPrice = pLine->m_nAmount = 1000;
        pRecord->m_arrItems.Add(pLine);
    }
    // Three lines of 1,000 plus 8% tax.
    pRecord->m_nTotal = 3240;
    m_building.m_arrDemands.Add(pRecord);
    const std::string before = Image(*pRecord);

    // "7" must find the record numbered "00000007", so the number is matched without regard to its
    // leading zeros.
    const int nResult = Run("7", [&](CDemandDlg& d) {
        EXPECT_EQ(CString("退職した担当者"), Text(d, IDC_DEMAND_PERSON))
            << "a person not on the staff list stays as typed";
        OnLine([](CDemandItemDlg& l) {
            EXPECT_EQ(CString("網戸張替え"), Text(l, IDC_DEMITEM_GOOD));
            // A kanji numeral is not taken as a number. After each refusal the dialog must still
            // be open, and only the field at fault is corrected before the next try.
            Type(l, IDC_DEMITEM_QUANTITY, "三個");
            Click(l, IDOK);
            EXPECT_FALSE(l.IsEnded());
            Type(l, IDC_DEMITEM_QUANTITY, "2");
            Type(l, IDC_DEMITEM_PRICE, "千円");
            Click(l, IDOK);
            EXPECT_FALSE(l.IsEnded());
            Type(l, IDC_DEMITEM_PRICE, "1000");
            Type(l, IDC_DEMITEM_AMOUNT, "2000");
            Click(l, IDOK);
        });
        DblClk(d, 2);
        // The answer is queued before the delete command, which asks first. Once row 1 is gone,
        // 網戸張替え is row 1 and 出張費 row 2, so moving row 2 up puts 出張費 on top.
        AfxGetScriptedMessageBox().Answer(IDYES);
        Menu(d, 1, IDC_DEMAND_DELETE);
        Menu(d, 2, IDC_DEMAND_UP);
        EXPECT_EQ((std::vector<std::string>{"出張費|1||1,000|1,000|", "網戸張替え|2||1,000|2,000|",
                                            "|||||", "合　計||||3,000|"}),
                  Rows(d));
        // The lines now add up to 1,000 + 2,000, so the total with tax is again 3,240, the figure
        // the record started with.
        EXPECT_EQ(CString("3,240"), Text(d, IDC_DEMAND_TOTAL));
        // A bad total must keep the dialog open in the same way as a bad field in the line dialog.
        Type(d, IDC_DEMAND_TOTAL, "三千円");
        Click(d, IDOK);
        EXPECT_FALSE(d.IsEnded());
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, nResult);
    // Compared as hex, so that a difference in binary data can be read in the failure message.
    EXPECT_EQ(ToHex(before), ToHex(Image(*pRecord)));
    EXPECT_EQ(1, m_building.m_arrDemands.GetSize());
    const std::vector<CString> shown = Shown();
    // In order: the quantity, the price, the question before deleting, and the total, which is
    // refused with the same text as the price.
    ASSERT_EQ(4u, shown.size());
    EXPECT_EQ(CString("数量は数字で入力してください（全角数字も使えます）"), shown[0]);
    EXPECT_EQ(CString("金額は数字で入力してください（カンマと全角数字も使えます）"), shown[1]);
    EXPECT_EQ(CString("蛇口パッキンを削除してもよろしいですか"), shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
}

TEST_F(DemandDlgTest, ALostSlipNumberSaysSoAndAnUnavailableCounterOpensNothing) {
    // The building holds no record 99, so the dialog says so and goes on as for a new invoice,
    // with the next number from the counter.
    const int nResult = Run("00000099", [&](CDemandDlg& d) {
        EXPECT_EQ(CString("00000041"), Text(d, IDC_DEMAND_NUMBER));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, nResult);
    EXPECT_EQ(0, m_building.m_arrDemands.GetSize()) << "Cancel drops the record it made";
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("以前作成した請求書が見つかりません"), Shown()[0]);

    // No data folder: the counter says why and the dialog never shows.
    TestSupport::Agency().m_strDataDir = ProgramPath(m_os + "/missing");
    // Clears the message of the first part, so that the count at the end covers this attempt
    // alone.
    AfxGetScriptedMessageBox().ClearShown();
    CDemandDlg dlg;
    dlg.m_pBuilding = &m_building;
    // This script must not run; if the dialog did open, the test would fail here.
    AfxGetDialogDriver().OnDialog(IDD_DEMAND, [](CDialog&) { ADD_FAILURE() << "shown"; });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, m_building.m_arrDemands.GetSize());
    EXPECT_EQ(1u, Shown().size());
}

TEST_F(DemandDlgTest, TheLineDialogRegistersAndCorrectsGoodsAndWritesThemOnOk) {
    // Cancel goes first: it must leave the file as it was, so the pass with OK starts from the
    // same two goods and gets the same two messages.
    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        AfxGetScriptedMessageBox().ClearShown();
        OnLine([bOk](CDemandItemDlg& l) {
            Type(l, IDC_DEMITEM_GOOD, "蛇口パッキン");
            Type(l, IDC_DEMITEM_UNIT, "組");
            Type(l, IDC_DEMITEM_PRICE, "1,300");
            Click(l, IDC_DEMITEM_REGISTER); // listed already
            // Overwrites unit and price of the listed good with what stands in the fields, 組 and
            // 1,300. The change stays in the dialog until OK, which the pass with Cancel proves by
            // reading 1,200 from the file.
            Click(l, IDC_DEMITEM_CORRECT);
            Type(l, IDC_DEMITEM_GOOD, "ＬＥＤ電球");
            Click(l, IDC_DEMITEM_CORRECT); // not listed
            Type(l, IDC_DEMITEM_PRICE, "800");
            Type(l, IDC_DEMITEM_UNIT, "個");
            Click(l, IDC_DEMITEM_REGISTER);
            Click(l, bOk ? IDOK : IDCANCEL);
        });
        CDemandItemDlg dlg;
        EXPECT_EQ(bOk ? IDOK : IDCANCEL, dlg.DoModal());
        const std::vector<CString> shown = Shown();
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(CString("既に同一の名前で登録されています。商品名を変更してください"), shown[0]);
        EXPECT_EQ(CString("登録されていません。修正する商品名を選択してください。"), shown[1]);
        // Read afresh from the disk, so the checks see what was written and not what the dialog
        // held.
        CGoodMaster reread;
        ASSERT_EQ(CMaintMaster::readDone,
                  reread.Load(TestSupport::Agency().m_strOtherDir + "\\MASTER.DAT"));
        ASSERT_EQ(bOk ? 3 : 2, reread.m_arrGoods.GetSize());
        EXPECT_EQ(bOk ? 1300 : 1200, reread.m_arrGoods[0]->m_nPrice);
        EXPECT_EQ(CString(bOk ? "組" : "個"), reread.m_arrGoods[0]->m_strUnit);
    }
    // The last pass was the one with OK, so the new good is in the file, appended as the third.
    // The name is returned as a copy, because the list is gone when the lambda ends.
    EXPECT_EQ(CString("ＬＥＤ電球"), [] {
        CGoodMaster m;
        m.Load(TestSupport::Agency().m_strOtherDir + "\\MASTER.DAT");
        return m.m_arrGoods[2]->m_strName;
    }());
}

TEST_F(DemandDlgTest, AnUnreadableGoodsListIsSaidAndCannotBeOverwritten) {
    const std::string bytes = TestSupport::ReadFileBytes(m_os + "/MASTER.DAT");
    // Two bytes less cut the price of the last good short. The dialog must then offer no goods at
    // all, not the part that could still be read.
    TestSupport::WriteFileBytes(m_os + "/MASTER.DAT", bytes.substr(0, bytes.size() - 2));
    OnLine([](CDemandItemDlg& l) {
        EXPECT_EQ(0, static_cast<CComboBox*>(l.GetDlgItem(IDC_DEMITEM_GOOD))->GetCount());
        // The line itself can still be entered by hand and accepted with OK; only the goods list
        // is out of use.
        Type(l, IDC_DEMITEM_GOOD, "鍵交換");
        Type(l, IDC_DEMITEM_PRICE, "15000");
        Click(l, IDC_DEMITEM_REGISTER);
        Click(l, IDOK);
    });
    CDemandItemDlg dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(15000, dlg.m_nUnitPrice);
    EXPECT_EQ(2u, Shown().size());
    // The file still has its shortened length, so neither registering nor OK wrote a new list over
    // goods that could not be read.
    EXPECT_EQ(bytes.size() - 2, TestSupport::ReadFileBytes(m_os + "/MASTER.DAT").size());
}

} // namespace
