// An owner's remittance statement with 集計 names filled into an RTF template at building
// level by the generator and read back by LibreOffice: the totals, dates and account as
// plain text (an account reading with "ソ", whose second byte is a backslash, stays whole),
// one receipt per item from the template's cut-out block, and the debit results table.
// Without soffice the reading is skipped, saying so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/DateText.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

// Takes the place of the document pause, so a run waits for nothing.
void NoPause(DWORD) {}

// The text read back is UTF-8 while the literals here are code page 932, so expected values pass
// through this before they are compared.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

std::string Escaped(const char* cp932) {
    return EscapeRtfText(cp932);
}

class TotalsRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&shell);
        TestSupport::SetAgencySettings(Agency().m_env, 1, 1);
        CAccount& account = *Agency().m_env.m_arrAccounts[0];
        // Tenancies with bank code "123" and no consignor count for this account as well as those
        // with "0123" and "456". The one with consignor "999" does not, so the latest debit is 27
        // January and not its 30 January.
        account.m_strBankCode = "0123";
        account.m_strCustomerNo = "456";
        account.m_strHolderKana = "ソウゴウフドウサン";
        Agency().m_values.SetUi(&ui);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        TotalsFixture::SetToday(2026, 2, 3);
        TotalsFixture::MakeStore(store);
        TestSupport::FakeAgency().m_pStore = &store;
        Doc().m_bBuildingLevel = 1;
        // The dates follow from this day: closing day 25 gives 25 February, and the month-end
        // remittance after it 28 February.
        Doc().m_script.m_dateReport = CDate(2026, 2, 3);
        // Set beforehand so that the run need not ask for the totals month; 2020 is the second
        // year of 令和.
        Agency().m_values.m_nTotalsYear = 2020;
        Agency().m_values.m_nTotalsMonth = 1;
    }
    // The shell, the answerer and the store are members of the fixture and die with it, so the
    // agency must drop its pointers to them here.
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
        Agency().m_values.SetUi(nullptr);
        TestSupport::FakeAgency().m_pStore = nullptr;
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    TestSupport::ScriptedValuesUi ui;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    CBuildingStore store;
};

TEST_F(TotalsRoundTripTest, RtfStatementReadByLibreOffice) {
    // The fee is 9,130 taken from the owner + 2,000 refunded + 2,530 of fee lines; the payment is
    // 81,100 + 86,270 − 9,040 − 8,800.
    const std::vector<std::pair<const char*, std::string>> values = {
        {"集計の管理手数料", U8("13,660")},
        {"集計の支払額", U8("149,530")},
        {"集計の計算日", U8(FormatDateText(CDate(2026, 2, 25), FALSE))},
        {"集計の送金日", U8(FormatDateText(CDate(2026, 2, 28), FALSE))},
        {"集計の清算日", U8("25日")},
        {"集計の口座の読み", U8("ソウゴウフドウサン")},
        {"集計の振替日", U8(FormatDateText(CDate(2026, 1, 27), FALSE))},
        {"集計の集計年", U8("令和02年")},
        {"集計の集計月", U8("1月")},
        {"集計の水道月", U8("12,1月")},
    };
    std::string body;
    // Markers V100 to V109 have equal length, so none is the beginning of another.
    for (size_t i = 0; i < values.size(); ++i)
        body += "\\pard V" + std::to_string(100 + i) + "=" + Escaped(values[i].first) + "\\par\r\n";
    body += "\\pard " + Escaped("雛形開始") + "\\par\r\n\\pard R=" + Escaped("領収摘要") + "/" +
            Escaped("領収金額") + "/" + Escaped("家主の氏名") + "\\par\r\n\\pard " +
            Escaped("雛形終了") + "\\par\r\n";
    body += "\\pard " + Escaped("集計の領収書タイプ１") + "\\par\r\n";
    body += "\\pard " + Escaped("集計の振替結果詳細") + "\\par\r\n";
    // The code page and the font's charset tell the reader that the escaped bytes are Japanese
    // double-byte text.
    TestSupport::WriteFileBytes(
        m_osTemplate + "/totals.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            Escaped("ＭＳ 明朝") + ";}}\r\n" + body + "}");
    ui.answers = {0};
    Doc().m_strTemplate = "totals.rtf";
    ASSERT_TRUE(Doc().Generate(store.m_arrBuildings[0], nullptr, 0));
    const std::string out = m_osDoc + "/totals.rtf";
    TestSupport::SaveArtifact(out, "totals");
    const std::string rtf = TestSupport::ReadFileBytes(out);
    // Checked in the RTF itself, before the skip below, because the plain text no longer shows
    // whether there was a table.
    EXPECT_NE(std::string::npos, rtf.find("\\trowd")) << "the debit results are a table";

    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "totals.rtf", "txt:Text (encoded):UTF8"));
    std::string text = TestSupport::ReadFileBytes(m_osDoc + "/totals.txt");
    for (size_t i = 0; i < values.size(); ++i) {
        // The line end is part of the match, so a value with anything after it fails.
        const std::string line = "V" + std::to_string(100 + i) + "=" + values[i].second + "\n";
        EXPECT_NE(std::string::npos, text.find(line)) << line << text;
    }
    // The fee receipt is 9,130 + 2,200 + 150 + 330 + 1,000, with a full-width space before its
    // name; the other items leave out their tax, as 5,000 without 500.
    for (const char* receipt :
         {"R=2026年1月分　管理手数料/12,810/大家　三郎", "R=2025年12月分 送金手数料/660/大家　三郎",
          "R=2025年12月分 清掃費/5,000/大家　三郎", "R=2026年1月分 草刈り/8,000/大家　三郎"})
        EXPECT_NE(std::string::npos, text.find(U8(receipt))) << U8(receipt) << text;
    // Debits are 69,800 + 52,000 = 121,800, and 192,800 with the second building's 71,000. Each
    // cell is looked for alone, so their order is not tested here.
    for (const char* cell : {"グランドメゾン新宿御苑", "121,800", "コーポ荻窪", "TOTAL", "192,800",
                             "191,000", "町内会費", "鍵保管料"})
        EXPECT_NE(std::string::npos, text.find(U8(cell))) << U8(cell);
    EXPECT_EQ(std::string::npos, text.find(U8("集計の"))) << "a name was left";
    // Both block markers hold this word, and so does the message given when no block was cut out.
    EXPECT_EQ(std::string::npos, text.find(U8("雛形"))) << "the block was left";
}

} // namespace
