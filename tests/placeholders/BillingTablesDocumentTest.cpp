// The billing tables of a building in generated documents: one template of each kind holding
// the collection statements, the billing list by room and the water readings, filled by the
// program's generator and read back by real readers (RTF through LibreOffice and python-docx,
// DOCX by python-docx, XLSX by openpyxl). The readers must find the hand-worked figures of
// the tables' own tests in the cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/CollectionFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

const char* const kPhrases[] = {"明細表の支払のタイプ３", "明細表の支払のタイプ４",
                                "明細表の請求のタイプ２", "明細表の水道検針"};

void NoPause(DWORD) {}

std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// What the readers must see, in the order the tables show it: tenants, rows' and totals'
// figures of each table (workbooks hold plain numbers).
std::vector<std::string> Wanted(bool bWorkbook) {
    const std::vector<CString> texts = {"山田　太郎", "151,000",      "91,000",   "406,000",
                                        "301,000",    "151,420",      "家主徴収", "406,420",
                                        "105,420",    "＊　合計　＊", "120"};
    std::vector<std::string> wanted;
    for (CString strText : texts) {
        if (bWorkbook)
            strText.Replace(",", "");
        wanted.push_back(U8(strText));
    }
    return wanted;
}

// Every text of the reader's cells, one per line, in document order.
const char kDocxCells[] = "import docx, sys\n"
                          "from docx.oxml.ns import qn\n"
                          "d = docx.Document(sys.argv[1])\n"
                          "for t in d.tables:\n"
                          "    for tc in t._tbl.iter(qn('w:tc')):\n"
                          "        print(''.join(x.text or '' for x in tc.iter(qn('w:t'))))\n";

class BillingTablesDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        CollectionFixture::FillCollectionBuilding(building);
        Doc().m_script.m_dateReport = CDate(2025, 6, 1);
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        EXPECT_TRUE(Doc().Generate(&building, nullptr, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "billing-tables");
        return out;
    }
    // The wanted texts appear in the reader's cells in their order.
    static void ExpectInOrder(const std::string& read, const std::vector<std::string>& wanted) {
        size_t nAt = 0;
        for (const std::string& w : wanted) {
            const size_t nFound = read.find("\n" + w + "\n", nAt);
            ASSERT_NE(std::string::npos, nFound) << w << " after " << nAt << " in\n" << read;
            nAt = nFound + 1;
        }
    }

    CBuilding building;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(BillingTablesDocumentTest, RtfReadByLibreOffice) {
    std::string body;
    for (const char* pszPhrase : kPhrases)
        body += "\\pard " + std::string(EscapeRtfText(pszPhrase)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/t.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("t.rtf");
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(out).find(EscapeRtfText("明細表の")));
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "docx:MS Word 2007 XML"));
    ExpectInOrder("\n" + RunPython(kDocxCells, m_osDoc + "/t.docx"), Wanted(false));
}

TEST_F(BillingTablesDocumentTest, DocxReadByPythonDocx) {
    std::string body;
    for (const char* pszPhrase : kPhrases)
        body += "<w:p><w:r><w:t>" + U8(pszPhrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    ExpectInOrder("\n" + RunPython(kDocxCells, out), Wanted(false));
}

TEST_F(BillingTablesDocumentTest, XlsxReadByOpenpyxl) {
    std::string strings, rows;
    int k = 0;
    for (const char* pszPhrase : kPhrases) {
        strings += "<si><t>" + U8(pszPhrase) + "</t></si>";
        // Each table below the one before, far enough apart for the longest.
        const std::string row = std::to_string(1 + 40 * k);
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        ++k;
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    ExpectInOrder("\n" + XlsxCellValues(out), Wanted(true));
}

} // namespace
