/*
 * Checks bill lines and the monthly bill that holds them: reading old images, rewriting them,
 * copying, damaged input, and totals by filter code or by name. Small helpers build the same bill
 * both as stored bytes and as line objects, so results can be compared byte for byte or by sums
 * worked out by hand. A bill is always written as version 4, whereas a line keeps the version it
 * was read with. The amounts are chosen so that a total shows which lines went into it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BillMonth.h"
#include "model/WidthFold.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Appends one stored line: version, kind, name, amount, tax and a closing text, left empty here.
// The line's version is separate from that of the bill around it.
ArchiveBytes& Line(ArchiveBytes& b, BYTE nKind, const char* name, int nAmount, int nTax,
                   BYTE nVersion = 1) {
    return b.Byte(nVersion).Byte(nKind).Str(name).Long(nAmount).Long(nTax).Str("");
}

// Returns a heap object that the tests hand to a bill's line array and never delete themselves.
CBill* NewLine(BYTE nKind, const char* name, int nAmount, int nTax = 0) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = name;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    return p;
}

// A bill month image of the given version with two lines.
std::string BillImage(BYTE nVersion) {
    ArchiveBytes b;
    // The last value is the line count; it must match the number of lines appended below, or the
    // reader loses its place.
    b.Byte(nVersion).Date(2025, 6, 1).Str("00000042").Str("入居契約金").Long(55000).Dword(2);
    Line(b, 0, "家賃", 50000, 0);
    // This line has version 3, unlike the first, so the tests can see that line versions survive
    // whatever the bill's version is.
    Line(b, 0, "仲介手数料", 5000, 500, 3);
    b.Date(2025, 6, 15);
    // Versions 1 and 2 hold a four-byte word here, later ones a single byte. The striking old
    // value would show up if it leaked into the state.
    if (nVersion > 2)
        b.Byte(0x05);
    else
        b.Dword(0xDEADBEEF);
    b.Date(2025, 6, 30).Str("入金待ち");
    // Version 2 added this date and version 4 the number after it, both at the end, so older
    // images simply stop earlier.
    if (nVersion >= 2)
        b.Date(2025, 6, 30);
    if (nVersion >= 4)
        b.Long(0x12345678);
    return b.bytes();
}

} // namespace

// Even the unknown version 7 is read with the usual layout, kept and written back unchanged. A
// line is not raised to a current version as a bill is.
TEST(BillTest, OneLayoutWhateverTheVersion) {
    ArchiveBytes b;
    b.Byte(7).Byte(4).Str("滞納分").Long(-30000).Long(0).Str("５月分");
    CBill line;
    EXPECT_EQ(1, line.m_nVersion);
    EXPECT_EQ(0u, Load(line, b.bytes()));
    EXPECT_EQ(7, line.m_nVersion);
    EXPECT_EQ(-30000, line.GetValue());
    EXPECT_EQ(b.bytes(), Store(line));
    CBill copy;
    copy = line;
    EXPECT_EQ(b.bytes(), Store(copy));
}

TEST(BillMonthTest, EveryStoredVersionReadsAndIsWrittenAsVersion4) {
    for (BYTE nVersion : {1, 2, 3, 4}) {
        SCOPED_TRACE(nVersion);
        CBillMonth bill;
        EXPECT_EQ(0u, Load(bill, BillImage(nVersion)));
        EXPECT_EQ(4, bill.m_nVersion);
        EXPECT_EQ(CString("00000042"), bill.m_strNumber);
        ASSERT_EQ(2, bill.m_arrLines.GetSize());
        EXPECT_EQ(3, bill.m_arrLines[1]->m_nVersion);
        // This date is stored after the lines, so the right day also shows that both lines were
        // read to their exact end.
        EXPECT_EQ(15, bill.m_dateRef.GetDay());
        // The state word of older bills meant something else and reads as 0.
        EXPECT_EQ(nVersion > 2 ? 0x05 : 0, bill.m_nState);
        // An image without the date leaves it empty, and its day reads as 0.
        EXPECT_EQ(nVersion >= 2 ? 30 : 0, bill.m_dateMonth.GetDay());
        EXPECT_EQ(nVersion >= 4 ? 0x12345678 : 0, bill.m_nCustNo);

        // Written back, it is the version-4 image with what it holds.
        bill.m_nState = 0x05;
        // Versions 1 to 3 lack some of these values, so they are filled in before the comparison;
        // for version 4 they change nothing.
        bill.m_dateMonth = CDate(2025, 6, 30);
        bill.m_nCustNo = 0x12345678;
        EXPECT_EQ(ToHex(BillImage(4)), ToHex(Store(bill)));
    }
}

TEST(BillMonthTest, NewBillAndAssignment) {
    CBillMonth empty;
    EXPECT_EQ(4, empty.m_nVersion);
    // An empty bill still writes every field: zero dates, empty texts and a line count of 0.
    ArchiveBytes b;
    b.Byte(4)
        .Date(0, 0, 0)
        .Str("")
        .Str("")
        .Long(0)
        .Dword(0)
        .Date(0, 0, 0)
        .Byte(0)
        .Date(0, 0, 0)
        .Str("")
        .Date(0, 0, 0)
        .Long(0);
    EXPECT_EQ(b.bytes(), Store(empty));

    CBillMonth src;
    Load(src, BillImage(4));
    CBillMonth copy;
    // The target already holds a line, so assignment has to replace its lines: two must remain,
    // not three.
    copy.m_arrLines.Add(NewLine(1, "古い行", 1));
    copy = src;
    ASSERT_EQ(2, copy.m_arrLines.GetSize());
    // The copy has line objects of its own. If the pointers were shared, removing the source's
    // lines next would leave the copy with dangling ones.
    EXPECT_NE(src.m_arrLines[0], copy.m_arrLines[0]);
    src.RemoveAllLines();
    EXPECT_EQ(CString("家賃"), copy.m_arrLines[0]->m_strName);
    EXPECT_EQ(BillImage(4), Store(copy));
}

// Loading into a bill that already has a line gives two lines, not three, with the stored ones
// first.
TEST(BillMonthTest, LoadReplacesTheLinesItHeld) {
    CBillMonth bill;
    bill.m_arrLines.Add(NewLine(1, "古い行", 1));
    Load(bill, BillImage(4));
    ASSERT_EQ(2, bill.m_arrLines.GetSize());
    EXPECT_EQ(CString("家賃"), bill.m_arrLines[0]->m_strName);
}

TEST(BillMonthTest, CutShortKeepsOnlyWholeLines) {
    std::string image = BillImage(4);
    // Version, date, number, title, total and count come before the first line.
    const size_t nFirstLine = 1 + 7 + 9 + 11 + 4 + 4;
    const size_t nFirstEnd = nFirstLine + 1 + 1 + 5 + 4 + 4 + 1;
    const size_t nSecondEnd = nFirstEnd + 1 + 1 + 11 + 4 + 4 + 1;
    ExpectEveryCutFails<CBillMonth>(image, [&](const CBillMonth& bill, size_t n) {
        // A cut at byte 60, for example, falls inside the second line: loading fails, but the bill
        // keeps the first. From 74 on both are kept, although the fields after them are missing.
        INT_PTR nWhole = n < nFirstEnd ? 0 : n < nSecondEnd ? 1 : 2;
        ASSERT_EQ(nWhole, bill.m_arrLines.GetSize()) << "cut at " << n;
        for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
            ASSERT_NE(nullptr, bill.m_arrLines[i]);
    });
}

// One whole line follows the count, yet none is kept, so the count is rejected before any line is
// read. Compare the cut images above, which keep their whole lines.
TEST(BillMonthTest, ACountBeyondTheFileFailsAtOnce) {
    ArchiveBytes b;
    b.Byte(4).Date(2025, 6, 1).Str("1").Str("").Long(0).Dword(0xFFFFFFF0);
    Line(b, 1, "家賃", 1, 0);
    CBillMonth bill;
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveFailure([&] { Load(bill, b.bytes()); }));
    EXPECT_EQ(0, bill.m_arrLines.GetSize());
}

TEST(BillMonthTest, TotalsByFilterCode) {
    CBillMonth bill;
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "家賃", 50000));
    bill.m_arrLines.Add(NewLine(CBill::kindArrears, "滞納分", 30000));
    bill.m_arrLines.Add(NewLine(CBill::kindOfficeFee, "事務手数料", 1000));
    // Code 1 takes the monthly line, code 2 adds the office fee (50000 + 1000), code 3 takes only
    // arrears and code 0 takes all three. Codes 12 and 255 give 0.
    EXPECT_EQ(50000, bill.GetTotal(1));
    EXPECT_EQ(51000, bill.GetTotal(2));
    EXPECT_EQ(30000, bill.GetTotal(3));
    EXPECT_EQ(81000, bill.GetTotal(0));
    EXPECT_EQ(0, bill.GetTotal(12));
    EXPECT_EQ(0, bill.GetTotal(255));

    // A monthly credit of -5000 is kept by these codes only.
    CBillMonth credit;
    // A line counts with its tax: -6000 + 1000 = -5000.
    credit.m_arrLines.Add(NewLine(CBill::kindMonthly, "値引", -6000, 1000));
    for (BYTE nCode = 0; nCode <= 12; ++nCode) {
        bool bKept = nCode <= 2 || nCode == 7 || nCode == 8 || nCode == 9;
        EXPECT_EQ(bKept ? -5000 : 0, credit.GetTotal(nCode)) << "code " << int(nCode);
    }

    CBillMonth named;
    named.m_arrLines.Add(NewLine(CBill::kindContract, "管理手数料", 3000, 300));
    named.m_arrLines.Add(NewLine(CBill::kindMonthly, "共益費（６月分）", 4000));
    named.m_arrLines.Add(NewLine(CBill::kindAdvance, "立替金", 2000));
    named.m_arrLines.Add(NewLine(CBill::kindContract, "鍵交換", 10000));
    // The lines are worth 3300, 4000, 2000 and 10000, 19300 in all. Code 9 leaves out the 3300 of
    // 管理手数料, and code 11 leaves out the 2000 advance.
    EXPECT_EQ(16000, named.GetTotal(9));
    EXPECT_EQ(4000, named.GetTotal(10));
    EXPECT_EQ(17300, named.GetTotal(11));
    EXPECT_EQ(4000, named.GetTotal(5));
    // Everything but the monthly line: 3300 + 2000 + 10000.
    EXPECT_EQ(15300, named.GetTotal(6));
    EXPECT_EQ(19300, named.GetTotal(4));
}

TEST(BillMonthTest, ContainmentNeverStartsInsideACharacter) {
    // The bytes of "共益費" (8B A4 89 76 94 EF) begin here at the trail byte of 0x888B,
    // followed by the half-width 0xA4: no character of the name starts a match.
    CBillMonth bill;
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "\x88\x8B\xA4\x89\x76\x94\xEF", 100));
    EXPECT_EQ(0, bill.GetTotal(10));
    // Here the name starts on a character boundary, so this line is found although text precedes
    // it. The total is its 7 alone; the first line still adds nothing.
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "ア共益費", 7));
    EXPECT_EQ(7, bill.GetTotal(10));
}

TEST(BillMonthTest, NameLists) {
    CBillMonth bill;
    // Starts at a value no line has, to show that a failed search sets it to 0 instead of leaving
    // it alone.
    int nValue = 99;
    EXPECT_EQ(0, bill.GetTotalOfNames("家賃"));
    EXPECT_EQ(-1, bill.FindBillByNames("家賃", nValue));
    EXPECT_EQ(0, nValue);
    EXPECT_FALSE(bill.HasArrears());

    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "家賃（１月分）", 50000));
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "共益費", 3000, 300));
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "駐車場代", 8000));
    // Totals cut a line's name before its bracket, so 家賃（１月分） matches 家賃: 50000 + 3300 = 53300.
    EXPECT_EQ(53300, bill.GetTotalOfNames("家賃|共益費"));
    EXPECT_EQ(53300, bill.GetTotalOfNamesText("家賃|共益費"));
    // The search, unlike the totals, does not drop the bracketed part, so it passes over 家賃（１月分）
    // and returns index 1, the 共益費 line.
    EXPECT_EQ(1, bill.FindBillByNames("家賃|共益費", nValue));
    EXPECT_EQ(3300, nValue);
    // A line that matches two listed names counts twice.
    EXPECT_EQ(6600, bill.GetTotalOfNames("共益費|共益費"));

    // "家賃||" holds three names, two of them empty; an empty name finds an unnamed line.
    EXPECT_EQ(-1, bill.FindBillByNames("家賃||", nValue));
    bill.m_arrLines.Add(NewLine(CBill::kindMonthly, "", 10));
    EXPECT_EQ(3, bill.FindBillByNames("家賃||", nValue));
    EXPECT_EQ(10, nValue);
}

// Totals by name agree with CompareNames line by line: blanks of either width left out,
// the line cut before its first bracket of either width but the listed name not, and names
// too long to fold on the stack compared all the same.
TEST(BillMonthTest, TotalsByNameFoldAsCompareNames) {
    const CString strLong(std::string(300, 'x').c_str());
    const std::vector<CString> lines = {"家賃（１月分）", "家 賃",        "家賃(日割)",
                                        "共　益費",       "共益費（込）", "",
                                        "駐車場（）代",   strLong,        strLong + "（１月分）"};
    CBillMonth bill;
    int nValue = 1;
    for (const CString& line : lines) {
        bill.m_arrLines.Add(NewLine(CBill::kindMonthly, line, nValue));
        // Doubling gives every line its own bit, so a sum tells which lines matched: 7 can only be
        // 1 + 2 + 4.
        nValue *= 2;
    }
    const std::vector<CString> lists = {"家賃",   "共益費", "家賃|共益費", "共益費（込）",
                                        "駐車場", "|家賃",  strLong,       "x|" + strLong};
    for (const CString& list : lists) {
        int nExpected = 0;
        // The part after the last bar is a name too, and so is an empty part: "|家賃" splits into an
        // empty name and 家賃. The loop therefore ends only after comparing the piece that has no
        // bar behind it.
        for (int nStart = 0;;) {
            const int nBar = list.Find('|', nStart);
            const CString name = nBar < 0 ? list.Mid(nStart) : list.Mid(nStart, nBar - nStart);
            // Lines are added once per listed name, so a line matching two names would count twice
            // here as well.
            for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
                if (CompareNames(bill.m_arrLines[i]->m_strName, name) == 0)
                    nExpected += bill.m_arrLines[i]->GetValue();
            if (nBar < 0)
                break;
            nStart = nBar + 1;
        }
        EXPECT_EQ(nExpected, bill.GetTotalOfNames(list)) << list.Left(20);
    }
    // What that is: the first three lines for 家賃, the two 共益費 lines, the long name's two.
    EXPECT_EQ(1 + 2 + 4, bill.GetTotalOfNames("家賃"));
    EXPECT_EQ(8 + 16, bill.GetTotalOfNames("共益費"));
    EXPECT_EQ(128 + 256, bill.GetTotalOfNames(strLong));
}

// An arrears line needs both the arrears kind and the exact name. A bracketed month after the name
// is not ignored here, as it is in the totals by name.
TEST(BillMonthTest, ArrearsLine) {
    struct Case {
        BYTE nKind;
        const char* name;
        BOOL bArrears;
    } cases[] = {{CBill::kindArrears, "滞納分", TRUE},
                 {CBill::kindMonthly, "滞納分", FALSE},
                 {CBill::kindArrears, "滞納分（５月）", FALSE}};
    for (const Case& c : cases) {
        CBillMonth bill;
        bill.m_arrLines.Add(NewLine(c.nKind, c.name, 1));
        EXPECT_EQ(c.bArrears, bill.HasArrears()) << c.name;
    }
}
