// A month of direct debit over the data fixture: the request files, the bank's result, the
// posting of every success and a redo after a failed record. CI runs it over 100 buildings
// and 2,000 rooms; TAVELIN_E2E_FULL=1 runs the whole fixture of 1,000 buildings and 20,000
// rooms (minutes under the sanitizers: each record lock looks its file names up in a
// folder of 40,000 files).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bank/DebitRun.h"
#include "bank/ResultPoster.h"
#include "model/Obvention.h"
#include "platform/core/MessageBox.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixtureFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"
#include "tools/fixture/DataFixture.h"

namespace {

const CDate kDebitDay(2025, 5, 27);

std::unique_ptr<CCust> OnDisk(DWORD nCustId) {
    auto cust = std::make_unique<CCust>();
    cust->m_nCustId = nCustId;
    EXPECT_TRUE(cust->LoadFromFile());
    return cust;
}

int DebitReceipts(const CCust& cust, int nAmount) {
    int n = 0;
    for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
        const CObvention& r = *cust.m_arrReceipts[i];
        n += r.m_nMethod == CObvention::methodDebit && r.m_nAmount == nAmount &&
             r.m_dateReceived.IsSame(kDebitDay);
    }
    return n;
}

// The records of one written part, checked as the bank's reader would: header first, then
// data, trailer and end record, each 120 characters and CR LF, the trailer's count and
// total those of the data. Returns the number of data records.
int CheckPart(const std::string& bytes, int nLimit, long long& nTotal) {
    const std::vector<std::string> records = BankFiles::SplitRecords(bytes);
    EXPECT_GE(records.size(), 3u);
    if (records.size() < 3)
        return 0;
    EXPECT_EQ('1', records.front()[0]);
    EXPECT_EQ("91", records.front().substr(1, 2));
    EXPECT_EQ('9', records.back()[0]);
    const std::string& trailer = records[records.size() - 2];
    EXPECT_EQ('8', trailer[0]);
    int nData = 0;
    long long nSum = 0;
    for (size_t i = 1; i + 2 < records.size(); ++i) {
        EXPECT_EQ('2', records[i][0]) << i;
        EXPECT_EQ(120u, records[i].size());
        nSum += std::atoll(records[i].substr(80, 10).c_str());
        ++nData;
    }
    EXPECT_LE(nData, nLimit);
    EXPECT_EQ(nData, std::atoi(trailer.substr(1, 6).c_str()));
    EXPECT_EQ(nSum, std::atoll(trailer.substr(7, 12).c_str()));
    nTotal += nSum;
    return nData;
}

class DebitRunEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        m_store.RemoveAll();
        if (!m_strShm.empty())
            std::filesystem::remove_all(m_strShm);
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }
    // A folder on the memory file system where the machine has one: the run writes some
    // 60,000 record files, each flushed to the disk, which a disk shared with other jobs
    // turns into minutes.
    std::string Scratch() {
        char path[] = "/dev/shm/tavelin-e2e-XXXXXX";
        if (mkdtemp(path)) {
            m_strShm = path;
            return m_strShm;
        }
        return TestSupport::MakeTempSubdir("e2e");
    }

    std::string m_strShm;
    CString m_savedDir;
    CEnv m_savedEnv;
    CBuildingStore m_store;
};

TEST_F(DebitRunEndToEndTest, DebitFilesResultPostingAndRedoOverTheDataFixture) {
    const std::string base = Scratch();
    const std::string data = base + "/DATA";
    ASSERT_EQ(0, mkdir(data.c_str(), 0700));
    const char* full = getenv("TAVELIN_E2E_FULL");
    const bool bFull = full && *full == '1';
    DataFixtureSize size;
    size.nBuildings = bFull ? 1000 : 100;
    size.nTenancies = bFull ? 20000 : 2000;
    CString strError;
    ASSERT_TRUE(WriteDataFixture(ProgramPath(data), size, &strError)) << strError;
    TestSupport::Agency().m_strDataDir = ProgramPath(data);
    m_store.LoadAll();
    ASSERT_EQ(size.nBuildings, m_store.m_arrBuildings.GetSize());
    for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
        ASSERT_NE(nullptr, m_store.LockBuilding(b, FALSE, FALSE));
    DebitFolder::CStoreFinder finder(m_store);
    const int nDebtors = DebitFolder::GiveDebitAccounts(m_store);
    ASSERT_GT(nDebtors, size.nTenancies * 8 / 10);

    CAccount account;
    account.m_strBankCode = "0005";
    account.m_strBankKana = "ﾐﾂﾋﾞｼ";
    account.m_strBranchCode = "001";
    account.m_strBranchKana = "ﾎﾝﾃﾝ";
    account.m_strAccountType = "普通";
    account.m_strAccountNo = "7654321";
    account.m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    account.m_strCustomerNo = "1234567890"; // the debit code
    TestSupport::Agency().m_env.m_arrAccounts.Add(new CAccount(account));

    // The request: every debtor once, in parts of at most 1,000 records.
    CDebitRun run(m_store, CDate(2025, 5, 1), account, TestSupport::Agency().m_env);
    CFbFile request;
    ASSERT_TRUE(run.Build(request)) << run.m_strError;
    EXPECT_EQ(0, run.m_arrMessages.GetSize());
    EXPECT_TRUE(run.m_dateDebit.IsSame(kDebitDay));
    ASSERT_EQ(nDebtors, request.m_arrRecords.GetSize());
    const CString strOut = ProgramPath(base);
    ASSERT_TRUE(request.Write(strOut + "\\0527.TXT", FALSE, 0, 1000));
    int nWritten = 0, nParts = 0;
    long long nTotal = 0, nExpected = 0;
    for (INT_PTR i = 0; i < request.m_arrRecords.GetSize(); ++i)
        nExpected += request.m_arrRecords[i]->m_nAmount;
    for (int p = 1;; ++p) {
        const std::string name = p == 1 ? "/0527.TXT" : "/0527_" + std::to_string(p) + ".TXT";
        struct stat st;
        if (stat((base + name).c_str(), &st) != 0)
            break;
        nWritten += CheckPart(TestSupport::ReadFileBytes(base + name), 1000, nTotal);
        if (p == 1)
            TestSupport::SaveArtifact(base + name, "debit-request");
        ++nParts;
    }
    EXPECT_EQ(nDebtors, nWritten);
    EXPECT_EQ(nExpected, nTotal);
    EXPECT_EQ((nDebtors + 999) / 1000, nParts);
    EXPECT_EQ(nDebtors, run.MarkWritten(request));

    // The bank's answer: every 97th debit failed.
    CFbFile answer;
    answer.m_bRead = TRUE;
    answer.m_header = request.m_header;
    int nOk = 0;
    for (INT_PTR i = 0; i < request.m_arrRecords.GetSize(); ++i) {
        CFbDataRecord* p = new CFbDataRecord;
        const CFbDataRecord& r = *request.m_arrRecords[i];
        p->m_strBankCode = r.m_strBankCode;
        p->m_strBankName = r.m_strBankName;
        p->m_strBranchCode = r.m_strBranchCode;
        p->m_strBranchName = r.m_strBranchName;
        p->m_nAccountType = r.m_nAccountType;
        p->m_strAccountNumber = r.m_strAccountNumber;
        p->m_strName = r.m_strName;
        p->m_nAmount = r.m_nAmount;
        p->m_strCustomerCode1 = r.m_strCustomerCode1;
        p->m_strCustomerCode2 = r.m_strCustomerCode2;
        p->m_nResult = i % 97 == 5 ? 1 : 0;
        nOk += p->m_nResult == 0;
        answer.m_arrRecords.Add(p);
    }
    answer.m_trailer.m_nSuccessCount = nOk;
    answer.m_trailer.m_nFailureCount = nDebtors - nOk;
    ASSERT_TRUE(answer.Write(strOut + "\\RESULT.TXT", FALSE, 0, nDebtors));

    CBankResult result;
    CStringArray messages;
    ASSERT_TRUE(result.Load(strOut + "\\RESULT.TXT", &messages));
    EXPECT_EQ(0, messages.GetSize());
    CResultPoster poster(m_store, result, FALSE);
    ASSERT_TRUE(poster.Post());
    EXPECT_EQ(nOk, poster.m_nPosted);
    EXPECT_EQ(0, poster.m_arrMessages.GetSize());

    // Every receipt is its record's: the tenancy of the contract number, the debit day,
    // the amount; a failed debit has none.
    DWORD nFailedId = 0;
    int nFailedAmount = 0;
    for (INT_PTR i = 0; i < result.m_pFile->m_arrRecords.GetSize(); ++i) {
        const CFbDataRecord& r = *result.m_pFile->m_arrRecords[i];
        const DWORD nCustId = 0x70000000u | static_cast<DWORD>(std::atol(r.m_strCustomerCode2));
        auto cust = OnDisk(nCustId);
        const BOOL bOk = r.m_nResult == 0;
        ASSERT_EQ(bOk ? 1 : 0, DebitReceipts(*cust, r.m_nAmount)) << i;
        EXPECT_EQ(bOk ? CString("D") : CString(""), r.m_strPosted) << i;
        const CBillMonth* pMay = cust->FindBillOfMonth(CDate(2025, 5, 1));
        ASSERT_NE(nullptr, pMay);
        EXPECT_EQ(bOk, (pMay->m_nState & CBillMonth::statePaid) != 0) << i;
        EXPECT_TRUE(pMay->m_nState & CBillMonth::stateDebitRequested) << i;
        if (!bOk && !nFailedId) {
            nFailedId = nCustId;
            nFailedAmount = r.m_nAmount;
        }
    }

    // A failed debit posted by hand anyway; the redo takes back that receipt and nothing
    // else, and posts nothing twice.
    ASSERT_NE(0u, nFailedId);
    for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = m_store.m_arrBuildings[b];
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            if (!pBuilding->m_arrTenants[t] || pBuilding->m_arrTenants[t]->m_nCustId != nFailedId)
                continue;
            CCust* pCust = pBuilding->LockTenant(static_cast<int>(t));
            ASSERT_NE(nullptr, pCust);
            pCust->ApplyPayment(kDebitDay, nFailedAmount, CObvention::methodDebit, "口座引落", "",
                                FALSE);
            pBuilding->UnlockTenant(pCust);
        }
    }
    ASSERT_EQ(1, DebitReceipts(*OnDisk(nFailedId), nFailedAmount));
    CResultPoster redo(m_store, result, FALSE);
    EXPECT_TRUE(redo.Redo());
    EXPECT_EQ(1, redo.m_nCancelled);
    EXPECT_EQ(0, redo.m_nPosted);
    EXPECT_EQ(0, DebitReceipts(*OnDisk(nFailedId), nFailedAmount));
}

} // namespace
