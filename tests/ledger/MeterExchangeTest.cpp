// The meter-reading exchange file: メゾン青葉 (room 101 of 山田太郎, and the parent meter)
// and けやき荘 (room 201) written to a data folder, collected into both layouts, compared
// byte for byte with an independent codec (tests/ledger/merrow_codec.py), answered by it as
// the rounds would, and read back. The clock stands at 2025-06-16: the reading month is July.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ledger/AndroidBuilding.h"
#include "ledger/MeterExchange.h"
#include "ledger/PocketBuilding.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The ids in hexadecimal are also the names of the record files, such as 5E000010.BLD for the
// building and 5E000011.TVL for its tenant. Records() and several tests spell those names out, so
// a changed id has to be changed there too.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;
const char kWaterFormula[] = "札幌市水道（口径２０㎜）";
const char kSewerFormula[] = "札幌市下水道";
const char kUnreadable[] = "検針データを読み取れませんでした";

// Makes one monthly item on the heap. The callers add it straight to a tenancy's item array, whose
// old entries SetUp deletes by hand, so the pointer is not kept anywhere else.
CItem* Item(const char* name, int amount, BYTE kind, BOOL tax, BYTE nature, BYTE feeMode,
            double ratio) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nKind = kind;
    p->m_bAddTax = tax;
    p->m_nNature = nature;
    p->m_nFeeMode = feeMode;
    p->m_dRatio = ratio;
    return p;
}

// Builds a finished bill from lines written as {name, {amount, tax}}. The total is summed from
// both numbers of each line: the July bill of SetUp gives 50,000 + 0 + 3,500 + 350 = 53,850.
CBillMonth* Bill(const char* number, CDate month, CDate due, BYTE state,
                 std::initializer_list<std::pair<const char*, std::pair<int, int>>> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_dateMonth = month;
    // The bill is dated the first day of its month even when the month itself is given by its last
    // day: 2025-07-31 gives 2025-07-01.
    p->m_dateBill = CDate(month.m_nYear, month.m_nMonth, 1);
    p->m_dateDue = due;
    p->m_nState = state;
    for (const auto& line : lines) {
        CBill* pLine = new CBill;
        pLine->m_strName = line.first;
        pLine->m_nAmount = line.second.first;
        pLine->m_nTax = line.second.second;
        p->m_arrLines.Add(pLine);
        p->m_nTotal += line.second.first + line.second.second;
    }
    return p;
}

// The array holds plain pointers and RemoveAll only drops them, so each bill is deleted first.
// Emptying the array afterwards leaves no pointer to a deleted bill for the record that is saved
// next.
void ClearBills(CCust& cust) {
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
        delete cust.m_arrBills[i];
    cust.m_arrBills.RemoveAll();
}

std::string Codec() {
    return StoreTest::RepoRoot() + "/tests/ledger/merrow_codec.py";
}

// Hands the arguments to the shell and returns its status. Zero means that the codec ran and ended
// well; a missing interpreter or a failing script gives another value, which is why the tests
// assert on it before using the output file.
int RunCodec(const std::string& args) {
    return std::system(("/usr/bin/python3 " + Codec() + " " + args).c_str());
}

// Prepares the two buildings on disk and gives the tests the steps they share: Load refills the
// store, Create collects and saves a file, ReadBack opens and applies one. Results are checked in
// freshly read records or in the bytes of the record files, not in the objects the exchange worked
// on.
class MeterExchangeTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        // The agency's settings are shared by the whole test program, so they are copied before
        // the first change and put back in TearDown.
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_nBillNo = 100;
        // The tenant below already has a bill for July. Without this option the terminal layout
        // would leave the tenant at home, and the file would have no record to compare or answer.
        TestSupport::Agency().m_env.m_dwOptions2 = ENV2_EXPORT_BILLED;
        TestSupport::Agency().m_env.m_strCompany = "青葉不動産";
        TestSupport::Agency().m_env.m_strInvoiceMsg[0] = "口座引落のご案内";
        TestSupport::Agency().m_env.m_strInvoiceMsg[1] = "管理物件のご案内";
        TestSupport::Agency().m_env.m_strInvoiceMsg[2] = "自社物件のご案内";
        MakeBuilding(kAoba, "メゾン青葉", "1", {{kAoba101, "101", "山田太郎"}});
        MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
        // The parent meter's values. An answer of 17 more turns the 500 into 517 and moves the 500
        // to the previous reading. The name and the address also fix byte offsets that the test of
        // cut files relies on.
        EditBuilding(kAoba, [](CBuilding& b) {
            b.m_res.m_strAddress = "札幌市中央区北１条西２丁目";
            b.m_res.m_strWaterFormula = kWaterFormula;
            b.m_res.m_strSewerFormula = kSewerFormula;
            b.m_dWaterNow = 500;
            b.m_dWaterPrev = 450;
            b.m_dWaterUsage = 50;
            b.m_dateWaterRead = CDate(2025, 6, 10);
            b.m_nWaterTotal = 9000;
        });
        EditTenancy(kAoba101, [](CCust& c) {
            c.m_bContracted = TRUE;
            c.m_strContractDate = "2024/3/20";
            c.m_dateStart = CDate(2024, 4, 1);
            c.m_dateEnd = CDate(2026, 3, 31);
            c.m_owner.m_strName = "大家一郎";
            c.m_res.m_nWaterBore = 20;
            c.m_res.m_strWaterOffice = "札幌市水道局";
            c.m_res.m_strMeterNo = "M-0101";
            c.m_res.m_strWaterFormula = kWaterFormula;
            c.m_res.m_strSewerFormula = kSewerFormula;
            c.m_res.m_strBillIssueDay = "1日";
            c.m_res.m_strRemitDay = "10日";
            // A new record brings items of its own. They are deleted before the two known ones go
            // in, so that the rent is item 0 and the water charge item 1.
            for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
                delete c.m_res.m_arrMonthlyItems[i];
            c.m_res.m_arrMonthlyItems.RemoveAll();
            c.m_res.m_arrMonthlyItems.Add(Item("賃貸料", 50000, 0, FALSE, 1, 1, 5.0));
            // The item's own amount is 0 because the charge comes from the meter fields: water
            // 2,000 and sewer 1,500 make 3,500, with 350 of tax. The July bill below carries the
            // same numbers.
            c.m_res.m_arrMonthlyItems.Add(Item("水道料", 0, 1, TRUE, 1, 0, 0));
            c.m_dWaterNow = 1234;
            c.m_dWaterPrev = 1211;
            c.m_dWaterUsage = 23;
            c.m_dateWaterRead = CDate(2025, 6, 10);
            // The date of the reading before last. Storing a new reading moves 10 June here from
            // m_dateWaterRead, which the app test checks, so the two dates must differ from the
            // start.
            c.m_dateReserved1 = CDate(2025, 5, 10);
            c.m_nWaterCharge = 2000;
            c.m_nSewerCharge = 1500;
            c.m_arrBills.Add(Bill("00000007", CDate(2025, 7, 31), CDate(2025, 7, 31),
                                  CBillMonth::stateIssued,
                                  {{"賃貸料", {50000, 0}}, {"水道料", {3500, 350}}}));
        });
    }
    void TearDown() override {
        TestSupport::Agency().m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }

    // Empties the store first so that it holds what is on disk now, including edits made since the
    // last load. Sorting puts building "1" before building "2"; the progress test depends on that
    // order.
    void Load() {
        m_store.RemoveAll();
        m_store.LoadAll();
        m_store.SortByNumber();
    }
    static CMeterExchange::Layout LayoutOf(bool bApp) {
        return bApp ? CMeterExchange::layoutApp : CMeterExchange::layoutTerminal;
    }
    // Collects and writes the file of the layout; its OS path.
    std::string Create(bool bApp, CMeterExchange* pExchange = nullptr) {
        Load();
        // Owns the exchange only when the caller passes none. It is declared outside the if so
        // that the raw pointer stays valid until the end of the method.
        std::unique_ptr<CMeterExchange> pOwn;
        if (!pExchange) {
            pOwn.reset(new CMeterExchange(m_store, LayoutOf(bApp), Today()));
            pExchange = pOwn.get();
        }
        // These are EXPECT and not ASSERT because the fatal kind returns without a value, which a
        // method that returns a string cannot do. A failure is recorded and the path still comes
        // back.
        EXPECT_TRUE(pExchange->Collect());
        const std::string path = m_osData + "/MERROW.DAT";
        EXPECT_TRUE(pExchange->Save(ProgramPath(path)));
        return path;
    }
    // Reads the file back into the store: FALSE when it was refused.
    BOOL ReadBack(bool bApp, const std::string& path, CMeterExchange* pExchange = nullptr) {
        // Refills the same store object that a caller's exchange was built on, so an exchange made
        // before this call works on the fresh records.
        Load();
        std::unique_ptr<CMeterExchange> pOwn;
        if (!pExchange) {
            pOwn.reset(new CMeterExchange(m_store, LayoutOf(bApp), Today()));
            pExchange = pOwn.get();
        }
        // A refused file ends here, before Apply, so a FALSE from this method also means that no
        // reading was handed to the store.
        if (!pExchange->Open(ProgramPath(path)))
            return FALSE;
        pExchange->Apply();
        return TRUE;
    }
    static CDate Today() {
        CDate today;
        today.SetToday();
        return today;
    }
    // Every record file with its bytes.
    std::map<std::string, std::string> Records() {
        // Maps each file name to its content. Comparing two such maps shows a change in any of the
        // four files, even one that leaves the fields checked elsewhere as they were.
        std::map<std::string, std::string> files;
        for (const char* name : {"5E000010.BLD", "5E000011.TVL", "5E000020.BLD", "5E000021.TVL"})
            files[name] = Bytes(OsFile(name));
        return files;
    }
    // Answers the retry box that appears while another process holds a record. Cancel gives the
    // record up, so the exchange goes on without it. The handler keeps a pointer to the fixture
    // and must not run after the test has ended.
    void GiveUpWhenBusy() {
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [this](CDialog& d) {
            CString name;
            d.GetDlgItemText(IDC_CHECK_RETRY_NAME, name);
            m_busyNames.push_back(name);
            static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
    }

    CEnv m_savedEnv;
    CBuildingStore m_store;
    std::vector<CString> m_busyNames;
};

// ---- the file's bytes -----------------------------------------------------------------------

// One building with one tenant and the parent meter, as the independent codec writes it from
// the layout tables. Only メゾン青葉's tenant is metered; けやき荘 sends nothing and is absent.
TEST_F(MeterExchangeTest, EachLayoutMatchesTheIndependentCodecByteForByte) {
    for (bool bApp : {false, true}) {
        SCOPED_TRACE(bApp ? "app" : "terminal");
        const std::string path = Create(bApp);
        TestSupport::SaveArtifact(path, bApp ? "app" : "terminal");
        const std::string golden = m_osData + "/golden.DAT";
        // The expected bytes are written by the codec from its own tables, not by the code under
        // test. It must succeed, or the comparison would read a golden file that was not made in
        // this pass.
        ASSERT_EQ(0, RunCodec(std::string("golden ") + (bApp ? "app " : "terminal ") + golden));
        EXPECT_EQ(Bytes(golden), Bytes(path));
    }
}

// Lengths around the escapes of the archive's text prefix: one byte below 255, 0xFF and 16
// bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits.
TEST_F(MeterExchangeTest, TextPrefixesAgreeWithTheCodecAroundEachEscape) {
    // The prefixes take 1, 3, 7 and 7 bytes, so with one byte for each character the four outputs
    // are 255, 258, 65,541 and 65,542 bytes long.
    for (int n : {254, 255, 65534, 65535}) {
        SCOPED_TRACE(n);
        const std::string golden = m_osData + "/string.bin";
        ASSERT_EQ(0, RunCodec("string " + std::to_string(n) + " " + golden));
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << CString(std::string(static_cast<size_t>(n), 'x').c_str());
        // Closing the archive flushes its buffer into the memory file. Taken earlier, the length
        // could miss the last bytes.
        ar.Close();
        std::string written(static_cast<size_t>(mem.GetLength()), '\0');
        mem.SeekToBegin();
        mem.Read(&written[0], static_cast<UINT>(written.size()));
        EXPECT_EQ(Bytes(golden), written);

        // The second half sends a whole tenant record with a name of the same length through
        // saving and loading, so the reading side of each prefix is tried as well as the writing
        // side.
        CAndroidCust record;
        record.m_strName = CString(std::string(static_cast<size_t>(n), 'y').c_str());
        CMemFile back;
        {
            CArchive store(&back, CArchive::store);
            record.Serialize(store);
            store.Close();
        }
        back.SeekToBegin();
        CArchive load(&back, CArchive::load);
        CAndroidCust again;
        again.Serialize(load);
        EXPECT_EQ(n, again.m_strName.GetLength());
    }
}

// ---- round trips ----------------------------------------------------------------------------

// The terminal reads 17 more on every meter: the tenant's bill is issued (bit 0), the parent
// meter only stored (bit 1).
TEST_F(MeterExchangeTest, TerminalAnswersStoreReadingsChargesAndIssueTheBill) {
    // Without the old July bill, a bill found for July after the answer can only be one issued
    // from the readings.
    EditTenancy(kAoba101, [](CCust& c) { ClearBills(c); });
    const std::string path = Create(false);
    // The same path is given for input and output, so the answered file takes the place of the one
    // that was sent.
    ASSERT_EQ(0, RunCodec("answer terminal " + path + " " + path));
    ASSERT_TRUE(ReadBack(false, path));

    auto pCust = Tenancy(kAoba101);
    // 1,234 was sent and 17 was added, so the new reading is 1,251. The 1,234 becomes the previous
    // reading in place of 1,211.
    EXPECT_EQ(1251.0, pCust->m_dWaterNow);
    EXPECT_EQ(1234.0, pCust->m_dWaterPrev);
    EXPECT_EQ(2100, pCust->m_nWaterCharge);
    EXPECT_EQ(1600, pCust->m_nSewerCharge);
    EXPECT_EQ(20, pCust->m_dateWaterRead.m_nDay);
    ASSERT_NE(nullptr, pCust->FindBillOfMonth(CDate(2025, 7, 1)));
    auto pBuilding = Building(kAoba);
    EXPECT_EQ(517.0, pBuilding->m_dWaterNow);
    EXPECT_EQ(500.0, pBuilding->m_dWaterPrev);
    // The usage is not the difference of the two readings, 517 - 500 = 17. It is stored as a value
    // of its own and therefore checked on its own.
    EXPECT_EQ(60.0, pBuilding->m_dWaterUsage);
    EXPECT_EQ(6, pBuilding->m_dateWaterRead.m_nMonth);
}

// A building that pays its owner in advance takes the copy of the new bill's owner slip.
TEST_F(MeterExchangeTest, BillsIssuedFromTheReadingsReachTheOwnerSettlement) {
    EditTenancy(kAoba101, [](CCust& c) { ClearBills(c); });
    EditBuilding(kAoba, [](CBuilding& b) { b.m_bAdvancePayment = 1; });
    const std::string path = Create(false);
    ASSERT_EQ(0, RunCodec("answer terminal " + path + " " + path));
    ASSERT_TRUE(ReadBack(false, path));
    auto pCust = Tenancy(kAoba101);
    const CBillMonth* pBill = pCust->FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    auto pBuilding = Building(kAoba);
    bool bFound = false;
    // The owner's copy is recognised by the bill number it shares with the tenant's bill. Its
    // place in the array is left open.
    for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize(); ++i)
        bFound |= pBuilding->m_arrOwnerSlips[i]->m_strNumber == pBill->m_strNumber;
    EXPECT_TRUE(bFound) << "the owner slip of bill " << pBill->m_strNumber;
}

// The app sends back water 2100 and sewer 1600 in the fields they went out in: they stay
// apart, and the month's unpaid bill is issued anew.
TEST_F(MeterExchangeTest, AppAnswersKeepWaterAndSewerApartAndReissueTheBill) {
    const std::string path = Create(true);
    ASSERT_EQ(0, RunCodec("answer app " + path + " " + path));
    ASSERT_TRUE(ReadBack(true, path));

    auto pCust = Tenancy(kAoba101);
    EXPECT_EQ(1251.0, pCust->m_dWaterNow);
    EXPECT_EQ(1234.0, pCust->m_dWaterPrev);
    EXPECT_EQ(2100, pCust->m_nWaterCharge);
    EXPECT_EQ(1600, pCust->m_nSewerCharge);
    // The reading date moves to 20 June and the former one, 10 June, takes the place of 10 May.
    // The dates are compared as day numbers.
    EXPECT_EQ(CDate(2025, 6, 20).GetDayNumber(), pCust->m_dateWaterRead.GetDayNumber());
    EXPECT_EQ(CDate(2025, 6, 10).GetDayNumber(), pCust->m_dateReserved1.GetDayNumber());
    const CBillMonth* pBill = pCust->FindBillOfMonth(CDate(2025, 7, 1));
    ASSERT_NE(nullptr, pBill);
    // SetUp puts the counter at 100, so a bill issued now cannot have the number of the prepared
    // one. The same number would mean that the old bill was kept.
    EXPECT_NE(CString("00000007"), pBill->m_strNumber) << "issued anew";
    auto pBuilding = Building(kAoba);
    EXPECT_EQ(517.0, pBuilding->m_dWaterNow);
    EXPECT_EQ(500.0, pBuilding->m_dWaterPrev);
    EXPECT_EQ(9000, pBuilding->m_nWaterTotal);
}

// A file the app returns untouched (no record read) changes no record file.
TEST_F(MeterExchangeTest, AFileReturnedUnreadChangesNothing) {
    for (bool bApp : {false, true}) {
        SCOPED_TRACE(bApp ? "app" : "terminal");
        const std::string path = Create(bApp);
        // The snapshot is taken after Create, so the comparison covers the reading back alone.
        const auto before = Records();
        ASSERT_TRUE(ReadBack(bApp, path));
        EXPECT_EQ(before, Records());
    }
}

// An answer read a second time finds everything stored: no record file is written again and
// no bill number is drawn.
TEST_F(MeterExchangeTest, AnAnswerReadTwiceChangesNothingTheSecondTime) {
    // The data folder is not reset between the layouts: the app pass starts from the readings the
    // terminal pass stored. The test therefore compares snapshots taken within a pass and no fixed
    // readings.
    for (bool bApp : {false, true}) {
        SCOPED_TRACE(bApp ? "app" : "terminal");
        const std::string path = Create(bApp);
        ASSERT_EQ(0, RunCodec(std::string("answer ") + (bApp ? "app " : "terminal ") + path + " " +
                              path));
        ASSERT_TRUE(ReadBack(bApp, path));
        const auto first = Records();
        const int nBillNo = TestSupport::Agency().m_env.m_nBillNo;
        // Built here instead of inside ReadBack so that its count can be looked at afterwards.
        CMeterExchange again(m_store, LayoutOf(bApp), Today());
        ASSERT_TRUE(ReadBack(bApp, path, &again));
        // The tenant and the parent meter both count as applied although their values were already
        // stored. The count tells how many records were handled, not how many were changed.
        EXPECT_EQ(2, again.m_nApplied);
        EXPECT_EQ(first, Records());
        EXPECT_EQ(nBillNo, TestSupport::Agency().m_env.m_nBillNo);
    }
}

// A paid bill of the month is never replaced; the readings are still stored.
TEST_F(MeterExchangeTest, APaidBillOfTheMonthStaysAndTheReadingsAreStored) {
    // The paid bit is added to the issued state that SetUp gave the bill, so the bill is both
    // issued and paid.
    EditTenancy(kAoba101, [](CCust& c) { c.m_arrBills[0]->m_nState |= CBillMonth::statePaid; });
    const std::string path = Create(true);
    ASSERT_EQ(0, RunCodec("answer app " + path + " " + path));
    Box().ClearShown();
    ASSERT_TRUE(ReadBack(true, path));
    auto pCust = Tenancy(kAoba101);
    EXPECT_EQ(1251.0, pCust->m_dWaterNow);
    // The size matters as much as the number: a second bill for July beside the paid one would be
    // wrong too.
    ASSERT_EQ(1, pCust->m_arrBills.GetSize());
    EXPECT_EQ(CString("00000007"), pCust->m_arrBills[0]->m_strNumber);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(CString("メゾン青葉:山田太郎の請求書は入金済みのため書き換えられません"),
              Messages().back());
}

// ---- what the app's 16-bit fields can carry ---------------------------------------------------

TEST_F(MeterExchangeTest, SixteenBitFieldsCarryOnlyWholeReadingsInRange) {
    // Values outside a short wrap by 65,536: 40,000 - 65,536 = -25,536, and 32,768 becomes
    // -32,768. 12.5 loses its fraction. For 1e300 a direct conversion to an integer type is
    // undefined in C++, so the expected 0 pins a defined result.
    const struct {
        double reading;
        bool fits;
        short field;
    } kCases[] = {
        {32767, true, 32767},   {-32768, true, -32768}, {0, true, 0},      {32768, false, -32768},
        {40000, false, -25536}, {12.5, false, 12},      {65536, false, 0}, {1e300, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(c.fits, FitsMeterField(c.reading) != FALSE);
        // The two conversions work as a pair. A stored 40,000 goes out as -25,536; if -25,536
        // comes back, it equals the cut form of the stored reading and 40,000 is kept. A 77
        // differs from it and is taken as a new reading.
        EXPECT_EQ(c.field, ToMeterField(c.reading));
        // Sent back unchanged, the stored reading stays; a new reading replaces it.
        EXPECT_EQ(c.reading, FromMeterField(ToMeterField(c.reading), c.reading));
        EXPECT_EQ(77.0, FromMeterField(77, c.reading));
    }
}

// A tenant whose readings the app would cut is named and left out of its file; one read back
// with only the cut value keeps its real reading.
TEST_F(MeterExchangeTest, ReadingsTheAppWouldCutAreLeftOutAndNeverOverwritten) {
    // One value for each reason to leave a tenant out: 40,000 is beyond the range and 1,234.5 is
    // not whole.
    for (double reading : {40000.0, 1234.5}) {
        SCOPED_TRACE(reading);
        EditTenancy(kAoba101, [&](CCust& c) { c.m_dWaterNow = reading; });
        Load();
        CMeterExchange exchange(m_store, CMeterExchange::layoutApp, Today());
        ASSERT_TRUE(exchange.Collect());
        // The building has no other metered tenant, so it drops out altogether, although its
        // parent meter reading of 500 would fit.
        EXPECT_EQ(0, exchange.m_arrRecords.GetSize());
        ASSERT_EQ(1, exchange.m_arrLeftOut.GetSize());
        EXPECT_EQ(CString("メゾン青葉:101 山田太郎"), exchange.m_arrLeftOut[0]);
        EXPECT_NE(-1, exchange.GetLeftOutText().Find("-32768～32767"));
    }
    // A file made elsewhere that sends the cut value back, marked read.
    Load();
    // The loop ended with 1,234.5 on disk, and this part relies on it: the record made by hand
    // sends 1,234, the cut form of that reading. Reordering the loop's values would break the
    // expectations below.
    CMeterExchange exchange(m_store, CMeterExchange::layoutApp, Today());
    auto* pBuilding = new CAndroidBuilding;
    pBuilding->m_nBuildingId = kAoba;
    auto* pCust = new CAndroidCust;
    pCust->m_nFlags = CAndroidCust::flagRead;
    pCust->m_nCustId = kAoba101;
    pCust->m_nCurReading = ToMeterField(1234.5);
    pCust->m_nPrevReading = 1211;
    pBuilding->m_arrCusts.Add(pCust);
    exchange.m_arrRecords.Add(pBuilding);
    exchange.Apply();
    EXPECT_EQ(1234.5, Tenancy(kAoba101)->m_dWaterNow);
    EXPECT_EQ(1211.0, Tenancy(kAoba101)->m_dWaterPrev);
}

// ---- what is sent --------------------------------------------------------------------------

// Without "請求済みもデータ出力", a tenant billed for the month already stays at home; one
// without a bill goes with its overdue bill and office fee, less its deposit.
TEST_F(MeterExchangeTest, TerminalSendsUnbilledTenantsWithTheirArrears) {
    TestSupport::Agency().m_env.m_dwOptions2 = 0;
    {
        // Nothing is sent here because SetUp's bill already covers July. The block ends this
        // exchange before the cases change the tenancy and load the store again.
        Load();
        CMeterExchange exchange(m_store, CMeterExchange::layoutTerminal, Today());
        ASSERT_TRUE(exchange.Collect());
        EXPECT_EQ(0, exchange.m_arrRecords.GetSize());
    }
    const struct {
        const char* title;
        int deposit;
        std::vector<std::pair<const char*, int>> extra;
    } kCases[] = {
        {"no deposit", 0, {{"滞納分", 30000}}},
        {"part covered", 10000, {{"滞納分", 20000}}},
        {"covered", 30000, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        EditTenancy(kAoba101, [&](CCust& cust) {
            ClearBills(cust);
            // This May bill fell due on 27 May and is in state 0, so on 16 June it is unpaid and
            // late. There is no bill for July, which is what lets the tenant go out.
            cust.m_arrBills.Add(Bill("00000005", CDate(2025, 5, 31), CDate(2025, 5, 27), 0,
                                     {{"賃貸料", {30000, 0}}}));
            cust.m_nDepositBalance = c.deposit;
        });
        Load();
        CMeterExchange exchange(m_store, CMeterExchange::layoutTerminal, Today());
        ASSERT_TRUE(exchange.Collect());
        ASSERT_EQ(1, exchange.m_arrRecords.GetSize());
        auto* pRecord = static_cast<CPocketBuilding*>(exchange.m_arrRecords[0]);
        ASSERT_EQ(2, pRecord->m_arrCusts.GetSize());
        EXPECT_EQ(0u, pRecord->m_arrCusts[1]->m_nCustId) << "the parent meter comes last";
        const CItemArray& items = pRecord->m_arrCusts[0]->m_arrItems;
        std::vector<std::pair<CString, int>> extra;
        // Items 0 and 1 are the rent and the water charge from SetUp. What follows them was added
        // for the arrears.
        for (INT_PTR i = 2; i < items.GetSize(); ++i)
            extra.emplace_back(items[i]->m_strName, items[i]->m_nAmount);
        std::vector<std::pair<CString, int>> expected;
        for (const auto& e : c.extra)
            expected.emplace_back(e.first, e.second);
        EXPECT_EQ(expected, extra);
    }
}

// The app's bill lines of a tenant without a bill come from a preview: no number of the
// shared counter is used up, and the tenancy is as it was.
TEST_F(MeterExchangeTest, AppPreviewsTheBillWithoutUsingUpABillNumber) {
    EditTenancy(kAoba101, [](CCust& c) { ClearBills(c); });
    const auto before = Records();
    // The counter lives both in this file and in the settings in memory, so both are compared: a
    // preview that drew a number and put back just one of them would show.
    const std::string counter = Bytes(OsFile("BILL.TXT"));
    const int nBillNo = TestSupport::Agency().m_env.m_nBillNo;
    Load();
    CMeterExchange exchange(m_store, CMeterExchange::layoutApp, Today());
    ASSERT_TRUE(exchange.Collect());
    ASSERT_EQ(1, exchange.m_arrRecords.GetSize());
    const CAndroidCust& record =
        *static_cast<CAndroidBuilding*>(exchange.m_arrRecords[0])->m_arrCusts[0];
    ASSERT_FALSE(record.m_arrLines.IsEmpty());
    EXPECT_EQ(CString("賃貸料"), record.m_arrLines[0]->m_strName);
    EXPECT_EQ(50000, record.m_arrLines[0]->m_nAmount);
    EXPECT_EQ(nBillNo, TestSupport::Agency().m_env.m_nBillNo);
    EXPECT_EQ(counter, Bytes(OsFile("BILL.TXT")));
    EXPECT_EQ(before.at("5E000011.TVL"), Records().at("5E000011.TVL"));
}

// The progress box names each building with its place; a stop there keeps no record, so
// nothing is written.
TEST_F(MeterExchangeTest, TheProgressNamesEachBuildingAndAStopKeepsNothing) {
    class CRecording : public CMeterProgress {
    public:
        void Begin(int nSteps) override { m_nSteps = nSteps; }
        void ShowBuilding(const CString& strName, int nIndex, int nCount) override {
            CString strText;
            strText.Format("%s(%d/%d)", static_cast<LPCSTR>(strName), nIndex, nCount);
            m_shown.push_back(strText);
        }
        // Reports a stop once m_nStopAt buildings have been named. The default of 99 is far above
        // the two buildings, so the first run is not stopped.
        BOOL IsCancelled() const override { return m_shown.size() >= m_nStopAt; }
        int m_nSteps = 0;
        size_t m_nStopAt = 99;
        std::vector<CString> m_shown;
    };
    for (bool bApp : {false, true}) {
        SCOPED_TRACE(bApp ? "app" : "terminal");
        Load();
        CRecording progress;
        CMeterExchange exchange(m_store, LayoutOf(bApp), Today());
        ASSERT_TRUE(exchange.Collect(&progress));
        EXPECT_EQ(2, progress.m_nSteps);
        // The place counts from 0 and is shown before the building is collected. けやき荘 is named as
        // well although it yields no record.
        EXPECT_EQ((std::vector<CString>{"メゾン青葉(0/2)", "けやき荘(1/2)"}), progress.m_shown);
        EXPECT_EQ(1, exchange.m_arrRecords.GetSize());

        CRecording stopping;
        // The stop comes while the second building is being named, when メゾン青葉 has already been
        // gone through. An empty array afterwards shows that finished work is dropped too.
        stopping.m_nStopAt = 2;
        CMeterExchange stopped(m_store, LayoutOf(bApp), Today());
        EXPECT_FALSE(stopped.Collect(&stopping));
        EXPECT_EQ(0, stopped.m_arrRecords.GetSize());
    }
}

// ---- damaged and hostile files --------------------------------------------------------------

// Every cut of an answered file, and files whose counts or lengths claim more than they hold,
// are refused whole before any record is touched.
TEST_F(MeterExchangeTest, CutAndHostileFilesAreRefusedBeforeAnythingChanges) {
    for (bool bApp : {false, true}) {
        SCOPED_TRACE(bApp ? "app" : "terminal");
        const std::string path = Create(bApp);
        ASSERT_EQ(0, RunCodec(std::string("answer ") + (bApp ? "app " : "terminal ") + path + " " +
                              path));
        const std::string answered = Bytes(path);
        const auto before = Records();
        std::vector<std::string> files;
        // Takes the lengths from 0 up to one byte less than the whole, so the cuts fall inside
        // counts, texts and numbers as well as between them.
        for (size_t n = 0; n < answered.size(); ++n)
            files.push_back(answered.substr(0, n));
        std::string huge = answered;
        // The file opens with the 32-bit building count, which now claims 4,294,967,295 buildings.
        huge.replace(0, 4, std::string("\xFF\xFF\xFF\xFF", 4));
        files.push_back(huge);
        // The tenant count of the first building, then its first text's length.
        std::string tenants = answered;
        // The sum steps over the fields before the count. The 11 is the name, one length byte and
        // five characters of two bytes; the 27 in the app's sum is the address, one length byte
        // and thirteen such characters. Another name or address in SetUp moves the offset.
        const size_t nTenants = bApp ? 4 + 1 + 4 + 2 + 11 + 27 + 2 + 2 : 4 + 1 + 4 + 11 + 7;
        // Low byte first, this is 0x7FFFFFFE: still positive as a signed number, but far more
        // tenants than the file has bytes.
        tenants.replace(nTenants, 4, std::string("\xFE\xFF\xFF\x7F", 4));
        files.push_back(tenants);
        std::string text = answered;
        // One length byte is replaced by the longest form of prefix, 0xFF, 0xFFFF and 32 bits,
        // claiming 2,147,483,647 characters. The file grows by six bytes.
        text.replace(4 + 1 + 4, 1, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7));
        files.push_back(text);
        for (size_t i = 0; i < files.size(); ++i) {
            PutBytes(path, files[i]);
            Box().ClearShown();
            EXPECT_FALSE(ReadBack(bApp, path)) << i;
            // Each refusal gives exactly one message, whichever depth of the file the reading had
            // reached.
            ASSERT_EQ(1u, Messages().size()) << i;
            EXPECT_EQ(CString(kUnreadable), Messages()[0]);
        }
        EXPECT_EQ(before, Records());
    }
}

TEST_F(MeterExchangeTest, AMissingFileIsNamedAndAnUnknownBuildingOrTenantSkipped) {
    Box().ClearShown();
    EXPECT_FALSE(ReadBack(false, m_osData + "/none.DAT"));
    ASSERT_EQ(1u, Messages().size());
    // The message names the exchange file MERROW.DAT although the path asked for was none.DAT.
    EXPECT_EQ(CString("MERROW.DATが開けません"), Messages()[0]);

    Load();
    CMeterExchange exchange(m_store, CMeterExchange::layoutTerminal, Today());
    // The unknown building and the unknown tenant are put before the known ones on purpose. The
    // reading stored for room 101 then shows that Apply reports a missing record and carries on.
    auto* pGone = new CPocketBuilding;
    pGone->m_nBuildingId = 0x5E0000F0;
    pGone->m_strName = "取り壊し荘";
    exchange.m_arrRecords.Add(pGone);
    auto* pAoba = new CPocketBuilding;
    pAoba->m_nBuildingId = kAoba;
    auto* pStranger = new CPocketCust;
    pStranger->m_nFlags = CPocketCust::flagNoBill;
    pStranger->m_nCustId = 0x5E0000F1;
    pStranger->m_strName = "転居済太郎";
    pAoba->m_arrCusts.Add(pStranger);
    auto* pKnown = new CPocketCust;
    pKnown->m_nFlags = CPocketCust::flagNoBill;
    pKnown->m_nCustId = kAoba101;
    pKnown->m_dNewReading = 1300;
    pKnown->m_dLastReading = 1234;
    pAoba->m_arrCusts.Add(pKnown);
    exchange.m_arrRecords.Add(pAoba);
    Box().ClearShown();
    exchange.Apply();
    EXPECT_EQ((std::vector<CString>{"建物 取り壊し荘 が見つかりません",
                                    "入居者 転居済太郎 が見つかりません"}),
              Messages());
    auto pCust = Tenancy(kAoba101);
    EXPECT_EQ(1300.0, pCust->m_dWaterNow);
    EXPECT_EQ(1, pCust->m_arrBills.GetSize()) << "bit 1 alone issues no bill";
}

// ---- another PC ------------------------------------------------------------------------------

// Another PC holds room 101: creating names it and leaves it out; reading back names it and
// leaves its file as it was, while the parent meter is stored.
TEST_F(MeterExchangeTest, ATenancyAnotherPcHoldsIsNamedAndLeftOut) {
    // The file is made and answered before the other process takes the tenancy. Made later, it
    // would have no record for room 101.
    const std::string path = Create(true);
    ASSERT_EQ(0, RunCodec("answer app " + path + " " + path));
    // A second process with a store of its own locks the tenant and reports L or F. It then waits
    // in Hear, which keeps the lock alive while the test runs.
    StoreTest::CPeer peer([](StoreTest::CPeer& self) {
        CBuildingStore store;
        store.LoadAll();
        store.SortByNumber();
        CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
        if (pBuilding)
            pBuilding->LoadTenants();
        self.Tell(pBuilding && pBuilding->LockTenant(0) ? 'L' : 'F');
        self.Hear();
    });
    // Waits for the lock to be held. Without this the collecting below could run first and find
    // the room free.
    ASSERT_EQ('L', peer.Hear());
    const std::string held = Bytes(OsFile("5E000011.TVL"));
    GiveUpWhenBusy();

    Load();
    CMeterExchange creating(m_store, CMeterExchange::layoutApp, Today());
    ASSERT_TRUE(creating.Collect());
    EXPECT_EQ(0, creating.m_arrRecords.GetSize());
    EXPECT_NE(-1, creating.GetSkippedText().Find("メゾン青葉:101 山田太郎"));
    EXPECT_NE(-1, creating.GetSkippedText().Find("検針データに含めていません"));

    Box().ClearShown();
    // A scripted answer for the message asking to close the menu. Cancel gives the tenant up,
    // which puts the name in m_arrSkipped.
    Box().Answer(IDCANCEL); // "…の処理メニューを閉じてください。"
    CMeterExchange reading(m_store, CMeterExchange::layoutApp, Today());
    ASSERT_TRUE(ReadBack(true, path, &reading));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(CString("メゾン青葉 101 山田太郎の処理メニューを閉じてください。"), Messages()[0]);
    ASSERT_EQ(1, reading.m_arrSkipped.GetSize());
    EXPECT_EQ(CString("メゾン青葉:101 山田太郎"), reading.m_arrSkipped[0]);
    EXPECT_NE(-1, reading.GetSkippedText().Find("変更していません"));
    EXPECT_EQ(held, Bytes(OsFile("5E000011.TVL")));
    EXPECT_EQ(517.0, Building(kAoba)->m_dWaterNow);
    EXPECT_EQ(0, peer.Exit());
}

} // namespace
