/*
 * Checks that CXlBook can read the styles part of a spreadsheet template, add only the formats
 * that table cells ask for, and write the rest back unchanged. The template tests share one path:
 * Parsed loads a literal into a book, Look describes a cell, the FindOrAdd methods turn it into
 * indexes, Styles writes the part, and ExpectKeepsTemplate has outside tools compare it with the
 * template. Parsing has to come first, because new entries are numbered after the template's own.
 * Other tests cover border words, refused input, cell references and the tag walker under the
 * book.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "print/XlBook.h"
#include "print/XmlTags.h"
#include "tests/print/XlsxHarness.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A styles part as a spreadsheet program writes one, with constructs the model does not
// parse: decorated fonts, a gradient fill, a diagonal border, protection, dxfs, colours, an
// extension list, a comment that looks like an entry, and a font name outside CP932.
const char* const kTemplate = u8R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">
<numFmts count="2"><numFmt numFmtId="176" formatCode="&quot;$&quot;#,##0;[Red]&quot;$&quot;\-#,##0"/><numFmt numFmtId="200" formatCode="#,##0&quot;円&quot;"/></numFmts>
<fonts count="4" x14ac:knownFonts="1">
 <font><sz val="11"/><color theme="1"/><name val="游ゴシック"/><family val="2"/><charset val="128"/><scheme val="minor"/></font>
 <!-- <font><sz val="10.5"/></font> -->
 <font><b/><i/><u val="double"/><strike/><sz val="10.5"/><color rgb="FFFF0000"/><name val="ＭＳ 明朝"/><family val="1"/><charset val="128"/></font>
 <font><sz val="10.5"/><name val="ＭＳ 明朝"/><family val="1"/><charset val="128"/></font>
 <font><sz val="9"/><name val="𠮷野フォント"/></font>
</fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><gradientFill degree="90"><stop position="0"><color theme="0"/></stop><stop position="1"><color theme="4"/></stop></gradientFill></fill></fills>
<borders count="3"><border><left/><right/><top/><bottom/><diagonal/></border><border diagonalUp="1"><left style="thin"><color indexed="64"/></left><right/><top/><bottom/><diagonal style="thin"><color auto="1"/></diagonal></border><border><left/><right/><top/><bottom style="double"><color rgb="FF0000FF"/></bottom><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"><alignment vertical="center"/></xf></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment vertical="center"/></xf><xf numFmtId="176" fontId="1" fillId="2" borderId="1" xfId="0" applyNumberFormat="1" applyFont="1" applyProtection="1"><protection locked="0"/></xf><xf numFmtId="200" fontId="2" fillId="0" borderId="2" xfId="0" applyNumberFormat="1"/></cellXfs>
<cellStyles count="1"><cellStyle name="標準" xfId="0" builtinId="0"/></cellStyles>
<dxfs count="1"><dxf><font><color rgb="FF9C0006"/></font><fill><patternFill><bgColor rgb="FFFFC7CE"/></patternFill></fill></dxf></dxfs>
<tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>
<colors><mruColors><color rgb="FF00FF00"/></mruColors></colors>
<extLst><ext uri="{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><x14:slicerStyles defaultSlicerStyle="SlicerStyleLight1"/></ext></extLst>
</styleSheet>
)";

// The least a styles part holds: no number formats, no cell style formats, empty sections.
const char* const kBare = u8R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="0"/><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellXfs><dxfs count="0"/></styleSheet>)";

// Fonts only: every section a table needs besides is missing.
const char* const kFontsOnly = u8R"(<?xml version="1.0"?>
<!DOCTYPE styleSheet [ <!ENTITY x "<y>"> ]>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <fonts count="1"><font><sz val="11"/><name val="a&gt;b"/></font></fonts>
  <dxfs count="0"/>
</styleSheet>
)";

// The generator's RTF font numbers of its Mincho and Gothic faces.
const short kMincho = 1, kGothic = 2;

// The default size of 21 half-points is 10.5 points. With kMincho that is the plain font at index
// 2 of kTemplate, so a look with default arguments finds a font there and adds none.
CXlCellLook Look(int nValueType, short nFont = kMincho, short nHalfPoints = 21) {
    CXlCellLook look;
    look.nValueType = nValueType;
    look.nFontIndex = nFont;
    look.nFontSize = nHalfPoints;
    look.nHorzAlign = 9; // no alignment
    look.nVertAlign = 9;
    return look;
}

// Takes the book as const: writing must not change it, so a test may write, add more entries and
// write again. A failed write is reported here and the test goes on with whatever text there is.
std::string Styles(const CXlBook& book) {
    CString out;
    EXPECT_TRUE(book.WriteStyles(out));
    return out.str();
}

// A book that has read one template. The two font numbers are set because a look names its font
// only by RTF number, and the book has to know which of them is Mincho and which is Gothic.
struct Parsed {
    CXlBook book;
    explicit Parsed(const char* text) {
        book.m_nMinchoFont = kMincho;
        book.m_nGothicFont = kGothic;
        // gtest's ASSERT macros cannot be used in a constructor, so a failed parse is reported and
        // the test still runs on.
        EXPECT_TRUE(book.ParseStyles(CString(text))) << book.GetError();
    }
};

// The search goes on one character after each hit, so overlapping hits count as well.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The output is well-formed and keeps every element of the template; counts may grow.
void ExpectKeepsTemplate(const std::string& before, const std::string& after, const char* name) {
    XlsxHarness::Result lint = XlsxHarness::Xmllint(after, name);
    EXPECT_TRUE(lint.Ok()) << lint.out << after;
    XlsxHarness::Result lost = XlsxHarness::LostElements(before, after, {"count"});
    EXPECT_TRUE(lost.Ok()) << lost.out;
}

// kFontsOnly takes part too: its missing sections may be added only when an entry is asked for,
// not by reading or writing alone.
TEST(XlStyles, TemplatesComeBackByteForByteWhenNothingWasAsked) {
    for (const char* text : {kTemplate, kBare, kFontsOnly}) {
        Parsed p(text);
        EXPECT_EQ(text, Styles(p.book));
        EXPECT_EQ(text, Styles(p.book)) << "writing twice gives the same text";
    }
}

TEST(XlStyles, ReadsEveryEntryAtItsIndex) {
    Parsed p(kTemplate);
    const CXlBook& b = p.book;
    ASSERT_EQ(2u, b.m_numFmts.size());
    // The code is stored decoded, with plain quotes for &quot;, while the backslash belongs to the
    // number format and stays.
    EXPECT_EQ(u8"\"$\"#,##0;[Red]\"$\"\\-#,##0", b.m_numFmts[0].m_strFormatCode);
    ASSERT_EQ(4u, b.m_fonts.size()) << "a comment inside the section is no font";
    EXPECT_TRUE(b.m_fonts[1].m_bBold && b.m_fonts[1].m_bItalic && b.m_fonts[1].m_bUnderline &&
                b.m_fonts[1].m_bStrike);
    // A colour is kept as the text of its attributes, so theme, indexed, auto and rgb colours can
    // all be stored the same way.
    EXPECT_EQ("rgb=\"FFFF0000\"", b.m_fonts[1].m_strColor);
    EXPECT_EQ(10.5, b.m_fonts[2].m_dSize);
    EXPECT_TRUE(b.m_fonts[2].IsPlain());
    ASSERT_EQ(3u, b.m_fills.size());
    EXPECT_TRUE(b.m_fills[2].m_bGradient);
    ASSERT_EQ(3u, b.m_borders.size());
    // Attributes of the border element itself are kept as text too; they are what sets this border
    // apart from one that only has the same lines.
    EXPECT_EQ("diagonalUp=\"1\"", b.m_borders[1].m_strAttributes);
    EXPECT_EQ("thin", b.m_borders[1].m_diagonal.m_strStyle);
    EXPECT_EQ("auto=\"1\"", b.m_borders[1].m_diagonal.m_strColor);
    EXPECT_EQ("double", b.m_borders[2].m_bottom.m_strStyle);
    ASSERT_EQ(1u, b.m_cellStyleXfs.size());
    ASSERT_EQ(3u, b.m_cellXfs.size());
    EXPECT_EQ("center", b.m_cellXfs[0].m_strVertical);
    EXPECT_TRUE(b.m_cellXfs[1].m_bApplyFont);
    // The apply flags come from the attributes as written: this xf sets applyFont but has no
    // applyAlignment.
    EXPECT_FALSE(b.m_cellXfs[1].m_bApplyAlignment);
    ASSERT_EQ(1u, b.m_cellStyles.size());
    EXPECT_EQ(u8"標準", b.m_cellStyles[0].m_strName);
}

TEST(XlStyles, LookupsKeepTheFirstMatchingEntryOfTheTemplate) {
    Parsed p(kTemplate);
    CXlBook& b = p.book;
    // The bold Mincho 10.5 comes first, but a table cell takes the plain one.
    EXPECT_EQ(2, b.FindOrAddFont(Look(0, kMincho, 21)));
    // The template's own "#,##0"円"" keeps its id; no format is added for it.
    EXPECT_EQ(200, b.GetNumFmtId(Look(2)));
    // Kind 4 is a double line, so the look resolves part by part to the template's last xf: number
    // format 200, font 2, fill 0 and border 2.
    CXlCellLook bottomDouble = Look(2);
    bottomDouble.nBorderBottom = 4;
    EXPECT_EQ(2, b.FindOrAddBorder(bottomDouble)) << "colours take no part";
    // Same ids and no alignment: the template's xf, whatever its apply flags.
    EXPECT_EQ(2, b.FindOrAddXf(bottomDouble));
    EXPECT_EQ(3u, b.m_cellXfs.size());
    EXPECT_EQ(2u, b.m_numFmts.size());
    EXPECT_EQ(kTemplate, Styles(b)) << "finding adds nothing";
}

// Asks for a look of which every part is new, then checks the index of each part, the reuse on a
// second request and the text written.
TEST(XlStyles, AddedEntriesFollowTheTemplatesOwn) {
    Parsed p(kTemplate);
    CXlBook& b = p.book;
    // 20 half-points are 10 points. The template has no Gothic font of that size, so a fifth font
    // is added at index 4.
    CXlCellLook gothic = Look(4, kGothic, 20);
    gothic.nShading = 20;
    gothic.nBorderLeft = 1;
    // The left and diagonal lines match those of the template's border 1, but that one also
    // carries diagonalUp, so it must not be taken.
    gothic.nBorderDiagonal = 1;
    gothic.nHorzAlign = 3;
    gothic.nVertAlign = 1;
    int xf = b.FindOrAddXf(gothic);
    EXPECT_EQ(3, xf);
    const CXlXf& x = b.m_cellXfs[3];
    EXPECT_EQ(201, x.m_nNumFmtId) << "above the template's largest id";
    EXPECT_EQ(4, x.m_nFontId);
    EXPECT_EQ(3, x.m_nFillId) << "the gradient fill is never taken";
    EXPECT_EQ(3, x.m_nBorderId) << "the template's diagonal border has its own settings";
    // A new xf raises the apply flag of each part, here with all five parts set by the look.
    EXPECT_TRUE(x.m_bApplyNumberFormat && x.m_bApplyFont && x.m_bApplyFill && x.m_bApplyBorder &&
                x.m_bApplyAlignment);
    // The second request must find the entry that the first one added.
    EXPECT_EQ(xf, b.FindOrAddXf(gothic));
    EXPECT_EQ(202, b.FindOrAddNumFmt("#,##0\"坪\""));
    // For value type 3 the format comes from the cell's text: "-1,234坪" gives #,##0"坪", the format
    // added just above, and so the same id.
    EXPECT_EQ(202, b.GetNumFmtId([] {
        CXlCellLook l = Look(3);
        l.strText = "-1,234坪";
        return l;
    }()));

    std::string out = Styles(b);
    ExpectKeepsTemplate(kTemplate, out, "added.xml");
    EXPECT_NE(std::string::npos,
              out.find(u8"<numFmt numFmtId=\"201\" "
                       u8"formatCode=\"#,##0&quot;円&quot;;&quot;▲&quot;#,##0&quot;円&quot;\"/>"));
    EXPECT_NE(std::string::npos, out.find(u8"<name val=\"ＭＳ ゴシック\"/>"));
    // Shading 20 is expected as tint 0.6, and FillsBordersAndTheNoBorderOption expects -1 for 100;
    // both fit 1 - shading / 50.
    EXPECT_NE(std::string::npos, out.find("<fgColor theme=\"0\" tint=\"0.6\"/>"));
    // Two formats of the template and the two added here make 4. The counts below grow by one
    // each, and the fonts element keeps its other attribute.
    EXPECT_NE(std::string::npos, out.find("<numFmts count=\"4\">"));
    EXPECT_NE(std::string::npos, out.find("<fonts count=\"5\" x14ac:knownFonts=\"1\">"));
    EXPECT_NE(std::string::npos, out.find("<cellXfs count=\"4\">"));
    EXPECT_NE(std::string::npos, out.find("<cellStyles count=\"1\">")) << "untouched";
    // One cell style xf, three cell xfs of the template and the new one make five.
    EXPECT_EQ(Count(out, "<xf "), 5u);
    // The template has a font name outside CP932, which would not survive a trip through the
    // program's code page.
    EXPECT_TRUE(IsValidUtf8(out));
}

// kFontsOnly has just fonts and dxfs. One look has to create number formats before the fonts, and
// fills, borders and cell xfs between the fonts and dxfs.
TEST(XlStyles, MissingSectionsAreAddedWhereTheSchemaPutsThem) {
    Parsed p(kFontsOnly);
    CXlBook& b = p.book;
    CXlCellLook look = Look(2);
    look.nShading = 10;
    look.nBorderTop = 2;
    // There was no cell xf before, so the new one gets index 0.
    EXPECT_EQ(0, b.FindOrAddXf(look));
    // Ids below 164 are left to built-in formats, so numbering starts there even when the template
    // has no formats of its own.
    EXPECT_EQ(164, b.m_numFmts[0].m_nNumFmtId) << "the first id a template leaves free";
    std::string out = Styles(b);
    ExpectKeepsTemplate(kFontsOnly, out, "missing.xml");
    // A section that is not found gives npos, the largest size_t, and so fails the comparison in
    // which it should be the smaller one.
    size_t numFmts = out.find("<numFmts"), fonts = out.find("<fonts"), fills = out.find("<fills"),
           borders = out.find("<borders"), cellXfs = out.find("<cellXfs"), dxfs = out.find("<dxfs");
    EXPECT_LT(numFmts, fonts);
    EXPECT_LT(fonts, fills);
    EXPECT_LT(fills, borders);
    EXPECT_LT(borders, cellXfs);
    EXPECT_LT(cellXfs, dxfs);
    EXPECT_EQ(std::string::npos, out.find("xfId=")) << "no cell style format to point to";

    // A self-closing section opens to take its first entry.
    Parsed bare(kBare);
    EXPECT_EQ(164, bare.book.FindOrAddNumFmt("0.0"));
    std::string outBare = Styles(bare.book);
    EXPECT_NE(std::string::npos,
              outBare.find(
                  "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"));
    ExpectKeepsTemplate(kBare, outBare, "bare.xml");
}

TEST(XlStyles, FillsBordersAndTheNoBorderOption) {
    // kBare has one fill and one border, so the first of each that is added gets index 1.
    Parsed p(kBare);
    CXlBook& b = p.book;
    EXPECT_EQ(0, b.FindOrAddFill(Look(0))) << "no shading: the template's first fill";
    CXlCellLook shaded = Look(0);
    shaded.nShading = 100;
    EXPECT_EQ(1, b.FindOrAddFill(shaded));
    // The same shading again must return the fill just added, not a second one.
    EXPECT_EQ(1, b.FindOrAddFill(shaded));
    EXPECT_EQ("theme=\"0\" tint=\"-1\"", b.m_fills[1].m_strFgColor);

    CXlCellLook lined = Look(0);
    // 17 is a thick line. 200 is no known kind and falls back to thin, so an odd value still draws
    // a line.
    lined.nBorderTop = 17;
    lined.nBorderRight = 200;
    EXPECT_EQ(1, b.FindOrAddBorder(lined));
    EXPECT_EQ("thick", b.m_borders[1].m_top.m_strStyle);
    EXPECT_EQ("thin", b.m_borders[1].m_right.m_strStyle);
    EXPECT_EQ("indexed=\"64\"", b.m_borders[1].m_top.m_strColor);
    // Only sides that have a line get a colour; the left side has none and stays empty.
    EXPECT_EQ("", b.m_borders[1].m_left.m_strColor);

    // The option is switched on after a border was already added. That border stays in the book,
    // but from here on a look with lines gets border 0, the template's first.
    b.m_bNoBorders = TRUE;
    lined.nBorderBottom = 5;
    int xf = b.FindOrAddXf(lined);
    EXPECT_EQ(0, b.m_cellXfs[xf].m_nBorderId);
    // The two are the template's border and the one added before the option was set.
    EXPECT_EQ(2u, b.m_borders.size()) << "no border is added";
    ExpectKeepsTemplate(kBare, Styles(b), "fills.xml");
}

TEST(XlStyles, BorderWordsAndNumberFormatsByKind) {
    // Kind 0 means no line. Numbers with no word of their own, such as 8, 16, 18 and 255, give
    // "thin" and not an empty word, which would lose the line.
    const std::pair<int, const char*> words[] = {{0, ""},        {1, "thin"},        {2, "thick"},
                                                 {3, "thin"},    {4, "double"},      {5, "dotted"},
                                                 {6, "dashed"},  {7, "hair"},        {8, "thin"},
                                                 {9, "dashDot"}, {10, "dashDotDot"}, {16, "thin"},
                                                 {17, "thick"},  {18, "thin"},       {255, "thin"}};
    for (auto [kind, word] : words)
        EXPECT_STREQ(word, GetBorderStyleName(kind)) << kind;

    // This book has read no template: these value types map to fixed built-in ids, and the unknown
    // type 99 gives 0, so no format entry has to be added.
    CXlBook b;
    const std::pair<int, int> ids[] = {{0, 0}, {1, 3}, {10, 14}, {11, 51}, {12, 36}, {99, 0}};
    for (auto [type, id] : ids)
        EXPECT_EQ(id, b.GetNumFmtId(Look(type))) << type;
    EXPECT_TRUE(b.m_numFmts.empty());
}

// A part is taken whole or not at all: each case must leave the book marked as broken, with an
// error text, no fonts and no output.
TEST(XlStyles, BrokenPartsAreRefusedAndNothingIsWritten) {
    std::string whole = kTemplate;
    // The cut inside a tag ends the text at "<fil". In the case that is not UTF-8, the byte 0x82
    // can only continue a character and never start one.
    const std::pair<const char*, std::string> cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"cut inside a tag", whole.substr(0, whole.find("<fills") + 4)},
        {"no closing tag", whole.substr(0, whole.find("</styleSheet>"))},
        {"tags crossed", u8"<styleSheet><fonts><font></fonts></font></styleSheet>"},
        {"not UTF-8", "<styleSheet><fonts count=\"1\"><font><name "
                      "val=\"\x82\xa0\"/></font></fonts></styleSheet>"},
        {"another part", "<?xml version=\"1.0\"?><sst count=\"0\"/>"},
        {"two font sections", "<styleSheet><fonts/><fonts/></styleSheet>"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        CXlBook b;
        EXPECT_FALSE(b.ParseStyles(CString(text))) << name;
        EXPECT_TRUE(b.IsBroken()) << name;
        EXPECT_EQ(CString("テンプレートの書式を読み取れませんでした"), b.GetError()) << name;
        EXPECT_TRUE(b.m_fonts.empty()) << name;
        // Filled beforehand, so the test can tell that a refused write leaves the caller's text
        // alone and doesn't even clear it.
        CString out = "untouched";
        EXPECT_FALSE(b.WriteStyles(out)) << name;
        EXPECT_EQ(CString("untouched"), out) << name;
    }
}

// Random table cells: one cell format per distinct look, the same index for the same look.
TEST(XlStyles, RandomRequestsGiveOneFormatPerDistinctLook) {
    // Fixed seeds make a failure repeatable; the seed and the request number are part of the
    // message.
    for (unsigned seed : {1u, 2u, 3u}) {
        Parsed p(kTemplate);
        CXlBook& b = p.book;
        std::mt19937 rng(seed);
        // Uses the raw numbers of mt19937, which the C++ standard fixes, while the results of the
        // standard distributions may differ from one library to another.
        auto pick = [&](std::initializer_list<int> values) {
            return values.begin()[rng() % values.size()];
        };
        using LookKey = std::tuple<int, int, int, int, int, int, int, int, int, int, int>;
        // Maps each distinct look to the index it got first.
        std::map<LookKey, int> seen;
        for (int i = 0; i < 2000; ++i) {
            CXlCellLook l;
            // Each type here has a format id of its own, for example 0 for type 0, 3 for type 1
            // and 200 for type 2, so two types never fall together in one xf. Type 3 is left out
            // because its format depends on the text.
            l.nValueType = pick({0, 1, 2, 4, 10, 11, 12});
            l.nFontIndex = static_cast<short>(pick({0, kMincho, kGothic}));
            l.nFontSize = static_cast<short>(pick({18, 21, 22}));
            l.nShading = static_cast<BYTE>(pick({0, 10, 20}));
            l.nBorderTop = static_cast<BYTE>(pick({0, 1, 2}));
            l.nBorderBottom = static_cast<BYTE>(pick({0, 1, 5}));
            l.nBorderLeft = static_cast<BYTE>(pick({0, 1}));
            l.nBorderRight = static_cast<BYTE>(pick({0, 3}));
            l.nHorzAlign = static_cast<BYTE>(pick({0, 1, 3, 9}));
            l.nVertAlign = static_cast<BYTE>(pick({0, 2, 9}));
            // Kinds 1 and 3 draw the same thin line: one look.
            LookKey key{l.nValueType,
                        l.nFontIndex,
                        l.nFontSize,
                        l.nShading,
                        l.nBorderTop,
                        l.nBorderBottom,
                        l.nBorderLeft,
                        l.nBorderRight == 0 ? 0 : 1,
                        l.nHorzAlign,
                        l.nVertAlign,
                        0};
            int xf = b.FindOrAddXf(l);
            // emplace leaves an existing entry alone, so a repeated look is compared with the
            // index of its first request.
            auto [it, fresh] = seen.emplace(key, xf);
            EXPECT_EQ(it->second, xf) << "seed " << seed << " request " << i;
        }
        // Equal sizes mean that no index was given to two looks; the check in the loop covers the
        // other direction, one look with two indexes.
        std::set<int> distinct;
        for (const auto& [key, xf] : seen)
            distinct.insert(xf);
        EXPECT_EQ(seen.size(), distinct.size()) << "two looks never share a format";
        // The three template xfs stay and none is reused. The last one, for example, would need a
        // double line at the bottom, which pick never offers.
        EXPECT_EQ(3 + distinct.size(), b.m_cellXfs.size()) << "no template xf has such a look";
        // Compares the stored xfs by content, the template's own included, so a duplicate would be
        // noticed even if no request returned its index.
        std::set<std::tuple<int, int, int, int, std::string, std::string>> xfs;
        for (const CXlXf& x : b.m_cellXfs)
            xfs.emplace(x.m_nNumFmtId, x.m_nFontId, x.m_nFillId, x.m_nBorderId, x.m_strHorizontal,
                        x.m_strVertical);
        EXPECT_EQ(b.m_cellXfs.size(), xfs.size());
        ExpectKeepsTemplate(kTemplate, Styles(b), "random.xml");
    }
}

TEST(XlStyles, CellReferences) {
    // Rows and columns count from 0. Column letters have no zero digit, so 25 is Z and 26 is AA;
    // 701 is the last with two letters, ZZ, and 702 is AAA. The last pair is the corner of the
    // largest sheet.
    const std::tuple<int, int, const char*> refs[] = {
        {0, 0, "A1"},   {0, 25, "Z1"},   {9, 26, "AA10"},  {0, 51, "AZ1"},
        {0, 52, "BA1"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}, {1048575, 16383, "XFD1048576"}};
    for (auto [row, col, text] : refs)
        EXPECT_EQ(text, MakeCellRef(row, col));

    int r1, c1, r2, c2;
    // An ASSERT, because the four numbers are not set before the call and would be read below
    // after a failure.
    ASSERT_TRUE(ParseRangeRef("AA1:AB2", r1, c1, r2, c2));
    EXPECT_EQ(std::make_tuple(0, 26, 1, 27), std::make_tuple(r1, c1, r2, c2));
    // Small letters are accepted, and the numbers returned count from 0: b3 is row 2, column 1.
    ASSERT_TRUE(ParseRangeRef("b3:XFD1048576", r1, c1, r2, c2));
    EXPECT_EQ(std::make_tuple(2, 1, 1048575, 16383), std::make_tuple(r1, c1, r2, c2));
    // Refused are a single cell, a missing corner or row, columns past XFD, row 0, rows past
    // 1048576, trailing characters and the empty text.
    for (const char* bad :
         {"A1", "A1:", ":B2", "A1:B", "XFE1:XFE2", "A0:B1", "A1:B1048577", "A1:B2x", ""})
        EXPECT_FALSE(ParseRangeRef(bad, r1, c1, r2, c2)) << bad;
}

TEST(XlStyles, TagWalkerReadsWhatTheSchemaAllows) {
    std::vector<XmlToken> tokens;
    // A '>' inside an attribute value and a document type with an internal subset.
    std::string text = "<!DOCTYPE a [<!ENTITY e \"<b>\">]><a x=\"1>2\"><b/>t<![CDATA[<c>]]></a>";
    ASSERT_TRUE(TokenizeXml(text, tokens));
    // The six are the document type, the start of a, the empty b, the text, the CDATA section and
    // the end of a. The tags inside the document type and the CDATA section must not become tokens
    // of their own.
    ASSERT_EQ(6u, tokens.size());
    EXPECT_EQ(XmlToken::kOther, tokens[0].kind);
    // begin and end are offsets into the text, with end one past the last character; the '>'
    // inside the value doesn't end the tag.
    EXPECT_EQ("<a x=\"1>2\">", text.substr(tokens[1].begin, tokens[1].end - tokens[1].begin));
    // match holds the index of the token with the closing tag, here the last of the six.
    EXPECT_EQ(5u, tokens[1].match);
    EXPECT_EQ(XmlToken::kEmpty, tokens[2].kind);
    // Depth counts the open elements around a token, so b inside a has depth 1.
    EXPECT_EQ(1, tokens[2].depth);
    EXPECT_EQ("1>2", XmlAttribute("<a x=\"1>2\">", "x"));
    EXPECT_EQ("", XmlAttribute("<a xx=\"1\">", "x")) << "whole names only";
    // XmlAttribute gives an empty text for a missing attribute as well, so only FindXmlAttribute
    // can tell missing from empty.
    std::string_view v;
    EXPECT_TRUE(FindXmlAttribute("<col hidden=\"\"/>", "hidden", v)) << "present though empty";
    // An existing attribute changes its value in place. In the next check a missing one is added
    // at the end, before the slash of a self-closing tag.
    EXPECT_EQ("<a y=\"2\" x=\"5\"/>", SetXmlAttribute("<a y=\"2\" x=\"1\"/>", "x", "5"));
    EXPECT_EQ("<a y=\"2\" x=\"5\"/>", SetXmlAttribute("<a y=\"2\"/>", "x", "5"));
    EXPECT_EQ("<a y=\"2\"/>", RemoveXmlAttribute("<a y=\"2\" x=\"1\"/>", "x"));
    EXPECT_EQ(u8"a<b>&\"'\u00e9", XmlDecode("a&lt;b&gt;&amp;&quot;&apos;&#xe9;"));
    // The control character is dropped because XML 1.0 cannot hold it, even as a reference. Quotes
    // may stand in element text as they are.
    EXPECT_EQ("a&lt;b&gt;&amp;\"", EscapeXmlText("a<b>&\"\x01"));
    // In an attribute the double quote must be escaped, since it would end the value; '>' may
    // stay.
    EXPECT_EQ("a&lt;b>&amp;&quot;", EscapeXmlAttribute("a<b>&\""));
}

// A styles part as LibreOffice saves it: its own idioms (attributes written out as "false",
// many built-in formats, its cellStyles) come back unchanged, and take new formats.
TEST(XlStyles, StylesSavedByLibreOffice) {
    // The test needs LibreOffice, so it is skipped with the reason where that is not installed.
    std::string missing = XlsxHarness::Missing("soffice");
    if (!missing.empty())
        GTEST_SKIP() << missing;
    // A small workbook around kTemplate: content types, relationships and one sheet whose two
    // cells use xfs 1 and 2.
    const std::map<std::string, std::string> minimal = {{"[Content_Types].xml",
                                                         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)"},
                                                        {"_rels/.rels",
                                                         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
                                                        {"xl/workbook.xml",
                                                         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
                                                        {"xl/_rels/workbook.xml.rels",
                                                         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
                                                        {"xl/styles.xml", kTemplate},
                                                        {"xl/worksheets/sheet1.xml",
                                                         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" s="1"><v>1234</v></c><c r="B1" s="2"><v>5</v></c></row></sheetData></worksheet>)"}};
    std::string source = XlsxHarness::PackWithPython(minimal, "lo-source.xlsx");
    // The saved file has the same name as the source, so it goes to a folder of its own.
    std::string outDir = TestSupport::MakeTempSubdir("lo-saved");
    XlsxHarness::Result saved = XlsxHarness::Soffice("xlsx", outDir, {source});
    ASSERT_TRUE(saved.Ok()) << saved.out;
    std::string styles;
    for (const auto& [name, bytes] : XlsxHarness::Unpack(outDir + "/lo-source.xlsx")) {
        if (name == "xl/styles.xml")
            styles = bytes;
    }
    ASSERT_FALSE(styles.empty());

    Parsed p(styles.c_str());
    CXlBook& b = p.book;
    // Nothing has been asked for yet, so the text must come back byte for byte, as with the
    // literal templates.
    EXPECT_EQ(styles, Styles(b));
    // Found before the request below, so that the new format's id can be compared with what
    // LibreOffice wrote.
    int nTemplateMax = 0;
    for (const CXlNumFmt& f : b.m_numFmts)
        nTemplateMax = std::max(nTemplateMax, f.m_nNumFmtId);
    size_t nXfs = b.m_cellXfs.size();
    CXlCellLook look = Look(4, kGothic, 22);
    look.nShading = 30;
    look.nBorderBottom = 2;
    look.nHorzAlign = 1;
    int xf = b.FindOrAddXf(look);
    // An index equal to the old number of xfs shows that the look matched none of them and was
    // added at the end.
    EXPECT_EQ(static_cast<int>(nXfs), xf);
    // The id must be above the largest in the file, and above 163 even when the file has no
    // formats of its own.
    EXPECT_GT(b.m_cellXfs[xf].m_nNumFmtId, std::max(nTemplateMax, 163));
    std::string out = Styles(b);
    ExpectKeepsTemplate(styles, out, "libreoffice.xml");
}

} // namespace
