// The owner statements in generated documents: one template of each kind holding every
// owner-statement phrase, filled by the program's generator for a building and read back by
// real readers (RTF through LibreOffice and python-docx, DOCX by python-docx, XLSX by
// openpyxl). What the readers see is compared with the table model, which the first check
// holds to the hand-worked cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

using namespace OwnerStatementFixture;

void NoPause(DWORD) {}

std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// A word processor's view of the table: one entry per cell element, a merged run being one
// cell with the run's text and a cell that continues a vertical merge an empty one.
std::string WordView(CTableItem& t) {
    std::string out;
    for (int r = 0; r < t.m_nRows; ++r) {
        std::string row;
        CString strCarried;
        bool bFirst = true;
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, r);
            if (cell.m_bMerged) {
                strCarried += cell.m_strText;
                continue;
            }
            row += bFirst ? "" : "|";
            bFirst = false;
            row += U8(strCarried + cell.m_strText);
            strCarried.Empty();
        }
        out += row + "\n";
    }
    return out;
}

// A workbook's view: every cell by its place, a merged area's text in its first cell.
std::string SheetView(CTableItem& t) {
    std::string out;
    for (int r = 0; r < t.m_nRows; ++r) {
        std::vector<CString> texts(static_cast<size_t>(t.m_nCols));
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, r);
            int nAnchor = c;
            while (nAnchor > 0 && t.GetCell(nAnchor - 1, r)->m_bMerged)
                --nAnchor;
            int nAnchorRow = r;
            while (nAnchorRow > 0 && t.GetCell(nAnchor, nAnchorRow)->m_bVMergeNext &&
                   (t.GetCell(nAnchor, nAnchorRow - 1)->m_bVMergeFirst ||
                    t.GetCell(nAnchor, nAnchorRow - 1)->m_bVMergeNext))
                --nAnchorRow;
            if (nAnchorRow != r)
                continue; // under the first row of a vertical merge: its text is above
            texts[static_cast<size_t>(nAnchor)] += cell.m_strText;
        }
        std::string row;
        for (int c = 0; c < t.m_nCols; ++c)
            row += (c ? "|" : "") + U8(texts[static_cast<size_t>(c)]);
        out += row + "\n";
    }
    return out;
}

// python-docx: every table of the document, one entry per cell element of each row.
std::string DocxTablesScript(const std::string& path, bool bDropNarrowSpaces = false) {
    return "import docx\n"
           "from docx.oxml.ns import qn\n"
           "d = docx.Document('" +
           path +
           "')\n"
           "for t in d.tables:\n"
           "    for tr in t._tbl.tr_lst:\n"
           "        row = '|'.join(''.join(x.text or '' for x in tc.iter(qn('w:t'))) "
           "for tc in tr.tc_lst)\n" +
           (bDropNarrowSpaces ? "        row = row.replace('\\u2006', '')\n" : "") +
           "        print(row)\n"
           "    print('--')\n";
}

// The workbook template: phrase k stands in B(1 + 40k).
const int kXlsxSpacing = 40;

class OwnerStatementsDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        FillBuilding(building);
        for (const ExpectedTable& table : BuildingTables())
            phrases.push_back(table.pszPhrase);
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    // What a reader should see of every table in the output kind, "--" after each; the
    // tables of the word processors are first held to the hand-worked cells.
    std::string Expected(int nKind) {
        std::string out;
        for (const ExpectedTable& table : BuildingTables()) {
            Doc().m_nOutputKind = nKind;
            CString strDump = Table(building, table.pszPhrase);
            if (nKind != CReplaceDoc::kXlsx) {
                EXPECT_EQ(table.strCells, strDump) << U8(table.pszPhrase);
            }
            CTableItem& t = Doc().m_tableItem;
            sizes.push_back({t.m_nRows, t.m_nCols});
            out += (nKind == CReplaceDoc::kXlsx ? SheetView(t) : WordView(t)) + "--\n";
        }
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        return out;
    }

    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        EXPECT_TRUE(Doc().Generate(&building, nullptr, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "owner-statements");
        return out;
    }

    CBuilding building;
    std::vector<CString> phrases;
    // Rows and columns of each table, as Expected drew them.
    std::vector<std::pair<int, int>> sizes;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(OwnerStatementsDocumentTest, RtfReadByLibreOffice) {
    const std::string expected = Expected(CReplaceDoc::kRtf);
    std::string body;
    for (const CString& phrase : phrases)
        body += "\\pard " + std::string(EscapeRtfText(phrase)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/t.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("t.rtf");
    const std::string rtf = TestSupport::ReadFileBytes(out);
    EXPECT_EQ(std::string::npos, rtf.find(EscapeRtfText("明細表の"))) << "every phrase is replaced";
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "docx:MS Word 2007 XML"));
    // LibreOffice reads a run of spaces beside Japanese text with six-per-em spaces between.
    EXPECT_EQ(expected, RunPython(DocxTablesScript(m_osDoc + "/t.docx", true)));
}

TEST_F(OwnerStatementsDocumentTest, DocxReadByPythonDocx) {
    const std::string expected = Expected(CReplaceDoc::kDocx);
    std::string body;
    for (const CString& phrase : phrases)
        body += "<w:p><w:r><w:t>" + U8(phrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(expected, RunPython(DocxTablesScript(out)));
}

TEST_F(OwnerStatementsDocumentTest, XlsxReadByOpenpyxl) {
    const std::string expected = Expected(CReplaceDoc::kXlsx);
    std::string strings, rows, blocks;
    int k = 0;
    for (const ExpectedTable& table : BuildingTables()) {
        strings += "<si><t>" + U8(table.pszPhrase) + "</t></si>";
        const std::string row = std::to_string(1 + kXlsxSpacing * k);
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        const int nRows = sizes[static_cast<size_t>(k)].first;
        const int nCols = sizes[static_cast<size_t>(k)].second;
        blocks += "(" + row + ", " + std::to_string(nRows) + ", " + std::to_string(nCols) + "), ";
        ++k;
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    EXPECT_EQ(expected, RunPython("import openpyxl\n"
                                  "ws = openpyxl.load_workbook('" +
                                  out +
                                  "').active\n"
                                  "def show(c):\n"
                                  "    return '' if c.value is None else str(c.value)\n"
                                  "for top, n, w in [" +
                                  blocks +
                                  "]:\n"
                                  "    for r in range(top, top + n):\n"
                                  "        print('|'.join(show(ws.cell(row=r, column=2 + i)) for i "
                                  "in range(w)))\n"
                                  "    print('--')\n"));
}

} // namespace
