// The 物件 values of a room and of a building, asked through the generator as a template
// asks them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/PlaceholderWord.h"
#include "documents/placeholders/PropertyContractMoney.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "tests/placeholders/PropertyFixture.h"

namespace {

using TestSupport::ItemSpec;
using TestSupport::SetItems;

// The base fixture brings Doc(), Value(), m_cust and m_pBuilding. The tests change m_cust or the
// building in place and then ask for a phrase by its name, so a value depends on what the test, or
// an earlier step of it, left in those objects and in Doc(). The helpers below cover the two calls
// made without a tenancy.
class PropertyValuesTest : public TestSupport::PropertyFixture {
protected:
    // The value at building level, for the building or none.
    CString BuildingValue(const char* pszName, CBuilding* pBuilding, int* pResult = nullptr) {
        // The output kind stays in Doc() between calls, and the same phrase gives "58,800円（消費税
        // 800円）" as text but "58800" for a spreadsheet, so it is set again before asking.
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        // This flag makes the generator answer from the building. It is put back to 0 right after
        // the call, because a later Value() on the same Doc() is meant to ask at room level.
        Doc().m_bBuildingLevel = 1;
        CString strValue;
        int nResult = Doc().GetPlaceholderValue(pszName, strValue, nullptr, pBuilding);
        Doc().m_bBuildingLevel = 0;
        // The result code is handed out just to callers that passed a pointer; the others compare
        // the text alone.
        if (pResult)
            *pResult = nResult;
        return strValue;
    }
    // The value of the room provider without a tenancy.
    CString ValueWithoutTenancy(const char* pszName) {
        // As in BuildingValue, the kind is set here so that an earlier spreadsheet or Word request
        // does not shape the text. The building level is not touched and must still be 0.
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        CString strValue;
        Doc().GetPlaceholderValue(pszName, strValue, nullptr, nullptr);
        return strValue;
    }
    // Expected dates go through FormatDateText, so these tests check which date is chosen and not
    // how a date is written.
    CString Date(int y, int m, int d) { return FormatDateText(CDate(y, m, d), FALSE); }
};

// The expected texts rest on a clock in June 2025. A vacancy on 2025-06-01 is therefore past and
// reads "空室日", while one on 2025-07-01 is still to come and reads "空予定日". A building from 2025年5月
// has no full year yet, which leaves the number out and gives " 年".
TEST_F(PropertyValuesTest, DescriptionOfTheRoom) {
    // A reference into m_cust and not a copy: what the lambdas write through r is what Value()
    // reads afterwards.
    CRes& r = m_cust.m_res;
    // Each case changes the fixture's tenancy by its set function, then asks for one phrase. An
    // empty lambda checks the fixture's own data. The expected text is a CString because some
    // cases build it from Date().
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* name;
        CString expected;
    } cases[] = {
        {"room number", [] {}, "物件の部屋番号", "201号室"},
        {"no room number", [&] { r.m_strRoomNo.Empty(); }, "物件の部屋番号", ""},
        {"apartment", [&] { r.m_strPropertyKind = "住居（アパート）"; }, "物件の種類",
         "貸アパート"},
        {"flats", [&] { r.m_strPropertyKind = "住居（マンション）"; }, "物件の種類",
         "貸マンション"},
        {"house", [&] { r.m_strPropertyKind = "住居（一戸建て）"; }, "物件の種類", "貸一戸建て"},
        {"other kind", [&] { r.m_strPropertyKind = "店舗"; }, "物件の種類", "貸店舗"},
        {"no kind", [] {}, "物件の種類", ""},
        {"kind as stored", [&] { r.m_strPropertyKind = "店舗"; }, "物件の種目", "店舗"},
        {"town part", [] {}, "物件の所在地", "仙台市青葉区一番町"},
        {"tenancy's number", [] {}, "物件の管理番号", "R-201"},
        {"building's number", [] {}, "物件の建物管理番号", "B-7"},
        {"floor of the room", [] {}, "物件の階部分", "2"},
        {"building's floors, by the generator", [] {}, "物件の階数", "3"},
        {"access, all six parts",
         [&] {
             // Three fields give six parts: the access text, the stop "北山", the word "バス停", the
             // word "徒歩", the minutes "5" and "分".
             r.m_strAccess = "JR仙山線北山駅";
             r.m_strStation = "北山";
             r.m_strWalkMinutes = "5";
         },
         "物件の交通", "JR仙山線北山駅北山バス停徒歩5分"},
        {"access, empty", [] {}, "物件の交通", ""},
        // The bus leg's words go with its values: no "バス停 徒歩分" for a walk from the station.
        {"access on foot", [&] { r.m_strAccess = "JR仙山線北山駅 徒歩6分"; }, "物件の交通",
         "JR仙山線北山駅 徒歩6分"},
        {"bus stop without walk",
         [&] {
             // The walk minutes stay empty here, so "徒歩" and "分" go too, while "バス停" stays with
             // its stop.
             r.m_strAccess = "JR仙山線北山駅";
             r.m_strStation = "北山";
         },
         "物件の交通", "JR仙山線北山駅北山バス停"},
        {"layout detail", [&] { r.m_strLayoutType = "1DK", r.m_strLayoutDetail = "DK8 洋6"; },
         "物件の間取り", "DK8 洋6"},
        {"layout by its type alone", [&] { r.m_strLayoutType = "1DK"; }, "物件の間取り", "1DK"},
        {"built last month", [&] { r.m_strBuilt = "2025年5月"; }, "物件の築年数", " 年"},
        {"built eleven years ago", [&] { r.m_strBuilt = "2014年6月"; }, "物件の築年数", "11 年"},
        {"built text unreadable", [&] { r.m_strBuilt = "不明"; }, "物件の築年数", ""},
        // A year alone counts from its first day: 1985-01-01 to the clock's 2025-06.
        {"built in a year", [&] { r.m_strBuilt = "昭和60年"; }, "物件の築年数", "40 年"},
        {"built in a western year", [&] { r.m_strBuilt = "2014年"; }, "物件の築年数", "11 年"},
        {"never built", [] {}, "物件の築年数", ""},
        {"conditions",
         [&] {
             // The parts come out in a fixed order. The first five end in a space, but "男性のみ",
             // "女性のみ" and the free text are joined without one. For pets, 2 means allowed and 3
             // negotiable, as a case below shows; 1 adds nothing to the line.
             r.m_nInstruments = 1;
             r.m_nPets = 2;
             r.m_bCorporate = r.m_bStudents = r.m_bChildren = TRUE;
             r.m_nMenOnly = r.m_nWomenOnly = 1;
             r.m_strOtherConditions = "要相談";
         },
         "物件の条件", "楽器可 ペット可 法人希望 学生希望 子供可 男性のみ女性のみ要相談"},
        {"pets negotiable", [&] { r.m_nPets = 3; }, "物件の条件", "ペット相談 "},
        {"pets not allowed", [&] { r.m_nPets = 1; }, "物件の条件", ""},
        {"vacant since", [&] { m_cust.m_dateVacant = CDate(2025, 6, 1); }, "物件の空室日",
         "空室日 " + Date(2025, 6, 1)},
        {"vacant from", [&] { m_cust.m_dateVacant = CDate(2025, 7, 1); }, "物件の空室日",
         "空予定日 " + Date(2025, 7, 1)},
        {"never vacant", [] {}, "物件の空室日", ""},
        {"available: tenant moving in", [] {}, "物件の入居可能日", Date(2025, 5, 20)},
        {"available: tenant moving out",
         [&] {
             // With a tenant moving out the date comes from the settlement. Without this flag the
             // same phrase gives the fixture's move-in date, 2025-05-20.
             m_cust.m_nMoveOut = 1;
             m_cust.m_settlement.m_dateAvailable = CDate(2025, 8, 1);
         },
         "物件の入居可能日", Date(2025, 8, 1)},
        {"available: listing text",
         [&] {
             // An empty tenant name means that nobody holds the room, and then the listing's own
             // text is used. If that text is empty as well, the phrase falls back to "即入居可", as
             // the next case shows.
             m_cust.m_strName.Empty();
             m_cust.m_strAvailableDate = "7月上旬";
         },
         "物件の入居可能日", "7月上旬"},
        {"available: at once", [&] { m_cust.m_strName.Empty(); }, "物件の入居可能日", "即入居可"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole tenancy is saved before the change and assigned back after the check, so the
        // cases do not build on one another and can be reordered. Assigning into the same m_cust
        // object also keeps the reference r and the lambdas' captures valid.
        CCust saved;
        saved = m_cust;
        c.set();
        // EXPECT and not ASSERT: a failing case must still reach the restoring line below, or the
        // cases after it would run on changed data.
        EXPECT_EQ(c.expected, Value(c.name)) << c.name;
        m_cust = saved;
    }
}

// Coded fields become words here. For the meters 1 is "専用", 2 is "子" and 3 is "割当", and a code
// outside the list, such as 9, gives an empty text. The meter mode also rules the number phrases:
// with 2 or 3 the words "子メーター" or "割当" stand in place of the stored number.
TEST_F(PropertyValuesTest, FacilitiesMetersAndUtilities) {
    CRes& r = m_cust.m_res;
    // The expected texts are plain literals in this table; the loop turns them into CString for
    // the comparison.
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* name;
        const char* expected;
    } cases[] = {
        {"water supply", [&] { r.m_nWaterSupply = 3; }, "物件の施設の水道", "井戸"},
        {"no water supply", [&] { r.m_nWaterSupply = 0; }, "物件の施設の水道", ""},
        {"gas", [&] { r.m_nGasType = 2; }, "物件の施設のガス", "プロパン"},
        {"drainage", [&] { r.m_nSewerMethod = 2; }, "物件の施設の排水", "浄化槽"},
        {"toilet 0", [&] { r.m_nToilet = 0; }, "物件の施設のトイレ", "専用・共用（水洗・汲取）"},
        {"toilet 1", [&] { r.m_nToilet = 1; }, "物件の施設のトイレ", "専用（洋式）"},
        {"toilet 2", [&] { r.m_nToilet = 2; }, "物件の施設のトイレ", "専用（和式 水洗）"},
        {"toilet 2 pumped",
         [&] {
             // Drainage 3 changes the toilet's wording from "水洗" to "汲取". The case before sets
             // toilet 2 alone and keeps "水洗".
             r.m_nToilet = 2;
             r.m_nSewerMethod = 3;
         },
         "物件の施設のトイレ", "専用（和式 汲取）"},
        {"toilet 3", [&] { r.m_nToilet = 3; }, "物件の施設のトイレ", "共用（水洗）"},
        {"toilet 3 pumped",
         [&] {
             // The same drainage code works on the shared toilet, so the two fields have to be set
             // together in both pumped cases.
             r.m_nToilet = 3;
             r.m_nSewerMethod = 3;
         },
         "物件の施設のトイレ", "共用（汲取）"},
        {"bath", [&] { r.m_bSeparateBath = TRUE; }, "物件の施設の浴室",
         "有(浴槽有) / シャワー 有 / トイレと独立"},
        {"no bathtub, no shower", [&] { r.m_bBathtub = r.m_bShower = FALSE; }, "物件の施設の浴室",
         "有(浴槽無) / シャワー 無 / トイレと併設"},
        {"hot water", [] {}, "物件の施設の給湯", "有（使用： 可・不可）"},
        {"both", [] {}, "物件の施設の冷暖房", "有（使用： 可・不可）"},
        {"heating", [&] { r.m_bCooling = FALSE; }, "物件の施設の冷暖房",
         "暖房のみ（使用： 可・不可）"},
        {"cooling", [&] { r.m_bHeating = FALSE; }, "物件の施設の冷暖房",
         "冷房のみ（使用： 可・不可）"},
        {"neither", [&] { r.m_bHeating = r.m_bCooling = FALSE; }, "物件の施設の冷暖房",
         "無（設置： 可・不可）"},
        {"lift", [&] { r.m_bElevator = TRUE; }, "物件の施設のエレベータ", "有"},
        {"parking",
         [&] {
             // The fee is shown because the parking flag is set; the next case, without the flag,
             // gives just "無".
             r.m_bParking = TRUE;
             r.m_nParkingFee = 8000;
         },
         "物件の施設の駐車場", "有（月額 8,000円）"},
        {"no parking", [] {}, "物件の施設の駐車場", "無"},
        {"water meter", [&] { r.m_nWaterMode = 1; }, "物件のメーターの水道", "専用"},
        {"electricity sub-meter", [&] { r.m_nElecMode = 2; }, "物件のメーターの電気", "子"},
        {"gas allocated", [&] { r.m_nGasMode = 3; }, "物件のメーターのガス", "割当"},
        {"meter out of range", [&] { r.m_nGasMode = 9; }, "物件のメーターのガス", ""},
        {"water bore", [&] { r.m_nWaterBore = 13; }, "物件の規格の水道", "13"},
        {"amperes unset", [] {}, "物件の規格の電気", ""},
        {"electricity company", [] {}, "物件の電気の会社", "東北電力仙台支店"},
        {"electricity telephone", [] {}, "物件の電気の電話番号", "022-111-1111"},
        {"room's electricity number", [] {}, "物件の電気の番号", "E-201"},
        {"electricity by sub-meter", [&] { r.m_nElecMode = 2; }, "物件の電気の番号", "子メーター"},
        {"electricity allocated", [&] { r.m_nElecMode = 3; }, "物件の電気の番号", "割当"},
        {"water office", [] {}, "物件の水道の会社", "仙台市水道局"},
        {"room's water number", [&] { r.m_nWaterMode = 1; }, "物件の水道の番号", "W-201"},
        {"water by sub-meter", [&] { r.m_nWaterMode = 2; }, "物件の水道の番号", "子メーター"},
        {"gas company", [] {}, "物件のガスの会社", "仙台ガス"},
        {"gas telephone", [] {}, "物件のガスの電話番号", "022-333-3333"},
        {"burnable", [] {}, "物件の燃えるゴミ", "月曜日・木曜日"},
        {"non-burnable", [] {}, "物件の燃えないゴミ", "第２水曜日"},
        {"recyclable", [] {}, "物件の資源ゴミ", "金曜日"},
        {"oversized", [] {}, "物件の粗大ゴミ", "申込制"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved and restored for each case as in the description test. It matters here because
        // several cases set the same field, for example m_nElecMode to 2 and then to 3.
        CCust saved;
        saved = m_cust;
        c.set();
        EXPECT_EQ(CString(c.expected), Value(c.name)) << c.name;
        m_cust = saved;
    }
}

// Every equipment flag alone, on a room with none, at room and at building level.
TEST_F(PropertyValuesTest, EachEquipmentBitGivesItsPhrase) {
    // A pointer to member names a flag without naming an object, so one list serves both the
    // room's and the building's CRes.
    typedef BOOL CRes::*Flag;
    // A flag that the equipment text reads must be in this list. One left out would keep its
    // fixture value through all the cases and add its phrase to texts that do not expect it.
    const Flag all[] = {&CRes::m_bBathtub,       &CRes::m_bReheat,       &CRes::m_bShower,
                        &CRes::m_bHotWater,      &CRes::m_bWasherSpace,  &CRes::m_bSeparateBath,
                        &CRes::m_bSystemKitchen, &CRes::m_bHeating,      &CRes::m_bCooling,
                        &CRes::m_bCatv,          &CRes::m_bFloorStorage, &CRes::m_bBsAntenna,
                        &CRes::m_bFlooring,      &CRes::m_bBalcony,      &CRes::m_bAutoLock,
                        &CRes::m_bElevator,      &CRes::m_bLoft,         &CRes::m_bParking,
                        &CRes::m_bParkingTwo,    &CRes::m_bFibre,        &CRes::m_bStoreNearby,
                        &CRes::m_bInternetFree,  &CRes::m_bVanity,       &CRes::m_bBarrierFree,
                        &CRes::m_bIntercom,      &CRes::m_bUnitBath,     &CRes::m_bAllElectric,
                        &CRes::m_bBathDryer};
    for (CRes* pRes : {&m_cust.m_res, &m_pBuilding->m_res})
        for (Flag f : all)
            pRes->*f = FALSE;

    // These are the parts that appear even when no flag is set: shower and hot water, washing
    // machine space, heating and cooling, parking. They stand in the order of the output, so a
    // case places its own phrase between them. Apart from these, a clear flag adds no text.
    const std::string S = "シャワー 無/給湯 無/", W = "室外洗濯機置場 /", H = "暖房 無/冷房 無/",
                      P = "駐車場 無 ";
    // The building says whether there is a washing machine space, "無" or "有", where the room says
    // outdoor or indoor. That is why the two levels need different starting texts.
    const std::string BS = "シャワー 無/給湯 無/洗濯機置場 無/";
    // Each case lists the flags to set and the full text at both levels. Some flags depend on
    // others: reheating shows only beside a bathtub, and two parking spaces win over one. The
    // separate bath and the seven phrases from "インターネット無料" to "浴室乾燥" belong to the room alone.
    // Those seven are joined without a separator.
    struct Case {
        std::vector<Flag> flags;
        std::string room;
        std::string building;
    } cases[] = {
        {{}, S + W + H + P, BS + H + P},
        {{&CRes::m_bBathtub}, "浴槽 有/" + S + W + H + P, "浴槽 有/" + BS + H + P},
        {{&CRes::m_bBathtub, &CRes::m_bReheat},
         "浴槽 有（追い焚き可）/" + S + W + H + P,
         "浴槽 有（追い焚き可）/" + BS + H + P},
        {{&CRes::m_bReheat}, S + W + H + P, BS + H + P},
        {{&CRes::m_bShower},
         "シャワー 有/給湯 無/" + W + H + P,
         "シャワー 有/給湯 無/洗濯機置場 無/" + H + P},
        {{&CRes::m_bHotWater},
         "シャワー 無/給湯 有/" + W + H + P,
         "シャワー 無/給湯 有/洗濯機置場 無/" + H + P},
        {{&CRes::m_bSeparateBath}, "シャワー 無/給湯 無/バス・トイレ別/" + W + H + P, BS + H + P},
        {{&CRes::m_bWasherSpace},
         S + "室内洗濯機置場 /" + H + P,
         "シャワー 無/給湯 無/洗濯機置場 有/" + H + P},
        {{&CRes::m_bSystemKitchen},
         S + W + "システムキッチン/" + H + P,
         BS + "システムキッチン/" + H + P},
        {{&CRes::m_bHeating}, S + W + "暖房 有/冷房 無/" + P, BS + "暖房 有/冷房 無/" + P},
        {{&CRes::m_bCooling}, S + W + "暖房 無/冷房 有/" + P, BS + "暖房 無/冷房 有/" + P},
        {{&CRes::m_bCatv}, S + W + H + "CATV/" + P, BS + H + "CATV/" + P},
        {{&CRes::m_bFloorStorage}, S + W + H + "床下収納庫/" + P, BS + H + "床下収納庫/" + P},
        {{&CRes::m_bBsAntenna}, S + W + H + "BSアンテナ/" + P, BS + H + "BSアンテナ/" + P},
        {{&CRes::m_bFlooring}, S + W + H + "フローリング/" + P, BS + H + "フローリング/" + P},
        {{&CRes::m_bBalcony}, S + W + H + "バルコニー/" + P, BS + H + "バルコニー/" + P},
        {{&CRes::m_bAutoLock}, S + W + H + "オートロック/" + P, BS + H + "オートロック/" + P},
        {{&CRes::m_bElevator}, S + W + H + "エレベータ/" + P, BS + H + "エレベータ/" + P},
        {{&CRes::m_bLoft}, S + W + H + "ロフト/" + P, BS + H + "ロフト/" + P},
        {{&CRes::m_bParking}, S + W + H + "駐車場 付 ", BS + H + "駐車場 付 "},
        {{&CRes::m_bParkingTwo}, S + W + H + "駐車場 ２台可 ", BS + H + "駐車場 ２台可 "},
        {{&CRes::m_bParking, &CRes::m_bParkingTwo},
         S + W + H + "駐車場 ２台可 ",
         BS + H + "駐車場 ２台可 "},
        {{&CRes::m_bFibre},
         S + W + H + P + "インターネット対応物件 ",
         BS + H + P + "インターネット対応物件 "},
        {{&CRes::m_bStoreNearby},
         S + W + H + P + "コンビニまで３分以内 ",
         BS + H + P + "コンビニまで３分以内 "},
        {{&CRes::m_bInternetFree}, S + W + H + P + "インターネット無料", BS + H + P},
        {{&CRes::m_bVanity}, S + W + H + P + "洗面化粧台", BS + H + P},
        {{&CRes::m_bBarrierFree}, S + W + H + P + "バリアフリー", BS + H + P},
        {{&CRes::m_bIntercom}, S + W + H + P + "インターホン", BS + H + P},
        {{&CRes::m_bUnitBath}, S + W + H + P + "ユニットバス", BS + H + P},
        {{&CRes::m_bAllElectric}, S + W + H + P + "オール電化", BS + H + P},
        {{&CRes::m_bBathDryer}, S + W + H + P + "浴室乾燥", BS + H + P},
        {{&CRes::m_bFibre, &CRes::m_bStoreNearby, &CRes::m_bInternetFree, &CRes::m_bBathDryer},
         S + W + H + P + "インターネット対応物件 コンビニまで３分以内 インターネット無料浴室乾燥",
         BS + H + P + "インターネット対応物件 コンビニまで３分以内 "},
    };
    for (const Case& c : cases) {
        for (CRes* pRes : {&m_cust.m_res, &m_pBuilding->m_res}) {
            // All flags are cleared on both objects before a case sets its own, so nothing is
            // carried over from the case before.
            for (Flag f : all)
                pRes->*f = FALSE;
            for (Flag f : c.flags)
                pRes->*f = 7; // any value but 0 is set
        }
        // The room and the building carry the same flags at this point, so a difference between
        // the two texts comes from the level asked and not from the data.
        EXPECT_EQ(c.room, Value("物件の設備").str());
        EXPECT_EQ(c.building, BuildingValue("物件の設備", m_pBuilding).str());
    }

    // The flags of the last case are still set: fibre, store nearby, free internet and bath dryer.
    // The texts below count on that, so a case added at the end of the table changes them.
    for (CRes* pRes : {&m_cust.m_res, &m_pBuilding->m_res})
        pRes->m_strOtherEquipment = "照明付";
    // The free text comes last, after a full-width space. At building level that space follows the
    // ordinary one that already ends "コンビニまで３分以内 ".
    EXPECT_EQ(S + W + H + P +
                  "インターネット対応物件 コンビニまで３分以内 インターネット無料浴室乾燥" +
                  "　照明付",
              Value("物件の設備").str());
    EXPECT_EQ(BS + H + P + "インターネット対応物件 コンビニまで３分以内 　照明付",
              BuildingValue("物件の設備", m_pBuilding).str());
}

TEST_F(PropertyValuesTest, MonthlyCharges) {
    CRes& r = m_cust.m_res;
    // The fixture's rent of 50,000 and parking of 8,000 with 10% tax, 800, make 58,800. The amount
    // in front already contains the tax in brackets, unlike the move-in total further down.
    EXPECT_EQ(CString("58,800円（消費税 800円）"), Value("物件の月合計"));
    EXPECT_EQ(CString("58,800円（消費税 800円）"), Value("物件の月合計", CReplaceDoc::kDocx));
    // A spreadsheet gets the bare number, without separators, unit or tax note, so that the cell
    // can be calculated with.
    EXPECT_EQ(CString("58800"), Value("物件の月合計", CReplaceDoc::kXlsx));

    // An entry holds name, amount, taxed or not, nature and kind; what is left out takes its
    // default. The total is 62,000 + 3,000 + 2,000 + 7,700 + 500 + 110 + 1 = 75,311. The 400 of
    // 町内会費 is left out of it, being marked as not on the contract bill, and the last item's 1 yen
    // shows that the sum runs to the end of the list.
    SetItems(r.m_arrMonthlyItems,
             {{"家賃", 62000},
              {"管理費", 3000},
              {"共益費", 2000},
              {"駐車場代", 7000, TRUE},
              {"衛生費", 500},
              {"共生費", 0},
              {"自振", 110},
              {"水道料", 0, FALSE, CItem::natureToOwner, CItem::kindWater},
              {"町内会費", 400, FALSE, CItem::natureToOwner | CItem::natureNotOnContractBill},
              {"九番目", 1}});
    // Phrases that name a charge give its amount before tax: parking is 7,000. Phrases with a
    // number pick the item by its place, counted from one, and give the amount with tax: item four
    // is 7,700. An existing item of 0 shows "0" or "0円" and not an empty text.
    struct Case {
        const char* name;
        int kind;
        const char* expected;
    } cases[] = {
        {"物件の賃料", CReplaceDoc::kRtf, "62,000"},
        {"物件の賃料", CReplaceDoc::kXlsx, "62000"},
        {"物件の共益費", CReplaceDoc::kRtf, "3,000"}, // the first of its three names
        {"物件の駐車料金", CReplaceDoc::kRtf, "7,000"},
        {"物件の衛生費", CReplaceDoc::kRtf, "500"},
        {"物件の共生費", CReplaceDoc::kRtf, "0"},
        {"物件の自振", CReplaceDoc::kRtf, "110"},
        {"物件の月額の賃料", CReplaceDoc::kRtf, "62,000円"},
        {"物件の月額の賃料", CReplaceDoc::kXlsx, "62000"},
        {"物件の月額の共益費", CReplaceDoc::kRtf, "3,000円"},
        {"物件の月額の駐車料金", CReplaceDoc::kRtf, "7,000円"},
        {"物件の月額の衛生費", CReplaceDoc::kRtf, "500円"},
        {"物件の月額の共生費", CReplaceDoc::kRtf, "0円"},
        {"物件の月額１の科目", CReplaceDoc::kRtf, "家賃"},
        {"物件の月額４の金額", CReplaceDoc::kRtf, "7,700円"},
        {"物件の月額８の科目", CReplaceDoc::kRtf, "水道料"},
        {"物件の月額８の金額", CReplaceDoc::kRtf, ""}, // charged by use
        {"物件の月合計", CReplaceDoc::kRtf, "75,311円（消費税 700円）"},
        {"物件の契約の賃料", CReplaceDoc::kRtf, "62,000円"},
        {"物件の契約の共益費", CReplaceDoc::kRtf, "3,000円"},
        {"物件の契約の駐車料金", CReplaceDoc::kRtf, "7,000円"},
        {"物件の契約の衛生費", CReplaceDoc::kRtf, "500円"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), Value(c.name, c.kind)) << c.name << " kind " << c.kind;

    // Both items exist but cost nothing. The contract phrases print "※※※" for them, where the
    // monthly phrases print a zero.
    SetItems(r.m_arrMonthlyItems, {{"賃貸料", 0}, {"共益費", 0}});
    for (const char* name : {"物件の契約の賃料", "物件の契約の共益費"})
        EXPECT_EQ(CString("※※※"), Value(name)) << name;
    // An item that is not in the list gives an empty text, also for the contract phrases, so "※※※"
    // is kept for items that exist. Number three is past the end of a list of two.
    for (const char* name : {"物件の契約の駐車料金", "物件の月額の駐車料金", "物件の駐車料金",
                             "物件の月額３の科目", "物件の月額３の金額"})
        EXPECT_EQ(CString(), Value(name)) << name << ": no such item";

    // With no rent item there is nothing to divide by, so the deposit and the key money in months
    // are empty too.
    SetItems(r.m_arrMonthlyItems, {});
    for (const char* name : {"物件の賃料", "物件の月額の賃料", "物件の契約の賃料",
                             "物件の入居時の月数敷金", "物件の入居時の月数礼金"})
        EXPECT_EQ(CString(), Value(name)) << name << ": no monthly item";
    // A total over an empty list is still a sum and prints zero, while the phrases for single
    // items print nothing.
    EXPECT_EQ(CString("0円"), Value("物件の月合計"));
}

TEST_F(PropertyValuesTest, MoveInCharges) {
    CRes& r = m_cust.m_res;
    struct Deposit {
        int deposit;
        int rent;
        const char* months;
    } deposits[] = {{100000, 50000, "2"}, {75000, 50000, ""}, {0, 50000, ""}, {100000, 0, ""}};
    // The deposit is expressed in months only when it is a whole multiple of the rent: 100,000 /
    // 50,000 gives "2". 75,000 would be one and a half months and gives nothing, and neither does
    // a deposit of 0 or a rent of 0.
    for (const Deposit& d : deposits) {
        // The first entry of each fixture list is meant here: the deposit among the move-in items
        // and the rent among the monthly ones.
        r.m_arrMoveInItems[0]->m_nAmount = d.deposit;
        r.m_arrMonthlyItems[0]->m_nAmount = d.rent;
        EXPECT_EQ(CString(d.months), Value("物件の入居時の月数敷金"))
            << d.deposit << " / " << d.rent;
    }
    // The last case left the rent at 0. The months of key money and the contract total below need
    // it at 50,000 again.
    r.m_arrMonthlyItems[0]->m_nAmount = 50000;

    // The names differ from the words in the phrases on purpose: 特別礼金 answers for 礼金, 報酬金 for 手数料
    // and 家賃保証料 for 家賃保証. The 1 yen of 仲介手数料 would show if the fee were taken from that item
    // instead of 報酬金.
    SetItems(r.m_arrMoveInItems, {{"敷金", 100000, FALSE, CItem::natureOwnerHeld},
                                  {"特別礼金", 100000},
                                  {"報酬金", 55000, TRUE, CItem::natureAgencySales},
                                  {"仲介手数料", 1},
                                  {"火災保険料", 15000, TRUE},
                                  {"相互会費", 0},
                                  {"家賃保証料", 30000},
                                  {"共済会費", 2000, TRUE}});
    // The text total is before tax: 302,001, with 5,500 + 1,500 + 200 = 7,200 of tax beside it.
    // The spreadsheet gets both together, 309,201. With the monthly 58,000 and its 800 the
    // contract total becomes 360,001 and 8,000, or 368,001. The list of other items leaves out the
    // deposit and the item of 0, and puts a line break between lines but not after the last.
    struct Case {
        const char* name;
        int kind;
        const char* expected;
    } cases[] = {
        {"物件の入居時の敷金", CReplaceDoc::kRtf, "100,000円"},
        {"物件の入居時の月数礼金", CReplaceDoc::kRtf, "2"},
        {"物件の入居時の礼金", CReplaceDoc::kRtf, "100,000円"},
        {"物件の入居時の手数料", CReplaceDoc::kRtf, "55,000円・消費税 5,500円"},
        {"物件の入居時の手数料", CReplaceDoc::kXlsx, "60500"},
        {"物件の入居時の火災保険", CReplaceDoc::kRtf, "15,000円・消費税 1,500円"},
        {"物件の入居時の相互会費", CReplaceDoc::kRtf, "0円"},
        {"物件の入居時の家賃保証", CReplaceDoc::kRtf, "30,000円"},
        {"物件の入居時の共済会費", CReplaceDoc::kRtf, "2,200円"},
        {"物件の入居時１の科目", CReplaceDoc::kRtf, "敷金"},
        {"物件の入居時３の金額", CReplaceDoc::kRtf, "60,500円"},
        {"物件の入居時８の科目", CReplaceDoc::kRtf, "共済会費"},
        {"物件の入居時合計", CReplaceDoc::kRtf, "302,001円（消費税 7,200円）"},
        {"物件の入居時合計", CReplaceDoc::kXlsx, "309201"},
        // Rent 50,000 and parking 8,000 with its 800 come first.
        {"物件の契約時合計", CReplaceDoc::kRtf, "360,001円（消費税 8,000円）"},
        {"物件の契約時合計", CReplaceDoc::kXlsx, "368001"},
        {"物件の入居時のその他１", CReplaceDoc::kRtf,
         "特別礼金\t100,000円\r\n報酬金\t60,500円\r\n仲介手数料\t1円\r\n火災保険料\t16,500円\r\n"
         "家賃保証料\t30,000円\r\n共済会費\t2,200円"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), Value(c.name, c.kind)) << c.name << " kind " << c.kind;

    // With an empty list the item phrases, the months of deposit and the list of other items are
    // all empty.
    SetItems(r.m_arrMoveInItems, {});
    for (const char* name : {"物件の入居時の敷金", "物件の入居時の月数敷金", "物件の入居時１の科目",
                             "物件の入居時のその他１"})
        EXPECT_EQ(CString(), Value(name)) << name;
    // Zero again for an empty list, as for the monthly total; the renewal totals below behave
    // differently.
    EXPECT_EQ(CString("0円"), Value("物件の入居時合計"));
}

// The test runs in two stages: first with the fixture's empty renewal lists, then with both lists
// filled. The empty checks must come before SetItems.
TEST_F(PropertyValuesTest, RenewalCharges) {
    CRes& r = m_cust.m_res;
    for (const char* name : {"物件の更新時", "物件の更新時の更新料", "物件の更新時の火災保険",
                             "物件の更新後１の科目", "物件の更新後１の金額"})
        EXPECT_EQ(CString(), Value(name)) << name << ": no renewal items";
    // No list is no renewal costing nothing.
    EXPECT_EQ(CString(), Value("物件の更新時合計"));
    EXPECT_EQ(CString(), Value("物件の更新後合計"));

    // Net amounts come to 78,000 and the tax to 1,500 + 1,000 = 2,500. As at move-in, the text
    // shows the net sum with the tax in brackets, and the spreadsheet shows 80,500.
    SetItems(r.m_arrRenewalItems, {{"更新料", 50000},
                                   {"火災保険", 15000, TRUE},
                                   {"相互会費", 3000},
                                   {"保証会社更新", 10000, TRUE}});
    // The charges that apply after the renewal come from m_updating and not from the room's
    // monthly items. Their total is 52,000 + 8,800 = 60,800, with tax included and no tax note.
    SetItems(m_cust.m_updating.m_arrItems, {{"賃貸料", 52000}, {"駐車料", 8000, TRUE}});
    // The line of all renewal items shows amounts with tax, 16,500 for the insurance, while the
    // phrase for the insurance alone splits them into 15,000 and 1,500.
    struct Case {
        const char* name;
        int kind;
        const char* expected;
    } cases[] = {
        {"物件の更新時", CReplaceDoc::kRtf,
         "更新料 50,000円、火災保険 16,500円、相互会費 3,000円、保証会社更新 11,000円"},
        {"物件の更新時の更新料", CReplaceDoc::kRtf, "50,000円"},
        {"物件の更新時の火災保険", CReplaceDoc::kRtf, "15,000円・消費税 1,500円"},
        {"物件の更新時の火災保険", CReplaceDoc::kXlsx, "16500"},
        {"物件の更新時の相互会費", CReplaceDoc::kRtf, "3,000円"},
        {"物件の更新時の家賃保証", CReplaceDoc::kRtf, "10,000円・消費税 1,000円"},
        {"物件の更新時合計", CReplaceDoc::kRtf, "78,000円（消費税 2,500円）"},
        {"物件の更新時合計", CReplaceDoc::kXlsx, "80500"},
        {"物件の更新後１の科目", CReplaceDoc::kRtf, "賃貸料"},
        {"物件の更新後２の金額", CReplaceDoc::kRtf, "8,800円"},
        {"物件の更新後３の科目", CReplaceDoc::kRtf, ""},
        {"物件の更新後合計", CReplaceDoc::kRtf, "60,800円"},
        {"物件の更新後合計", CReplaceDoc::kXlsx, "60800"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), Value(c.name, c.kind)) << c.name << " kind " << c.kind;
}

// The debit day is looked for before the contract ends, in the month of the end or the one before.
// For an end on January 15, day 5 stays in January and day 20 goes back to December of the
// previous year. A day shortly before the end goes back too: March 27 is four days before March
// 31, so February 27 is taken.
TEST_F(PropertyValuesTest, RenewalDebitDayAndMonth) {
    // "月末" and days that the month lacks become its last day: February 28 in 2026 and February 29
    // in the leap year 2028. A day text without a number, an empty one or a missing end date gives
    // no date.
    struct Case {
        CDate end;
        const char* day;
        CString expected;
    } cases[] = {
        {CDate(2026, 3, 31), "27日", Date(2026, 2, 27)},
        {CDate(2026, 3, 31), "5日", Date(2026, 3, 5)},
        {CDate(2026, 3, 31), "10日", Date(2026, 3, 10)},
        {CDate(2026, 3, 31), "月末", Date(2026, 2, 28)},
        {CDate(2028, 3, 31), "月末", Date(2028, 2, 29)},
        {CDate(2026, 3, 31), "31日", Date(2026, 2, 28)}, // held within February
        {CDate(2026, 1, 15), "5日", Date(2026, 1, 5)},
        {CDate(2026, 1, 15), "20日", Date(2025, 12, 20)},
        {CDate(2026, 3, 31), "", ""},
        {CDate(2026, 3, 31), "随時", ""},
        {CDate(), "27日", ""},
    };
    for (const Case& c : cases) {
        // Both inputs are overwritten in each round, so nothing needs to be restored between the
        // cases.
        m_cust.m_dateEnd = c.end;
        m_cust.m_res.m_strDebitDay = c.day;
        EXPECT_EQ(c.expected, Value("物件の更新引落日"))
            << c.end.GetYear() << "-" << c.end.GetMonth() << " " << CString(c.day);
    }
    // The billing month is the month of the contract end itself, even where the debit day falls in
    // the month before.
    m_cust.m_dateEnd = CDate(2026, 3, 31);
    EXPECT_EQ(CString("3月"), Value("物件の更新請求月"));
    m_cust.m_dateEnd = CDate();
    EXPECT_EQ(CString(), Value("物件の更新請求月"));
}

// Both functions list the months after the move-in month up to and including a collection month.
// They differ in how the stored value names that month.
TEST_F(PropertyValuesTest, PrepaidMonthsStopAtTheirMonthAndRefuseStoredValuesOutOfRange) {
    // For parking the stored value runs from 0 to 5 and stands for two collection months half a
    // year apart: 0 ends the list in January or July, 5 in June or December, whichever comes first
    // after the move-in. For the yearly kind it is the month itself, 1 to 12. Moving in during May
    // with a stored 5 therefore runs all the way round to the next May, twelve months.
    struct Case {
        bool parking;
        int moveIn;
        int stored;
        std::vector<int> months;
    } cases[] = {
        {true, 5, 0, {6, 7}},
        {true, 12, 0, {1}},
        {true, 6, 0, {7}},
        {true, 1, 5, {2, 3, 4, 5, 6}},
        {true, 6, 5, {7, 8, 9, 10, 11, 12}},
        {true, 5, 6, {}}, // the editors' "no month"
        {true, 5, -1, {}},
        {true, 5, 32767, {}},
        {true, 0, 0, {}}, // a move-in without a date
        {true, 13, 0, {}},
        {false, 5, 5, {6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5}},
        {false, 5, 6, {6}},
        {false, 12, 1, {1}},
        {false, 5, 0, {}},
        {false, 5, 13, {}},
        {false, 5, -3, {}},
        {false, 0, 5, {}},
    };
    for (const Case& c : cases) {
        // The list starts with a value that is no month. A function that refused its input without
        // clearing the list, or added to what was there, would leave the 99 behind and fail.
        std::vector<int> months{99};
        BOOL bSet = c.parking ? GetParkingPrepaidMonths(c.moveIn, c.stored, months)
                              : GetYearlyPrepaidMonths(c.moveIn, c.stored, months);
        // The return value has to agree with the list: true when there are months to collect,
        // false when there are none.
        EXPECT_EQ(!c.months.empty(), bSet != FALSE)
            << (c.parking ? "parking " : "yearly ") << c.moveIn << " " << c.stored;
        EXPECT_EQ(c.months, months)
            << (c.parking ? "parking " : "yearly ") << c.moveIn << " " << c.stored;
    }
}

// The steps of this test build on each other: flags, items and the earnest set in one step stay
// for the next unless they are changed. Moving a block changes the amounts that the later ones
// expect.
TEST_F(PropertyValuesTest, ContractMoneyLines) {
    // The parking is collected ahead to July, so June and July are paid: 2 × 8,000 = 16,000 and
    // 1,600 of tax. The rent for June gets no line of its own in this case, although the next
    // month's rent is switched on.
    m_cust.m_bNextMonthRent = TRUE;
    m_cust.m_bParkingHalfYear = TRUE;
    m_cust.m_nParkingMonth = 0;
    m_cust.m_nEarnest = 10000;
    m_cust.m_nDiscount = 2000;
    // A line has four fields parted by tabs: name, amount, tax and note. It ends in a carriage
    // return. Amounts are padded on the left to line up, and "---" stands for an item without tax.
    const std::string head = "敷金\t    100,000\t    ---    \t\r"
                             "礼金\t     50,000\t    ---    \t\r"
                             "賃貸料\t     50,000\t    ---    \t令和7年5月分として\r"
                             "駐車料\t      8,000\t        800\t令和7年5月分として\r";
    // The total line adds 208,000 + 16,000 − 10,000 = 214,000 and, separately, 800 + 1,600 = 2,400
    // of tax.
    EXPECT_EQ(head + "先払駐車料金\t     16,000\t      1,600\t6月分,7月分\r"
                     "手付金\t   ▲10,000\t    ---    \t\r"
                     "合計\t    214,000\t      2,400\t\r",
              Value("物件の契約金明細").str());
    // This phrase puts both sums together and takes off the discount as well: 214,000 + 2,400 −
    // 2,000 = 214,400. The discount has no line in the listing above.
    EXPECT_EQ(CString("214,400"), Value("物件の契約金合計"));

    // Without a stored month the next month is billed item by item, at once.
    const std::string nextMonth = "賃貸料\t     50,000\t    ---    \t令和7年6月分として\r"
                                  "駐車料\t      8,000\t        800\t令和7年6月分として\r";
    const std::string tail = "手付金\t   ▲10,000\t    ---    \t\r";
    // The first seven cases hold offsets or months out of range, or no prepayment at all, and fall
    // back to the next month's items. The last two are valid yearly months: June to August is 3 ×
    // 58,800 = 176,400, and June alone is 58,800. These amounts already contain the tax, so the
    // tax column shows "---". In the case before the last, the refused parking offset does not
    // stand in the way of the yearly month.
    struct Case {
        BOOL parking;
        short offset;
        int yearly;
        std::string lines;
    } cases[] = {
        {TRUE, 6, 0, nextMonth},
        {TRUE, 7, 0, nextMonth},
        {TRUE, -1, 0, nextMonth},
        {TRUE, 32767, 0, nextMonth},
        {FALSE, 0, 0, nextMonth},
        {FALSE, 0, 13, nextMonth},
        {FALSE, 0, -5, nextMonth},
        {TRUE, 6, 8, "先払料金\t    176,400\t    ---    \t6月分,7月分,8月分\r"},
        {FALSE, 0, 6, "先払料金\t     58,800\t    ---    \t6月分\r"},
    };
    for (const Case& c : cases) {
        m_cust.m_bParkingHalfYear = c.parking;
        m_cust.m_nParkingMonth = c.offset;
        m_cust.m_nYearlyMonth = c.yearly;
        std::string text = Value("物件の契約金明細").str();
        // Position 0 means that the text begins with these lines in this order. The total line
        // after them is not compared, because it differs from case to case.
        EXPECT_EQ(0u, text.find(head + c.lines + tail))
            << c.parking << " " << c.offset << " " << c.yearly << "\n"
            << text;
    }

    // Pro rata from the 20th of a 31-day month: 12 of 31 days; service items are left out.
    m_cust.m_bProRata = TRUE;
    // The yearly month 6 from the last case is still stored. With the next month's rent switched
    // off it adds no line for prepaid charges.
    m_cust.m_bNextMonthRent = FALSE;
    SetItems(m_cust.m_res.m_arrMonthlyItems,
             {{"賃貸料", 50000},
              {"駐車料", 8000, TRUE},
              {"共益費", 3000, FALSE, CItem::natureToOwner | CItem::natureNotOnContractBill},
              {"水道料", 0, FALSE, CItem::natureToOwner, CItem::kindWater}});
    // 50,000 × 12 / 31 is 19,354.8 and 8,000 × 12 / 31 is 3,096.7; both are cut down, not rounded.
    // The tax is taken from the cut amount, 309.6, and is cut to 309 as well.
    EXPECT_EQ("敷金\t    100,000\t    ---    \t\r"
              "礼金\t     50,000\t    ---    \t\r"
              "賃貸料\t     19,354\t    ---    \t令和7年5月分として\r"
              "駐車料\t      3,096\t        309\t令和7年5月分として\r"
              "手付金\t   ▲10,000\t    ---    \t\r"
              "合計\t    162,450\t        309\t\r",
              Value("物件の契約金明細").str());
    // 162,450 + 309 of tax − 2,000 of discount = 160,759.
    EXPECT_EQ(CString("160,759"), Value("物件の契約金合計"));
    EXPECT_EQ(CString("160759"), Value("物件の契約金合計", CReplaceDoc::kXlsx));

    // A move-in without a date divides nothing and counts no months.
    m_cust.m_dateMoveIn = CDate();
    m_cust.m_bNextMonthRent = TRUE;
    m_cust.m_nParkingMonth = 0;
    m_cust.m_bParkingHalfYear = TRUE;
    std::string text = Value("物件の契約金明細").str();
    EXPECT_NE(std::string::npos, text.find("賃貸料\t     50,000\t")) << text;
    EXPECT_EQ(std::string::npos, text.find("先払")) << text;

    // Every pro-rata method takes the whole amount while there is no move-in date: the
    // 30-day methods would otherwise count one day of thirty (50,000 as 1,667).
    CEnv& env = TestSupport::Agency().m_env;
    // The options belong to the agency's shared environment and not to this tenancy. They are
    // saved here and written back after the loop, or later tests could divide by another method.
    const DWORD dwOptions = env.m_dwOptions;
    // Without the next month's rent the total holds one month of charges, which keeps the sum
    // below easy to follow.
    m_cust.m_bNextMonthRent = FALSE;
    for (DWORD dwMethod : {0x000u, 0x100u, 0x200u, 0x300u, 0x400u, 0x500u}) {
        // Only the bits of the pro-rata method are exchanged; the other options keep their values
        // during the loop.
        env.m_dwOptions = (dwOptions & ~ENV_PRORATA_MASK) | dwMethod;
        text = Value("物件の契約金明細").str();
        EXPECT_NE(std::string::npos, text.find("賃貸料\t     50,000\t")) << dwMethod << text;
        EXPECT_NE(std::string::npos, text.find("駐車料\t      8,000\t        800\t"))
            << dwMethod << text;
        // 敷金 100,000 + 礼金 50,000 + 58,800 − the earnest 10,000 − the discount 2,000.
        EXPECT_EQ(CString("196,800"), Value("物件の契約金合計")) << dwMethod;
    }
    env.m_dwOptions = dwOptions;
}

// The statement cell by cell: text, alignment, merging and size.
TEST_F(PropertyValuesTest, ContractStatementTable) {
    // Items with both bits are not charged in the move-in month. The statement shows "―" for that
    // month and names the regular amount in the row of the next month.
    const BYTE kService = CItem::natureToOwner | CItem::natureNotOnContractBill;
    // A monthly item takes two rows, the move-in month and the next one. Water is charged by use,
    // so its first row shows 0円 and its second a note instead of an amount.
    SetItems(m_cust.m_res.m_arrMonthlyItems,
             {{"賃貸料", 50000},
              {"駐車料", 8000, TRUE},
              {"共益費", 3000, FALSE, kService},
              {"水道料", 0, FALSE, CItem::natureToOwner, CItem::kindWater},
              {"町内会費", 500, FALSE, kService}});
    // The nature decides the block. Money held by the owner or the agency goes to subtotal B:
    // 100,000 + 5,000 = 105,000. Key money and the agency's fee go to C: 50,000 + 55,000 =
    // 105,000. The hidden item appears in neither.
    SetItems(m_cust.m_res.m_arrMoveInItems,
             {{"敷金", 100000, FALSE, CItem::natureOwnerHeld, CItem::kindPlain, "退去時精算"},
              {"礼金", 50000},
              {"仲介手数料", 50000, TRUE, CItem::natureAgencySales},
              {"保証料", 20000, FALSE, CItem::natureHidden},
              {"鍵預り金", 5000, FALSE, CItem::natureAgencyHeld, CItem::kindPlain, "返還"}});
    // Subtotal A is 19,354 + 3,096 + 309 = 22,759. With B and C the total is 232,759, and the
    // earnest of 10,000 leaves a balance of 222,759.
    m_cust.m_bProRata = TRUE;
    m_cust.m_nEarnest = 10000;
    // The font number is checked in each cell below, so it is set to a known value before the
    // table is built.
    Doc().m_nDefaultFont = 3;

    CString strValue;
    Doc().m_nOutputKind = CReplaceDoc::kRtf;
    // The table phrase returns 0, where the phrases at building level return 1. ASSERT is used
    // because the rest of the test reads the table that this call builds.
    ASSERT_EQ(0, Doc().GetPlaceholderValue("物件の契約時計算書１", strValue, &m_cust, m_pBuilding));
    EXPECT_EQ(Doc().m_strTableText, strValue);
    EXPECT_NE(-1, strValue.Find("\\trowd")) << strValue;

    // A reference to the generator's own table. It shows the new contents after each later
    // request, so it is not taken again below.
    CTableItem& t = Doc().m_tableItem;
    ASSERT_EQ(4, t.m_nCols);
    // Two rows for each of five monthly items, one for each of five move-in items, and seven fixed
    // ones: the heading, three subtotals, the total, the earnest and the balance. The hidden item
    // is counted as well, which leaves one row at the end unfilled. The size must be right before
    // the loop below asks for cells.
    ASSERT_EQ(2 * 5 + 5 + 7, t.m_nRows);
    EXPECT_EQ(108, t.m_nCellGap);
    EXPECT_EQ(-108, t.m_nRowIndent);
    EXPECT_EQ((std::vector<UINT>{2324, 3288, 5102, 9240}), t.m_arrColRight);

    // Text, then L(eft), R(ight), C(entre); "+" merged with the next cell, "v" starts a
    // vertical merge, "^" continues it.
    const char* const expected[22][4] = {
        {"項　目|C+", "|C", "金　額|C", "備　考|C"},
        {"賃貸料|Cv", "5月分|C", "19,354円|R", "日割分〔20日～31日〕|L"},
        {"|C^", "6月分|C", "―|R", "|L"},
        {"駐車料|Cv", "5月分|C", "3,405円|R", "日割分〔20日～31日〕|L"},
        {"|C^", "6月分|C", "―|R", "|L"},
        {"共益費|Cv", "5月分|C", "―|R", "１ヵ月分サービス|L"},
        {"|C^", "6月分|C", "―|R", "毎月　3,000円|L"},
        {"水道料|Cv", "5月分|C", "0円|R", "|L"},
        {"|C^", "6月分|C", "―|R", "使用量に応じて請求します。|L"},
        {"町内会費|Cv", "5月分|C", "―|R", "|L"},
        {"|C^", "6月分|C", "―|R", "毎月　500円|L"},
        {"小　計（Ａ）|C+", "|C", "22,759円|R", "※当月分の家賃等（来月分は口座引落）|L"},
        {"敷金|C+", "|C", "100,000円|R", "退去時精算|L"},
        {"鍵預り金|C+", "|C", "5,000円|R", "返還|L"},
        {"小　計（Ｂ）|C+", "|C", "105,000円|R", "※契約終了時に実費精算して返還|L"},
        {"礼金|C+", "|C", "50,000円|R", "|L"},
        {"仲介手数料|C+", "|C", "55,000円|R", "|L"},
        {"小　計（Ｃ）|C+", "|C", "105,000円|R", "※契約金・手数料等合計|L"},
        {"合　計（Ａ＋Ｂ＋Ｃ）|C+", "|C", "232,759円|R", "|L"},
        {"手付金・申込金|C+", "|C", "10,000円|R", "|L"},
        {"残　金|C+", "|C", "222,759円|R", "|L"},
        {nullptr, nullptr, nullptr, nullptr}, // the hidden item's row stays empty
    };
    for (int row = 0; row < 22; ++row)
        for (int col = 0; col < 4; ++col) {
            // GetCell takes the column first and then the row, the other way round from the
            // expected table.
            const CCellItem& cell = *t.GetCell(col, row);
            // The cell is turned into the short notation of the table above, so that one
            // comparison covers text, alignment and merging. An alignment code other than 0, 1 or
            // 3 becomes "?" and matches no entry.
            std::string got = cell.m_strText.str() + "|" +
                              (cell.m_nAlign == 0   ? "L"
                               : cell.m_nAlign == 1 ? "R"
                               : cell.m_nAlign == 3 ? "C"
                                                    : "?") +
                              (cell.m_bMerged ? "+" : "") + (cell.m_bVMergeFirst ? "v" : "") +
                              (cell.m_bVMergeNext ? "^" : "");
            if (expected[row][col]) {
                EXPECT_EQ(std::string(CString(expected[row][col]).str()), got)
                    << "row " << row << " col " << col;
                // Filled cells are set to size 21. A cell in the unfilled row keeps 24, which
                // shows that nothing was written to it.
                EXPECT_EQ(21, cell.m_nSize) << "row " << row << " col " << col;
            } else {
                // A cell that was not filled has no text, is aligned left and is not merged.
                EXPECT_EQ("|L", got) << "row " << row << " col " << col;
                EXPECT_EQ(24, cell.m_nSize) << "row " << row << " col " << col;
            }
            // The default font is expected in the unfilled row too, so it is given to all cells
            // and not just to those with text.
            EXPECT_EQ(3, cell.m_nFont) << "row " << row << " col " << col;
        }

    // The next month paid at contract, whole months.
    m_cust.m_bProRata = FALSE;
    m_cust.m_bNextMonthRent = TRUE;
    // A move-in on the first of December makes the next month January, so the month names must
    // wrap round from 12 to 1.
    m_cust.m_dateMoveIn = CDate(2025, 12, 1);
    // Without move-in items the subtotals B and C follow A directly, in rows 12 and 13, and the
    // number of rows drops to 17.
    SetItems(m_cust.m_res.m_arrMoveInItems, {});
    Doc().GetPlaceholderValue("物件の契約時計算書１", strValue, &m_cust, m_pBuilding);
    ASSERT_EQ(2 * 5 + 7, t.m_nRows);
    // Both months are now charged in full: 2 × (50,000 + 8,800) = 117,600 in subtotal A. B and C
    // are empty sums, so the balance in row 16 is 117,600 less the earnest of 10,000.
    struct Cell {
        int row, col;
        const char* text;
    } cells[] = {
        {1, 1, "12月分"},
        {2, 1, "1月分"},
        {1, 2, "50,000円"},
        {1, 3, ""},
        {2, 2, "50,000円"},
        {4, 2, "8,800円"},
        {5, 2, "―"},
        {5, 3, "１ヵ月分サービス"},
        // Charges billed with each monthly bill are not paid at contract.
        {6, 2, "―"},
        {6, 3, "毎月　3,000円"},
        {7, 2, "0円"},
        {8, 2, "―"},
        {8, 3, "使用量に応じて請求します。"},
        {9, 3, ""},
        {10, 2, "―"},
        {10, 3, "毎月　500円"},
        {11, 2, "117,600円"},
        {11, 3, "※当月及び翌月分の家賃等"},
        {12, 0, "小　計（Ｂ）"},
        {12, 2, "0円"},
        {13, 0, "小　計（Ｃ）"},
        {16, 2, "107,600円"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(CString(c.text), t.GetCell(c.col, c.row)->m_strText)
            << "row " << c.row << " col " << c.col;

    // Word gets a table of its own markup.
    Doc().m_nOutputKind = CReplaceDoc::kDocx;
    // The same request is answered with Word's table element, so the output kind at the time of
    // the call decides the markup.
    EXPECT_EQ(0, Doc().GetPlaceholderValue("物件の契約時計算書１", strValue, &m_cust, m_pBuilding));
    EXPECT_NE(-1, strValue.Find("<w:tbl>")) << strValue;
}

// Money collected ahead at contract (the parking over its months, or every charge up to the
// prepaid-until month) is on the calculation statement as in the contract money: the
// statement's balance is "物件の契約金合計", and the months are the same.
TEST_F(PropertyValuesTest, TheCalculationStatementCollectsAheadAsTheContractMoney) {
    // Pro rata and the next month's rent are both on, so the two calculations have to agree on a
    // divided month as well as on the months collected ahead.
    m_cust.m_bProRata = TRUE;
    m_cust.m_bNextMonthRent = TRUE;
    m_cust.m_nEarnest = 10000;
    // The contract total takes a discount off, as the 214,400 of the money lines shows. At 0 it
    // plays no part in this comparison.
    m_cust.m_nDiscount = 0;
    Doc().m_nOutputKind = CReplaceDoc::kRtf;
    // One month of parking is 8,800 with tax, so two months make 17,600 and three make 26,400. The
    // note with the range of months appears when more than one month is collected.
    struct Case {
        const char* what;
        BOOL parking;
        short offset;
        int yearly;
        const char* parkingCell; // the parking item's row of next month
        const char* parkingNote;
    } cases[] = {
        // Moving in in May: June and July, the collection month.
        {"parking", TRUE, 0, 0, "17,600円", "6月分～7月分（2ヶ月分）"},
        {"up to August", FALSE, 0, 8, "26,400円", "6月分～8月分（3ヶ月分）"},
        {"next month", FALSE, 0, 0, "8,800円", ""},
    };
    CTableItem& t = Doc().m_tableItem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_bParkingHalfYear = c.parking;
        m_cust.m_nParkingMonth = c.offset;
        m_cust.m_nYearlyMonth = c.yearly;
        CString strValue;
        Doc().GetPlaceholderValue("物件の契約時計算書１", strValue, &m_cust, m_pBuilding);
        // 駐車料 is the second monthly item: its next-month row is row 4.
        EXPECT_EQ(CString(c.parkingCell), t.GetCell(2, 4)->m_strText);
        EXPECT_EQ(CString(c.parkingNote), t.GetCell(3, 4)->m_strText);
        // The balance is found by its label, since its row number depends on how many items the
        // lists hold. If no such row exists the text stays empty and the comparison below fails,
        // because its other side has at least the "円".
        CString strBalance;
        for (int row = 0; row < t.m_nRows; ++row)
            if (t.GetCell(0, row)->m_strText == "残　金")
                strBalance = t.GetCell(2, row)->m_strText;
        EXPECT_EQ(Value("物件の契約金合計") + "円", strBalance);
    }
}

// The building is given values of its own, and the tenancy is not passed at all, so a text that
// appears here comes from the building's record.
TEST_F(PropertyValuesTest, BuildingLevelReadsOnlyTheBuilding) {
    CRes& b = m_pBuilding->m_res;
    b.m_strRoomNo.Empty();
    b.m_strPropertyKind = "住居（マンション）";
    b.m_strBuilt = "2014年6月";
    b.m_nPets = 3;
    b.m_bParking = TRUE;
    b.m_nParkingFee = 5000;
    b.m_nElecMode = 1;
    b.m_nWaterMode = 2;
    b.m_nToilet = 1;
    // The building has a rent item, yet "物件の賃料" must stay empty: that phrase is refused because of
    // the level, not for want of data.
    SetItems(b.m_arrMonthlyItems, {{"賃貸料", 48000}});
    // Some words differ from the room's: parking reads "空（月額 5,000円）" where a room has "有", and
    // the management number is the building's B-7 instead of the tenancy's. The numbers still
    // follow the meter mode, so 2 for water gives "子メーター".
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"物件の名称", "青葉荘"},
        {"物件の住所", "宮城県仙台市青葉区一番町1-2-3"},
        {"物件の所在地", "仙台市青葉区一番町"},
        {"物件の種類", "貸マンション"},
        {"物件の部屋番号", ""},
        {"物件の築年数", "11 年"},
        {"物件の条件", "ペット相談 "},
        {"物件の管理番号", "B-7"},
        {"物件の施設の駐車場", "空（月額 5,000円）"},
        {"物件の施設のトイレ", "専用（洋式）"},
        {"物件の電気の番号", "E-BLD"},
        {"物件の水道の番号", "子メーター"},
        {"物件の電気の会社", "東北電力仙台支店"},
        {"物件の燃えるゴミ", "月曜日・木曜日"},
        {"物件の粗大ゴミ", "申込制"},
        {"物件の階数", "3"},
        {"物件の全戸数", "1戸"},
        // Nothing of a tenancy at building level.
        {"物件の階部分", ""},
        {"物件の建物管理番号", ""},
        {"物件の空室日", ""},
        {"物件の入居可能日", ""},
        {"物件の賃料", ""},
        {"物件の月合計", ""},
        {"物件の入居時の月数敷金", ""},
        {"物件の契約金明細", ""},
        {"物件の契約金合計", ""},
        {"物件の契約時計算書１", ""},
        {"物件の更新引落日", ""},
        {"物件の画像", ""},
    };
    for (const Case& c : cases) {
        // Starts at a value that the test does not expect, so a call that never sets the result is
        // noticed.
        int nResult = -1;
        EXPECT_EQ(CString(c.expected), BuildingValue(c.name, m_pBuilding, &nResult)) << c.name;
        EXPECT_EQ(1, nResult) << c.name;
        // Without a building the same phrases, including those with a text above, must come back
        // empty and still report 1.
        EXPECT_EQ(CString(), BuildingValue(c.name, nullptr, &nResult)) << c.name << ", no building";
        EXPECT_EQ(1, nResult) << c.name;
    }
}

TEST_F(PropertyValuesTest, RoomWithoutTenancyIsARoomJustMade) {
    // A room of the store whose tenancy number is that of a record just made: the provider
    // must still find no building.
    CRoom* pRoom = new CRoom;
    // Number 0 makes this room a match for a search by the number of a record just made. If the
    // provider looked for the building in that way, the names and companies below would not be
    // empty.
    pRoom->m_nCustId = 0;
    m_pBuilding->m_arrRooms.Add(pRoom);
    // A record just made already has its usual items, so names such as "賃貸料" and "礼金" appear while
    // the amounts are 0. It has no tenant name, which is why the room is available at once. With a
    // deposit and a rent of 0 there are no months to show.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"物件の名称", ""},
        {"物件の建物管理番号", ""},
        {"物件の電気の会社", ""},
        {"物件の燃えるゴミ", ""},
        {"物件の賃料", "0"},
        {"物件の月額１の科目", "賃貸料"},
        {"物件の入居時２の科目", "礼金"},
        {"物件の月合計", "0円"},
        {"物件の入居時の月数敷金", ""},
        {"物件の入居可能日", "即入居可"},
        {"物件の更新引落日", ""},
        {"物件の契約金合計", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), ValueWithoutTenancy(c.name)) << c.name;
    // The listing has its item lines even with no amounts, and the deposit comes first.
    CString strLines = ValueWithoutTenancy("物件の契約金明細");
    EXPECT_EQ(0, strLines.Find("敷金\t")) << strLines;
    CString strTable;
    EXPECT_EQ(0, Doc().GetPlaceholderValue("物件の契約時計算書１", strTable, nullptr, nullptr));
    // Two monthly items with two rows each, three move-in items and the seven fixed rows make 14.
    EXPECT_EQ(2 * 2 + 3 + 7, Doc().m_tableItem.m_nRows);
}

// The building copies its companies and refuse days into its rooms: a room whose building
// is not loaded shows its own copies.
TEST_F(PropertyValuesTest, RoomWhoseBuildingIsNotLoadedShowsItsOwnCopies) {
    // Without the store the room's building cannot be looked up, which stands for a building that
    // is not loaded.
    TestSupport::FakeAgency().m_pStore = nullptr;
    // These texts differ from the building's "東北電力仙台支店" and "月曜日・木曜日", so the checks show which of
    // the two was read.
    m_cust.m_res.m_strElecCompany = "東北電力古川支店";
    m_cust.m_res.m_strGarbageBurnable = "火曜日";
    EXPECT_EQ(CString("東北電力古川支店"), Value("物件の電気の会社"));
    EXPECT_EQ(CString("火曜日"), Value("物件の燃えるゴミ"));
    // The building's management number has no copy in the room and is therefore empty, while the
    // room's own electricity number below is still there.
    EXPECT_EQ(CString(), Value("物件の建物管理番号"));
    EXPECT_EQ(CString("E-201"), Value("物件の電気の番号"));
}

// The values that start a new block forget the picked manager and account; the others keep
// them.
TEST_F(PropertyValuesTest, SomePhrasesForgetThePickedManagerAndAccount) {
    // The level matters as well as the name: "物件の管理番号" forgets the choice for a room but keeps it
    // for a building. "物件の住所" and "物件の設備" forget it at both levels.
    struct Case {
        const char* name;
        bool building;
        bool forgets;
    } cases[] = {
        {"物件の住所", false, true},
        {"物件の管理番号", false, true},
        {"物件の階部分", false, true},
        {"物件の設備", false, true},
        {"物件の月額８の金額", false, true},
        {"物件の入居時３の科目", false, true},
        {"物件の月合計", false, true},
        {"物件の更新後５の金額", false, true},
        {"物件の更新時", false, true},
        {"物件の契約金明細", false, true},
        {"物件の契約金合計", false, true},
        {"物件の賃料", false, false},
        {"物件の月額の賃料", false, false},
        {"物件の電気の会社", false, false},
        {"物件の更新時の火災保険", false, false},
        {"物件の画像", false, false},
        {"物件の契約時計算書１", false, false},
        {"物件の住所", true, true},
        {"物件の部屋番号", true, true},
        {"物件の設備", true, true},
        {"物件の管理番号", true, false},
        {"物件の施設の水道", true, false},
        {"物件の電気の番号", true, false},
    };
    for (const Case& c : cases) {
        // Both choices are made anew for each case, because a case that forgets them leaves −1
        // behind.
        Doc().m_nChiefIndex = 2;
        Doc().m_nAccountIndex = 1;
        CString strValue;
        if (c.building)
            BuildingValue(c.name, m_pBuilding);
        else
            Value(c.name);
        // −1 means that nothing is picked. The two indexes are expected to be dropped or kept
        // together.
        EXPECT_EQ(c.forgets ? -1 : 2, Doc().m_nChiefIndex) << c.name << " " << c.building;
        EXPECT_EQ(c.forgets ? -1 : 1, Doc().m_nAccountIndex) << c.name << " " << c.building;
    }
}

// The pictures and the sales texts are the picture helper's: the room provider answers them
// as it does.
TEST_F(PropertyValuesTest, PicturePhrasesAreHandedToThePictures) {
    // The phrases are collected from the generator's own list of names, so numbered variants are
    // found by how they begin, and a variant added there is tested without a change to the loops.
    std::vector<CString> phrases;
    for (const CString& name : GetPlaceholderNames())
        if (name == "物件の画像" || name == "物件のセールスポイント" || name == "物件のキャッチ" ||
            name.Find("物件の間取図") == 0 || name.Find("物件の外観写真") == 0 ||
            name.Find("物件の地図") == 0 || name.Find("物件の写真") == 0)
            phrases.push_back(name);
    // The count makes sure that the loop has something to compare: with an empty list the test
    // would pass without checking anything. Adding or removing a picture phrase means changing
    // this number.
    ASSERT_EQ(27u, phrases.size());
    for (const CString& name : phrases) {
        for (int nKind : {CReplaceDoc::kRtf, CReplaceDoc::kDocx}) {
            Doc().m_nOutputKind = nKind;
            // The shape id and the stacking order are counters in Doc() that move on as pictures
            // are written. They are put back after the direct call, so that both calls start from
            // the same numbers and their markup can be compared as text.
            const int nShape = Doc().m_nNextShapeId, nZ = Doc().m_nShapeZ;
            CString strDirect;
            const int nDirect = Doc().GetPropertyImage(name, strDirect, &m_cust);
            Doc().m_nNextShapeId = nShape;
            Doc().m_nShapeZ = nZ;
            CString strValue;
            // Text and result code must both match, so a failure or an empty picture has to be
            // passed on by the provider just as the helper reports it.
            EXPECT_EQ(nDirect, Doc().GetPlaceholderValue(name, strValue, &m_cust, m_pBuilding))
                << name;
            EXPECT_EQ(strDirect, strValue) << name;
        }
    }
}

} // namespace
