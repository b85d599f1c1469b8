// The billing tables of a building read its tenancies as loaded: after every table the data
// folder holds the same files with the same bytes (no lock copy in BACKUP, no late fee
// written, no bill issued).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "documents/ReplaceDoc.h"
#include "model/PenaltyFee.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::map<std::string, std::string> Snapshot(const std::string& osDir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(osDir))
        if (entry.is_regular_file())
            files[entry.path().string()] = TestSupport::ReadFileBytes(entry.path().string());
    return files;
}

TEST(BillingTablesLeaveFilesTest, EveryTableLeavesTheDataFolderByteForByte) {
    ArrearsFixture::LedgerStore store;
    store.Load();
    CBuildingStore* pStore = TestSupport::Agency().GetBuildingStore();
    ASSERT_NE(nullptr, pStore);
    // A late fee falls due on 鈴木's newer June bill today: type 4 must not keep it.
    CCust* pSuzuki = pStore->m_arrBuildings[0]->m_arrTenants[1];
    ASSERT_EQ(ArrearsFixture::kSuzuki, pSuzuki->m_nCustId);
    CBillMonth* pDue = pSuzuki->m_arrBills[1];
    pDue->m_dateDue = CDate(2025, 6, 1);
    CPenaltyFee* pRule = new CPenaltyFee;
    pRule->m_nDays = 1;
    pRule->m_nFee = 1000;
    pSuzuki->m_res.m_arrPenaltyFees.Add(pRule);
    const std::string osData = ::OsPath(TestSupport::Agency().m_strDataDir);
    const std::map<std::string, std::string> before = Snapshot(osData);
    ASSERT_FALSE(before.empty());
    for (const char* pszPhrase : {"明細表の支払のタイプ３", "明細表の支払のタイプ４",
                                  "明細表の請求のタイプ２", "明細表の水道検針"}) {
        SCOPED_TRACE(pszPhrase);
        for (INT_PTR i = 0; i < pStore->m_arrBuildings.GetSize(); ++i) {
            CBuilding& building = *pStore->m_arrBuildings[i];
            EXPECT_FALSE(OwnerStatementFixture::Value(building, pszPhrase).IsEmpty());
            for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r)
                if (const CCust* pCust = building.m_arrTenants[r]) {
                    EXPECT_EQ(0u, pCust->m_dwFlags & RECORD_MODIFIED) << r;
                }
        }
        EXPECT_EQ(before, Snapshot(osData));
    }
    EXPECT_EQ(1, pDue->m_arrLines.GetSize());
}

} // namespace
