/*
 * Exercises the RTF text helpers as free functions and then the document engine through a fixture
 * that feeds it placeholder values from an in-memory table. A test fills the table, renders a
 * template string or a file in a temporary template folder, and compares the resulting text, the
 * names asked, the pauses taken and the message boxes shown. Pauses reach a recording hook, which
 * can also run a callback to change things in mid-wait. The agency settings are global, so the
 * fixture saves the folders and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/PlaceholderSource.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

std::vector<DWORD> g_pauses;
std::function<void(DWORD)> g_onPause;

void RecordPause(DWORD ms) {
    g_pauses.push_back(ms);
    if (g_onPause)
        g_onPause(ms);
}

// Answers from a table of names; anything else is unknown.
class TableSource : public CPlaceholderSource {
public:
    struct Entry {
        CString value;
        int kind;
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> asked;

    // Logs the name before the lookup, so unanswered names show up in asked too. An unknown name
    // returns 0 and leaves v as it came; an entry of kind 0 also returns 0 but fills v, so only
    // the value tells the two apart.
    int Answer(const CString& n, CString& v) {
        asked.push_back(n.str());
        auto it = entries.find(n.str());
        if (it == entries.end())
            return 0;
        v = it->second.value;
        return it->second.kind;
    }
    int GetPropertyValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetTenantValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetDetailTable(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetDateValue(CReplaceDoc&, const CString& n, CString& v) override { return Answer(n, v); }
};

class RtfEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pauses.clear();
        g_onPause = nullptr;
        m_oldHook = SetDocumentPauseHook(RecordPause);
        doc.SetPlaceholderSource(&source);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // A callback may refer to locals of the test body, which are gone by now, so none may stay
        // behind for a later pause.
        g_onPause = nullptr;
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
    }
    // Kind 1 marks a plain value, which the engine escapes; kind 0 marks finished markup, which
    // goes in as it is. Setting a name again overwrites its entry, which lets a loop reuse one
    // name.
    void Set(const char* name, const char* value, int kind = 1) {
        source.entries[CString(name).str()] = TableSource::Entry{value, kind};
    }
    static CString Esc(const char* text) { return EscapeRtfText(text); }
    CString Render(const CString& strTemplate) {
        CString strText = strTemplate;
        doc.RenderRtf(strText, nullptr, nullptr);
        return strText;
    }

    CReplaceDoc doc;
    TableSource source;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc, m_savedOther;
    std::string m_osTemplate, m_osDoc;
};

// Double-byte characters become two hex escapes even when the second byte is plain ASCII: 右 is 89
// 45 and gives \'89\'45. The half-width ｱ stays one raw byte, b1. CR LF becomes \par with a break
// after it, while a lone LF vanishes, so b and c join. The expected b1 and 1 are separate literals
// because the hex escape would otherwise take the digit in.
TEST(RtfTextTest, EscapeRtfTextWritesEachCharacterAsRtf) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"物件", "\\'95\\'a8\\'8c\\'8f"},
        {"⊂左", "\\ql \\'8d\\'b6"},
        {"⊃右", "\\qr \\'89\\'45"},
        {"a\r\nb\nc", "a\\par \r\nbc"},
        {"x\ty", "x\\tab y"},
        {"{a}\\b", "\\{a\\}\\\\b"},
        {"ｱ1", "\xb1"
               "1"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), CString(EscapeRtfText(c.in))) << c.in;
}

TEST(RtfTextTest, RemoveRtfLineBreaksKeepsPlainDataLines) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\\rtf1\r\n\\par a\r\n}", "{\\rtf1 \\par a}"},
        // Hex lines of a picture keep their breaks up to the next control word.
        {"{\\pict\\pngblip\r\n89504e47\r\n0d0a1a0a\r\n}\\par\r\n",
         "{\\pict\\pngblip 89504e47\r\n0d0a1a0a\r\n}\\par "},
        {"plain\r\ntext", "plain\r\ntext"},
        {"\\a\r\n\\b\r\n", "\\a \\b "},
        // A break that ends a control word still ends it.
        {"{\\loch\r\nRoom }{\\b\r\n 12}{\\f3\r\n-}", "{\\loch Room }{\\b  12}{\\f3 -}"},
        {"{\\'82\r\nA}{\\\\\r\nA}{\\b}\r\n}", "{\\'82A}{\\\\A}{\\b}}"},
        {"\\par\r\n\\'95", "\\par \\'95"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CString s = c.in;
        RemoveRtfLineBreaks(s);
        EXPECT_EQ(CString(c.out), s) << c.in;
    }
}

// The \f12 entry has \fswiss, \fprq2, \fcharset128 and \fnil between its number and its name, so
// the lookup must pass words that begin like \f but carry no font number. A name with no font
// entry before it gives -1, even if a \f3 follows.
TEST(RtfTextTest, FindRtfFontIndexTakesTheEntryBeforeTheName) {
    CString strMincho = EscapeRtfText("ＭＳ 明朝");
    CString strGothic = EscapeRtfText("ＭＳ ゴシック");
    CString rtf = "{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fnil\\fcharset128 " + strMincho +
                  ";}{\\f12\\fswiss\\fprq2\\fcharset128\\fbidi\\fnil\\fcharset128 " + strGothic +
                  ";}}";
    EXPECT_EQ(1, FindRtfFontIndex(rtf, "ＭＳ 明朝"));
    EXPECT_EQ(12, FindRtfFontIndex(rtf, "ＭＳ ゴシック"));
    EXPECT_EQ(-1, FindRtfFontIndex(rtf, "ＭＳ Ｐ明朝"));
    EXPECT_EQ(-1, FindRtfFontIndex(strMincho + " {\\f3 x}", "ＭＳ 明朝"));
}

TEST(RtfTextTest, FreeFontNumberPassesEveryNumberTheTextNamesAsAFont) {
    // Defined, default and associated fonts are taken; a size, an escaped backslash and a
    // hex byte name no font.
    CString rtf = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 A;}{\\f2 B;}}\\pard\\af3\\fs4 "
                  "\\\\f5 x\\'f6}";
    // 0 and 2 are defined, 1 is the default and 3 is an associated font, so the first free number
    // from 0 is 4. Starting at 5 gives 5 itself, since the f5 after an escaped backslash is text.
    EXPECT_EQ(4, FindFreeRtfFontNumber(rtf, 0));
    EXPECT_EQ(5, FindFreeRtfFontNumber(rtf, 5));
    EXPECT_TRUE(RtfSelectsFont(rtf, 2));
    // \af3 reserves the number 3, yet it doesn't count as selecting font 3.
    for (int n : {3, 4, 5, 6})
        EXPECT_FALSE(RtfSelectsFont(rtf, n)) << n;
}

// The entry goes before the closing brace of an existing font table, and the escaped brace in the
// name A\{ must not upset the brace count. Without a table a new one goes in after the header
// words and before \pard or the text. Text that isn't RTF comes back unchanged.
TEST(RtfTextTest, AddedFontJoinsTheFontTableOrMakesOne) {
    const CString strEntry = "{\\f7\\fnil\\fcharset128 " + CString(EscapeRtfText("ＭＳ 明朝")) +
                             "{\\*\\falt IPAMincho};}";
    struct Case {
        const char* in;
        CString out;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 A\\{;}}\\pard x}",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 A\\{;}" + strEntry + "}\\pard x}"},
        {"{\\rtf1\\ansi\\ansicpg932\\deff0\r\n\\pard x}",
         "{\\rtf1\\ansi\\ansicpg932\\deff0\r\n{\\fonttbl" + strEntry + "}\\pard x}"},
        {"{\\rtf1 x}", "{\\rtf1 {\\fonttbl" + strEntry + "}x}"},
        {"no RTF", "no RTF"},
    };
    for (const Case& c : cases) {
        CString s = c.in;
        AddRtfFont(s, 7, "ＭＳ 明朝");
        EXPECT_EQ(c.out, s) << c.in;
    }
}

// One millimetre is 1440 / 25.4 = 56.69 twips, which gives 56, and -56.69 gives -56 rather than
// -57.
TEST(RtfTextTest, MmToTwipsCutsTowardsZero) {
    EXPECT_EQ(1440, MmToTwips(25.4));
    EXPECT_EQ(56, MmToTwips(1.0));
    EXPECT_EQ(-56, MmToTwips(-1.0));
    EXPECT_EQ(0, MmToTwips(0.0));
}

TEST_F(RtfEngineTest, ColourTableSkipsTheAutomaticColourAndGrows) {
    EXPECT_TRUE(
        doc.ParseRtfColorTable("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"));
    ASSERT_EQ(2, doc.m_nRtfColorCount);
    // Colours are stored as red + green * 256 + blue * 65536. The array starts at 0 but
    // FindColorIndex counts from 1, because index 0 is the automatic colour; 0 also means not
    // found.
    EXPECT_EQ(255u, doc.m_rtfColorTable[0]);
    EXPECT_EQ(255u * 65536, doc.m_rtfColorTable[1]);
    EXPECT_EQ(2, doc.FindColorIndex(255u * 65536));
    EXPECT_EQ(0, doc.FindColorIndex(0x00FF00));

    EXPECT_FALSE(doc.ParseRtfColorTable("{\\rtf1 no table}"));
    EXPECT_EQ(0, doc.m_nRtfColorCount);

    // Components keep their low byte; a missing one is 0; empty entries are not colours;
    // the table ends at its brace.
    EXPECT_TRUE(doc.ParseRtfColorTable(
        "{\\colortbl;;\\red300\\blue1;\\red1\\green2\\blue3;}{\\red9\\green9\\blue9;}"));
    ASSERT_EQ(2, doc.m_nRtfColorCount);
    // 300 keeps 300 - 256 = 44, or 2C hex, as red; the missing green gives 00 and blue is 01.
    EXPECT_EQ(0x01002Cu, doc.m_rtfColorTable[0]);
    EXPECT_EQ(0x030201u, doc.m_rtfColorTable[1]);

    CString strBig = "{\\colortbl;";
    // Green goes up by one after 256 entries, so all 300 colours differ. The last one, i = 299,
    // has red 43 and green 1 and sits at index 300.
    for (int i = 0; i < 300; ++i)
        strBig.AppendFormat("\\red%d\\green%d\\blue0;", i % 256, i / 256);
    strBig += "}";
    EXPECT_TRUE(doc.ParseRtfColorTable(strBig));
    EXPECT_EQ(300, doc.m_nRtfColorCount);
    EXPECT_EQ(300, doc.FindColorIndex(0x0100 * 1 + 43));
    // Cut short: no endless loop, what was read stays.
    EXPECT_TRUE(doc.ParseRtfColorTable("{\\colortbl;\\red1\\gre"));
    EXPECT_EQ(1, doc.m_nRtfColorCount);
}

TEST_F(RtfEngineTest, ReplaceAllDoesNotScanWhatItPutIn) {
    CString s = "A" + Esc("物件の名称") + "B" + Esc("物件の名称");
    // The new text contains the name searched for, so scanning on from inside it would never end.
    // A last argument of 1 escapes the value for RTF, while 0 inserts it raw.
    doc.ReplaceAll(s, "物件の名称", "物件の名称{1}", 1);
    CString v = Esc("物件の名称{1}");
    EXPECT_EQ("A" + v + "B" + v, s);
    // Markup goes in as it is; DOCX and XLSX see the names and values unescaped.
    s = "x" + Esc("賃借人の氏名");
    doc.ReplaceAll(s, "賃借人の氏名", "{\\b T}", 0);
    EXPECT_EQ(CString("x{\\b T}"), s);
    doc.m_nOutputKind = CReplaceDoc::kDocx;
    s = "<t>賃借人の氏名</t>";
    doc.ReplaceAll(s, "賃借人の氏名", "a&b", 1);
    EXPECT_EQ(CString("<t>a&b</t>"), s);
}

TEST_F(RtfEngineTest, SubTemplateIsCutOutOfTheDocument) {
    CString strStart = Esc("雛形開始"), strEnd = Esc("雛形終了");
    CString s = "head" + strStart + "row " + Esc("請求の年月") + strEnd + "tail";
    doc.CutSubTemplate(s);
    EXPECT_EQ(CString("headtail"), s);
    EXPECT_EQ("row " + Esc("請求の年月"), doc.m_strSubTemplate);

    // Markers in groups of their own.
    s = "{a " + strStart + "}{\\b row}{b " + strEnd + "}";
    // The text between the markers is }{\b row}{b with unmatched braces at both ends. The stored
    // part must be balanced, so it is trimmed to {\b row}, and the document keeps the closed group
    // {a }.
    doc.CutSubTemplate(s);
    EXPECT_EQ(CString("{a }"), s);
    EXPECT_EQ(CString("{\\b row}"), doc.m_strSubTemplate);

    // Without an end marker nothing is cut, and the sub-template from the call before is cleared.
    s = "only " + strStart;
    doc.CutSubTemplate(s);
    EXPECT_EQ("only " + strStart, s);
    EXPECT_EQ(CString(), doc.m_strSubTemplate);
}

TEST_F(RtfEngineTest, ValuesAreNotSearchedForLaterNames) {
    // A remark that holds a vocabulary name stays as the tenant typed it.
    Set("賃借人の氏名", "物件の名称変更済");
    Set("物件の名称", "青葉荘");
    CString out = Render("{\\rtf1 " + Esc("賃借人の氏名") + "\\par " + Esc("物件の名称") + "}");
    EXPECT_EQ("{\\rtf1 " + Esc("物件の名称変更済") + "\\par " + Esc("青葉荘") + "}", out);
}

// The short name 物件の更新時 is also the start of the longer ones. Replacing it first would leave
// 2025年の火災保険 where 15000 belongs, so the longer names have to win.
TEST_F(RtfEngineTest, RenewalFamilyGetsItsOwnValues) {
    Set("物件の更新時の火災保険", "15000");
    Set("物件の更新時合計", "99000");
    Set("物件の更新時", "2025年");
    CString out = Render(Esc("物件の更新時の火災保険") + "|" + Esc("物件の更新時合計") + "|" +
                         Esc("物件の更新時") + "|" + Esc("物件の更新時の相互会費"));
    // 相互会費 has no answer here: it disappears rather than leaving "の相互会費".
    EXPECT_EQ(CString("15000|99000|") + Esc("2025年") + "|", out);
}

// The text names the tenant before the property, but the source is asked in the vocabulary's
// order, and one answer serves both places where 物件の名称 stands. The ignored name stays in the text
// and is not asked for.
TEST_F(RtfEngineTest, WalkAsksOnceInVocabularyOrderAndHonoursIgnore) {
    Set("物件の名称", "A");
    Set("賃借人の氏名", "B");
    Set("日付の今日", "C");
    doc.m_script.m_arrIgnore.Add("日付の今日");
    CString out = Render(Esc("日付の今日") + Esc("賃借人の氏名") + Esc("物件の名称") +
                         Esc("物件の名称") + "未知の語句");
    EXPECT_EQ(Esc("日付の今日") + "BAA" + "未知の語句", out);
    std::vector<std::string> expected = {CString("物件の名称").str(),
                                         CString("賃借人の氏名").str()};
    EXPECT_EQ(expected, source.asked);
}

// Widening the table row would also turn \trowd and \cellx100 into ordinary text, so a value of
// kind 0 is left alone. The same holds with m_nVertical set.
TEST_F(RtfEngineTest, WidthConversionTouchesOnlyPlainText) {
    Set("賃借人の氏名", "ABC 12");
    Set("明細表の請求のタイプ１", "{\\trowd\\cellx100 12\\cell\\row}", 0);
    doc.m_nFullWidth = 1;
    CString out = Render(Esc("賃借人の氏名") + Esc("明細表の請求のタイプ１"));
    EXPECT_EQ(Esc("ＡＢＣ １２") + "{\\trowd\\cellx100 12\\cell\\row}", out);
    doc.m_nFullWidth = 0;
    doc.m_nVertical = 1;
    out = Render(Esc("明細表の請求のタイプ１"));
    EXPECT_EQ(CString("{\\trowd\\cellx100 12\\cell\\row}"), out);
}

// Unescaped braces in a value would open or close groups of the template. CR LF becomes \par, and
// the lone LF at the end is dropped.
TEST_F(RtfEngineTest, PlainValuesAreEscapedAndKeepGroupsBalanced) {
    Set("賃借人の氏名", "{山田}\\\r\n⊃右\n");
    CString out = Render("{\\rtf1 " + Esc("賃借人の氏名") + "}");
    EXPECT_EQ("{\\rtf1 \\{" + Esc("山田") + "\\}\\\\\\par \r\n\\qr " + Esc("右") + "}", out);
    // Right after a control word a value needs the word's delimiter.
    Set("物件の名称", "15000");
    // Without the added space the text would read \f015000, a different font number. A hex escape
    // has exactly two digits, so \'8a needs no space after it.
    EXPECT_EQ(CString("\\f0 15000|\\'8a15000"),
              Render("\\f0" + Esc("物件の名称") + "|\\'8a" + Esc("物件の名称")));
}

TEST_F(RtfEngineTest, RenderSetsFontsColoursAndRunsReplacePairs) {
    CMyReplace* pPair = new CMyReplace;
    pPair->m_strSearch = "御中";
    pPair->m_strReplace = "様";
    doc.m_script.m_arrReplaces.Add(pPair);
    CString rtf = "{\\rtf1{\\fonttbl{\\f3\\fnil\\fcharset128 " + Esc("ＭＳ ゴシック") +
                  ";}}\r\n{\\colortbl;\\red0\\green128\\blue0;}\r\n" + Esc("御中") + "}";
    CString out = Render(rtf);
    // The table holds only the Gothic font, so its number 3 also serves as Mincho and as the
    // default.
    EXPECT_EQ(3, doc.m_nGothicFont);
    EXPECT_EQ(3, doc.m_nMinchoFont);
    EXPECT_EQ(3, doc.m_nDefaultFont);
    EXPECT_EQ(1, doc.FindColorIndex(0x008000));
    EXPECT_NE(-1, out.Find(Esc("様")));
    EXPECT_EQ(-1, out.Find("\r\n"));
}

TEST_F(RtfEngineTest, AnEmptyValueTakesThePostalMarkBeforeItAlong) {
    struct Case {
        int kind;
        const char* postcode;
        const char* expected; // in the document's own form, as Form gives it
    };
    const Case cases[] = {
        {CReplaceDoc::kRtf, "", "住所 大阪市"},
        {CReplaceDoc::kRtf, "530-0001", "住所 〒530-0001大阪市"},
        {CReplaceDoc::kDocx, "", "住所 大阪市"},
        {CReplaceDoc::kDocx, "530-0001", "住所 〒530-0001大阪市"},
        {CReplaceDoc::kXlsx, "", "住所 大阪市"},
        {CReplaceDoc::kXlsx, "530-0001", "住所 〒530-0001大阪市"},
    };
    auto form = [](int kind, const CString& text) {
        return kind == CReplaceDoc::kRtf ? Esc(text) : CString(CStringToUtf8(text));
    };
    Set("賃借人の住所", "大阪市");
    for (const Case& c : cases) {
        Set("賃借人の郵便番号", c.postcode);
        doc.m_nOutputKind = c.kind;
        CString s = form(c.kind, "住所 〒賃借人の郵便番号賃借人の住所");
        doc.FillPlaceholders(s, nullptr, nullptr);
        EXPECT_EQ(form(c.kind, c.expected), s) << "kind " << c.kind << " '" << c.postcode << "'";
    }
    // A mark that a value put in stays: only the template's own goes.
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    Set("賃借人の住所", "〒");
    Set("賃借人の郵便番号", "");
    CString s = Esc("賃借人の住所賃借人の郵便番号");
    doc.FillPlaceholders(s, nullptr, nullptr);
    EXPECT_EQ(Esc("〒"), s);
}

// Word splits a bold mark into a run of its own, and RTF puts it in a group of its own: the
// mark still goes with its empty value, and the formatting around it stays.
TEST_F(RtfEngineTest, ThePostalMarkGoesAcrossAGroupOrARunOfItsOwn) {
    struct Case {
        int kind;
        const char* postcode;
        const char* tmpl; // "〒" and "N" stand for the document's own forms of the mark and name
        const char* expected;
    };
    const Case cases[] = {
        {CReplaceDoc::kRtf, "", "{\\b 〒}N", "{\\b }"},
        {CReplaceDoc::kRtf, "", "{\\b\\f1 〒}{\\f2 N}", "{\\b\\f1 }{\\f2 }"},
        {CReplaceDoc::kRtf, "530-0001", "{\\b 〒}N", "{\\b 〒}530-0001"},
        // Text between the two parts them: the mark stays.
        {CReplaceDoc::kRtf, "", "〒 N", "〒 "},
        {CReplaceDoc::kRtf, "", "〒\\par N", "〒\\par "},
        {CReplaceDoc::kDocx, "",
         "<w:r><w:rPr><w:b/></w:rPr><w:t>〒</w:t></w:r><w:r><w:t>N</w:t></w:r>",
         "<w:r><w:rPr><w:b/></w:rPr><w:t></w:t></w:r><w:r><w:t></w:t></w:r>"},
        {CReplaceDoc::kDocx, "530-0001", "<w:r><w:t>〒</w:t></w:r><w:r><w:t>N</w:t></w:r>",
         "<w:r><w:t>〒</w:t></w:r><w:r><w:t>530-0001</w:t></w:r>"},
        // A mark at the end of the paragraph before is not this name's.
        {CReplaceDoc::kDocx, "", "<w:p><w:r><w:t>〒</w:t></w:r></w:p><w:p><w:r><w:t>N</w:t></w:r></w:p>",
         "<w:p><w:r><w:t>〒</w:t></w:r></w:p><w:p><w:r><w:t></w:t></w:r></w:p>"},
        {CReplaceDoc::kXlsx, "", "<si><t>〒</t></si><si><t>N</t></si>",
         "<si><t>〒</t></si><si><t></t></si>"},
    };
    // Expected texts go through the same substitution as the templates, so marks that stay match
    // too. The markup in the cases must hold no capital N of its own, since each N turns into the
    // placeholder name.
    auto form = [](int kind, const char* text) {
        CString s = text;
        const CString mark = kind == CReplaceDoc::kRtf ? Esc("〒") : CString(CStringToUtf8("〒"));
        const CString name = kind == CReplaceDoc::kRtf ? Esc("賃借人の郵便番号")
                                                       : CString(CStringToUtf8("賃借人の郵便番号"));
        s.Replace("〒", mark);
        s.Replace("N", name);
        return s;
    };
    for (const Case& c : cases) {
        Set("賃借人の郵便番号", c.postcode);
        doc.m_nOutputKind = c.kind;
        CString s = form(c.kind, c.tmpl);
        doc.FillPlaceholders(s, nullptr, nullptr);
        EXPECT_EQ(form(c.kind, c.expected), s) << "kind " << c.kind << " " << c.tmpl;
    }
}

// Each vocabulary name, followed by a space, is filled in with no source and null context
// arguments. The names must all vanish, so what remains is one space for each name.
TEST_F(RtfEngineTest, NothingBreaksWithoutContextInAnyOutputKind) {
    TestSupport::Agency().m_strOtherDir = TestSupport::Agency().m_strTemplateDir;
    doc.SetPlaceholderSource(nullptr);
    for (BYTE level : {0, 1}) {
        doc.m_bBuildingLevel = level;
        for (int kind : {CReplaceDoc::kRtf, CReplaceDoc::kDocx, CReplaceDoc::kXlsx}) {
            doc.m_nOutputKind = kind;
            CString s;
            for (const CString& n : GetPlaceholderNames())
                // Word and Excel parts are UTF-8.
                s += (kind == CReplaceDoc::kRtf ? Esc(n) : CString(CStringToUtf8(n))) + " ";
            doc.FillPlaceholders(s, nullptr, nullptr);
            EXPECT_EQ(CString(' ', static_cast<int>(GetPlaceholderNames().size())), s)
                << "kind " << kind << " level " << int(level);
        }
    }
    // Only the vendor names speak, once each: no vendor is chosen.
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    // Two building levels times three output kinds make 6 passes, with 14 vendor names in each, so
    // 84 boxes.
    EXPECT_EQ(6u * 14, shown.size());
    for (const auto& m : shown)
        EXPECT_NE(-1, m.text.Find("業者が登録されていません"));
}

TEST_F(RtfEngineTest, GenerateRtfWritesTheDocumentAndOpensIt) {
    Set("物件の名称", "青葉荘");
    TestSupport::WriteFileBytes(m_osTemplate + "/a.rtf",
                                ("{\\rtf1\r\n" + Esc("物件の名称") + "}").str());
    doc.m_strTemplate = "a.rtf";
    ScriptedDocShell shell;
    doc.SetShell(&shell);
    TestSupport::Agency().m_nTimeWait = 0;
    // The last argument, 1, makes the shell print the file instead of only opening it.
    EXPECT_TRUE(doc.GenerateRtf(nullptr, nullptr, 1));
    EXPECT_EQ(("{\\rtf1 " + Esc("青葉荘") + "}").str(),
              TestSupport::ReadFileBytes(m_osDoc + "/a.rtf"));
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ((TestSupport::Agency().m_strDocDir + "\\a.rtf").str(), shell.calls[0].path);
    EXPECT_EQ("print", shell.calls[0].what);
    TestSupport::Agency().m_nTimeWait = 5;
    EXPECT_EQ(std::vector<DWORD>{500}, g_pauses);
    TestSupport::SaveArtifact(m_osDoc + "/a.rtf", "generated");
}

TEST_F(RtfEngineTest, GenerateRtfRefusesMissingAndOutsideTemplates) {
    for (const char* name : {"none.rtf", "..\\DOC\\x.rtf", ""}) {
        AfxGetScriptedMessageBox().ClearShown();
        doc.m_strTemplate = name;
        EXPECT_FALSE(doc.GenerateRtf(nullptr, nullptr, 0)) << name;
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(-1, shown.back().text.Find("が読み込めません")) << name;
        EXPECT_EQ(0, shown.back().text.Find("雛型文書 \""));
    }
}

TEST_F(RtfEngineTest, SaveWholeFilePausesLongerOnSlowSetting) {
    CString path = TestSupport::Agency().m_strDocDir + "\\b.rtf";
    EXPECT_TRUE(SaveWholeFile(path, "abc"));
    TestSupport::Agency().m_env.m_dwOptions2 = 0x1000;
    EXPECT_TRUE(SaveWholeFile(path, "x"));
    // The first save pauses 500 ms; with option 0x1000 the second pauses 500 ms and then 2000 ms
    // more.
    EXPECT_EQ((std::vector<DWORD>{500, 500, 2000}), g_pauses);
    EXPECT_EQ("x", TestSupport::ReadFileBytes(m_osDoc + "/b.rtf"));
}

TEST_F(RtfEngineTest, SaveWholeFileAsksWhileTheFileIsInUse) {
    CString path = TestSupport::Agency().m_strDocDir + "\\busy.rtf";
    TestSupport::WriteFileBytes(m_osDoc + "/busy.rtf", "old");
    auto holder = std::make_shared<CFile>();
    ASSERT_TRUE(holder->Open(path, CFile::modeRead | CFile::shareExclusive));
    // The second wait ends the other program's hold.
    int nWaits = 0;
    // Only the 3000 ms waits between attempts count here; the 500 ms pause belongs to a save that
    // worked. The second wait releases the file, so the third attempt succeeds.
    g_onPause = [&](DWORD ms) {
        if (ms == 3000 && ++nWaits == 2)
            holder->Close();
    };
    // No means don't cancel, so each one leads to another wait and another attempt. Both answers
    // must be queued before the call, because SaveWholeFile returns only when it has saved or
    // given up.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDNO);
    EXPECT_TRUE(SaveWholeFile(path, "new"));
    EXPECT_EQ((std::vector<DWORD>{3000, 3000, 500}), g_pauses);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(-1, shown[0].text.Find("は使用中です。処理を中止しますか"));
    EXPECT_EQ("new", TestSupport::ReadFileBytes(m_osDoc + "/busy.rtf"));

    // Yes gives up and leaves the file alone.
    ASSERT_TRUE(holder->Open(path, CFile::modeRead | CFile::shareExclusive));
    AfxGetScriptedMessageBox().Answer(IDYES);
    EXPECT_FALSE(SaveWholeFile(path, "newer"));
    holder->Close();
    EXPECT_EQ("new", TestSupport::ReadFileBytes(m_osDoc + "/busy.rtf"));
}

TEST_F(RtfEngineTest, ReadWholeFileRefusesMissingAndHugeFiles) {
    CString strText;
    EXPECT_FALSE(ReadWholeFile(TestSupport::Agency().m_strTemplateDir + "\\none.rtf", strText));
    std::string big = m_osTemplate + "/big.rtf";
    {
        FILE* f = fopen(big.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        // ftruncate gives the file its 50 MiB without the test writing any data; the size is what
        // must make the read fail.
        ASSERT_EQ(0, ftruncate(fileno(f), 50L * 1024 * 1024));
        fclose(f);
    }
    EXPECT_FALSE(ReadWholeFile(TestSupport::Agency().m_strTemplateDir + "\\big.rtf", strText));
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(-1, shown[0].text.Find("が読めません。フォルダを確認してください"));
    EXPECT_EQ(CString("ﾒﾓﾘｰが足りなくて印刷できません"), shown[1].text);
    doc.m_strTemplate = "big.rtf";
    EXPECT_FALSE(doc.GenerateRtf(nullptr, nullptr, 0));
}

TEST_F(RtfEngineTest, BadTemplatesEndWithoutHarm) {
    Set("物件の名称", "X");
    const char* bad[] = {"{{{{",     "}}}}", "{\\rtf1 \\", "\\'9", "\\'", "{\\colortbl;\\red",
                         "\r\n\r\n", "\\'95"};
    for (const char* b : bad) {
        // The broken piece stands on both sides of the name, so it can upset the text before the
        // value as well as after it. What counts is that the call returns and the value X still
        // gets in.
        CString s = Render(CString(b) + Esc("物件の名称") + b);
        EXPECT_NE(-1, s.Find("X")) << b;
    }
}

} // namespace
