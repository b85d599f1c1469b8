/*
 * Builds postal debit request files and compares them with expected records spelled out column by
 * column. FillPostal supplies one header and one payment, and Write turns them into header, data,
 * trailer and end records of 120 bytes, each followed by CR LF. Write also sets m_bWritten on the
 * records it sends, so a second Write of the same file object gives a different data record. The
 * record classes are also used alone, through Format and then GetRecord.
 */
#include "bank/FbYubinFile.h"

#include <gtest/gtest.h>

#include <string>

#include "model/Env.h"
#include "platform/core/MessageBox.h"
#include "tests/bank/BankFiles.h"
#include "toolkit/Encoding.h"

using namespace BankFiles;

namespace {

// Several values are too long or too short for their fields, so that cutting and padding show: the
// header symbol 12345 comes out as 234 and the number 12345678 as 1234567, while the data record's
// 12 and 123 become "12 " and 0000012.
void FillPostal(CFbYubinFile& file) {
    file.m_header.m_nKind = 25;
    file.m_header.m_strRequesterCode = "1234";
    file.m_header.m_strRequesterName = "ﾀﾍﾞﾘﾝ";
    file.m_header.m_dateDebit = CDate(2025, 6, 27);
    file.m_header.m_strBankCode = "9900";
    file.m_header.m_strSymbol = "12345";
    file.m_header.m_strNumber = "12345678";
    file.m_header.m_dateRetransfer = CDate(2025, 7, 7);

    CFbYubinDataRecord* p = new CFbYubinDataRecord;
    p->m_strSymbol = "12";
    p->m_strNumber = "123";
    p->m_strName = "ﾀﾅｶ ﾀﾛｳ";
    p->m_nAmount = 12000;
    p->m_strCustomerNumber = "123456";
    file.m_arrRecords.Add(p);
}

const std::string kHeader = "1250"
                            "30"
                            "00001234"
                            "ﾀﾍﾞﾘﾝ" +
                            Sp(35) +
                            "0627"
                            "9900"
                            "ﾕｳｾｲｼﾖｳﾁﾖｷﾝｷﾖｸ "
                            "234" +
                            Sp(15) +
                            "1"
                            "1234567"
                            "0707"
                            "0" +
                            Sp(12);
std::string Data(char written) {
    return "2"
           "9900"
           "ﾕｳｾｲｼﾖｳﾁﾖｷﾝｷﾖｸ "
           "12 "
           " " +
           std::string(1, written) + Sp(13) +
           "00"
           "00"
           "1"
           "0000012"
           "ﾀﾅｶ ﾀﾛｳ" +
           Sp(23) +
           "0000012000"
           "0"
           "00000000000000123456"
           "0" +
           Sp(8);
}
// The request count takes 6 digits and the amount total 12, here a single request of 12000.
const std::string kTrailer = "8"
                             "000001"
                             "000000012000" +
                             std::string(72, '0') + Sp(29);
const std::string kEnd = "9" + Sp(119);

std::string Lines(std::initializer_list<std::string> records) {
    std::string bytes;
    for (const std::string& r : records)
        bytes += r + "\r\n";
    return bytes;
}

TEST(FbYubinFileTest, RecordsByteForByte) {
    // The expected strings are measured first, so a miscounted blank in them stops the test here
    // and is not taken for an error of Write.
    ASSERT_EQ(120u, kHeader.size());
    ASSERT_EQ(120u, Data('0').size());
    ASSERT_EQ(120u, kTrailer.size());
    Folder folder("yubin");
    CFbYubinFile file;
    FillPostal(file);
    ASSERT_TRUE(file.Write(folder.Program("YUBIN.TXT"), FALSE));
    TestSupport::SaveArtifact(folder.Os("YUBIN.TXT"), "postal-request");
    EXPECT_EQ(Lines({kHeader, Data('0'), kTrailer, kEnd}),
              TestSupport::ReadFileBytes(folder.Os("YUBIN.TXT")));
    EXPECT_EQ(1, file.m_arrRecords[0]->m_bWritten);

    // Saved again in the "全て" mode, position 25 says the record went out before.
    ASSERT_TRUE(file.Write(folder.Program("YUBIN2.TXT"), FALSE));
    EXPECT_EQ(Lines({kHeader, Data('1'), kTrailer, kEnd}),
              TestSupport::ReadFileBytes(folder.Os("YUBIN2.TXT")));
}

TEST(FbYubinFileTest, EbcdicCodeSets) {
    std::string plain = Lines({kHeader, Data('0'), kTrailer, kEnd});
    // Column 4 tells which code the file is in: 0 in the plain file, 1 for the four EBCDIC sets.
    plain[3] = '1';
    for (int nSet = 1; nSet <= 4; ++nSet) {
        SCOPED_TRACE(nSet);
        Folder folder(("yset" + std::to_string(nSet)).c_str());
        CFbYubinFile file;
        // Filled anew for each set: a record written before would carry a 1 in column 25 and no
        // longer match plain.
        FillPostal(file);
        ASSERT_TRUE(file.Write(folder.Program("YUBIN.TXT"), FALSE, nSet, 1000));
        std::string bytes = TestSupport::ReadFileBytes(folder.Os("YUBIN.TXT"));
        TestSupport::SaveArtifact(folder.Os("YUBIN.TXT"),
                                  ("postal-request-ebcdic" + std::to_string(nSet)).c_str());
        ASSERT_EQ(plain.size(), bytes.size());
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(EbcdicOf(static_cast<BYTE>(plain[i]), nSet), static_cast<BYTE>(bytes[i]))
                << i;
        // A check that does not lean on EbcdicOf: the digit 1 is F1 in EBCDIC.
        EXPECT_EQ('\xF1', bytes[3]);
    }
}

TEST(FbYubinFileTest, PassbookFields) {
    struct Case {
        const char* symbol;
        const char* number;
        const char* expected; // positions 21-23 and 44-50 of the data record
    } cases[] = {
        {"12345", "123", "2340000012"},
        {"12", "12345678", "12 1234567"},
        {"1234", "1", "2340000000"},
        {"", "", "   0000000"},
    };
    // A symbol of 4 or 5 characters gives its 2nd to 4th, a shorter one is padded with blanks. The
    // number is filled with zeros to 8 digits and then loses its last: 123 becomes 00000123, then
    // 0000012.
    for (const Case& c : cases) {
        CFbYubinDataRecord record;
        record.m_strSymbol = c.symbol;
        record.m_strNumber = c.number;
        record.Format();
        std::string text(record.GetRecord());
        EXPECT_EQ(c.expected, text.substr(20, 3) + text.substr(43, 7))
            << c.symbol << "/" << c.number;
    }

    CFbYubinHeaderRecord header;
    header.m_nKind = 25;
    header.Format();
    EXPECT_EQ("125030", std::string(header.GetRecord(), 6)) << "the defaults";
    // Symbol, number, requester name and requester code are still unset; the kind and centre alone
    // do not make a header valid.
    EXPECT_FALSE(header.IsValid());
    header.m_strSymbol = "1";
    header.m_strNumber = "2";
    header.m_strRequesterName = "ﾀ";
    header.m_strRequesterCode = "3";
    EXPECT_TRUE(header.IsValid());
}

TEST(FbYubinFileTest, ADefaultHeaderHasTheKindThenTheCentreCode) {
    // As the run fills it from untouched settings, and as constructed.
    CEnv env;
    EXPECT_EQ(25, env.m_nYubinContractKind);
    EXPECT_EQ(30, env.m_nYubinCenterCode);
    CFbYubinHeaderRecord fromSettings;
    fromSettings.m_nKind = env.m_nYubinContractKind;
    fromSettings.m_nCenter = env.m_nYubinCenterCode;
    // Left as constructed, so the loop shows that its built-in kind and centre equal the defaults
    // of CEnv.
    CFbYubinHeaderRecord constructed;
    for (CFbYubinHeaderRecord* header : {&fromSettings, &constructed}) {
        header->Format();
        std::string record(header->GetRecord(), 120);
        EXPECT_EQ("1", record.substr(0, 1));
        EXPECT_EQ("25", record.substr(1, 2)) << "contract kind, columns 2-3";
        EXPECT_EQ("0", record.substr(3, 1)) << "code class, column 4";
        EXPECT_EQ("30", record.substr(4, 2)) << "receiving centre, columns 5-6";
    }
    // Settings of their own land in the same columns.
    env.m_nYubinContractKind = 7;
    env.m_nYubinCenterCode = 41;
    fromSettings.m_nKind = env.m_nYubinContractKind;
    fromSettings.m_nCenter = env.m_nYubinCenterCode;
    fromSettings.Format();
    // The one-digit kind is zero-filled to keep the columns in place: 1, 07, 0, 41.
    EXPECT_EQ("107041", std::string(fromSettings.GetRecord(), 6));
}

// The postal writer shares the bank writer's rules: parts under their own names and no
// request of 0 yen or less.
TEST(FbYubinFileTest, SplitsAndLeavesOutZeroAmounts) {
    Folder folder("ysplit");
    CFbYubinFile file;
    FillPostal(file);
    for (int nAmount : {0, 500, 700}) {
        CFbYubinDataRecord* p = new CFbYubinDataRecord;
        p->m_strName = "ﾔﾏﾀﾞ";
        p->m_nAmount = nAmount;
        file.m_arrRecords.Add(p);
    }
    FbSettings settings(0, 2);
    ASSERT_TRUE(file.Write(folder.Program("YUBIN.TXT"), FALSE));
    std::vector<std::string> first =
        SplitRecords(TestSupport::ReadFileBytes(folder.Os("YUBIN.TXT")));
    std::vector<std::string> second =
        SplitRecords(TestSupport::ReadFileBytes(folder.Os("YUBIN_2.TXT")));
    // Header, two data records, trailer and end make 5 lines; the second file has one data record
    // and so 4. The 0 yen request does not count towards the two: 12000 and 500 fill the first
    // file, 700 goes to the second.
    ASSERT_EQ(5u, first.size());
    ASSERT_EQ(4u, second.size());
    EXPECT_EQ("8"
              "000002"
              "000000012500",
              first[3].substr(0, 19));
    EXPECT_EQ("8"
              "000001"
              "000000000700",
              second[2].substr(0, 19));
    // The request left out stays unwritten in memory and is named in the second message; the first
    // message asks for the next disk.
    EXPECT_EQ(0, file.m_arrRecords[1]->m_bWritten);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("次のFDを挿入して[ OK ]をクリックしてください"), shown[0].text);
    EXPECT_NE(-1, shown[1].text.Find("ﾔﾏﾀﾞ\t0円"));
}

} // namespace
