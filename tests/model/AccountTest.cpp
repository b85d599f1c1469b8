/*
 * Checks an account's completeness rule, its summary text, its stored image in several versions,
 * and copying and clearing. The tests start from one fully filled bank account and change only
 * what they need, except where a default or postal account is wanted. For storage they build the
 * expected bytes by hand, with a helper adding the ten texts between the version byte and the
 * optional tail, and compare them as hex with what Serialize writes. The same hand-built images
 * are fed back through Serialize to check reading.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/Account.h"
#include "platform/io/Archive.h"
#include "tests/support/ArchiveWriter.h"

namespace {

// The debit flag, customer number and consignor code stay at their defaults, so the account counts
// as complete and is stored as version 2. Tests that need a debit account set those fields
// themselves.
CAccount FullBankAccount() {
    CAccount a;
    a.m_strBankName = "みずなみ銀行";
    a.m_strBankKana = "ﾐｽﾞﾅﾐ";
    a.m_strBankCode = "0188";
    a.m_strBranchName = "本店";
    a.m_strBranchKana = "ﾎﾝﾃﾝ";
    a.m_strBranchCode = "001";
    a.m_strAccountType = "普通";
    a.m_strAccountNo = "1234567";
    a.m_strHolder = "山田太郎";
    a.m_strHolderKana = "ﾔﾏﾀﾞﾀﾛｳ";
    return a;
}

// The ten texts of an account image, in stored order.
ArchiveBytes& Texts(ArchiveBytes& b, const CAccount& a) {
    // The chain returns the builder it was given, so a caller can go straight on with the debit
    // byte and the texts after it.
    return b.Str(a.m_strBankName)
        .Str(a.m_strBankKana)
        .Str(a.m_strBankCode)
        .Str(a.m_strBranchName)
        .Str(a.m_strBranchKana)
        .Str(a.m_strBranchCode)
        .Str(a.m_strAccountType)
        .Str(a.m_strAccountNo)
        .Str(a.m_strHolder)
        .Str(a.m_strHolderKana);
}

} // namespace

// Every row changes a fresh full account, so a failing row points at the one rule it names.
TEST(AccountTest, IncompleteWhenAPartTheBankFilesNeedIsEmpty) {
    struct Case {
        const char* name;
        std::function<void(CAccount&)> change;
        int expected;
    } cases[] = {
        {"complete", [](CAccount&) {}, 0},
        {"no bank code", [](CAccount& a) { a.m_strBankCode.Empty(); }, 1},
        {"no bank name", [](CAccount& a) { a.m_strBankName.Empty(); }, 1},
        {"no bank kana", [](CAccount& a) { a.m_strBankKana.Empty(); }, 1},
        {"no branch code", [](CAccount& a) { a.m_strBranchCode.Empty(); }, 1},
        {"no branch name", [](CAccount& a) { a.m_strBranchName.Empty(); }, 1},
        {"no branch kana", [](CAccount& a) { a.m_strBranchKana.Empty(); }, 1},
        {"no account type", [](CAccount& a) { a.m_strAccountType.Empty(); }, 1},
        {"no holder", [](CAccount& a) { a.m_strHolder.Empty(); }, 1},
        {"no holder kana", [](CAccount& a) { a.m_strHolderKana.Empty(); }, 1},
        {"no account number", [](CAccount& a) { a.m_strAccountNo.Empty(); }, 1},
        {"debit without customer number", [](CAccount& a) { a.m_bDebit = 1; }, 1},
        {"debit with customer number",
         [](CAccount& a) {
             // The flag alone makes the account incomplete, as the row before shows; with a
             // customer number it is complete again.
             a.m_bDebit = 1;
             a.m_strCustomerNo = "42";
         },
         0},
        {"postal without branch and type",
         [](CAccount& a) {
             // Bank code 9900 selects the postal rule: branch code, name, kana and account type
             // may all be empty. The holder is still required, which the next row checks.
             a.m_strBankCode = "9900";
             a.m_strBranchCode.Empty();
             a.m_strBranchName.Empty();
             a.m_strBranchKana.Empty();
             a.m_strAccountType.Empty();
         },
         0},
        {"postal without holder",
         [](CAccount& a) {
             a.m_strBankCode = "9900";
             a.m_strHolder.Empty();
         },
         1},
    };
    for (const Case& c : cases) {
        // Built anew in each pass, because the changes empty fields and would otherwise pile up
        // from row to row.
        CAccount a = FullBankAccount();
        c.change(a);
        EXPECT_EQ(c.expected, a.IsIncomplete()) << c.name;
    }
    // An account with nothing filled in is incomplete too.
    EXPECT_EQ(1, CAccount().IsIncomplete());
}

TEST(AccountTest, SummaryOfBankAndPostalAccounts) {
    CAccount bank = FullBankAccount();
    EXPECT_EQ(CString("みずなみ銀行 本店 普通 1234567 山田太郎"), CString(bank.GetSummaryText()));
    bank.m_strAccountType.Empty();
    // An empty account type keeps its separators, so two spaces stand between the branch and the
    // number.
    EXPECT_EQ(CString("みずなみ銀行 本店  1234567 山田太郎"), CString(bank.GetSummaryText()));

    CAccount postal;
    postal.m_strBankCode = "9900";
    postal.m_strBankName = "ゆうちょ銀行";
    // For a postal account the summary takes its first number from the branch kana and joins it to
    // the account number with の. The branch name is filled here only to show that it stays out of
    // the text.
    postal.m_strBranchKana = "10120";
    postal.m_strBranchName = "ignored";
    postal.m_strAccountNo = "98765431";
    postal.m_strHolder = "山田花子";
    EXPECT_EQ(CString("ゆうちょ銀行 10120の98765431 山田花子"), CString(postal.GetSummaryText()));
}

// Serialize picks the version while storing: 2 when the consignor code is empty, 3 when it is
// filled. It also updates m_nVersion, which this test never sets itself.
TEST(AccountTest, WrittenVersionFollowsTheConsignorCode) {
    CAccount a = FullBankAccount();
    a.m_bDebit = 1;
    a.m_strCustomerNo = "000123";
    ArchiveBytes v2;
    v2.Byte(2);
    // After the ten texts come the debit flag as a single byte and the customer number as text, so
    // its leading zeros survive.
    Texts(v2, a).Byte(1).Str("000123");
    EXPECT_EQ(ToHex(v2.bytes()), ToHex(StoreImage([&](CArchive& ar) { a.Serialize(ar); })));
    EXPECT_EQ(2, a.m_nVersion);

    a.m_strConsignorCode = "1234567890";
    ArchiveBytes v3;
    v3.Byte(3);
    Texts(v3, a).Byte(1).Str("000123").Str("1234567890");
    EXPECT_EQ(ToHex(v3.bytes()), ToHex(StoreImage([&](CArchive& ar) { a.Serialize(ar); })));
    EXPECT_EQ(3, a.m_nVersion);

    // Dropping the code again goes back to the shorter image.
    a.m_strConsignorCode.Empty();
    // Only the sizes are compared: with the code gone, the image loses the extra text that version
    // 3 had at its end.
    EXPECT_EQ(v2.size(), StoreImage([&](CArchive& ar) { a.Serialize(ar); }).size());
}

TEST(AccountTest, EveryStoredVersionReads) {
    CAccount src = FullBankAccount();
    struct Case {
        BYTE stored;
        bool hasDebit;
        bool hasConsignor;
        // The version held after loading: 1 is raised to 2, while 2, 3 and 4 stay as stored.
        BYTE kept;
    } cases[] = {{1, false, false, 2}, {2, true, false, 2}, {3, true, true, 3}, {4, true, true, 4}};
    for (const Case& c : cases) {
        ArchiveBytes b;
        b.Byte(c.stored);
        Texts(b, src);
        // The tail grows with the version: 1 ends after the texts, 2 adds the debit byte and
        // customer number, 3 adds the consignor code, and 4 is read with the same layout as 3.
        if (c.hasDebit)
            b.Byte(1).Str("77");
        if (c.hasConsignor)
            b.Str("C1");
        CAccount a;
        EXPECT_EQ(0u, LoadImage(b.bytes(), [&](CArchive& ar) { a.Serialize(ar); }))
            << int(c.stored);
        EXPECT_EQ(c.kept, a.m_nVersion) << int(c.stored);
        // This is the last of the ten texts, so it comes out right only if the nine before it were
        // read in step.
        EXPECT_EQ(src.m_strHolderKana, a.m_strHolderKana);
        // What the stored version lacks keeps the value of a new account: 0 for the flag and empty
        // texts.
        EXPECT_EQ(c.hasDebit ? 1 : 0, a.m_bDebit);
        EXPECT_EQ(CString(c.hasDebit ? "77" : ""), a.m_strCustomerNo);
        EXPECT_EQ(CString(c.hasConsignor ? "C1" : ""), a.m_strConsignorCode);
    }

    // A version-1 account comes back as version 2, its image ending after the customer
    // number.
    ArchiveBytes v1;
    v1.Byte(1);
    Texts(v1, src);
    CAccount old;
    LoadImage(v1.bytes(), [&](CArchive& ar) { old.Serialize(ar); });
    ArchiveBytes back;
    back.Byte(2);
    // The fields version 1 never had are written as a zero flag and an empty text, not left out.
    Texts(back, src).Byte(0).Str("");
    EXPECT_EQ(ToHex(back.bytes()), ToHex(StoreImage([&](CArchive& ar) { old.Serialize(ar); })));
}

TEST(AccountTest, CopyAndClear) {
    CAccount a = FullBankAccount();
    a.m_bDebit = 1;
    a.m_strCustomerNo = "9";
    a.m_strConsignorCode = "X";
    // Set by hand because nothing is stored here; it shows that assignment copies the version as
    // well.
    a.m_nVersion = 3;
    CAccount b;
    b = a;
    EXPECT_EQ(3, b.m_nVersion);
    EXPECT_EQ(a.m_strHolder, b.m_strHolder);
    EXPECT_EQ(CString("X"), b.m_strConsignorCode);
    EXPECT_EQ(1, b.m_bDebit);

    b.Clear();
    // Clearing goes back to version 2, the one used without a consignor code, not to 0.
    EXPECT_EQ(2, b.m_nVersion);
    EXPECT_EQ(0, b.m_bDebit);
    EXPECT_TRUE(b.m_strBankName.IsEmpty());
    EXPECT_TRUE(b.m_strConsignorCode.IsEmpty());
    // Clearing the copy must leave the account it was copied from as it was.
    EXPECT_EQ(CString("みずなみ銀行"), a.m_strBankName);
}
