/*
 * Pins down the vocabulary table and the names built from it. The table is a flat list of rows
 * with levels, ended by a null word, and a name joins the words on the path down to a row marked
 * for output. The tests check row and name counts, the order and size of the categories, the
 * joining itself on a small table, and that names do not overlap in ways that would upset text
 * replacement. Adding or removing a row means updating the counts here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "documents/PlaceholderWord.h"

namespace {

// The pointers refer to the global table itself; the row with the null word ends the walk and is
// not included.
std::vector<const CPlaceholderWord*> Rows() {
    std::vector<const CPlaceholderWord*> rows;
    for (const CPlaceholderWord* p = g_placeholderWords; p->pszWord; ++p)
        rows.push_back(p);
    return rows;
}

int IndexOf(const std::vector<CString>& names, const char* pszName) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == pszName)
            return static_cast<int>(i);
    return -1;
}

TEST(PlaceholderWordTest, TableHasItsRowsByLevelAndItsNames) {
    std::vector<const CPlaceholderWord*> rows = Rows();
    EXPECT_EQ(798u, rows.size());
    int byLevel[6] = {};
    int nEmit = 0;
    for (const CPlaceholderWord* p : rows) {
        // These two must be ASSERTs, because the level is used as an index into byLevel right
        // after.
        ASSERT_GE(p->nLevel, 0);
        ASSERT_LE(p->nLevel, 5);
        ++byLevel[p->nLevel];
        if (p->bEmit) {
            ++nEmit;
            EXPECT_GT(p->nLevel, 0) << "a category alone is no name: " << p->pszWord;
        }
    }
    // The six counts add up to the 798 rows above.
    const int expected[6] = {25, 468, 231, 34, 10, 30};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], byLevel[i]) << "level " << i;
    EXPECT_EQ(671, nEmit);
    // Equal to nEmit: one name comes from each marked row.
    EXPECT_EQ(671u, GetPlaceholderNames().size());
}

TEST(PlaceholderWordTest, EachCategoryHasItsNamesInTableOrder) {
    // The counts add up to the 671 names of the whole vocabulary, so a name moved between
    // categories shows up here even though the total stays the same.
    const std::vector<std::pair<const char*, int>> categories = {
        {"利用者", 22}, {"物件", 159},      {"賃借人", 128},      {"同居人", 5},
        {"家主", 16},   {"連帯保証人", 11}, {"連帯保証人１", 11}, {"連帯保証人２", 11},
        {"賃料", 4},    {"日付", 11},       {"水道", 22},         {"電気", 5},
        {"ガス", 5},    {"請求", 49},       {"明細表", 57},       {"滞納", 2},
        {"集計", 26},   {"退去者", 29},     {"クレーム", 14},     {"管理", 31},
        {"見積", 10},   {"振替", 14},       {"収支", 3},          {"業者", 14},
        {"振込", 12},
    };
    std::vector<const CPlaceholderWord*> rows = Rows();
    size_t nCategory = 0;
    std::map<std::string, int> counts;
    std::string current;
    for (const CPlaceholderWord* p : rows) {
        if (p->nLevel == 0) {
            ASSERT_LT(nCategory, categories.size());
            EXPECT_STREQ(categories[nCategory++].first, p->pszWord);
            // Rows belong to the last level 0 row before them, which is why the walk must keep
            // table order.
            current = p->pszWord;
        } else if (p->bEmit) {
            ++counts[current];
        }
    }
    EXPECT_EQ(categories.size(), nCategory);
    for (const auto& c : categories)
        EXPECT_EQ(c.second, counts[c.first]) << c.first;
}

TEST(PlaceholderWordTest, NamesJoinTheWordsOfTheirLevels) {
    const std::vector<CString>& names = GetPlaceholderNames();
    EXPECT_EQ(CString("利用者の商号"), names.front());
    EXPECT_EQ(CString("振込のデータ一覧"), names.back());
    for (const char* name : {"物件の施設の水道", "賃借人の契約時の月額の項目５の来月分の額",
                             "賃借人の契約時の月額の合計", "賃借人の契約時のその他３の金額",
                             "賃借人の契約時の合計保険のみ", "管理の文句のその他",
                             "物件の入居時のその他１", "見積の明細", "振込の口座の委託者コード"})
        EXPECT_GE(IndexOf(names, name), 0) << name;
    // The providers' other spellings are not in the vocabulary.
    EXPECT_EQ(-1, IndexOf(names, "見積の支払明細"));
    EXPECT_EQ(-1, IndexOf(names, "振込の口座の委託コード"));
    std::map<std::string, int> seen;
    for (const CString& n : names)
        EXPECT_EQ(1, ++seen[n.str()]) << "twice: " << n;
}

TEST(PlaceholderWordTest, BuilderIgnoresDeeperWordsOfEarlierRows) {
    // 施設 is not marked, so it yields no name itself and only serves as a path for 水道 and ガス. 名称
    // then returns to level 1, which must drop 施設 and ガス and give 物件の名称.
    const CPlaceholderWord table[] = {
        {0, "物件", 0}, {1, "施設", 0}, {2, "水道", 1}, {2, "ガス", 1},
        {1, "名称", 1}, {0, "日付", 0}, {1, "今日", 1}, {0, nullptr, 0},
    };
    std::vector<CString> names = BuildPlaceholderNames(table);
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ(CString("物件の施設の水道"), names[0]);
    EXPECT_EQ(CString("物件の施設のガス"), names[1]);
    EXPECT_EQ(CString("物件の名称"), names[2]);
    EXPECT_EQ(CString("日付の今日"), names[3]);
}

// Every name is replaced wherever it stands, so no name may hold another, except the
// 物件の更新時 family, whose short name is walked after all of its longer ones.
TEST(PlaceholderWordTest, OnlyTheRenewalFamilyContainsAnotherName) {
    const std::vector<CString>& names = GetPlaceholderNames();
    std::vector<std::string> found;
    // Compares all ordered pairs, skipping a name with itself. The hits follow the order of the
    // names, so the expected list is order-sensitive too.
    for (const CString& a : names)
        for (const CString& b : names)
            if (a != b && b.Find(a) >= 0)
                found.push_back(a.str() + " in " + b.str());
    std::vector<std::string> expected = {
        CString("物件の更新時 in 物件の更新時の火災保険").str(),
        CString("物件の更新時 in 物件の更新時の相互会費").str(),
        CString("物件の更新時 in 物件の更新時の家賃保証").str(),
        CString("物件の更新時 in 物件の更新時合計").str(),
    };
    EXPECT_EQ(expected, found);
    // The list above fixes 物件の更新時合計 as the last of the longer names, so standing right after it
    // puts the short name behind all four. Replaced earlier, the short name would turn 物件の更新時合計
    // into its own value followed by a stray 合計.
    EXPECT_EQ(IndexOf(names, "物件の更新時合計") + 1, IndexOf(names, "物件の更新時"));
}

} // namespace
