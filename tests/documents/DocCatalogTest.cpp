/*
 * Tests how BuildDocCatalog merges the built-in document table with three layers of rows: the
 * global list, a building's and a room's. Rows made by Row are put into a layer, the catalogue is
 * built, and IndexOf or the finders tell where a document ended up. The fixture shares one
 * catalogue and one set of lists among the steps of a test, so the looping tests clear them before
 * each round or the sizes would add up. One test also scans the program's own sources for button
 * keys and checks that the built-in rows are listed under a key found there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "documents/DocAssignList.h"
#include "documents/DocCatalog.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Makes a heap row that the receiving list keeps by pointer. The definition file is derived from
// the template, so the default 新.rtf gives 新.txt; the modify case without targets looks for that
// name. Leaving tdoc and tdef empty makes a row without a target.
CGenItem* Row(BYTE nOp, const char* screen, const char* doc, const char* tdoc = "",
              const char* tdef = "", const char* tmpl = "新.rtf") {
    CGenItem* p = new CGenItem;
    p->m_strScreen = screen;
    p->m_strButton = "書類作成";
    p->m_strDocName = doc;
    p->m_strTemplate = tmpl;
    p->m_strDefFile = CString(MakeTxtPath(tmpl));
    p->m_nOperation = nOp;
    p->m_strTargetDoc = tdoc;
    p->m_strTargetDef = tdef;
    return p;
}

class DocCatalogTest : public ::testing::Test {
protected:
    DocCatalogTest() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    }
    ~DocCatalogTest() override {
        ClearDocItems(catalog);
        TestSupport::Agency().m_strOtherDir = saved;
    }
    // Returns the first entry with this name, or -1. A null def accepts any definition; a given
    // one is compared without regard to case, which is needed to tell entries with the same name
    // apart.
    int IndexOf(const char* doc, const char* def = nullptr) const {
        for (INT_PTR i = 0; i < catalog.GetSize(); ++i)
            if (catalog[i]->m_strDocName == doc &&
                (!def || catalog[i]->m_strDefFile.CompareNoCase(def) == 0))
                return static_cast<int>(i);
        return -1;
    }

    // Initialised before the constructor body runs, so it captures the folder setting before that
    // body replaces it.
    CString saved = TestSupport::Agency().m_strOtherDir;
    CDocCatalog catalog;
    CDocAssignList list;
    CBuilding building;
    CCust cust;
};

} // namespace

TEST_F(DocCatalogTest, WithoutLayersItIsTheBuiltInTableInOrder) {
    BuildDocCatalog(catalog, list, nullptr, nullptr);
    ASSERT_EQ(45, catalog.GetSize());
    for (int i = 0; i < 45; ++i) {
        const CGenItem& e = *catalog[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(CString(g_defaultDocAssigns[i].pszDocName), e.m_strDocName);
        EXPECT_EQ(CString(g_defaultDocAssigns[i].pszScreen), e.m_strScreen);
        EXPECT_EQ(e.m_strDocName, e.m_strNote);
        EXPECT_EQ(CGenItem::levelBuiltIn, e.m_nLevel);
        EXPECT_EQ(CGenItem::opNone, e.m_nOperation);
    }
    EXPECT_EQ("チラシ図４A4横.rtf", catalog[0]->m_strTemplate);
    EXPECT_EQ("チラシ図４A4横.txt", catalog[0]->m_strDefFile);
    // The screen path of the allocated water readings lacks 一 on purpose: its button does too.
    EXPECT_EQ("一括/水道料金括入力(割当)", catalog[31]->m_strScreen);
    EXPECT_EQ("家賃支払総括表", catalog[39]->m_strDocName);
}

// Each case puts one row in one layer and checks the size and one position. A modify that matches
// nothing does nothing in the global list (size stays 45), whereas a building's modify with a
// missing target is an addition (46), as is a building's or room's modify with no target at all.
TEST_F(DocCatalogTest, EachLayerAddsModifiesAndDeletes) {
    enum Layer { kGlobal, kBuilding, kRoom };
    const struct Case {
        const char* what;
        Layer layer;
        BYTE op;
        const char* screen;
        const char* doc;
        const char* tdoc;
        const char* tdef;
        int size;          // of the catalogue afterwards
        const char* atDoc; // the entry to look at, and where it must be (-1: absent)
        const char* atDef;
        // Index in the finished catalogue. The toolbar's addition expects 39: the built-in 家賃支払総括表
        // stood there and moves to 40, so the new row comes just before it. An unknown screen has
        // no such place, so its row goes to the end, at 45 after the rows numbered 0 to 44.
        int at;
    } cases[] = {
        {"add lands before the last row of its screen", kGlobal, CGenItem::opAdd, "ツールバー",
         "新報告", "", "", 46, "新報告", nullptr, 39},
        {"add of an unknown screen is appended", kGlobal, CGenItem::opAdd, "新画面", "新報告", "",
         "", 46, "新報告", nullptr, 45},
        {"modify by both targets", kGlobal, CGenItem::opModify, "処理/入居者情報/基本情報",
         "申込書改", "入居申込書", "入居申込書.TXT", 45, "申込書改", nullptr, 1},
        {"modify without targets finds its own screen and name", kGlobal, CGenItem::opModify,
         "処理/入居者情報/基本情報", "保証人承諾書", "", "", 45, "保証人承諾書", "新.txt", 2},
        {"modify of nothing does nothing", kGlobal, CGenItem::opModify, "処理", "幽霊", "無い",
         "無い.txt", 45, "幽霊", nullptr, -1},
        {"delete of a doubled name goes by the definition key", kGlobal, CGenItem::opDelete, "", "",
         "国交省ガイドライン準拠", "定期賃貸住宅標準契約書.txt", 44, "国交省ガイドライン準拠",
         "定期賃貸住宅標準契約書.txt", -1},
        {"building modify by target", kBuilding, CGenItem::opModify, "処理/入居者情報/基本情報",
         "申込書B", "入居申込書", "入居申込書.TXT", 45, "申込書B", nullptr, 1},
        {"building modify without target is an addition", kBuilding, CGenItem::opModify,
         "ツールバー", "建物報告", "", "", 46, "建物報告", nullptr, 39},
        {"building modify of a missing target is an addition", kBuilding, CGenItem::opModify,
         "ツールバー", "建物報告", "無い", "無い.txt", 46, "建物報告", nullptr, 39},
        {"building delete", kBuilding, CGenItem::opDelete, "", "", "入金履歴", "入金履歴.TXT", 44,
         "入金履歴", nullptr, -1},
        {"building add", kBuilding, CGenItem::opAdd, "新画面", "建物書類", "", "", 46, "建物書類",
         nullptr, 45},
        {"room modify without targets is an addition", kRoom, CGenItem::opModify, "ツールバー",
         "部屋報告", "", "", 46, "部屋報告", nullptr, 39},
        {"room modify by target", kRoom, CGenItem::opModify, "クレームの詳細", "部屋クレーム",
         "クレーム処理手続き表", "クレーム処理手続き表.TXT", 45, "部屋クレーム", nullptr, 34},
        {"room delete", kRoom, CGenItem::opDelete, "", "", "解約チェック表", "x.txt", 44,
         "解約チェック表", nullptr, -1},
    };
    // The delete cases show how targets are matched. 国交省ガイドライン準拠 stands at both 11 and 12, so the
    // definition picks the one at 12 and the other stays; 解約チェック表 is removed even with x.txt as
    // its target definition, since a name that occurs once is enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDocItems(catalog);
        list.RemoveAllItems();
        DeleteRecords(building.m_res.m_arrDocAssigns);
        DeleteRecords(cust.m_res.m_arrDocAssigns);
        CGenItem* pRow = Row(c.op, c.screen, c.doc, c.tdoc, c.tdef);
        // Both stay null unless the case's layer sets one, so a build sees rows from a single
        // layer and the size change is due to that row alone.
        CBuilding* pBuilding = nullptr;
        CCust* pCust = nullptr;
        if (c.layer == kGlobal)
            list.Add(pRow);
        else if (c.layer == kBuilding)
            building.m_res.m_arrDocAssigns.Add(pRow), pBuilding = &building;
        else
            cust.m_res.m_arrDocAssigns.Add(pRow), pCust = &cust;
        BuildDocCatalog(catalog, list, pBuilding, pCust);
        EXPECT_EQ(c.size, catalog.GetSize());
        EXPECT_EQ(c.at, IndexOf(c.atDoc, c.atDef));
    }
}

// A building's modify row without a target is taken into the catalogue and dropped from the
// building's own list, so a later build no longer finds it there. The add row beside it must
// survive, and a room's row of the same kind stays in the room's list.
TEST_F(DocCatalogTest, AStrayBuildingRowIsOfferedOnceAndLeavesTheBuildingsList) {
    building.m_dwFlags = 0;
    building.m_res.m_arrDocAssigns.Add(Row(CGenItem::opModify, "ツールバー", "建物報告"));
    building.m_res.m_arrDocAssigns.Add(Row(CGenItem::opAdd, "ツールバー", "残る報告"));
    cust.m_res.m_arrDocAssigns.Add(Row(CGenItem::opModify, "ツールバー", "部屋報告"));
    BuildDocCatalog(catalog, list, &building, &cust);
    EXPECT_NE(-1, IndexOf("建物報告"));
    ASSERT_EQ(1, building.m_res.m_arrDocAssigns.GetSize());
    EXPECT_EQ("残る報告", building.m_res.m_arrDocAssigns[0]->m_strDocName);
    EXPECT_TRUE(building.m_dwFlags & RECORD_MODIFIED);
    // The room's list is never changed by building the catalogue.
    EXPECT_EQ(1, cust.m_res.m_arrDocAssigns.GetSize());
}

// The finders differ in strictness. FindDocItemByNameIn is lenient: a name that occurs once is
// enough, and a name that occurs nowhere falls back to the definition. FindDocItemIn wants both
// screen and name, so the same name under another screen is not found.
TEST_F(DocCatalogTest, FindersTellDoubledNamesApartByTheDefinitionFile) {
    BuildDocCatalog(catalog, list, nullptr, nullptr);
    const struct {
        const char* doc;
        const char* def;
        int index;
    } cases[] = {
        {"入居申込書", "何でも.txt", 1}, // a single name needs no definition
        {"国交省ガイドライン準拠", "定期賃貸住宅標準契約書.TXT", 12},
        {"国交省ガイドライン準拠", "賃貸住宅標準契約書.rtf", 11},
        {"国交省ガイドライン準拠", "", -1},
        {"無い書類", "入金履歴.txt", 44}, // no such name: the definition alone decides
        {"無い書類", "無い.txt", -1},
    };
    for (const auto& c : cases) {
        int nIndex = -1;
        CGenItem* p = FindDocItemByNameIn(catalog, c.doc, c.def, &nIndex);
        EXPECT_EQ(c.index, p ? nIndex : -1) << c.doc << " " << c.def;
    }
    int nIndex = -1;
    EXPECT_EQ(catalog[13],
              FindDocItemIn(catalog, "処理/契約時処理/契約書作成", "契約書表紙タイプ１", &nIndex));
    EXPECT_EQ(nullptr, FindDocItemIn(catalog, "ツールバー", "契約書表紙タイプ１", &nIndex));
    // The chosen entry is found by name and definition together, never by the name alone.
    EXPECT_EQ(catalog[12], FindChosenDocItem(catalog, "国交省ガイドライン準拠",
                                             "定期賃貸住宅標準契約書.txt", &nIndex));
    // Unlike the search by name, a name that occurs once does not make up for a wrong definition
    // here.
    EXPECT_EQ(nullptr, FindChosenDocItem(catalog, "入居申込書", "別の.txt", &nIndex));
}

// The keys the program's buttons hand the generator: each built-in document is offered under
// one of them, so none is left where no button looks.
// The screen and button keys the program's buttons hand to the generator, read from the
// sources that call it: a button's key that a row is listed under but no button asks for
// offers its documents nowhere. A key passed on through a variable is read where the
// variable gets its texts; a call whose key cannot be read fails, naming it.
namespace {

// Key texts taken from the sources and from the catalogue are compared as UTF-8, so the CP932
// literals of this test are converted before they are looked up.
std::string Utf8(const char* pszCp932) {
    return CStringToUtf8(CString(pszCp932));
}

std::set<std::pair<std::string, std::string>> ProgramButtonKeys() {
    std::string here = __FILE__;
    // The source root is everything before the last /tests/ in this file's compile-time path, so
    // the sources must still be at that path when the test runs.
    const std::string root = here.substr(0, here.rfind("/tests/"));
    // Captures the first two arguments of a call, trimmed of blanks. An argument ends at the next
    // comma, so a key text with a comma in it would be cut short.
    const std::regex call(R"re(GenerateForButton\(\s*([^,]+?)\s*,\s*([^,]+?)\s*,)re");
    const std::regex literal(R"re(^"([^"]*)"$)re");
    // Texts a variable of a file gets: the first argument of the calls that pass it, or the
    // texts a function returns.
    const struct {
        const char* file;
        const char* variable;
        const char* source;
    } indirect[] = {
        {"app/MenuAccountsDetail.cpp", "lpszButton", R"re(MakeDocuments\("([^"]*)")re"},
        {"water/WaterEntryDlg.cpp", "lpszScreen", R"re(return "([^"]*)")re"},
    };
    std::set<std::pair<std::string, std::string>> keys;
    for (const char* folder : {"app", "water", "maintenance", "editors", "documents", "bank"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/" + folder)) {
            const std::string path = entry.path().string();
            // Headers are passed over, as is any path holding ReplaceDocGenerate, so calls written
            // there do not count as buttons.
            if (entry.path().extension() != ".cpp" || path.find("ReplaceDocGenerate") != std::string::npos)
                continue;
            const std::string rel = path.substr(root.size() + 1);
            const std::string text = TestSupport::ReadFileBytes(path);
            for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
                std::vector<std::string> values[2];
                for (int a = 0; a < 2; ++a) {
                    const std::string arg = (*m)[a + 1].str();
                    std::smatch lit;
                    if (std::regex_match(arg, lit, literal)) {
                        values[a].push_back(lit[1].str());
                        continue;
                    }
                    for (const auto& ind : indirect) {
                        if (rel != ind.file || arg != ind.variable)
                            continue;
                        // Runs over the whole file, not just the code near this call, so the
                        // variable gets every text the pattern finds there.
                        const std::regex source(ind.source);
                        for (std::sregex_iterator s(text.begin(), text.end(), source); s != end; ++s)
                            values[a].push_back((*s)[1].str());
                    }
                }
                // The subrogation claim's button is the agency's own guarantee company.
                if (values[0].size() == 1 && values[0][0] == Utf8("代位弁済請求書"))
                    continue;
                // Not an ASSERT, since gtest's fatal checks need a function returning void; the
                // scan goes on and reports further unreadable keys too.
                EXPECT_FALSE(values[0].empty() || values[1].empty())
                    << rel << ": a button's key that cannot be read: " << m->str();
                // Pairs each screen with each button: one literal screen and a button variable
                // with three texts give three keys. An empty side adds none.
                for (const std::string& screen : values[0])
                    for (const std::string& button : values[1])
                        keys.emplace(screen, button);
            }
        }
    }
    return keys;
}

} // namespace

TEST_F(DocCatalogTest, EveryBuiltInDocumentIsOfferedUnderAButtonOfTheProgram) {
    const std::set<std::pair<std::string, std::string>> buttons = ProgramButtonKeys();
    // The reading finds the buttons themselves: the tool bar's, and the room's 未処理請求's three.
    for (const auto& known : {std::make_pair("ツールバー", "管理報告書"),
                              std::make_pair("処理/家賃管理/未処理請求", "請求書"),
                              std::make_pair("処理/家賃管理/未処理請求", "入金"),
                              std::make_pair("一括/水道料金括入力(割当)", "書類作成")})
        EXPECT_EQ(1u, buttons.count({Utf8(known.first), Utf8(known.second)})) << Utf8(known.first);
    BuildDocCatalog(catalog, list, nullptr, nullptr);
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        const CGenItem& e = *catalog[i];
        const bool bOffered =
            buttons.count({CStringToUtf8(e.m_strScreen), CStringToUtf8(e.m_strButton)}) != 0;
        EXPECT_TRUE(bOffered) << CStringToUtf8(e.m_strDocName) << " under "
                              << CStringToUtf8(e.m_strScreen) << " / "
                              << CStringToUtf8(e.m_strButton);
    }
    // The four a clerk looked for in vain.
    const struct {
        const char* doc;
        const char* screen;
        const char* button;
    } four[] = {
        {"領収書作成", "処理/退去処理", "水道料金"},
        {"オーナーリスト", "建物/物件情報/基本情報", "印刷"},
        {"振込データ一覧", "振込データ一覧", "書類作成"},
        {"家賃台帳", "処理/家賃管理/入金実績", "書類作成"},
    };
    for (const auto& f : four) {
        const CGenItem* p = FindDocItemIn(catalog, f.screen, f.doc, nullptr);
        ASSERT_NE(nullptr, p) << f.doc;
        EXPECT_EQ(f.button, p->m_strButton) << f.doc;
    }
}

// Rows an agency registered under a button's former key stay with that button, whichever
// layer holds them.
TEST_F(DocCatalogTest, RowsUnderAButtonsFormerKeyAreOfferedUnderItsKey) {
    // The first case changes both screen and button, the second just the button, the third just
    // the screen, so a former key has to be recognised as a pair.
    const struct {
        const char* screen;
        const char* button;
        const char* nowScreen;
        const char* nowButton;
    } cases[] = {
        {"退去時の水道料金計算", "書類作成", "処理/退去処理", "水道料金"},
        {"建物/物件情報/基本情報", "関連書類", "建物/物件情報/基本情報", "印刷"},
        {"振込依頼", "書類作成", "振込データ一覧", "書類作成"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ClearDocItems(catalog);
        list.RemoveAllItems();
        DeleteRecords(building.m_res.m_arrDocAssigns);
        DeleteRecords(cust.m_res.m_arrDocAssigns);
        CGenItem* pGlobal = Row(CGenItem::opAdd, c.screen, "全体の書類");
        pGlobal->m_strButton = c.button;
        list.Add(pGlobal);
        CGenItem* pRoom = Row(CGenItem::opAdd, c.screen, "部屋の書類");
        pRoom->m_strButton = c.button;
        cust.m_res.m_arrDocAssigns.Add(pRoom);
        // One build carries a global and a room row, so both layers are checked for the same
        // translation.
        BuildDocCatalog(catalog, list, nullptr, &cust);
        for (const char* doc : {"全体の書類", "部屋の書類"}) {
            const int n = IndexOf(doc);
            ASSERT_NE(-1, n) << doc;
            EXPECT_EQ(c.nowScreen, catalog[n]->m_strScreen) << doc;
            EXPECT_EQ(c.nowButton, catalog[n]->m_strButton) << doc;
        }
        // The room's own list is left as it was written.
        EXPECT_EQ(c.button, cust.m_res.m_arrDocAssigns[0]->m_strButton);
    }
}
