// The vendor payment schedule and its voucher dialog, driven through "業者支払予定表...":
// what the grid shows, corrections through the voucher reaching PAYMENT.LST, paid marks,
// deletions and the archive on 閉じる, and marks that survive another PC's save, in this
// process and against a second one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/ManagePayOutSource.h"
#include "bank/PayOutSourceDlg.h"
#include "bank/PayOutSourceTable.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/MaintMaster.h"
#include "model/OutSource.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowNode.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"

extern CTavelinApp theApp;

namespace {

const BYTE kPaid = CManagePayOutSource::statePaid;

CPayOutSource* NewPayment(const char* vendor, int nDay, DWORD nBuilding, int nOwner, int nFee) {
    CPayOutSource* p = new CPayOutSource;
    p->m_dateBill = CDate(2025, 6, nDay);
    p->m_nBuildingId = nBuilding;
    p->m_strPlace = "101";
    p->m_strContent = "鍵交換";
    p->m_strVendor = vendor;
    p->m_nOwnerAmount = nOwner;
    p->m_nReferralFee = nFee;
    p->m_nVendorAmount = nOwner - nFee;
    return p;
}

// "vendor:state" of each payment of a file as another PC reads it.
std::string FileDump(BOOL bPaid) {
    CManagePayOutSource book;
    EXPECT_TRUE(bPaid ? book.LoadPaidPayments() : book.LoadPayments());
    const CPayOutSourceArray& list = bPaid ? book.m_arrPaid : book.m_arrPending;
    std::string out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out += std::string(list[i]->m_strVendor) + ":" + std::to_string(list[i]->m_nState) + " ";
    return out;
}

class PayOutSourceTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        // The application's book starts afresh for each test's folder.
        theApp.m_payOutSource.~CManagePayOutSource();
        new (&theApp.m_payOutSource) CManagePayOutSource;
        CBuilding* pBuilding = new CBuilding;
        pBuilding->m_nBuildingId = 3;
        pBuilding->m_res.m_strBuildingName = "メゾン・ド・ヴェルクイスト西新宿";
        pBuilding->m_owner.m_strName = "山田太郎";
        m_doc.m_buildingStore.m_arrBuildings.Add(pBuilding);
    }
    void TearDown() override {
        AfxGetUiState().rcWorkArea = {0, 0, 0, 0};
        theApp.m_payOutSource.~CManagePayOutSource();
        new (&theApp.m_payOutSource) CManagePayOutSource;
        AfxResetUiState();
    }

    // Writes PAYMENT.LST as another PC would: A (documented), A, B (paid), C of a building
    // that is gone.
    static void WriteFourPayments() {
        CManagePayOutSource book;
        CPayOutSource* p = NewPayment("水野設備", 2, 3, 12345, 1235);
        p->m_nState = CManagePayOutSource::stateDocumented;
        book.AddPayment(p);
        book.AddPayment(NewPayment("水野設備", 3, 3, 8000, 800));
        p = NewPayment("ガラスの森", 4, 3, 30000, 0);
        p->m_nState = kPaid;
        book.AddPayment(p);
        book.AddPayment(NewPayment("山田電気", 5, 9, 5500, 500));
        ASSERT_TRUE(book.SavePayments());
    }

    // Runs the command; the script plays the user in the schedule.
    void RunSchedule(const std::function<void(CPayOutSourceTable&)>& script) {
        AfxGetDialogDriver().OnDialog(IDD_PAY_OUTSOURCE_TABLE, [script](CDialog& d) {
            script(static_cast<CPayOutSourceTable&>(d));
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
        m_doc.OnVendorPaySchedule();
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
    }
    static void Click(CWnd& d, int nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    static void Select(CPayOutSourceTable& d, std::initializer_list<int> rows) {
        for (int i = 0; i < d.m_grid.GetItemCount(); ++i)
            d.m_grid.SetItemState(i, 0, LVIS_SELECTED);
        for (int r : rows)
            d.m_grid.SetItemState(r - 1, LVIS_SELECTED, LVIS_SELECTED);
    }
    static CString Cell(CPayOutSourceTable& d, int nRow, int nCol) {
        return d.m_grid.GetItemText(nRow - 1, nCol);
    }
    // The grid's current cell is put back: the grid selects by it.
    static COLORREF Back(CPayOutSourceTable& d, int nRow) {
        const int nKeptRow = d.m_grid.m_nRow, nKeptCol = d.m_grid.m_nCol;
        d.m_grid.m_nRow = nRow;
        d.m_grid.m_nCol = 2;
        const COLORREF cr = d.m_grid.GetCell()->m_crBack;
        d.m_grid.m_nRow = nKeptRow;
        d.m_grid.m_nCol = nKeptCol;
        return cr;
    }
    // A choice in the list's context menu; it arrives once the menu has closed.
    static void ContextMenu(CPayOutSourceTable& d, UINT nCommand) {
        AfxGetPopupMenuDriver().Choose(nCommand);
        d.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        d.PumpPosted();
    }
    static void DblClk(CPayOutSourceTable& d, int nRow) {
        d.m_grid.m_nMouseRow = nRow;
        NMHDR nm{d.m_grid.GetSafeHwnd(), IDC_PAYTABLE_LIST, static_cast<UINT>(NM_DBLCLK)};
        d.SendMessage(WM_NOTIFY, IDC_PAYTABLE_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& box : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(box.text);
        return texts;
    }

    BankMaster::DialogResources m_resources;
    BankMaster::OtherFolder m_other{"payschedule"};
    CTavelinDoc m_doc;
};

TEST_F(PayOutSourceTableTest, TheGridShowsEachPendingPaymentInItsColour) {
    WriteFourPayments();
    RunSchedule([](CPayOutSourceTable& d) {
        ASSERT_EQ(5, d.m_grid.m_nRows);
        // The vendor stands where its run begins.
        EXPECT_EQ(CString("水野設備"), Cell(d, 1, 0));
        EXPECT_EQ(CString(""), Cell(d, 2, 0));
        EXPECT_EQ(CString("ガラスの森"), Cell(d, 3, 0));
        EXPECT_EQ(CString("令和7年6月2日"), Cell(d, 1, 1));
        EXPECT_EQ(CString("メゾン・ド・ヴェルクイスト西新宿"), Cell(d, 1, 2));
        EXPECT_EQ(CString("物件が削除されています"), Cell(d, 4, 2));
        EXPECT_EQ(CString("鍵交換"), Cell(d, 1, 3));
        EXPECT_EQ(CString("11,110"), Cell(d, 1, 4));
        EXPECT_EQ(RGB(255, 255, 192), Back(d, 1));
        EXPECT_EQ(RGB(255, 255, 255), Back(d, 2));
        EXPECT_EQ(RGB(192, 192, 192), Back(d, 3));
        // The vendors' documents are made from the command's schedule.
        EXPECT_TRUE(d.GetDlgItem(IDC_PAYTABLE_DOCUMENTS)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_PAYTABLE_UNPAID)->IsWindowVisible());
    });
}

// A correction made in the voucher is written at once; 計算 takes the fee from the vendor
// list; the figures reach PAYMENT.LST as typed.
TEST_F(PayOutSourceTableTest, TheVouchersFiguresReachPaymentLst) {
    WriteFourPayments();
    {
        CMaintMaster master;
        COutSource* p = new COutSource;
        p->m_strName = "水野設備";
        p->m_nFeeMode = COutSource::feeRatio;
        p->m_dFeeRatio = 10;
        master.m_arrOutSources.Add(p);
        ASSERT_TRUE(master.SaveOutSources(theApp.m_strOtherDir));
    }
    AfxGetDialogDriver().OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& dlg) {
        auto& d = static_cast<CPayOutSourceDlg&>(dlg);
        EXPECT_EQ(CString("メゾン・ド・ヴェルクイスト西新宿"), d.m_strBuilding);
        EXPECT_EQ(CString("山田太郎"), d.m_strOwner);
        EXPECT_EQ(CString("12,345"), d.m_strOwnerCharge);
        // A new owner charge alone does not recompute; 計算 does, by the vendor's ratio.
        d.SetDlgItemText(IDC_PAYOS_OWNER_CHARGE, "２０，０００");
        d.GetDlgItem(IDC_PAYOS_OWNER_CHARGE)->SetFocus();
        d.GetDlgItem(IDC_PAYOS_NOTE)->SetFocus();
        CString text;
        d.GetDlgItemText(IDC_PAYOS_PAYMENT, text);
        EXPECT_EQ(CString("11,110"), text);
        Click(d, IDC_PAYOS_CALC);
        d.GetDlgItemText(IDC_PAYOS_FEE, text);
        EXPECT_EQ(CString("2,000"), text);
        d.GetDlgItemText(IDC_PAYOS_PAYMENT, text);
        EXPECT_EQ(CString("18,000"), text);
        // A fee typed and left recomputes the payment.
        d.GetDlgItem(IDC_PAYOS_FEE)->SetFocus();
        d.SetDlgItemText(IDC_PAYOS_FEE, "2500");
        d.GetDlgItem(IDC_PAYOS_NOTE)->SetFocus();
        d.GetDlgItemText(IDC_PAYOS_PAYMENT, text);
        EXPECT_EQ(CString("17,500"), text);
        d.SetDlgItemText(IDC_PAYOS_DATE, "令和7年7月1日");
        d.SetDlgItemText(IDC_PAYOS_NOTE, "7月払い");
        Click(d, IDOK);
    });
    // An unknown vendor gets the message and nothing changes.
    AfxGetDialogDriver().OnDialog(IDD_PAY_OUTSOURCE, [](CDialog& d) {
        d.SetDlgItemText(IDC_PAYOS_VENDOR, "山田電気 ");
        Click(d, IDC_PAYOS_CALC);
        CString text;
        d.GetDlgItemText(IDC_PAYOS_FEE, text);
        EXPECT_EQ(CString("500"), text);
        Click(d, IDCANCEL);
    });
    AfxGetScriptedMessageBox().Answer(IDOK);
    RunSchedule([](CPayOutSourceTable& d) {
        DblClk(d, 0); // the header: nothing opens
        DblClk(d, 1);
        EXPECT_EQ(CString("令和7年7月1日"), Cell(d, 1, 1));
        EXPECT_EQ(CString("17,500"), Cell(d, 1, 4));
        DblClk(d, 4);
    });
    EXPECT_EQ(std::vector<CString>{"作業委託登録画面で，業者を登録したものしか計算できません"},
              Shown());
    CManagePayOutSource book;
    ASSERT_TRUE(book.LoadPayments());
    ASSERT_EQ(4, book.m_arrPending.GetSize());
    const CPayOutSource& p = *book.m_arrPending[0];
    EXPECT_EQ(CString("令和7年7月1日"), CString(FormatDateText(p.m_dateBill, FALSE)));
    EXPECT_EQ(20000, p.m_nOwnerAmount);
    EXPECT_EQ(2500, p.m_nReferralFee);
    EXPECT_EQ(17500, p.m_nVendorAmount);
    EXPECT_EQ(CString("7月払い"), p.m_strNote);
    EXPECT_EQ(CManagePayOutSource::stateDocumented, p.m_nState);
    EXPECT_EQ(500, book.m_arrPending[3]->m_nReferralFee);
    TestSupport::SaveArtifact(m_other.Os("PAYMENT.LST"), "paymentlst");
}

TEST_F(PayOutSourceTableTest, MarksAndDeletionsAreSavedAndPaidOnesArchivedOnClose) {
    WriteFourPayments();
    // Nothing selected: each command says so.
    AfxGetScriptedMessageBox().Answer(IDOK);
    AfxGetScriptedMessageBox().Answer(IDOK);
    RunSchedule([](CPayOutSourceTable& d) {
        Click(d, IDC_PAYTABLE_PAID);
        ContextMenu(d, IDC_PAYTABLE_UNPAID);
        ContextMenu(d, IDC_PAYTABLE_DELETE);
    });
    EXPECT_EQ((std::vector<CString>{"支払済みにしたい行を選択してください",
                                    "未払いにしたい行を選択してください"}),
              Shown());
    AfxGetScriptedMessageBox().ClearShown();

    // Esc: marks and a deletion are saved, nothing is archived.
    AfxGetScriptedMessageBox().Answer(IDYES); // 山田電気
    AfxGetScriptedMessageBox().Answer(IDNO);  // the first 水野設備 stays
    RunSchedule([](CPayOutSourceTable& d) {
        Select(d, {1, 2});
        Click(d, IDC_PAYTABLE_PAID);
        EXPECT_EQ(RGB(192, 192, 192), Back(d, 1));
        Select(d, {3});
        ContextMenu(d, IDC_PAYTABLE_UNPAID);
        EXPECT_EQ(RGB(255, 255, 255), Back(d, 3));
        Select(d, {1, 4});
        ContextMenu(d, IDC_PAYTABLE_DELETE);
        EXPECT_EQ(4, d.m_grid.m_nRows);
    });
    EXPECT_EQ((std::vector<CString>{"山田電気(令和7年6月5日)を削除しますか",
                                    "水野設備(令和7年6月2日)を削除しますか"}),
              Shown());
    EXPECT_EQ("水野設備:5 水野設備:4 ガラスの森:0 ", FileDump(FALSE));
    EXPECT_NE(0, access(m_other.Os("PAYED.LST").c_str(), F_OK));

    // 閉じる: the two paid move to PAYED.LST, in list order.
    RunSchedule([](CPayOutSourceTable& d) {
        EXPECT_EQ(4, d.m_grid.m_nRows);
        Click(d, IDOK);
    });
    EXPECT_EQ("ガラスの森:0 ", FileDump(FALSE));
    EXPECT_EQ("水野設備:5 水野設備:4 ", FileDump(TRUE));
    TestSupport::SaveArtifact(m_other.Os("PAYED.LST"), "payedlst");
    // Every save let go of the lists' locks: no "PAYMENT.LST.lck" is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_other.folder.os))
        EXPECT_NE(".lck", entry.path().extension().string()) << entry.path();
}

// The window takes its kept place when it lies on the desktop and is large enough, else the
// desktop less a margin; 閉じる and the list keep their distances from the edges, the note
// column takes the width left, and the place is kept in "REPAY" when the window closes.
TEST_F(PayOutSourceTableTest, ThePlaceIsKeptAndTheListFollowsTheWindowsSize) {
    WriteFourPayments();
    AfxGetUiState().rcWorkArea = {0, 0, 1600, 900};
    const CRect margins(16, 16, 1584, 852);
    const struct {
        const char* name;
        int left, top, right, bottom;
        CRect expected;
    } cases[] = {
        {"nothing kept", -1, -1, -1, -1, margins},
        {"kept", 100, 50, 900, 650, CRect(100, 50, 900, 650)},
        {"wider than the desktop", 100, 50, 1700, 650, margins},
        {"too narrow", 100, 50, 150, 650, margins},
        {"upside down", 100, 650, 900, 50, margins},
    };
    struct Gaps {
        int closeRight, listRight, listBottom;
    };
    std::vector<Gaps> gaps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.WriteProfileInt("REPAY", "LEFT", c.left);
        theApp.WriteProfileInt("REPAY", "TOP", c.top);
        theApp.WriteProfileInt("REPAY", "RIGHT", c.right);
        theApp.WriteProfileInt("REPAY", "BOTTOM", c.bottom);
        RunSchedule([&](CPayOutSourceTable& d) {
            CRect rc, rcClient, rcClose, rcList, rcListClient;
            d.GetWindowRect(&rc);
            EXPECT_EQ(c.expected, rc);
            // The desktop's place is handed to the screen as such, to be taken in pixels.
            const bool bDesktop = c.expected == margins;
            EXPECT_EQ(bDesktop ? margins : CRect(), CRect(d.GetSafeHwnd()->rcDesktopPlace));
            d.GetClientRect(&rcClient);
            d.GetDlgItem(IDOK)->GetWindowRect(&rcClose);
            d.ScreenToClient(&rcClose);
            d.m_grid.GetWindowRect(&rcList);
            d.ScreenToClient(&rcList);
            gaps.push_back({rcClient.right - rcClose.right, rcClient.right - rcList.right,
                            rcClient.bottom - rcList.bottom});
            d.m_grid.GetClientRect(&rcListClient);
            UINT nTwips = 0;
            for (int i = 0; i < 6; ++i)
                nTwips += d.m_grid.m_arrColWidth[i];
            EXPECT_NEAR(rcListClient.Width() * 15, static_cast<int>(nTwips), 15);
            d.MoveWindow(120, 60, 1000, 700);
            Click(d, IDOK);
        });
        EXPECT_EQ(120, static_cast<int>(theApp.GetProfileInt("REPAY", "LEFT", -1)));
        EXPECT_EQ(60, static_cast<int>(theApp.GetProfileInt("REPAY", "TOP", -1)));
        EXPECT_EQ(1120, static_cast<int>(theApp.GetProfileInt("REPAY", "RIGHT", -1)));
        EXPECT_EQ(760, static_cast<int>(theApp.GetProfileInt("REPAY", "BOTTOM", -1)));
    }
    AfxGetUiState().rcWorkArea = {0, 0, 0, 0};
    for (const Gaps& g : gaps) {
        EXPECT_EQ(gaps[0].closeRight, g.closeRight);
        EXPECT_EQ(gaps[0].listRight, g.listRight);
        EXPECT_EQ(gaps[0].listBottom, g.listBottom);
    }
}

// Another PC saves while the schedule is open: the refill reads its save and applies this
// PC's marks again, and 閉じる archives both PCs' paid payments once.
TEST_F(PayOutSourceTableTest, ARefillKeepsThisPcsUnsavedMarks) {
    WriteFourPayments();
    RunSchedule([](CPayOutSourceTable& d) {
        Select(d, {2});
        Click(d, IDC_PAYTABLE_PAID);
        {
            CManagePayOutSource other;
            ASSERT_TRUE(other.LoadPayments());
            other.MarkPayment(other.m_arrPending[3], kPaid, 0);
            other.AddPayment(NewPayment("新しい業者", 20, 3, 1000, 100));
            ASSERT_TRUE(other.SavePayments());
        }
        d.RefreshList();
        ASSERT_EQ(6, d.m_grid.m_nRows);
        EXPECT_EQ(RGB(192, 192, 192), Back(d, 2)) << "this PC's mark survives the reload";
        EXPECT_EQ(RGB(192, 192, 192), Back(d, 4));
        EXPECT_EQ(CString("新しい業者"), Cell(d, 5, 0));
        Click(d, IDOK);
    });
    EXPECT_EQ("水野設備:1 新しい業者:0 ", FileDump(FALSE));
    EXPECT_EQ("水野設備:4 ガラスの森:4 山田電気:4 ", FileDump(TRUE));
}

// Two processes mark payments while this one's schedule is open and marks its own: every
// payment is archived exactly once.
TEST_F(PayOutSourceTableTest, TwoProcessesMarkingWhileTheScheduleIsOpenLoseNothing) {
    const int kPayments = 30;
    {
        CManagePayOutSource book;
        for (int i = 0; i < kPayments; ++i)
            book.AddPayment(
                NewPayment(("業者" + std::to_string(i)).c_str(), 1 + i % 28, 3, 1000 + i, 100));
        ASSERT_TRUE(book.SavePayments());
    }
    AfxGetDialogDriver().SetStrict(FALSE);
    // The busy prompt answers "try again" after a moment, as a waiting user would.
    for (int n = 0; n < 20000; ++n)
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
            usleep(200);
            d.EndDialog(IDOK);
        });
    RunSchedule([&](CPayOutSourceTable& d) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The other PC pays every odd payment, one at a time, archiving as it goes.
            CManagePayOutSource book;
            int nFailures = 0;
            for (int i = 1; i < kPayments; i += 2) {
                book.ReloadPaymentsIfChanged();
                for (INT_PTR k = 0; k < book.m_arrPending.GetSize(); ++k)
                    if (book.m_arrPending[k]->m_strVendor == ("業者" + std::to_string(i)).c_str())
                        book.MarkPayment(book.m_arrPending[k], kPaid, 0);
                if (!book.SavePayments())
                    ++nFailures;
                if (i % 4 == 1 && !book.ArchivePaidPayments())
                    ++nFailures;
            }
            if (!book.ArchivePaidPayments())
                ++nFailures;
            _exit(nFailures == 0 ? 0 : 1);
        }
        // This PC pays every even one through the schedule, refilling between marks; both
        // also pay payment 3.
        for (int i = 0; i < kPayments; i += 2) {
            d.RefreshList();
            Select(d, {});
            for (int r = 1; r < d.m_grid.m_nRows; ++r) {
                const CString vendor = Cell(d, r, 0);
                if (vendor == ("業者" + std::to_string(i)).c_str() || vendor == "業者3")
                    d.m_grid.SetItemState(r - 1, LVIS_SELECTED, LVIS_SELECTED);
            }
            if (d.m_grid.GetSelectedCount() > 0)
                Click(d, IDC_PAYTABLE_PAID);
            if (i % 6 == 0)
                theApp.m_payOutSource.SavePayments();
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        Click(d, IDOK);
    });
    CManagePayOutSource book;
    ASSERT_TRUE(book.LoadPayments());
    ASSERT_TRUE(book.LoadPaidPayments());
    std::map<std::string, int> paid;
    for (INT_PTR i = 0; i < book.m_arrPaid.GetSize(); ++i)
        ++paid[std::string(book.m_arrPaid[i]->m_strVendor)];
    EXPECT_EQ(0, book.m_arrPending.GetSize());
    EXPECT_EQ(static_cast<size_t>(kPayments), paid.size());
    for (int i = 0; i < kPayments; ++i)
        EXPECT_EQ(1, paid["業者" + std::to_string(i)]) << i;
}

} // namespace
