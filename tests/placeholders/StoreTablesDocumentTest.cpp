// The tables over every building in generated documents: one template of each kind holding
// the receipt lists, the receipt ledger, the payment summary and the payment statement,
// filled by the program's generator and read back by real readers (RTF through LibreOffice
// and python-docx, DOCX by python-docx, XLSX by openpyxl). What the readers see is compared
// with the table model, which StoreTablesTest holds to the hand-worked cells.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/StoreTablesFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// One template holds all six phrases in this order, and the XLSX test uses a phrase's position k
// as its shared string index, its place on the sheet and its entry in sizes. The tests all loop
// over this array, so a new phrase needs no other edit as long as its table fits in kXlsxSpacing
// rows.
const char* const kPhrases[] = {"明細表の入金のタイプ１", "明細表の入金のタイプ２",
                                "明細表の入金のタイプ３", "明細表の入金のタイプ４",
                                "明細表の支払総括",       "明細表の支払のタイプ１"};

// The phrases and the cell texts are CP932 at run time, while the packages and the Python output
// are UTF-8, so both pass through here.
std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// Every cell of the table, the lines of a cell joined by "/" (the readers' line breaks too).
std::string ModelView(CTableItem& t) {
    // GetCell takes the column first. A cell whose second line is empty keeps its break, so
    // "振込\r\n" becomes "振込/", and the readers' scripts have to show the empty line in the same
    // way.
    std::string out;
    for (int r = 0; r < t.m_nRows; ++r) {
        for (int c = 0; c < t.m_nCols; ++c) {
            CString strText = t.GetCell(c, r)->m_strText;
            strText.Replace("\r\n", "/");
            out += (c ? "|" : "") + U8(strText);
        }
        out += "\n";
    }
    return out;
}

// python-docx: every table, a line break or a new paragraph inside a cell written as "/".
std::string DocxTablesScript(const std::string& path) {
    // Walks the w:tc elements as they stand in the row, because python-docx's row.cells would
    // repeat a merged cell. An empty paragraph still adds its "/", which keeps a blank second line
    // visible. U+2006 spaces are removed, so they never count as a difference.
    return "import docx\n"
           "from docx.oxml.ns import qn\n"
           "d = docx.Document('" +
           path +
           "')\n"
           "def para(p):\n"
           "    s = ''\n"
           "    for x in p.iter():\n"
           "        if x.tag == qn('w:t'): s += x.text or ''\n"
           "        elif x.tag == qn('w:br'): s += '/'\n"
           "    return s\n"
           "def text(tc):\n"
           "    return '/'.join(para(p) for p in tc.iter(qn('w:p')))\n"
           "for t in d.tables:\n"
           "    for tr in t._tbl.tr_lst:\n"
           "        print('|'.join(text(tc) for tc in tr.tc_lst).replace('\\u2006', ''))\n"
           "    print('--')\n";
}

// Phrase k stands on row 1 + 40 * k, so k = 2 gives row 81. A table of more than 40 rows would run
// into the place of the next one.
const int kXlsxSpacing = 40;

class StoreTablesDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The replacement returns at once, so a generation does not wait; the former hook is kept
        // for TearDown.
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        Doc().SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        StoreTablesFixture::MakeStore(store);
        Doc().m_script.m_pStore = &store;
    }
    void TearDown() override {
        // The agency's generator outlives the fixture, while shell and store are members that die
        // with it. Their pointers have to be cleared here, and the period and day reset, or the
        // next test would start with them.
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        Doc().m_script.m_pStore = nullptr;
        SetPeriod(CDate(), CDate());
        Doc().m_script.m_nSummaryDay = 0;
        Doc().m_bBuildingLevel = 0;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    // The definition's directives, which a generation reads again.
    static void SetPeriod(const CDate& from, const CDate& to) {
        Doc().m_script.m_dateFrom = from;
        Doc().m_script.m_dateTo = to;
    }
    // Runs before the model is built and again before the generation, so that both see the same
    // period and day. Day 25 selects A-01 and B-02 for the payment summary. The period is set here
    // because this fixture gives the script no UI to ask through.
    void Prepare() {
        SetPeriod(CDate(2025, 12, 21), CDate(2026, 1, 20));
        Doc().m_script.m_nSummaryDay = 25;
        Doc().m_bBuildingLevel = 1;
    }

    // Builds each table outside a document, through the generator's own placeholder lookup, and
    // joins the views in the form the readers print. It also appends to sizes, so a test calls it
    // once, and before it reads sizes.
    std::string Expected(int nKind) {
        Prepare();
        std::string out;
        for (const char* pszPhrase : kPhrases) {
            Doc().m_nOutputKind = nKind;
            // All phrases share this one table, so its view and size have to be taken before the
            // next round resets it.
            Doc().m_tableItem.Reset(nKind);
            CString strValue;
            Doc().GetPlaceholderValue(pszPhrase, strValue, nullptr, store.m_arrBuildings[0]);
            CTableItem& t = Doc().m_tableItem;
            sizes.push_back({t.m_nRows, t.m_nCols});
            out += ModelView(t) + "--\n";
        }
        Doc().m_tableItem.DiscardXlsxBook();
        // The kind goes back to kRtf even before a DOCX or XLSX generation: the tests hand
        // Generate a template name and no kind.
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        return out;
    }

    std::string Generate(const char* pszTemplate) {
        Prepare();
        Doc().m_strTemplate = pszTemplate;
        // EXPECT rather than ASSERT, because the fatal macros of GoogleTest work only in functions
        // returning void.
        EXPECT_TRUE(Doc().Generate(store.m_arrBuildings[0], nullptr, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "store-tables");
        return out;
    }

    CBuildingStore store;
    std::vector<std::pair<int, int>> sizes;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(StoreTablesDocumentTest, RtfReadByLibreOffice) {
    const std::string expected = Expected(CReplaceDoc::kRtf);
    std::string body;
    for (const char* pszPhrase : kPhrases)
        body += "\\pard " + std::string(EscapeRtfText(pszPhrase)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/t.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("t.rtf");
    // "明細表の" begins all six phrases, so finding its escaped form nowhere shows that each was
    // replaced. The check stands before the skips and so runs without LibreOffice too.
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(out).find(EscapeRtfText("明細表の")));
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "docx:MS Word 2007 XML"));
    EXPECT_EQ(expected, RunPython(DocxTablesScript(m_osDoc + "/t.docx")));
}

TEST_F(StoreTablesDocumentTest, DocxReadByPythonDocx) {
    const std::string expected = Expected(CReplaceDoc::kDocx);
    std::string body;
    for (const char* pszPhrase : kPhrases)
        body += "<w:p><w:r><w:t>" + U8(pszPhrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(expected, RunPython(DocxTablesScript(out)));
}

TEST_F(StoreTablesDocumentTest, XlsxReadByOpenpyxl) {
    const std::string expected = Expected(CReplaceDoc::kXlsx);
    std::string strings, rows, blocks;
    int k = 0;
    for (const char* pszPhrase : kPhrases) {
        strings += "<si><t>" + U8(pszPhrase) + "</t></si>";
        const std::string row = std::to_string(1 + kXlsxSpacing * k);
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        // One Python tuple per table: first row, row count, column count. The sheet does not mark
        // where a table ends, so the size comes from the model.
        blocks += "(" + row + ", " + std::to_string(sizes[static_cast<size_t>(k)].first) + ", " +
                  std::to_string(sizes[static_cast<size_t>(k)].second) + "), ";
        ++k;
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Columns start at 2 because the phrases stand in column B. "\r\n" is replaced before "\n";
    // the other order would leave a stray "\r" before the "/".
    EXPECT_EQ(expected,
              RunPython("import openpyxl\n"
                        "ws = openpyxl.load_workbook('" +
                        out +
                        "').active\n"
                        "def show(c):\n"
                        "    return '' if c.value is None else str(c.value).replace('\\r\\n', "
                        "'/').replace('\\n', '/')\n"
                        "for top, n, w in [" +
                        blocks +
                        "]:\n"
                        "    for r in range(top, top + n):\n"
                        "        print('|'.join(show(ws.cell(row=r, column=2 + i)) for i in "
                        "range(w)))\n"
                        "    print('--')\n"));
}

} // namespace
