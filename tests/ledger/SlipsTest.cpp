// Slips of existing bills: which charge item a bill line came from, the slips built for a
// bill (each line with its own amount and tax), slips made again after they were lost, and
// an issued bill cancelled with its slips.
#include "model/RecordFile.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

using namespace ledgertest;

namespace {

const int M = CBill::kindMonthly;

class SlipsTest : public LedgerFixture {};

TEST_F(SlipsTest, ItemOfALine) {
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("駐車料（1台目）", 8000, CItem::natureToOwner));
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("町会費", 80000, CItem::natureToOwner));
    const CItemArray& items = m_cust.m_res.m_arrMonthlyItems;
    struct Case {
        const char* line;
        int amount;
        const CItem* item;
    } cases[] = {
        {"賃貸料（7月分）", 1, items[0]}, {"日割賃貸料", 1, items[0]}, {"共益費", 1, items[1]},
        {"駐車料", 1, items[2]},          {"家賃", 80000, items[3]},   {"家賃", 1234, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item, m_cust.FindMonthlyItemForLine(c.line, c.amount)) << c.line;
}

struct SlipCase {
    const char* title;
    DWORD options;
    CItem* item;
    std::vector<Line> bill;
    std::vector<Line> owner;
    int ownerTotal;
    std::vector<Line> fee;
    int feeTotal;
    int agentHeld, ownerHeld;
};

// Slips of one bill line; the fixture's rent and common fee items stand beside the case's.
TEST_F(SlipsTest, SlipsOfABill) {
    const int K = CBill::kindOfficeFee;
    const SlipCase cases[] = {
        {"rent at 5 %, gross",
         0,
         nullptr,
         {{M, "賃貸料", 100000, 0}},
         {{M, "賃貸料", 100000, 0}, {M, "管理手数料", -5000, 0}},
         95000,
         {{M, "賃貸料の手数料", 5000, 0}},
         5000,
         0,
         0},
        {"rent at 5 %, net",
         ENV_STATEMENT_WITHOUT_FEE,
         nullptr,
         {{M, "賃貸料", 100000, 0}},
         {{M, "賃貸料", 95000, 0}},
         95000,
         {{M, "賃貸料の手数料", 5000, 0}},
         5000,
         0,
         0},
        // The taxed line keeps its own tax; the fee is taken on 11,000.
        {"taxed parking at 10 %",
         0,
         MakeItem("駐車料", 10000, CItem::natureToOwner, 1, 10.0, 0, TRUE),
         {{M, "駐車料", 10000, 1000}},
         {{M, "駐車料", 10000, 1000}, {M, "管理手数料", -1100, 0}},
         9900,
         {{M, "駐車料の手数料", 1100, 0}},
         1100,
         0,
         0},
        {"agency's own sale",
         0,
         MakeItem("鍵交換代", 15000, CItem::natureAgencySales, 0, 0, 0, TRUE),
         {{M, "鍵交換代", 15000, 1500}},
         {},
         0,
         {{M, "鍵交換代", 15000, 1500}},
         16500,
         0,
         0},
        {"deposit kept by the agency",
         0,
         MakeItem("保証金", 20000, CItem::natureAgencyHeld),
         {{M, "保証金", 20000, 0}},
         {},
         0,
         {{M, "保証金（預り金として）", 20000, 0}},
         20000,
         20000,
         0},
        {"deposit for the owner with a fixed fee",
         0,
         MakeItem("敷金", 100000, CItem::natureOwnerHeld, 0, 0, 1000),
         {{M, "敷金", 100000, 0}},
         {{M, "敷金（預り金として）", 100000, 0}, {M, "管理手数料", -1000, 0}},
         99000,
         {{M, "敷金の手数料", 1000, 0}},
         1000,
         0,
         100000},
        {"no slip",
         0,
         MakeItem("預り", 500, CItem::natureHidden),
         {{M, "預り", 500, 0}},
         {},
         0,
         {},
         0,
         0,
         0},
        {"unknown line, office fee and carried arrears",
         0,
         nullptr,
         {{M, "雑費", 700, 70}, {K, "事務手数料", 500, 0}, {CBill::kindArrears, "滞納分", 9000, 0}},
         {},
         0,
         {{M, "雑費", 700, 70}, {K, "事務手数料", 500, 0}},
         1270,
         0,
         0},
    };
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(c.title);
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4 | c.options;
        m_cust.m_nAgentHeld = m_cust.m_nOwnerHeld = 0;
        if (c.item)
            m_cust.m_res.m_arrMonthlyItems.Add(c.item);
        CBillMonth bill;
        bill.m_strNumber = "00000500";
        for (const Line& l : c.bill) {
            CBill* p = new CBill;
            p->m_nKind = static_cast<BYTE>(l.kind);
            p->m_strName = l.name;
            p->m_nAmount = l.amount;
            p->m_nTax = l.tax;
            bill.m_arrLines.Add(p);
        }
        CBillMonth owner, fee;
        m_cust.BuildSlipsOfBill(&bill, &owner, &fee);
        ExpectLines("owner slip", &owner, c.owner, c.ownerTotal);
        ExpectLines("fee slip", &fee, c.fee, c.feeTotal);
        EXPECT_EQ(CString("00000500"), owner.m_strNumber);
        EXPECT_EQ(c.agentHeld, m_cust.m_nAgentHeld);
        EXPECT_EQ(c.ownerHeld, m_cust.m_nOwnerHeld);
    }
}

TEST_F(SlipsTest, RebuildSlips) {
    AddMonth("00000101", 5, 31);
    AddBill("00000102", CDate(2025, 6, 1), CDate(2025, 6, 30),
            {{M, "賃貸料", 50000, 0}, {CBill::kindMoveOut, "修繕費", 10000, 0}});
    AddMonth("00000103", 7, 31);
    DeleteRecords(m_cust.m_arrOwnerSlips);
    DeleteRecords(m_cust.m_arrFeeSlips);

    EXPECT_FALSE(m_cust.RebuildSlips(""));
    EXPECT_FALSE(m_cust.RebuildSlips("00000999"));
    EXPECT_EQ(0, m_cust.m_arrOwnerSlips.GetSize());

    // The second bill holds a move-out line: the first bill's slips stay, none after.
    EXPECT_FALSE(m_cust.RebuildSlips("00000101,00000102,00000103"));
    ASSERT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    ExpectLines("owner slip", m_cust.m_arrOwnerSlips[0],
                {{M, "賃貸料", 50000, 0}, {M, "管理手数料", -2500, 0}, {M, "共益費", 3000, 0}},
                50500);
    ExpectLines("fee slip", m_cust.m_arrFeeSlips[0], {{M, "賃貸料の手数料", 2500, 0}}, 2500);
    // Owner slips are due on the next remittance day after the bill date, fee slips on it.
    const CDate remit = m_cust.GetRemittanceDate(CDate(2025, 5, 1));
    EXPECT_TRUE(remit.IsSame(m_cust.m_arrOwnerSlips[0]->m_dateDue));
    EXPECT_EQ(5, m_cust.m_arrOwnerSlips[0]->m_dateDue.m_nMonth);
    EXPECT_EQ(1, m_cust.m_arrFeeSlips[0]->m_dateDue.m_nDay);

    EXPECT_TRUE(m_cust.RebuildSlips("00000103"));
    EXPECT_EQ(2, m_cust.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0u, Shown().size());

    // A charge item without payee stops the rebuild with a message.
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("預り", 500, CItem::natureHidden));
    AddBill("00000104", CDate(2025, 8, 1), CDate(2025, 8, 31), {{M, "預り", 500, 0}});
    EXPECT_FALSE(m_cust.RebuildSlips("00000104"));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("預りの受取人が不明です。家賃台帳を修正してください"), Shown()[0].text);
}

TEST_F(SlipsTest, CancelIssuedBill) {
    CBillMonth* pMay = AddMonth("00000101", 5, 31);
    CBillMonth* pJune = AddMonth("00000102", 6, 30);
    // May's slips are in the building already.
    m_building.m_arrOwnerSlips.Add(m_cust.m_arrOwnerSlips[0]);
    m_building.m_arrFeeSlips.Add(m_cust.m_arrFeeSlips[0]);
    m_cust.m_arrOwnerSlips.RemoveAt(0);
    m_cust.m_arrFeeSlips.RemoveAt(0);

    EXPECT_TRUE(m_cust.CancelIssuedBill(pMay));
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(0, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(0, m_building.m_arrFeeSlips.GetSize());
    EXPECT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    EXPECT_GE(m_cust.m_strHistory.Find("発行済み請求書を取り消しました"), 0);

    // A remitted slip keeps its bill.
    m_building.m_arrOwnerSlips.Add(m_cust.m_arrOwnerSlips[0]);
    m_cust.m_arrOwnerSlips.RemoveAt(0);
    m_building.m_arrOwnerSlips[0]->m_nState = CBillMonth::statePaid | CBillMonth::stateRemitted;
    EXPECT_FALSE(m_cust.CancelIssuedBill(pJune));
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(1, m_building.m_arrOwnerSlips.GetSize());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("伝票番号00000102は家主に送金済みのため、取り消すことができません"),
              Shown()[0].text);

    // The building changes only under its edit lock, whose unlock writes it; a refused lock
    // changes nothing, says so once and reports no cancel.
    m_building.m_arrOwnerSlips[0]->m_nState = 0;
    AfxGetScriptedMessageBox().ClearShown();
    s_bRefuse = true;
    EXPECT_FALSE(m_cust.CancelIssuedBill(pJune));
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(1, m_building.m_arrOwnerSlips.GetSize());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("物件ファイルを編集できないため、請求書を取り消せませんでした。"
                      "しばらくしてから、もう一度行ってください。"),
              Shown()[0].text);
    s_bRefuse = false;
    EXPECT_EQ(2, s_nLocks);  // one for each cancel that reached the building
    EXPECT_EQ(1, s_nWrites); // May's, which took slips out of the building
    EXPECT_EQ(0, s_nHeld);
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(BuildingFilePath(m_building.m_nBuildingId), status))
        << "written beside the lock";

    // Without its building only the bill goes.
    CCust::s_pfnFindBuilding = nullptr;
    EXPECT_TRUE(m_cust.CancelIssuedBill(pJune));
    EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(1, m_building.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(1, m_cust.m_arrFeeSlips.GetSize());
}

} // namespace
