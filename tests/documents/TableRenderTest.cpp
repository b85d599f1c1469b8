// The table renderers through the generator, each output read back by real readers: RTF by
// LibreOffice (to DOCX, then python-docx), DOCX by python-docx and xmllint, XLSX by openpyxl
// and LibreOffice (to CSV). A reader that is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "documents/PlaceholderSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/TableItem.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

using Parts = PackageParts;
// Installed through SetDocumentPauseHook while a test runs, so any wait asked for through the hook
// returns at once, whatever its length.
void NoPause(DWORD) {}

// Package parts and the Python output are UTF-8, so expected texts written as literals go through
// CString and this conversion before they are compared.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// Gives the unpacked bytes of one part of a package. A package that cannot be opened and a part
// that is not there both give an empty string, so a search for an expected piece then fails in the
// calling test, which prints the piece it missed.
std::string ReadZipPart(const std::string& osPath, const char* pszName) {
    std::string data;
    unzFile z = unzOpen64(osPath.c_str());
    if (!z)
        return data;
    if (unzLocateFile(z, pszName, 0) == UNZ_OK) {
        unz_file_info64 info;
        unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        // The unpacked size comes from the package's directory, so the buffer is sized before the
        // part is opened and one read takes all of it.
        data.resize(info.uncompressed_size);
        unzOpenCurrentFile(z);
        if (!data.empty())
            unzReadCurrentFile(z, &data[0], static_cast<unsigned>(data.size()));
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return data;
}

// The same text has two uses: it stands in the template as the name to replace, and it is the key
// under which a test registers its drawing in TableSource::tables. Both must match to the
// character, full-width digits included, or nothing is drawn.
const char kFirst[] = "明細表の賃料のタイプ１";
const char kSecond[] = "明細表の契約金のタイプ２";

// Tables drawn by the test in place of the real providers.
class TableSource : public CPlaceholderSource {
public:
    // Keyed by the bytes CString::str() gives for the name. A test adds or replaces its entry
    // before Generate, because the drawing runs only when the generator asks for that name.
    std::map<std::string, std::function<void(CReplaceDoc&, CString&)>> tables;
    // Runs the drawing registered for the name n, which fills doc.m_tableItem and renders into v.
    // An unregistered name leaves v untouched. The result is 0 in both cases, so it does not tell
    // them apart.
    int GetDetailTable(CReplaceDoc& doc, const CString& n, CString& v, CCust*) override {
        auto it = tables.find(n.str());
        if (it == tables.end())
            return 0;
        it->second(doc, v);
        return 0;
    }
};

// Takes the column first and then the row, both from 0, in the same order as Create takes its
// counts. Select(t, 2, 1) is the third column of the second row, and the setters that follow work
// on that cell until the next Select.
void Select(CTableItem& t, int nCol, int nRow) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

// The model cases in one 4 x 4 table:
//   row 0: columns 0 and 1 merged into 2 ("A" "B" "C"), a heading with markup characters,
//          an exact height of 300 twips
//   row 1: a vertical merge starting in column 0, an amount past 2^31, a text with markup
//          characters, two amounts with the first bold
//   row 2: the vertical merge continued, a negative amount, a date, digits that are a text
//   row 3: a cell of its own below the merge, a thick bottom border, an amount past 2^53
void FillSample(CReplaceDoc& doc, CString& strOut) {
    // The drawing uses the document's own table item and its output kind, so one function serves
    // RTF, Word and Excel. The order is that of every drawing here: new book, Reset, Create, the
    // cells, Render, and closing the book last.
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.Create(4, 4);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    // SetColumnRight takes right edges, not widths: 1200, 2400, 3600, 4800. Word's first grid
    // column is expected as 1000, which is 1200 less the left edge of 200 that the RTF rows start
    // at; in Excel the same edge counts as a full 1200.
    for (int c = 0; c < 4; ++c)
        t.SetColumnRight(c, 1200u * (c + 1));
    Select(t, 0, 0);
    // A negative height means exactly that height, as in RTF's own row height. It comes out as
    // trrh-300 in RTF, as 300 with the exact rule in Word, and as 15 points in Excel, since a
    // point is 20 twips.
    t.SetRowHeight(-300);
    t.SetText("A");
    // The mark joins a cell to the one on its right, so three columns need it on A and B but not
    // on C. The texts of the joined cells run together, which is why the readers expect "ABC" in
    // one cell.
    t.SetMerged();
    Select(t, 1, 0);
    t.SetText("B");
    t.SetMerged();
    Select(t, 2, 0);
    t.SetText("C");
    t.SetAlign(3);
    Select(t, 3, 0);
    t.SetText("見出し<&>\"");
    Select(t, 0, 1);
    t.SetText("縦");
    // Opens the merge that SetVMergeNext carries on in the row below. The continuing cell gets no
    // text of its own, and the readers must find 縦 for both rows.
    t.SetVMergeFirst();
    Select(t, 1, 1);
    // 2147483648 is one more than a signed 32-bit integer can hold, so a narrowing anywhere on the
    // way would show as a wrong or negative amount. The unit is part of the text in RTF, but in
    // Excel it goes into the number format and the cell stays a number.
    t.SetNumber(2147483648LL, "円", 0);
    Select(t, 2, 1);
    t.SetText("a & b < c");
    Select(t, 3, 1);
    // Word reads this back as "1,200" in bold and underlined, then a line break and a plain 34.
    // Excel holds both in one text cell, "1200" and "34" on two lines, without the thousands
    // separator.
    t.SetTwoNumbers(1200, 34, 1);
    Select(t, 0, 2);
    t.SetVMergeNext();
    Select(t, 1, 2);
    t.SetNumber(-5, nullptr, 0);
    Select(t, 2, 2);
    // The first day of the Reiwa era, so RTF and Word must show year 1 as R01.05.01, while Excel
    // must hold a real date and not that text.
    t.SetDate(CDate(2019, 5, 1), 0, 0, 1);
    Select(t, 3, 2);
    // Set as a text, so Excel must keep it a string cell although it looks like a number.
    t.SetText("101");
    Select(t, 0, 3);
    t.SetText("独立");
    Select(t, 1, 3);
    t.SetBottomBorder(2);
    t.SetText("表");
    Select(t, 2, 3);
    // This is 2^53 + 1, which a double cannot hold: passed through one, it would come back as
    // 9007199254740992. Reading the exact value in Excel shows that the digits reached the sheet
    // as an integer.
    t.SetNumber(9007199254740993LL, nullptr, 0);
    Select(t, 3, 3);
    t.SetText("");
    t.Render(strOut, doc.m_nOutputKind);
    t.CloseXlsxBook();
}

// Each test writes a template into a temporary folder, lets the generator turn it into a document
// in a second one, and reads that document back. The folders, the pause hook and the message box
// belong to the whole process, so they are redirected in SetUp, and TearDown puts the folders and
// the hook back.
class TableRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        doc.SetPlaceholderSource(&source);
        doc.SetShell(&shell);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // The list of shown messages outlives a test, and LastMessage reads its end, so an old
        // message would otherwise pass for one of this test.
        AfxGetScriptedMessageBox().ClearShown();
        // The default drawing for the first name. A test that needs another table assigns over
        // this entry before it generates.
        source.tables[CString(kFirst).str()] = FillSample;
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The shell is declared after the document and is therefore destroyed before it, so the
        // document lets go of its pointer while both still exist.
        doc.SetShell(nullptr);
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
    }
    // Generates the template through the generator's own road; the output's path.
    std::string Generate(const char* pszTemplate) {
        // The output has the template's file name in the document folder. The check below is an
        // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
        // it prints the last message shown, which usually tells why the generator gave up.
        doc.m_strTemplate = pszTemplate;
        EXPECT_TRUE(doc.Generate(nullptr, nullptr, 0)) << LastMessage();
        return m_osDoc + "/" + pszTemplate;
    }
    // Wraps the body in a header with one Japanese font, f0 with character set 128, and adds the
    // closing brace itself. The body must therefore keep its own braces balanced.
    std::string GenerateRtf(const std::string& body) {
        TestSupport::WriteFileBytes(
            m_osTemplate + "/t.rtf",
            "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
                std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
        return Generate("t.rtf");
    }
    // For tests where the font table itself matters: the caller gives the whole file. Each call
    // overwrites the same template and output name, so a test that generates twice must read the
    // first output before the second call.
    std::string GenerateRtfWith(const std::string& rtf) {
        TestSupport::WriteFileBytes(m_osTemplate + "/t.rtf", rtf);
        return Generate("t.rtf");
    }
    std::string GenerateDocx(const std::string& body);
    // Without bSharedPart the workbook has no shared strings at all, as some writers save it.
    void WriteXlsxTemplate(const std::string& strings, const std::string& rows,
                           bool bSharedPart = true);
    // The rows refer to the strings by position, counted from 0: StringCell("B2", 1) shows the
    // second Item of the list.
    std::string GenerateXlsx(const std::string& strings, const std::string& rows) {
        WriteXlsxTemplate(strings, rows);
        return Generate("t.xlsx");
    }
    // An empty text means that no message has been shown since the list was last cleared, which
    // lets a test check for silence as well as for wording.
    CString LastMessage() {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        return shown.empty() ? CString() : shown.back().text;
    }

    CReplaceDoc doc;
    TableSource source;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc;
    std::string m_osTemplate, m_osDoc;
};

std::string TableRenderTest::GenerateDocx(const std::string& body) {
    const Parts parts = MinimalDocx(body);
    WritePackage(m_osTemplate + "/t.docx", parts);
    return Generate("t.docx");
}

void TableRenderTest::WriteXlsxTemplate(const std::string& strings, const std::string& rows,
                                        bool bSharedPart) {
    Parts parts = MinimalXlsx(strings, rows);
    if (!bSharedPart) {
        // Drops the shared strings, which must be the last part that MinimalXlsx returns. The loop
        // then removes the two entries that name the part, one in the content types and one in the
        // workbook's relationships, so that the package does not point at something it does not
        // hold.
        parts.pop_back();
        for (auto& part : parts) {
            for (const char* what :
                 {"<Override PartName=\"/xl/sharedStrings.xml\"", "<Relationship Id=\"rId3\""}) {
                // Cuts one whole XML element, from its opening to the end of its "/>". If it
                // starts at 100 and "/>" stands at 180, 180 + 2 - 100 = 82 characters go. Both
                // elements are looked for in every part, and a part without them is left as it is.
                size_t at = part.second.find(what);
                if (at != std::string::npos)
                    part.second.erase(at, part.second.find("/>", at) + 2 - at);
            }
        }
    }
    WritePackage(m_osTemplate + "/t.xlsx", parts);
}

// The text goes into the XML unescaped, so it must hold no markup characters. Its place among the
// joined items is the index that StringCell uses.
std::string Item(const char* cp932) {
    return "<si><t>" + U8(cp932) + "</t></si>";
}

// ---------------------------------------------------------------------------------------
// RTF

TEST(TableRtfTest, RowsDefineOnlyTheCellsThatShow) {
    // Works on a table item alone, without a document or a generator, so the raw RTF of each row
    // can be checked.
    CTableItem t;
    t.Reset(CReplaceDoc::kRtf);
    t.Create(3, 3);
    for (int c = 0; c < 3; ++c)
        t.SetColumnRight(c, 1000u * (c + 1));
    Select(t, 0, 0);
    t.SetRowHeight(-300);
    t.SetText("a");
    t.SetMerged();
    Select(t, 1, 0);
    t.SetText("b");
    t.SetMerged();
    Select(t, 2, 0);
    t.SetText("c");
    Select(t, 0, 1);
    t.SetVMergeFirst();
    Select(t, 0, 2);
    t.SetVMergeNext();
    t.SetBottomBorder(0x12);
    CString strOut;
    t.Render(strOut, CReplaceDoc::kRtf);
    const std::string rtf = strOut.str();
    const size_t row1 = rtf.find("\\row\r\n");
    // The test must stop here if no row end is found, because substr would throw on npos as its
    // start.
    ASSERT_NE(std::string::npos, row1);
    // Only row 0 is cut out. The edges at 1000 and 2000 must be missing in this row alone, since
    // the rows below have no horizontal merge and define all three cells.
    const std::string first = rtf.substr(0, row1);
    EXPECT_EQ(0u, first.find("\\trowd \\trgaph99\\trrh-300\\trleft200\\clvertalc"));
    EXPECT_EQ(std::string::npos, first.find("\\cellx1000"));
    EXPECT_EQ(std::string::npos, first.find("\\cellx2000"));
    EXPECT_NE(std::string::npos, first.find("\\cellx3000"));
    EXPECT_NE(std::string::npos, first.find("\\f abc\\cell }")) << first;
    const std::string rest = rtf.substr(row1);
    EXPECT_NE(std::string::npos, rest.find("\\clvmgf\\clvertalc")) << rest;
    EXPECT_NE(std::string::npos, rest.find("\\clvmrg\\clvertalc")) << rest;
    EXPECT_NE(std::string::npos, rest.find("\\clbrdrb\\brdrth\\brdrw30")) << rest;
    // What follows the table is a paragraph of its own, not one more row.
    EXPECT_EQ(rtf.size() - 12, rtf.rfind("\\row\r\n\\pard ")) << rest;
}

TEST_F(TableRenderTest, RtfTemplateWithoutJapaneseFacesGetsThemForItsTables) {
    const std::string out =
        GenerateRtfWith("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f2\\fswiss Arial;}}"
                        "\r\n\\pard " +
                        std::string(EscapeRtfText(kFirst)) + "\\par After\\par }");
    const std::string rtf = TestSupport::ReadFileBytes(out);
    // The template uses font numbers 0 and 2, so the two new faces take the free numbers 1 and 3.
    // The Gothic face has its number too but is not written, because the table selects only the
    // default font, 1.
    EXPECT_EQ(1, doc.m_nMinchoFont);
    EXPECT_EQ(3, doc.m_nGothicFont);
    EXPECT_EQ(1, doc.m_nDefaultFont);
    EXPECT_EQ(std::string::npos, rtf.find("\\f-1"));
    EXPECT_NE(std::string::npos, rtf.find("\\f1 " + std::string(EscapeRtfText("縦")))) << rtf;
    EXPECT_EQ(0u, rtf.find("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f2\\fswiss "
                           "Arial;}{\\f1\\fnil\\fcharset128 " +
                           std::string(EscapeRtfText("ＭＳ 明朝")) + "{\\*\\falt IPAMincho};}}"))
        << "only the face the table selects joins the font table\n"
        << rtf;
    // A template without tables is written as it was.
    const std::string plain =
        GenerateRtfWith("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\pard x\\par }");
    // Compared byte for byte: this font table has no Japanese face either, but with no table drawn
    // nothing is added to it.
    EXPECT_EQ("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\pard x\\par }",
              TestSupport::ReadFileBytes(plain));
}

TEST_F(TableRenderTest, RtfTableReadByLibreOfficeKeepsRowsCellsAndMerges) {
    const std::string out = GenerateRtf("\\pard " + std::string(EscapeRtfText(kFirst)) + "\\par ");
    std::string rtf = TestSupport::ReadFileBytes(out);
    EXPECT_EQ(std::string::npos, rtf.find(EscapeRtfText(kFirst))) << "the name is replaced";
    EXPECT_NE(std::string::npos, rtf.find("2,147,483,648")) << rtf;
    TestSupport::SaveArtifact(out, "table");
    // The checks on the raw file stand above the skips, so they still run on a machine without the
    // readers.
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    LibreOfficeReading(m_osDoc, "t.rtf", "docx:MS Word 2007 XML", "docx");
    // python-docx gives the same cell element for every grid position that a merged cell covers,
    // so "_tc is _tc" is the test for a merge. Positions are row, column from 0. Of the vertically
    // merged cell only the first character is compared.
    std::string got =
        RunPython("import docx\n"
                  "d = docx.Document('" +
                  m_osDoc +
                  "/t.docx')\n"
                  "t = d.tables[0]\n"
                  "print(len(d.tables), len(t.rows))\n"
                  "print(t.cell(0, 0)._tc is t.cell(0, 2)._tc, t.cell(0, 0).text)\n"
                  "print(t.cell(0, 3).text)\n"
                  "print(t.cell(1, 0)._tc is t.cell(2, 0)._tc, t.cell(1, 0).text[:1])\n"
                  "print(t.cell(3, 0).text, t.cell(1, 1).text, t.cell(2, 2).text)\n"
                  "print(t.cell(1, 3).paragraphs[0].runs[0].bold)\n");
    EXPECT_EQ(U8("1 4\nTrue ABC\n見出し<&>\"\nTrue 縦\n独立 2,147,483,648円 R01.05.01\nTrue\n"),
              got);
}

// ---------------------------------------------------------------------------------------
// Word

TEST_F(TableRenderTest, DocxTableIsValidAndReadByPythonDocx) {
    const std::string out =
        GenerateDocx("<w:p><w:r><w:t>" + U8("前") + "</w:t></w:r></w:p><w:p><w:r><w:t>" +
                     U8(kFirst) + "</w:t></w:r></w:p>");
    TestSupport::SaveArtifact(out, "table");
    const std::string xml = ReadZipPart(out, "word/document.xml");
    for (const char* piece :
         {"<w:gridCol w:w=\"1000\" />", "<w:gridSpan w:val=\"3\" />",
          "<w:vMerge w:val=\"restart\" />", "<w:vMerge />",
          "<w:trHeight w:val=\"300\" w:hRule=\"exact\" />", "&lt;&amp;&gt;&quot;",
          "a &amp; b &lt; c", "w:eastAsia=\"IPAMincho\""})
        EXPECT_NE(std::string::npos, xml.find(piece)) << piece;
    EXPECT_EQ(std::string::npos, xml.find("\\b")) << "style codes become run properties";
    // A missing xmllint does not skip the test, as the checks further down do not depend on it.
    // The part is first written out as a file of its own, and exit code 0 means that it is
    // well-formed XML.
    if (HaveCommand("xmllint")) {
        const std::string file = TestSupport::TempDir() + "/document.xml";
        TestSupport::WriteFileBytes(file, xml);
        int code = 0;
        std::string lint = RunCommand("xmllint --noout '" + file + "'", &code);
        EXPECT_EQ(0, code) << lint;
    }
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    std::string got = RunPython("import docx\n"
                                "d = docx.Document('" +
                                out +
                                "')\n"
                                "t = d.tables[0]\n"
                                "print(len(d.tables), len(t.rows), len(t.columns))\n"
                                "print(t.cell(0, 0)._tc is t.cell(0, 2)._tc, t.cell(0, 0).text)\n"
                                "print(t.cell(0, 3).text, t.cell(1, 2).text)\n"
                                "print(t.cell(1, 0)._tc is t.cell(2, 0)._tc, t.cell(1, 0).text)\n"
                                "print(t.cell(3, 0)._tc is t.cell(2, 0)._tc, t.cell(3, 0).text)\n"
                                "r = t.cell(1, 3).paragraphs[0].runs\n"
                                "print([(x.text, x.bold, x.underline) for x in r])\n"
                                "print(repr(t.cell(1, 3).text), t.cell(2, 2).text)\n"
                                "print(d.paragraphs[0].text)\n");
    // Each run is listed as text, bold, underline. None means that the run does not set the
    // property, so the second number carries no style of the first. The False in the fourth line
    // shows that the vertical merge ends before the last row.
    EXPECT_EQ(U8("1 4 4\nTrue ABC\n見出し<&>\" a & b < c\nTrue 縦\nFalse 独立\n"
                 "[('1,200', True, True), ('\\n34', None, None)]\n'1,200\\n34' R01.05.01\n前\n"),
              got);
}

// ---------------------------------------------------------------------------------------
// Excel

TEST_F(TableRenderTest, XlsxTableReadByOpenpyxlAndLibreOffice) {
    // A second table further down the sheet, in a book of its own.
    source.tables[CString(kSecond).str()] = [](CReplaceDoc& doc, CString& strOut) {
        CTableItem& t = doc.m_tableItem;
        t.SetNewBook();
        t.Reset(doc.m_nOutputKind);
        t.Create(2, 1);
        // The expected widths follow twips / 120 + 0.625: 2400 gives 20.625 and 1200 gives 10.625.
        // Both tables share the sheet's columns, so this first column being wider than that of the
        // first table shows which one decides.
        t.SetColumnRight(0, 2400);
        t.SetColumnRight(1, 3600);
        Select(t, 0, 0);
        t.SetText("二つ目");
        Select(t, 1, 0);
        t.SetNumber(42, "円", 0);
        t.Render(strOut, doc.m_nOutputKind);
        t.CloseXlsxBook();
    };
    // The indexes used below are 0 for 合計, 1 for the first table's name, 2 for "12" and 3 for the
    // second's. The template's own "12" must read back as a number, unlike the "101" that the
    // table sets as a text.
    const std::string out = GenerateXlsx(
        Item("合計") + Item(kFirst) + Item("12") + Item(kSecond),
        "<row r=\"1\">" + StringCell("A1", 0) + "</row><row r=\"2\">" + StringCell("B2", 1) +
            "</row><row r=\"20\">" + StringCell("A20", 2) + StringCell("B20", 3) + "</row>");
    TestSupport::SaveArtifact(out, "table");
    EXPECT_TRUE(LastMessage().IsEmpty()) << LastMessage();
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Prints value and type of each cell: s for a text, n for a number, d for a date. The table
    // starts at B2, so its cell at column 1, row 1 is C3, and its last row is row 5 of the sheet.
    std::string got = RunPython(
        "import openpyxl\n"
        "ws = openpyxl.load_workbook('" +
        out +
        "').active\n"
        "def show(ref):\n"
        "    c = ws[ref]\n"
        "    return '%s=%r:%s' % (ref, c.value, c.data_type)\n"
        "for row in (['A1', 'B2', 'E2'], ['B3', 'C3', 'D3', 'E3'], ['C4', 'D4', 'E4'],\n"
        "            ['B5', 'C5', 'D5'], ['A20', 'B20', 'C20']):\n"
        "    print(' '.join(show(r) for r in row))\n"
        "print(sorted(str(m) for m in ws.merged_cells.ranges))\n"
        "print([ws.column_dimensions[k].width for k in 'BCDE'])\n"
        "print(ws['C5'].border.bottom.style, ws['C3'].border.top.style, ws['B2'].font.name)\n"
        "print(ws.row_dimensions[2].height, ws['C3'].number_format)\n");
    // Column B takes the width of the later table's first column; a date is a date.
    EXPECT_EQ(U8("A1='合計':s B2='ABC':s E2='見出し<&>\"':s\n"
                 "B3='縦':s C3=2147483648:n D3='a & b < c':s E3='1200\\n34':s\n"
                 "C4=-5:n D4=datetime.datetime(2019, 5, 1, 0, 0):d E4='101':s\n"
                 "B5='独立':s C5='表':s D5=9007199254740993:n\n"
                 "A20=12:n B20='二つ目':s C20=42:n\n"
                 "['B2:D2', 'B3:B4']\n"
                 "[20.625, 10.625, 10.625, 10.625]\n"
                 "thick thin IPAMincho\n"
                 "15.0 #,##0\"円\"\n"),
              got);
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-calc-nogui)";
    // In the filter options 44 and 34 are the character codes of the comma and the double quote,
    // and 76 selects UTF-8. The CSV holds cells as displayed, so the amount shows its separators
    // and 円, and is quoted because it contains commas.
    std::string csv =
        LibreOfficeReading(m_osDoc, "t.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
    EXPECT_NE(std::string::npos, csv.find(U8(",ABC,,,\"見出し<&>\"\"\""))) << csv;
    EXPECT_NE(std::string::npos, csv.find(U8(",縦,\"2,147,483,648円\",a & b < c,"))) << csv;
    EXPECT_NE(std::string::npos, csv.find(U8(",二つ目,42円"))) << csv;
}

TEST_F(TableRenderTest, XlsxTablesOfOneStatementFollowEachOther) {
    // Two 10-row tables with the first and last rows cut: rows 1-8 of each, the second
    // starting 11 rows below the first.
    source.tables[CString(kFirst).str()] = [](CReplaceDoc& doc, CString& strOut) {
        // Both tables are drawn into one book: Reset and Create start the second table,
        // AppendPageBreak stands between the two, and the book is closed only after the second
        // Render.
        CTableItem& t = doc.m_tableItem;
        t.SetNewBook();
        for (const char* prefix : {"r", "s"}) {
            if (*prefix == 's')
                t.AppendPageBreak(strOut);
            t.Reset(doc.m_nOutputKind);
            t.Create(1, 10);
            t.SetColumnRight(0, 1200);
            for (int r = 0; r < 10; ++r) {
                Select(t, 0, r);
                CString s;
                s.Format("%s%d", prefix, r);
                t.SetText(s);
            }
            t.Render(strOut, doc.m_nOutputKind);
        }
        t.CloseXlsxBook();
    };
    // Set on the document's script before generating. One row is cut at each end, so r0, r9, s0
    // and s9 must not appear.
    doc.m_script.m_tableOptions.m_nTop = 1;
    doc.m_script.m_tableOptions.m_nBottom = 1;
    const std::string out =
        GenerateXlsx(Item(kFirst), "<row r=\"3\">" + StringCell("B3", 0) + "</row>");
    TestSupport::SaveArtifact(out, "statement");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    std::string got = RunPython("import openpyxl\n"
                                "ws = openpyxl.load_workbook('" +
                                out +
                                "').active\n"
                                "print([(c.row, c.value) for c in ws['B'] if c.value])\n");
    // The name stands in B3, so r1 to r8 fill rows 3 to 10. The second table starts at 3 + 11 = 14
    // and ends at 21. The step of 11 is one more than the 10 rows of the uncut table, although
    // only 8 of them are written.
    EXPECT_EQ("[(3, 'r1'), (4, 'r2'), (5, 'r3'), (6, 'r4'), (7, 'r5'), (8, 'r6'), (9, 'r7'), "
              "(10, 'r8'), (14, 's1'), (15, 's2'), (16, 's3'), (17, 's4'), (18, 's5'), "
              "(19, 's6'), (20, 's7'), (21, 's8')]\n",
              got);
}

// A workbook that holds its texts as inline strings only (as openpyxl saves it) gets its
// table where the name stands, and a shared-strings part of its own for the table's texts.
TEST_F(TableRenderTest, XlsxTableOverAnInlineStringOfAWorkbookWithoutSharedStrings) {
    source.tables[CString(kFirst).str()] = [](CReplaceDoc& doc, CString& strOut) {
        CTableItem& t = doc.m_tableItem;
        t.SetNewBook();
        t.Reset(doc.m_nOutputKind);
        t.Create(1, 3);
        t.SetColumnRight(0, 1200);
        for (int r = 0; r < 3; ++r) {
            Select(t, 0, r);
            CString s;
            s.Format("r%d", r);
            t.SetText(s);
        }
        t.Render(strOut, doc.m_nOutputKind);
        t.CloseXlsxBook();
    };
    // An inline string carries its text in the cell itself, so there is no index into a shared
    // list, and the name has to be found in the sheet.
    const std::string inlineName =
        "<c r=\"B2\" t=\"inlineStr\"><is><t>" + CStringToUtf8(kFirst) + "</t></is></c>";
    WriteXlsxTemplate("",
                      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>head</t></is></c></row>"
                      "<row r=\"2\">" +
                          inlineName + "</row>",
                      false);
    const std::string out = Generate("t.xlsx");
    TestSupport::SaveArtifact(out, "inline-table");
    // The new part must be announced in the content types and in the workbook's relationships;
    // without both entries a reader would not find the table's texts.
    EXPECT_NE(std::string::npos,
              ReadZipPart(out, "[Content_Types].xml").find("/xl/sharedStrings.xml"));
    EXPECT_NE(std::string::npos,
              ReadZipPart(out, "xl/_rels/workbook.xml.rels").find("Target=\"sharedStrings.xml\""));
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // Column A is listed before column B: the template's own inline text must survive, and the
    // table's first row must take the place of the name in B2.
    EXPECT_EQ("[(1, 'head'), (2, 'r0'), (3, 'r1'), (4, 'r2')]\n",
              RunPython("import openpyxl\n"
                        "ws = openpyxl.load_workbook('" +
                        out +
                        "').active\n"
                        "print([(c.row, c.value) for c in ws['A'] if c.value] + "
                        "[(c.row, c.value) for c in ws['B'] if c.value])\n"));
}

TEST_F(TableRenderTest, OptionsKeepTemplateWidthsAndGeneralFormats) {
    doc.m_script.m_tableOptions.m_bC = 1;
    doc.m_script.m_tableOptions.m_bK = 1;
    const std::string out =
        GenerateXlsx(Item(kFirst), "<row r=\"2\">" + StringCell("B2", 0) + "</row>");
    // FillSample sets its column widths as in the other tests, yet no cols element may appear
    // here. C3 is the amount that has a format with 円 in the earlier Excel test; with these
    // options the number stays the same and its format is General.
    const std::string sheet = ReadZipPart(out, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(std::string::npos, sheet.find("<cols>")) << "the template's widths stay";
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    EXPECT_EQ("2147483648 General\n", RunPython("import openpyxl\n"
                                                "ws = openpyxl.load_workbook('" +
                                                out +
                                                "').active\n"
                                                "print(ws['C3'].value, ws['C3'].number_format)\n"));
}

// ---------------------------------------------------------------------------------------
// Faults of a provider

TEST_F(TableRenderTest, CellOutsideTheTableEndsTheDocumentWithAMessage) {
    // The drawing renders a complete table first and then selects a third row in a table of two.
    // It has no call to CloseXlsxBook, so the check on IsBookOpen at the end shows that the
    // generator closes the book itself.
    source.tables[CString(kFirst).str()] = [](CReplaceDoc& doc, CString& strOut) {
        CTableItem& t = doc.m_tableItem;
        t.SetNewBook();
        t.Reset(doc.m_nOutputKind);
        t.Create(2, 2);
        t.SetColumnRight(0, 1000);
        t.SetColumnRight(1, 2000);
        Select(t, 0, 0);
        t.SetText("x");
        t.Render(strOut, doc.m_nOutputKind);
        // The workbook is still open when the fault comes.
        Select(t, 0, 2);
    };
    TestSupport::WriteFileBytes(m_osTemplate + "/t.rtf", "{\\rtf1\\ansi\\pard " +
                                                             std::string(EscapeRtfText(kFirst)) +
                                                             "\\par }");
    WriteXlsxTemplate(Item(kFirst), "<row r=\"2\">" + StringCell("B2", 0) + "</row>");
    // Both kinds run through the same document object, so the failure of the first must not spoil
    // the second. The messages are cleared each time, so that LastMessage belongs to the current
    // name.
    for (const char* name : {"t.rtf", "t.xlsx"}) {
        SCOPED_TRACE(name);
        AfxGetScriptedMessageBox().ClearShown();
        doc.m_strTemplate = name;
        EXPECT_FALSE(doc.Generate(nullptr, nullptr, 0));
        // The message counts from 1 while Select counts from 0: column 0, row 2 is reported as row
        // 3, column 1.
        EXPECT_EQ(CString("書類'") + name +
                      "'の表を作成できなかったので、書類は作成していません。\n"
                      "表のセル（3行目、1列目）は2行2列の表の外です。",
                  LastMessage());
        EXPECT_NE(0, access((m_osDoc + "/" + name).c_str(), F_OK)) << "no document is left";
        EXPECT_FALSE(doc.m_tableItem.IsBookOpen());
    }
}

} // namespace
