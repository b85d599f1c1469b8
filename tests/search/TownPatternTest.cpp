// The town-area pattern matcher: the notes of the postal-code list against the rest of a
// typed address.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/PostCodeBook.h"

namespace {

class TownPatternTest : public ::testing::Test {
protected:
    std::unique_ptr<CPostCodeBook> book = std::make_unique<CPostCodeBook>();
};

struct MatchCase {
    const char* pattern;
    const char* rest;
    bool matches;
};

TEST_F(TownPatternTest, NotesAgainstHouseNumbers)
{
    const MatchCase cases[] = {
        // A chōme range.
        {"１～３丁目", "２丁目５番", true},
        {"１～３丁目", "３丁目", true},
        {"１～３丁目", "４丁目", false},
        // A list.
        {"１、３丁目", "１丁目", true},
        {"１、３丁目", "３丁目１０", true},
        {"１、３丁目", "２丁目", false},
        // Open ranges and exclusions.
        {"５番地以上", "５番地", true},
        {"５番地以上", "１２０番地", true},
        {"５番地以上", "４番地", false},
        {"５番地以下", "５番地", true},
        {"５番地以下", "１２０番地", false},
        {"５番地以下", "４番地", true},
        {"２番地を除く", "２番地", false},
        {"２番地を除く", "３番地", true},
        {"１、２番地を除く", "２番地", false},
        {"１、２番地を除く", "３番地", true},
        {"１丁目５番地以上", "１丁目７番地", true},
        {"１丁目５番地以上", "１丁目３番地", false},
        {"１丁目５番地以上", "２丁目", true},
        // Banchi ranges against numbers joined by "－".
        {"１～１０番地", "５－３", true},
        {"１～１０番地", "１１－３", false},
        {"３－１～３－５", "３－４", true},
        {"３－１～３－５", "３－６", false},
        // Kanji numerals and the words they start.
        {"三丁目", "３丁目", true},
        {"十番", "１０番", true},
        {"十番", "１１番", false},
        {"一番町", "一番町５", true},
        {"一番町", "二番町", false},
        {"３階", "３Ｆ", true},
        // 地割 with the skipped 第.
        {"第１地割～第３地割", "第２地割１２３", true},
        {"第１地割～第３地割", "第４地割", false},
        // Whole chōme up to one short of the last, then a banchi range of the last.
        {"１～３丁目５～１０番地", "２丁目９９", true},
        {"１～３丁目５～１０番地", "３丁目７", true},
        {"１～３丁目５～１０番地", "３丁目１１", false},
        {"１～３丁目５～１０番地", "３丁目４", false},
        {"１～３丁目５～１０番地", "４丁目", false},
        // Banchi ranges across chōme.
        {"１丁目「１～５」～２丁目「１～３」", "１丁目３", true},
        {"１丁目「１～５」～２丁目「１～３」", "１丁目６", false},
        {"１丁目「１～５」～２丁目「１～３」", "２丁目２", true},
        {"１丁目「１～５」～２丁目「１～３」", "２丁目４", false},
        // Two house numbers named in brackets are excluded.
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "２丁目", true},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "１丁目２番３号", false},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "１丁目２番４号", true},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "４丁目５番６号", false},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "４丁目７番", true},
        // A group that fails hands over to the next; after the last the match fails.
        {"１～３丁目、５丁目", "５丁目", true},
        {"１～３丁目、５丁目", "４丁目", false},
        // Words: one that begins the rest matches at once; a literal prefix must begin it
        // exactly, and the numbers after it must fit.
        {"駅前", "駅前１", true},
        {"駅前", "駅裏１", false},
        {"大通１～３丁目", "大通２丁目", true},
        {"大通１～３丁目", "大通４丁目", false},
        {"大通１～３丁目", "西通２丁目", false},
        {"その他", "", true},
        {"", "１丁目", false},
        // A bracketed sub-pattern after a word.
        {"駅前、「１～３丁目」", "駅前２丁目", true},
        {"駅前、「１～３丁目」", "駅前４丁目", false},
        {"駅前「１～３丁目」", "駅前２丁目", false}, // one word up to the next "、",
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(CString(c.pattern) + " / " + c.rest);
        EXPECT_EQ(!!book->MatchTownPattern(c.pattern, c.rest, "1234567"), c.matches);
    }
}

TEST_F(TownPatternTest, AnEmptyRestLeavesTheCodeAsFallback)
{
    book->m_strFallbackCode.Empty();
    EXPECT_FALSE(book->MatchTownPattern("駅前", "", "1234567"));
    EXPECT_EQ(book->m_strFallbackCode, "123-4567");
}

TEST_F(TownPatternTest, TokensOfThePatternLanguage)
{
    struct Case {
        const char* pattern;
        std::vector<const char*> tokens;
    } cases[] = {
        {"第１地割～第３地割の一部", {"１", "地割", "～", "３", "地割"}},
        {"５番地の３", {"５", "番地", "３"}},
        {"１及び３番", {"１", "、", "３", "番"}},
        {"１線南", {"１", "線南"}},
        {"１線", {"１", "線"}},
        {"「その他」", {"その他"}},
        {"２番地を含む", {"２", "番地"}},
        {"三丁目", {"三", "丁目"}},
        {"一番町、二番町", {"一番町", "二番町"}},
        {"地階・階層不明", {"地階・階層不明"}},
        {"以上以下以外を除く", {"以上", "以下", "以外", "を除く"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        book->m_strPattern = c.pattern;
        book->NextChar();
        std::vector<CString> got;
        while (book->NextToken())
            got.push_back(book->m_strToken);
        ASSERT_EQ(got.size(), c.tokens.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.tokens[i]) << i;
    }
}

TEST_F(TownPatternTest, HouseNumbersOfTheAddress)
{
    struct Case {
        const char* rest;
        int n1, n2, n3;
    } cases[] = {
        {"２丁目５番", 2, 5, 0},       {"５－３", 0, 5, 3},
        {"１－２－３", 1, 2, 3},       {"３丁目４番５号", 3, 4, 5},
        {"１２階", 0, 0, 12},          {"１２Ｆ", 0, 0, 12},
        {"第２地割１２３", 2, 123, 0}, {"十二番地三", 0, 12, 3},
        {"霞が関ビル", 0, 0, 0},       {"", 0, 0, 0},
        {"５の７", 0, 5, 7},           {"１線南２", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        book->ParseAddressNumbers(c.rest);
        EXPECT_EQ(book->m_numWork.m_n1, c.n1);
        EXPECT_EQ(book->m_numWork.m_n2, c.n2);
        EXPECT_EQ(book->m_numWork.m_n3, c.n3);
    }
}

} // namespace
