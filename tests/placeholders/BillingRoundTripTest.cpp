// The billing ledger and the narrow billing list filled into an RTF, a DOCX and an XLSX
// template by the generator, and read back by LibreOffice, python-docx and openpyxl. A reader
// that is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/BillingFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace TestSupport::Office;

// Takes the place of the generator's pause hook, so that a test does not wait.
void NoPause(DWORD) {}

// The literals are CP932 while the readers' output is compared as UTF-8, so every expected text
// passes through here first.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// Used twice: to write the placeholders into each template, and in ExpectAll to check that none is
// left in the result.
const char* const kNames[] = {"明細表の請求台帳", "明細表の請求のタイプ３"};

// Each test writes a template into m_osTemplate, has Generate fill it into m_osDoc, and hands the
// result to an outside reader whose text goes to ExpectAll. The three formats share one list of
// expected figures.
class BillingRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is global, so the old one is kept for TearDown to put back.
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&m_shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // Load also offers the store to the agency. The building belongs to that store, so the
        // pointer is good only as long as m_store keeps it.
        m_pBuilding = m_store.Load();
        Doc().m_script.m_dateReport = CDate(2025, 6, 10);
    }
    // The document belongs to the agency and outlives the test. Without SetShell(nullptr) it would
    // keep a pointer to m_shell, which is destroyed with the fixture.
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
    }
    // The cast is unchecked: it relies on the test program having installed a CPlaceholdersAgency.
    static TestSupport::CPlaceholdersAgency& Agency() {
        return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
    }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    // Fills the named template for the whole building and returns the path of the result, which
    // has the template's file name in the document folder. A failure is recorded but does not stop
    // the caller, so the path comes back either way.
    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        // A reference, not a copy, so a message box shown during Generate is there to explain a
        // failure.
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        EXPECT_TRUE(Doc().Generate(m_pBuilding, nullptr, 0))
            << (shown.empty() ? CString() : shown.back().text);
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "billing");
        return out;
    }
    // Each expected text, in either of its spellings (a workbook writes plain digits).
    static void ExpectAll(const std::string& text,
                          const std::vector<std::vector<const char*>>& expected) {
        // One spelling of each entry is enough, and it may stand anywhere in the text; the order
        // of the figures is not checked here.
        for (const auto& forms : expected) {
            bool bFound = false;
            for (const char* form : forms)
                bFound = bFound || text.find(U8(form)) != std::string::npos;
            EXPECT_TRUE(bFound) << U8(forms[0]) << "\n" << text;
        }
        for (const char* name : kNames)
            EXPECT_EQ(std::string::npos, text.find(U8(name))) << "name left: " << U8(name);
    }

    BillingFixture::BillingStore m_store;
    CBuilding* m_pBuilding = nullptr;
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

// The ledger's captions, a tenant, its bill less the credit and the billed total; the narrow
// list's arrears cell and its bracketed figure.
const std::vector<std::vector<const char*>> kExpected = {{"当月請求"},
                                                         {"佐藤一郎"},
                                                         {"鈴木花子"},
                                                         {"55,000", "55000"},
                                                         {"258,650", "258650"},
                                                         {"** 合計金額 **"},
                                                         {"事務手数料"},
                                                         {"(66,000)", "(66000)"},
                                                         {"備考"},
                                                         {"247,150", "247150"}};

TEST_F(BillingRoundTripTest, RtfReadByLibreOffice) {
    std::string body;
    // The names are double-byte text, so they are escaped before they go into the RTF source.
    for (const char* name : kNames)
        body += "\\pard " + std::string(EscapeRtfText(name)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/billing.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ ゴシック")) + ";}}\r\n" + body + "}");
    // Generation comes before the check for the reader, so a failing generator is reported even
    // where LibreOffice is missing.
    Generate("billing.rtf");
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    // The UTF8 option of the text filter matches the encoding U8 gives the expected texts.
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "billing.rtf", "txt:Text (encoded):UTF8"));
    ExpectAll(TestSupport::ReadFileBytes(m_osDoc + "/billing.txt"), kExpected);
}

TEST_F(BillingRoundTripTest, DocxReadByPythonDocx) {
    std::string body;
    for (const char* name : kNames)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + U8(name) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/billing.docx", MinimalDocx(body));
    const std::string out = Generate("billing.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    // Prints the size of each table ahead of its cells, which lets the test check the shape as
    // well as the figures.
    const std::string got = RunPython("import docx\n"
                                      "d = docx.Document('" +
                                      out +
                                      "')\n"
                                      "for t in d.tables:\n"
                                      "    print('table', len(t.rows), len(t.columns))\n"
                                      "    for row in t.rows:\n"
                                      "        print('|'.join(c.text for c in row.cells))\n");
    ExpectAll(got, kExpected);
    // Both tables have eight rows: captions, six rooms and totals. The ledger has 12 columns and
    // the narrow list 17.
    EXPECT_NE(std::string::npos, got.find("table 8 12")) << got;
    EXPECT_NE(std::string::npos, got.find("table 8 17")) << got;
}

TEST_F(BillingRoundTripTest, XlsxReadByOpenpyxl) {
    // The second name stands at row 20, well below the eight rows the ledger needs from row 1.
    const int kRows[] = {1, 20};
    std::string strings, rows;
    for (size_t i = 0; i < std::size(kNames); ++i) {
        // The cell refers to its text by position in the shared strings, so strings and rows must
        // be built in the same order.
        strings += "<si><t>" + U8(kNames[i]) + "</t></si>";
        const std::string r = std::to_string(kRows[i]);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) +
                "</v></c></row>";
    }
    WritePackage(m_osTemplate + "/billing.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("billing.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    const std::string got = XlsxCellsWithPlace(out);
    ExpectAll(got, kExpected);
}

} // namespace
