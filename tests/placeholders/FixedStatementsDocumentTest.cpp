// The fixed-layout statements and income lists in generated building documents: one
// template of each kind holding all thirteen table phrases, filled by the program's
// generator at building level and read back by real readers (RTF through LibreOffice and
// python-docx, DOCX by python-docx, XLSX by openpyxl). What a reader sees of each table is
// compared, row by row, with the cells the table model holds for the same phrase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Env.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/FixedStatementFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

using namespace FixedStatementFixture;

void NoPause(DWORD) {}

std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// What a reader is compared on: the text without surrounding spaces (half- or full-width),
// a run of spaces as one, and without digit grouping, which a workbook leaves to the cell
// format.
std::string Normalise(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ',' && !(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    const std::string kWide = "\xE3\x80\x80";
    for (bool bCut = true; bCut;) {
        bCut = false;
        if (!out.empty() && (out.front() == ' ' || out.front() == '\r' || out.front() == '\n')) {
            out.erase(0, 1);
            bCut = true;
        } else if (out.compare(0, kWide.size(), kWide) == 0) {
            out.erase(0, kWide.size());
            bCut = true;
        }
        if (!out.empty() && (out.back() == ' ' || out.back() == '\r' || out.back() == '\n')) {
            out.pop_back();
            bCut = true;
        } else if (out.size() >= kWide.size() &&
                   out.compare(out.size() - kWide.size(), kWide.size(), kWide) == 0) {
            out.erase(out.size() - kWide.size());
            bCut = true;
        }
    }
    return out;
}

// The rows of the table model that show something: their non-empty cells joined by "|";
// "--" after the table.
std::string ModelRows(CTableItem& t) {
    std::string out;
    for (int r = 0; r < t.m_nRows; ++r) {
        std::string row;
        for (int c = 0; c < t.m_nCols; ++c) {
            const std::string text = Normalise(U8(t.GetCell(c, r)->m_strText));
            if (text.empty())
                continue;
            if (!row.empty())
                row += "|";
            row += text;
        }
        if (!row.empty())
            out += row + "\n";
    }
    return out + "--\n";
}

// The same reading in Python, for a cell text. LibreOffice keeps a run of spaces from an RTF
// document by writing six-per-em spaces among them, so a run counts as one space.
const char kPythonNormalise[] = "import re\n"
                                "def norm(s):\n"
                                "    s = re.sub(' +', ' ', s.replace('\\u2006', ' '))\n"
                                "    return s.replace(',', '').strip(' \\r\\n\\u3000')\n"
                                "def show(cells):\n"
                                "    cells = [norm(c) for c in cells]\n"
                                "    cells = [c for c in cells if c]\n"
                                "    if cells:\n"
                                "        print('|'.join(cells))\n";

// python-docx: every table of the document, each cell of a row as the document holds it.
std::string DocxTablesScript(const std::string& path) {
    return std::string("import docx\n"
                       "from docx.oxml.ns import qn\n") +
           kPythonNormalise + "d = docx.Document('" + path +
           "')\n"
           "for t in d.tables:\n"
           "    for tr in t._tbl.tr_lst:\n"
           "        show([''.join(x.text or '' for x in tc.iter(qn('w:t'))) for tc in "
           "tr.tc_lst])\n"
           "    print('--')\n";
}

// The rows of the workbook template: phrase k stands in B(1 + 40k), more than the tallest
// table of the small building needs.
const int kXlsxSpacing = 40;

class FixedStatementsDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        CReplaceDoc& doc = Doc();
        doc.SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        m_osData = TestSupport::MakeTempSubdir("DATA");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        TestSupport::Agency().m_strDataDir = Utf8ToCString(m_osData);
        FillSmall(building);
        for (const char* pszPhrase : kStatementNames)
            m_phrases.push_back(pszPhrase);
        for (const char* pszPhrase : kListNames)
            m_phrases.push_back(pszPhrase);
        // What each table holds, drawn once before any document.
        doc.m_nOutputKind = CReplaceDoc::kRtf;
        for (const CString& phrase : m_phrases) {
            Value(building, phrase);
            m_expected += ModelRows(doc.m_tableItem);
            m_sizes.emplace_back(doc.m_tableItem.m_nRows, doc.m_tableItem.m_nCols);
        }
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        EXPECT_TRUE(Doc().Generate(&building, nullptr, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "fixed-statements");
        return out;
    }

    CBuilding building;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc, m_osData;
    std::vector<CString> m_phrases;
    std::string m_expected;
    std::vector<std::pair<int, int>> m_sizes; // rows, columns
};

TEST_F(FixedStatementsDocumentTest, RtfReadByLibreOffice) {
    std::string body;
    for (const CString& phrase : m_phrases)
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
    EXPECT_EQ(m_expected, RunPython(DocxTablesScript(m_osDoc + "/t.docx")));
}

TEST_F(FixedStatementsDocumentTest, DocxReadByPythonDocx) {
    std::string body;
    for (const CString& phrase : m_phrases)
        body += "<w:p><w:r><w:t>" + U8(phrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(m_expected, RunPython(DocxTablesScript(out)));
}

TEST_F(FixedStatementsDocumentTest, XlsxReadByOpenpyxl) {
    std::string strings, rows, blocks;
    for (size_t k = 0; k < m_phrases.size(); ++k) {
        strings += "<si><t>" + U8(m_phrases[k]) + "</t></si>";
        const std::string row = std::to_string(1 + kXlsxSpacing * static_cast<int>(k));
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        blocks += "(" + row + ", " + std::to_string(m_sizes[k].first) + ", " +
                  std::to_string(m_sizes[k].second) + "), ";
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Amounts are figures; their text is the figure itself.
    EXPECT_EQ(m_expected,
              RunPython(std::string("import openpyxl\n") + kPythonNormalise +
                        "ws = openpyxl.load_workbook('" + out +
                        "').active\n"
                        "def text(v):\n"
                        "    if v is None:\n"
                        "        return ''\n"
                        "    if isinstance(v, float) and v == int(v):\n"
                        "        v = int(v)\n"
                        "    return str(v)\n"
                        "for top, n, w in [" +
                        blocks +
                        "]:\n"
                        "    for r in range(top, top + n):\n"
                        "        show([text(ws.cell(row=r, column=2 + i).value) for i in "
                        "range(w)])\n"
                        "    print('--')\n"));
}

// No statement or list writes the building: the file is the same before and after a
// document holding all of them, with refunds folded or not.
TEST_F(FixedStatementsDocumentTest, BuildingFileUnchangedByADocument) {
    std::string body;
    for (const CString& phrase : m_phrases)
        body += "\\pard " + std::string(EscapeRtfText(phrase)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/t.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    // A refund of 103 that the folding would take into its June rent.
    building.m_arrOwnerSlips.Add(
        Slip(0x13, "2025年6月分家賃等", CDate(2025, 6, 1), {Line("家賃", 60000)}));
    building.m_arrOwnerSlips[5]->m_arrLines.Add(Line("家賃返還", -20000, 0, CBill::kindMoveOut));
    for (bool bFold : {false, true}) {
        SCOPED_TRACE(bFold);
        CEnv& env = TestSupport::Agency().m_env;
        env.m_dwOptions = bFold ? (env.m_dwOptions | ENV_PRORATA_COLLECTED)
                                : (env.m_dwOptions & ~ENV_PRORATA_COLLECTED);
        building.m_timeStamp = 0;
        ASSERT_TRUE(building.SaveToFile());
        const std::string osFile = m_osData + "/3C.BLD";
        const std::string before = TestSupport::ReadFileBytes(osFile);
        ASSERT_FALSE(before.empty());
        Generate("t.rtf");
        building.m_timeStamp = 0;
        ASSERT_TRUE(building.SaveToFile());
        EXPECT_TRUE(before == TestSupport::ReadFileBytes(osFile)) << "the building file changed";
    }
}

} // namespace
