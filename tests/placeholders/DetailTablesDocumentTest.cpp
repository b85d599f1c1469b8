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
#include "print/ZipWriter.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/DetailFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace DetailFixture;

void NoPause(DWORD) {}

std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

bool Have(const char* command) {
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

bool HavePythonModule(const char* module) {
    return std::system((std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1")
                           .c_str()) == 0;
}

// A Python check: its output, the test failing when the script fails.
std::string Python(const std::string& script) {
    const std::string file = TestSupport::TempDir() + "/check.py";
    const std::string out = TestSupport::TempDir() + "/check.out";
    TestSupport::WriteFileBytes(file, script);
    const int code = std::system(("/usr/bin/python3 '" + file + "' >'" + out + "' 2>&1").c_str());
    EXPECT_EQ(0, code) << TestSupport::ReadFileBytes(out);
    return TestSupport::ReadFileBytes(out);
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

const char kWordNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kSheetNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPkgRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";

using Parts = std::vector<std::pair<std::string, std::string>>;

void WriteZip(const std::string& osPath, const Parts& parts) {
    CZipHandle* h = ZipCreate(Utf8ToCString(osPath));
    ASSERT_NE(nullptr, h);
    for (const auto& part : parts)
        ASSERT_EQ(0u, ZipAdd(h, part.first.c_str(), part.second.data(),
                             static_cast<UINT>(part.second.size()), ZIP_SOURCE_MEMORY));
    ASSERT_EQ(0u, ZipClose(h));
}

std::string ContentTypes(const std::string& overrides) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           overrides + "</Types>";
}

std::string Rels(const std::string& items) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"") +
           kPkgRelNs + "\">" + items + "</Relationships>";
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
    if (!Have("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    const std::string cmd = "cd '" + m_osDoc +
                            "' && timeout 240 soffice -env:UserInstallation=file://" +
                            TestSupport::TempDir() +
                            "/lo-profile --headless --norestore --convert-to "
                            "'docx:MS Word 2007 XML' --outdir '" +
                            m_osDoc + "' t.rtf >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(cmd.c_str()));
    EXPECT_EQ(AllTexts(), Python(DocxTablesScript(m_osDoc + "/t.docx")));
}

TEST_F(DetailTablesDocumentTest, DocxReadByPythonDocx) {
    std::string body;
    for (const ExpectedTable& table : kSmallTables)
        body += "<w:p><w:r><w:t>" + U8(table.pszPhrase) + "</w:t></w:r></w:p>";
    WriteZip(
        m_osTemplate + "/t.docx",
        {{"[Content_Types].xml",
          ContentTypes("<Override PartName=\"/word/document.xml\" "
                       "ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>")},
         {"_rels/.rels", Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
                              "/officeDocument\" Target=\"word/document.xml\"/>")},
         {"word/document.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<w:document xmlns:w=\"") +
              kWordNs + "\"><w:body>" + body + "<w:sectPr/></w:body></w:document>"}});
    const std::string out = Generate("t.docx");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    EXPECT_EQ(AllTexts(), Python(DocxTablesScript(out)));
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
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    WriteZip(
        m_osTemplate + "/t.xlsx",
        {{"[Content_Types].xml",
          ContentTypes(
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct +
              "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
              "ContentType=\"" +
              ct + "worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + ct +
              "styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct +
              "sharedStrings+xml\"/>")},
         {"_rels/.rels", Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
                              "/officeDocument\" Target=\"xl/workbook.xml\"/>")},
         {"xl/workbook.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                                         "xmlns=\"") +
                                 kSheetNs + "\" xmlns:r=\"" + kRelNs +
                                 "\"><sheets><sheet name=\"A\" sheetId=\"1\" "
                                 "r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
               "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
               kRelNs + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" +
               kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>")},
         {"xl/styles.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + kSheetNs +
              "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
              "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\">"
              "<border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
              "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" "
              "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles "
              "count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>"},
         {"xl/worksheets/sheet1.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kSheetNs +
              "\"><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>" + rows +
              "</sheetData></worksheet>"},
         {"xl/sharedStrings.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kSheetNs +
              "\">" + strings + "</sst>"}});
    const std::string out = Generate("t.xlsx");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Amounts are figures whose cell format carries the unit; the due dates are day numbers
    // in the era-style date format (51, which openpyxl does not know as a date), shown here
    // as the text a document shows.
    EXPECT_EQ(AllTexts(),
              Python("import datetime, re, openpyxl\n"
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
