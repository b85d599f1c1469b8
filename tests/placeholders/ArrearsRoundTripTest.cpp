// The arrears ledger and the direct-debit values filled into an RTF, a DOCX and an XLSX
// template by the generator, and read back by LibreOffice, python-docx and openpyxl. A
// reader that is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bank/FbFile.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace TestSupport::Office;

using namespace ArrearsFixture;

// Fills templates of three formats through the document generator and checks the results with
// independent readers. SetUp prepares the folders, the ledger store and a one-record debit file;
// each test writes a template holding the names in kNames, Generate turns it into a document, and
// ExpectAll searches the text a reader gets from it. The replace document outlives the fixture, so
// TearDown takes back the shell, the pause hook and the building level. The hook is an empty
// function, so the generator's pauses cost no time.
void NoPause(DWORD) {}

// Converts a literal to UTF-8, the encoding in which the packages are written and the readers'
// output is searched.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// The names every template holds: two plain values, the debit list and the ledger.
const char* const kNames[] = {"振替の名義", "振替の合計", "振替の明細表", "明細表の延滞のタイプ１"};

// What each reader must find, in the document's text (UTF-8 of these).
const char* const kRtfDocxExpected[] = {"V0=ｱｵﾊﾞﾌﾄﾞｳｻﾝ", "V1=30,000", "ﾔﾏﾀﾞ",    "合計件数",
                                        "佐藤一郎",      "43,800",    "217,100", "現在延滞額"};

class ArrearsRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&m_shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // Load also offers the store through the agency, where Generate looks for the building.
        m_store.Load();
        // A bank debit file of one record for 佐藤.
        m_file.m_header.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
        // Count and total are set by hand and have to agree with the single record below; nothing
        // here adds them up.
        m_file.m_trailer.m_nCount = 1;
        m_file.m_trailer.m_nTotal = 30000;
        CFbDataRecord* p = new CFbDataRecord;
        p->m_strName = "ﾔﾏﾀﾞ ﾀﾛｳ";
        p->m_nAmount = 30000;
        m_file.m_arrRecords.Add(p);
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The shell is a member of the fixture, so the document must drop its pointer before the
        // fixture is destroyed.
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
    }
    static TestSupport::CPlaceholdersAgency& Agency() {
        return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
    }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    // Made as a building's document from the debit dialog's button.
    std::string Generate(const char* pszTemplate) {
        // The debit file is offered to the document only while this scope lives, so generation has
        // to happen inside this function.
        CDocRecordScope scope(&Agency(), docRecordDebitFile, &m_file);
        Doc().m_strTemplate = pszTemplate;
        Doc().m_bBuildingLevel = 1;
        CBuilding* pBuilding = TestSupport::FakeAgency().m_pStore->m_arrBuildings[0];
        // If generation fails, the text of the last message box goes into the test's failure
        // message.
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        EXPECT_TRUE(Doc().Generate(pBuilding, nullptr, 0))
            << (shown.empty() ? CString() : shown.back().text);
        // The generated document keeps the template's file name, in the document folder.
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "arrears");
        return out;
    }
    // Checks both directions: each expected text occurs somewhere, and none of the placeholder
    // names is left. The array arrives as a pointer, so its length is passed along.
    void ExpectAll(const std::string& text, const char* const* expected, size_t n) {
        for (size_t i = 0; i < n; ++i)
            EXPECT_NE(std::string::npos, text.find(U8(expected[i]))) << U8(expected[i]) << "\n"
                                                                     << text;
        for (const char* name : kNames)
            EXPECT_EQ(std::string::npos, text.find(U8(name))) << "name left: " << U8(name);
    }

    LedgerStore m_store;
    CFbFile m_file;
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(ArrearsRoundTripTest, RtfReadByLibreOffice) {
    // The prefix ties a value to its name: "V0=" must be followed by the requester's name and
    // "V1=" by the total 30,000.
    std::string body;
    for (size_t i = 0; i < std::size(kNames); ++i)
        body += "\\pard V" + std::to_string(i) + "=" + std::string(EscapeRtfText(kNames[i])) +
                "\\par\r\n";
    // Code page 932 and font charset 128 both declare the text as Japanese.
    TestSupport::WriteFileBytes(
        m_osTemplate + "/arrears.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    // Generation comes before the look for the reader, so the generator is still exercised on a
    // machine where the rest is skipped.
    const std::string out = Generate("arrears.rtf");
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    // The conversion leaves arrears.txt next to the document, in UTF-8, which is what ExpectAll
    // compares with.
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "arrears.rtf", "txt:Text (encoded):UTF8"));
    ExpectAll(TestSupport::ReadFileBytes(m_osDoc + "/arrears.txt"), kRtfDocxExpected,
              std::size(kRtfDocxExpected));
}

TEST_F(ArrearsRoundTripTest, DocxReadByPythonDocx) {
    std::string body;
    // Each name sits whole in a single run of its own paragraph.
    for (size_t i = 0; i < std::size(kNames); ++i)
        body += "<w:p><w:r><w:t xml:space=\"preserve\">V" + std::to_string(i) + "=" +
                U8(kNames[i]) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/arrears.docx", MinimalDocx(body));
    const std::string out = Generate("arrears.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    // The paragraphs of a python-docx document leave out text inside tables, so the tables are
    // printed separately: first their size, then each row with its cells joined by "|".
    const std::string got = RunPython("import docx\n"
                                      "d = docx.Document('" +
                                      out +
                                      "')\n"
                                      "for p in d.paragraphs: print(p.text)\n"
                                      "for t in d.tables:\n"
                                      "    print('table', len(t.rows), len(t.columns))\n"
                                      "    for row in t.rows:\n"
                                      "        print('|'.join(c.text for c in row.cells))\n");
    ExpectAll(got, kRtfDocxExpected, std::size(kRtfDocxExpected));
    EXPECT_NE(std::string::npos, got.find("table 17 15")) << got;
    // The ledger: captions, three tenancies and totals make 5 rows, with 14 columns.
    EXPECT_NE(std::string::npos, got.find("table 5 14")) << got;
}

TEST_F(ArrearsRoundTripTest, XlsxReadByOpenpyxl) {
    // The plain values in column A, each table on a row of its own far enough apart.
    const int kRows[] = {1, 2, 5, 40};
    std::string strings, rows;
    // A cell refers to its text by position in the shared strings, so both lists are built in the
    // same loop. The last name, index 3, lands in A40 with the value 3. The debit list starts at
    // row 5; at the 17 rows it has in the DOCX test it would end at row 21, well above the ledger.
    for (size_t i = 0; i < std::size(kNames); ++i) {
        strings += "<si><t>" + U8(kNames[i]) + "</t></si>";
        const std::string r = std::to_string(kRows[i]);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(i) +
                "</v></c></row>";
    }
    WritePackage(m_osTemplate + "/arrears.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("arrears.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // The listing gives each cell's place and quotes text but not numbers, so "A2 30000" also
    // proves that the total was stored as a number.
    const std::string got = XlsxCellsWithPlace(out);
    // Amounts are plain digits in a workbook.
    const char* const expected[] = {"A1 'ｱｵﾊﾞﾌﾄﾞｳｻﾝ'", "A2 30000", "ﾔﾏﾀﾞ",   "合計件数",
                                    "佐藤一郎",        "43800",    "217100", "現在延滞額"};
    ExpectAll(got, expected, std::size(expected));
    // Finding 43800 does not rule out a formatted copy elsewhere, so the form with a separator is
    // checked to be absent.
    EXPECT_EQ(std::string::npos, got.find("43,800")) << got;
}

} // namespace
