#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/RtfNormalise.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::vector<DWORD> g_pauses;
void RecordPause(DWORD ms) {
    g_pauses.push_back(ms);
}

CString Esc(const char* text) {
    return EscapeRtfText(text);
}

TEST(RtfNormaliseTest, FirstPassDecodesDoubleByteEscapesOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\'95\\'a8", "物"},
        {"\\'95\\'A8\\'8C\\'8F", "物件"},
        {"\\'5c\\'b1\\'0d", "\\'5c\\'b1\\'0d"}, // single-byte escapes stay
        {"\\'95 \\'a8", "\\'95 \\'a8"},         // a lead byte on its own stays whole
        {"\\'95\r\n\\'a8", "\\'95\r\n\\'a8"},   // a break inside a character too
        {"\\\\'95\\'a8", "\\\\'95\\'a8"},       // an escaped backslash is no escape
        {"\\{\\'95\\'a8\\}", "\\{物\\}"},
        {"\\'9", "\\'9"},
        {"\\'9g", "\\'9g"},
        {"abc\\", "abc\\"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), DecodeRtfHexBytesText(c.in)) << c.in;
}

// LibreOffice writes Japanese as \uN followed by a fallback of \uc units.
TEST(RtfNormaliseTest, FirstPassDecodesUnicodeWithItsFallback) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\uc2 \\u29289\\'95\\'a8\\u20214\\'8c\\'8f", "\\uc2 物件"},
        {"{\\uc1\\u29289 ?\\u20214?}", "{\\uc1物件}"},
        {"\\u29289?", "物"}, // one unit unless told otherwise
        {"{\\uc2 {\\uc1 \\u29289?}\\u20214\\'8c\\'8f}", "{\\uc2 {\\uc1 物}件}"},
        {"\\u-143?", "\\'b1"}, // half-width katakana is one byte, kept as an escape
        {"\\u65?", "A"},
        {"\\u123?x", "\\'7b"
                     "x"},
        {"\\u-10179?\\u-8984?", "\\u-10179?\\u-8984?"}, // no CP932 form: left alone
        {"\\u233?", "\\u233?"},
        {"\\u12307?", "〓"},
        {"\\ul \\ulnone x", "\\ul \\ulnone x"},
        {"\\uc2\\u29289{\\b x}", "\\uc2物{\\b x}"}, // a group ends the fallback
        {"\\u29289", "物"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), DecodeRtfHexBytesText(c.in)) << c.in;
}

TEST(RtfNormaliseTest, SecondPassJoinsPlaceholdersSplitBetweenRuns) {
    struct Case {
        const char* in;
        const char* out;
        bool joined;
    } cases[] = {
        {"{\\f1 物}{\\f1\\lang1041 件の名称}", "{\\f1 物件の名称}", true},
        {"{物件の}{\\b0 }{名称}x", "{物件の名称}x", true},
        // A paragraph mark between the runs is no split of one phrase.
        {"{物}\\par{件の名称}", "{物}\\par{件の名称}", false},
        // Line breaks inside a phrase go.
        {"物件の\r\n名称", "物件の名称", true},
        {"物件の名称", "物件の名称", false},
        {"物件abc", "物件abc", false},
        {"{物件の}", "{物件の}", false},
        {"賃借人の氏名と物件の名称", "賃借人の氏名と物件の名称", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        BOOL bJoined = FALSE;
        EXPECT_EQ(CString(c.out), JoinSplitPlaceholdersText(c.in, &bJoined)) << c.in;
        EXPECT_EQ(c.joined, bool(bJoined)) << c.in;
    }
}

TEST(RtfNormaliseTest, ThirdPassEscapesEveryDoubleByteCharacter) {
    EXPECT_EQ(CString("{\\'95\\'a8\\'8c\\'8f\\'b1x}"), EncodeRtfDbcsText("{物件\\'b1x}"));
    EXPECT_EQ(CString("ab\x95"), EncodeRtfDbcsText("ab\x95"));
    // Pass 1 and 3 give back an escaped pair in lower case.
    EXPECT_EQ(CString("\\'95\\'a8"), EncodeRtfDbcsText(DecodeRtfHexBytesText("\\'95\\'A8")));
}

class RtfNormaliseFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pauses.clear();
        m_oldHook = SetDocumentPauseHook(RecordPause);
        m_os = TestSupport::MakeTempSubdir("TEMPLATE");
        m_path = Utf8ToCString(m_os) + "\\t.rtf";
    }
    void TearDown() override { SetDocumentPauseHook(m_oldHook); }
    void Write(const CString& s) { TestSupport::WriteFileBytes(m_os + "/t.rtf", s.str()); }
    std::string Read() { return TestSupport::ReadFileBytes(m_os + "/t.rtf"); }

    DocumentPauseHook m_oldHook = nullptr;
    std::string m_os;
    CString m_path;
};

TEST_F(RtfNormaliseFileTest, PassesRewriteTheTemplateWithTheirPauses) {
    // A word processor's template: the phrase split by a run boundary and cut by a line break.
    CString strIn = "{\\rtf1{\\f1 \\'95\\'a8}{\\f1\\lang1041 \\'8c\\'8f\\'82\\'cc\r\n"
                    "\\'96\\'bc\\'8f\\'cc}\\par{\\'95\\'a8}\\par{\\'8c\\'8f}\\'5c}";
    Write(strIn);
    NormaliseTemplate(m_path, FALSE);
    EXPECT_EQ(("{\\rtf1{\\f1 " + Esc("物件の名称") + "}\\par{" + Esc("物") + "}\\par{" + Esc("件") +
               "}\\'5c}")
                  .str(),
              Read());
    EXPECT_EQ((std::vector<DWORD>{500, 500, 500, 500}), g_pauses);
    EXPECT_TRUE(IsTemplateNormalised(m_path));

    // Normalised once: the next use leaves it alone.
    g_pauses.clear();
    NormaliseTemplate(m_path, FALSE);
    EXPECT_TRUE(g_pauses.empty());
    // Forced, the passes run again and change nothing.
    std::string before = Read();
    NormaliseTemplate(m_path, TRUE);
    EXPECT_EQ(before, Read());
}

TEST_F(RtfNormaliseFileTest, ATemplateSavedAgainCountsAsNotNormalised) {
    Write("{\\rtf1 a}");
    EXPECT_FALSE(IsTemplateNormalised(m_path));
    MarkTemplateNormalised(m_path);
    EXPECT_TRUE(IsTemplateNormalised(m_path));
    Write("{\\rtf1 ab}");
    EXPECT_FALSE(IsTemplateNormalised(m_path));
    // A DOCX template is only marked.
    TestSupport::WriteFileBytes(m_os + "/d.docx", "PK");
    CString strDocx = Utf8ToCString(m_os) + "\\d.docx";
    NormaliseTemplate(strDocx, FALSE);
    EXPECT_TRUE(IsTemplateNormalised(strDocx));
    EXPECT_EQ("PK", TestSupport::ReadFileBytes(m_os + "/d.docx"));
}

TEST_F(RtfNormaliseFileTest, MissingAndHugeTemplatesAreLeftWithAMessage) {
    DecodeRtfHexBytes(m_path);
    EncodeRtfDbcs(m_path);
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("指定したファイルは開くことができません"), shown[0].text);
    FILE* f = fopen((m_os + "/t.rtf").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fseek(f, 50L * 1024 * 1024 - 1, SEEK_SET);
    fputc('}', f);
    fclose(f);
    NormaliseTemplate(m_path, TRUE);
    for (size_t i = 2; i < shown.size(); ++i)
        EXPECT_EQ(CString("ﾒﾓﾘｰが足りなくて印刷できません"), shown[i].text);
    EXPECT_EQ(5u, shown.size());
    EXPECT_TRUE(g_pauses.empty());
}

} // namespace
