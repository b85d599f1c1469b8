// Hand corrections of a bill's slips: a paid bill set unpaid again, the remittance set and
// cleared, slips brought back from the building. Each works on the building only under its
// edit lock and refuses what the owner has already been paid. May (00000101) and June
// (00000102) are paid and their slips settled into the building.
#include <string>

#include "ledger/CustSlips.h"
#include "model/RecordFile.h"
#include "tests/ledger/LedgerFixture.h"

using namespace ledgertest;

namespace {

const CDate kPayDay(2025, 6, 16);
const BYTE kPaid = CBillMonth::statePaid;

class SlipCorrectionTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        AddMonth("00000101", 5, 31);
        AddMonth("00000102", 6, 30);
        m_cust.ApplyPayment(kPayDay, 106000, 1, "", "", FALSE);
        SettleIntoBuilding();
        AfxGetScriptedMessageBox().ClearShown();
    }
    std::string Numbers(const CBillMonthArray& list) {
        std::string s;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            s += CStringToUtf8(list[i]->m_strNumber) + "/" +
                 std::to_string(list[i]->m_nState & 0x0C) + " ";
        return s;
    }
    void Remit(const char* number) {
        Numbered(m_building.m_arrOwnerSlips, number)->m_nState |= kPaid;
        CObvention* p = new CObvention;
        p->m_strBillNumbers = "00000900";
        p->m_dateReceived = CDate(2025, 7, 10);
        p->AddClosedSlip(number);
        m_building.m_arrRemittances.Add(p);
    }
};

// June, then May, set unpaid: their slips come back in month order with no paid bits, and
// the building is written each time under its lock.
TEST_F(SlipCorrectionTest, APaidBillSetUnpaidTakesItsSlipsBack) {
    EXPECT_TRUE(ReopenPaidBill(m_cust, m_cust.m_arrBills[1]));
    EXPECT_TRUE(ReopenPaidBill(m_cust, m_cust.m_arrBills[0]));
    EXPECT_EQ("00000101/0 00000102/0 ", Numbers(m_cust.m_arrOwnerSlips));
    EXPECT_EQ("00000101/0 00000102/0 ", Numbers(m_cust.m_arrFeeSlips));
    EXPECT_EQ("", Numbers(m_building.m_arrOwnerSlips));
    EXPECT_EQ(0, m_cust.m_arrBills[0]->m_nState & kPaid);
    EXPECT_EQ(2, s_nWrites);
    EXPECT_EQ(0, s_nHeld);

    // A slip still waiting in the tenancy loses its paid bits too.
    m_cust.m_arrBills[0]->m_nState |= kPaid;
    m_cust.m_arrOwnerSlips[0]->m_nState |= 0x0C;
    EXPECT_TRUE(ReopenPaidBill(m_cust, m_cust.m_arrBills[0]));
    EXPECT_EQ("00000101/0 00000102/0 ", Numbers(m_cust.m_arrOwnerSlips));
}

// Refusals: a building another PC holds, a slip the owner was paid. Nothing changes and the
// message says why; the remitted one names the remittance's date.
TEST_F(SlipCorrectionTest, RefusalsChangeNothing) {
    Remit("00000101");
    const std::string owner = Numbers(m_building.m_arrOwnerSlips);
    struct {
        const char* what;
        bool refuseLock;
        const char* message;
    } cases[] = {
        {"lock refused", true,
         "物件ファイルを編集できないため、未入金に戻せませんでした。しばらくしてから、もう一度"
         "行ってください。"},
        {"remitted", false,
         "伝票番号00000101は2025年7月10日の送金（00000900）で家主に支払済みのため、"
         "取り消すことができません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        s_bRefuse = c.refuseLock;
        EXPECT_FALSE(ReopenPaidBill(m_cust, m_cust.m_arrBills[0]));
        EXPECT_TRUE(m_cust.m_arrBills[0]->m_nState & kPaid);
        EXPECT_EQ(owner, Numbers(m_building.m_arrOwnerSlips));
        EXPECT_EQ("", Numbers(m_cust.m_arrOwnerSlips));
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString(c.message), Shown()[0].text);
    }
    s_bRefuse = false;
    EXPECT_FALSE(ReturnSlipsToTenancy(m_cust, "00000101"));
    EXPECT_EQ(owner, Numbers(m_building.m_arrOwnerSlips));
    EXPECT_EQ(0, s_nHeld);
}

// The remittance set and cleared on both slips of the number, each written at once; slips
// brought back wait in the tenancy, the bill itself untouched.
TEST_F(SlipCorrectionTest, RemittanceAndReturnWorkOnBothSlips) {
    EXPECT_TRUE(SetSlipsRemitted(m_cust, "00000102", TRUE));
    EXPECT_EQ("00000101/0 00000102/4 ", Numbers(m_building.m_arrOwnerSlips));
    EXPECT_EQ("00000101/0 00000102/4 ", Numbers(m_building.m_arrFeeSlips));
    EXPECT_EQ(1, s_nWrites);
    EXPECT_TRUE(SetSlipsRemitted(m_cust, "00000102", FALSE));
    EXPECT_EQ("00000101/0 00000102/0 ", Numbers(m_building.m_arrFeeSlips));
    EXPECT_EQ(2, s_nWrites);
    EXPECT_FALSE(SetSlipsRemitted(m_cust, "00000999", TRUE));
    EXPECT_EQ(2, s_nWrites);

    EXPECT_TRUE(ReturnSlipsToTenancy(m_cust, "00000102"));
    EXPECT_EQ("00000102/0 ", Numbers(m_cust.m_arrOwnerSlips));
    EXPECT_EQ("00000102/0 ", Numbers(m_cust.m_arrFeeSlips));
    EXPECT_EQ("00000101/0 ", Numbers(m_building.m_arrOwnerSlips));
    EXPECT_TRUE(m_cust.m_arrBills[1]->m_nState & kPaid);
    EXPECT_EQ(3, s_nWrites);

    s_bRefuse = true;
    EXPECT_FALSE(SetSlipsRemitted(m_cust, "00000101", TRUE));
    EXPECT_EQ("00000101/0 ", Numbers(m_building.m_arrOwnerSlips));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(-1, Shown()[0].text.Find("送金の状態を変更できませんでした"));
}

} // namespace
