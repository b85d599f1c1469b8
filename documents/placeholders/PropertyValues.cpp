/*
 * Turns a template phrase that begins with 物件の into its text, for one room's tenancy or for a
 * whole building. Each entry point hands the phrase to the Describe helpers in turn; a helper
 * returns true once the phrase is one of its own, even when it has nothing to write, and that ends
 * the search. The helpers read the room's terms and item lists and write only into the value
 * passed to them. A room's phrases can also reach tenancy dates and charges, a building's cannot.
 * After the value is made, the entry point drops the manager and account picks if the phrase is on
 * its forget list.
 */
#include "documents/placeholders/PlaceholderValues.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PropertyContractMoney.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/Res.h"
#include "model/WidthFold.h"

namespace {

// Indexed directly by the item number, so the table has to reach the highest number used by the
// lists in DescribeCharges and RoomForgetPhrases, which is 8.
const char* const kFullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８"};

// "物件の月額３の科目" from its parts.
CString Numbered(LPCSTR lpszHead, int n, LPCSTR lpszTail) {
    // n is not checked against the table: callers keep it within 0 to 8. Numbered("物件の月額", 3,
    // "の科目") takes entry 3 and gives 物件の月額３の科目, with the full-width digit the phrases are written
    // in.
    CString strName = lpszHead;
    strName += kFullDigits[n];
    strName += lpszTail;
    return strName;
}

// The whole phrase must match, so 物件の住所 on a list says nothing about a longer phrase that begins
// the same way.
bool IsOneOf(const CString& strName, const std::vector<CString>& names) {
    for (const CString& s : names)
        if (strName == s)
            return true;
    return false;
}

// The descriptive phrases after which the next manager or account value asks again.
const std::vector<CString>& DescriptionPhrases() {
    // A building's phrases are checked against this list as it stands, a room's against the longer
    // one built from it. A phrase added here therefore resets the picks for both.
    static const std::vector<CString> s_names = {
        "物件の住所",     "物件の所在地",   "物件の名称",   "物件の種類",
        "物件の部屋番号", "物件の郵便番号", "物件の種目",   "物件の構造",
        "物件の交通",     "物件のタイプ",   "物件の間取り", "物件の面積",
        "物件の築年月",   "物件の築年数",   "物件の条件",   "物件の設備"};
    return s_names;
}

// Built once, on the first call, from a copy of the shared descriptive phrases plus those only a
// room answers. The single charges such as 物件の賃料 are not on it, so printing one leaves the picks
// alone.
const std::vector<CString>& RoomForgetPhrases() {
    static const std::vector<CString> s_names = [] {
        std::vector<CString> names = DescriptionPhrases();
        names.push_back("物件の管理番号");
        names.push_back("物件の階部分");
        // The bounds, 8 here and 5 below, repeat the counts of the numbered lists in
        // DescribeCharges. If a count grows there alone, its new phrases print a value without
        // resetting the picks.
        for (int i = 1; i <= 8; ++i) {
            names.push_back(Numbered("物件の月額", i, "の科目"));
            names.push_back(Numbered("物件の月額", i, "の金額"));
            names.push_back(Numbered("物件の入居時", i, "の科目"));
            names.push_back(Numbered("物件の入居時", i, "の金額"));
        }
        for (int i = 1; i <= 5; ++i) {
            names.push_back(Numbered("物件の更新後", i, "の科目"));
            names.push_back(Numbered("物件の更新後", i, "の金額"));
        }
        for (LPCSTR p :
             {"物件の月合計", "物件の入居時合計", "物件の契約時合計", "物件の更新時",
              "物件の更新後合計", "物件の更新時合計", "物件の契約金明細", "物件の契約金合計"})
            names.push_back(p);
        return names;
    }();
    return s_names;
}

// Item lookups: the first item in list order that fits.
const CItem* ItemAt(const CItemArray& items, INT_PTR nIndex) {
    // An index past the end is an ordinary case, a room with fewer items than the template has
    // places; the null it returns becomes an empty text in the formatting helpers.
    return nIndex >= 0 && nIndex < items.GetSize() ? items[nIndex] : nullptr;
}

// The order of the items decides, not the order of the names: with 管理費 listed in the room before
// 共益費, a search for both returns 管理費. Names must be equal in full.
const CItem* FindNamed(const CItemArray& items, std::initializer_list<LPCSTR> names) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        for (LPCSTR p : names)
            if (items[i]->m_strName == p)
                return items[i];
    return nullptr;
}

// The first two full-width characters of the name.
const CItem* FindBeginning(const CItemArray& items, LPCSTR lpszHead) {
    // Four bytes are two characters in the two-byte encoding this relies on, so 駐車 finds 駐車料 as
    // well as 駐車場代. A head of another length would need another count.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (strncmp(items[i]->m_strName, lpszHead, 4) == 0)
            return items[i];
    return nullptr;
}

// Character by character, so that a trail byte and the next lead byte never make a match.
const CItem* FindContaining(const CItemArray& items, LPCSTR lpszPart) {
    // _mbsstr steps by whole characters of the current multibyte code page, which is why it is
    // used here in place of strstr. The casts only satisfy its unsigned parameters.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (_mbsstr(reinterpret_cast<const unsigned char*>(items[i]->m_strName.GetString()),
                    reinterpret_cast<const unsigned char*>(lpszPart)))
            return items[i];
    return nullptr;
}

// Tax is taken item by item and the results added up by the callers, so rounding happens per item
// and not on the sum.
LONGLONG TaxOf(const CItem& item) {
    return item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
}

// A null item means the room has no such charge and gives an empty text; an item whose amount is 0
// still goes through the formatter. Yen and TaxedYen keep the same distinction.
CString Money(const CItem* pItem) {
    return pItem ? CString(FormatMoney(pItem->m_nAmount)) : CString();
}

CString Yen(const CItem* pItem) {
    return pItem ? CString(FormatYen(pItem->m_nAmount)) : CString();
}

CString TaxedYen(const CItem* pItem) {
    return pItem ? CString(FormatYen(pItem->GetAmountWithTax())) : CString();
}

// A contract form shows a figure to be filled in where the charge is 0.
CString ContractYen(const CItem* pItem) {
    // A charge the room does not have stays empty, and only one that is present with amount 0 gets
    // the marks.
    if (!pItem)
        return CString();
    return pItem->m_nAmount == 0 ? CString("※※※") : Yen(pItem);
}

// A workbook gets the figure with its tax; a text the amount and its tax apart.
CString DepositText(const CItem* pItem, bool bXlsx) {
    // The item's tax flag decides whether the tax words appear, not the size of the tax. An
    // untaxed item therefore prints its amount alone in a text, and the same figure in a workbook.
    if (!pItem)
        return CString();
    if (bXlsx)
        return FormatYen(pItem->GetAmountWithTax());
    CString strText = FormatYen(pItem->m_nAmount);
    if (pItem->m_bAddTax) {
        strText += "・消費税 ";
        strText += FormatYen(TaxOf(*pItem));
    }
    return strText;
}

// "12,000円（消費税 1,200円）" for a total and its tax; a workbook gets the whole figure.
CString TotalWithTax(LONGLONG nAmount, LONGLONG nTax, bool bXlsx) {
    // nAmount comes in without tax. The callers must not add GetAmountWithTax() figures into it,
    // or the workbook figure would hold the tax twice.
    if (bXlsx)
        return FormatYen(nAmount + nTax);
    CString strText = FormatYen(nAmount);
    if (nTax != 0) {
        strText += "（消費税 ";
        strText += FormatYen(nTax);
        strText += "）";
    }
    return strText;
}

// The three housing kinds lose their 住居（…） wrapping; every other kind just gets 貸 in front, so 店舗
// becomes 貸店舗. An empty kind has to leave first, or it would print a lone 貸.
CString KindText(const CString& strKind) {
    if (strKind.IsEmpty())
        return CString();
    if (strKind == "住居（アパート）")
        return "貸アパート";
    if (strKind == "住居（マンション）")
        return "貸マンション";
    if (strKind == "住居（一戸建て）")
        return "貸一戸建て";
    return "貸" + strKind;
}

// Whole years since the built month, by 365-day years.
// The month built as the document's other dates are written ("2005/04" → 令和… style of the
// settings); a text that reads as no month stays as typed, a year alone as a year.
CString BuiltMonthText(const CString& strBuilt) {
    if (strBuilt.IsEmpty())
        return CString();
    // The parser's return value is not used; the year and month it leaves in the date decide. The
    // day is set to 1 below because only a month is being written.
    CDate built;
    ParseDateText(strBuilt, built, FALSE);
    if (built.GetYear() <= 0 || built.GetMonth() < 1 || built.GetMonth() > 12)
        return strBuilt;
    return FormatDateText(CDate(built.m_nYear, built.m_nMonth, 1), TRUE);
}

CString BuiltAgeText(const CString& strBuilt) {
    if (strBuilt.IsEmpty())
        return CString();
    CDate built;
    ParseDateText(strBuilt, built, FALSE);
    // A year alone ("昭和60年") counts from its first day.
    if (built.GetYear() > 0 && built.m_nMonth == 0) {
        built.m_nMonth = 1;
        built.m_nDay = 1;
    }
    if (built.GetYear() <= 0 || built.GetMonth() < 1 || built.GetMonth() > 12)
        return CString();
    CDate today;
    today.SetToday();
    // Integer division drops the started year: 3,700 days give 10. Leap days are not allowed for,
    // so the figure is a count of 365-day spans and not of calendar anniversaries.
    CString strText = FormatIntOrEmpty(today.DaysBetween(built) / 365, FALSE);
    return strText + " 年";
}

// Pets are a code, not a flag: 2 and 3 each have their wording and any other value prints nothing.
// The typed conditions always come last, after the fixed words.
CString ConditionsText(const CRes& res) {
    CString strText;
    if (res.m_nInstruments)
        strText += "楽器可 ";
    if (res.m_nPets == 2)
        strText += "ペット可 ";
    else if (res.m_nPets == 3)
        strText += "ペット相談 ";
    if (res.m_bCorporate)
        strText += "法人希望 ";
    if (res.m_bStudents)
        strText += "学生希望 ";
    if (res.m_bChildren)
        strText += "子供可 ";
    if (res.m_nMenOnly)
        strText += "男性のみ";
    if (res.m_nWomenOnly)
        strText += "女性のみ";
    return strText + res.m_strOtherConditions;
}

LPCSTR HasText(BOOL b) {
    return b ? "有" : "無";
}

// A building's listing names only what all its rooms share.
CString EquipmentText(const CRes& res, bool bBuilding) {
    // One running text in a fixed order, in which most entries bring their own "/" along. An entry
    // moved or made conditional has to take its separator with it, or two entries run together.
    CString s;
    // Reheating is mentioned only along with a bathtub, since its words are a remark in brackets
    // on that entry.
    if (res.m_bBathtub) {
        s += "浴槽 有";
        s += res.m_bReheat ? "（追い焚き可）/" : "/";
    }
    s += "シャワー ";
    s += HasText(res.m_bShower);
    s += "/給湯 ";
    s += HasText(res.m_bHotWater);
    // The washer flag reads differently in the two listings: for a building it says whether there
    // is a space at all (有 or 無), for a room whether the space is indoors or outdoors (室内 or 室外).
    if (bBuilding) {
        s += "/洗濯機置場 ";
        s += HasText(res.m_bWasherSpace);
        s += "/";
    } else {
        if (res.m_bSeparateBath)
            s += "/バス・トイレ別";
        s += "/";
        s += res.m_bWasherSpace ? "室内洗濯機置場 " : "室外洗濯機置場 ";
        s += "/";
    }
    if (res.m_bSystemKitchen)
        s += "システムキッチン/";
    s += "暖房 ";
    s += HasText(res.m_bHeating);
    s += "/冷房 ";
    s += HasText(res.m_bCooling);
    s += "/";
    // The order of this table is the order in print, and an entry whose flag is off leaves no
    // trace, unlike heating and cooling above, which print 無.
    const std::pair<BOOL, LPCSTR> flags[] = {{res.m_bCatv, "CATV/"},
                                             {res.m_bFloorStorage, "床下収納庫/"},
                                             {res.m_bBsAntenna, "BSアンテナ/"},
                                             {res.m_bFlooring, "フローリング/"},
                                             {res.m_bBalcony, "バルコニー/"},
                                             {res.m_bAutoLock, "オートロック/"},
                                             {res.m_bElevator, "エレベータ/"},
                                             {res.m_bLoft, "ロフト/"}};
    for (const auto& [bSet, pszText] : flags)
        if (bSet)
            s += pszText;
    s += "駐車場 ";
    // Space for two cars is tested first and wins over the plain parking flag, so a room with both
    // set prints ２台可.
    s += res.m_bParkingTwo ? "２台可 " : res.m_bParking ? "付 " : "無 ";
    if (res.m_bFibre)
        s += "インターネット対応物件 ";
    if (res.m_bStoreNearby)
        s += "コンビニまで３分以内 ";
    if (!bBuilding) {
        const std::pair<BOOL, LPCSTR> more[] = {{res.m_bInternetFree, "インターネット無料"},
                                                {res.m_bVanity, "洗面化粧台"},
                                                {res.m_bBarrierFree, "バリアフリー"},
                                                {res.m_bIntercom, "インターホン"},
                                                {res.m_bUnitBath, "ユニットバス"},
                                                {res.m_bAllElectric, "オール電化"},
                                                {res.m_bBathDryer, "浴室乾燥"}};
        for (const auto& [bSet, pszText] : more)
            if (bSet)
                s += pszText;
    }
    if (!res.m_strOtherEquipment.IsEmpty()) {
        s += "　";
        s += res.m_strOtherEquipment;
    }
    return s;
}

// The texts must be string literals: the list itself is gone after the call, but the returned
// pointer goes on pointing at the literal. Codes outside the list give an empty text, so an
// unexpected stored code prints nothing.
LPCSTR Choice(int nValue, std::initializer_list<LPCSTR> texts) {
    if (nValue < 0 || nValue >= static_cast<int>(texts.size()))
        return "";
    return texts.begin()[nValue];
}

LPCSTR MeterText(int nMode) {
    return Choice(nMode, {"", "専用", "子", "割当"});
}

// Only modes 0 and 1 print the customer number; for 2 the words for a sub-meter stand in its
// place, and every other value reads 割当. MeterText differs there, as it gives an empty text for a
// mode above 3.
CString MeterNumber(int nMode, const CString& strNumber) {
    if (nMode == 0 || nMode == 1)
        return strNumber;
    return nMode == 2 ? "子メーター" : "割当";
}

// The facilities, meters and fittings of a room or a building.
bool DescribeFacilities(const CRes& res, bool bBuilding, const CString& n, CString& v) {
    // Code 3 is 汲取り in the drainage list below. The toilet's words depend on it too, so the same
    // toilet code 2 prints 和式 汲取 or 和式 水洗 according to the drainage.
    const bool bPumped = res.m_nSewerMethod == 3;
    if (n == "物件の施設の水道")
        v = Choice(res.m_nWaterSupply, {"", "公営", "私営", "井戸"});
    else if (n == "物件の施設のガス")
        v = Choice(res.m_nGasType, {"", "都市ガス", "プロパン"});
    else if (n == "物件の施設の排水")
        v = Choice(res.m_nSewerMethod, {"", "公共下水", "浄化槽", "汲取り"});
    else if (n == "物件の施設のトイレ")
        v = Choice(res.m_nToilet, {"専用・共用（水洗・汲取）", "専用（洋式）",
                                   bPumped ? "専用（和式 汲取）" : "専用（和式 水洗）",
                                   bPumped ? "共用（汲取）" : "共用（水洗）"});
    else if (n == "物件の施設の浴室") {
        v = "有";
        v += res.m_bBathtub ? "(浴槽有)" : "(浴槽無)";
        v += " / シャワー ";
        v += res.m_bShower ? "有 / " : "無 / ";
        v += "トイレと";
        v += res.m_bSeparateBath ? "独立" : "併設";
    } else if (n == "物件の施設の給湯") {
        v = HasText(res.m_bHotWater);
        v += "（使用： 可・不可）";
    } else if (n == "物件の施設の冷暖房") {
        // Both flags are tested together first; otherwise a room with heating and cooling would
        // stop at the heating-only wording.
        if (res.m_bHeating && res.m_bCooling)
            v = "有（使用： 可・不可）";
        else if (res.m_bHeating)
            v = "暖房のみ（使用： 可・不可）";
        else if (res.m_bCooling)
            v = "冷房のみ（使用： 可・不可）";
        else
            v = "無（設置： 可・不可）";
    } else if (n == "物件の施設のエレベータ")
        v = HasText(res.m_bElevator);
    else if (n == "物件の施設の駐車場") {
        // Only the plain parking flag counts here, and the fee is printed as stored, without
        // adding tax.
        if (res.m_bParking) {
            // A building offers its free spaces, a room the one that comes with it.
            v = bBuilding ? "空（月額 " : "有（月額 ";
            v += FormatMoney(res.m_nParkingFee);
            v += "円）";
        } else
            v = "無";
    } else if (n == "物件のメーターの水道")
        v = MeterText(res.m_nWaterMode);
    else if (n == "物件のメーターの電気")
        v = MeterText(res.m_nElecMode);
    else if (n == "物件のメーターのガス")
        v = MeterText(res.m_nGasMode);
    else if (n == "物件の規格の水道")
        v = FormatIntOrEmpty(res.m_nWaterBore, FALSE);
    else if (n == "物件の規格の電気")
        v = FormatIntOrEmpty(res.m_nAmperes, FALSE);
    else
        return false;
    // Reached for every phrase named above, also when its text came out empty (water supply code
    // 0, for one). The true keeps the later helpers from being asked for it.
    return true;
}

// The phrases a room and a building answer alike from their terms.
bool IsCompanyPhrase(const CString& n) {
    // This list is the gate to the chain in DescribeUtilities, whose last branch takes whatever is
    // left as 粗大ゴミ. A phrase added here without a branch of its own there would print the bulky
    // refuse day.
    static const std::vector<CString> s_names = {
        "物件の電気の会社", "物件の電気の電話番号", "物件の水道の会社", "物件の水道の電話番号",
        "物件のガスの会社", "物件のガスの電話番号", "物件の燃えるゴミ", "物件の燃えないゴミ",
        "物件の資源ゴミ",   "物件の粗大ゴミ"};
    return IsOneOf(n, s_names);
}

// The line and station, then the bus leg: the bus stop's words and the walk's words come
// only with their own value, so a property reached on foot prints no empty "バス停 徒歩分".
CString AccessText(const CRes& res) {
    // With the stop 市役所前 and 5 minutes' walk, 市役所前バス停徒歩5分 follows the line text. With only the 5
    // minutes it is 徒歩5分.
    CString v = res.m_strAccess;
    if (!res.m_strStation.IsEmpty())
        v += res.m_strStation + "バス停";
    if (!res.m_strWalkMinutes.IsEmpty())
        v += "徒歩" + res.m_strWalkMinutes + "分";
    return v;
}

// The result says whether the phrase is known, not whether there was anything to write. The
// building flag changes only the equipment list and, through DescribeFacilities, the parking
// words.
bool DescribeProperty(const CRes& res, bool bBuilding, const CString& n, CString& v) {
    if (n == "物件の住所")
        v = res.m_strAddress;
    else if (n == "物件の所在地")
        v = GetAddressTownPart(res.m_strAddress);
    else if (n == "物件の名称")
        v = res.m_strBuildingName;
    else if (n == "物件の種類")
        v = KindText(res.m_strPropertyKind);
    else if (n == "物件の種目")
        v = res.m_strPropertyKind;
    else if (n == "物件の部屋番号") {
        // Without a room number the value is left as it came, so that 号室 never stands alone.
        if (!res.m_strRoomNo.IsEmpty())
            v = res.m_strRoomNo + "号室";
    } else if (n == "物件の郵便番号")
        v = res.m_strPostCode;
    else if (n == "物件の構造")
        v = res.m_strStructure;
    else if (n == "物件の交通")
        v = AccessText(res);
    else if (n == "物件のタイプ")
        v = res.m_strLayoutType;
    else if (n == "物件の間取り")
        // A room described by its type alone (1DK) has that as its layout.
        v = res.m_strLayoutDetail.IsEmpty() ? res.m_strLayoutType : res.m_strLayoutDetail;
    else if (n == "物件の面積")
        v = res.m_strArea;
    else if (n == "物件の築年月")
        v = BuiltMonthText(res.m_strBuilt);
    else if (n == "物件の築年数")
        v = BuiltAgeText(res.m_strBuilt);
    else if (n == "物件の条件")
        v = ConditionsText(res);
    else if (n == "物件の設備")
        v = EquipmentText(res, bBuilding);
    else
        return DescribeFacilities(res, bBuilding, n, v);
    return true;
}

// The utility companies and the refuse days come from the building (its terms, asked
// for only when a phrase reads it), the meter words and customer numbers from `meters` (the
// room's, or the building's own).
bool DescribeUtilities(const std::function<const CRes&()>& building, const CRes& meters,
                       const CString& n, CString& v) {
    // The two customer numbers are answered before building() is called, so they cost no search
    // for the building.
    if (n == "物件の電気の番号") {
        v = MeterNumber(meters.m_nElecMode, meters.m_strElecNo);
        return true;
    }
    if (n == "物件の水道の番号") {
        v = MeterNumber(meters.m_nWaterMode, meters.m_strWaterNo);
        return true;
    }
    if (!IsCompanyPhrase(n))
        return false;
    // The first point where the building is really needed. The reference belongs to whatever the
    // function returns, and it is read only within this call.
    const CRes& companies = building();
    if (n == "物件の電気の会社")
        v = companies.m_strElecCompany;
    else if (n == "物件の電気の電話番号")
        v = companies.m_strElecPhone;
    else if (n == "物件の水道の会社")
        v = companies.m_strWaterOffice;
    else if (n == "物件の水道の電話番号")
        v = companies.m_strWaterPhone;
    else if (n == "物件のガスの会社")
        v = companies.m_strGasCompany;
    else if (n == "物件のガスの電話番号")
        v = companies.m_strGasPhone;
    else if (n == "物件の燃えるゴミ")
        v = companies.m_strGarbageBurnable;
    else if (n == "物件の燃えないゴミ")
        v = companies.m_strGarbageNonBurnable;
    else if (n == "物件の資源ゴミ")
        v = companies.m_strGarbageRecyclable;
    else
        v = companies.m_strGarbageOversized;
    return true;
}

CString DateText(const CDate& date) {
    return FormatDateText(date, FALSE);
}

// Only year and month are tested. The callers print the date or work by its month, and a day of 0
// does not make it empty.
bool IsEmptyDate(const CDate& date) {
    return date.GetYear() <= 0 || date.GetMonth() < 1 || date.GetMonth() > 12;
}

// The tenancy's own dates: vacancy, availability, renewal billing.
bool DescribeTenancyDates(const CCust& cust, const CString& n, CString& v) {
    // A phrase with no date behind it still returns true with the value untouched, so the search
    // ends there and the words 空室日 are not printed without a date.
    if (n == "物件の空室日") {
        if (IsEmptyDate(cust.m_dateVacant))
            return true;
        CDate today;
        today.SetToday();
        v = cust.m_dateVacant.IsAfter(today) ? "空予定日 " : "空室日 ";
        v += DateText(cust.m_dateVacant);
    } else if (n == "物件の入居可能日") {
        // A tenancy without a name is a vacant room: its typed availability text is used, or 即入居可
        // when that is blank. With a tenant, the date comes from the settlement if the tenant is
        // leaving, else it is the move-in date.
        if (cust.m_strName.IsEmpty())
            v = cust.m_strAvailableDate.IsEmpty() ? CString("即入居可") : cust.m_strAvailableDate;
        else if (cust.IsTenantLeaving())
            v = DateText(cust.m_settlement.m_dateAvailable);
        else
            v = DateText(cust.m_dateMoveIn);
    } else if (n == "物件の更新引落日") {
        // The debit for the renewal falls in the month before the contract ends; an early
        // debit day moves it into the month the contract ends.
        if (IsEmptyDate(cust.m_dateEnd))
            return true;
        // Worked for a contract ending in March: debit day 27 gives 27 February, day 5 gives 5
        // March, and 月末 gives the last day of February. The day is overwritten on each path that
        // prints, so the day of the contract's end does not show.
        CDate date = cust.m_dateEnd;
        date.PrevMonth();
        const CString& strDay = cust.m_res.m_strDebitDay;
        if (strDay == "月末") {
            date.m_nDay = static_cast<short>(date.GetDaysInMonth());
        } else {
            // atoi gives 0 for a blank or for words, and the phrase then stays without a date. The
            // word 月末 is therefore handled before this point.
            int nDay = atoi(strDay);
            if (nDay < 1)
                return true;
            // The month has to be settled before the day is cut to its length: day 30 in a 28-day
            // February becomes 28.
            if (nDay <= 10)
                date.NextMonth();
            date.m_nDay =
                static_cast<short>(nDay > date.GetDaysInMonth() ? date.GetDaysInMonth() : nDay);
        }
        v = DateText(date);
    } else if (n == "物件の更新請求月") {
        if (!IsEmptyDate(cust.m_dateEnd)) {
            v = FormatIntOrEmpty(cust.m_dateEnd.GetMonth(), FALSE);
            v += "月";
        }
    } else
        return false;
    return true;
}

// The monthly, move-in and renewal charges of the room.
bool DescribeCharges(CReplaceDoc& doc, const CCust& cust, const CString& n, CString& v) {
    // In an output of kind kXlsx the deposits and totals become a single figure including tax,
    // with no bracketed words after it.
    const bool bXlsx = doc.m_nOutputKind == CReplaceDoc::kXlsx;
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
    const CItemArray& renewal = cust.m_res.m_arrRenewalItems;
    const CItemArray& renewed = cust.m_updating.m_arrItems;
    // The rent is known by its place, first in the monthly list, whatever it is called; the
    // deposit is likewise the first move-in item. Reordering either list changes what these
    // phrases print.
    const CItem* pRent = ItemAt(monthly, 0);
    // Lambdas, so that the lists are searched only when a phrase asks for the charge.
    auto common = [&] { return FindNamed(monthly, {"共益費", "共益費用", "管理費"}); };
    auto parking = [&] { return FindBeginning(monthly, "駐車"); };

    if (n == "物件の賃料")
        v = Money(pRent);
    else if (n == "物件の共益費")
        v = Money(common());
    else if (n == "物件の駐車料金")
        v = Money(parking());
    else if (n == "物件の衛生費")
        v = Money(FindNamed(monthly, {"衛生費"}));
    else if (n == "物件の共生費")
        v = Money(FindNamed(monthly, {"共生費"}));
    else if (n == "物件の自振")
        v = Money(FindNamed(monthly, {"自振"}));
    else if (n == "物件の月額の賃料")
        v = Yen(pRent);
    else if (n == "物件の月額の共益費")
        v = Yen(common());
    else if (n == "物件の月額の駐車料金")
        v = Yen(parking());
    else if (n == "物件の月額の衛生費")
        v = Yen(FindNamed(monthly, {"衛生費"}));
    else if (n == "物件の月額の共生費")
        v = Yen(FindNamed(monthly, {"共生費"}));
    else if (n == "物件の月合計") {
        // A service item's first month is free: it is not part of the month's total.
        LONGLONG nTotal = 0, nTax = 0;
        // The total already includes the tax and the bracket only names the part: 100,000 untaxed
        // and 10,000 with a tax of 1,000 give 111,000円（消費税 1,000円）. TotalWithTax differs, as its
        // leading figure is without tax.
        for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
            if (monthly[i]->IsNotBilledOnContract())
                continue;
            nTotal += monthly[i]->GetAmountWithTax();
            nTax += TaxOf(*monthly[i]);
        }
        v = FormatYen(nTotal);
        if (nTax != 0 && !bXlsx) {
            v += "（消費税 ";
            v += FormatMoney(nTax);
            v += "円）";
        }
    } else if (n == "物件の契約の賃料")
        v = ContractYen(pRent);
    else if (n == "物件の契約の共益費")
        v = ContractYen(common());
    else if (n == "物件の契約の駐車料金")
        v = ContractYen(parking());
    else if (n == "物件の契約の衛生費")
        v = ContractYen(FindNamed(monthly, {"衛生費"}));
    else if (n == "物件の入居時の敷金")
        v = DepositText(ItemAt(moveIn, 0), bXlsx);
    else if (n == "物件の入居時の手数料")
        v = DepositText(FindNamed(moveIn, {"仲介手数料", "媒介報酬金", "手数料", "報酬金"}), bXlsx);
    else if (n == "物件の入居時の礼金")
        v = DepositText(FindContaining(moveIn, "礼金"), bXlsx);
    else if (n == "物件の入居時の火災保険")
        v = DepositText(FindContaining(moveIn, "保険"), bXlsx);
    else if (n == "物件の入居時の相互会費")
        v = DepositText(FindContaining(moveIn, "相互"), bXlsx);
    else if (n == "物件の入居時の家賃保証")
        v = DepositText(FindContaining(moveIn, "家賃保証"), bXlsx);
    else if (n == "物件の入居時の共済会費")
        v = TaxedYen(FindNamed(moveIn, {"共済会費"}));
    else if (n == "物件の入居時の月数敷金" || n == "物件の入居時の月数礼金") {
        // How many months' rent the deposit or the key money is, when it is a whole number.
        const CItem* pMoney =
            n == "物件の入居時の月数敷金" ? ItemAt(moveIn, 0) : FindContaining(moveIn, "礼金");
        // The rent must be tested for 0 before the division. A deposit of 200,000 on a rent of
        // 100,000 prints 2; 150,000 prints nothing, and neither does 0, whose remainder is 0 but
        // whose quotient is too.
        if (pRent && pMoney && pRent->m_nAmount != 0) {
            const LONGLONG nMoney = pMoney->m_nAmount, nRent = pRent->m_nAmount;
            if (nMoney % nRent == 0 && nMoney / nRent != 0)
                v.Format("%I64d", nMoney / nRent);
        }
    } else if (n == "物件の入居時のその他１") {
        // Starts at the second item because the first is the deposit, which has a phrase of its
        // own. Items of 0 are passed over, and the line break goes in only once something is
        // written, so none leads or trails.
        for (INT_PTR i = 1; i < moveIn.GetSize(); ++i) {
            if (moveIn[i]->m_nAmount == 0)
                continue;
            if (!v.IsEmpty())
                v += "\r\n";
            v += moveIn[i]->m_strName + "\t" + TaxedYen(moveIn[i]);
        }
    } else if (n == "物件の入居時合計" || n == "物件の契約時合計") {
        // The two phrases differ only in the monthly charges. With 80,000 a month and move-in
        // items of 160,000 and 50,000, the latter taxed 5,000, the contract total reads
        // 290,000円（消費税 5,000円） and the move-in total 210,000円（消費税 5,000円）. Whole months are
        // counted here; the pro rata part belongs to BuildContractMoney.
        LONGLONG nAmount = 0, nTax = 0;
        if (n == "物件の契約時合計")
            for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
                if (monthly[i]->IsNotBilledOnContract())
                    continue;
                nAmount += monthly[i]->m_nAmount;
                nTax += TaxOf(*monthly[i]);
            }
        for (INT_PTR i = 0; i < moveIn.GetSize(); ++i) {
            nAmount += moveIn[i]->m_nAmount;
            nTax += TaxOf(*moveIn[i]);
        }
        v = TotalWithTax(nAmount, nTax, bXlsx);
    } else if (n == "物件の更新時") {
        for (INT_PTR i = 0; i < renewal.GetSize(); ++i)
            v += renewal[i]->m_strName + " " + TaxedYen(renewal[i]) + "、";
        // Each item adds its mark after itself, so the last one is cut off again. Its length is
        // measured in bytes, as the mark takes more than one.
        if (!v.IsEmpty())
            v = v.Left(v.GetLength() - static_cast<int>(strlen("、")));
    } else if (n == "物件の更新時の更新料")
        v = DepositText(FindContaining(renewal, "更新"), bXlsx);
    else if (n == "物件の更新時の火災保険")
        v = DepositText(FindContaining(renewal, "保険"), bXlsx);
    else if (n == "物件の更新時の相互会費")
        v = DepositText(FindContaining(renewal, "相互"), bXlsx);
    else if (n == "物件の更新時の家賃保証")
        v = DepositText(FindContaining(renewal, "保証"), bXlsx);
    // An empty list is no renewal costing nothing: its totals are empty, not "0円".
    else if (n == "物件の更新後合計") {
        // The 更新後 phrases read the items of the tenancy's own update, while the 更新時 phrases read
        // the room's renewal items; the two lists are separate and may differ in length.
        LONGLONG nTotal = 0;
        for (INT_PTR i = 0; i < renewed.GetSize(); ++i)
            nTotal += renewed[i]->GetAmountWithTax();
        if (renewed.GetSize() > 0)
            v = FormatYen(nTotal);
    } else if (n == "物件の更新時合計") {
        LONGLONG nAmount = 0, nTax = 0;
        for (INT_PTR i = 0; i < renewal.GetSize(); ++i) {
            nAmount += renewal[i]->m_nAmount;
            nTax += TaxOf(*renewal[i]);
        }
        if (bXlsx && renewal.GetSize() > 0) {
            v = FormatYen(nAmount + nTax);
        } else if (renewal.GetSize() > 0) {
            v = FormatMoney(nAmount);
            v += "円";
            if (nTax != 0) {
                v += "（消費税 ";
                v += FormatMoney(nTax);
                v += "円）";
            }
        }
    } else if (n == "物件の契約金明細") {
        LONGLONG nAmounts = 0, nTaxes = 0;
        // The lines are appended to v, not assigned, so v has to arrive empty. The two sums are
        // required by the call and not used here.
        BuildContractMoney(cust, &v, nAmounts, nTaxes);
    } else if (n == "物件の契約金合計") {
        LONGLONG nAmounts = 0, nTaxes = 0;
        BuildContractMoney(cust, nullptr, nAmounts, nTaxes);
        // The tax is added, then discount and earnest money come off: 300,000 with 10,000 tax,
        // less 20,000 and 50,000, gives 240,000. BuildContractMoney leaves both deductions out of
        // its sums.
        v = FormatMoney(nAmounts + nTaxes - cust.m_nDiscount - cust.m_nEarnest);
    } else {
        // The numbered items: 月額１-８, 入居時１-８, 更新後１-５.
        struct List {
            LPCSTR pszHead;
            int nCount;
            const CItemArray& items;
            bool bFixedOnly; // the amount only of an item not charged by use
        } lists[] = {{"物件の月額", 8, monthly, true},
                     {"物件の入居時", 8, moveIn, false},
                     {"物件の更新後", 5, renewed, false}};
        for (const List& list : lists)
            for (int i = 1; i <= list.nCount; ++i) {
                // The phrases count from 1 and the list from 0. A number past the end gives null,
                // and the phrase is still claimed as known with nothing written.
                const CItem* pItem = ItemAt(list.items, i - 1);
                if (n == Numbered(list.pszHead, i, "の科目")) {
                    if (pItem)
                        v = pItem->m_strName;
                    return true;
                }
                if (n == Numbered(list.pszHead, i, "の金額")) {
                    // For the monthly list an item of any kind but 0 keeps its name under の科目
                    // while its の金額 stays empty, as there is no fixed figure to print.
                    if (pItem && !(list.bFixedOnly && pItem->m_nKind != 0))
                        v = TaxedYen(pItem);
                    return true;
                }
            }
        return false;
    }
    return true;
}

} // namespace

int CPlaceholderValues::GetPropertyValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    // Without a tenancy the values are those of a room just made, with no building.
    std::unique_ptr<CCust> pFresh;
    // The fresh tenancy is owned by this function and lives until it returns; cust and res refer
    // into it, so neither may be kept beyond the call.
    if (!pCust)
        pFresh.reset(new CCust);
    const CCust& cust = pCust ? *pCust : *pFresh;
    const CRes& res = cust.m_res;
    // The building is looked up only for the phrases that read it.
    CBuilding* pBuilding = nullptr;
    // Set even when nothing was found, so a missing building is searched for once and not again,
    // although companies() calls building() twice. Without a tenancy there is no search at all.
    bool bLookedUp = false;
    auto building = [&]() -> CBuilding* {
        if (!bLookedUp && pCust)
            if (CAgency* pAgency = GetAgency())
                pBuilding = pAgency->FindBuildingOfCust(pCust, FALSE);
        bLookedUp = true;
        return pBuilding;
    };
    // The building's companies and refuse days are copied into its rooms: a room whose
    // building is not loaded shows its own copies.
    auto companies = [&]() -> const CRes& { return building() ? building()->m_res : res; };

    // The statement is complete once rendered, so it leaves before the pick reset and the picture
    // lookup, which are for the other phrases.
    if (strName == "物件の契約時計算書１") {
        RenderContractStatement(doc, cust, strValue);
        return 0;
    }
    if (strName == "物件の管理番号")
        strValue = cust.m_strMgmtNo;
    else if (strName == "物件の建物管理番号") {
        if (building())
            strValue = building()->m_strMgmtNo;
    } else if (strName == "物件の階部分")
        strValue = res.m_strFloor;
    else if (!DescribeProperty(res, false, strName, strValue) &&
             !DescribeUtilities(companies, res, strName, strValue) &&
             !DescribeTenancyDates(cust, strName, strValue))
        DescribeCharges(doc, cust, strName, strValue);

    // Decided by the phrase alone: the picks are dropped even when the value came out empty.
    if (IsOneOf(strName, RoomForgetPhrases()))
        ForgetPicks(doc);
    // The pictures and the sales texts; every other phrase comes back as it is.
    return doc.GetPropertyImage(strName, strValue, pCust);
}

// The building's own terms serve both as companies and as meters, so no lookup is needed. Tenancy
// dates and charges are not asked for, and such a phrase leaves the value as it came.
int CPlaceholderValues::GetBuildingPropertyValue(CReplaceDoc& doc, const CString& strName,
                                                 CString& strValue, CBuilding* pBuilding) {
    if (pBuilding) {
        const CRes& res = pBuilding->m_res;
        if (strName == "物件の管理番号")
            strValue = pBuilding->m_strMgmtNo;
        else if (!DescribeProperty(res, true, strName, strValue))
            DescribeUtilities([&]() -> const CRes& { return res; }, res, strName, strValue);
    }
    // Outside the null check, so the picks are dropped even without a building. The shorter list
    // is used: 物件の管理番号 resets the picks for a room but not here.
    if (IsOneOf(strName, DescriptionPhrases()))
        ForgetPicks(doc);
    return 1;
}
