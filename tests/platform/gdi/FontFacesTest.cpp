/*
 * Checks which IPA family stands in for a Windows font face name, over spellings that differ in
 * blanks, letter width and case.
 */
#include <gtest/gtest.h>

#include "platform/gdi/FontFaces.h"

TEST(FontFacesTest, WindowsJapaneseFacesMapToTheIpaFamilies)
{
    struct Case {
        LPCSTR face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ　ゴシック", "IPAGothic"}, // full-width blank
        {"ＭＳゴシック", "IPAGothic"},   // no blank
        {"MS Mincho", "IPAMincho"},
        {"ms pgothic", "IPAPGothic"},
        {"ＭＳ ＵＩ Gothic", "IPAPGothic"},
        {"", "IPAPGothic"},
        {"Arial", "IPAPGothic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.family, MapFontFace(c.face));
    }
    // A null name is accepted and gives the same fallback as an empty or unknown one.
    EXPECT_EQ("IPAPGothic", MapFontFace(nullptr));
}
