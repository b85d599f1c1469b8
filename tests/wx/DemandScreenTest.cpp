// The invoice or estimate dialog and its line dialog on the real screen, with the longest
// names and the largest amounts a job gives: what the widgets show, the grid's lines and
// total row drawn, a quantity typed into the line dialog coming back as the amount, and
// Cancel leaving the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "maintenance/DemandDlg.h"
#include "maintenance/DemandItemDlg.h"
#include "model/Building.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/demand_ids.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/PagesScreenFixture.h"

// Builds one invoice of three lines in memory, opens the dialog on it and drives it from timers
// queued before DoModal, since DoModal does not return until the dialog ends. Each timer step
// queues the next: read the boxes and the grid, open the line dialog, type, press OK, cancel the
// invoice. The steps write what they saw into one struct, which is checked after the modal loop is
// over. The tax settings and staff list belong to the global theApp, so the fixture swaps them
// before the test and puts them back after it.
extern CTavelinApp theApp;

namespace {

class DemandScreenTest : public WxTest::PagesScreenFixture {
protected:
    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        // Saved after the base SetUp and restored before the base TearDown, so the two nest.
        m_savedEnv = theApp.m_env;
        m_savedStaff.Copy(theApp.m_maintMaster.m_arrEmployees);
        theApp.m_env.m_nTaxRate = 10;
        // With this bit cleared the tax is cut, not rounded: 10 % of 100,056,999 is 10,005,699.9
        // and counts as 10,005,699.
        theApp.m_env.m_dwOptions2 &= ~ENV2_TAX_ROUND_HALF;
        // The second name is the one the invoice carries in m_strInCharge, so the person box has
        // an entry to match.
        theApp.m_maintMaster.m_arrEmployees.RemoveAll();
        theApp.m_maintMaster.m_arrEmployees.Add("山田　太郎");
        theApp.m_maintMaster.m_arrEmployees.Add("ヴェルクイスト　エリザベート");
        std::string other = std::string(static_cast<LPCSTR>(theApp.m_strOtherDir));
        for (char& ch : other)
            if (ch == '\\')
                ch = '/';
        // The one product written here has the name and the price, 4500, of the invoice's first
        // line. The file must exist before a dialog opens.
        TestSupport::WriteFileBytes(other + "/MASTER.DAT", ArchiveBytes()
                                                               .Byte(1)
                                                               .Dword(1)
                                                               .Byte(1)
                                                               .Str("網戸張替え（防虫ネット）")
                                                               .Str("枚")
                                                               .Long(4500)
                                                               .bytes());
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        theApp.m_maintMaster.m_arrEmployees.Copy(m_savedStaff);
        WxTest::PagesScreenFixture::TearDown();
    }

    CEnv m_savedEnv;
    CStringArray m_savedStaff;
};

TEST_F(DemandScreenTest, TheInvoiceAndItsLineShowTheirTextsAndTakeAQuantity) {
    CBuilding building;
    CDemand* pRecord = new CDemand;
    pRecord->m_strNumber = "00012345";
    pRecord->m_strAddressee = "メゾン・ド・グランヴェルクイスト青葉台第二管理組合　御中";
    pRecord->m_strDeliveryDate = "令和１０年１２月３１日まで";
    pRecord->m_strValidUntil = "見積日より３０日間";
    pRecord->m_strDeliveryPlace = "東京都世田谷区青葉台一丁目";
    pRecord->m_strTerms = "月末締め翌月末日振込";
    pRecord->m_strInCharge = "ヴェルクイスト　エリザベート";
    struct LineSpec {
        const char* name;
        int nQuantity, nPrice;
        const char* note;
    } lines[] = {{"網戸張替え（防虫ネット）", 12, 4500, "２階・３階の全室"},
                 {"給湯器交換（エコジョーズ２４号）", 1, 99999999, "本体・工事費込み"},
                 {"出張費", 0, 3000, ""}};
    for (const LineSpec& spec : lines) {
        CDemandItem* pLine = new CDemandItem;
        pLine->m_strProduct = spec.name;
        pLine->m_nQuantity = spec.nQuantity;
        pLine->m_strUnit = "式";
        pLine->m_nUnitPrice = spec.nPrice;
        // A line without a quantity counts its unit price once: 0 and 3000 give 3000, where 12 and
        // 4500 give 54,000.
        pLine->m_nAmount = spec.nQuantity ? spec.nQuantity * spec.nPrice : spec.nPrice;
        pLine->m_strMemo = spec.note;
        pRecord->m_arrItems.Add(pLine);
    }
    building.m_arrDemands.Add(pRecord);
    // Taken before the dialog sees the record; the same serialization is compared at the end,
    // which covers the lines as well as the header texts.
    const std::string before = StoreImage([&](CArchive& ar) { pRecord->Serialize(ar); });

    CDemandDlg dlg;
    dlg.m_pBuilding = &building;
    // Given without the leading zeros of the stored 00012345; the dialog has to find the record
    // all the same.
    dlg.m_strNumber = "12345";
    struct Seen {
        CString number, addressee, person, total, totalAfter;
        CString good, price, amount;
        // An ink count left at -1 fails its check, so a cell that was never measured cannot pass
        // as blank or as drawn.
        int nameInk = -1, totalInk = -1, blankInk = -1;
        BOOL bDocument = TRUE;
    } seen;
    Guard();
    Wx().After(400, [&] {
        Wx().Sync();
        seen.number = Shown(dlg, IDC_DEMAND_NUMBER);
        seen.addressee = Shown(dlg, IDC_DEMAND_ADDRESSEE);
        seen.person = Shown(dlg, IDC_DEMAND_PERSON);
        seen.total = Shown(dlg, IDC_DEMAND_TOTAL);
        seen.bDocument = dlg.GetDlgItem(IDC_DEMAND_DOCUMENT)->IsWindowEnabled();
        // Grid row 1 is the first invoice line, so row 2 is the water heater, row 4 the blank row
        // after the three lines and row 5 the total, with its amount in column 4.
        seen.nameInk = DarkPixelsOfCell(dlg.m_grid, 2, 0);
        seen.totalInk = DarkPixelsOfCell(dlg.m_grid, 5, 4);
        seen.blankInk = DarkPixelsOfCell(dlg.m_grid, 4, 0);
        Shot(dlg, "demand");
        // The line dialog of the first line, as a double click on it opens it.
        dlg.m_grid.m_nMouseRow = 1;
        // Posted, not sent: the command runs the line dialog modally, and a sent message would not
        // return in time to queue the step below.
        dlg.PostMessage(WM_COMMAND, IDC_DEMAND_MODIFY, 0);
        Wx().After(600, [&] {
            Wx().Sync();
            CDialog* pLine = TopDialog();
            // The invoice itself is the top dialog when no line dialog came up, hence the
            // comparison with dlg.
            if (!pLine || pLine == &dlg) {
                ADD_FAILURE() << "the line dialog did not open";
                return;
            }
            seen.good = Shown(*pLine, IDC_DEMITEM_GOOD);
            seen.price = Shown(*pLine, IDC_DEMITEM_PRICE);
            Shot(*pLine, "demand-item");
            HWND hQuantity = pLine->GetDlgItem(IDC_DEMITEM_QUANTITY)->GetSafeHwnd();
            Wx().ClickAt(hQuantity, CPoint(5, 5));
            // End puts the caret behind the quantity 12, two Backspaces remove both digits, and
            // the 3 typed next stands alone. Tab then leaves the box, which is what recomputes the
            // amount: 3 x 4,500 = 13,500.
            Wx().PressKey(hQuantity, VK_END);
            Wx().PressKey(hQuantity, VK_BACK);
            Wx().PressKey(hQuantity, VK_BACK);
            Wx().TypeKeys(hQuantity, "3");
            Wx().PressKey(hQuantity, VK_TAB);
            // The focus moves when the toolkit gets round to it.
            Wx().After(400, [&, pLine] {
                Wx().Sync();
                // pLine is captured by value because it is a local of the callback before, which
                // has returned by now; dlg and seen are locals of the test and still live.
                seen.amount = Shown(*pLine, IDC_DEMITEM_AMOUNT);
                Shot(*pLine, "demand-item-typed");
                Wx().ClickButton(pLine->GetDlgItem(IDOK)->GetSafeHwnd());
                Wx().After(400, [&] {
                    Wx().Sync();
                    // The lines now add up to 100,016,499; the tax of 10,001,649.9 is cut to
                    // 10,001,649, which makes 110,018,148.
                    seen.totalAfter = Shown(dlg, IDC_DEMAND_TOTAL);
                    Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
                });
            });
        });
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString("00012345"), seen.number);
    EXPECT_EQ(pRecord->m_strAddressee, seen.addressee);
    EXPECT_EQ(CString("ヴェルクイスト　エリザベート"), seen.person);
    // 54,000 + 99,999,999 + 3,000 = 100,056,999 and 10 % tax cut: 110,062,698.
    EXPECT_EQ(CString("110,062,698"), seen.total);
    EXPECT_TRUE(seen.bDocument) << "the estimate's documents are made from here";
    EXPECT_GT(seen.nameInk, 20) << "a line's product is drawn";
    EXPECT_GT(seen.totalInk, 20) << "the total row's amount is drawn";
    EXPECT_EQ(0, seen.blankInk) << "the blank row stays blank";
    EXPECT_EQ(CString("網戸張替え（防虫ネット）"), seen.good);
    EXPECT_EQ(CString("4,500"), seen.price);
    EXPECT_EQ(CString("13,500"), seen.amount) << "leaving the quantity recomputes the amount";
    // 13,500 + 99,999,999 + 3,000 with tax.
    EXPECT_EQ(CString("110,018,148"), seen.totalAfter);
    // The changed line had already reached the invoice's total before Cancel, so equal images show
    // that the dialog did not edit the record in place. Hex keeps a mismatch readable.
    EXPECT_EQ(ToHex(before), ToHex(StoreImage([&](CArchive& ar) { pRecord->Serialize(ar); })))
        << "Cancel leaves the record as it was";
}

} // namespace
