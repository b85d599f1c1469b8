/*
 * Checks how CFbObvFile reads a bank's deposit notice: records of 200 characters on separate
 * lines, with dates whose two-digit years count within a Japanese era. Data builds one transfer
 * record, Notice joins records into the bytes of a file, and the constants supply header, trailer
 * and end record. One test goes through a real file with Read; the others hand bytes to ReadBytes
 * or a single field to ParseObvDate.
 */
#include "bank/FbObvFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "tests/bank/BankFiles.h"

using namespace BankFiles;

namespace {

// Counted from 0, the type code is at 1-2 and the code class at 3, where the refusal cases patch
// it. Three dates of six digits follow as year, month and day, so 070630 is 30 June of year 7,
// 2025.
const std::string kHeader = "1"
                            "01"
                            "0"
                            "070601"
                            "070601"
                            "070630"
                            "0005"
                            "ﾐﾂﾋﾞｼ" +
                            Sp(10) +
                            "123"
                            "ｼﾝｼﾞｭｸ" +
                            Sp(9) +
                            "1"
                            "1234567"
                            "ﾀﾍﾞﾘﾝ" +
                            Sp(35) + "REST" + Sp(89);

// The caller passes numbers at full width: six digits for the inquiry number and each date, ten
// for the amount. They are joined as they come, so a shorter one would shift all later fields.
std::string Data(const char* inquiry, const char* accountDate, const char* valueDate,
                 const char* amount, const char* name) {
    std::string remitter = name;
    // Fills the name up to 48 bytes; a longer name would make the count of spaces negative.
    remitter += Sp(48 - static_cast<int>(remitter.size()));
    return std::string("2") + inquiry + accountDate + valueDate + amount +
           "0000000000"
           "0000000000" +
           remitter + "ﾐｽﾞﾎ" + Sp(11) + "ｼﾌﾞﾔ" + Sp(11) +
           " "
           "EDI-1" +
           Sp(15) + Sp(52);
}

// Count 3 and sum 150000 match the transfers of ThreeTransfers: 50000 + 60000 + 40000.
const std::string kTrailer = "8"
                             "000003"
                             "0000000150000"
                             "000000"
                             "0000000000000"
                             "X"
                             "00000000000012"
                             "0000034"
                             "TAIL" +
                             Sp(135);
const std::string kEnd = "9" + Sp(199);

std::string Notice(std::initializer_list<std::string> records) {
    std::string bytes;
    for (const std::string& r : records)
        bytes += r + "\r\n";
    return bytes;
}

// The dates lie on both sides of an era change: the third transfer is booked on 30 April of year
// 31 and valued on 1 May of year 1, one day later in 2019.
std::string ThreeTransfers() {
    return Notice({kHeader, Data("000001", "300415", "300416", "0000050000", "ﾔﾏﾀﾞ ﾊﾅｺ"),
                   Data("000002", "070601", "070602", "0000060000", "ｽｽﾞｷ ｲﾁﾛｳ"),
                   Data("000003", "310430", "010501", "0000040000", "ｻﾄｳ ｼﾞﾛｳ"), kTrailer, kEnd});
}

// Compares the parts, so an empty date can be expected as 0, 0, 0.
bool Same(const CDate& date, int y, int m, int d) {
    return date.GetYear() == y && date.GetMonth() == m && date.GetDay() == d;
}

TEST(FbObvFileTest, NoticeOfThreeTransfers) {
    ASSERT_EQ(200u, kHeader.size());
    ASSERT_EQ(200u, kTrailer.size());
    // The size does not depend on the name, since Data fills it up, so one sample record stands
    // for all.
    ASSERT_EQ(200u, Data("000001", "300415", "300416", "0000050000", "ﾔﾏﾀﾞ").size());
    Folder folder("notice");
    TestSupport::WriteFileBytes(folder.Os("NOTICE.TXT"), ThreeTransfers());
    TestSupport::SaveArtifact(folder.Os("NOTICE.TXT"), "deposit-notice");
    CFbObvFile file;
    ASSERT_TRUE(file.Read(folder.Program("NOTICE.TXT"))) << file.m_strError;
    EXPECT_EQ(folder.Program("NOTICE.TXT"), file.m_strPath);

    EXPECT_EQ(1, file.m_header.m_nTypeCode);
    EXPECT_TRUE(Same(file.m_header.m_dateCreated, 2025, 6, 1));
    EXPECT_TRUE(Same(file.m_header.m_dateLast, 2025, 6, 30));
    EXPECT_EQ(CString("0005"), file.m_header.m_strBankCode);
    EXPECT_EQ(CString("ﾐﾂﾋﾞｼ"), file.m_header.m_strBankName);
    EXPECT_EQ(CString("ｼﾝｼﾞｭｸ"), file.m_header.m_strBranchName);
    EXPECT_EQ(1, file.m_header.m_nAccountType);
    EXPECT_EQ(CString("1234567"), file.m_header.m_strAccountNumber);
    EXPECT_EQ(CString("ﾀﾍﾞﾘﾝ"), file.m_header.m_strAccountName);
    EXPECT_EQ(CString("REST"), file.m_header.m_strRest);

    ASSERT_EQ(3, file.m_arrRecords.GetSize());
    const CFbObvDataRecord& first = *file.m_arrRecords[0];
    EXPECT_EQ(CString("000001"), first.m_strInquiryNumber);
    EXPECT_TRUE(Same(first.m_dateAccount, 2018, 4, 15)) << "平成30年";
    EXPECT_TRUE(Same(first.m_dateValue, 2018, 4, 16));
    EXPECT_EQ(50000, first.m_nAmount);
    EXPECT_EQ(CString("ﾔﾏﾀﾞ ﾊﾅｺ"), first.m_strRemitterName);
    EXPECT_EQ(CString("ﾐｽﾞﾎ"), first.m_strSendingBank);
    EXPECT_EQ(CString("ｼﾌﾞﾔ"), first.m_strSendingBranch);
    EXPECT_EQ(CString("EDI-1"), first.m_strEdi);
    // Fields that hold only spaces are read as empty strings.
    EXPECT_TRUE(first.m_strPosted.IsEmpty());
    EXPECT_TRUE(first.m_strKind.IsEmpty());
    EXPECT_TRUE(Same(file.m_arrRecords[1]->m_dateValue, 2025, 6, 2)) << "令和7年";
    EXPECT_TRUE(Same(file.m_arrRecords[2]->m_dateAccount, 2019, 4, 30)) << "平成31年";
    EXPECT_TRUE(Same(file.m_arrRecords[2]->m_dateValue, 2019, 5, 1)) << "令和元年";

    EXPECT_EQ(3, file.m_trailer.m_nCount);
    EXPECT_EQ(150000, file.m_trailer.m_nTotal);
    EXPECT_EQ(CString("X"), file.m_trailer.m_strMark);
    EXPECT_EQ(12, file.m_trailer.m_nValue1);
    EXPECT_EQ(34, file.m_trailer.m_nValue2);
    EXPECT_EQ(CString("TAIL"), file.m_trailer.m_strRest);
}

TEST(FbObvFileTest, TwoDigitYearsTakeTheNearestEra) {
    // Year n is 1988 + n in Heisei and 2018 + n in Reiwa, and the nearer one wins: 30 gives 2018
    // and not 2048, 07 gives 2025 and not 1995. For 120229 the Reiwa year would be 2030, which has
    // no 29 February, so 2000 is taken. Blanks, zeros, month 13 and 31 June give an empty date.
    struct Case {
        const char* field;
        int y, m, d;
    } cases[] = {
        {"300415", 2018, 4, 15}, {"070601", 2025, 6, 1},  {"010501", 2019, 5, 1},
        {"310430", 2019, 4, 30}, {"120229", 2000, 2, 29}, {"      ", 0, 0, 0},
        {"071301", 0, 0, 0},     {"070631", 0, 0, 0},     {"000000", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDate date = ParseObvDate(c.field);
        EXPECT_TRUE(Same(date, c.y, c.m, c.d)) << c.field << " gave " << date.GetYear() << "-"
                                               << date.GetMonth() << "-" << date.GetDay();
    }
}

TEST(FbObvFileTest, NotNoticesAreRefused) {
    std::string type02 = kHeader;
    type02.replace(1, 2, "02");
    std::string class1 = kHeader;
    class1[3] = '1';
    // The start of a debit result file, type code 91 and 120 characters long, which must not pass
    // as a notice.
    std::string result = "1910"
                         "0000123456" +
                         Sp(106);
    std::string data = Data("000001", "300415", "300416", "0000050000", "ﾔﾏﾀﾞ");
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
        int kept;
    } cases[] = {
        {"type code 02", Notice({type02, data, kTrailer, kEnd}),
         "ヘッダーレコードの内容が入金通知のものではありません。", 0},
        {"code class 1", Notice({class1, data, kTrailer, kEnd}),
         "ヘッダーレコードの内容が入金通知のものではありません。", 0},
        {"stops after the trailer", Notice({kHeader, data, kTrailer}),
         "エンドレコードがありません。ファイルの終わりが欠けています。", 1},
        {"a result file", Notice({result, "2" + Sp(119), "9" + Sp(119)}),
         "ヘッダーレコードの内容が入金通知のものではありません。", 0},
        {"no header", Notice({data, kTrailer, kEnd}),
         "ヘッダーレコードがありません。入金通知のファイルではないか、ファイルの先頭が欠けています"
         "。",
         0},
        {"empty line", Notice({kHeader, data, "", kTrailer, kEnd}), "3行目が空です。", 1},
        {"unknown record", Notice({kHeader, "5" + Sp(199), kEnd}),
         "2行目のレコードの種別が不明です。", 0},
        {"empty file", "", "ファイルが空です。", 0},
    };
    for (const Case& c : cases) {
        CFbObvFile file;
        EXPECT_FALSE(file.ReadBytes(c.bytes, "X")) << c.what;
        EXPECT_EQ(CString(c.error), file.m_strError) << c.what;
        EXPECT_EQ(c.kept, file.m_arrRecords.GetSize()) << c.what;
        // The name given to ReadBytes is not taken over as path when the bytes are refused.
        EXPECT_TRUE(file.m_strPath.IsEmpty()) << c.what;
    }
}

// Lines need no CR, and a line longer than a record keeps its first 200 characters.
TEST(FbObvFileTest, LineEndsAndLongLines) {
    // The transfer line has 2200 characters, and the 2000 after the record are ignored instead of
    // being read as further records. The end record closes the data without a line end.
    std::string bytes = kHeader + "\n" + Data("000001", "300415", "300416", "0000050000", "ﾔﾏﾀﾞ") +
                        std::string(2000, 'Z') + "\n" + kTrailer + "\n" + kEnd;
    CFbObvFile file;
    ASSERT_TRUE(file.ReadBytes(bytes, "X")) << file.m_strError;
    ASSERT_EQ(1, file.m_arrRecords.GetSize());
    EXPECT_EQ(50000, file.m_arrRecords[0]->m_nAmount);
}

} // namespace
