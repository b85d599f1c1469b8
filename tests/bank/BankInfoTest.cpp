#include <gtest/gtest.h>

#include <string>

#include "bank/BankInfo.h"
#include "model/CheckRetry.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"

namespace {

using BankMaster::OtherFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// The master as one text: "M name/kana/code" and "S name/kana/code" lines.
std::string Dump(const CBankInfo& info) {
    std::string out;
    for (INT_PTR i = 0; i < info.m_arrBanks.GetSize(); ++i) {
        const CBankItem* b = info.m_arrBanks[i];
        out += "M " + std::string(b->m_strName) + "/" + std::string(b->m_strKana) + "/" +
               std::string(b->m_strCode) + "\n";
        for (INT_PTR j = 0; j < b->m_arrBranches.GetSize(); ++j) {
            const CBranchItem* s = b->m_arrBranches[j];
            out += "S " + std::string(s->m_strName) + "/" + std::string(s->m_strKana) + "/" +
                   std::string(s->m_strCode) + "\n";
        }
    }
    return out;
}

CBankItem* AddBank(CBankInfo& info, LPCSTR name, LPCSTR kana, LPCSTR code) {
    CBankItem* b = new CBankItem;
    b->m_strName = name;
    b->m_strKana = kana;
    b->m_strCode = code;
    info.m_arrBanks.Add(b);
    return b;
}

void AddBranch(CBankItem* bank, LPCSTR name, LPCSTR kana, LPCSTR code) {
    CBranchItem* s = new CBranchItem;
    s->m_strName = name;
    s->m_strKana = kana;
    s->m_strCode = code;
    bank->m_arrBranches.Add(s);
}

// Every line end form reads the same master; the code's last digit is never taken for a CR.
TEST(BankInfoTest, ReadsEveryLineEndFormWhole) {
    OtherFolder other("bank-lineends");
    const std::string expected = std::string("M みずほ/ﾐｽﾞﾎ/0001\n") + "S 東京営業部/ﾄｳｷｮｳ/001\n" +
                                 "M りそな/ﾘｿﾅ/0010\n" + "S 天理/ﾃﾝﾘ/005\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", "M,みずほ,ﾐｽﾞﾎ,0001\r\nS,東京営業部,ﾄｳｷｮｳ,001\r\nM,りそな,ﾘｿﾅ,0010\r\n"
                  "S,天理,ﾃﾝﾘ,005\r\n"},
        {"LF only", "M,みずほ,ﾐｽﾞﾎ,0001\nS,東京営業部,ﾄｳｷｮｳ,001\nM,りそな,ﾘｿﾅ,0010\n"
                    "S,天理,ﾃﾝﾘ,005\n"},
        {"no end on the last line", "M,みずほ,ﾐｽﾞﾎ,0001\r\nS,東京営業部,ﾄｳｷｮｳ,001\r\n"
                                    "M,りそな,ﾘｿﾅ,0010\r\nS,天理,ﾃﾝﾘ,005"},
        {"mixed, blank lines between", "M,みずほ,ﾐｽﾞﾎ,0001\n\r\nS,東京営業部,ﾄｳｷｮｳ,001\r\n\n"
                                       "M,りそな,ﾘｿﾅ,0010\nS,天理,ﾃﾝﾘ,005"},
        // Full-width readings and codes typed elsewhere are folded as they are read.
        {"full-width reading and code",
         "M,みずほ,ミズホ,０００１\r\nS,東京営業部,とうきょう,001\r\n"
         "M,りそな,ﾘｿﾅ,0010\r\nS,天理,テンリ,００５\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(other.Os("BANK.DAT"), c.bytes);
        CBankInfo info;
        ASSERT_TRUE(info.Load());
        EXPECT_EQ(expected, Dump(info));
        EXPECT_NE(0, info.m_timeBankDat.GetTime());

        // Written back with CR LF after every line, read back the same.
        ASSERT_TRUE(info.Save());
        EXPECT_EQ(std::string("M,みずほ,ﾐｽﾞﾎ,0001\r\nS,東京営業部,ﾄｳｷｮｳ,001\r\n") +
                      "M,りそな,ﾘｿﾅ,0010\r\nS,天理,ﾃﾝﾘ,005\r\n",
                  ReadFileBytes(other.Os("BANK.DAT")));
        CBankInfo again;
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(expected, Dump(again));
    }
}

// Names with commas and quotes, and a line far longer than any buffer, come back as they
// were written and never merge with the next line.
TEST(BankInfoTest, NamesWithCommasQuotesAndLongLinesRoundTrip) {
    OtherFolder other("bank-quotes");
    CBankInfo info;
    CBankItem* b1 = AddBank(info, "東京,第一銀行", "ﾄｳｷｮｳ,ﾀﾞｲｲﾁ", "0123");
    AddBranch(b1, "\"本店\"", "ﾎﾝﾃﾝ", "001");
    AddBranch(b1, "駅前\"出張所\",別館", "\"", ",");
    const std::string longName(3000, 'A');
    CBankItem* b2 = AddBank(info, longName.c_str(), "ﾅｶﾞｲ", "0999");
    AddBranch(b2, "次の行", "ﾂｷﾞ", "002");
    AddBank(info, "", "", "");
    const std::string written = Dump(info);

    ASSERT_TRUE(info.Save());
    const std::string bytes = ReadFileBytes(other.Os("BANK.DAT"));
    EXPECT_EQ(0u, bytes.find("M,\"東京,第一銀行\",\"ﾄｳｷｮｳ,ﾀﾞｲｲﾁ\",0123\r\n"
                             "S,\"\"\"本店\"\"\",ﾎﾝﾃﾝ,001\r\n"
                             "S,\"駅前\"\"出張所\"\",別館\",\"\"\"\",\",\"\r\n"));
    TestSupport::SaveArtifact(other.Os("BANK.DAT"), "bankdat");

    CBankInfo loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(written, Dump(loaded));
}

TEST(BankInfoTest, StrayLinesFollowTheFileRules) {
    OtherFolder other("bank-stray");
    WriteFileBytes(other.Os("BANK.DAT"), "S,孤立,ｺﾘﾂ,001\r\n見出し\r\nM,銀行,ｷﾞﾝｺｳ,5\r\n"
                                         "X,支店,ｼﾃﾝ,7\r\nM,欠け\r\nM,\"閉じない,引用\r\n"
                                         "M,\"閉\"じ後,ｱ,1\r\n");
    CBankInfo info;
    ASSERT_TRUE(info.Load());
    EXPECT_EQ("M 銀行/ｷﾞﾝｺｳ/5\nS 支店/ｼﾃﾝ/7\nM 欠け//\nM 閉じない,引用//\nM 閉じ後/ｱ/1\n",
              Dump(info));
}

TEST(BankInfoTest, LookupsCompareCodesAsNumbersAndTakeTheFirstBank) {
    CBankInfo info;
    CBankItem* a = AddBank(info, "みずほ", "", "0001");
    AddBranch(a, "東京営業部", "", "001");
    AddBranch(a, "二重", "", "1");
    CBankItem* b = AddBank(info, "同番号", "", "1");
    AddBranch(b, "後の支店", "", "002");
    AddBank(info, "コードなし", "", "");

    EXPECT_EQ(CString("みずほ"), info.GetBankName("1"));
    EXPECT_EQ(CString("みずほ"), info.GetBankName(" 0001"));
    EXPECT_EQ(CString("コードなし"), info.GetBankName("0"));
    EXPECT_EQ(CString(""), info.GetBankName("9"));
    EXPECT_EQ(CString("東京営業部"), info.GetBranchName("1", "01"));
    // The second bank of code 1 is never reached.
    EXPECT_EQ(CString(""), info.GetBranchName("0001", "2"));
    EXPECT_EQ(CString(""), info.GetBranchName("9", "1"));
}

TEST(BankInfoTest, LoadIfChangedFollowsAnotherPcsSave) {
    OtherFolder other("bank-reload");
    CBankInfo here;
    // Nothing saved yet: an empty master, and nothing lost by asking again.
    EXPECT_FALSE(here.LoadIfChanged());
    EXPECT_EQ(0, here.m_arrBanks.GetSize());

    CBankInfo there;
    AddBank(there, "旧名", "", "1");
    ASSERT_TRUE(there.Save());
    ASSERT_TRUE(here.LoadIfChanged());
    EXPECT_EQ("M 旧名//1\n", Dump(here));

    // Unchanged file: an edit made here stays.
    here.m_arrBanks[0]->m_strName = "未保存";
    ASSERT_TRUE(here.LoadIfChanged());
    EXPECT_EQ("M 未保存//1\n", Dump(here));

    // Another save, even within the same second, replaces it.
    there.m_arrBanks[0]->m_strName = "新名";
    ASSERT_TRUE(there.Save());
    ASSERT_TRUE(here.LoadIfChanged());
    EXPECT_EQ("M 新名//1\n", Dump(here));

    // A file gone missing keeps the master in memory.
    ASSERT_EQ(0, ::unlink(other.Os("BANK.DAT").c_str()));
    ASSERT_TRUE(here.LoadIfChanged());
    EXPECT_EQ("M 新名//1\n", Dump(here));
    // And so does a load that finds nothing to read.
    EXPECT_FALSE(here.Load());
    EXPECT_EQ("M 新名//1\n", Dump(here));

    // An empty master is an empty file, which loads as an empty master.
    CBankInfo empty;
    ASSERT_TRUE(empty.Save());
    EXPECT_EQ("", ReadFileBytes(other.Os("BANK.DAT")));
    ASSERT_TRUE(here.LoadIfChanged());
    EXPECT_EQ(0, here.m_arrBanks.GetSize());
}

// A save waits for another PC's save through the busy prompt; giving up leaves the file.
TEST(BankInfoTest, SaveWaitsForTheListLock) {
    OtherFolder other("bank-lock");
    BankMaster::DialogResources resources;
    ASSERT_TRUE(resources.loaded);
    WriteFileBytes(other.Os("BANK.DAT"), "M,元,ﾓﾄ,1\r\n");
    CBankInfo info;
    AddBank(info, "新", "ｼﾝ", "2");

    auto held = std::make_unique<CFile>();
    ASSERT_TRUE(held->Open(other.Program("BANK.DAT.lck"),
                           CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    CString shown;
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
        d.GetDlgItemText(IDC_CHECK_RETRY_NAME, shown);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(info.Save());
    EXPECT_EQ(CString("銀行コード(BANK.DAT)"), shown);
    EXPECT_EQ("M,元,ﾓﾄ,1\r\n", ReadFileBytes(other.Os("BANK.DAT")));

    // The other PC finishes while the prompt is up; trying again then saves.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
        held.reset();
        d.EndDialog(IDOK);
    });
    EXPECT_TRUE(info.Save());
    EXPECT_EQ("M,新,ｼﾝ,2\r\n", ReadFileBytes(other.Os("BANK.DAT")));
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

} // namespace
