/*
 * Makes the postal-code rows that the tests feed to the builder, and a ready dictionary for tests
 * that only look things up. KenAllRow formats one row, FixtureKenAll joins such rows into a fixed
 * list, and BuildFixtureDictionary runs that list through CPostCodeBuilder into a folder. The text
 * is the same on every call, so tests can rely on exact counts and answers.
 */
#include "tests/search/PostCodeFixture.h"

#include <gtest/gtest.h>

#include "platform/core/String.h"
#include "platform/io/File.h"
#include "search/PostCodeBuilder.h"
#include "tests/support/TestEnvironment.h"

std::string KenAllRow(const char* city, const char* code, const char* pref, const char* name,
                      const char* town)
{
    CString row;
    // The second column is the first five digits of the code: 1000001 gives 10000. Nine filled
    // columns and six zeros make 15. Arguments are not escaped, so a comma stays inside its quotes
    // but a quote mark would break the row.
    row.Format("%s,\"%.5s\",\"%s\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"%s\",\"%s\",\"%s\",0,0,0,0,0,0\r\n", city,
               code, code, pref, name, town);
    return row.str();
}

std::string FixtureKenAll()
{
    std::string s;
    // Out of local-government order on purpose: the builder sorts the municipalities.
    s += KenAllRow("13101", "1000000", "東京都", "千代田区", "以下に掲載がない場合");
    s += KenAllRow("13101", "1000001", "東京都", "千代田区", "千代田");
    s += KenAllRow("13101", "1000013", "東京都", "千代田区", "霞が関（次のビルを除く）");
    s += KenAllRow("13101", "1006090", "東京都", "千代田区", "霞が関霞が関ビル（地階・階層不明）");
    s += KenAllRow("13101", "1006001", "東京都", "千代田区", "霞が関霞が関ビル（１階）");
    s += KenAllRow("13101", "1006190", "東京都", "千代田区",
                   "永田町山王パークタワー（地階・階層不明）");
    s += KenAllRow("13101", "1006101", "東京都", "千代田区", "永田町山王パークタワー（１階）");
    s += KenAllRow("13101", "1000014", "東京都", "千代田区", "永田町（次のビルを除く）");
    s += KenAllRow("13113", "1500002", "東京都", "渋谷区", "渋谷");
    // Some names repeat across prefectures on purpose of ambiguity: 府中市 here and in 広島県, 伊達市 in
    // 北海道 and 福島県, 美浜町 in three. Dropping one of them makes the short name unique.
    s += KenAllRow("13206", "1830000", "東京都", "府中市", "以下に掲載がない場合");
    s += KenAllRow("01102", "0010000", "北海道", "札幌市北区", "以下に掲載がない場合");
    // A long town text continued on the next line, as the published list splits it.
    s += KenAllRow("01102", "0010010", "北海道", "札幌市北区", "北十条西（１～");
    s += KenAllRow("01102", "0010010", "北海道", "札幌市北区", "４丁目）");
    s += KenAllRow("01102", "0010011", "北海道", "札幌市北区", "北十条西（５～１１丁目）");
    s += KenAllRow("01102", "0010901", "北海道", "札幌市北区", "新琴似（１～３丁目）");
    s += KenAllRow("01102", "0010902", "北海道", "札幌市北区", "新琴似（その他）");
    s += KenAllRow("01102", "0020851", "北海道", "札幌市北区", "篠路町篠路");
    s += KenAllRow("01233", "0520000", "北海道", "伊達市", "以下に掲載がない場合");
    s += KenAllRow("01303", "0610200", "北海道", "石狩郡当別町", "以下に掲載がない場合");
    // Shares the start 002 with 0020851 of 札幌市北区, so that prefix line has two municipalities.
    s += KenAllRow("01303", "0020001", "北海道", "石狩郡当別町", "太美町");
    s += KenAllRow("03302", "0280111", "岩手県", "岩手郡岩手町", "沼宮内（第１地割～第２地割）");
    s += KenAllRow("03302", "0280501", "岩手県", "岩手郡岩手町", "川口第１０地割～第１２地割");
    s += KenAllRow("07213", "9600400", "福島県", "伊達市", "以下に掲載がない場合");
    s += KenAllRow("07213", "9600701", "福島県", "伊達市", "梁川町");
    s += KenAllRow("12224", "2730100", "千葉県", "鎌ケ谷市", "以下に掲載がない場合");
    s += KenAllRow("12224", "2730121", "千葉県", "鎌ケ谷市", "初富");
    s += KenAllRow("18442", "9191100", "福井県", "三方郡美浜町", "美浜町の次に番地がくる場合");
    s += KenAllRow("22225", "4102211", "静岡県", "伊豆の国市", "長岡");
    s += KenAllRow("23446", "4702400", "愛知県", "知多郡美浜町", "以下に掲載がない場合");
    s += KenAllRow("26106", "6000000", "京都府", "京都市下京区", "以下に掲載がない場合");
    // Row 42 gets code 6008042 and town 試験町０４２. The full-width digits contain no ASCII digit, so a
    // later Replace cannot alter the result of an earlier one.
    for (int i = 1; i <= 300; ++i) {
        CString code, town;
        code.Format("600%04d", 8000 + i);
        town.Format("試験町%03d", i);
        town.Replace("0", "０"), town.Replace("1", "１"), town.Replace("2", "２");
        town.Replace("3", "３"), town.Replace("4", "４"), town.Replace("5", "５");
        town.Replace("6", "６"), town.Replace("7", "７"), town.Replace("8", "８");
        town.Replace("9", "９");
        s += KenAllRow("26106", code, "京都府", "京都市下京区", town);
    }
    s += KenAllRow("27127", "5300001", "大阪府", "大阪市北区", "梅田（１～３丁目）");
    s += KenAllRow("30381", "6441100", "和歌山県", "日高郡美浜町", "以下に掲載がない場合");
    s += KenAllRow("34208", "7260000", "広島県", "府中市", "以下に掲載がない場合");
    s += KenAllRow("47201", "9000000", "沖縄県", "那覇市", "以下に掲載がない場合");
    s += KenAllRow("47201", "9000021", "沖縄県", "那覇市", "泉崎");
    return s;
}

std::string BuildFixtureDictionary(const char* folder)
{
    std::string dir = TestSupport::MakeTempSubdir(folder);
    CPostCodeBuilder builder;
    // ASSERT_TRUE needs a function returning void, so EXPECT_TRUE is used here. After a failure
    // the function goes on and still returns the path.
    EXPECT_TRUE(builder.AddCsv(FixtureKenAll())) << builder.GetError();
    CString index = ProgramPath(dir) + "\\PostCode.IDX";
    EXPECT_TRUE(builder.WriteFiles(index)) << builder.GetError();
    return dir + "/PostCode.IDX";
}
