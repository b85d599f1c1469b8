// The detail tables in generated documents: one template of each kind holding every table
// phrase, filled by the program's generator and read back by real readers (RTF through
// LibreOffice and python-docx, DOCX by python-docx, XLSX by openpyxl); and the tenancy file
// as it was after a document that shows its tables and its co-residents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Roommate.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/DetailFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

using namespace DetailFixture;

void NoPause(DWORD) {}

std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// The expected cells without their alignment marks, in UTF-8: what a reader sees.
std::string Texts(const char* pszCells) {
    std::string out;
    bool bCellStart = true;
    for (const char* p = pszCells; *p; ++p) {
        const BYTE c = static_cast<BYTE>(*p);
        if (bCellStart) {
            bCellStart = false;
            continue; // the mark
        }
        if (IsDBCSLeadByte(c) && p[1]) {
            out += *p++;
            out += *p;
            continue;
        }
        out += *p;
        bCellStart = *p == '|' || *p == '\n';
    }
    return U8(CString(out.c_str()));
}

// Every table of the small tenancy, in the order of kSmallTables, "--" after each.
std::string AllTexts() {
    std::string out;
    for (const ExpectedTable& table : kSmallTables)
        out += Texts(table.pszCells) + "--\n";
    return out;
}

// python-docx: every table of the document, cells joined as Texts joins them.
std::string DocxTablesScript(const std::string& path) {
    return "import docx\n"
           "d = docx.Document('" +
           path +
           "')\n"
           "for t in d.tables:\n"
           "    for r in t.rows:\n"
           "        print('|'.join(c.text for c in r.cells))\n"
           "    print('--')\n";
}

// The rows of the workbook template: phrase k stands in B(1 + 20k).
const int kXlsxSpacing = 20;

class DetailTablesDocumentTest : public ::testing::Test {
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
        FillSmall(cust);
        cust.m_nCustId = 0x1A2B;
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        EXPECT_TRUE(Doc().Generate(nullptr, &cust, 0));
        const std::string out = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(out, "detail");
        return out;
    }
    std::string GenerateRtf(const std::vector<CString>& phrases) {
        std::string body;
        for (const CString& phrase : phrases)
            body += "\\pard " + std::string(EscapeRtfText(phrase)) + "\\par\r\n";
        TestSupport::WriteFileBytes(
            m_osTemplate + "/t.rtf",
            "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
                std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
        return Generate("t.rtf");
    }
    static std::vector<CString> SmallPhrases() {
        std::vector<CString> phrases;
        for (const ExpectedTable& table : kSmallTables)
            phrases.push_back(table.pszPhrase);
        return phrases;
    }

    CCust cust;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc, m_osData;
};

TEST_F(DetailTablesDocumentTest, RtfReadByLibreOffice) {
    const std::string out = GenerateRtf(SmallPhrases());
    const std::string rtf = TestSupport::ReadFileBytes(out);
    EXPECT_EQ(std::string::npos, rtf.find(EscapeRtfText("明細表の"))) << "every phrase is replaced";
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "docx:MS Word 2007 XML"));
    EXPECT_EQ(AllTexts(), RunPython(DocxTablesScript(m_osDoc + "/t.docx")));
}

TEST_F(DetailTablesDocumentTest, DocxReadByPythonDocx) {
    std::string body;
    for (const ExpectedTable& table : kSmallTables)
        body += "<w:p><w:r><w:t>" + U8(table.pszPhrase) + "</w:t></w:r></w:p>";
    WritePackage(m_osTemplate + "/t.docx", MinimalDocx(body));
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(AllTexts(), RunPython(DocxTablesScript(out)));
}

TEST_F(DetailTablesDocumentTest, XlsxReadByOpenpyxl) {
    std::string strings, rows, blocks;
    int k = 0;
    for (const ExpectedTable& table : kSmallTables) {
        strings += "<si><t>" + U8(table.pszPhrase) + "</t></si>";
        const std::string row = std::to_string(1 + kXlsxSpacing * k);
        rows += "<row r=\"" + row + "\"><c r=\"B" + row + "\" t=\"s\"><v>" + std::to_string(k) +
                "</v></c></row>";
        // Where the table stands and how big it is, for the script.
        int nRows = 0, nCols = 1;
        for (const char* p = table.pszCells; *p; ++p) {
            if (*p == '\n')
                ++nRows;
        }
        const std::string first = Texts(table.pszCells);
        for (char c : first.substr(0, first.find('\n')))
            nCols += c == '|';
        blocks += "(" + row + ", " + std::to_string(nRows) + ", " + std::to_string(nCols) + "), ";
        ++k;
    }
    WritePackage(m_osTemplate + "/t.xlsx", MinimalXlsx(strings, rows));
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Amounts are figures whose cell format carries the unit; the due dates are day numbers
    // in the era-style date format (51, which openpyxl does not know as a date), shown here
    // as the text a document shows.
    EXPECT_EQ(
        AllTexts(),
        RunPython("import datetime, re, openpyxl\n"
                  "ws = openpyxl.load_workbook('" +
                  out +
                  "').active\n"
                  "def show(c):\n"
                  "    v = c.value\n"
                  "    if v is None:\n"
                  "        return ''\n"
                  "    if isinstance(v, int) and c._style.numFmtId == 51:\n"
                  "        v = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=v)\n"
                  "    if isinstance(v, datetime.datetime):\n"
                  "        return '\\u4ee4\\u548c%d\\u5e74%d\\u6708%d\\u65e5' % (v.year - 2018, "
                  "v.month, v.day)\n"
                  "    if isinstance(v, int):\n"
                  "        m = re.search('\"(.*)\"', c.number_format)\n"
                  "        return '{:,}'.format(v) + (m.group(1) if m else '')\n"
                  "    return str(v)\n"
                  "for top, n, w in [" +
                  blocks +
                  "]:\n"
                  "    for r in range(top, top + n):\n"
                  "        print('|'.join(show(ws.cell(row=r, column=2 + i)) for i in "
                  "range(w)))\n"
                  "    print('--')\n"));
}

// The co-resident tables show the tenant as a row of their own when nobody lives with them;
// neither they nor any detail table may leave that row, or anything else, in the tenancy:
// the history entry that follows a document writes the record back.
TEST_F(DetailTablesDocumentTest, TenancyFileUnchangedByADocument) {
    std::vector<CString> phrases = SmallPhrases();
    phrases.push_back("賃借人の同居人のタイプ１");
    phrases.push_back("賃借人の同居人のタイプ２");
    for (int nRoommates : {0, 2}) {
        SCOPED_TRACE(nRoommates);
        for (int i = 0; i < nRoommates; ++i) {
            CRoommate* p = new CRoommate;
            p->m_strName.Format("同居人%d", i + 1);
            p->m_strRelation = "子";
            cust.m_arrRoommates.Add(p);
        }
        // The record keeps its file's time; both saves start from the same one.
        cust.m_timeStamp = 0;
        ASSERT_TRUE(cust.SaveToFile());
        const std::string osFile = m_osData + "/1A2B.TVL";
        const std::string before = TestSupport::ReadFileBytes(osFile);
        ASSERT_FALSE(before.empty());
        GenerateRtf(phrases);
        EXPECT_EQ(nRoommates, cust.m_arrRoommates.GetSize());
        cust.m_timeStamp = 0;
        ASSERT_TRUE(cust.SaveToFile());
        const std::string after = TestSupport::ReadFileBytes(osFile);
        EXPECT_TRUE(before == after) << "the tenancy file changed";
    }
}

} // namespace
