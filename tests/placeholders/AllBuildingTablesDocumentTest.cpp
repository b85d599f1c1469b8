// The tables over all buildings and the monthly billing table in generated documents: one
// template of each kind holds all of them, filled by the program's generator and read back by
// real readers (RTF through LibreOffice and python-docx, DOCX by python-docx, XLSX by
// openpyxl). What the readers see is compared with the table model cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/BuildingStore.h"
#include "model/Item.h"
#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace TestSupport::Office;
using OwnerStatementFixture::Line;
using OwnerStatementFixture::Slip;

// Replaces the wait between document steps and returns immediately, whatever duration is passed.
void NoPause(DWORD) {}

// The readers print UTF-8, so the table model's code page 932 texts are converted before the two
// are compared.
std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// The cast is unchecked: it holds as long as the test program's agency really is a
// CPlaceholdersAgency. It is needed to reach m_values, where the year and month of the totals are
// set.
TestSupport::CPlaceholdersAgency& Agency() {
    return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
}

CReplaceDoc& Doc() {
    return Agency().GetReplaceDoc();
}

// The order here is shared by the expected text, the templates and the sizes list, which are
// matched by position; the three must go through this one array.
const char* const kPhrases[] = {"明細表の代弁請求のタイプ１", "明細表の代弁請求のタイプ２",
                                "明細表の総括のタイプ１", "明細表の支払明細",
                                "明細表の月別のタイプ１"};

// A word processor's view: one entry per cell element, a merged run being one cell with the
// run's text; line breaks inside a cell as the readers give them back.
std::string WordView(CTableItem& t) {
    std::string out;
    for (int r = 0; r < t.m_nRows; ++r) {
        std::string row;
        // A cell marked merged runs on into the next cell to its right, so its text is carried
        // along until an unmerged cell closes the run. Cells "A", "" and "C" with the first one
        // merged give "A|C". The carried text starts empty in each row, so a run has to close
        // before the row ends.
        CString strCarried;
        bool bFirst = true;
        for (int c = 0; c < t.m_nCols; ++c) {
            const CCellItem& cell = *t.GetCell(c, r);
            if (cell.m_bMerged) {
                strCarried += cell.m_strText;
                continue;
            }
            // The separator depends on whether an entry was written, not on the column number,
            // since column 0 may itself be the start of a merged run.
            row += bFirst ? "" : "|";
            bFirst = false;
            CString strText = strCarried + cell.m_strText;
            // The reading script joins the text elements alone, where line breaks do not appear,
            // so the pairs are dropped from the model in either order.
            strText.Replace("\r\n", "");
            strText.Replace("\n\r", "");
            row += U8(strText);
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
        // One slot per column, so columns covered by a merge remain as empty entries. The cells
        // "A", "" and "C" with the first one merged give "A||C" here, against "A|C" in WordView.
        std::vector<CString> texts(static_cast<size_t>(t.m_nCols));
        for (int c = 0; c < t.m_nCols; ++c) {
            int nAnchor = c;
            // Steps left for as long as the neighbour runs on into this cell, and so ends at the
            // first cell of the area. The test against 0 must come first, as there is no cell at
            // column -1.
            while (nAnchor > 0 && t.GetCell(nAnchor - 1, r)->m_bMerged)
                --nAnchor;
            if (t.GetCell(nAnchor, r)->m_bVMergeNext)
                continue; // the text stands in the row where the merge starts
            // Texts of a merged run are appended from left to right, so its first cell ends up
            // with the same joined text a word processor's cell has.
            texts[static_cast<size_t>(nAnchor)] += t.GetCell(c, r)->m_strText;
        }
        std::string row;
        for (int c = 0; c < t.m_nCols; ++c) {
            CString strText = texts[static_cast<size_t>(c)];
            strText.Replace("\r\n", "");
            strText.Replace("\n\r", "");
            row += (c ? "|" : "") + U8(strText);
        }
        out += row + "\n";
    }
    return out;
}

// Every table of the document, each row's cell texts joined by "|", line breaks dropped.
std::string DocxTablesScript(const std::string& path, bool bDropNarrowSpaces = false) {
    // The script walks the row and cell elements directly, because python-docx's own row.cells
    // repeats a merged cell for each column it spans. The path is pasted into a quoted Python
    // literal and must contain no quote or backslash. Dropping U+2006, a narrow space, is asked
    // for only with the RTF that LibreOffice has converted.
    return "import docx\n"
           "from docx.oxml.ns import qn\n"
           "d = docx.Document('" +
           path +
           "')\n"
           "def text(tc):\n"
           "    return ''.join(x.text or '' for x in tc.iter(qn('w:t')))\n"
           "for t in d.tables:\n"
           "    for tr in t._tbl.tr_lst:\n"
           "        row = '|'.join(text(tc) for tc in tr.tc_lst)\n" +
           (bDropNarrowSpaces ? "        row = row.replace('\\u2006', '')\n" : "") +
           "        print(row)\n"
           "    print('--')\n";
}

// Rows between two phrases in the workbook template, which puts them in rows 1, 61, 121, 181 and
// 241. A table of more than 60 rows would reach into the block where the next one is read.
const int kXlsxSpacing = 60;

// Expected asks the document's value code for each table and writes down the model; Generate then
// fills a template from the same data, and a reader's view must equal the model. The tests
// therefore check how tables are written into the files, not whether the amounts in them are
// right.
class AllBuildingTablesDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        __time64_t now = 0;
        // A fixed time in the month the claims and totals are set to, so the tables cannot change
        // with the day the test is run.
        Clock::ParseLocal("2025-06-16 10:00", &now);
        Clock::Freeze(now);
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&shell);
        Doc().m_script.m_pUi = &ui;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // The agency holds just a pointer to the fixture's store, so the buildings added
        // afterwards are seen as well, and TearDown has to clear it.
        Agency().m_pStore = &store;
        FillStore();
        // Shorter than the name the tenancies carry, 株式会社ＡＢ保証, so the claim tables have rows only
        // if a part of the company's name is enough to match.
        Doc().m_strClaimCompany = "ＡＢ保証";
        Doc().m_strClaimDistrict = "";
        // The same day as the buildings' remittance and statement day, "10日".
        Doc().m_script.m_nSummaryDay = 10;
        Doc().m_script.m_dateReport = CDate(2025, 6, 16);
        Agency().m_values.m_nTotalsYear = 2025;
        Agency().m_values.m_nTotalsMonth = 6;
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The shell, the scripted questions and the store are members of this fixture, so the
        // pointers to them are cleared before they are destroyed.
        Doc().SetShell(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().m_bBuildingLevel = 0;
        Agency().m_pStore = nullptr;
        // The clock is frozen for the whole program, and without this later tests would stay at
        // this fixture's time.
        Clock::Release();
    }

    // Two buildings paid and settled on the 10th, with tenancies billed in May and claimed
    // from the guarantee company in June.
    void FillStore() {
        for (int b = 0; b < 2; ++b) {
            CBuilding* p = new CBuilding;
            // Gives B-01 and B-02. The loop further down numbers tenancies and rooms the same way,
            // T-101 to T-103 in the first building and T-201 to T-203 in the second.
            p->m_strMgmtNo.Format("B-0%d", b + 1);
            p->m_res.m_strBuildingName = b ? "若葉ハイツ" : "青葉荘";
            p->m_res.m_strRemitDay = "10日";
            p->m_res.m_strStatementDay = "10日";
            // On for the first building and off for the second, so both settings occur in the
            // data.
            p->m_res.m_bWaterItem = b == 0;
            // The rent is 60000 in the first building and 61000 in the second, so rows swapped
            // between buildings would show. The negative fee puts a deduction among the lines.
            p->m_arrOwnerSlips.Add(Slip("00000101", 1, 0,
                                        {Line("家賃", 60000 + 1000 * b), Line("共益費", 5000, 500),
                                         Line("管理手数料", -3000)}));
            p->m_arrSettlements.Add(Slip("00000501", 0, 0,
                                         {Line("清掃費", 8000, 800), Line("送金手数料", 440),
                                          Line("水道料（５月分）", -1000)}));
            for (int r = 0; r < 3; ++r) {
                CCust* pCust = new CCust;
                pCust->m_strMgmtNo.Format("T-%d0%d", b + 1, r + 1);
                pCust->m_strName = r == 1 ? "佐藤　花子" : "山田　太郎";
                pCust->m_res.m_strRoomNo.Format("%d0%d", b + 1, r + 1);
                pCust->m_bContracted = TRUE;
                pCust->m_strGuaranteeCompany = "株式会社ＡＢ保証";
                // The rent rises by 1000 with each room, from 50000 to 52000, which tells the
                // three tenancies of a building apart in the billing tables.
                CBillMonth* pMay = Slip("00000201", 0, 0,
                                        {Line("賃貸料", 50000 + 1000 * r), Line("共益費", 3000)});
                pMay->m_dateBill = CDate(2025, 5, 1);
                pCust->m_arrBills.Add(pMay);
                CBillMonth* pJune = Slip("00000301", 0, 0,
                                         {Line("家賃", 50000 + 1000 * r), Line("礼金", 20000, 0, 0),
                                          Line("更新料", 10000, 0, 2)});
                // The June slip is placed by its month and due date, whereas the May slip above
                // carries a bill date.
                pJune->m_dateMonth = CDate(2025, 6, 1);
                pJune->m_dateDue = CDate(2025, 6, 27);
                pCust->m_arrBills.Add(pJune);
                p->m_arrTenants.Add(pCust);
            }
            store.m_arrBuildings.Add(p);
        }
    }

    // What a reader should see of every table in the output kind, "--" after each.
    std::string Expected(int nKind) {
        std::string out;
        // Set before any value is asked for, since the table is built for the output kind in
        // force.
        Doc().m_nOutputKind = nKind;
        Doc().m_bBuildingLevel = 1;
        for (const char* pszPhrase : kPhrases) {
            // One table object serves all the phrases, so it is emptied before each; otherwise
            // cells of the previous table could remain.
            Doc().m_tableItem.Reset(nKind);
            CString strValue;
            // The returned text is not used: the comparison takes the cells from m_tableItem,
            // which this call fills as it works out the value. No tenancy is given, just the first
            // building, as in Generate.
            Doc().GetPlaceholderValue(pszPhrase, strValue, nullptr, store.m_arrBuildings[0]);
            CTableItem& t = Doc().m_tableItem;
            // Guards against an empty pass: with no data the model and the document would agree on
            // a bare heading.
            EXPECT_GT(t.m_nRows, 1) << U8(pszPhrase);
            // Kept in phrase order for the workbook test, which has to know how many rows and
            // columns to read back for each table.
            sizes.push_back({t.m_nRows, t.m_nCols});
            out += (nKind == CReplaceDoc::kXlsx ? SheetView(t) : WordView(t)) + "--\n";
        }
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        return out;
    }

    // Runs at building level with the first building and no tenancy, the same setting in which
    // Expected filled the model. A failed run is reported, but the path is still returned.
    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        EXPECT_TRUE(Doc().Generate(store.m_arrBuildings[0], nullptr, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "all-building-tables");
        return out;
    }

    CBuildingStore store;
    std::vector<std::pair<int, int>> sizes;
    ScriptedDocShell shell;
    TotalsFixture::ScriptedGenUi ui;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(AllBuildingTablesDocumentTest, RtfReadByLibreOffice) {
    // The model is taken before the document is generated and stays apart as plain text, so
    // nothing the generator does to the shared table object can change it.
    const std::string expected = Expected(CReplaceDoc::kRtf);
    std::string body;
    for (const char* pszPhrase : kPhrases)
        body += "\\pard " + std::string(EscapeRtfText(pszPhrase)) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/t.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("t.rtf");
    const std::string rtf = TestSupport::ReadFileBytes(out);
    // The phrases share this beginning, so one search finds any of them left unreplaced. It stands
    // ahead of the skips and so runs even without the reader programs.
    EXPECT_EQ(std::string::npos, rtf.find(EscapeRtfText("明細表の"))) << "every phrase is replaced";
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    // LibreOffice reads the RTF and saves it as DOCX, so the same table script can read the result
    // of both word processor tests.
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "docx:MS Word 2007 XML"));
    EXPECT_EQ(expected, RunPython(DocxTablesScript(m_osDoc + "/t.docx", true)));
}

TEST_F(AllBuildingTablesDocumentTest, DocxReadByPythonDocx) {
    const std::string expected = Expected(CReplaceDoc::kDocx);
    std::string body;
    // Each phrase sits whole in a single text run of its own paragraph, the simplest form in which
    // the generator can meet it.
    for (const char* pszPhrase : kPhrases)
        body += "<w:p><w:r><w:t>" + U8(pszPhrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(expected, RunPython(DocxTablesScript(out)));
}

TEST_F(AllBuildingTablesDocumentTest, XlsxReadByOpenpyxl) {
    // This must come first for another reason too: it fills sizes, which the loop below reads for
    // each phrase.
    const std::string expected = Expected(CReplaceDoc::kXlsx);
    std::string strings, rows, blocks;
    int k = 0;
    for (const char* pszPhrase : kPhrases) {
        strings += "<si><t>" + U8(pszPhrase) + "</t></si>";
        // The phrases stand in column B of rows 60 apart. The cell type "s" makes the value an
        // index into the shared strings, so k has to count in step with the strings appended
        // above.
        const std::string row = std::to_string(1 + kXlsxSpacing * k);
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        const auto size = sizes[static_cast<size_t>(k)];
        // Adds a Python tuple of top row, row count and column count, such as "(61, n, w), " for
        // the second table; Python accepts the comma left after the last one.
        blocks += "(" + row + ", " + std::to_string(size.first) + ", " +
                  std::to_string(size.second) + "), ";
        ++k;
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Reads exactly the rows and columns the model had, starting at column B where the phrase
    // stood. An empty cell, including one covered by a merge, prints as an empty entry, which is
    // the form SheetView gives.
    EXPECT_EQ(expected, RunPython("import openpyxl\n"
                                  "ws = openpyxl.load_workbook('" +
                                  out +
                                  "').active\n"
                                  "def show(c):\n"
                                  "    v = '' if c.value is None else str(c.value)\n"
                                  "    return v.replace('\\r', '').replace('\\n', '')\n"
                                  "for top, n, w in [" +
                                  blocks +
                                  "]:\n"
                                  "    for r in range(top, top + n):\n"
                                  "        print('|'.join(show(ws.cell(row=r, column=2 + i)) for i "
                                  "in range(w)))\n"
                                  "    print('--')\n"));
}

} // namespace
