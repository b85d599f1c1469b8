// The remittances of a two-room building in one year with the slips each paid out: numbered
// remittances take exactly the slips they name, every room's among them; older ones, which
// name titles only, take the slips of their titles and the deduction slips of those months.
#include <gtest/gtest.h>

#include <vector>

#include "ledger/RemitSlipPairs.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"

namespace {

CBillMonth* Slip(const char* number, const char* title, int month, int amount, int year = 2025) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_strTitle = title;
    p->m_dateMonth = CDate(static_cast<short>(year), static_cast<short>(month), 1);
    CBill* pLine = new CBill;
    pLine->m_strName = "家賃";
    pLine->m_nAmount = amount;
    p->m_arrLines.Add(pLine);
    p->m_nTotal = amount;
    p->m_nState = CBillMonth::statePaid | CBillMonth::stateRemitted | 0x02;
    return p;
}

CObvention* Remittance(int year, int month, const char* titles, const char* closed) {
    CObvention* p = new CObvention;
    p->m_dateReceived = CDate(static_cast<short>(year), static_cast<short>(month), 25);
    p->m_strContent = titles;
    p->m_strClosedSlips = closed;
    return p;
}

std::vector<CString> Numbers(const std::vector<CBillMonth*>& slips) {
    std::vector<CString> numbers;
    for (const CBillMonth* p : slips)
        numbers.push_back(p->m_strNumber);
    return numbers;
}

class RemitSlipPairsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CBillMonthArray& owner = m_building.m_arrOwnerSlips;
        // May: both rooms' slips share the title; room B paid late, remitted in June.
        owner.Add(Slip("501", "5月分の家賃等", 5, 80000));
        owner.Add(Slip("502", "5月分の家賃等", 5, 60000));
        owner.Add(Slip("503", "5月分の家賃等", 5, 60000));
        // April, remitted before the numbers were kept.
        owner.Add(Slip("401", "4月分の家賃等", 4, 80000));
        owner.Add(Slip("402", "4月分の家賃等", 4, 60000));
        m_building.m_arrSettlements.Add(Slip("551", "5月分差引", 5, 3000));
        m_building.m_arrSettlements.Add(Slip("651", "6月分差引", 6, 1000));
        m_building.m_arrDeductionSlips.Add(Slip("451", "4月分手数料", 4, 7000));
        m_building.m_arrDeductionSlips.Add(Slip("552", "5月分手数料", 5, 7000));
        CObventionArray& remittances = m_building.m_arrRemittances;
        remittances.Add(Remittance(2025, 4, "4月分の家賃等", ""));
        remittances.Add(Remittance(2025, 5, "5月分の家賃等", "501,503,551"));
        remittances.Add(Remittance(2025, 6, "5月分の家賃等", "502,651"));
        remittances.Add(Remittance(2026, 1, "12月分の家賃等", "1201"));

        m_archive.m_nBuildingId = 0x10;
        m_archive.m_arrOwnerSlips.Add(Slip("201", "2月分の家賃等", 2, 80000));
        m_archive.m_arrOwnerSlips.Add(Slip("301", "3月分の家賃等", 3, 80000));
        m_archive.m_arrOwnerSlips.Add(Slip("1101", "11月分の家賃等", 11, 80000, 2024));
        m_archive.m_arrDeductionSlips.Add(Slip("351", "3月分手数料", 3, 7000));
        m_archive.m_arrRemittances.Add(Remittance(2024, 11, "11月分の家賃等", ""));
        m_archive.m_arrRemittances.Add(Remittance(2025, 2, "2月分の家賃等", ""));
        m_archive.m_arrRemittances.Add(Remittance(2025, 3, "3月分の家賃等", ""));
    }

    CBuilding m_building;
    CPayBuilding m_archive;
};

TEST_F(RemitSlipPairsTest, EachRemittanceGetsEverySlipItPaidOut) {
    CRemitSlipPairs pairs;
    // Twice: the pairing marks left by the first do not hide anything from the second.
    for (int pass = 0; pass < 2; ++pass) {
        pairs.Fill(m_building, &m_archive, 2025);
        ASSERT_EQ(5u, pairs.m_rows.size());
        const struct {
            int month;
            bool archived;
            std::vector<CString> owner, deductions;
        } expected[] = {
            // The archive's, from the last: titles only, its own slips and months.
            {3, true, {"301"}, {"351"}},
            {2, true, {"201"}, {}},
            // Titles only: every room's slip of the title, and the month's deduction slip.
            {4, false, {"401", "402"}, {"451"}},
            // Numbered: what each closed, though both name the same title.
            {5, false, {"501", "503"}, {"551"}},
            {6, false, {"502"}, {"651"}},
        };
        for (size_t r = 0; r < pairs.m_rows.size(); ++r) {
            const CRemitSlipPairs::Row& row = pairs.m_rows[r];
            EXPECT_EQ(expected[r].month, row.pRemittance->m_dateReceived.m_nMonth) << r;
            EXPECT_EQ(expected[r].archived, row.bArchived) << r;
            EXPECT_EQ(expected[r].owner, Numbers(row.owner)) << r;
            EXPECT_EQ(expected[r].deductions, Numbers(row.deductions)) << r;
        }
    }

    // The year before: only the archive's November, whose slip is a year older still.
    pairs.Fill(m_building, &m_archive, 2024);
    ASSERT_EQ(1u, pairs.m_rows.size());
    EXPECT_EQ(std::vector<CString>{"1101"}, Numbers(pairs.m_rows[0].owner));

    // Without an archive group: the building's own only; a year with a remittance naming a
    // slip that is gone gets the row without slips.
    pairs.Fill(m_building, nullptr, 2026);
    ASSERT_EQ(1u, pairs.m_rows.size());
    EXPECT_TRUE(pairs.m_rows[0].owner.empty());
    EXPECT_TRUE(pairs.m_rows[0].deductions.empty());
}

// An older remittance whose titles text holds two titles pairs both slips.
TEST_F(RemitSlipPairsTest, AnOlderRemittanceNamingTwoTitlesTakesBothSlips) {
    m_building.m_arrOwnerSlips.Add(Slip("701", "7月分の家賃等", 7, 80000));
    m_building.m_arrOwnerSlips.Add(Slip("702", "退去清算", 7, 20000));
    m_building.m_arrOwnerSlips.Add(Slip("703", "", 7, 5000));
    m_building.m_arrRemittances.Add(Remittance(2025, 7, "7月分の家賃等,退去清算", ""));
    CRemitSlipPairs pairs;
    pairs.Fill(m_building, &m_archive, 2025);
    ASSERT_EQ(6u, pairs.m_rows.size());
    EXPECT_EQ((std::vector<CString>{"701", "702"}), Numbers(pairs.m_rows[5].owner));
}

} // namespace
