// The vendor master "OUTSOURCE.DAT": its records both ways, the folding of vendors listed
// twice, the names-only list of older folders, and a damaged file that loses nothing.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/UiState.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The vendor is allocated with new and handed straight to an array. Where that array belongs to no
// master, the test frees the vendors with DeleteOutSources.
COutSource* Vendor(const char* name, const char* address = "") {
    COutSource* p = new COutSource;
    p->m_strName = name;
    p->m_strAddress = address;
    return p;
}

// F_OK asks for existence alone, not for permission to read.
bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

TEST(OutSourceMaster, RecordsReadBackWholeAndCarryTheFeeOnlyWhenSet) {
    const std::string os = TestSupport::MakeTempSubdir("vendors");
    CMaintMaster master;
    COutSource* pFull = Vendor("株式会社ミズノ設備", "東京都千代田区１－２－３");
    pFull->m_strField = "水道工事";
    pFull->m_strPostCode = "100-0001";
    pFull->m_strTel = "03-1234-5678";
    pFull->m_strFax = "03-1234-5679";
    pFull->m_strContact = "水野";
    pFull->m_strMobile = "090-1111-2222";
    // The line break inside the text must come back as it is, so the record can't be read line by
    // line.
    pFull->m_strFeatures = "夜間対応可\r\n土日休み";
    pFull->m_account.m_strBankName = "さくら銀行";
    pFull->m_account.m_strAccountNo = "1234567";
    pFull->m_account.m_strHolder = "ミズノセツビ";
    pFull->m_nFeeMode = COutSource::feeFixed;
    pFull->m_nFeeFixed = 500;
    master.m_arrOutSources.Add(pFull);
    master.m_arrOutSources.Add(Vendor("山田電気"));
    COutSource* pRatio = Vendor("ガラスの森");
    // The fee mode stays at its default here; a ratio other than zero is enough to raise the
    // record to version 2.
    pRatio->m_dFeeRatio = 12.5;
    master.m_arrOutSources.Add(pRatio);
    ASSERT_TRUE(master.SaveOutSources(ProgramPath(os)));
    // A successful save may leave no temporary file next to the real one.
    EXPECT_FALSE(Exists(os + "/OUTSOURCE.DAT.tmp"));
    EXPECT_NE(0, master.m_timeOutSources.GetTime());

    // Count, then the first record's version byte: the fixed fee raised it to 2.
    const std::string bytes = TestSupport::ReadFileBytes(os + "/OUTSOURCE.DAT");
    // Stops the test before the comparison if the file is too short to hold a count and a version
    // byte.
    ASSERT_GT(bytes.size(), 5u);
    // The count is four bytes, lowest first. The explicit length is needed because the literal
    // contains zero bytes, and without it the string would end after \x03.
    EXPECT_EQ(std::string("\x03\x00\x00\x00\x02", 5), bytes.substr(0, 5));

    // A second master is used so that every value below comes from the file and not from the
    // objects that were saved.
    CMaintMaster reread;
    ASSERT_TRUE(reread.LoadOutSources(ProgramPath(os)));
    ASSERT_EQ(3, reread.m_arrOutSources.GetSize());
    const COutSource& full = *reread.m_arrOutSources[0];
    EXPECT_EQ(CString("株式会社ミズノ設備"), full.m_strName);
    EXPECT_EQ(CString("水道工事"), full.m_strField);
    EXPECT_EQ(CString("100-0001"), full.m_strPostCode);
    EXPECT_EQ(CString("東京都千代田区１－２－３"), full.m_strAddress);
    EXPECT_EQ(CString("03-1234-5678"), full.m_strTel);
    EXPECT_EQ(CString("03-1234-5679"), full.m_strFax);
    EXPECT_EQ(CString("水野"), full.m_strContact);
    EXPECT_EQ(CString("090-1111-2222"), full.m_strMobile);
    EXPECT_EQ(CString("夜間対応可\r\n土日休み"), full.m_strFeatures);
    EXPECT_EQ(CString("さくら銀行"), full.m_account.m_strBankName);
    EXPECT_EQ(CString("1234567"), full.m_account.m_strAccountNo);
    EXPECT_EQ(CString("ミズノセツビ"), full.m_account.m_strHolder);
    EXPECT_EQ(COutSource::feeFixed, full.m_nFeeMode);
    EXPECT_EQ(500, full.m_nFeeFixed);
    // Without a fee the record stays at version 1 and reads back with the defaults.
    EXPECT_EQ(1, reread.m_arrOutSources[1]->m_nVersion);
    EXPECT_EQ(0, reread.m_arrOutSources[1]->m_nFeeFixed);
    // Versions are held per record, so one file mixes 2, 1 and 2.
    EXPECT_EQ(2, reread.m_arrOutSources[2]->m_nVersion);
    EXPECT_DOUBLE_EQ(12.5, reread.m_arrOutSources[2]->m_dFeeRatio);
}

TEST(OutSourceMaster, AVendorListedTwiceIsFoldedIntoOneAndTheFileRewritten) {
    const std::string os = TestSupport::MakeTempSubdir("vendors");
    // A bare array goes through the static writer, so the repeated name reaches the file without
    // passing through a master's own list first.
    CTypedPtrArray<CObArray, COutSource*> arr;
    arr.Add(Vendor("山田電気"));
    COutSource* pSecond = Vendor("山田電気", "大阪市北区");
    pSecond->m_strField = "電気工事";
    arr.Add(pSecond);
    // Width and case make different vendors.
    arr.Add(Vendor("ＡＢＣ設備"));
    arr.Add(Vendor("ABC設備"));
    arr.Add(Vendor("abc設備"));
    ASSERT_TRUE(CMaintMaster::WriteOutSources(ProgramPath(os), arr));
    // The array holds plain pointers and doesn't delete them, so the vendors are freed here once
    // they are written.
    CMaintMaster::DeleteOutSources(arr);

    CMaintMaster master;
    ASSERT_TRUE(master.LoadOutSources(ProgramPath(os)));
    // Five vendors were written and two share the name 山田電気, which leaves four.
    ASSERT_EQ(4, master.m_arrOutSources.GetSize());
    // The first entry had neither address nor field. It keeps its place at the front and takes
    // both from the second one.
    EXPECT_EQ(CString("大阪市北区"), master.m_arrOutSources[0]->m_strAddress);
    EXPECT_EQ(CString("電気工事"), master.m_arrOutSources[0]->m_strField);
    // The count on disk is already 4 although nothing was saved here: loading rewrote the file
    // after folding.
    EXPECT_EQ(std::string("\x04\x00\x00\x00", 4),
              TestSupport::ReadFileBytes(os + "/OUTSOURCE.DAT").substr(0, 4));
}

TEST(OutSourceMaster, AnOlderFolderGivesNamesOnlyAndWritesNothing) {
    const std::string os = TestSupport::MakeTempSubdir("vendors");
    // One name to a line. The blank line in the middle gives no vendor, so three lines make two
    // entries.
    TestSupport::WriteFileBytes(os + "/OUTSOURCE.TXT", "山田電気\r\n\r\nガラスの森\r\n");
    CMaintMaster master;
    ASSERT_TRUE(master.LoadOutSources(ProgramPath(os)));
    ASSERT_EQ(2, master.m_arrOutSources.GetSize());
    EXPECT_EQ(CString("ガラスの森"), master.m_arrOutSources[1]->m_strName);
    EXPECT_TRUE(master.m_arrOutSources[1]->m_strTel.IsEmpty());
    // Loading the names list must not create the full file; that is left to a save.
    EXPECT_FALSE(Exists(os + "/OUTSOURCE.DAT"));

    // Neither file: an empty list.
    const std::string empty = TestSupport::MakeTempSubdir("none");
    // The same master still held two vendors from the first folder. A folder with neither file
    // empties the list and returns false, whereas a damaged file also returns false but keeps the
    // list, so the return value alone doesn't tell the two apart.
    EXPECT_FALSE(master.LoadOutSources(ProgramPath(empty)));
    EXPECT_EQ(0, master.m_arrOutSources.GetSize());
}

TEST(OutSourceMaster, ADamagedFileIsReportedAndTheListKept) {
    // The message box record is shared between tests, so it is cleared first for the count below
    // to start at zero, and again at the end for the tests that follow.
    AfxResetUiState();
    const std::string os = TestSupport::MakeTempSubdir("vendors");
    CMaintMaster master;
    master.m_arrOutSources.Add(Vendor("山田電気"));
    master.m_arrOutSources.Add(Vendor("ガラスの森"));
    ASSERT_TRUE(master.SaveOutSources(ProgramPath(os)));
    const std::string bytes = TestSupport::ReadFileBytes(os + "/OUTSOURCE.DAT");
    // The count at the front still promises two vendors, but the second one now breaks off before
    // its end.
    TestSupport::WriteFileBytes(os + "/OUTSOURCE.DAT", bytes.substr(0, bytes.size() - 3));
    EXPECT_FALSE(master.LoadOutSources(ProgramPath(os)));
    // The first record was still readable, so a load that filled the list directly would leave one
    // vendor here. Both must remain from before the load.
    ASSERT_EQ(2, master.m_arrOutSources.GetSize());
    EXPECT_EQ(CString("ガラスの森"), master.m_arrOutSources[1]->m_strName);
    // One damaged file gives exactly one message, not one for each record.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    AfxResetUiState();
}

} // namespace
