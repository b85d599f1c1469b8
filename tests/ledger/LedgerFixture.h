#pragma once
// A hand-worked tenancy for the slip and payment tests: rent 50,000 to the owner at a 5 %
// management fee and a common fee of 3,000 to the owner without fee, bills made by hand
// with their slips, and a loaded building the ledger finds (remittance day "10日"). The clock
// stands at 2025-06-16 10:00; tax 10 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace ledgertest {

struct Line {
    int kind;
    const char* name;
    int amount;
    int tax;
};

inline CItem* MakeItem(const char* name, int amount, BYTE nature, BYTE feeMode = 0,
                       double ratio = 0, int fixedFee = 0, BOOL tax = FALSE) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nNature = nature;
    p->m_nFeeMode = feeMode;
    p->m_dRatio = ratio;
    p->m_nFixedFee = fixedFee;
    p->m_bAddTax = tax;
    return p;
}

inline std::string Describe(const CBillMonth* p) {
    if (!p)
        return "(none)";
    std::string s = CStringToUtf8(p->m_strNumber) + ": ";
    for (INT_PTR i = 0; i < p->m_arrLines.GetSize(); ++i) {
        const CBill& l = *p->m_arrLines[i];
        s += std::to_string(l.m_nKind) + " " + CStringToUtf8(l.m_strName) + " " +
             std::to_string(l.m_nAmount) + " " + std::to_string(l.m_nTax) + "; ";
    }
    return s + "total " + std::to_string(p->m_nTotal) + " state " + std::to_string(p->m_nState);
}

// Lines in order and the stored total.
inline void ExpectLines(const char* what, const CBillMonth* p, const std::vector<Line>& lines,
                        int total) {
    SCOPED_TRACE(std::string(what) + ": " + Describe(p));
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(lines.size(), static_cast<size_t>(p->m_arrLines.GetSize()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const CBill& l = *p->m_arrLines[i];
        EXPECT_EQ(lines[i].kind, l.m_nKind) << i;
        EXPECT_EQ(CString(lines[i].name), l.m_strName) << i;
        EXPECT_EQ(lines[i].amount, l.m_nAmount) << i;
        EXPECT_EQ(lines[i].tax, l.m_nTax) << i;
    }
    EXPECT_EQ(total, p->m_nTotal);
}

inline CBillMonth* Numbered(const CBillMonthArray& list, const char* number) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_strNumber == number)
            return list[i];
    return nullptr;
}

// The tenancy's building hooks as a test found them, put back when it ends, so that no test
// depends on the ones run before it.
class BuildingHooks {
public:
    BuildingHooks()
        : m_pfnFind(CCust::s_pfnFindBuilding), m_pfnLock(CCust::s_pfnLockBuilding),
          m_pfnUnlock(CCust::s_pfnUnlockBuilding) {}
    ~BuildingHooks() {
        CCust::s_pfnFindBuilding = m_pfnFind;
        CCust::s_pfnLockBuilding = m_pfnLock;
        CCust::s_pfnUnlockBuilding = m_pfnUnlock;
    }
    BuildingHooks(const BuildingHooks&) = delete;
    BuildingHooks& operator=(const BuildingHooks&) = delete;

private:
    CBuilding* (*m_pfnFind)(const CCust&);
    CBuilding* (*m_pfnLock)(const CCust&);
    void (*m_pfnUnlock)(CBuilding*);
};

// The building's edit lock as the ledger sees it: every lock and every write counted, the
// building handed out only while a lock is granted (none while s_bRefuse is set).
class LedgerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeTempSubdir("ledger2");
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_strDataDir = ProgramPath(m_folder);
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;

        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        DeleteRecords(m_cust.m_res.m_arrRenewalItems);
        m_cust.m_nCustId = 0x51;
        m_cust.m_bContracted = TRUE;
        m_cust.m_strContractDate = "2024/3/20";
        m_cust.m_dateStart = CDate(2024, 4, 1);
        m_cust.m_dateEnd = CDate(2026, 3, 31);
        m_cust.m_dateMoveIn = CDate(2024, 4, 1);
        m_cust.m_res.m_strBillIssueDay = "1日";
        m_cust.m_res.m_strRemitDay = "10日";
        m_cust.m_res.m_strStatementDay = "27日";
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureToOwner, 1, 5.0));
        m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));

        m_building.m_nBuildingId = 0x7;
        m_building.m_res.m_strRemitDay = "10日";
        s_pBuilding = &m_building;
        CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };
        s_nLocks = s_nWrites = s_nHeld = 0;
        s_bRefuse = false;
        CCust::s_pfnLockBuilding = [](const CCust&) -> CBuilding* {
            if (s_bRefuse)
                return nullptr;
            ++s_nLocks;
            ++s_nHeld;
            return s_pBuilding;
        };
        CCust::s_pfnUnlockBuilding = [](CBuilding* p) {
            --s_nHeld;
            if (p->m_dwFlags & RECORD_MODIFIED)
                ++s_nWrites;
            p->m_dwFlags &= ~RECORD_MODIFIED;
        };
    }
    void TearDown() override {
        s_pBuilding = nullptr;
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }

    // A bill with its two slips made from its lines.
    CBillMonth* AddBill(const char* number, CDate month, CDate due, const std::vector<Line>& lines,
                        BYTE state = 0) {
        CBillMonth* p = new CBillMonth;
        p->m_strNumber = number;
        p->m_strTitle = CString(std::to_string(month.m_nMonth).c_str()) + "月分の家賃等";
        p->m_dateMonth = month;
        p->m_dateDue = due;
        p->m_dateBill = CDate(month.m_nYear, month.m_nMonth, 1);
        p->m_nState = state;
        p->m_nCustNo = 0x51;
        for (const Line& l : lines) {
            CBill* pLine = new CBill;
            pLine->m_nKind = static_cast<BYTE>(l.kind);
            pLine->m_strName = l.name;
            pLine->m_nAmount = l.amount;
            pLine->m_nTax = l.tax;
            p->m_arrLines.Add(pLine);
        }
        p->m_nTotal = p->GetTotal(CBillMonth::totalWithoutArrears);
        m_cust.m_arrBills.Add(p);
        CBillMonth* pOwner = new CBillMonth;
        CBillMonth* pFee = new CBillMonth;
        m_cust.BuildSlipsOfBill(p, pOwner, pFee);
        m_cust.m_arrOwnerSlips.Add(pOwner);
        m_cust.m_arrFeeSlips.Add(pFee);
        return p;
    }
    // The usual month: rent and common fee, 53,000.
    CBillMonth* AddMonth(const char* number, int month, int dueDay) {
        return AddBill(
            number, CDate(2025, static_cast<short>(month), 1),
            CDate(2025, static_cast<short>(month), static_cast<short>(dueDay)),
            {{CBill::kindMonthly, "賃貸料", 50000, 0}, {CBill::kindMonthly, "共益費", 3000, 0}});
    }
    // What the building's settlement does with the paid slips: into the building, the
    // tenancy's paid bits cleared.
    void SettleIntoBuilding() {
        CBillMonthArray* from[2] = {&m_cust.m_arrOwnerSlips, &m_cust.m_arrFeeSlips};
        CBillMonthArray* to[2] = {&m_building.m_arrOwnerSlips, &m_building.m_arrFeeSlips};
        for (int l = 0; l < 2; ++l) {
            for (INT_PTR i = 0; i < from[l]->GetSize();) {
                CBillMonth* p = from[l]->GetAt(i);
                // An advanced slip's copy is in the building already.
                if (!(p->m_nState & CBillMonth::statePaid) ||
                    (p->m_nState & CBillMonth::stateAdvanceSlip)) {
                    ++i;
                    continue;
                }
                from[l]->RemoveAt(i);
                p->m_nState &= ~(CBillMonth::statePaid | CBillMonth::stateSlipPaid);
                to[l]->Add(p);
            }
        }
    }
    std::vector<CScriptedMessageBox::Shown> Shown() const {
        return AfxGetScriptedMessageBox().GetShown();
    }

    static CBuilding* s_pBuilding;
    static int s_nLocks, s_nWrites, s_nHeld;
    static bool s_bRefuse;
    BuildingHooks m_hooks; // first, so that it is put back last
    std::string m_folder;
    CString m_savedDir;
    CEnv m_savedEnv;
    CCust m_cust;
    CBuilding m_building;
};

inline CBuilding* LedgerFixture::s_pBuilding = nullptr;
inline int LedgerFixture::s_nLocks = 0;
inline int LedgerFixture::s_nWrites = 0;
inline int LedgerFixture::s_nHeld = 0;
inline bool LedgerFixture::s_bRefuse = false;

} // namespace ledgertest
