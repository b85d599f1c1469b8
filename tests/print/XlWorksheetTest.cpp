/*
 * Tests CXlBook, which reads the styles, shared strings and worksheet XML of a spreadsheet
 * template, puts a table into them and writes the parts back. The first tests compare small XML
 * constants with the written text; the package tests fill a whole template, zip it and let
 * openpyxl and LibreOffice read the result. The usual order is parse, then SetCell and
 * SetColumnWidth, then UpdateRowSpans, then the Write calls, because SetCell also adds shared
 * strings and cell styles to the book. Rows and columns are zero-based. SetCell takes the column
 * before the row, while a merge holds the row before the column.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "print/XlBook.h"
#include "print/XmlTags.h"
#include "print/ZipWriter.h"
#include "tests/print/XlsxHarness.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Tests below rely on the position of each item: 家賃 stands at 1 and again at 2, the rich item at
// 3, the one with a phonetic reading at 4, A&B at 5. The first added text therefore gets index 6.
// Putting an item in between shifts the expected indexes.
const char* const kShared = u8R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="9" uniqueCount="6">
<si><t>{表}</t></si>
<si><t>家賃</t></si>
<si><t>家賃</t></si>
<si><r><rPr><b/><sz val="11"/><color rgb="FFFF0000"/><rFont val="ＭＳ Ｐゴシック"/><family val="3"/><charset val="128"/></rPr><t>赤い</t></r><r><t xml:space="preserve"> 字</t></r></si>
<si><t xml:space="preserve"> 前後 </t><rPh sb="0" eb="2"><t>ゼンゴ</t></rPh><phoneticPr fontId="1"/></si>
<si><t>A&amp;B</t></si>
<extLst><ext uri="{7A1F5E4B-0000-0000-0000-000000000000}"><kept/></ext></extLst>
</sst>
)";

// A sheet with what spreadsheet programs repair when it goes missing: shared and array
// formulas, an inline string, conditional formats, a validation list, header and footer.
const char* const kSheet = u8R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">
<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
<dimension ref="A1:D4"/>
<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>
<sheetFormatPr defaultRowHeight="18.75" x14ac:dyDescent="0.4"/>
<cols><col min="1" max="1" width="5.625" customWidth="1"/><col min="2" max="5" width="12" style="1" customWidth="1"/></cols>
<sheetData><row r="1" spans="1:3" x14ac:dyDescent="0.4"><c r="A1" t="s"><v>0</v></c><c r="C1"><f>SUM(C2:C4)</f><v>6</v></c></row><row r="2" spans="1:3" ht="24" customHeight="1"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" ref="B2:B4" si="0">A2*2</f><v>2</v></c><c r="C2"><f t="array" ref="C2">SUM(A2:A4*1)</f><v>6</v></c></row><row r="3"/><row r="4"><c r="A4"><v>3</v></c><c r="B4"><f t="shared" si="0"/><v>6</v></c><c r="D4" t="inlineStr"><is><t>直接</t></is></c></row></sheetData>
<mergeCells count="1"><mergeCell ref="D1:E2"/></mergeCells>
<conditionalFormatting sqref="A2:A4"><cfRule type="cellIs" dxfId="0" priority="1" operator="greaterThan"><formula>1</formula></cfRule></conditionalFormatting>
<dataValidations count="1"><dataValidation type="list" allowBlank="1" showInputMessage="1" sqref="E5"><formula1>"甲,乙"</formula1></dataValidation></dataValidations>
<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>
<pageSetup paperSize="9" orientation="portrait"/>
<headerFooter><oddHeader>&amp;C見出し &amp;P</oddHeader><oddFooter>&amp;C&amp;D</oddFooter></headerFooter>
</worksheet>
)";

// No cols, no mergeCells: the rebuilt sections must still land where the schema wants them.
const char* const kPlainSheet = u8R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetFormatPr defaultRowHeight="13.5"/><sheetData/><sheetProtection sheet="0"/><phoneticPr fontId="1"/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><headerFooter><oddFooter>&amp;P / &amp;N</oddFooter></headerFooter></worksheet>)";

// A styles part with one dxf for the conditional format.
const char* const kStyles = u8R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="11"/><color theme="1"/><name val="游ゴシック"/><family val="2"/><charset val="128"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"><alignment vertical="center"/></xf></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment vertical="center"/></xf><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf></cellXfs><cellStyles count="1"><cellStyle name="標準" xfId="0" builtinId="0"/></cellStyles><dxfs count="1"><dxf><font><color rgb="FF9C0006"/></font></dxf></dxfs></styleSheet>)";

// Font indexes for CXlCellLook. FillTable also gives them to the book as m_nMinchoFont and
// m_nGothicFont, and openpyxl then reads them back as ＭＳ 明朝 and ＭＳ ゴシック.
const short kMincho = 1, kGothic = 2;

// Builds the plain look that tests start from and then change. Size 21 counts half points and
// reads back as 10.5. Horizontal alignment 9 reads back as none set, and vertical alignment 0 as
// center; kTableCells depends on these defaults.
CXlCellLook Cell(int nValueType, const char* text) {
    CXlCellLook look;
    look.nValueType = nValueType;
    look.strText = text;
    look.nFontIndex = kMincho;
    look.nFontSize = 21;
    look.nHorzAlign = 9;
    look.nVertAlign = 0;
    return look;
}

// Writes the sheet and returns its text. EXPECT is used because ASSERT cannot return from a
// function with a result, so after a failed write the caller goes on with whatever out holds.
std::string Sheet(const CXlBook& b) {
    CString out;
    EXPECT_TRUE(b.WriteSheet(out));
    return out.str();
}

std::string Shared(const CXlBook& b) {
    CString out;
    EXPECT_TRUE(b.WriteSharedStrings(out));
    return out.str();
}

// Runs the text through xmllint; name labels the document for the harness. On failure both the
// tool's message and the whole text are printed.
void ExpectWellFormed(const std::string& text, const char* name) {
    XlsxHarness::Result lint = XlsxHarness::Xmllint(text, name);
    EXPECT_TRUE(lint.Ok()) << lint.out << text;
}

// Passes when the harness finds nothing of before missing in after. The ignored list names what a
// test changes on purpose, such as counts, so each entry in it narrows the check.
void ExpectKeeps(const std::string& before, const std::string& after,
                 const std::vector<std::string>& ignored) {
    XlsxHarness::Result lost = XlsxHarness::LostElements(before, after, ignored);
    EXPECT_TRUE(lost.Ok()) << lost.out << after;
}

// Plain substring search, so attribute order, quotes and blanks in the expected XML must match the
// written text exactly.
bool Has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

TEST(XlSharedStrings, KeepsTheTemplatesItemsAndFindsTheFirstEqualText) {
    CXlBook b;
    ASSERT_TRUE(b.ParseSharedStrings(CString(kShared)));
    ASSERT_EQ(6u, b.m_shareItems.size());
    EXPECT_TRUE(b.m_shareItems[3].m_bRich);
    ASSERT_EQ(2u, b.m_shareItems[3].m_runs.size());
    // The color is held as the attribute text from the template, name and quotes included, not as
    // a bare value.
    EXPECT_EQ("rgb=\"FFFF0000\"", b.m_shareItems[3].m_runs[0].m_strColor);
    EXPECT_TRUE(b.m_shareItems[3].m_runs[0].m_bBold);
    // The leading blank of the second run must survive parsing; the template marks it with
    // xml:space="preserve".
    EXPECT_EQ(u8" 字", b.m_shareItems[3].m_runs[1].m_strText);
    // Only the text proper counts. The phonetic reading ゼンゴ sits in its own t element inside rPh
    // and must not be joined to it.
    EXPECT_EQ(u8" 前後 ", b.m_shareItems[4].m_strText);

    // Nothing asked: only the reference count goes, which no sheet alone can know.
    std::string unchanged = kShared;
    // The ten characters are the blank before the attribute plus count="9". All other bytes of the
    // part must come back as they were.
    unchanged.erase(unchanged.find(" count=\"9\""), 10);
    EXPECT_EQ(unchanged, Shared(b));

    // No sheet has been parsed here: SetCell creates the row and the cell itself. For a text cell
    // m_strValue holds the index of the shared item, not the text.
    b.SetCell(0, 0, Cell(0, "家賃"));
    EXPECT_EQ("1", b.m_rows[0].m_cells[0].m_strValue) << "the first of two equal items";
    // The look carries the unescaped text, and it matches the template's A&amp;amp;B because
    // parsing has resolved the entity.
    b.SetCell(1, 0, Cell(0, "A&B"));
    EXPECT_EQ("5", b.m_rows[0].m_cells[1].m_strValue);
    b.SetCell(2, 0, Cell(0, "x<y 株"));
    b.SetCell(3, 0, Cell(0, "x<y 株"));
    EXPECT_EQ("6", b.m_rows[0].m_cells[3].m_strValue) << "an added text is found again";
    // An empty text still gets a shared item of its own. The six template items, x<y 株 at 6 and
    // the empty one at 7 make the eight expected below.
    b.SetCell(4, 0, Cell(0, ""));
    EXPECT_EQ(8u, b.m_shareItems.size()) << "a rich item never stands for a plain text";
    EXPECT_EQ(xlTypeS, b.m_rows[0].m_cells[4].m_nValueType);

    std::string out = Shared(b);
    ExpectWellFormed(out, "shared.xml");
    ExpectKeeps(kShared, out, {"count", "uniqueCount"});
    EXPECT_TRUE(Has(out, "uniqueCount=\"8\""));
    // Added items go straight after the last template item, before the line break and the extLst,
    // since the schema wants extLst last. The less-than sign is escaped, and the text with a blank
    // in it carries xml:space.
    EXPECT_TRUE(
        Has(out, u8"<si><t xml:space=\"preserve\">x&lt;y 株</t></si><si><t></t></si>\n<extLst>"))
        << out;
    EXPECT_TRUE(IsValidUtf8(out));
}

// Covers two starting points with no items: no part parsed at all, where the book supplies the sst
// element itself, and a self-closed sst, which must be opened up while keeping its own namespace.
// In both, uniqueCount is the number of items written.
TEST(XlSharedStrings, WithoutATemplateItemsOnly) {
    CXlBook b;
    b.SetCell(0, 0, Cell(0, "a"));
    EXPECT_EQ("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "uniqueCount=\"1\"><si><t>a</t></si></sst>",
              Shared(b));
    CXlBook empty;
    ASSERT_TRUE(empty.ParseSharedStrings("<sst xmlns=\"x\" count=\"0\" uniqueCount=\"0\"/>"));
    empty.SetCell(0, 0, Cell(0, "b"));
    EXPECT_EQ("<sst xmlns=\"x\" uniqueCount=\"1\"><si><t>b</t></si></sst>", Shared(empty));
}

TEST(XlWorksheet, KeepsFormulasValidationsConditionalFormatsHeaderAndFooter) {
    CXlBook b;
    ASSERT_TRUE(b.ParseSheet(CString(kSheet)));
    EXPECT_EQ(18.75, b.m_dDefaultRowHeight);
    ASSERT_EQ(4u, b.m_rows.size());
    // The empty row 3 of the template stays as an entry without cells, which is why four rows are
    // counted.
    EXPECT_TRUE(b.m_rows[2].m_cells.empty());
    EXPECT_EQ("A2*2", b.m_rows[1].m_cells[1].m_strFormula);
    // Cells are found by column, not by their order in the row: D4 is the third cell of row 4 but
    // has key 3.
    EXPECT_TRUE(b.m_rows[3].m_cells[3].m_bInline);
    EXPECT_EQ(u8"直接", b.m_rows[3].m_cells[3].m_strInlineText);
    ASSERT_EQ(1u, b.m_merges.size());
    // D1:E2 becomes first row 0, first column 3, last row 1, last column 4; both ends are
    // inclusive.
    EXPECT_EQ(std::make_tuple(0, 3, 1, 4),
              std::make_tuple(b.m_merges[0].m_nFirstRow, b.m_merges[0].m_nFirstColumn,
                              b.m_merges[0].m_nLastRow, b.m_merges[0].m_nLastColumn));

    std::string out = Sheet(b);
    ExpectWellFormed(out, "sheet.xml");
    ExpectKeeps(kSheet, out, {});
    std::string sheet = kSheet;
    // Cuts a piece out of the template from the first match of start through the end tag,
    // strlen(end) being added so that the tag itself is included. Start must occur in kSheet, as
    // substr throws on a position past the end.
    auto element = [&](const char* start, const char* end) {
        size_t at = sheet.find(start);
        return sheet.substr(at, sheet.find(end, at) + strlen(end) - at);
    };
    // Each piece must come back letter for letter. The second shared formula holds only si="0" and
    // takes its text from the one with ref="B2:B4", so losing either breaks column B. The last
    // piece runs from sheetPr through sheetViews and so also holds the dimension, which must still
    // read A1:D4.
    for (const std::string& kept :
         {element("<f t=\"shared\" ref", "</f>"), std::string("<f t=\"shared\" si=\"0\"/>"),
          element("<f t=\"array\"", "</f>"), element("<is>", "</is>"),
          element("<conditionalFormatting", "</conditionalFormatting>"),
          element("<dataValidations", "</dataValidations>"),
          element("<headerFooter>", "</headerFooter>"), element("<sheetPr>", "</sheetViews>")})
        EXPECT_TRUE(Has(out, kept)) << kept;
}

// Places cells before, between, after and over those of the template, then checks the model and
// the written XML. The order of the SetCell calls matters, because it decides the indexes of the
// added strings and styles checked further down.
TEST(XlWorksheet, TableCellsGoToTheirOrderedPlaces) {
    CXlBook b;
    ASSERT_TRUE(b.ParseStyles(CString(kStyles)));
    ASSERT_TRUE(b.ParseSharedStrings(CString(kShared)));
    ASSERT_TRUE(b.ParseSheet(CString(kSheet)));
    b.SetCell(2, 3, Cell(1, "12"));    // between A4 and D4
    b.SetCell(26, 6, Cell(2, "1200")); // a new row past the last, column AA
    b.SetCell(0, 4, Cell(0, "家賃"));  // a new row between
    b.SetCell(1, 1, Cell(1, "8"));     // over a formula cell: the formula stays
    b.SetCell(0, 2, Cell(1, "abc"));   // not a number: kept as text
    // The second call on A3 turns it from text into a date. The item abc added by the first call
    // stays in the shared strings, as the last check of this test shows.
    b.SetCell(0, 2, Cell(10, "45000"));
    b.SetCell(1, 2, Cell(1, "1e3x"));
    b.SetCell(3, 3, Cell(0, "上書き")); // over the inline string
    // Must follow the last SetCell, since the spans cover the columns used by the whole sheet.
    // Column AA is the 27th, so every row gets 1:27, even row 3, which had no spans attribute in
    // the template.
    b.UpdateRowSpans();

    std::vector<int> rows;
    for (const auto& [n, row] : b.m_rows) {
        rows.push_back(n);
        EXPECT_EQ("1:27", row.m_strSpans);
    }
    // Index 5 is absent: only rows that exist in the template or received a cell are made, and
    // gaps are not filled.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 6}), rows);
    const CXlCell& formula = b.m_rows[1].m_cells[1];
    // A number written over a formula cell replaces its stored result only; the formula XML stays
    // beside it.
    EXPECT_EQ("8", formula.m_strValue);
    EXPECT_FALSE(formula.m_strFormulaXml.empty());
    EXPECT_EQ(xlTypeS, b.m_rows[2].m_cells[1].m_nValueType) << "1e3x is no number";
    EXPECT_EQ(xlTypeN, b.m_rows[2].m_cells[0].m_nValueType);
    // The cell's style is an index into m_cellXfs. Number format 14 is the built-in short date,
    // chosen here for value type 10.
    EXPECT_EQ(14, b.m_cellXfs[b.m_rows[2].m_cells[0].m_nStyle].m_nNumFmtId);
    EXPECT_FALSE(b.m_rows[3].m_cells[3].m_bInline);

    std::string out = Sheet(b);
    ExpectWellFormed(out, "placed.xml");
    // The dimension is worked out again from the cells: column index 26 and row index 6 give AA7
    // as the far corner.
    EXPECT_TRUE(Has(out, "<dimension ref=\"A1:AA7\"/>"));
    // Positions in the text stand for the order of elements. Cells must ascend by column within a
    // row and rows by number, or spreadsheet programs report a damaged sheet.
    size_t a4 = out.find("<c r=\"A4\""), c4 = out.find("<c r=\"C4\""), d4 = out.find("<c r=\"D4\""),
           a5 = out.find("<row r=\"5\""), aa7 = out.find("<c r=\"AA7\"");
    EXPECT_LT(a4, c4);
    EXPECT_LT(c4, d4);
    EXPECT_LT(d4, a5);
    EXPECT_LT(a5, aa7);
    // Both numbers follow from the calls above. The template has styles 0 and 1; the looks of 12,
    // 1200 and 家賃 add 2, 3 and 4, and 上書き shares the look of 家賃. The template has strings 0 to 5;
    // abc, 1e3x and 上書き become 6, 7 and 8.
    EXPECT_TRUE(Has(out, "<c r=\"D4\" s=\"4\" t=\"s\"><v>8</v></c>")) << out;
    EXPECT_TRUE(Has(out, "<row r=\"3\" spans=\"1:27\">"));
    EXPECT_TRUE(Has(out, "x14ac:dyDescent=\"0.4\"")) << "a row's own attributes stay";
    std::string shared = Shared(b);
    EXPECT_TRUE(Has(shared, u8"<si><t>上書き</t></si>"));
    EXPECT_TRUE(Has(shared, "<si><t>abc</t></si>"));
}

// Sets one column to width 20 and checks how the range of columns 3 to 6 is cut around it. The
// column number passed is zero-based while min and max count from 1, so case 3 changes column 4
// and leaves 3 to 3 and 5 to 6. The style stays only with the piece that starts at the old range's
// first column. Cases 0 and 9 hit no range and insert a new one in ascending order.
TEST(XlWorksheet, ColumnWidthsSplitTheTemplatesRanges) {
    const char* sheet = "<worksheet><cols><col min=\"3\" max=\"6\" width=\"9\" style=\"2\" "
                        "hidden=\"false\" customWidth=\"true\"/><col min=\"8\" max=\"8\" "
                        "width=\"7\"/></cols><sheetData/></worksheet>";
    struct Case {
        int nColumn;
        const char* cols;
    } cases[] = {
        {3, "<col min=\"3\" max=\"3\" width=\"9\" customWidth=\"1\" style=\"2\"/>"
            "<col min=\"4\" max=\"4\" width=\"20\" customWidth=\"1\"/>"
            "<col min=\"5\" max=\"6\" width=\"9\" customWidth=\"1\"/>"},
        {2, "<col min=\"3\" max=\"3\" width=\"20\" customWidth=\"1\" style=\"2\"/>"
            "<col min=\"4\" max=\"6\" width=\"9\" customWidth=\"1\"/>"},
        {5, "<col min=\"3\" max=\"5\" width=\"9\" customWidth=\"1\" style=\"2\"/>"
            "<col min=\"6\" max=\"6\" width=\"20\" customWidth=\"1\"/>"},
        {0, "<col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/>"
            "<col min=\"3\" max=\"6\" width=\"9\" customWidth=\"1\" style=\"2\"/>"},
        {7, "<col min=\"3\" max=\"6\" width=\"9\" customWidth=\"1\" style=\"2\"/>"
            "<col min=\"8\" max=\"8\" width=\"20\" customWidth=\"1\"/>"},
        {9, "<col min=\"3\" max=\"6\" width=\"9\" customWidth=\"1\" style=\"2\"/>"
            "<col min=\"8\" max=\"8\" width=\"7\"/><col min=\"10\" max=\"10\" width=\"20\" "
            "customWidth=\"1\"/>"},
    };
    for (const Case& c : cases) {
        CXlBook b;
        ASSERT_TRUE(b.ParseSheet(sheet));
        b.SetColumnWidth(20, c.nColumn);
        std::string out = Sheet(b);
        // Takes the text between the cols tags; 6 is the length of the opening tag.
        std::string cols =
            out.substr(out.find("<cols>") + 6, out.find("</cols>") - out.find("<cols>") - 6);
        // The range for column 8 is cut off where the case does not reach it, so those expected
        // strings can leave it out. Cases 7 and 9 compare it as well.
        if (c.nColumn != 7 && c.nColumn != 9)
            cols = cols.substr(0, cols.find("<col min=\"8\""));
        EXPECT_EQ(c.cols, cols) << "column " << c.nColumn;
        EXPECT_FALSE(Has(out, "hidden")) << "hidden=\"false\" hides nothing";
    }
}

// The worksheet schema is a fixed sequence, so a section the template lacks cannot simply be
// appended. cols belongs between sheetFormatPr and sheetData, mergeCells after sheetProtection and
// before phoneticPr.
TEST(XlWorksheet, RebuiltSectionsLandAtTheirSchemaPlaces) {
    CXlBook b;
    ASSERT_TRUE(b.ParseSheet(CString(kPlainSheet)));
    EXPECT_EQ(13.5, b.m_dDefaultRowHeight);
    // With nothing set, the sheet must come back byte for byte, including the self-closed
    // sheetData and no added cols or mergeCells.
    EXPECT_EQ(kPlainSheet, Sheet(b));
    b.SetColumnWidth(10, 1);
    b.SetCell(1, 0, Cell(0, "x"));
    // First row 0, first column 1, last row 1, last column 2, which is written as B1:C2.
    b.m_merges.push_back({0, 1, 1, 2});
    std::string out = Sheet(b);
    ExpectWellFormed(out, "plain.xml");
    ExpectKeeps(kPlainSheet, out, {});
    size_t format = out.find("<sheetFormatPr"), cols = out.find("<cols>"),
           data = out.find("<sheetData>"), protection = out.find("<sheetProtection"),
           merges = out.find("<mergeCells"), phonetic = out.find("<phoneticPr"),
           footer = out.find("<headerFooter>");
    EXPECT_LT(format, cols);
    EXPECT_LT(cols, data);
    EXPECT_LT(data, protection);
    EXPECT_LT(protection, merges);
    EXPECT_LT(merges, phonetic);
    EXPECT_LT(phonetic, footer);
    EXPECT_TRUE(Has(out, "<mergeCell ref=\"B1:C2\"/>"));
}

TEST(XlWorksheet, BrokenPartsAndPlacesOutsideTheSheetAreRefused) {
    std::string whole = kSheet;
    // Each entry breaks one rule of the parser. The limits are tried one step past the end: XFE
    // follows the last column XFD, and 1048577 follows the last row 1048576.
    const std::pair<const char*, std::string> sheets[] = {
        {"cut short", whole.substr(0, whole.find("</sheetData>"))},
        {"merge without range",
         u8"<worksheet><sheetData/><mergeCells><mergeCell ref=\"A1\"/></mergeCells></worksheet>"},
        {"column past XFD",
         "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData></worksheet>"},
        {"row past the last", "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>"},
        {"row 0", "<worksheet><sheetData><row r=\"0\"/></sheetData></worksheet>"},
        {"row twice", "<worksheet><sheetData><row r=\"2\"/><row r=\"2\"/></sheetData></worksheet>"},
        {"cell twice", "<worksheet><sheetData><row r=\"1\"><c r=\"B1\"/><c "
                       "r=\"B1\"/></row></sheetData></worksheet>"},
        {"no sheetData", "<worksheet><cols/></worksheet>"},
        {"another part", "<sst/>"},
    };
    for (const auto& [name, text] : sheets) {
        CXlBook b;
        EXPECT_FALSE(b.ParseSheet(CString(text))) << name;
        EXPECT_EQ(CString("テンプレートのワークシートを読み取れませんでした"), b.GetError())
            << name;
        // A failed parse leaves the book broken: later Write calls fail too and do not touch their
        // output, and no half-read rows remain in the model.
        CString out = "untouched";
        EXPECT_FALSE(b.WriteSheet(out)) << name;
        EXPECT_FALSE(b.WriteSharedStrings(out)) << name;
        EXPECT_EQ(CString("untouched"), out);
        EXPECT_TRUE(b.m_rows.empty()) << name;
    }
    CXlBook shared;
    // The first 200 bytes end well before the closing sst tag, so the part is cut short.
    EXPECT_FALSE(shared.ParseSharedStrings(CString(std::string(kShared).substr(0, 200))));
    EXPECT_EQ(CString("テンプレートの共有文字列を読み取れませんでした"), shared.GetError());

    // Column, row, and whether the place fits. Index 16383 is XFD and 1048575 is row 1048576, the
    // last valid cell; the others go one step over an edge or below zero.
    const std::tuple<int, int, bool> places[] = {
        {16383, 1048575, true}, {16384, 0, false}, {0, 1048576, false}, {-1, 0, false}};
    for (auto [col, row, fits] : places) {
        CXlBook b;
        ASSERT_TRUE(b.ParseSheet(CString(kPlainSheet)));
        // SetCell reports nothing at the call. A place outside the sheet shows up through
        // IsBroken, GetError and the failing write.
        b.SetCell(col, row, Cell(1, "1"));
        EXPECT_EQ(!fits, b.IsBroken()) << col << "," << row;
        CString out;
        // WriteSheet returns a BOOL; comparing it with FALSE gives a real bool to set against
        // fits.
        EXPECT_EQ(fits, b.WriteSheet(out) != FALSE);
        if (fits)
            EXPECT_TRUE(Has(out.str(), "<c r=\"XFD1048576\""));
        else
            EXPECT_EQ(CString("表がワークシートの範囲（XFD列・1048576行）を超えています"),
                      b.GetError());
    }
    CXlBook wide;
    // Column widths have the same limit as cells, and the book breaks even though no sheet was
    // parsed.
    wide.SetColumnWidth(10, 16384);
    EXPECT_TRUE(wide.IsBroken());
}

// ----- Whole packages, read by openpyxl and converted by LibreOffice -----

std::map<std::string, std::string> TemplatePackage() {
    // The package has one sheet and just the parts needed to open it. The names of the styles,
    // shared strings and sheet parts must agree in the content types, in the workbook
    // relationships and in RenderPackage, which looks them up by path.
    return {
        {"[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)"}, {"_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"}, {"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"}, {"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"}, {"xl/styles.xml", kStyles}, {"xl/sharedStrings.xml", kShared}, {"xl/worksheets/sheet1.xml", kSheet}};
}

// The table the generator would render: a header row, two rows of amounts, a total row
// whose label spans two columns.
void FillTable(CXlBook& b) {
    b.m_nMinchoFont = kMincho;
    b.m_nGothicFont = kGothic;
    const int nTop = 5; // row 6
    for (int col = 0; col < 4; ++col)
        b.SetColumnWidth(col == 0 ? 16 : 12.625, col);
    const char* heads[] = {"項目", "金額", "差引", "日付"};
    for (int col = 0; col < 4; ++col) {
        CXlCellLook h = Cell(0, heads[col]);
        h.nFontIndex = kGothic;
        h.nShading = 20;
        h.nHorzAlign = 3;
        // Border numbers read back in kTableCells as thin for 1, thick for 2 and double for 4.
        // Horizontal alignment 1 reads back as right, 2 as distributed and 3 as center.
        h.nBorderTop = h.nBorderBottom = h.nBorderLeft = h.nBorderRight = 1;
        b.SetCell(col, nTop, h);
    }
    const char* names[] = {"家賃", "A&B <共益費>"};
    const char* amounts[] = {"85000", "-3000"};
    for (int r = 0; r < 2; ++r) {
        CXlCellLook name = Cell(0, names[r]);
        name.nBorderLeft = 2;
        b.SetCell(0, nTop + 1 + r, name);
        // The same amounts go in with two value types. Type 2 shows -3000 as -3,000円, type 4 as
        // ▲3,000円; the stored number stays negative in both.
        CXlCellLook yen = Cell(2, amounts[r]);
        yen.nHorzAlign = 1;
        yen.nBorderBottom = 4;
        b.SetCell(1, nTop + 1 + r, yen);
        CXlCellLook triangle = Cell(4, amounts[r]);
        triangle.nHorzAlign = 1;
        b.SetCell(2, nTop + 1 + r, triangle);
        // 45000 is a serial day number, which openpyxl reads back as 2023-03-15.
        b.SetCell(3, nTop + 1 + r, Cell(10, "45000"));
    }
    CXlCellLook total = Cell(0, "合計");
    total.nHorzAlign = 2;
    b.SetCell(0, nTop + 3, total);
    b.SetCell(2, nTop + 3, Cell(1, "1234567"));
    // Row index 8, columns 0 to 1, gives A9:B9. B9 gets no cell of its own, so the next value of
    // the row goes to column 2.
    b.m_merges.push_back({nTop + 3, 0, nTop + 3, 1});
}

// Fills the template package's three parts, packs the result with the ZIP writer and
// checks it with unzip; returns the path.
std::string RenderPackage(const std::string& templateXlsx, const std::string& name) {
    auto entries = XlsxHarness::Unpack(templateXlsx);
    EXPECT_FALSE(entries.empty());
    std::string styles, shared, sheet;
    for (const auto& [entry, bytes] : entries) {
        if (entry == "xl/styles.xml")
            styles = bytes;
        else if (entry == "xl/sharedStrings.xml")
            shared = bytes;
        else if (entry == "xl/worksheets/sheet1.xml")
            sheet = bytes;
    }
    // All three parts are parsed before the table is filled, because new cells are matched against
    // the template's strings and styles and numbered after them. The parts are written only when
    // the table is complete.
    CXlBook b;
    EXPECT_TRUE(b.ParseStyles(CString(styles)));
    EXPECT_TRUE(b.ParseSharedStrings(CString(shared)));
    EXPECT_TRUE(b.ParseSheet(CString(sheet)));
    FillTable(b);
    CString newShared, newStyles, newSheet;
    EXPECT_TRUE(b.WriteSharedStrings(newShared));
    EXPECT_TRUE(b.WriteStyles(newStyles));
    // Comes after FillTable and before WriteSheet, so that the written spans already take in the
    // table's columns.
    b.UpdateRowSpans();
    EXPECT_TRUE(b.WriteSheet(newSheet));
    // The table's own column widths replace the template's there.
    // The model writes a default by leaving it out where LibreOffice spells it out.
    ExpectKeeps(sheet, newSheet.str(), {"spans", "ref", "count", "<col", "--same-meaning"});
    ExpectKeeps(styles, newStyles.str(), {"count"});
    ExpectKeeps(shared, newShared.str(), {"count", "uniqueCount"});

    std::string path = TestSupport::TempDir() + "/" + name;
    CZipWriter zip;
    EXPECT_TRUE(zip.Create(path.c_str()));
    // Walks the unpacked entries again so that every part of the template ends up in the new
    // package; only the three rewritten ones get new bytes.
    for (const auto& [entry, bytes] : entries) {
        const std::string& data = entry == "xl/styles.xml"              ? newStyles.str()
                                  : entry == "xl/sharedStrings.xml"     ? newShared.str()
                                  : entry == "xl/worksheets/sheet1.xml" ? newSheet.str()
                                                                        : bytes;
        EXPECT_EQ(ZIP_OK, zip.Add(entry.c_str(), data.data(), static_cast<UINT>(data.size()),
                                  ZIP_SOURCE_MEMORY))
            << entry;
    }
    // The central directory lists the entries already added, so it comes after the last Add and
    // before the file is closed. unzip can test the archive only once it is complete on disk.
    EXPECT_EQ(ZIP_OK, zip.AddCentralDirectory());
    EXPECT_TRUE(zip.CloseFile());
    XlsxHarness::Result unzip = XlsxHarness::Shell("unzip -tqq " + XlsxHarness::Quote(path));
    EXPECT_TRUE(unzip.Ok()) << unzip.out;
    TestSupport::SaveArtifact(path, "table");
    return path;
}

// What openpyxl reads of the table, line by line.
const char* const kTableCells[] = {
    u8"cell A6 type=s value='項目' fmt=General font=ＭＳ ゴシック/10.5/b0/i0/u0/s0 "
    u8"align=center/center border=thin,thin,thin,thin fill=solid:theme:0:0.6",
    u8"cell B6 type=s value='金額' fmt=General font=ＭＳ ゴシック/10.5/b0/i0/u0/s0 "
    u8"align=center/center border=thin,thin,thin,thin fill=solid:theme:0:0.6",
    u8"cell A7 type=s value='家賃' fmt=General font=ＭＳ 明朝/10.5/b0/i0/u0/s0 align=None/center "
    u8"border=thick,-,-,- fill=",
    u8"cell B7 type=n value=85000 fmt=#,##0\"円\" font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=right/center border=-,-,-,double fill=",
    u8"cell C7 type=n value=85000 fmt=#,##0\"円\";\"▲\"#,##0\"円\" font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=right/center border=-,-,-,- fill=",
    u8"cell D7 type=d value='2023-03-15T00:00:00' fmt=mm-dd-yy font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=None/center border=-,-,-,- fill=",
    u8"cell A8 type=s value='A&B <共益費>' fmt=General font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=None/center border=thick,-,-,- fill=",
    u8"cell B8 type=n value=-3000 fmt=#,##0\"円\" font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=right/center border=-,-,-,double fill=",
    u8"cell A9 type=s value='合計' fmt=General font=ＭＳ 明朝/10.5/b0/i0/u0/s0 "
    u8"align=distributed/center border=-,-,-,- fill=",
    u8"cell C9 type=n value=1234567 fmt=#,##0 font=ＭＳ 明朝/10.5/b0/i0/u0/s0 align=None/center "
    u8"border=-,-,-,- fill=",
    u8"merge A9:B9",
    u8"width A-A 16 hidden=0",
    u8"width B-B 12.625 hidden=0",
    u8"validations 1",
    u8"conditional 1",
};

// bPdf: also print it to PDF; once is enough, as every LibreOffice start costs seconds.
void CheckWithReaders(const std::string& xlsx, const std::string& stem, bool bPdf) {
    // Returns void because ASSERT needs that. A failed ASSERT leaves this function only, and the
    // later steps here would have no output to look at.
    XlsxHarness::Result read = XlsxHarness::Run({"read", xlsx});
    ASSERT_TRUE(read.Ok()) << read.out;
    EXPECT_FALSE(Has(read.out, "warning")) << read.out;
    // The line break is part of the search. Without it, a line ending in an empty fill= would also
    // match a cell that has a fill.
    for (const char* line : kTableCells)
        EXPECT_TRUE(Has(read.out, std::string(line) + "\n")) << line << "\n" << read.out;
    EXPECT_TRUE(Has(read.out, u8"header 見出し")) << read.out;
    // These are the template's own formulas in C1, B2, C2 and B4. The table starts at row 6 and
    // must leave them alone.
    EXPECT_TRUE(Has(read.out, "formulas 4")) << read.out;

    std::string outDir = TestSupport::MakeTempSubdir((stem + ".lo").c_str());
    // LibreOffice names its output after the input file, so stem must be the package name without
    // .xlsx.
    XlsxHarness::Result csv = XlsxHarness::Soffice("csv", outDir, {xlsx});
    ASSERT_TRUE(csv.Ok()) << csv.out;
    std::string text = TestSupport::ReadFileBytes(outDir + "/" + stem + ".csv");
    // CSV holds the values as displayed, so this checks the number formats, and fields containing
    // a comma come out quoted. The empty field after 合計 is B9, which the merge covers.
    for (const char* shown : {u8"項目,金額,差引,日付", u8"家賃,\"85,000円\",\"85,000円\"",
                              u8"A&B <共益費>,\"-3,000円\",\"▲3,000円\"", u8"合計,,\"1,234,567\""})
        EXPECT_TRUE(Has(text, shown)) << shown << "\n" << text;
    if (!bPdf)
        return;
    XlsxHarness::Result pdf = XlsxHarness::Soffice("pdf", outDir, {xlsx});
    ASSERT_TRUE(pdf.Ok()) << pdf.out;
    std::string pdfBytes = TestSupport::ReadFileBytes(outDir + "/" + stem + ".pdf");
    // rfind with position 0 can match only at the start, so this checks the PDF signature without
    // scanning the file.
    EXPECT_EQ(0u, pdfBytes.rfind("%PDF", 0));
    EXPECT_GT(pdfBytes.size(), 1000u);
}

TEST(XlWorksheetPackage, TableInAHandMadeTemplateReadsBackInOpenpyxlAndLibreOffice) {
    // Both programs are needed for the checks, and GTEST_SKIP ends the test at the first one
    // missing, so a machine without them reports a skip and not a failure.
    for (const char* tool : {"openpyxl", "soffice"}) {
        std::string missing = XlsxHarness::Missing(tool);
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    std::string source = XlsxHarness::PackWithPython(TemplatePackage(), "hand-template.xlsx");
    std::string xlsx = RenderPackage(source, "hand-table.xlsx");
    CheckWithReaders(xlsx, "hand-table", true);
}

// Runs the same table through a template that LibreOffice has opened and saved again, so the parts
// come in its spelling and not in that of the constants above. The cells read back must be the
// same as for the hand-made template.
TEST(XlWorksheetPackage, TableInATemplateSavedByLibreOffice) {
    for (const char* tool : {"openpyxl", "soffice"}) {
        std::string missing = XlsxHarness::Missing(tool);
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    std::string source = XlsxHarness::PackWithPython(TemplatePackage(), "lo-template.xlsx");
    std::string savedDir = TestSupport::MakeTempSubdir("lo-template.saved");
    // The saved copy keeps the name lo-template.xlsx, so it goes to a directory of its own and is
    // picked up from there below.
    XlsxHarness::Result saved = XlsxHarness::Soffice("xlsx", savedDir, {source});
    ASSERT_TRUE(saved.Ok()) << saved.out;
    std::string xlsx = RenderPackage(savedDir + "/lo-template.xlsx", "lo-table.xlsx");
    CheckWithReaders(xlsx, "lo-table", false);
}

} // namespace
