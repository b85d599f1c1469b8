/*
 * Checks CPostCodeBuilder from list text to finished dictionary, including its refusals. Rows from
 * the fixture helpers go in through AddCsv or LoadCsv, then WriteFiles takes the index path and
 * puts the .dat and .pfx files beside it. The builder gets program paths through ProgramPath,
 * while the checks read the same files under OS paths. Where nothing may be written, both the
 * GetError text and the folder afterwards are checked.
 */
#include "search/PostCodeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "platform/io/File.h"
#include "search/PostCodeBook.h"
#include "tests/search/PostCodeFixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

bool Exists(const std::string& path)
{
    // stat succeeds for a folder as well as a file, and any failure counts as absent.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(PostCodeBuilder, WritesTheDictionaryFilesByteForByte)
{
    // Out of code order, a town continued on the next line, and the whole-municipality row.
    std::string csv = KenAllRow("13101", "1000001", "東京都", "千代田区", "千代田") +
                      KenAllRow("01102", "0010010", "北海道", "札幌市北区", "北十条西（１～") +
                      KenAllRow("01102", "0010010", "北海道", "札幌市北区", "４丁目）") +
                      KenAllRow("01102", "0010000", "北海道", "札幌市北区", "以下に掲載がない場合");
    CPostCodeBuilder builder;
    ASSERT_TRUE(builder.AddCsv(csv)) << builder.GetError();
    std::string dir = TestSupport::MakeTempSubdir("builder");
    ASSERT_TRUE(builder.WriteFiles(ProgramPath(dir) + "\\PostCode.IDX")) << builder.GetError();

    // Each record is town, note and code. The two halves of the split row become one record with
    // the note １～４丁目, and the whole-municipality row leaves town and note empty. Prefecture 01
    // comes before 13 although the list starts with Tokyo.
    ArchiveBytes records;
    records.Str("北十条西").Str("１～４丁目").Str("0010010");
    records.Str("").Str("").Str("0010000");
    // Must be taken before the Tokyo record is added: it is the byte position where the records of
    // 千代田区 start in the .dat file.
    DWORD tokyoOffset = static_cast<DWORD>(records.size());
    records.Str("千代田").Str("").Str("1000001");

    ArchiveBytes index;
    index.Word(2);
    // Every prefecture has a slot: name, number of municipalities, position of the first one in
    // the table below. The position is a running total that unused slots carry too: 0 for 01, 1
    // for 02 to 13, 2 from 14 on.
    for (int p = 1; p <= 47; ++p) {
        if (p == 1)
            index.Str("北海道").Word(1).Word(0);
        else if (p == 13)
            index.Str("東京都").Word(1).Word(1);
        else
            index.Str("").Word(0).Word(p < 13 ? 1 : 2);
    }
    index.Str("札幌市北区").Dword(0).Word(2);
    index.Str("千代田区").Dword(tokyoOffset).Word(1);
    // Two municipalities are in use, so blanks fill slots 2 to 3399 and the table keeps its fixed
    // 3400 entries.
    for (int i = 2; i < 3400; ++i)
        index.Str("").Dword(0).Word(0);

    std::string prefixes;
    for (int i = 0; i < 1000; ++i) {
        CString line;
        line.Format("%03d\t%s\n", i,
                    i == 1     ? "北海道札幌市北区"
                    : i == 100 ? "東京都千代田区"
                               : "");
        prefixes += line.str();
    }

    EXPECT_EQ(ToHex(TestSupport::ReadFileBytes(dir + "/PostCode.dat")), ToHex(records.bytes()));
    EXPECT_EQ(ToHex(TestSupport::ReadFileBytes(dir + "/PostCode.IDX")), ToHex(index.bytes()));
    EXPECT_EQ(TestSupport::ReadFileBytes(dir + "/PostCode.pfx"), prefixes);
    TestSupport::SaveArtifact(dir + "/PostCode.IDX", "postcode-index");
    TestSupport::SaveArtifact(dir + "/PostCode.dat", "postcode-records");
    TestSupport::SaveArtifact(dir + "/PostCode.pfx", "postcode-prefixes");
}

TEST(PostCodeBuilder, FixtureListBuildsAndKeepsItsShape)
{
    CPostCodeBuilder builder;
    ASSERT_TRUE(builder.AddCsv(FixtureKenAll())) << builder.GetError();
    // The fixture has 335 rows under 17 city codes. Adding or removing a row in FixtureKenAll
    // changes these numbers, here and in ReadsTheListFromAFile.
    EXPECT_EQ(builder.GetMunicipalityCount(), 17);
    EXPECT_EQ(builder.GetRecordCount(), 334); // the continued row counts once
    std::string dir = TestSupport::MakeTempSubdir("fixture");
    ASSERT_TRUE(builder.WriteFiles(ProgramPath(dir) + "\\PostCode.IDX"));
    TestSupport::SaveArtifact(dir + "/PostCode.IDX", "postcode-index");
    TestSupport::SaveArtifact(dir + "/PostCode.dat", "postcode-records");
    TestSupport::SaveArtifact(dir + "/PostCode.pfx", "postcode-prefixes");
}

struct BadList {
    const char* what;
    std::string csv;
    const char* message;
};

TEST(PostCodeBuilder, RefusesDamagedListsAndWritesNothing)
{
    std::string good = KenAllRow("13101", "1000001", "東京都", "千代田区", "千代田");
    std::string manyRecords, manyCities;
    // Gives 2001 different codes, 1000000 to 1002000. The good row repeats 1000001, so the limit
    // of 2000 is passed whether or not the repeat counts.
    for (int i = 0; i <= 2000; ++i) {
        CString code;
        code.Format("%07d", 1000000 + i);
        manyRecords += KenAllRow("13101", code, "東京都", "千代田区", "千代田");
    }
    // Gives 3401 city codes, 01000 to 04400. Each prefecture code keeps a single name, so the
    // check for two names does not answer before the limit does.
    for (int i = 0; i <= 3400; ++i) {
        CString city;
        city.Format("%05d", 1000 + i); // prefectures 01 to 04
        manyCities += KenAllRow(city, "1000001", "北海道", CString(city) + "市", "");
    }
    const BadList cases[] = {
        {"too few columns", "13101,\"100  \",\"1000001\",\"東京都\"\r\n",
         "2 行目: 項目の数が 15 ではありません。"},
        {"code not seven digits", KenAllRow("13101", "100001", "東京都", "千代田区", "千代田"),
         "2 行目: 郵便番号が 7 桁の数字ではありません。"},
        {"prefecture out of range", KenAllRow("48101", "1000001", "東京都", "千代田区", "千代田"),
         "2 行目: 都道府県のコードが 01 から 47 の範囲にありません。"},
        {"open quote", "13101,\"100\r\n", "2 行目: 引用符 \" が閉じていません。"},
        {"parenthesis never closed",
         KenAllRow("13101", "1000002", "東京都", "千代田区", "丸の内（１～"),
         "2 行目: 町域名の括弧が閉じないまま一覧が終わっています。"},
        {"continuation with another code",
         KenAllRow("13101", "1000002", "東京都", "千代田区", "丸の内（１～") +
             KenAllRow("13101", "1000003", "東京都", "千代田区", "３丁目）"),
         "2 行目: 町域名の括弧が閉じないまま次の郵便番号になっています。"},
        {"comma in a name", KenAllRow("13101", "1000001", "東京都", "千代田区", "千代田,丸の内"),
         "2 行目: 名前に使えない文字（, または |）があります。"},
        {"2001 records in one municipality", manyRecords,
         "一つの市区町村の住所が上限の 2000 件を超えています。"},
        {"3401 municipalities", manyCities, "市区町村の数が索引の上限 3400 を超えています。"},
        {"two names for one prefecture", KenAllRow("13102", "1040061", "東京府", "中央区", "銀座"),
         "2 行目: 同じ都道府県のコードに別の都道府県名があります。"},
    };
    for (const BadList& c : cases) {
        SCOPED_TRACE(c.what);
        CPostCodeBuilder builder;
        std::string dir = TestSupport::MakeTempSubdir("bad");
        // WriteFiles is skipped once AddCsv has refused, so a list may fail at either step; the
        // checks below apply to both.
        BOOL ok =
            builder.AddCsv(good + c.csv) && builder.WriteFiles(ProgramPath(dir) + "\\PostCode.IDX");
        EXPECT_FALSE(ok);
        EXPECT_NE(builder.GetError().Find(c.message), -1) << builder.GetError();
        EXPECT_FALSE(Exists(dir + "/PostCode.IDX"));
        EXPECT_FALSE(Exists(dir + "/PostCode.dat"));
        EXPECT_FALSE(Exists(dir + "/PostCode.pfx"));
    }
}

TEST(PostCodeBuilder, ADictionaryInUseIsNotReplaced)
{
    std::string index = BuildFixtureDictionary("inuse");
    std::string dir = index.substr(0, index.rfind('/'));
    std::string before = TestSupport::ReadFileBytes(dir + "/PostCode.dat");
    auto book = std::make_unique<CPostCodeBook>();
    ASSERT_TRUE(book->Open(ProgramPath(index))); // holds the records file, writers denied

    CPostCodeBuilder builder;
    ASSERT_TRUE(builder.AddCsv(KenAllRow("13101", "1000001", "東京都", "千代田区", "千代田")));
    EXPECT_FALSE(builder.WriteFiles(ProgramPath(index)));
    EXPECT_NE(builder.GetError().Find("使用中"), -1) << builder.GetError();
    EXPECT_EQ(TestSupport::ReadFileBytes(dir + "/PostCode.dat"), before);
    for (const char* ext : {".IDX.new", ".dat.new", ".pfx.new"})
        EXPECT_FALSE(Exists(dir + "/PostCode" + ext)) << ext;
    // The refused list held only 1000001, so this answer can come only from the old records, still
    // readable through the open book.
    EXPECT_EQ(book->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");
}

TEST(PostCodeBuilder, ReadsTheListFromAFile)
{
    std::string dir = TestSupport::MakeTempSubdir("list");
    TestSupport::WriteFileBytes(dir + "/KEN_ALL.CSV", FixtureKenAll());
    CPostCodeBuilder builder;
    EXPECT_TRUE(builder.LoadCsv(ProgramPath(dir) + "\\KEN_ALL.CSV")) << builder.GetError();
    EXPECT_EQ(builder.GetRecordCount(), 334);

    CPostCodeBuilder missing;
    EXPECT_FALSE(missing.LoadCsv(ProgramPath(dir) + "\\NONE.CSV"));
    EXPECT_NE(missing.GetError().Find("ファイルが見つかりません。"), -1) << missing.GetError();
}

} // namespace
