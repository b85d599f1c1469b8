/*
 * Holds the fixed tables behind the equipment pages and the condition sheet, with the lookups that
 * read them. One table ties each equipment check box to its caption and its CRes flag. Four more
 * describe the boxes of the condition pages and where each keeps its value: a bit in a numbered
 * word, an equipment check box, or a field of its own. For the sheet, the text of a property kind
 * is first turned into a class from 0 to 5, and page, class and control ID together then decide
 * whether a control is disabled. The tables are constant and the lookups keep no state, so they
 * may be called in any order, but page and class numbers serve as indexes and must stay in step
 * with the order of the rows.
 */
#include "editors/EquipTables.h"

#include "model/Res.h"
#include "resources/tavelin/equip_ids.h"

// Works on true arrays only: given a pointer, it would divide the pointer's size by the element's
// and yield a wrong count without an error. The cast gives the int that the counts and loops here
// use.
#define COUNT_OF(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))

// In the page's order: the column of the kitchen and bath, then the column of the building,
// the communications and the things provided.
const EQUIP_CHECK kEquipChecks[] = {
    {IDC_EQUIP_HEATING, "暖房", &CRes::m_bHeating, FALSE},
    {IDC_EQUIP_COOLING, "冷房", &CRes::m_bCooling, FALSE},
    {IDC_EQUIP_HOT_WATER, "給湯", &CRes::m_bHotWater, FALSE},
    {IDC_EQUIP_BATHTUB, "浴槽", &CRes::m_bBathtub, FALSE},
    {IDC_EQUIP_SEPARATE_BATH, "バス・トイレ別", &CRes::m_bSeparateBath, FALSE},
    {IDC_EQUIP_UNIT_BATH, "ユニットバス", &CRes::m_bUnitBath, FALSE},
    {IDC_EQUIP_VANITY, "洗面化粧台", &CRes::m_bVanity, FALSE},
    {IDC_EQUIP_INDOOR_WASHER, "室内洗濯機置場", &CRes::m_bWasherSpace, FALSE},
    {IDC_EQUIP_BATH_DRYER, "浴室乾燥", &CRes::m_bBathDryer, FALSE},
    {IDC_EQUIP_WASHLET, "温水洗浄便座", &CRes::m_bWashletSeat, FALSE},
    {IDC_EQUIP_ALL_ELECTRIC, "オール電化", &CRes::m_bAllElectric, FALSE},
    {IDC_EQUIP_CATV, "CATV", &CRes::m_bCatv, FALSE},
    {IDC_EQUIP_SYSTEM_KITCHEN, "システムキッチン", &CRes::m_bSystemKitchen, FALSE},
    {IDC_EQUIP_COUNTER_KITCHEN, "カウンターキッチン", &CRes::m_bCounterKitchen, FALSE},
    {IDC_EQUIP_IH_COOKER, "IHクッキングヒーター", &CRes::m_bIhCooker, FALSE},
    {IDC_EQUIP_DISHWASHER, "食器洗浄乾燥機", &CRes::m_bDishwasher, FALSE},
    {IDC_EQUIP_UNDERFLOOR, "床下収納庫", &CRes::m_bFloorStorage, FALSE},
    {IDC_EQUIP_LOFT, "ロフト", &CRes::m_bLoft, FALSE},
    {IDC_EQUIP_WALK_IN_CLOSET, "ウォークインクローゼット", &CRes::m_bWalkInCloset, FALSE},
    {IDC_EQUIP_WATER_PURIFIER, "浄水器レンタル", &CRes::m_bWaterPurifier, TRUE},
    {IDC_EQUIP_FLOORING, "フローリング", &CRes::m_bFlooring, FALSE},
    {IDC_EQUIP_BARRIER_FREE, "バリアフリー", &CRes::m_bBarrierFree, FALSE},
    {IDC_EQUIP_ELEVATOR, "エレベータ", &CRes::m_bElevator, FALSE},
    {IDC_EQUIP_AUTO_LOCK, "オートロック", &CRes::m_bAutoLock, FALSE},
    {IDC_EQUIP_SECURITY_CAMERA, "防犯カメラ", &CRes::m_bSecurityCamera, FALSE},
    {IDC_EQUIP_INTERCOM, "インターホン", &CRes::m_bIntercom, FALSE},
    {IDC_EQUIP_BS_ANTENNA, "BSアンテナ", &CRes::m_bBsAntenna, FALSE},
    {IDC_EQUIP_CS_ANTENNA, "CSアンテナ", &CRes::m_bCsAntenna, FALSE},
    {IDC_EQUIP_TWO_PARKING, "駐車場２台", &CRes::m_bParkingTwo, FALSE},
    {IDC_EQUIP_NEAR_STORE, "ｺﾝﾋﾞﾆまで3分以内", &CRes::m_bStoreNearby, FALSE},
    {IDC_EQUIP_OPTICAL_INTERNET, "光インターネット設備", &CRes::m_bFibre, FALSE},
    {IDC_EQUIP_FREE_INTERNET, "インターネット無料", &CRes::m_bInternetFree, FALSE},
    {IDC_EQUIP_SHOWER, "シャワー", &CRes::m_bShower, FALSE},
    {IDC_EQUIP_CABLE_BROADCAST, "有線放送", &CRes::m_bCableMusic, FALSE},
    {IDC_EQUIP_WASHER, "洗濯機", &CRes::m_bWasher, FALSE},
    {IDC_EQUIP_CLOTHES_DRYER, "衣類乾燥機", &CRes::m_bDryer, FALSE},
    {IDC_EQUIP_TELEVISION, "テレビ", &CRes::m_bTelevision, FALSE},
    {IDC_EQUIP_REFRIGERATOR, "冷蔵庫", &CRes::m_bFridge, FALSE},
    {IDC_EQUIP_PRIVATE_GARDEN, "専用庭", &CRes::m_bPrivateGarden, FALSE},
    {IDC_EQUIP_DELIVERY_BOX, "宅配BOX", &CRes::m_bDeliveryBox, FALSE},
};
// Follows the table by itself, 40 rows at present. CEquipmentPage::m_arrEquip is indexed by these
// rows and has COND_MAX_BOXES elements, so the table must not outgrow that constant. Inserting or
// moving a row shifts the index of those after it, so code should find a row by its control ID and
// not by a fixed number.
const int kEquipCheckCount = COUNT_OF(kEquipChecks);

// Turns a control ID into its row in kEquipChecks by a linear search. IDC_EQUIP_HEATING gives 0
// and IDC_EQUIP_BATHTUB gives 3; if an ID stood in two rows, the first would win.
int FindEquipCheck(UINT nID) {
    for (int i = 0; i < kEquipCheckCount; ++i)
        if (kEquipChecks[i].nID == nID)
            return i;
    // Not a valid row: callers have to test for it before they index kEquipChecks or m_arrEquip.
    return -1;
}

namespace {

// A box whose value is one bit of a numbered attribute word. The tables use words 1 to 11, which
// the twelve elements of CEquipmentPage::m_arrAttrBits can hold as indexes. A word and bit pair
// must belong to one box only, over all four pages, or two boxes would switch together.
#define WORD_BOX(id, caption, word, bit) {id, caption, COND_WORD, word, bit, 0}
// A box that repeats an equipment check box of the page. It names that box by control ID and has
// no bit of its own, so the fact is held once. The ID must occur in kEquipChecks, or
// FindEquipCheck returns -1 for it.
#define EQUIP_BOX(id, caption, equip) {id, caption, COND_EQUIP, 0, 0, equip}
// A box whose value has a place of its own, named by the keep kind alone; word, bit and equipment
// ID stay 0 and mean nothing here.
#define FLAG_BOX(id, caption, keep) {id, caption, keep, 0, 0, 0}

// Uses words 1, 2 and 4. The bits are written out and not counted from the position, because boxes
// tied to the equipment page or to a flag take none: word 2 goes from 0x1 to 0x4 past the
// barrier-free box, and word 4 starts at 0x8. Changing a bit would make values already set under
// the old one show as another box.
const COND_BOX kPage1[] = {
    WORD_BOX(IDC_COND_FLOOR1, "１階", 1, 0x1),
    WORD_BOX(IDC_COND_FLOOR2_UP, "２階以上", 1, 0x2),
    WORD_BOX(IDC_COND_TOP_FLOOR, "最上階", 1, 0x4),
    WORD_BOX(IDC_COND_BASEMENT, "地下", 1, 0x8),
    WORD_BOX(IDC_COND_SOUTH, "南向き", 1, 0x10),
    WORD_BOX(IDC_COND_CORNER, "角部屋", 1, 0x20),
    WORD_BOX(IDC_COND_SEPARATE_ROOM, "独立部屋", 1, 0x40),
    WORD_BOX(IDC_COND_FOREIGNER, "外人住宅", 2, 0x1),
    EQUIP_BOX(IDC_COND_BARRIER_FREE, "バリアフリー", IDC_EQUIP_BARRIER_FREE),
    WORD_BOX(IDC_COND_DESIGNERS, "デザイナーズ", 2, 0x4),
    EQUIP_BOX(IDC_COND_FLOORING, "フローリング", IDC_EQUIP_FLOORING),
    WORD_BOX(IDC_COND_JAPANESE_ROOM, "和室有り", 2, 0x10),
    WORD_BOX(IDC_COND_BAY_WINDOW, "出窓", 2, 0x20),
    EQUIP_BOX(IDC_COND_LOFT, "ロフト付き", IDC_EQUIP_LOFT),
    EQUIP_BOX(IDC_COND_GARDEN, "庭付き", IDC_EQUIP_PRIVATE_GARDEN),
    WORD_BOX(IDC_COND_ROOF_BALCONY, "ルーフバルコニー", 2, 0x100),
    WORD_BOX(IDC_COND_RC, "鉄筋(RC造り)", 2, 0x200),
    WORD_BOX(IDC_COND_STEEL, "鉄骨", 2, 0x400),
    WORD_BOX(IDC_COND_WOODEN, "木造・その他", 2, 0x800),
    WORD_BOX(IDC_COND_SOUNDPROOF, "防音室", 2, 0x1000),
    WORD_BOX(IDC_COND_TERRACE_HOUSE, "テラスハウス", 2, 0x2000),
    WORD_BOX(IDC_COND_TOWER, "タワーマンション", 2, 0x4000),
    WORD_BOX(IDC_COND_TWO_FAMILY, "二世帯向き", 2, 0x8000),
    WORD_BOX(IDC_COND_SRC, "鉄筋(SRC造り)", 2, 0x10000),
    WORD_BOX(IDC_COND_RCB, "鉄筋（RCB造り)", 2, 0x20000),
    FLAG_BOX(IDC_COND_PARKING, "駐車場あり", COND_PARKING),
    EQUIP_BOX(IDC_COND_TWO_PARKING, "駐車場２台以上", IDC_EQUIP_TWO_PARKING),
    WORD_BOX(IDC_COND_BIKE, "バイク置き場あり", 4, 0x8),
    WORD_BOX(IDC_COND_UNDERGROUND_PARKING, "地下駐車場あり", 4, 0x10),
    WORD_BOX(IDC_COND_ONE_FREE, "駐車場１台無料", 4, 0x20),
    WORD_BOX(IDC_COND_TWO_FREE, "駐車場２台無料", 4, 0x40),
    WORD_BOX(IDC_COND_GROUND_PARKING, "１階全面駐車場", 4, 0x80),
    WORD_BOX(IDC_COND_BICYCLE, "自転車専用駐車場", 4, 0x100),
    WORD_BOX(IDC_COND_ROOFED, "屋根付き", 4, 0x200),
    WORD_BOX(IDC_COND_ASPHALT, "アスファルト舗装", 4, 0x400),
    WORD_BOX(IDC_COND_SEPARATE_CONTRACT, "駐車場別契約", 4, 0x800),
};

// Word 3 belongs to this page alone. Bits 0x2, 0x4 and 0x40 are left out where the pets,
// instruments and women-only boxes stand, since these three keep their values as flags.
const COND_BOX kPage2[] = {
    WORD_BOX(IDC_COND_IMMEDIATE, "即入居可", 3, 0x1),
    FLAG_BOX(IDC_COND_PETS, "ペット可", COND_PETS),
    FLAG_BOX(IDC_COND_INSTRUMENTS, "楽器相談", COND_INSTRUMENTS),
    WORD_BOX(IDC_COND_TWO_OR_MORE, "二人以上入居可", 3, 0x8),
    WORD_BOX(IDC_COND_NO_GUARANTOR, "保証人不要", 3, 0x10),
    WORD_BOX(IDC_COND_GUARANTOR_SERVICE, "保証人代行", 3, 0x20),
    FLAG_BOX(IDC_COND_WOMEN_ONLY, "女性限定", COND_WOMEN_ONLY),
    WORD_BOX(IDC_COND_SENIOR, "シニア相談可", 3, 0x80),
    WORD_BOX(IDC_COND_STUDENT_ABROAD, "留学生可", 3, 0x100),
    WORD_BOX(IDC_COND_SEA_VIEW, "海が見える", 3, 0x200),
    WORD_BOX(IDC_COND_NEAR_SEA, "海が近い（500ｍ以内）", 3, 0x400),
    WORD_BOX(IDC_COND_NO_FEE, "手数料なし", 3, 0x800),
    WORD_BOX(IDC_COND_ROOM_SHARE, "ルームシェア可", 3, 0x1000),
    WORD_BOX(IDC_COND_OWNER_APART, "家主別住まい", 3, 0x2000),
};

// Uses words 5 to 8. Many boxes here mirror the equipment page, so few bits are taken; word 7 has
// just 0x4, for the air conditioner.
const COND_BOX kPage3[] = {
    WORD_BOX(IDC_COND_CITY_GAS, "都市ガス", 5, 0x1),
    WORD_BOX(IDC_COND_GAS_STOVE, "ガスコンロ", 5, 0x2),
    EQUIP_BOX(IDC_COND_IH_STOVE, "ＩＨコンロ", IDC_EQUIP_IH_COOKER),
    WORD_BOX(IDC_COND_TWO_BURNERS, "コンロ２口以上", 5, 0x8),
    EQUIP_BOX(IDC_COND_SYSTEM_KITCHEN, "システムキッチン", IDC_EQUIP_SYSTEM_KITCHEN),
    EQUIP_BOX(IDC_COND_COUNTER_KITCHEN, "カウンターキッチン", IDC_EQUIP_COUNTER_KITCHEN),
    EQUIP_BOX(IDC_COND_REFRIGERATOR, "冷蔵庫", IDC_EQUIP_REFRIGERATOR),
    WORD_BOX(IDC_COND_COMMERCIAL_KITCHEN, "厨房設備", 5, 0x80),
    EQUIP_BOX(IDC_COND_HOT_WATER, "給湯", IDC_EQUIP_HOT_WATER),
    WORD_BOX(IDC_COND_PROPANE, "プロパンガス", 5, 0x200),
    EQUIP_BOX(IDC_COND_SEPARATE_BATH, "バス・トイレ別", IDC_EQUIP_SEPARATE_BATH),
    EQUIP_BOX(IDC_COND_UNIT_BATH, "ユニットバス", IDC_EQUIP_UNIT_BATH),
    WORD_BOX(IDC_COND_TWO_TOILETS, "トイレ２カ所", 6, 0x4),
    EQUIP_BOX(IDC_COND_BATH_DRYER, "浴室乾燥機", IDC_EQUIP_BATH_DRYER),
    EQUIP_BOX(IDC_COND_VANITY, "洗髪洗面化粧台", IDC_EQUIP_VANITY),
    EQUIP_BOX(IDC_COND_WASHLET, "温水洗浄便座", IDC_EQUIP_WASHLET),
    EQUIP_BOX(IDC_COND_BATHTUB, "浴槽", IDC_EQUIP_BATHTUB),
    WORD_BOX(IDC_COND_GENDER_TOILETS, "男女別トイレ", 6, 0x80),
    WORD_BOX(IDC_COND_BATHROOM, "浴室あり", 6, 0x100),
    WORD_BOX(IDC_COND_BATH_TOILET, "バス・トイレあり", 6, 0x200),
    WORD_BOX(IDC_COND_GAS_DRYER, "ガス衣類乾燥機", 6, 0x400),
    EQUIP_BOX(IDC_COND_COOLING, "冷房", IDC_EQUIP_COOLING),
    EQUIP_BOX(IDC_COND_HEATING, "暖房", IDC_EQUIP_HEATING),
    WORD_BOX(IDC_COND_AIR_CONDITIONER, "エアコン", 7, 0x4),
    WORD_BOX(IDC_COND_CLOSET, "クローゼット", 8, 0x1),
    EQUIP_BOX(IDC_COND_WALK_IN_CLOSET, "ウォークインクローゼット", IDC_EQUIP_WALK_IN_CLOSET),
    EQUIP_BOX(IDC_COND_UNDERFLOOR, "床下収納", IDC_EQUIP_UNDERFLOOR),
    WORD_BOX(IDC_COND_SHOE_BOX, "下駄箱", 8, 0x8),
    WORD_BOX(IDC_COND_STOREROOM, "納戸", 8, 0x10),
    WORD_BOX(IDC_COND_TRUNK_ROOM, "トランクルーム", 8, 0x20),
    WORD_BOX(IDC_COND_WAREHOUSE, "倉庫", 8, 0x40),
};

// Uses words 9 to 11. The order of the rows is not that of the bits: digital television has 0x100
// but stands before 0x8, and 0x8 of word 11 comes last. The boxes for fibre and for the monitor
// intercom have bits of their own and do not follow the similar boxes in kEquipChecks.
const COND_BOX kPage4[] = {
    EQUIP_BOX(IDC_COND_CATV, "CATV", IDC_EQUIP_CATV),
    EQUIP_BOX(IDC_COND_BS, "BS", IDC_EQUIP_BS_ANTENNA),
    EQUIP_BOX(IDC_COND_CS, "CS", IDC_EQUIP_CS_ANTENNA),
    WORD_BOX(IDC_COND_DIGITAL_TV, "地上デジタル放送", 9, 0x100),
    WORD_BOX(IDC_COND_INTERNET, "インターネット対応", 9, 0x8),
    WORD_BOX(IDC_COND_TELEPHONE, "電話", 9, 0x10),
    EQUIP_BOX(IDC_COND_TELEVISION, "テレビ", IDC_EQUIP_TELEVISION),
    WORD_BOX(IDC_COND_FIBRE, "光ファイバー", 9, 0x40),
    EQUIP_BOX(IDC_COND_CABLE_BROADCAST, "有線放送", IDC_EQUIP_CABLE_BROADCAST),
    EQUIP_BOX(IDC_COND_FREE_INTERNET, "インターネット無料", IDC_EQUIP_FREE_INTERNET),
    EQUIP_BOX(IDC_COND_AUTO_LOCK, "オートロック", IDC_EQUIP_AUTO_LOCK),
    WORD_BOX(IDC_COND_MONITOR_INTERCOM, "モニター付きインターホン", 10, 0x2),
    EQUIP_BOX(IDC_COND_DELIVERY_BOX, "宅配ボックス", IDC_EQUIP_DELIVERY_BOX),
    EQUIP_BOX(IDC_COND_SECURITY_CAMERA, "防犯カメラ", IDC_EQUIP_SECURITY_CAMERA),
    WORD_BOX(IDC_COND_KARAOKE, "カラオケ設備", 11, 0x10),
    EQUIP_BOX(IDC_COND_ELEVATOR, "エレベータ", IDC_EQUIP_ELEVATOR),
    WORD_BOX(IDC_COND_REFUSE, "敷地内ゴミ置き場", 11, 0x20),
    WORD_BOX(IDC_COND_FURNISHED, "居抜き", 11, 0x40),
    EQUIP_BOX(IDC_COND_ALL_ELECTRIC, "オール電化", IDC_EQUIP_ALL_ELECTRIC),
    EQUIP_BOX(IDC_COND_INDOOR_WASHER, "室内洗濯機置き場", IDC_EQUIP_INDOOR_WASHER),
    WORD_BOX(IDC_COND_DISASTER, "被災者支援物件", 11, 0x8),
};

// Which controls a class disables: those listed, or every control but those listed.
struct COND_DISABLE {
    // TRUE turns the list round: the IDs in it stay enabled and any other ID counts as disabled.
    BOOL bAllBut;
    // Points to one of the constant lists below and may be NULL only when nIDs is 0.
    const UINT* pIDs;
    // With 0 the list is empty, which disables everything if bAllBut is TRUE and nothing if it is
    // FALSE.
    int nIDs;
};
// Takes the name of an array, since the length comes from COUNT_OF.
#define ONLY(list) {FALSE, list, COUNT_OF(list)}
#define ALL_BUT(list) {TRUE, list, COUNT_OF(list)}
// An "all but" rule with nothing kept, so every ID is disabled. The NULL list is never read
// because the count is 0.
#define ALL {TRUE, nullptr, 0}

// In the list names the first digit is the page counted from 1 and the last is the class; "Kept"
// marks a list of controls that stay enabled. Such a list has to be used with ALL_BUT, as ONLY
// would give the opposite result.
const UINT k1Class0[] = {IDC_COND_BASEMENT, IDC_COND_ROOFED, IDC_COND_ASPHALT,
                         IDC_COND_SEPARATE_CONTRACT};
const UINT k1Class1[] = {IDC_COND_BASEMENT,       IDC_COND_CORNER,
                         IDC_COND_SEPARATE_ROOM,  IDC_COND_TOWER,
                         IDC_COND_UNDERGROUND_PARKING, IDC_COND_ONE_FREE,
                         IDC_COND_TWO_FREE,       IDC_COND_GROUND_PARKING,
                         IDC_COND_BICYCLE,        IDC_COND_ROOFED,
                         IDC_COND_ASPHALT,        IDC_COND_SEPARATE_CONTRACT};
// The two radio buttons are not rows of kPage1 but have to be listed as well, because under
// ALL_BUT a control that is left out is disabled, whatever its kind.
const UINT k1Class2Kept[] = {IDC_COND_CORNER,  IDC_COND_PARKING, IDC_COND_BIKE,
                             IDC_COND_ROOFED,  IDC_COND_ASPHALT, COND_RADIO_ON_SITE,
                             COND_RADIO_NEARBY};
const UINT k1Class3[] = {IDC_COND_SEPARATE_ROOM, IDC_COND_DESIGNERS,    IDC_COND_FLOORING,
                         IDC_COND_JAPANESE_ROOM, IDC_COND_BAY_WINDOW,   IDC_COND_LOFT,
                         IDC_COND_GARDEN,        IDC_COND_ROOF_BALCONY, IDC_COND_RC,
                         IDC_COND_STEEL,         IDC_COND_WOODEN,       IDC_COND_SOUNDPROOF,
                         IDC_COND_TERRACE_HOUSE, IDC_COND_TOWER,        IDC_COND_TWO_FAMILY,
                         IDC_COND_SRC,           IDC_COND_RCB,          IDC_COND_ONE_FREE,
                         IDC_COND_TWO_FREE,      IDC_COND_GROUND_PARKING, IDC_COND_ROOFED,
                         IDC_COND_ASPHALT,       IDC_COND_SEPARATE_CONTRACT};
// Not an extension of the class 3 list: the construction types, the soundproof room, the
// ground-floor parking and the separate contract stay enabled here, while the box for foreigners'
// housing is disabled.
const UINT k1Class4[] = {IDC_COND_SEPARATE_ROOM, IDC_COND_FOREIGNER,    IDC_COND_DESIGNERS,
                         IDC_COND_FLOORING,      IDC_COND_JAPANESE_ROOM, IDC_COND_BAY_WINDOW,
                         IDC_COND_LOFT,          IDC_COND_GARDEN,       IDC_COND_ROOF_BALCONY,
                         IDC_COND_TERRACE_HOUSE, IDC_COND_TOWER,        IDC_COND_TWO_FAMILY,
                         IDC_COND_ONE_FREE,      IDC_COND_TWO_FREE,     IDC_COND_ROOFED,
                         IDC_COND_ASPHALT};

const UINT k2Class0[] = {IDC_COND_NEAR_SEA};
const UINT k2Class1[] = {IDC_COND_TWO_OR_MORE, IDC_COND_WOMEN_ONLY, IDC_COND_NEAR_SEA,
                         IDC_COND_OWNER_APART};
const UINT k2Class3[] = {IDC_COND_TWO_OR_MORE,      IDC_COND_NO_GUARANTOR,
                         IDC_COND_GUARANTOR_SERVICE, IDC_COND_WOMEN_ONLY,
                         IDC_COND_SENIOR,           IDC_COND_STUDENT_ABROAD,
                         IDC_COND_ROOM_SHARE,       IDC_COND_OWNER_APART};
// Both boxes stay usable for class 4; the rest of the second page is disabled.
const UINT k2Class4Kept[] = {IDC_COND_IMMEDIATE, IDC_COND_NEAR_SEA};

const UINT k3Class0[] = {IDC_COND_REFRIGERATOR,  IDC_COND_COMMERCIAL_KITCHEN, IDC_COND_HOT_WATER,
                         IDC_COND_GENDER_TOILETS, IDC_COND_BATHROOM,          IDC_COND_BATH_TOILET,
                         IDC_COND_HEATING,        IDC_COND_WAREHOUSE};
// The class 0 list with the unit bath added; a change to one usually needs a look at the other.
const UINT k3Class1[] = {IDC_COND_REFRIGERATOR,  IDC_COND_COMMERCIAL_KITCHEN, IDC_COND_HOT_WATER,
                         IDC_COND_GENDER_TOILETS, IDC_COND_BATHROOM,          IDC_COND_BATH_TOILET,
                         IDC_COND_HEATING,        IDC_COND_WAREHOUSE,         IDC_COND_UNIT_BATH};
const UINT k3Class3[] = {IDC_COND_CITY_GAS,        IDC_COND_GAS_STOVE,      IDC_COND_IH_STOVE,
                         IDC_COND_TWO_BURNERS,     IDC_COND_SYSTEM_KITCHEN, IDC_COND_COUNTER_KITCHEN,
                         IDC_COND_PROPANE,         IDC_COND_SEPARATE_BATH,  IDC_COND_UNIT_BATH,
                         IDC_COND_TWO_TOILETS,     IDC_COND_BATH_DRYER,     IDC_COND_VANITY,
                         IDC_COND_WASHLET,         IDC_COND_BATHTUB,        IDC_COND_GAS_DRYER,
                         IDC_COND_CLOSET,          IDC_COND_WALK_IN_CLOSET, IDC_COND_UNDERFLOOR,
                         IDC_COND_SHOE_BOX,        IDC_COND_STOREROOM,      IDC_COND_TRUNK_ROOM};
// The class 3 list followed by the refrigerator, the commercial kitchen and the bathroom.
const UINT k3Class4[] = {IDC_COND_CITY_GAS,        IDC_COND_GAS_STOVE,      IDC_COND_IH_STOVE,
                         IDC_COND_TWO_BURNERS,     IDC_COND_SYSTEM_KITCHEN, IDC_COND_COUNTER_KITCHEN,
                         IDC_COND_PROPANE,         IDC_COND_SEPARATE_BATH,  IDC_COND_UNIT_BATH,
                         IDC_COND_TWO_TOILETS,     IDC_COND_BATH_DRYER,     IDC_COND_VANITY,
                         IDC_COND_WASHLET,         IDC_COND_BATHTUB,        IDC_COND_GAS_DRYER,
                         IDC_COND_CLOSET,          IDC_COND_WALK_IN_CLOSET, IDC_COND_UNDERFLOOR,
                         IDC_COND_SHOE_BOX,        IDC_COND_STOREROOM,      IDC_COND_TRUNK_ROOM,
                         IDC_COND_REFRIGERATOR,    IDC_COND_COMMERCIAL_KITCHEN, IDC_COND_BATHROOM};

const UINT k4Class0[] = {IDC_COND_DIGITAL_TV, IDC_COND_TELEPHONE,       IDC_COND_TELEVISION,
                         IDC_COND_FIBRE,      IDC_COND_CABLE_BROADCAST, IDC_COND_SECURITY_CAMERA,
                         IDC_COND_KARAOKE,    IDC_COND_REFUSE,          IDC_COND_FURNISHED};
// Differs from class 0 in two boxes: digital television is enabled and the elevator is disabled.
const UINT k4Class1[] = {IDC_COND_TELEPHONE,       IDC_COND_TELEVISION, IDC_COND_FIBRE,
                         IDC_COND_CABLE_BROADCAST, IDC_COND_SECURITY_CAMERA, IDC_COND_KARAOKE,
                         IDC_COND_ELEVATOR,        IDC_COND_REFUSE,     IDC_COND_FURNISHED};
const UINT k4Class3[] = {IDC_COND_DIGITAL_TV, IDC_COND_FREE_INTERNET, IDC_COND_ALL_ELECTRIC,
                         IDC_COND_INDOOR_WASHER, IDC_COND_DISASTER};
// Holds the whole class 3 list and adds telephone, television, fibre, cable broadcast, karaoke and
// furnished.
const UINT k4Class4[] = {IDC_COND_DIGITAL_TV,      IDC_COND_TELEPHONE,     IDC_COND_TELEVISION,
                         IDC_COND_FIBRE,           IDC_COND_CABLE_BROADCAST, IDC_COND_FREE_INTERNET,
                         IDC_COND_KARAOKE,         IDC_COND_FURNISHED,     IDC_COND_ALL_ELECTRIC,
                         IDC_COND_INDOOR_WASHER,   IDC_COND_DISASTER};

// Rows are pages in the order of kCondPages, columns are the classes 0 to 5 that PropertyClassOf
// returns. A new class needs a column in every row: one left out would be filled with zeros, and a
// zero rule disables nothing.
const COND_DISABLE kDisable[COND_PAGE_COUNT][COND_CLASS_COUNT] = {
    {ONLY(k1Class0), ONLY(k1Class1), ALL_BUT(k1Class2Kept), ONLY(k1Class3), ONLY(k1Class4), ALL},
    {ONLY(k2Class0), ONLY(k2Class1), ALL, ONLY(k2Class3), ALL_BUT(k2Class4Kept), ALL},
    {ONLY(k3Class0), ONLY(k3Class1), ALL, ONLY(k3Class3), ONLY(k3Class4), ALL},
    {ONLY(k4Class0), ONLY(k4Class1), ALL, ONLY(k4Class3), ONLY(k4Class4), ALL},
};

// TRUE as soon as one of the words occurs anywhere in the text. NULL is taken as an empty text, in
// which none of the words is found.
BOOL Contains(LPCSTR lpszText, std::initializer_list<LPCSTR> words) {
    const CString text(lpszText ? lpszText : "");
    for (LPCSTR w : words)
        if (text.Find(w) >= 0)
            return TRUE;
    return FALSE;
}

// Sorts a property kind by the words in its text, and the first group that matches wins, so the
// order of the tests matters. A text with both "マンション" and "店" is class 0, and one with both "倉庫"
// and "事務所" is class 3. Moving a test would put such mixed kinds in another class and so disable
// other boxes.
int PropertyClassOf(LPCSTR lpszKind, BOOL bRoom) {
    if (Contains(lpszKind, {"アパート", "マンション"}))
        return 0;
    if (Contains(lpszKind, {"一戸建", "貸家", "借家"}))
        return 1;
    // "貸地" counts for rooms only. It does not contain "土地", so for a building a kind of just "貸地"
    // passes all the tests and ends as class 5.
    if (Contains(lpszKind, {"駐車場", "土地"}) || (bRoom && Contains(lpszKind, {"貸地"})))
        return 2;
    // The single character "店" covers longer words such as "店舗" and "貸店舗".
    if (Contains(lpszKind, {"事務所", "店", "スナック", "居酒屋"}))
        return 3;
    if (Contains(lpszKind, {"倉庫", "工場"}))
        return 4;
    // Reached by NULL, empty and unknown kinds. Class 5 has the ALL rule on all four pages, so
    // nothing on the sheet can be set for them.
    return 5;
}

} // namespace

// Gives code outside the unnamed namespace its way to the four box tables, each with its dialog
// template and length. The order must match the rows of kDisable, or a page would be disabled by
// the rules of another.
const COND_PAGE_TABLE kCondPages[COND_PAGE_COUNT] = {
    {IDD_COND_PAGE1, kPage1, COUNT_OF(kPage1)},
    {IDD_COND_PAGE2, kPage2, COUNT_OF(kPage2)},
    {IDD_COND_PAGE3, kPage3, COUNT_OF(kPage3)},
    {IDD_COND_PAGE4, kPage4, COUNT_OF(kPage4)},
};

// Looks up the rule for page and class, then searches its list for the control. On page 0 with
// class 2, IDC_COND_CORNER is in the kept list and gives FALSE, while IDC_COND_SOUTH is not and
// gives TRUE. The answer covers any ID, not just boxes of the page, so under ALL or ALL_BUT a
// caller should ask only about controls it means to disable.
BOOL IsCondBoxDisabled(int nPage, int nClass, UINT nID) {
    // Both numbers index kDisable directly. One out of range disables nothing, unlike class 5,
    // which disables everything.
    if (nPage < 0 || nPage >= COND_PAGE_COUNT || nClass < 0 || nClass >= COND_CLASS_COUNT)
        return FALSE;
    const COND_DISABLE& rule = kDisable[nPage][nClass];
    BOOL bListed = FALSE;
    for (int i = 0; i < rule.nIDs; ++i)
        if (rule.pIDs[i] == nID)
            bListed = TRUE;
    // For an ONLY rule being listed means disabled; for ALL_BUT it means kept.
    return rule.bAllBut ? !bListed : bListed;
}

// Differs from PropertyClassOfBuilding in the kind "貸地", which is class 2 here.
int PropertyClassOfRoom(LPCSTR lpszKind) {
    return PropertyClassOf(lpszKind, TRUE);
}

int PropertyClassOfBuilding(LPCSTR lpszKind) {
    return PropertyClassOf(lpszKind, FALSE);
}

const char kCondSheetCaption[] = "物件検索サイト向けの詳細条件";
