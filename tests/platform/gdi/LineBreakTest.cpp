#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/gdi/FileDC.h"
#include "platform/gdi/LineBreak.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Widths as the headless model measures: 8 pixels a byte.
int FixedWidth(const CString& s) {
    return 8 * s.GetLength();
}

std::vector<CString> Wrap(LPCSTR text, int nPixels) {
    return WrapParagraph(text, nPixels, FixedWidth);
}

std::vector<CString> Lines(std::initializer_list<LPCSTR> lines) {
    std::vector<CString> out;
    for (LPCSTR l : lines)
        out.emplace_back(l);
    return out;
}

} // namespace

TEST(LineBreakTest, JapaneseRulesKeepPunctuationAndBracketsInPlace) {
    struct Case {
        LPCSTR text;
        int width; // pixels: 16 a double-byte character, 8 a single byte
        std::vector<CString> lines;
    };
    const Case cases[] = {
        // Plain Japanese breaks between any two characters.
        {"家賃管理の画面", 64, Lines({"家賃管理", "の画面"})},
        // "。" and "、" never start a line: the character before goes down with them.
        {"入金しました。", 96, Lines({"入金しまし", "た。"})},
        {"賃料、共益費", 32, Lines({"賃", "料、", "共益", "費"})},
        // The prolonged sound mark and small kana stay with the character before.
        {"アパート", 32, Lines({"ア", "パー", "ト"})},
        {"シャッター", 48, Lines({"シャッ", "ター"})},
        {"ｱﾊﾟｰﾄ", 24, Lines({"ｱ", "ﾊﾟｰ", "ﾄ"})},
        // A closing bracket does not start a line, an opening one does not end one.
        {"物件「青葉荘」です", 48, Lines({"物件", "「青葉", "荘」で", "す"})},
        {"口座（普通）", 48, Lines({"口座", "（普", "通）"})},
        // With no allowed break in the width, a small kana hangs past it with its word.
        {"キャッシュ", 32, Lines({"キャッ", "シュ"})},
        // Latin words break at blanks only; a word too long is cut where it must.
        {"Room 101 Tavelin", 64, Lines({"Room 101", "Tavelin"})},
        {"ABCDEFGHIJ", 32, Lines({"ABCD", "EFGH", "IJ"})},
        // Mixed text may break between a Latin word and a Japanese character.
        {"Tavelinの設定", 80, Lines({"Tavelinの", "設定"})},
        // A run that no hanging can save is cut, never lost; the last marks hang.
        {"」」」」」", 32, Lines({"」」", "」」」"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, Wrap(c.text, c.width)) << c.text;
}

TEST(LineBreakTest, PrintedTextFollowsTheRulesOnPaper) {
    std::string dir = TestSupport::MakeTempSubdir("linebreak");
    std::string path = dir + "/wrap.pdf";
    CFileDC dc;
    ASSERT_TRUE(dc.CreatePdf(path.c_str()));
    ASSERT_GT(dc.StartDoc("wrap"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    CFont font;
    font.CreatePointFont(120, "ＭＳ 明朝", &dc);
    dc.SelectObject(&font);
    // Narrow enough that a plain character break would put "。" at a line start.
    const CString text = "ご入金を確認しました。ありがとうございました。";
    const int oneChar = dc.GetTextExtent("確").cx;
    CRect box(100, 100, 100 + oneChar * 10 + oneChar / 2, 1000);
    dc.DrawText(text, &box, DT_WORDBREAK | DT_NOPREFIX);
    dc.EndPage();
    dc.EndDoc();

    std::string out;
    FILE* p = popen(("pdftotext -layout '" + path + "' -").c_str(), "r");
    ASSERT_NE(nullptr, p);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    const std::string first = CStringToUtf8(CString("ご入金を確認しまし"));
    const std::string second = CStringToUtf8(CString("た。ありがとうござ"));
    EXPECT_NE(std::string::npos, out.find(first)) << out;
    EXPECT_NE(std::string::npos, out.find(second)) << out;
    const std::string badStart = "\n" + CStringToUtf8(CString("。"));
    EXPECT_EQ(std::string::npos, out.find(badStart)) << out;
}
