/*
 * Checks how a payment entry is stored and read across its six record versions, and how the slips
 * closed by remittances are counted. Expected images are built byte by byte and compared with what
 * Store writes, while Load is fed images of each version, whole and cut short. Store also settles
 * the version held in the entry, so the version seen after loading has to be checked before
 * storing. The last tests move from the list of slip numbers in one entry to claims made against
 * several entries together.
 */
#include <gtest/gtest.h>

#include "model/Obvention.h"
#include "tests/model/RecordTestUtil.h"

namespace {

const __time64_t kEntered = 1750035600; // 2025-06-16 10:00 JST

// The image of an entry of the given version: 30000 yen on 2025-06-10.
ArchiveBytes EntryImage(BYTE nVersion, bool bTime32 = false) {
    ArchiveBytes b;
    b.Byte(nVersion);
    // Version 1 ends after the date and the amount; the later versions put their texts and the
    // method in front of the date.
    if (nVersion == 1)
        return b.Date(2025, 6, 10).Long(30000);
    b.Str("00000001,00000002")
        .Str("振込 家賃")
        .Byte(5)
        .Date(2025, 6, 10)
        .Long(30000)
        .Short(-3)
        .Str("振込");
    if (nVersion == 2)
        return b;
    // The three parts add up to the 30000 received: 25000 for bills, 3000 for advances and 2000 to
    // deposit.
    b.Long(25000).Long(3000).Long(2000);
    if (nVersion >= 4) {
        // The time of entry exists in two widths under the same version number, so the version
        // byte alone doesn't tell a reader which one follows.
        if (bTime32)
            b.Time32(static_cast<LONG>(kEntered));
        else
            b.Time(kEntered);
    }
    if (nVersion >= 5)
        b.Str("追記");
    if (nVersion >= 6)
        b.Str("00000011,00000012A");
    return b;
}

} // namespace

// Version 6 only carries the slips a remittance closed: every other entry stays in the
// version 5 that every PC of the folder reads.
TEST(ObventionTest, AnEntryIsStoredAsVersion5UnlessItNamesClosedSlips) {
    CObvention entry;
    ArchiveBytes b;
    b.Byte(5)
        .Str("")
        .Str("")
        .Byte(0)
        .Date(0, 0, 0)
        .Long(0)
        .Short(0)
        .Str("")
        .Long(0)
        .Long(0)
        .Long(0)
        .Time(0)
        .Str("");
    EXPECT_EQ(b.bytes(), Store(entry));
    EXPECT_EQ(5, entry.m_nVersion);

    // Closing one slip is enough to move the next Store to version 6.
    entry.AddClosedSlip("00000011");
    // The version 6 layout is the version 5 one with the slip list appended, so the same image is
    // extended and just its first byte is changed.
    b.Str("00000011");
    std::string image = b.bytes();
    image[0] = 6;
    EXPECT_EQ(image, Store(entry));
    EXPECT_EQ(6, entry.m_nVersion);
}

TEST(ObventionTest, EveryStoredVersion) {
    struct Case {
        BYTE nVersion;
        bool bTime32;
        // The version held right after Load, which can differ from the stored one: a version 1
        // image is held as 2 and a version 2 image as 6.
        BYTE nHeldVersion;
        // A version 2 image has no split, so Load applies the full 30000 to bills. A version 1
        // image leaves all three parts at zero.
        int nBills, nAdvances, nDeposit;
        __time64_t tEntered;
        const char* extra;
        const char* closed;
    } cases[] = {
        {1, false, 2, 0, 0, 0, 0, "", ""},
        {2, false, 6, 30000, 0, 0, 0, "", ""},
        {3, false, 3, 25000, 3000, 2000, 0, "", ""},
        {4, true, 4, 25000, 3000, 2000, kEntered, "", ""},
        {4, false, 4, 25000, 3000, 2000, kEntered, "", ""},
        {5, false, 5, 25000, 3000, 2000, kEntered, "追記", ""},
        {6, false, 6, 25000, 3000, 2000, kEntered, "追記", "00000011,00000012A"},
    };
    for (const Case& c : cases) {
        // The cast makes the version print as a number; a BYTE would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "version " << int(c.nVersion) << " " << c.bTime32);
        CObvention entry;
        EXPECT_EQ(0u, Load(entry, EntryImage(c.nVersion, c.bTime32).bytes()));
        EXPECT_EQ(c.nHeldVersion, entry.m_nVersion);
        EXPECT_EQ(30000, entry.m_nAmount);
        EXPECT_EQ(10, entry.m_dateReceived.GetDay());
        EXPECT_EQ(c.nBills, entry.m_nAppliedBills);
        EXPECT_EQ(c.nAdvances, entry.m_nAppliedAdvances);
        EXPECT_EQ(c.nDeposit, entry.m_nToDeposit);
        EXPECT_EQ(c.tEntered, entry.m_timeEntered.GetTime());
        EXPECT_EQ(CString(c.extra), entry.m_strExtra);
        EXPECT_EQ(CString(c.closed), entry.m_strClosedSlips);
        if (c.nVersion == 1) {
            EXPECT_TRUE(entry.m_strBillNumbers.IsEmpty());
            EXPECT_EQ(0, entry.m_nMethod);
            EXPECT_EQ(0, entry.m_nDaysLate);
        } else {
            EXPECT_EQ(CString("00000001,00000002"), entry.m_strBillNumbers);
            EXPECT_EQ(5, entry.m_nMethod);
            EXPECT_EQ(-3, entry.m_nDaysLate);
            EXPECT_EQ(CString("振込"), entry.m_strMemo);
        }
        // Store overwrites m_nVersion, so the checks of the loaded version must stay above this
        // line.
        std::string stored = Store(entry);
        // Closed slips alone decide the stored version. The version 2 image, held as 6 after
        // loading, therefore goes out as 5.
        const BYTE nStored = *c.closed ? 6 : 5;
        EXPECT_EQ(nStored, entry.m_nVersion);
        EXPECT_EQ(nStored, static_cast<BYTE>(stored[0]));
        // Once upgraded, an entry is stable: loading the stored bytes and storing them again
        // changes nothing.
        CObvention back;
        EXPECT_EQ(0u, Load(back, stored));
        EXPECT_EQ(stored, Store(back));
    }
    CObvention full;
    Load(full, EntryImage(6).bytes());
    EXPECT_EQ(EntryImage(6).bytes(), Store(full));
}

TEST(ObventionTest, AssignmentKeepsTheTimeOfEntry) {
    CObvention src;
    Load(src, EntryImage(6).bytes());
    CObvention copy;
    copy = src;
    EXPECT_EQ(kEntered, copy.m_timeEntered.GetTime());
    EXPECT_EQ(src.m_strClosedSlips, copy.m_strClosedSlips);
    // Comparing the stored images covers every stored field, including ones not named above.
    EXPECT_EQ(Store(src), Store(copy));
}

TEST(ObventionTest, CutShortImagesFail) {
    // The version byte fixes what must follow, so a version 5 image that lacks its last text is an
    // error and isn't taken for version 4.
    for (BYTE nVersion : {1, 2, 3, 4, 5, 6})
        ExpectEveryCutFails<CObvention>(EntryImage(nVersion).bytes());
}

TEST(ObventionTest, ClosedSlipsAreWholeNumbers) {
    CObvention remittance;
    // An empty number and a repeated one are ignored. 00000012A is kept next to 00000012 because
    // entries are compared whole, and the shorter 0000001 is not found although both begin with
    // it.
    remittance.AddClosedSlip("00000012");
    remittance.AddClosedSlip("");
    remittance.AddClosedSlip("00000012A");
    remittance.AddClosedSlip("00000012"); // once only
    EXPECT_EQ(CString("00000012,00000012A"), remittance.m_strClosedSlips);
    EXPECT_TRUE(remittance.HasClosedSlip("00000012A"));
    EXPECT_FALSE(remittance.HasClosedSlip("0000001"));
    EXPECT_FALSE(remittance.HasClosedSlip(""));
}

// Three rooms' May slips share the title "5月分": a remittance naming its slips by number
// counts all three, each once; an older one that named the title once counts one slip, and
// one that named it twice, two.
TEST(ObventionTest, EachClosedSlipCountsOnce) {
    struct Slip {
        const char* number;
        const char* title;
    };
    const Slip slips[] = {
        {"00000101", "5月分"}, {"00000102", "5月分"}, {"00000103", "5月分"}, {"00000104", "6月分"}};
    // All remittances are added before the first claim, then the slips are offered in table order.
    // The order matters for titles: with one 5月分 to give, slip 101 takes it and 102 and 103 get
    // nothing.
    auto counted = [&](std::initializer_list<const CObvention*> remittances) {
        CClosedSlips closed;
        for (const CObvention* p : remittances)
            closed.Add(*p);
        std::string out;
        for (int pass = 0; pass < 2; ++pass) // asking twice never counts a slip twice
            for (const Slip& s : slips)
                if (closed.Claim(s.number, s.title))
                    out += std::string(s.number).substr(5) + " ";
        return out;
    };
    CObvention byNumber;
    byNumber.m_strContent = "5月分";
    for (const char* n : {"00000101", "00000102", "00000103"})
        byNumber.AddClosedSlip(n);
    CObvention oldOnce, oldTwice;
    oldOnce.m_strContent = "5月分";
    // With oldOnce this makes two claims on 5月分 and one on 6月分, so 101, 102 and 104 count. Next to
    // byNumber, 101 to 103 count by number and 104 by its title.
    oldTwice.m_strContent = "5月分,6月分";
    EXPECT_EQ("101 102 103 ", counted({&byNumber}));
    EXPECT_EQ("101 ", counted({&oldOnce}));
    EXPECT_EQ("101 102 104 ", counted({&oldOnce, &oldTwice}));
    EXPECT_EQ("101 102 103 104 ", counted({&byNumber, &oldTwice}));
    EXPECT_EQ("", counted({}));
}
