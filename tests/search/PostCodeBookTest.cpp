/*
 * Tests the post code dictionary in both directions, from code to address and from address to
 * code, along with the candidate lists for each address level. A dictionary is an index of
 * prefectures and municipalities, a records file with the towns, and a table from three-digit
 * prefixes to municipalities, which is derived from the records when its file is missing or
 * damaged. The fixture's tests share one generated dictionary and open a new book each; the later
 * tests write their own folders to try missing, oversized and cut files. File questions go to a
 * scripted Chooser, and errors are counted as message boxes.
 */
#include "search/PostCodeBook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/search/PostCodeFixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The book is large (2000 record slots and the whole index): keep it off the stack.
std::unique_ptr<CPostCodeBook> NewBook() { return std::make_unique<CPostCodeBook>(); }

::testing::AssertionResult BeginsWith(const CString& text, const char* start)
{
    // Left returns the whole text when it is shorter than asked for, so a text that is too short
    // fails the comparison and is printed.
    if (text.Left(static_cast<int>(strlen(start))) == start)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " does not begin with " << CString(start);
}

::testing::AssertionResult EndsWith(const CString& text, const char* end)
{
    if (text.Right(static_cast<int>(strlen(end))) == end)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " does not end with " << CString(end);
}

// OpenIfNeeded with the application's settings folder set to the given one.
void OpenIn(CPostCodeBook& book, const CString& strOtherDir)
{
    // The agency object is shared by the whole test program, so its folder is put back once the
    // book has opened.
    CString saved = TestSupport::Agency().m_strOtherDir;
    TestSupport::Agency().m_strOtherDir = strOtherDir;
    book.OpenIfNeeded();
    TestSupport::Agency().m_strOtherDir = saved;
}

// Records the file questions the book asks, answering from a list ("" cancels).
struct Chooser {
    std::vector<CString> asked; // default extensions
    // Used from the front, one for each question.
    std::vector<CString> answers;

    void Attach(CPostCodeBook& book)
    {
        // The callback holds a pointer to this Chooser, which therefore has to stay alive and in
        // place for as long as the book may ask.
        book.m_pfnChooseFile = [this](LPCSTR ext, LPCSTR, CString& path) {
            asked.push_back(ext);
            // An empty answer is not removed from the list, so it cancels the later questions too.
            // Running out of answers cancels in the same way.
            if (answers.empty() || answers.front().IsEmpty())
                return FALSE;
            path = answers.front();
            answers.erase(answers.begin());
            return TRUE;
        };
    }
};

// The files are written once for the suite because the tests only read them. A test that needs
// other contents copies them to a folder of its own first.
class PostCodeBookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_index = new std::string(BuildFixtureDictionary("dictionary"));
    }
    static void TearDownTestSuite()
    {
        delete s_index;
        s_index = nullptr;
    }
    void SetUp() override
    {
        book = NewBook();
        ASSERT_TRUE(book->Open(ProgramPath(*s_index)));
    }

    static std::string Folder() { return s_index->substr(0, s_index->rfind('/')); }

    std::unique_ptr<CPostCodeBook> book;
    static std::string* s_index;
};
std::string* PostCodeBookTest::s_index = nullptr;

TEST_F(PostCodeBookTest, CandidatesGoFromPrefecturesToMunicipalitiesToTowns)
{
    // 神奈川県 is in this list although the fixture has no municipalities for it, as a case below
    // shows: prefectures are offered whether or not the dictionary covers them.
    CString all = book->GetCandidates("");
    EXPECT_TRUE(BeginsWith(all, "東京都,神奈川県,千葉県,埼玉県,茨城県,"));
    EXPECT_TRUE(EndsWith(all, ",熊本県,宮崎県,鹿児島県,沖縄県"));

    // A list comes back only when the address ends exactly where a prefecture or municipality name
    // ends. 大字 is not skipped in front of a prefecture, unlike in MatchNamePrefix.
    struct Case {
        const char* address;
        const char* expected;
    } cases[] = {
        {"東京都", "千代田区,渋谷区,府中市"},
        {"北海道", "札幌市北区,伊達市,石狩郡当別町"},
        {"東京都千代田区", "千代田,霞が関,霞が関霞が関ビル,永田町山王パークタワー,永田町"},
        {"東京都千代田区丸", ""},     // text after the municipality
        {"神奈川県", ""},             // a prefecture the dictionary lacks
        {"千葉県鎌ヶ谷市", "初富"},   // small ヶ for the index's ケ
        {"静岡県伊豆ノ国市", "長岡"}, // ノ for の
        {"東京都府中市", ""},         // only the whole-municipality record
        {"大字東京都", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(book->GetCandidates(c.address), c.expected);
    }
}

TEST_F(PostCodeBookTest, AddressFromPostCode)
{
    // A code counts only as seven half-width digits, with or without one hyphen after the third.
    // The first three digits choose the municipalities to search: 0020001 goes to prefix 002, is
    // not found in 札幌市北区 and is then found in 当別町.
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"1000001", "東京都千代田区千代田"},
        {"100-0001", "東京都千代田区千代田"},
        {"0010010", "北海道札幌市北区北十条西（１～４丁目）"}, // joined row, note shown
        {"1006090", "東京都千代田区霞が関霞が関ビル（地階・階層不明）"},
        {"0020851", "北海道札幌市北区篠路町篠路"},
        {"0020001", "北海道石狩郡当別町太美町"}, // the prefix's second candidate
        {"9191100", "福井県三方郡美浜町"},       // "…の次に番地がくる場合" is not shown
        {"1830000", "東京都府中市"},
        {"6008300", "京都府京都市下京区試験町３００"},
        {"5300001", "大阪府大阪市北区梅田（１～３丁目）"},
        {"1000002", ""},   // not in the dictionary
        {"0000000", ""},   // a prefix nobody uses
        {"100000", ""},    // six digits
        {"10000011", ""},  // eight digits
        {"100－0001", ""}, // full-width hyphen
        {"１０００００１", ""},
        {"100-000-1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(book->AddressFromPostCode(c.code), c.expected);
    }
}

TEST_F(PostCodeBookTest, ReadsEachMunicipalityFromItsOwnOffset)
{
    // The big municipality fills the archive's read-ahead; the next look-up must not read
    // that buffered data as its own.
    EXPECT_EQ(book->AddressFromPostCode("6008001"), "京都府京都市下京区試験町００１");
    // The look-ups jump between municipalities on purpose. In 試験町 the town number repeats the last
    // three digits of the code, 6008299 giving ２９９, so reading from a wrong position shows up as a
    // wrong name.
    EXPECT_EQ(book->AddressFromPostCode("9000021"), "沖縄県那覇市泉崎");
    EXPECT_EQ(book->AddressFromPostCode("6008299"), "京都府京都市下京区試験町２９９");
    EXPECT_EQ(book->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");
    CString towns = book->GetCandidates("京都府京都市下京区");
    EXPECT_TRUE(BeginsWith(towns, "試験町００１,試験町００２,"));
    EXPECT_TRUE(EndsWith(towns, ",試験町３００"));
}

// The address is the prefecture and municipality as the dictionary spells them, even if the query
// left out the prefecture or wrote ヶ for ケ. The rest is what follows in the query, folded to full
// width, so 1-1 comes back as １－１.
struct FindCase {
    const char* query;
    const char* code; // nullptr: not found
    const char* address;
    const char* rest;
};

TEST_F(PostCodeBookTest, FindPostCodeFromAddress)
{
    // Notes on the records choose between codes of one town: 北十条西 has a record for １～４丁目, so ３丁目
    // gives 001-0010 and ７丁目 gives 001-0011. 伊達市 exists in both 北海道 and 福島県, so without a
    // prefecture it is not found, while 那覇市 is completed to 沖縄県那覇市. A leading 字 is dropped from
    // the rest, but 大字 stays.
    const FindCase cases[] = {
        {"東京都千代田区千代田１－１", "100-0001", "東京都千代田区", "千代田１－１"},
        {"東京都千代田区千代田1-1", "100-0001", "東京都千代田区", "千代田１－１"},
        {"東京都千代田区\t千代田\r\n", "100-0001", "東京都千代田区", "千代田"},
        {"北海道札幌市北区北十条西３丁目", "001-0010", "北海道札幌市北区", "北十条西３丁目"},
        {"北海道札幌市北区北十条西７丁目２", "001-0011", "北海道札幌市北区", "北十条西７丁目２"},
        // No note decides: the "その他" record is the fallback, after the empty town's.
        {"北海道札幌市北区新琴似２丁目", "001-0901", "北海道札幌市北区", "新琴似２丁目"},
        {"北海道札幌市北区新琴似５丁目", "001-0902", "北海道札幌市北区", "新琴似５丁目"},
        {"北海道札幌市北区どこか", "001-0000", "北海道札幌市北区", "どこか"},
        // Prefecture inferred from a municipality only one prefecture has.
        {"那覇市泉崎１", "900-0021", "沖縄県那覇市", "泉崎１"},
        {"当別町太美町", "002-0001", "北海道石狩郡当別町", "太美町"},
        {"府中市宮町", nullptr, "", ""},
        {"伊達市梁川町", nullptr, "", ""},
        {"美浜町", nullptr, "", ""},
        {"大阪府大阪市北区梅田２丁目", "530-0001", "大阪府大阪市北区", "梅田２丁目"},
        {"京都府京都市下京区試験町１５０", "600-8150", "京都府京都市下京区", "試験町１５０"},
        {"神奈川県横浜市中区", nullptr, "", ""},
        {"福島県伊達市字梁川町", "960-0701", "福島県伊達市", "梁川町"},
        {"福島県伊達市大字梁川町１", "960-0701", "福島県伊達市", "大字梁川町１"},
        {"千葉県鎌ヶ谷市初富", "273-0121", "千葉県鎌ケ谷市", "初富"},
        {"岩手県岩手郡岩手町沼宮内第２地割１２３", "028-0111", "岩手県岩手郡岩手町",
         "沼宮内第２地割１２３"},
        {"岩手県岩手郡岩手町川口第１１地割５", "028-0501", "岩手県岩手郡岩手町",
         "川口第１１地割５"},
        // Buildings: a floor record decides; an unlisted floor takes the building's code.
        {"東京都千代田区霞が関霞が関ビル１階", "100-6001", "東京都千代田区",
         "霞が関霞が関ビル１階"},
        {"東京都千代田区霞が関霞が関ビル９階", "100-6090", "東京都千代田区",
         "霞が関霞が関ビル９階"},
        {"東京都千代田区霞が関３丁目", "100-0013", "東京都千代田区", "霞が関３丁目"},
        // "次のビルを除く" after the building's own record no longer supplies the fallback.
        {"東京都千代田区永田町山王パークタワー９階", "100-6190", "東京都千代田区",
         "永田町山王パークタワー９階"},
        {"東京都千代田区永田町２丁目", "100-0014", "東京都千代田区", "永田町２丁目"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.query);
        book->m_strQuery = c.query;
        // The query is passed in a member that the look-up empties whether it succeeds or not, so
        // it must be set again before the next call. The result members are checked only after a
        // success.
        BOOL found = book->FindPostCode();
        EXPECT_TRUE(book->m_strQuery.IsEmpty());
        if (!c.code) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(book->m_strFoundCode, c.code);
        EXPECT_EQ(book->m_strFoundAddress, c.address);
        EXPECT_EQ(book->m_strFoundRest, c.rest);
    }
}

TEST_F(PostCodeBookTest, PrefixTableIsReadFromItsFileOrDerivedFromTheRecords)
{
    // The table is indexed by the prefix as a number, so 1 stands for codes beginning 001. Several
    // municipalities under one prefix are joined with a bar, and an unused prefix gives an empty
    // string.
    const CPostPrefixTable& written = book->GetPrefixTable();
    EXPECT_EQ(written.Get(1), "北海道札幌市北区");
    EXPECT_EQ(written.Get(2), "北海道札幌市北区|北海道石狩郡当別町");
    EXPECT_EQ(written.Get(150), "東京都渋谷区");
    EXPECT_EQ(written.Get(530), "大阪府大阪市北区");
    EXPECT_EQ(written.Get(900), "沖縄県那覇市");
    EXPECT_EQ(written.Get(0), "");

    // The same dictionary without its table file (as one from elsewhere comes).
    std::string dir = TestSupport::MakeTempSubdir("nopfx");
    for (const char* ext : {".IDX", ".dat"})
        TestSupport::WriteFileBytes(dir + "/PostCode" + ext,
                                    TestSupport::ReadFileBytes(Folder() + "/PostCode" + ext));
    auto other = NewBook();
    ASSERT_TRUE(other->Open(ProgramPath(dir) + "\\PostCode.IDX"));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    // All prefixes from 000 to 999 are compared as whole strings, so the derived table must also
    // list the candidates of a shared prefix in the same order as the written one.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(other->GetPrefixTable().Get(i), written.Get(i)) << i;

    // A damaged table is said so and derived instead.
    TestSupport::WriteFileBytes(dir + "/PostCode.pfx", "001\tx\n");
    // The table file now starts at 001 where 000 is required. No box had been shown up to the
    // check above, so the single one counted here belongs to this opening.
    auto third = NewBook();
    ASSERT_TRUE(third->Open(ProgramPath(dir) + "\\PostCode.IDX"));
    ASSERT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
    EXPECT_NE(
        AfxGetScriptedMessageBox().GetShown()[0].text.Find("1 行目が「000」で始まっていません。"),
        -1);
    EXPECT_EQ(third->GetPrefixTable().Get(2), written.Get(2));
}

TEST_F(PostCodeBookTest, CandidatesOfTheTableThatTheDictionaryLacksArePassedOver)
{
    std::string dir = TestSupport::MakeTempSubdir("pfx");
    for (const char* ext : {".IDX", ".dat"})
        TestSupport::WriteFileBytes(dir + "/PostCode" + ext,
                                    TestSupport::ReadFileBytes(Folder() + "/PostCode" + ext));
    std::string table;
    // One line for each prefix: three digits, a tab and the candidates. Only 002 has any here, and
    // its town is found under the third of them.
    for (int i = 0; i < 1000; ++i) {
        CString line;
        line.Format("%03d\t%s\n", i,
                    i == 2 ? "北海道存在しない市|青森県青森市|北海道石狩郡当別町" : "");
        table += line.str();
    }
    TestSupport::WriteFileBytes(dir + "/PostCode.pfx", table);
    auto other = NewBook();
    ASSERT_TRUE(other->Open(ProgramPath(dir) + "\\PostCode.IDX"));
    // The search has to go on past candidates that cannot be found in the index; stopping at the
    // first would return nothing for this code.
    EXPECT_EQ(other->AddressFromPostCode("0020001"), "北海道石狩郡当別町太美町");
    EXPECT_EQ(other->AddressFromPostCode("0010010"), ""); // 001 is empty in this table
}

TEST(PostCodeBookOpen, NamesTheIndexAndItsRecordsFile)
{
    std::string dir = BuildFixtureDictionary("names");
    dir = dir.substr(0, dir.rfind('/'));
    CString folder = ProgramPath(dir);
    struct Case {
        CString path;
        bool opens;
    } cases[] = {
        {folder + "\\PostCode.IDX", true},
        {folder + "\\PostCode.idx", true}, // the exact name is missing: found regardless of case
        {folder + "\\PostCode.TXT", true}, // another extension becomes .idx
        {folder + "\\PostCode", true},     // none: .idx appended
        {folder + "\\Other.IDX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((LPCSTR)c.path);
        auto book = NewBook();
        Chooser chooser;
        chooser.Attach(*book);
        EXPECT_EQ(book->Open(c.path), c.opens);
        if (c.opens) {
            EXPECT_TRUE(chooser.asked.empty());
            // After opening, the member names the records file and not the index. It is looked for
            // beside the index under the same base name.
            EXPECT_EQ(book->m_strFileName, folder + "\\PostCode.dat");
            EXPECT_EQ(book->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");
        } else {
            // Cancelled at the index: no question about the records file follows.
            ASSERT_EQ(chooser.asked.size(), 1u);
            EXPECT_EQ(chooser.asked[0], ".idx");
            EXPECT_EQ(book->AddressFromPostCode("1500002"), "");
        }
    }
}

TEST(PostCodeBookOpen, AsksForMissingFilesAndOpensOnlyOncePerRun)
{
    std::string index = BuildFixtureDictionary("ask");
    std::string dir = index.substr(0, index.rfind('/'));
    std::string empty = TestSupport::MakeTempSubdir("empty");

    // The settings folder has no dictionary: the user points at it.
    auto book = NewBook();
    Chooser chooser;
    // One answer is enough, because the records file is then found next to the chosen index
    // without a second question.
    chooser.answers = {ProgramPath(index)};
    chooser.Attach(*book);
    OpenIn(*book, ProgramPath(empty) + "\\");
    EXPECT_TRUE(book->m_bOpened);
    EXPECT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(book->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");

    // A settings folder with or without its trailing backslash.
    for (CString folder : {ProgramPath(dir), ProgramPath(dir) + "\\"}) {
        auto found = NewBook();
        Chooser never;
        never.Attach(*found);
        OpenIn(*found, folder);
        EXPECT_TRUE(never.asked.empty());
        // Both spellings of the folder lead to the same path, with exactly one backslash before
        // the file name.
        EXPECT_EQ(found->m_strFileName, ProgramPath(dir) + "\\PostCode.dat");
        // Opening again starts afresh on the same files.
        EXPECT_TRUE(found->Open(ProgramPath(index)));
        EXPECT_EQ(found->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");
    }

    // Cancelled: never asked again in this run.
    auto cancelled = NewBook();
    Chooser none;
    none.Attach(*cancelled);
    OpenIn(*cancelled, ProgramPath(empty));
    OpenIn(*cancelled, ProgramPath(empty));
    EXPECT_EQ(none.asked.size(), 1u);
    EXPECT_EQ(cancelled->GetCandidates("東京都"), "");
    // Without a dictionary the prefectures are still offered; only the levels below them come out
    // empty.
    EXPECT_TRUE(BeginsWith(cancelled->GetCandidates(""), "東京都,"));

    // The records file is missing: asked for with its own extension.
    std::string noData = TestSupport::MakeTempSubdir("nodata");
    // Only the index is copied, so it opens without a question and the one question left is about
    // the records file. The answer may lie in a different folder from the index.
    TestSupport::WriteFileBytes(noData + "/PostCode.IDX", TestSupport::ReadFileBytes(index));
    auto partial = NewBook();
    Chooser dataChooser;
    dataChooser.answers = {ProgramPath(dir) + "\\PostCode.dat"};
    dataChooser.Attach(*partial);
    OpenIn(*partial, ProgramPath(noData));
    ASSERT_EQ(dataChooser.asked.size(), 1u);
    EXPECT_EQ(dataChooser.asked[0], ".dat");
    EXPECT_EQ(partial->AddressFromPostCode("1500002"), "東京都渋谷区渋谷");
}

// An index image: count, 47 prefectures and 3400 municipalities, as given.
std::string IndexImage(WORD count, const std::vector<std::tuple<const char*, WORD, WORD>>& prefs,
                       const std::vector<std::tuple<const char*, DWORD, WORD>>& munis)
{
    // The count is written as given and need not agree with the entries, which lets a test claim
    // more municipalities than the index holds. A prefecture entry is a name, how many
    // municipalities it has and the position of the first; a municipality entry is a name, an
    // offset into the records file and its number of records.
    ArchiveBytes b;
    b.Word(count);
    for (size_t i = 0; i < 47; ++i) {
        if (i < prefs.size())
            b.Str(std::get<0>(prefs[i])).Word(std::get<1>(prefs[i])).Word(std::get<2>(prefs[i]));
        else
            b.Str("").Word(0).Word(0);
    }
    // The image always has its full 3400 entries, with empty ones after those given, so reading it
    // never ends early and a refusal comes from the values alone.
    for (size_t i = 0; i < 3400; ++i) {
        if (i < munis.size())
            b.Str(std::get<0>(munis[i])).Dword(std::get<1>(munis[i])).Word(std::get<2>(munis[i]));
        else
            b.Str("").Dword(0).Word(0);
    }
    return b.bytes();
}

TEST(PostCodeBookLimits, RefusesIndexesBeyondTheFixedTables)
{
    // The same one-record file serves all the cases, so what differs between them is the index.
    std::string records = ArchiveBytes().Str("千代田").Str("").Str("1000001").bytes();
    // Each case breaks one limit: 3401 municipalities against 3400, a range of 0 + 2 against a
    // count of 1, and 2001 records against 2000 slots. The range 3399 + 1 = 3400 would still fit
    // the fixed table, so it is refused only because it is measured against the count of 1.
    struct Case {
        const char* what;
        std::string index;
        const char* message;
    } cases[] = {
        {"more municipalities than entries",
         IndexImage(3401, {{"東京都", 1, 0}}, {{"千代田区", 0, 1}}),
         "市区町村の数 3401 が上限の 3400 を超えています。"},
        {"a prefecture reaching past the count",
         IndexImage(1, {{"東京都", 2, 0}}, {{"千代田区", 0, 1}}),
         "東京都 の市区町村が索引の範囲を越えています。"},
        {"a prefecture starting past the count",
         IndexImage(1, {{"東京都", 1, 3399}}, {{"千代田区", 0, 1}}),
         "東京都 の市区町村が索引の範囲を越えています。"},
        {"more records than slots", IndexImage(1, {{"東京都", 1, 0}}, {{"千代田区", 0, 2001}}),
         "千代田区 の住所の数 2001 が上限の 2000 を超えています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        std::string dir = TestSupport::MakeTempSubdir("limits");
        TestSupport::WriteFileBytes(dir + "/PostCode.IDX", c.index);
        TestSupport::WriteFileBytes(dir + "/PostCode.dat", records);
        auto book = NewBook();
        Chooser chooser;
        chooser.Attach(*book);
        // The refusal is reported in one box and does not lead to a file question, since the files
        // exist and choosing again is not offered for bad contents.
        EXPECT_FALSE(book->Open(ProgramPath(dir) + "\\PostCode.IDX"));
        EXPECT_TRUE(chooser.asked.empty());
        ASSERT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
        EXPECT_NE(AfxGetScriptedMessageBox().GetShown()[0].text.Find(c.message), -1)
            << AfxGetScriptedMessageBox().GetShown()[0].text;
        // Nothing reads past the tables afterwards.
        EXPECT_EQ(book->GetCandidates("東京都千代田区"), "");
        book->m_strQuery = "千代田区千代田";
        EXPECT_FALSE(book->FindPostCode());
        EXPECT_EQ(book->AddressFromPostCode("1000001"), "");
    }
}

TEST(PostCodeBookLimits, DamagedFilesFailCleanly)
{
    std::string index = BuildFixtureDictionary("damaged");
    std::string whole = TestSupport::ReadFileBytes(index);

    // An index shorter than its fixed entries: the standard message, no records file, and
    // what was read before the damage stays usable.
    std::string dir = TestSupport::MakeTempSubdir("short");
    // The municipality entries come last, so the cut falls among them, after the prefectures and
    // the municipalities of 東京都 have been read. That is why the list for 東京都 below is complete.
    TestSupport::WriteFileBytes(dir + "/PostCode.IDX", whole.substr(0, whole.size() - 100));
    // Dropping the four characters of .IDX gives the base name. The records file is put in place
    // so that its absence cannot be what makes the opening fail.
    TestSupport::WriteFileBytes(
        dir + "/PostCode.dat",
        TestSupport::ReadFileBytes(index.substr(0, index.size() - 4) + ".dat"));
    AfxGetScriptedMessageBox().ClearShown();
    auto book = NewBook();
    Chooser chooser;
    chooser.Attach(*book);
    EXPECT_FALSE(book->Open(ProgramPath(dir) + "\\PostCode.IDX"));
    EXPECT_TRUE(chooser.asked.empty());
    ASSERT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
    EXPECT_NE(AfxGetScriptedMessageBox().GetShown()[0].text.Find("ファイルの終わりを越えて"), -1);
    EXPECT_EQ(book->GetCandidates("東京都"), "千代田区,渋谷区,府中市");
    EXPECT_EQ(book->GetCandidates("東京都千代田区"), ""); // no records file
    EXPECT_EQ(book->AddressFromPostCode("1500002"), "");

    // A records file shorter than the index says: the look-up shows the error and finds
    // nothing.
    std::string cut = TestSupport::MakeTempSubdir("cut");
    TestSupport::WriteFileBytes(cut + "/PostCode.IDX", whole);
    // A single byte is enough for the file to be found and opened, but a read of a town's records
    // runs past its end.
    TestSupport::WriteFileBytes(cut + "/PostCode.dat", "\x03");
    // With the prefix table at hand, opening succeeds and the damage first shows at a look-up. The
    // boxes are cleared after the opening so that the count covers that look-up alone.
    TestSupport::WriteFileBytes(
        cut + "/PostCode.pfx",
        TestSupport::ReadFileBytes(index.substr(0, index.size() - 4) + ".pfx"));
    auto other = NewBook();
    ASSERT_TRUE(other->Open(ProgramPath(cut) + "\\PostCode.IDX"));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_EQ(other->AddressFromPostCode("1500002"), "");
    EXPECT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
    other->m_strQuery = "東京都渋谷区渋谷";
    EXPECT_FALSE(other->FindPostCode());

    // The same without its prefix table: deriving it says so once, not per municipality.
    std::string cutNoTable = TestSupport::MakeTempSubdir("cutnotable");
    TestSupport::WriteFileBytes(cutNoTable + "/PostCode.IDX", whole);
    TestSupport::WriteFileBytes(cutNoTable + "/PostCode.dat", "\x03");
    AfxGetScriptedMessageBox().ClearShown();
    auto third = NewBook();
    // Deriving the table has to read the records and fails on the cut file, yet the opening itself
    // still reports success.
    EXPECT_TRUE(third->Open(ProgramPath(cutNoTable) + "\\PostCode.IDX"));
    EXPECT_EQ(AfxGetScriptedMessageBox().GetShown().size(), 1u);
}

} // namespace
