#include "platform/io/UserPath.h"

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"

TEST(UserPathTest, ShowsThePathInTheFormTheUserKnows) {
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"\\srv\\share\\DATA\\70000000.TVL", "/srv/share/DATA/70000000.TVL"},
        {"/srv/share/DATA/70000000.TVL", "/srv/share/DATA/70000000.TVL"},
        {"DATA\\BACKUP", "DATA/BACKUP"},
        {"C:\\Tavelin\\OTHER\\OOYA.LST", "/Tavelin/OTHER/OOYA.LST"},
        {"C:/x", "/x"},
        {"C:x", "C:x"}, // no separator after the drive: a plain name, as the file layer reads it
        // 0x5C as the trail byte of 表 and ソ is part of the character.
        {"\\home\\表\\ソ.TXT", "/home/表/ソ.TXT"},
        {"データ\\表", "データ/表"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.shown), UserPath(c.path)) << c.path;
    EXPECT_EQ(CString(""), UserPath(nullptr));
    // A lone lead byte at the very end is kept as it is, never read past.
    EXPECT_EQ(CString("a/\x83"), UserPath("a\\\x83"));
}

TEST(UserPathTest, AgreesWithTheFileLayerOnWhatThePathNames) {
    for (const char* path : {"\\srv\\share\\DATA\\70000000.TVL", "C:\\x\\表\\y", "a\\ソ\\b"})
        EXPECT_EQ(OsPath(path), OsPath(UserPath(path))) << path;
}

TEST(UserPathTest, FileErrorsNameTheFileAsTheUserKnowsIt) {
    CFileException e(CFileException::badPath, -1, "\\srv\\share\\DATA\\70000000.TVL");
    EXPECT_EQ(CString("/srv/share/DATA/70000000.TVL\nパスが正しくありません。"), e.GetMessage());
    AfxGetScriptedMessageBox().ClearShown();
    e.ReportError();
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(-1, AfxGetScriptedMessageBox().GetShown()[0].text.Find('\\'));
}
