// The direct-debit data of a billing month: who goes into the file with which amount and
// codes, the warnings, the postal file, and bit 2 on exactly the bills written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/DebitRun.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "platform/core/Codepage.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const DWORD kAoba = 0x62000010;

CAccount AgencyAccount(const char* bank = "0005") {
    CAccount a;
    a.m_strBankCode = bank;
    a.m_strBankName = "三菱銀行";
    a.m_strBankKana = "ﾐﾂﾋﾞｼ";
    a.m_strBranchCode = "001";
    a.m_strBranchName = "本店";
    a.m_strBranchKana = "ﾎﾝﾃﾝ";
    a.m_strAccountType = "当座";
    a.m_strAccountNo = "7654321";
    a.m_strHolder = "タベリン不動産";
    a.m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    // The debit code is the bank's code for debits; the transfer code is another.
    a.m_strCustomerNo = "1122334455";
    a.m_strConsignorCode = "1234567890";
    return a;
}

class DebitRunTest : public BankRun::Fixture {
protected:
    void SetUp() override {
        BankRun::Fixture::SetUp();
        TestSupport::Agency().m_env.m_arrAccounts.Add(new CAccount(AgencyAccount()));
        m_folder = TestSupport::MakeTempSubdir("debit");
    }
    CString Path(const char* name) const { return ProgramPath(m_folder) + "\\" + name; }
    std::string OsPath(const char* name) const { return m_folder + "/" + name; }

    static const CFbDataRecord* RecordOf(const CFbFile& file, const char* code2) {
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
            if (file.m_arrRecords[i]->m_strCustomerCode2 == code2)
                return file.m_arrRecords[i];
        return nullptr;
    }

    std::string m_folder;
};

TEST_F(DebitRunTest, BankFileTakesTheDebtorsOfTheAccountsBankWithTheirAmountsAndCodes) {
    // The transfer fee: not on the contract bill, not shown.
    constexpr BYTE kFee = CItem::natureNotOnContractBill | CItem::natureHidden;
    WriteBuilding(kAoba, "青葉荘",
                  {{0x62000011, "101", "山田太郎", "ヤマダ　タロウ", "0005", "12345", 50000},
                   // The deposit balance pays the whole bill.
                   {0x62000012, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "2", 60000, 60000},
                   // Only the transfer fee is left to debit.
                   {0x62000013, "103", "佐藤次郎", "ｻﾄｳ ｼﾞﾛｳ", "0005", "3", 0},
                   // 300 yen, but no fee: debited.
                   {0x62000014, "104", "高橋一", "ﾀｶﾊｼ ﾊｼﾞﾒ", "0005", "4", 300},
                   // The bank code stored without its zeros.
                   {0x62000015, "105", "田中翔", "ﾀﾅｶ ｼｮｳ", "5", "777", 40000},
                   {0x62000016, "106", "中村翔", "ﾅｶﾑﾗ ｼｮｳ", "0005", "", 45000},
                   {0x62000017, "107", "小林京", "ｺﾊﾞﾔｼ ｷｮｳ", "0009", "8", 45000},
                   {0x62000018, "108", "加藤舞", "ｶﾄｳ ﾏｲ", "0005", "9", 45000, 0, false},
                   // The same bank and branch name under another branch code.
                   {0x62000019, "109", "伊藤学", "ｲﾄｳ ﾏﾅﾌﾞ", "0005", "10", 30000}},
                  [](CCust& cust) {
                      if (cust.m_nCustId == 0x62000013) {
                          cust.m_res.m_arrMonthlyItems.GetAt(0)->m_strName = "振替手数料";
                          cust.m_res.m_arrMonthlyItems.GetAt(0)->m_nAmount = 300;
                          cust.m_res.m_arrMonthlyItems.GetAt(0)->m_nNature = kFee;
                          cust.m_arrBills[0]->m_arrLines[0]->m_strName = "振替手数料";
                          cust.m_arrBills[0]->m_arrLines[0]->m_nAmount = 300;
                      }
                      if (cust.m_nCustId == 0x62000019)
                          cust.m_account.m_strBranchCode = "002";
                  });
    LoadStore();

    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    CFbFile file;
    ASSERT_TRUE(run.Build(file)) << run.m_strError;
    EXPECT_TRUE(run.m_dateDebit.IsSame(CDate(2025, 6, 27)));
    EXPECT_EQ(CFbHeaderRecord::kDirectDebit, file.m_header.m_nTypeCode);
    EXPECT_EQ(2, file.m_header.m_nAccountType);
    EXPECT_EQ(CString("1122334455"), file.m_header.m_strRequesterCode);

    ASSERT_EQ(4, file.m_arrRecords.GetSize());
    struct Expect {
        const char* code2;
        int amount;
        const char* name;
    } expected[] = {{"0000012345", 50000, "ﾔﾏﾀﾞ ﾀﾛｳ"},
                    {"0000000004", 300, "ﾀｶﾊｼ ﾊｼﾞﾒ"},
                    {"0000000777", 40000, "ﾀﾅｶ ｼｮｳ"},
                    {"0000000010", 30000, "ｲﾄｳ ﾏﾅﾌﾞ"}};
    for (size_t i = 0; i < 4; ++i) {
        const CFbDataRecord& r = *file.m_arrRecords[static_cast<INT_PTR>(i)];
        EXPECT_EQ(CString(expected[i].code2), r.m_strCustomerCode2) << i;
        EXPECT_EQ(CString("0000000000"), r.m_strCustomerCode1) << i;
        EXPECT_EQ(expected[i].amount, r.m_nAmount) << i;
        EXPECT_EQ(CString(expected[i].name), r.m_strName) << i;
        EXPECT_EQ(0, r.m_bWritten) << i;
    }
    ASSERT_EQ(2, run.m_arrMessages.GetSize());
    EXPECT_EQ(CString("青葉荘 106号室 中村翔の契約番号が入力されていません"), run.m_arrMessages[0]);
    EXPECT_EQ(CString("伊藤学(物件名：青葉荘 109）の支店コードが不正です。"), run.m_arrMessages[1]);

    // Written in parts of three: every bill that went out gets bit 2, the one stored with
    // bank "5" too, so that a run of only the new records leaves them all out.
    ASSERT_TRUE(file.Write(Path("0627.TXT"), FALSE, 0, 3));
    // The header as the bank reads it: type 91, code set, then the requester's debit code.
    const std::vector<std::string> first =
        BankFiles::SplitRecords(TestSupport::ReadFileBytes(OsPath("0627.TXT")));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("191", first[0].substr(0, 3));
    EXPECT_EQ("1122334455", first[0].substr(4, 10));
    EXPECT_EQ(2u,
              BankFiles::SplitRecords(TestSupport::ReadFileBytes(OsPath("0627_2.TXT"))).size() - 2);
    EXPECT_EQ(4, run.MarkWritten(file));
    for (DWORD id : {0x62000011u, 0x62000014u, 0x62000015u, 0x62000019u})
        EXPECT_TRUE(OnDisk(id)->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested)
            << std::hex << id;
    for (DWORD id : {0x62000012u, 0x62000013u, 0x62000016u, 0x62000017u})
        EXPECT_FALSE(OnDisk(id)->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested)
            << std::hex << id;

    CDebitRun next(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    CFbFile again;
    ASSERT_TRUE(next.Build(again));
    ASSERT_EQ(4, again.m_arrRecords.GetSize());
    for (INT_PTR i = 0; i < again.m_arrRecords.GetSize(); ++i)
        EXPECT_EQ(1, again.m_arrRecords[i]->m_bWritten) << i;
    ASSERT_TRUE(again.Write(Path("NEW.TXT"), TRUE, 0, 1000));
    EXPECT_EQ(3u, BankFiles::SplitRecords(TestSupport::ReadFileBytes(OsPath("NEW.TXT"))).size());
}

TEST_F(DebitRunTest, DebitDateAndRefusedAccounts) {
    WriteBuilding(kAoba, "青葉荘",
                  {{0x62000011, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "1", 50000}},
                  [](CCust& cust) { cust.m_arrBills[0]->m_dateDue = CDate(2025, 6, 29); });
    LoadStore();
    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    CFbFile file;
    ASSERT_TRUE(run.Build(file));
    // A Sunday moves to the Monday.
    EXPECT_TRUE(run.m_dateDebit.IsSame(CDate(2025, 6, 30)));

    CAccount bad = AgencyAccount();
    bad.m_strCustomerNo.Empty();
    CDebitRun refused(m_store, CDate(2025, 6, 1), bad, TestSupport::Agency().m_env);
    CFbFile none;
    EXPECT_FALSE(refused.Build(none));
    EXPECT_EQ(CString("会社の口座情報が不正確です。"), refused.m_strError);
    EXPECT_EQ(0, none.m_arrRecords.GetSize());
}

TEST_F(DebitRunTest, PostalFileForThePostalAccount) {
    TestSupport::Agency().m_env.m_nYubinRetransferDays = 5;
    TestSupport::Agency().m_env.m_nYubinContractKind = 25;
    TestSupport::Agency().m_env.m_nYubinCenterCode = 30;
    WriteBuilding(kAoba, "青葉荘",
                  {{0x62000011, "101", "山田太郎", "ヤマダ　タロウ", "9900", "55", 50000},
                   {0x62000012, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "2", 60000}},
                  [](CCust& cust) {
                      cust.m_account.m_strBranchKana = "１２３４５";
                      cust.m_account.m_strAccountNo = "1234567";
                  });
    LoadStore();
    CAccount postal = AgencyAccount(POSTAL_BANK_CODE);
    postal.m_strBranchKana = "14010";
    postal.m_strAccountNo = "88888888";
    CDebitRun run(m_store, CDate(2025, 6, 1), postal, TestSupport::Agency().m_env);
    CFbYubinFile file;
    ASSERT_TRUE(run.BuildPostal(file)) << run.m_strError;
    EXPECT_TRUE(file.m_header.m_dateDebit.IsSame(CDate(2025, 6, 27)));
    // Five days on is a Wednesday.
    EXPECT_TRUE(file.m_header.m_dateRetransfer.IsSame(CDate(2025, 7, 2)));
    ASSERT_EQ(1, file.m_arrRecords.GetSize());
    const CFbYubinDataRecord& r = *file.m_arrRecords[0];
    EXPECT_EQ(CString("00000000000000000055"), r.m_strCustomerNumber);
    EXPECT_EQ(CString("12345"), r.m_strSymbol);
    EXPECT_EQ(CString("ﾔﾏﾀﾞ ﾀﾛｳ"), r.m_strName);
    EXPECT_EQ(50000, r.m_nAmount);

    EXPECT_EQ(CString("1122334455"), file.m_header.m_strRequesterCode);

    ASSERT_TRUE(file.Write(Path("YUBIN.TXT"), FALSE, 0, 1000));
    EXPECT_EQ(1, run.MarkWritten(file));
    EXPECT_TRUE(OnDisk(0x62000011)->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested);
    TestSupport::SaveArtifact(OsPath("YUBIN.TXT"), "postal-debit");
}

// Two debit contracts at one bank: a tenancy names its contract by the debit code or by
// the account's number, and goes without a choice to the first; one-file mode puts the
// debit code into customer code 1.
TEST_F(DebitRunTest, SeveralDebitContractsAtOneBankAreChosenByTheDebitCode) {
    CAccount second = AgencyAccount();
    second.m_strAccountNo = "1000001";
    second.m_strCustomerNo = "2222222222";
    second.m_strConsignorCode = "9999999999";
    TestSupport::Agency().m_env.m_arrAccounts.Add(new CAccount(second));
    WriteBuilding(kAoba, "青葉荘",
                  {{0x62000011, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "1", 50000},
                   {0x62000012, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "2", 60000},
                   {0x62000013, "103", "佐藤次郎", "ｻﾄｳ ｼﾞﾛｳ", "0005", "3", 70000},
                   {0x62000014, "104", "高橋一", "ﾀｶﾊｼ ﾊｼﾞﾒ", "0005", "4", 80000}},
                  [](CCust& cust) {
                      if (cust.m_nCustId == 0x62000012)
                          cust.m_strDebitConsignor = "2222222222";
                      if (cust.m_nCustId == 0x62000013)
                          cust.m_strDebitConsignor = "1000001";
                      // The transfer code names no debit contract.
                      if (cust.m_nCustId == 0x62000014)
                          cust.m_strDebitConsignor = "9999999999";
                  });
    LoadStore();
    struct Case {
        const CAccount account;
        std::vector<int> amounts;
    } cases[] = {{AgencyAccount(), {50000}}, {second, {60000, 70000}}};
    for (const Case& c : cases) {
        CDebitRun run(m_store, CDate(2025, 6, 1), c.account, TestSupport::Agency().m_env);
        CFbFile file;
        ASSERT_TRUE(run.Build(file)) << run.m_strError;
        EXPECT_EQ(c.account.m_strCustomerNo, file.m_header.m_strRequesterCode);
        std::vector<int> amounts;
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
            amounts.push_back(file.m_arrRecords[i]->m_nAmount);
        EXPECT_EQ(c.amounts, amounts) << CStringToUtf8(c.account.m_strCustomerNo);
    }

    CDebitRun oneFile(m_store, CDate(2025, 6, 1), second, TestSupport::Agency().m_env);
    oneFile.m_bOneFile = TRUE;
    CFbFile file;
    ASSERT_TRUE(oneFile.Build(file));
    ASSERT_EQ(4, file.m_arrRecords.GetSize());
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
        EXPECT_EQ(CString("2222222222"), file.m_arrRecords[i]->m_strCustomerCode1) << i;
}

TEST_F(DebitRunTest, ATenancyThatCannotBeLockedIsNamedAndLeftOut) {
    WriteBuilding(kAoba, "青葉荘",
                  {{0x62000011, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "1", 50000},
                   {0x62000012, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "2", 60000}},
                  [](CCust& cust) {
                      // No bill yet for 鈴木: the run must make one under the lock.
                      if (cust.m_nCustId == 0x62000012) {
                          DeleteRecords(cust.m_arrBills);
                          DeleteRecords(cust.m_arrOwnerSlips);
                          DeleteRecords(cust.m_arrFeeSlips);
                      }
                  });
    LoadStore();
    CFbFile file;
    {
        BankRun::CHeldByOther other(TenancyFilePath(0x62000012));
        ASSERT_TRUE(other.m_bHeld);
        CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
        ASSERT_TRUE(run.Build(file));
        ASSERT_EQ(1, file.m_arrRecords.GetSize());
        ASSERT_EQ(1, run.m_arrMessages.GetSize());
        EXPECT_EQ(CString("鈴木花子の部屋のファイルを開けないため、引落データに入れません"),
                  run.m_arrMessages[0]);
    }
    // Free again: the bill is made, written, and debited.
    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    CFbFile second;
    ASSERT_TRUE(run.Build(second));
    EXPECT_EQ(2, second.m_arrRecords.GetSize());
    EXPECT_NE(nullptr, OnDisk(0x62000012)->FindBillOfMonth(CDate(2025, 6, 1)));
}

// A bill made while earlier months were owed carries their arrears line, which nets the held
// money; once a receipt has paid those months the line is history, and the money held pays
// the bill: the debit asks nothing the held money covers. While they are still owed the
// arrears line stands and the month is debited as before.
TEST_F(DebitRunTest, HeldMoneyCoversABillWhoseArrearsWerePaidSince) {
    WriteBuilding(kAoba, "青葉荘",
                  {// May paid by a receipt after June's bill was made; June's money held.
                   {0x62000021, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "21", 88000, 88000},
                   // Part of June held.
                   {0x62000022, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "22", 88000, 8000},
                   // May still owed.
                   {0x62000023, "103", "佐藤次郎", "ｻﾄｳ ｼﾞﾛｳ", "0005", "23", 88000, 0}},
                  [](CCust& cust) {
                      const BOOL bMayPaid = cust.m_nCustId != 0x62000023;
                      CString strNumber;
                      strNumber.Format("M%07lX", static_cast<unsigned long>(cust.m_nCustId));
                      AddBill(cust, strNumber, CDate(2025, 5, 1), CDate(2025, 5, 27),
                              CBillMonth::stateIssued | (bMayPaid ? CBillMonth::statePaid : 0));
                      CBill* pLine = new CBill;
                      pLine->m_nKind = CBill::kindArrears;
                      pLine->m_strName = "滞納分";
                      pLine->m_nAmount = 88000;
                      cust.m_arrBills[0]->m_arrLines.Add(pLine);
                  });
    LoadStore();

    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    CFbFile file;
    ASSERT_TRUE(run.Build(file)) << run.m_strError;
    ASSERT_EQ(2, file.m_arrRecords.GetSize());
    EXPECT_EQ(nullptr, RecordOf(file, "0000000021"));
    ASSERT_NE(nullptr, RecordOf(file, "0000000022"));
    EXPECT_EQ(80000, RecordOf(file, "0000000022")->m_nAmount);
    ASSERT_NE(nullptr, RecordOf(file, "0000000023"));
    EXPECT_EQ(88000, RecordOf(file, "0000000023")->m_nAmount);
}

// Tenancies given back after the start, two tenants of one name in two buildings: the run
// reads them through the walk, keeps none once done (building the file, marking the bills),
// and makes the same file byte for byte, its records carrying what the debit list shows, as
// a run over tenancies held. A building held before the run stays held as it was.
class DebitRunGiveBackTest : public DebitRunTest {
protected:
    void SetUp() override {
        DebitRunTest::SetUp();
        const auto mgmt = [](CCust& cust) {
            cust.m_strMgmtNo.Format("K%04lX", static_cast<unsigned long>(cust.m_nCustId & 0xFFFF));
            // 駐車場 and 水道代 lines too, for the list's columns.
            CBill* pParking = new CBill;
            pParking->m_nKind = CBill::kindMonthly;
            pParking->m_strName = "駐車場";
            pParking->m_nAmount = 8000;
            cust.m_arrBills[0]->m_arrLines.Add(pParking);
            CBill* pWater = new CBill;
            pWater->m_nKind = CBill::kindMonthly;
            pWater->m_strName = "水道代";
            pWater->m_nAmount = 2500;
            cust.m_arrBills[0]->m_arrLines.Add(pWater);
        };
        WriteBuilding(kAoba, "青葉荘",
                      {{0x62000031, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "31", 50000},
                       {0x62000032, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "32", 60000}},
                      mgmt);
        WriteBuilding(0x62000040, "けやき荘",
                      {{0x62000041, "201", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "41", 70000},
                       {0x62000042, "202", "田中翔", "ﾀﾅｶ ｼｮｳ", "0005", "42", 40000, 0, false}},
                      mgmt);
        LoadStore();
    }
    // The file's bytes as written, and each record's copies as the list reads them.
    std::string Built(const char* name, std::vector<std::string>* pFacts = nullptr,
                      CFbFile* pFile = nullptr) {
        CFbFile own;
        CFbFile& file = pFile ? *pFile : own;
        CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
        EXPECT_TRUE(run.Build(file)) << run.m_strError;
        for (INT_PTR i = 0; pFacts && i < file.m_arrRecords.GetSize(); ++i) {
            const CDebitFacts& f = file.m_arrRecords[i]->m_facts;
            std::string line = std::to_string(f.nBuildingId) + "/" + std::to_string(f.nCustId) +
                               " " + std::string(f.strMgmtNo) + " " +
                               std::string(f.strBuildingName) + " " +
                               std::to_string(f.month.m_nMonth);
            for (int k = 0; k < CDebitFacts::kParts; ++k)
                line += " " + std::to_string(f.anParts[k]);
            pFacts->push_back(line + " " + std::to_string(f.nArrears));
        }
        EXPECT_TRUE(file.Write(Path(name), FALSE, 0, 1000));
        return TestSupport::ReadFileBytes(OsPath(name));
    }
    void GiveBackAll() {
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
            ASSERT_TRUE(m_store.m_arrBuildings[b]->ReleaseTenants());
        ASSERT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
    }
};

TEST_F(DebitRunGiveBackTest, TheFileOfTenanciesGivenBackIsThatOfTenanciesHeldAndNoneIsKept) {
    std::vector<std::string> heldFacts;
    const std::string held = Built("HELD.TXT", &heldFacts);
    ASSERT_EQ(3u, heldFacts.size());
    EXPECT_EQ(std::to_string(kAoba) + "/" + std::to_string(0x62000031) +
                  " K0031 青葉荘 6 50000 0 8000 2500 0 0 0",
              heldFacts[0]);

    GiveBackAll();
    const long long nLive = CCust::GetLiveCount();
    std::vector<std::string> givenBackFacts;
    CFbFile file;
    const std::string givenBack = Built("BACK.TXT", &givenBackFacts, &file);
    EXPECT_EQ(held, givenBack);
    EXPECT_EQ(heldFacts, givenBackFacts);
    EXPECT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_EQ(nLive, CCust::GetLiveCount()) << "no record kept anywhere else";

    // Marking reads the two 山田太郎 again by their identity, and gives them back.
    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
        file.m_arrRecords[i]->m_bWritten = file.m_arrRecords[i]->m_facts.nCustId != 0x62000032;
    EXPECT_EQ(2, run.MarkWritten(file));
    EXPECT_EQ(0, run.m_arrMessages.GetSize());
    EXPECT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
    for (DWORD id : {0x62000031u, 0x62000041u})
        EXPECT_TRUE(OnDisk(id)->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested)
            << std::hex << id;
    for (DWORD id : {0x62000032u, 0x62000042u})
        EXPECT_FALSE(OnDisk(id)->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested)
            << std::hex << id;
}

TEST_F(DebitRunGiveBackTest, ABuildingHeldBeforeTheRunStaysHeld) {
    GiveBackAll();
    CBuilding& keyaki = *m_store.m_arrBuildings[1];
    keyaki.LoadTenants();
    CCust* pYamada = keyaki.m_arrTenants.Raw()[0];
    ASSERT_NE(nullptr, pYamada);
    CFbFile file;
    Built("OPEN.TXT", nullptr, &file);
    EXPECT_TRUE(m_store.m_arrBuildings[0]->m_arrTenants.IsReleased());
    EXPECT_EQ(2, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_EQ(pYamada, keyaki.m_arrTenants.Raw()[0]);

    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
        file.m_arrRecords[i]->m_bWritten = 1;
    CDebitRun run(m_store, CDate(2025, 6, 1), AgencyAccount(), TestSupport::Agency().m_env);
    EXPECT_EQ(3, run.MarkWritten(file));
    EXPECT_EQ(2, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_EQ(pYamada, keyaki.m_arrTenants.Raw()[0]);
    EXPECT_TRUE(pYamada->m_arrBills[0]->m_nState & CBillMonth::stateDebitRequested)
        << "the held record is the one marked";
}

} // namespace
