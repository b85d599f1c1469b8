#include "bank/FbFile.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bank/FbFileIo.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "tests/bank/BankFiles.h"
#include "toolkit/Encoding.h"

using namespace BankFiles;

namespace {

// Compared in full with each message of a split, so a change to the program's wording has to be
// made here too.
const char kNextDisk[] = "次のFDを挿入して[ OK ]をクリックしてください";

// A debit request of two tenancies as the debit-data run would build it.
void FillRequest(CFbFile& file) {
    // Several codes are shorter than their fields, which brings the zero padding into the expected
    // header: 123456 becomes 0000123456, bank 5 becomes 0005 and branch 12 becomes 012. The date
    // reaches the file as 0627, without its year.
    file.m_header.m_nTypeCode = CFbHeaderRecord::kDirectDebit;
    file.m_header.m_strRequesterCode = "123456";
    file.m_header.m_strRequesterName = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    file.m_header.m_date = CDate(2025, 6, 27);
    file.m_header.m_strBankCode = "5";
    file.m_header.m_strBankName = "ﾐﾂﾋﾞｼ";
    file.m_header.m_strBranchCode = "12";
    file.m_header.m_strBranchName = "ｼﾝｼﾞｭｸ";
    file.m_header.m_nAccountType = 1;
    file.m_header.m_strAccountNumber = "1234567";

    // Everything here fits its field. Customer code 123 is padded to ten digits, and customer code
    // 1, which is not set, comes out as ten zeros.
    CFbDataRecord* p = new CFbDataRecord;
    p->m_strBankCode = "0009";
    p->m_strBankName = "ﾐﾂｲｽﾐﾄﾓ";
    p->m_strBranchCode = "001";
    p->m_strBranchName = "ﾄｳｷﾖｳ";
    p->m_nAccountType = 2;
    p->m_strAccountNumber = "7654321";
    p->m_strName = "ﾀﾅｶ ﾀﾛｳ";
    p->m_nAmount = 15000;
    p->m_strCustomerCode2 = "123";
    file.m_arrRecords.Add(p);

    // Two values here are too long for their fields. The name has 35 characters for 30 places, so
    // its last five are dropped, and customer code 1 keeps the first ten of its twelve digits,
    // 1234567890. Account number 42 is padded to 0000042.
    p = new CFbDataRecord;
    p->m_strBankCode = "0005";
    p->m_strBankName = "ﾐﾂﾋﾞｼ";
    p->m_strBranchCode = "123";
    p->m_strBranchName = "ｼﾌﾞﾔ";
    p->m_nAccountType = 1;
    p->m_strAccountNumber = "42";
    p->m_strName = "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ";
    p->m_nAmount = 8000;
    p->m_strCustomerCode1 = "123456789012";
    p->m_strCustomerCode2 = "5";
    file.m_arrRecords.Add(p);
}

// Text is filled up with spaces on the right, numbers with zeros on the left. Counted from 0, the
// type code is at 1-2, the code class at 3 and the date at 54-57, and tests patch the record at
// these offsets. A half-width kana takes one byte and its voicing mark another, so the requester
// name is 11 bytes and 29 spaces complete its 40.
const std::string kHeader = "1910"
                            "0000123456"
                            "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ" +
                            Sp(29) +
                            "0627"
                            "0005"
                            "ﾐﾂﾋﾞｼ" +
                            Sp(10) +
                            "012"
                            "ｼﾝｼﾞｭｸ" +
                            Sp(9) +
                            "1"
                            "1234567" +
                            Sp(17);
// Offsets that other tests rely on, counted from 0: name 50-79, amount 80-89, result code 111,
// posting flag 119. Moving a field means changing those tests as well.
const std::string kData1 = "2"
                           "0009"
                           "ﾐﾂｲｽﾐﾄﾓ" +
                           Sp(8) +
                           "001"
                           "ﾄｳｷﾖｳ" +
                           Sp(10) + Sp(4) +
                           "2"
                           "7654321"
                           "ﾀﾅｶ ﾀﾛｳ" +
                           Sp(23) +
                           "0000015000"
                           "0"
                           "0000000000"
                           "0000000123"
                           "0" +
                           Sp(7) + " ";
// The name fills all 30 places, so no spaces stand between it and the amount.
const std::string kData2 = "2"
                           "0005"
                           "ﾐﾂﾋﾞｼ" +
                           Sp(10) +
                           "123"
                           "ｼﾌﾞﾔ" +
                           Sp(11) + Sp(4) +
                           "1"
                           "0000042"
                           "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎ"
                           "0000008000"
                           "0"
                           "1234567890"
                           "0000000005"
                           "0" +
                           Sp(7) + " ";
// Three pairs of a six-digit count and a twelve-digit sum: all records, successes, failures. The
// request has 2 records and 15000 + 8000 = 23000 yen; its success and failure pairs are zero.
const std::string kTrailer = "8"
                             "000002"
                             "000000023000"
                             "000000"
                             "000000000000"
                             "000000"
                             "000000000000" +
                             Sp(65);
const std::string kEnd = "9" + Sp(119);

// Every record, the end record too, gets CR and LF. That makes 122 bytes a record, so record n,
// counted from 0, starts at n * 122.
std::string Lines(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records)
        bytes += r + "\r\n";
    return bytes;
}

// The EBCDIC-JP-KANA bytes of full-width katakana, as the C library has them.
std::string LibraryEbcdik(const std::u16string& text) {
    // UTF-16LE is how a little-endian machine holds char16_t in memory, so the text can be handed
    // to iconv as it stands.
    iconv_t cd = iconv_open("EBCDIC-JP-KANA", "UTF-16LE");
    // EXPECT_ and not ASSERT_, because ASSERT_ can only be used in functions that return void.
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
    // Room for four bytes a character. iconv counts outLeft down as it writes, and the resize
    // below cuts off the unused rest: three kana start with 12 bytes, leave 9 and give a string of
    // 3.
    std::string out(text.size() * 4, '\0');
    // iconv takes a non-const input pointer but does not write through it, hence the cast.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    size_t inLeft = text.size() * 2, outLeft = out.size();
    char* o = &out[0];
    EXPECT_NE(static_cast<size_t>(-1), iconv(cd, &in, &inLeft, &o, &outLeft));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(FbFileTest, RequestRecordsByteForByte) {
    // The expected records are measured first, since a miscounted run of spaces would otherwise
    // show up as a wrong file.
    ASSERT_EQ(120u, kHeader.size());
    ASSERT_EQ(120u, kData1.size());
    ASSERT_EQ(120u, kData2.size());
    ASSERT_EQ(120u, kTrailer.size());
    Folder folder("golden");
    CFbFile file;
    FillRequest(file);
    ASSERT_TRUE(file.Write(folder.Program("0627.TXT"), FALSE));
    std::string bytes = TestSupport::ReadFileBytes(folder.Os("0627.TXT"));
    TestSupport::SaveArtifact(folder.Os("0627.TXT"), "debit-request");
    EXPECT_EQ(Lines({kHeader, kData1, kData2, kTrailer, kEnd}), bytes);
    // When one part is enough, m_strPath is the very path that was asked for.
    EXPECT_EQ(folder.Program("0627.TXT"), file.m_strPath);
    EXPECT_EQ(1, file.m_arrRecords[0]->m_bWritten);
    EXPECT_EQ(1, file.m_arrRecords[1]->m_bWritten);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// Every record, line end included, goes through the code set; the header's code class
// says so.
TEST(FbFileTest, EbcdicCodeSetsConvertEveryByte) {
    // Indexed by code set. Slot 0 is not used, as the loop runs from 1 to 4. Only set 2 expects
    // 0x15 for the line feed.
    const BYTE lineFeed[5] = {0, 0x25, 0x15, 0x25, 0x25};
    std::string plain = Lines({kHeader, kData1, kData2, kTrailer, kEnd});
    // The code class is 0 in the constant and 1 under an EBCDIC set. It is patched before the
    // comparison because the digit itself is converted like every other byte.
    plain[3] = '1';
    for (int nSet = 1; nSet <= 4; ++nSet) {
        SCOPED_TRACE(nSet);
        Folder folder(("set" + std::to_string(nSet)).c_str());
        CFbFile file;
        FillRequest(file);
        // Code set and record limit for the Write below. A limit of 1000 keeps both records in one
        // file.
        FbSettings settings(nSet, 1000);
        ASSERT_TRUE(file.Write(folder.Program("FB.TXT"), FALSE));
        std::string bytes = TestSupport::ReadFileBytes(folder.Os("FB.TXT"));
        TestSupport::SaveArtifact(folder.Os("FB.TXT"),
                                  ("debit-request-ebcdic" + std::to_string(nSet)).c_str());
        // One byte becomes one byte, so the sizes have to agree before the loop may index both
        // strings. The casts to BYTE matter because kana lie above 0x7F and are negative where
        // char is signed.
        ASSERT_EQ(plain.size(), bytes.size());
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(EbcdicOf(static_cast<BYTE>(plain[i]), nSet), static_cast<BYTE>(bytes[i]))
                << i;
        // Fixed points of every EBCDIC code set, independent of the tables.
        EXPECT_EQ('\xF1', bytes[0]);
        // The 9 of type code 91. Further on in the same header line, 119 is the last filler space,
        // 120 the CR and 121 the LF.
        EXPECT_EQ('\xF9', bytes[1]);
        EXPECT_EQ('\xF1', bytes[3]) << "code class 1";
        EXPECT_EQ('\x40', bytes[119]);
        EXPECT_EQ('\x0D', bytes[120]);
        EXPECT_EQ(static_cast<char>(lineFeed[nSet]), bytes[121]);
        // Set 4 is not compared with the C library; its kana are checked against EbcdicOf alone.
        if (nSet <= 3) {
            // ﾀﾅｶ ﾀﾛｳ at positions 51-57 of the first data record.
            std::string name = bytes.substr(122 + 50, 7);
            // The two halves of the name are converted separately and joined by 0x40, the space,
            // which gives 3 + 1 + 3 = 7 bytes, as many as were cut from the file.
            std::string library = LibraryEbcdik(u"タナカ");
            library += '\x40';
            library += LibraryEbcdik(u"タロウ");
            EXPECT_EQ(library, name);
        }
    }
}

// One splitting case. perFile lists the records expected in each part in order, so its size is the
// number of files and one more than the number of prompts.
struct Split {
    const char* what;
    int records;
    int limit;
    std::vector<int> perFile;
};

// Each part of a split request has its own name and at most the limit; the user is asked
// for the next disk before each further part.
TEST(FbFileTest, SplitFilesEachHoldAtMostTheLimit) {
    // The edges are a count equal to the limit, which must not start an empty second part, and no
    // records at all, which still gives one file.
    const Split cases[] = {
        {"2500 at 1000", 2500, 1000, {1000, 1000, 500}},
        {"exactly the limit", 1000, 1000, {1000}},
        {"one over", 5, 4, {4, 1}},
        {"nothing to write", 0, 1000, {0}},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.what);
        // The message box is shared by all cases; without this the prompts of the 2500 case would
        // be counted again in the next one.
        AfxGetScriptedMessageBox().ClearShown();
        Folder folder("split");
        CFbFile file;
        FillRequest(file);
        // RemoveAll drops the pointers but does not free the records, so they are deleted first.
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
            delete file.m_arrRecords[i];
        file.m_arrRecords.RemoveAll();
        for (int i = 0; i < c.records; ++i) {
            CFbDataRecord* p = new CFbDataRecord;
            // Each record carries its serial number as customer code and an amount of its own, so
            // a record that is lost, doubled or put into the wrong part changes the numbers or the
            // sums. With 5 records at limit 4 the parts add up to 4006 and 1004.
            p->m_strCustomerCode2.Format("%d", i + 1);
            p->m_nAmount = 1000 + i;
            file.m_arrRecords.Add(p);
        }
        FbSettings settings(0, c.limit);
        ASSERT_TRUE(file.Write(folder.Program("0627.TXT"), FALSE));

        // Runs on across the parts, so the order is checked over file borders too. Ending at
        // records + 1 proves that nothing is missing.
        int nNext = 1;
        for (size_t part = 0; part < c.perFile.size(); ++part) {
            CString path = GetFbPartPath(folder.Program("0627.TXT"), static_cast<int>(part) + 1);
            CFbFile back;
            ASSERT_TRUE(back.Read(path)) << back.m_strError;
            ASSERT_EQ(c.perFile[part], back.m_arrRecords.GetSize());
            EXPECT_EQ(c.perFile[part], back.m_trailer.m_nCount);
            LONGLONG nTotal = 0;
            for (INT_PTR i = 0; i < back.m_arrRecords.GetSize(); ++i, ++nNext) {
                // The code comes back padded to ten digits, and atoi drops the zeros again.
                EXPECT_EQ(nNext, atoi(back.m_arrRecords[i]->m_strCustomerCode2));
                nTotal += back.m_arrRecords[i]->m_nAmount;
            }
            EXPECT_EQ(nTotal, back.m_trailer.m_nTotal);
        }
        EXPECT_EQ(c.records + 1, nNext);
        // No file may exist beyond the last expected part.
        CFileStatus status;
        EXPECT_FALSE(CFile::GetStatus(
            GetFbPartPath(folder.Program("0627.TXT"), static_cast<int>(c.perFile.size()) + 1),
            status));
        // After a split, m_strPath names the last part written, not the path passed in.
        EXPECT_EQ(GetFbPartPath(folder.Program("0627.TXT"), static_cast<int>(c.perFile.size())),
                  file.m_strPath);
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_EQ(c.perFile.size() - 1, shown.size());
        for (const auto& s : shown)
            EXPECT_EQ(CString(kNextDisk), s.text);
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
            ASSERT_EQ(1, file.m_arrRecords[i]->m_bWritten);
    }
}

// Part 1 keeps the plain name; later parts get their number in front of the extension. Only the
// last dot of the file name counts as the start of an extension: the dot in folder F.B is passed
// over, and 口座.1.txt is split before .txt.
TEST(FbFileTest, PartNames) {
    EXPECT_EQ(CString("C:\\FB\\0627.TXT"), GetFbPartPath("C:\\FB\\0627.TXT", 1));
    EXPECT_EQ(CString("C:\\FB\\0627_2.TXT"), GetFbPartPath("C:\\FB\\0627.TXT", 2));
    EXPECT_EQ(CString("C:\\F.B\\DEBIT_3"), GetFbPartPath("C:\\F.B\\DEBIT", 3));
    EXPECT_EQ(CString("口座.1_2.txt"), GetFbPartPath("口座.1.txt", 2));
}

// A part that cannot be written leaves its records unflagged, so they are offered again;
// the part closed before keeps its records flagged.
TEST(FbFileTest, RecordsFlaggedOnlyOnceTheirFileIsClosed) {
    Folder folder("blocked");
    CFbFile file;
    FillRequest(file);
    CFbDataRecord* p = new CFbDataRecord;
    p->m_nAmount = 500;
    p->m_strName = "ｻﾝﾊﾞﾝﾒ";
    // With three records and a limit of 2, the third has to go into a second part.
    file.m_arrRecords.Add(p);
    // A folder where the second part should go: it cannot be opened as a file.
    ASSERT_EQ(0, mkdir(folder.Os("0627_2.TXT").c_str(), 0755));
    AfxGetScriptedMessageBox().Answer(IDOK); // next disk
    // The part cannot be opened: the save dialog offers its name, and the user gives up.
    CString offered;
    // The handler keeps the name the dialog offers and then cancels, which makes Write return
    // FALSE.
    AfxGetDialogDriver().OnDialog("CFileDialog", [&offered](CDialog& d) {
        offered = static_cast<CFileDialog&>(d).GetInitialName();
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(file.Write(folder.Program("0627.TXT"), FALSE, 0, 2));
    EXPECT_EQ(1, file.m_arrRecords[0]->m_bWritten);
    EXPECT_EQ(1, file.m_arrRecords[1]->m_bWritten);
    EXPECT_EQ(0, file.m_arrRecords[2]->m_bWritten);
    // The failed part does not replace the path: m_strPath still names the last file that was
    // completed.
    EXPECT_EQ(folder.Program("0627.TXT"), file.m_strPath);
    EXPECT_NE(-1, offered.Find("0627_2.TXT"));
    // The one message is the prompt for the next disk; the failed open itself leads to the dialog
    // and not to a message.
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());

    // Saving again with only the new records writes just the third.
    AfxGetScriptedMessageBox().ClearShown();
    // TRUE limits the file to records whose written flag is clear. The first two were flagged by
    // the earlier call, so one record is left and the limit of 2 is not reached.
    ASSERT_TRUE(file.Write(folder.Program("AGAIN.TXT"), TRUE, 0, 2));
    CFbFile back;
    ASSERT_TRUE(back.Read(folder.Program("AGAIN.TXT")));
    ASSERT_EQ(1, back.m_arrRecords.GetSize());
    EXPECT_EQ(CString("ｻﾝﾊﾞﾝﾒ"), back.m_arrRecords[0]->m_strName);
    EXPECT_EQ(1, file.m_arrRecords[2]->m_bWritten);
}

TEST(FbFileTest, OnlyNewWithEverythingWrittenGivesAnEmptyFile) {
    Folder folder("onlynew");
    CFbFile file;
    FillRequest(file);
    // With every flag set and only new records asked for, nothing is left to write, yet Write
    // succeeds with header, trailer and end record.
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i)
        file.m_arrRecords[i]->m_bWritten = 1;
    ASSERT_TRUE(file.Write(folder.Program("NEW.TXT"), TRUE));
    // The 54 zeros are the three count and sum pairs, 3 * (6 + 12), between the record type and
    // the filler.
    std::string zeroTrailer = "8" + std::string(54, '0') + Sp(65);
    EXPECT_EQ(Lines({kHeader, zeroTrailer, kEnd}),
              TestSupport::ReadFileBytes(folder.Os("NEW.TXT")));
}

// A request never asks a bank for 0 yen or less: such records stay out of the file, keep
// their written flag clear and are listed for the user.
TEST(FbFileTest, ZeroAndNegativeAmountsAreLeftOutAndListed) {
    Folder folder("amounts");
    CFbFile file;
    FillRequest(file);
    struct {
        const char* name;
        int amount;
    } extra[] = {{"ｾﾞﾛ", 0}, {"ﾏｲﾅｽ", -300}};
    // Both are inserted at index 1, so the later one ends up in front: the array holds the first
    // record, -300, 0 and the second record. The message below lists them in that array order.
    for (const auto& e : extra) {
        CFbDataRecord* p = new CFbDataRecord;
        p->m_strName = e.name;
        p->m_nAmount = e.amount;
        file.m_arrRecords.InsertAt(1, p);
    }
    ASSERT_TRUE(file.Write(folder.Program("REQ.TXT"), FALSE));
    // The file equals the one written without the two extra records, trailer included: the count
    // stays 2, and the -300 is not taken off the 23000.
    EXPECT_EQ(Lines({kHeader, kData1, kData2, kTrailer, kEnd}),
              TestSupport::ReadFileBytes(folder.Os("REQ.TXT")));
    EXPECT_EQ(0, file.m_arrRecords[1]->m_bWritten);
    EXPECT_EQ(0, file.m_arrRecords[2]->m_bWritten);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("次のデータは金額が0円以下のため、ファイルに書き込みませんでした。\n"
                      "\nﾏｲﾅｽ\t-300円\nｾﾞﾛ\t0円"),
              shown[0].text);
}

// A result file of the bank: mixed result codes, one record already posted.
std::string ResultFile(const char* lineEnd) {
    // Result codes 0, 1 and 9 in this order. The trailer fits them: 15000 + 8000 + 15000 = 38000
    // in all, 30000 as success for the records with 0 and 9, 8000 as failure for the one with 1.
    std::string header = kHeader;
    std::string ok = kData1;
    std::string shortMoney = kData2;
    shortMoney[111] = '1';
    std::string other = kData1;
    other[111] = '9';
    other[119] = 'D';
    std::string trailer = "8"
                          "000003"
                          "000000038000"
                          "000002"
                          "000000030000"
                          "000001"
                          "000000008000" +
                          Sp(65);
    std::string bytes;
    for (const std::string& r : {header, ok, shortMoney, other, trailer, kEnd})
        bytes += r + lineEnd;
    return bytes;
}

TEST(FbFileTest, ResultFileWithAndWithoutLineBreaks) {
    // With an empty line end the records follow each other directly, and only their fixed length
    // of 120 tells them apart.
    for (const char* lineEnd : {"\r\n", "", "\n"}) {
        SCOPED_TRACE(std::string("line end of ") + std::to_string(strlen(lineEnd)));
        Folder folder("result");
        TestSupport::WriteFileBytes(folder.Os("R.TXT"), ResultFile(lineEnd));
        CFbFile file;
        ASSERT_TRUE(file.Read(folder.Program("R.TXT"))) << file.m_strError;
        EXPECT_EQ(folder.Program("R.TXT"), file.m_strPath);
        EXPECT_EQ(91, file.m_header.m_nTypeCode);
        // Codes keep their leading zeros when read, while names lose the spaces that filled them
        // up.
        EXPECT_EQ(CString("0000123456"), file.m_header.m_strRequesterCode);
        EXPECT_EQ(CString("ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ"), file.m_header.m_strRequesterName);
        // The file holds only 0627. The year 2025 comes out as long as the clock stands nearer to
        // that day than to the same day in 2024 or 2026.
        EXPECT_TRUE(file.m_header.m_date.IsSame(CDate(2025, 6, 27)));
        EXPECT_EQ(CString("ｼﾝｼﾞｭｸ"), file.m_header.m_strBranchName);
        ASSERT_EQ(3, file.m_arrRecords.GetSize());
        const CFbDataRecord& first = *file.m_arrRecords[0];
        EXPECT_EQ(CString("0009"), first.m_strBankCode);
        EXPECT_EQ(2, first.m_nAccountType);
        EXPECT_EQ(CString("ﾀﾅｶ ﾀﾛｳ"), first.m_strName);
        EXPECT_EQ(15000, first.m_nAmount);
        EXPECT_EQ(CString("0000000123"), first.m_strCustomerCode2);
        // A blank posting flag is read as an empty string.
        EXPECT_EQ(CString(""), first.m_strPosted);
        EXPECT_EQ(CString("0"), first.m_strNewCode);
        EXPECT_EQ(0, first.m_nResult);
        EXPECT_EQ(1, file.m_arrRecords[1]->m_nResult);
        EXPECT_EQ(9, file.m_arrRecords[2]->m_nResult);
        EXPECT_EQ(CString("D"), file.m_arrRecords[2]->m_strPosted);
        EXPECT_EQ(3, file.m_trailer.m_nCount);
        EXPECT_EQ(38000, file.m_trailer.m_nTotal);
        EXPECT_EQ(2, file.m_trailer.m_nSuccessCount);
        EXPECT_EQ(30000, file.m_trailer.m_nSuccessTotal);
        EXPECT_EQ(1, file.m_trailer.m_nFailureCount);
        EXPECT_EQ(8000, file.m_trailer.m_nFailureTotal);
    }
}

// The reconciliation writes a read result file back with its posting flags: every record
// stays, the bank's success and failure figures with it.
TEST(FbFileTest, ResultFileWrittenBackKeepsEveryRecord) {
    Folder folder("writeback");
    std::string original = ResultFile("\r\n");
    TestSupport::WriteFileBytes(folder.Os("R.TXT"), original);
    CFbFile file;
    ASSERT_TRUE(file.Read(folder.Program("R.TXT")));
    file.m_arrRecords[0]->m_strPosted = "D";
    file.m_arrRecords[1]->m_nAmount = 0; // a bank's zero stays a zero
    // Written over the file it was read from. Unlike in a request, the record with amount 0 is
    // neither left out nor listed.
    ASSERT_TRUE(file.Write(file.m_strPath, FALSE));
    std::string expected = original;
    // Offsets are record * 122 + field: the posting flag of the first data record, the amount of
    // the second, and the total in the trailer. The total is added up anew, 38000 - 8000 = 30000,
    // while the bank's success and failure figures stay as read.
    expected[122 + 119] = 'D';
    expected.replace(2 * 122 + 80, 10, "0000000000");
    expected.replace(4 * 122 + 7, 12, "000000030000");
    EXPECT_EQ(expected, TestSupport::ReadFileBytes(folder.Os("R.TXT")));
    TestSupport::SaveArtifact(folder.Os("R.TXT"), "debit-result");
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// recordsKept is the number of data records read before the refusal; these stay in the array
// although Read fails.
struct Refused {
    const char* what;
    std::string bytes;
    const char* error;
    int recordsKept;
};

TEST(FbFileTest, FilesOfAnotherKindAreRefused) {
    std::string wrongType = kHeader;
    wrongType.replace(1, 2, "01");
    std::string badDate = kHeader;
    // Month 13, day 40, put over the month and day of the header.
    badDate.replace(54, 4, "1340");
    // A 200-byte header with type code 01. It is refused for that code, as in the second case.
    std::string notice = "1010"
                         "070601070601070630"
                         "0005" +
                         Sp(200 - 26);
    const Refused cases[] = {
        {"no header", Lines({kData1, kTrailer, kEnd}),
         "ヘッダーレコードがありません。振替結果のファイルではないか、ファイルの先頭が欠けています"
         "。",
         0},
        {"type code 01", Lines({wrongType, kData1, kTrailer, kEnd}),
         "ヘッダーレコードの内容が正しくありません。", 0},
        {"no such day", Lines({badDate, kData1, kTrailer, kEnd}),
         "ヘッダーレコードの振替日が正しくありません。", 0},
        {"no end record", Lines({kHeader, kData1, kData2, kTrailer}),
         "エンドレコードがありません。ファイルの終わりが欠けています。", 2},
        {"unknown record", Lines({kHeader, kData1, "3" + Sp(119), kEnd}),
         "3件目のレコードの種別が不明です。", 1},
        {"amount beyond the int range",
         Lines({kHeader, kData1.substr(0, 80) + "9999999999" + kData1.substr(90), kEnd}),
         "2件目のレコードの金額が正しくありません。", 0},
        {"empty file", "", "ファイルが空です。", 0},
        {"deposit notice", notice + "\r\n", "ヘッダーレコードの内容が正しくありません。", 0},
    };
    // The numbers in the messages count from 1 and include the header: an unknown record after
    // header and one data record is the third. The amount 9999999999 fits its ten places but is
    // above 2147483647, so it is refused instead of being cut.
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder("refused");
        TestSupport::WriteFileBytes(folder.Os("X.TXT"), c.bytes);
        CFbFile file;
        EXPECT_FALSE(file.Read(folder.Program("X.TXT")));
        EXPECT_EQ(CString(c.error), file.m_strError);
        EXPECT_EQ(c.recordsKept, file.m_arrRecords.GetSize());
        // A refused file leaves no path behind.
        EXPECT_TRUE(file.m_strPath.IsEmpty());
    }
}

TEST(FbFileTest, MissingFileAsksForAnotherAndCancels) {
    Folder folder("missing");
    CFbFile file;
    CString offered;
    AfxGetDialogDriver().OnDialog("CFileDialog", [&offered](CDialog& d) {
        offered = static_cast<CFileDialog&>(d).GetInitialName();
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(file.Read(folder.Program("NONE.TXT")));
    // Giving up in the dialog is no error, so the text stays empty although Read returns FALSE. A
    // caller can tell a cancel from a refused file by this.
    EXPECT_TRUE(file.m_strError.IsEmpty());
    EXPECT_NE(-1, offered.Find("NONE.TXT"));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST(FbFileTest, MissingFileReadFromTheChosenOne) {
    Folder folder("chosen");
    TestSupport::WriteFileBytes(folder.Os("REAL.TXT"), std::string());
    CFbFile file;
    CString real = folder.Program("REAL.TXT");
    // Types the path into the dialog and presses OK, as a user would.
    AfxGetDialogDriver().OnDialog("CFileDialog", [real](CDialog& d) {
        d.SetDlgItemText(IDC_FILE_NAME, real);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    // An empty file is no bank file: it is refused for what it holds, not for its name.
    EXPECT_FALSE(file.Read(folder.Program("NONE.TXT")));
    // An error text proves that the chosen file was really opened, since a cancelled dialog leaves
    // none.
    EXPECT_FALSE(file.m_strError.IsEmpty());
}

__time64_t Local(const char* text) {
    __time64_t t = 0;
    EXPECT_TRUE(Clock::ParseLocal(text, &t)) << text;
    return t;
}

// Result files carry month and day only: the year is the one nearest the day of reading.
TEST(FbFileTest, ResultDateTakesTheNearestYear) {
    // For 1227 read on 5 January 2026, 27 December 2025 is 9 days away and the one in 2026 nearly
    // a year. 29 February read on 1 March 2025 goes back 366 days to 2024, because 2025 has no
    // such day.
    struct Case {
        const char* today;
        const char* monthDay;
        CDate expected;
    } cases[] = {
        {"2026-01-05", "1227", CDate(2025, 12, 27)}, // December file read in January
        {"2025-12-20", "0105", CDate(2026, 1, 5)},   {"2025-06-16", "0627", CDate(2025, 6, 27)},
        {"2025-06-16", "0602", CDate(2025, 6, 2)},   {"2024-03-01", "0229", CDate(2024, 2, 29)},
        {"2025-03-01", "0229", CDate(2024, 2, 29)}, // the nearest year that has the day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.monthDay);
        // The clock is frozen before reading, as the year is worked out while the header is
        // parsed.
        Clock::Freeze(Local(c.today));
        std::string header = kHeader;
        header.replace(54, 4, c.monthDay);
        CFbFile file;
        // Header and end record are enough here: no data record and no trailer is required.
        ASSERT_TRUE(file.ReadBytes(Lines({header, kEnd}), "X")) << file.m_strError;
        EXPECT_TRUE(file.m_header.m_date.IsSame(c.expected))
            << file.m_header.m_date.GetYear() << "-" << file.m_header.m_date.GetMonth() << "-"
            << file.m_header.m_date.GetDay();
    }
}

TEST(FbFileTest, ValidityOfHeaderAndData) {
    CFbFile file;
    FillRequest(file);
    EXPECT_TRUE(file.m_header.IsValid());
    EXPECT_TRUE(file.m_arrRecords[0]->IsValid());
    CFbHeaderRecord& header = file.m_header;
    header.m_nTypeCode = CFbHeaderRecord::kTransfer;
    EXPECT_TRUE(header.IsValid());
    header.m_nAccountType = 3;
    EXPECT_FALSE(header.IsValid());
    // Set back to an allowed type, so that the empty requester code is the only reason left for
    // the next refusal.
    header.m_nAccountType = 2;
    header.m_strRequesterCode.Empty();
    EXPECT_FALSE(header.IsValid());

    struct Case {
        const char* what;
        void (*change)(CFbDataRecord&);
    } cases[] = {
        {"account 0", [](CFbDataRecord& r) { r.m_strAccountNumber = "0000000"; }},
        {"bank code 0", [](CFbDataRecord& r) { r.m_strBankCode = "0000"; }},
        {"no bank name", [](CFbDataRecord& r) { r.m_strBankName.Empty(); }},
        {"branch code 0", [](CFbDataRecord& r) { r.m_strBranchCode = "000"; }},
        {"account type 0", [](CFbDataRecord& r) { r.m_nAccountType = 0; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh record that is shown to be valid, so the one change alone
        // must make it invalid. Branch name, customer name and amount are not set, and the record
        // passes without them.
        CFbDataRecord record;
        record.m_strBankCode = "0009";
        record.m_strBankName = "ﾐﾂｲ";
        record.m_strBranchCode = "001";
        record.m_nAccountType = 1;
        record.m_strAccountNumber = "1234567";
        ASSERT_TRUE(record.IsValid());
        c.change(record);
        EXPECT_FALSE(record.IsValid()) << c.what;
    }
}

} // namespace
