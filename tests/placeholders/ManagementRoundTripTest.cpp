// A management report and a yearly income statement filled by the generator into an RTF and
// an XLSX template over the hand-worked buildings, and read back by LibreOffice and openpyxl:
// the counts and rates as text, the monthly rent table with its bracketed figures, and the
// year table. A reader that is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/ManagementFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace TestSupport::Office;

void NoPause(DWORD) {}

std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

const char* const kNames[] = {"管理の物件数",   "管理の住居入居率", "管理の苦情件数",
                              "管理の家賃明細", "収支の期間開始",   "収支の明細表１"};

class ManagementRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&m_shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        TotalsFixture::SetToday(2026, 2, 3);
        ManagementFixture::MakeStore(m_store);
        TestSupport::FakeAgency().m_pStore = &m_store;
        Doc().m_script.m_pUi = &m_genUi;
        Doc().m_bBuildingLevel = 1;
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
        Doc().m_script.m_pUi = nullptr;
        TestSupport::FakeAgency().m_pStore = nullptr;
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    // Made for メゾン桜 over January 2026, the period asked once.
    std::string Generate(const char* pszTemplate) {
        Doc().m_script.m_dateFrom.m_nYear = 0;
        m_genUi.terms.push_back({TRUE, "2026/1/1", "2026/1/31"});
        Doc().m_strTemplate = pszTemplate;
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        EXPECT_TRUE(Doc().Generate(m_store.m_arrBuildings[0], nullptr, 0))
            << (shown.empty() ? CString() : shown.back().text);
        EXPECT_EQ(m_genUi.termsAsked.size(), 1u);
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "management");
        return out;
    }
    void ExpectAll(const std::string& text, std::initializer_list<const char*> expected) {
        for (const char* p : expected)
            EXPECT_NE(std::string::npos, text.find(U8(p))) << U8(p) << "\n" << text;
        for (const char* name : kNames)
            EXPECT_EQ(std::string::npos, text.find(U8(name))) << "name left: " << U8(name);
    }

    CBuildingStore m_store;
    TotalsFixture::ScriptedGenUi m_genUi;
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(ManagementRoundTripTest, RtfReadByLibreOffice) {
    std::string body;
    for (size_t i = 0; i < std::size(kNames); ++i)
        body += "\\pard V" + std::to_string(i) + "=" + std::string(EscapeRtfText(kNames[i])) +
                "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/report.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("report.rtf");
    EXPECT_NE(std::string::npos, TestSupport::ReadFileBytes(out).find("\\trowd"));
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "report.rtf", "txt:Text (encoded):UTF8"));
    ExpectAll(TestSupport::ReadFileBytes(m_osDoc + "/report.txt"),
              {"V0=3", "V1=50.0", "V2=3", "V4=令和 7年1月", "メゾン桜", "コーポ梅", "合　計",
               "49,960", "(27,670)", "7,800", "振込金額合計", "契　　約　　金　　等"});
}

TEST_F(ManagementRoundTripTest, XlsxReadByOpenpyxl) {
    // The plain values in column A, each table on a row of its own far enough apart.
    const int kRows[] = {1, 2, 3, 10, 30, 40};
    std::string strings, rows;
    for (size_t i = 0; i < std::size(kNames); ++i) {
        strings += "<si><t>" + U8(kNames[i]) + "</t></si>";
        const std::string r = std::to_string(kRows[i]);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) +
                "</v></c></row>";
    }
    WritePackage(m_osTemplate + "/report.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("report.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    const std::string got = XlsxCellsWithPlace(out);
    // Amounts are plain digits in a workbook (texts as Python writes them).
    ExpectAll(got, {"A1 3", "メゾン桜", "合\\u3000計", "49960", "27670", "7800", "振込金額合計"});
    EXPECT_EQ(std::string::npos, got.find("49,960")) << got;
}

} // namespace
