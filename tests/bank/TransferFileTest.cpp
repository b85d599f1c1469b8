// The owner transfer file: the requests of the chosen banks, the records' codes and marks,
// what is refused, and the written bit only for what went into a file.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "bank/TransferFileBuilder.h"
#include "model/Account.h"
#include "model/FurikomiList.h"
#include "platform/core/MessageBox.h"
#include "tests/bank/BankFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using namespace BankFiles;

namespace {

// A company account that Build accepts as it stands. Tests vary the bank code, which decides the
// posting mark, or empty a field to have the account refused.
CAccount Source(const char* bank = "0005") {
    CAccount a;
    a.m_strBankCode = bank;
    a.m_strBankKana = "ﾐﾂﾋﾞｼ";
    a.m_strBranchCode = "001";
    a.m_strBranchKana = "ﾎﾝﾃﾝ";
    a.m_strAccountType = "普通";
    a.m_strAccountNo = "7654321";
    a.m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    a.m_strConsignorCode = "9876543210";
    return a;
}

// Makes a heap request whose bank, branch and account fields are complete, so by default only the
// amount can keep it out of a file. SetUp spoils one account number afterwards to get a request
// that is unfit.
CFurikomiData* Request(int owner, const char* name, const char* bank, int amount,
                       const char* ownerCode, const char* extra, BYTE state = 0) {
    CFurikomiData* p = new CFurikomiData;
    p->m_nOwnerId = owner;
    p->m_strOwnerName = name;
    p->m_strBankCode = bank;
    p->m_strBankKana = "ｷﾞﾝｺｳ";
    p->m_strBranchCode = "010";
    p->m_strBranchKana = "ｼﾃﾝ";
    p->m_strAccountType = "普通";
    p->m_strAccountNo = "1234567";
    p->m_strHolderKana = "ｵｰﾅｰ";
    p->m_nAmount = amount;
    p->m_strOwnerCode = ownerCode;
    p->m_strExtraCode = extra;
    p->m_nState = state;
    return p;
}

class TransferFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests refer to these requests by index. 0 and 1 are good, and 1 writes its bank as
        // "5" to show that codes are matched by number and not as text. 2 has nothing to send, 3
        // is a debt, 4 belongs to another bank, and 5 is already marked written and has no account
        // number.
        m_list.m_arrData.Add(Request(12, "青木", "0005", 120000, "12", ""));
        m_list.m_arrData.Add(Request(13, "井上", "5", 80000, "13", "            "));
        m_list.m_arrData.Add(Request(14, "上田", "0005", 0, "14", "7"));
        m_list.m_arrData.Add(Request(15, "江藤", "0005", -5000, "15", "8"));
        m_list.m_arrData.Add(Request(16, "大野", "0009", 30000, "16", "9"));
        m_list.m_arrData.Add(
            Request(17, "加藤", "0005", 40000, "17", "", CFurikomiData::stateWritten));
        m_list.m_arrData[5]->m_strAccountNo = ""; // unfit for a record
        AfxGetScriptedMessageBox().ClearShown();
    }
    // Chooses one bank and lists bank 9 with a zero flag, so request 4 shows that being listed is
    // not enough. The builder here is a temporary: the choice is kept in the requests' m_nState,
    // where a builder made later on the same list finds it.
    void ChooseBank(UINT code) {
        CUIntArray codes, selected;
        codes.Add(code);
        selected.Add(1);
        codes.Add(9);
        selected.Add(0);
        CTransferFileBuilder(m_list).ChooseBanks(codes, selected);
    }

    CFurikomiList m_list;
};

TEST_F(TransferFileTest, RecordsOfTheChosenBanksWithTheirCodes) {
    ChooseBank(5);
    EXPECT_EQ(0, m_list.m_arrData[4]->m_nState & CFurikomiData::stateChosen);
    CTransferFileBuilder builder(m_list);
    CFbFile file;
    CAccount source = Source();
    // Build succeeds even though some requests are left out, so a caller has to look at
    // m_arrMessages as well as at the result. The date also gives the preset file name, with month
    // and day padded: "2025/6/25" becomes "06-25.DAT".
    ASSERT_TRUE(builder.Build(file, TRUE, &source, "2025/6/25"));
    EXPECT_EQ(CFbHeaderRecord::kTransfer, file.m_header.m_nTypeCode);
    EXPECT_EQ(CString("9876543210"), file.m_header.m_strRequesterCode);
    EXPECT_EQ(CString("06-25.DAT"), CTransferFileBuilder::GetPresetFileName(file));

    // Nothing or a debt to send, and an account without a number, are named and left out.
    ASSERT_EQ(2, file.m_arrRecords.GetSize());
    // Five requests belong to bank 5: two become records and three are named here in list order.
    // Request 4, whose bank was not chosen, is passed over without a message.
    ASSERT_EQ(3, builder.m_arrMessages.GetSize());
    EXPECT_EQ(CString("上田の振込金額が0円以下です。振込データに入れません"),
              builder.m_arrMessages[0]);
    EXPECT_EQ(CString("江藤の振込金額が0円以下です。振込データに入れません"),
              builder.m_arrMessages[1]);
    EXPECT_EQ(CString("加藤の口座情報が不正です"), builder.m_arrMessages[2]);

    const CFbDataRecord& first = *file.m_arrRecords[0];
    // The owner code "12" is padded with zeros to ten digits, and an empty extra code becomes ten
    // zeros.
    EXPECT_EQ(CString("0000000012"), first.m_strCustomerCode1);
    EXPECT_EQ(CString("0000000000"), first.m_strCustomerCode2);
    EXPECT_EQ(CString(" "), first.m_strPosted);
    // Twelve spaces are not padded; the record cuts them to ten.
    EXPECT_EQ(CString("            "), file.m_arrRecords[1]->m_strCustomerCode2);

    Folder folder("transfer");
    // The last argument limits the data records in one file. At 1000 both records fit into a
    // single file, and the name is used as given.
    ASSERT_TRUE(builder.WriteFile(file, folder.Program("06-25.DAT"), 0, 1000));
    const std::vector<std::string> records =
        SplitRecords(TestSupport::ReadFileBytes(folder.Os("06-25.DAT")));
    // A header, two data records, a trailer and an end record make five.
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ("21", records[0].substr(1, 2));
    // The amount takes ten digits from offset 80, so 120000 is written as "0000120000".
    EXPECT_EQ("0000120000", records[1].substr(80, 10));
    // The trailer is the record type 8, a six-digit count and a twelve-digit total: 8, 000002 and
    // 000000200000, the total being 120000 + 80000. Requests that were left out must not count in
    // either number.
    EXPECT_EQ("8000002000000200000", records[3].substr(0, 19));
    TestSupport::SaveArtifact(folder.Os("06-25.DAT"), "owner-transfer");

    // Only the requests whose records went out are written.
    const BYTE written[] = {1, 1, 0, 0, 0, 1};
    // The shift by one turns the written bit into 0 or 1 for the comparison. Request 5 got no
    // record; its 1 is the mark it was given in SetUp, which the write must not clear.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(written[i], (m_list.m_arrData[i]->m_nState & CFurikomiData::stateWritten) >> 1)
            << i;
}

TEST_F(TransferFileTest, BankWithPostingMarkAndRefusals) {
    ChooseBank(5);
    CAccount source = Source("0187");
    CTransferFileBuilder builder(m_list);
    CFbFile forFile, forDocs;
    // The same source account is built twice and only the second argument differs. Bank "0187"
    // gets the posting mark "1" in the records meant for a file, while those for documents keep a
    // space.
    ASSERT_TRUE(builder.Build(forFile, TRUE, &source, "2025/6/25"));
    ASSERT_TRUE(builder.Build(forDocs, FALSE, &source, "2025/6/25"));
    EXPECT_EQ(CString("1"), forFile.m_arrRecords[0]->m_strPosted);
    EXPECT_EQ(CString(" "), forDocs.m_arrRecords[0]->m_strPosted);

    struct Case {
        const char* what;
        const CAccount* account;
        const char* date;
        const char* error;
    };
    // A copy of a good account with only the consignor code missing, which is enough for Build to
    // refuse the account as a whole.
    CAccount noCode = Source();
    noCode.m_strConsignorCode.Empty();
    const Case cases[] = {
        {"no account", nullptr, "2025/6/25", "振込元銀行を選択してください"},
        {"no date", &source, " ", "振込指定日が入力されていません"},
        {"bad date", &source, "あした", "日付の指定が不正です"},
        {"account unfit", &noCode, "2025/6/25", "会社の口座情報が不正確です。"},
    };
    // Each case gets its own CFbFile, so the zero count shows that a refused Build adds no
    // records. A date of one space counts as not entered, while text that is no date has an error
    // of its own.
    for (const Case& c : cases) {
        CFbFile file;
        EXPECT_FALSE(builder.Build(file, TRUE, c.account, c.date)) << c.what;
        EXPECT_EQ(CString(c.error), builder.m_strError) << c.what;
        EXPECT_EQ(0, file.m_arrRecords.GetSize()) << c.what;
    }
    // Build reports through m_strError and m_arrMessages and opens no message box, so showing the
    // text is left to the caller. SetUp clears the shown boxes so that earlier ones cannot spoil
    // this check.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(TransferFileTest, NoBankChosenWritesAnEmptyFileAndAFailedWriteFlagsNothing) {
    // No request has bank 99, so none is chosen. Build treats that as success with no records, not
    // as an error.
    ChooseBank(99);
    CTransferFileBuilder builder(m_list);
    CFbFile file;
    CAccount source = Source();
    ASSERT_TRUE(builder.Build(file, TRUE, &source, "2025/6/25"));
    EXPECT_EQ(0, file.m_arrRecords.GetSize());
    Folder folder("transfer-empty");
    ASSERT_TRUE(builder.WriteFile(file, folder.Program("E.DAT"), 0, 1000));
    // Without data records the file still has its header, trailer and end record.
    EXPECT_EQ(3u, SplitRecords(TestSupport::ReadFileBytes(folder.Os("E.DAT"))).size());

    ChooseBank(5);
    CFbFile full;
    ASSERT_TRUE(builder.Build(full, TRUE, &source, "2025/6/25"));
    // A folder that does not exist: the user gives up at the prompt.
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    // The answer has to be queued before this call, because the prompt comes up while the file is
    // being written. No file was finished, so no request may be marked.
    EXPECT_FALSE(builder.WriteFile(full, folder.Program("NONE\\X.DAT"), 0, 1000));
    EXPECT_EQ(0, m_list.m_arrData[0]->m_nState & CFurikomiData::stateWritten);
}

// A write split over several files and given up at the second still sent the first: its
// requests are flagged, or a second output would pay those owners twice.
TEST_F(TransferFileTest, AWriteGivenUpAfterAFileFlagsTheRequestsOfThatFile) {
    ChooseBank(5);
    CTransferFileBuilder builder(m_list);
    CFbFile file;
    CAccount source = Source();
    ASSERT_TRUE(builder.Build(file, TRUE, &source, "2025/6/25"));
    // Two records are needed here: with the limit of one below, they make S.DAT and S_2.DAT, and
    // the second is the one that must fail.
    ASSERT_EQ(2, file.m_arrRecords.GetSize());
    Folder folder("transfer-split");
    // The second file's name is taken by a folder: it cannot be opened, and the user gives up.
    ASSERT_EQ(0, mkdir(folder.Os("S_2.DAT").c_str(), 0700));
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    EXPECT_FALSE(builder.WriteFile(file, folder.Program("S.DAT"), 0, 1));
    // The first file is complete by itself, with a header, one data record, a trailer and an end
    // record. It could be sent although WriteFile returned FALSE.
    EXPECT_EQ(4u, SplitRecords(TestSupport::ReadFileBytes(folder.Os("S.DAT"))).size());
    // FALSE from WriteFile does not mean that nothing was written. Request 0 went into S.DAT and
    // is flagged; request 1 was meant for the second file and is not.
    EXPECT_EQ(CFurikomiData::stateWritten,
              m_list.m_arrData[0]->m_nState & CFurikomiData::stateWritten);
    EXPECT_EQ(0, m_list.m_arrData[1]->m_nState & CFurikomiData::stateWritten);
}

} // namespace
