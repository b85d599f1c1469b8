#include <gtest/gtest.h>

#include <string>

#include "bank/BankInfo.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using BankMaster::OtherFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

const DWORD kBankMasterBit = 0x20;

// The list made from the public bank code data by tests/bank/make_zengin_fixture.js.
std::string SampleList() {
    return ReadFileBytes(BankMaster::RepoRoot() + "/tests/bank/data/zengin-sample.csv");
}

std::string Codes(const CBankInfo& info) {
    std::string out;
    for (INT_PTR i = 0; i < info.m_arrBanks.GetSize(); ++i) {
        const CBankItem* b = info.m_arrBanks[i];
        out += std::string(b->m_strCode) + "[";
        for (INT_PTR j = 0; j < b->m_arrBranches.GetSize(); ++j)
            out += (j ? "," : "") + std::string(b->m_arrBranches[j]->m_strCode);
        out += "]";
    }
    return out;
}

struct ModifiedBits {
    ModifiedBits() : saved(TestSupport::Agency().m_dwModified) {
        TestSupport::Agency().m_dwModified = 0;
    }
    ~ModifiedBits() { TestSupport::Agency().m_dwModified = saved; }
    DWORD saved;
};

// A master that an import must leave alone unless it succeeds.
void FillOld(CBankInfo& info) {
    CBankItem* b = new CBankItem;
    b->m_strName = "旧銀行";
    b->m_strCode = "9999";
    info.m_arrBanks.Add(b);
}

TEST(BankImportTest, ImportsThePublicListAfterTheUserAgrees) {
    OtherFolder other("import-sample");
    ModifiedBits bits;
    const std::string list = SampleList();
    ASSERT_FALSE(list.empty());
    WriteFileBytes(other.Os("ginkou.csv"), list);

    CBankInfo info;
    FillOld(info);
    AfxGetScriptedMessageBox().Answer(IDYES);
    ASSERT_TRUE(info.ImportCodeList(other.Program("ginkou.csv")));
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("銀行7件、支店28件を読み込みました。\n"
                      "現在の銀行コードをすべて置き換えてもよろしいですか"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    EXPECT_EQ(kBankMasterBit, TestSupport::Agency().m_dwModified & kBankMasterBit);

    // Codes lose their leading zeros; every branch finds its bank; file order is kept.
    EXPECT_EQ("1[1,4,5,9]5[1,2,3,4]9[1,5,7,8]10[5,8,10,13]17[104,256,257,258]"
              "1000[1,3,4,9]2010[2,3,4,5]",
              Codes(info));
    const CBankItem* mizuho = info.m_arrBanks[0];
    EXPECT_EQ(CString("みずほ"), mizuho->m_strName);
    EXPECT_EQ(CString("ミズホ"), mizuho->m_strKana);
    EXPECT_EQ(CString("東京営業部"), mizuho->m_arrBranches[0]->m_strName);
    EXPECT_EQ(CString("三菱ＵＦＪ"), info.GetBankName("0005"));
    EXPECT_EQ(CString("北浦和"), info.GetBranchName("17", "258"));

    // Saved and read back, with the readings in half-width kana as bank files need them.
    ASSERT_TRUE(info.Save());
    TestSupport::SaveArtifact(other.Os("BANK.DAT"), "bankdat");
    CBankInfo loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(Codes(info), Codes(loaded));
    CString kana = "ミズホ";
    ToHalfWidthKana(kana);
    EXPECT_EQ(kana, loaded.m_arrBanks[0]->m_strKana);
    EXPECT_EQ(CString("ﾐｽﾞﾎ"), loaded.m_arrBanks[0]->m_strKana);
}

TEST(BankImportTest, DecliningKeepsTheMaster) {
    OtherFolder other("import-decline");
    ModifiedBits bits;
    WriteFileBytes(other.Os("ginkou.csv"), SampleList());
    CBankInfo info;
    FillOld(info);
    AfxGetScriptedMessageBox().Answer(IDNO);
    EXPECT_FALSE(info.ImportCodeList(other.Program("ginkou.csv")));
    EXPECT_EQ("9999[]", Codes(info));
    EXPECT_EQ(0u, TestSupport::Agency().m_dwModified);
}

// A file that cannot be read, or holds no bank, is reported and changes nothing: no
// question is asked and the master is not marked changed.
TEST(BankImportTest, ABadFileLeavesTheMasterUnchanged) {
    OtherFolder other("import-bad");
    ModifiedBits bits;
    const std::string sample = SampleList();
    const struct {
        const char* name;
        const char* bytes; // NULL: no file at all
        const char* message;
    } cases[] = {
        {"missing", nullptr, "が開けません"},
        {"empty", "", "銀行コードを読み取れませんでした。"},
        {"empty first line", "\r\n0001,000,\"ミズホ\",\"みずほ\",1\r\n",
         "銀行コードを読み取れませんでした。"},
        {"not a code list", "銀行コード一覧\r\nこれは説明です\r\n",
         "銀行コードを読み取れませんでした。"},
        {"too few fields", "0001,000,\"ミズホ\",\"みずほ\"\r\n", "銀行コードを読み取れませんでした。"},
        {"branches only", "0001,001,\"トウキヨウ\",\"東京営業部\",2\r\n",
         "銀行コードを読み取れませんでした。"},
        {"quoted kind", "0001,000,\"ミズホ\",\"みずほ\",\"1\"\r\n",
         "銀行コードを読み取れませんでした。"},
        {"binary", "\x01\x02\xff\xfe,,,,\x00", "銀行コードを読み取れませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(other.Os("list.csv").c_str());
        if (c.bytes)
            WriteFileBytes(other.Os("list.csv"), c.bytes);
        AfxGetScriptedMessageBox().ClearShown();
        CBankInfo info;
        FillOld(info);
        EXPECT_FALSE(info.ImportCodeList(other.Program("list.csv")));
        EXPECT_EQ("9999[]", Codes(info));
        EXPECT_EQ(0u, TestSupport::Agency().m_dwModified);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        const CString text = AfxGetScriptedMessageBox().GetShown()[0].text;
        EXPECT_GE(text.Find(c.message), 0) << text;
        // A file that cannot be opened is named, with the path as the user spells it.
        if (!c.bytes) {
            EXPECT_GE(text.Find(other.Os("list.csv").c_str()), 0) << text;
        }
    }
}

TEST(BankImportTest, LinesThatDoNotFitAreSkipped) {
    OtherFolder other("import-skip");
    ModifiedBits bits;
    WriteFileBytes(other.Os("list.csv"),
                   // a branch before its bank, another kind, a short line
                   "0001,001,\"トウキヨウ\",\"東京営業部\",2\r\n"
                   "0001,000,\"ミズホ  \",\"みずほ\",1,追加の欄\r\n"
                   "0001,002,\"ヤエス\",\"八重洲\",3\r\n"
                   "0001,004,\"マルノウチ\"\r\n"
                   "0001,005,\"マルノウチ\",\"丸之内\",2\r\n"
                   // quoted codes count as 0: an empty code, and its branches join it
                   "\"0009\",\"000\",\"ミツイスミトモ\",\"三井住友\",1\r\n"
                   "\"0009\",\"001\",\"ジンボウチヨウ\",\"神保町\",2\r\n"
                   "\r\n"
                   "0010,000,\"リソナ\",\"りそな\",1\r\n");
    CBankInfo info;
    AfxGetScriptedMessageBox().Answer(IDYES);
    ASSERT_TRUE(info.ImportCodeList(other.Program("list.csv")));
    EXPECT_EQ("1[5][]", Codes(info));
    EXPECT_EQ(CString("ミズホ"), info.m_arrBanks[0]->m_strKana);
    const CBankItem* pQuoted = info.m_arrBanks[1];
    EXPECT_EQ(CString(""), pQuoted->m_strCode);
    ASSERT_EQ(1, pQuoted->m_arrBranches.GetSize());
    EXPECT_EQ(CString("神保町"), pQuoted->m_arrBranches[0]->m_strName);
    EXPECT_EQ(CString(""), pQuoted->m_arrBranches[0]->m_strCode);
}

// A NUL byte would end the bank's line in BANK.DAT, and the bank would be gone once the
// master is read back: the whole list is refused, naming the line, and nothing changes.
TEST(BankImportTest, ALineWithANulByteIsRefusedByItsNumber) {
    OtherFolder other("import-nul");
    ModifiedBits bits;
    using namespace std::string_literals;
    // The NUL in the name, in the reading, in a code.
    const std::string lines[] = {
        "0001,000,\"ミズホ\",\"みず\0ほ\",1\r\n"s,
        "0001,000,\"ミズ\0ホ\",\"みずほ\",1\r\n"s,
        "00\0001,000,\"ミズホ\",\"みずほ\",1\r\n"s,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 12));
        WriteFileBytes(other.Os("list.csv"), "0005,000,\"ミツビシ\",\"三菱\",1\r\n"
                                             "0005,001,\"ホンテン\",\"本店\",2\r\n" +
                                                 line + "0010,000,\"リソナ\",\"りそな\",1\r\n");
        WriteFileBytes(other.Os("BANK.DAT"), "M,元,ﾓﾄ,1\r\n");
        AfxGetScriptedMessageBox().ClearShown();
        CBankInfo info;
        FillOld(info);
        EXPECT_FALSE(info.ImportCodeList(other.Program("list.csv")));
        EXPECT_EQ("9999[]", Codes(info));
        EXPECT_EQ(0u, TestSupport::Agency().m_dwModified);
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size()) << "no question asked";
        const CString text = AfxGetScriptedMessageBox().GetShown()[0].text;
        EXPECT_GE(text.Find("3行目"), 0) << text;
        EXPECT_GE(text.Find("銀行コードは変更しません"), 0) << text;
        EXPECT_EQ("M,元,ﾓﾄ,1\r\n", ReadFileBytes(other.Os("BANK.DAT")));
    }
}

} // namespace
