/*
 * Decides whether a room goes into the property listing and produces the amounts and Japanese
 * texts shown for it. The functions only read the customer and room records and return their
 * results, so they can be called in any order, except that ListingParkingText needs the amounts
 * from ComputeListingMoney. Item names drive the amounts, while flags and bit words drive the
 * equipment and condition texts. An empty customer name stands for a vacant room throughout.
 */
#include "net/ListingTexts.h"

#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/Res.h"

namespace {

// The tax is added only for items marked for it; the others count as they stand.
int AmountOf(const CItem* pItem) {
    int nAmount = pItem->m_nAmount;
    if (pItem->m_bAddTax)
        nAmount += CalcConsumptionTax(pItem->m_nAmount);
    return nAmount;
}

BOOL IsParkingName(const CString& strName) {
    // Names of four bytes or less are compared whole, longer ones by their first four.
    if (strName.GetLength() <= 4)
        return strName == "駐車";
    // In Shift_JIS the four bytes are the two characters 駐車, so 駐車場 and 駐車料 both match.
    return strName.Left(4) == "駐車";
}

// Rent, common charge and parking are assigned, so the last matching item wins and a second call
// with other items replaces them. Fields without a match keep their value, which lets the renewal
// items override just what they name.
void ReadMonthlyItems(const CItemArray& items, CListingMoney& money) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* pItem = items[i];
        const CString& strName = pItem->m_strName;
        if (strName == "賃貸料" || strName == "賃料" || strName == "家賃") {
            money.nRent = AmountOf(pItem);
        } else if (strName == "共益費") {
            money.nCommon = AmountOf(pItem);
        } else if (IsParkingName(strName)) {
            money.nParking = AmountOf(pItem);
            // Set apart from the amount, so that parking included at 0 yen differs from no parking
            // at all.
            money.bParking = TRUE;
        } else if (pItem->m_nAmount > 200) {
            // Small charges (a few hundred yen of cleaning and the like) are left out.
            money.nOther += AmountOf(pItem);
        }
    }
}

// Pairs a flag of the room with the words it adds, through a pointer to member, so that a new flag
// needs only a table row.
struct Label {
    BOOL CRes::*pFlag;
    const char* pszText;
};

struct BitLabel {
    int nWord; // index into m_arrAttrBits
    DWORD dwBit;
    const char* pszText;
};

} // namespace

BOOL IsListingCandidate(const CCust& cust) {
    const CRes& res = cust.m_res;
    // The size is tested first, as reading entry 0 of an empty list would be invalid. The first
    // monthly item must carry an amount for the room to be listed at all.
    if (res.m_arrMonthlyItems.GetSize() == 0 || res.m_arrMonthlyItems[0]->m_nAmount == 0)
        return FALSE;
    if (res.m_bNoInternetAd)
        return FALSE;
    if (res.m_strPropertyKind.IsEmpty())
        return FALSE;
    if (cust.m_strName.IsEmpty())
        return TRUE;
    // A confirmed move-out is listed, whoever the settlement goes to.
    if (cust.m_bContracted && cust.IsTenantLeaving())
        return TRUE;
    // An occupied room with no confirmed move-out is listed only while it is being recruited for.
    return cust.m_bRecruiting ? TRUE : FALSE;
}

CListingMoney ComputeListingMoney(const CCust& cust) {
    const CRes& res = cust.m_res;
    CListingMoney money;
    ReadMonthlyItems(res.m_arrMonthlyItems, money);
    for (INT_PTR i = 0; i < res.m_arrMoveInItems.GetSize(); ++i) {
        const CItem* pItem = res.m_arrMoveInItems[i];
        const CString& strName = pItem->m_strName;
        if (strName == "敷金" || strName == "保証金")
            money.nDeposit = AmountOf(pItem);
        else if (strName == "礼金")
            money.nKeyMoney = AmountOf(pItem);
        else if (strName == "仲介手数料")
            money.nBrokerage = AmountOf(pItem);
        else
            money.nMoveInOther += AmountOf(pItem);
    }
    // Also guards the divisions below, which would fail on a rent of 0.
    if (money.nRent <= 0)
        return money;
    // The move-in money as months of rent, so that a room let again after renewal asks the
    // same number of months of its new rent.
    const int nTaxRate = GetAgency() ? GetAgency()->m_env.m_nTaxRate : 0;
    // The tax is taken out before dividing: with a rate of 10, a brokerage of 55000 and a rent of
    // 50000, 55000 / 110 * 100 / 50000 gives 1 month. Without that step the tax would count as
    // part of the rent multiple.
    const int nBrokerMonths = static_cast<int>(static_cast<double>(money.nBrokerage) /
                                               (nTaxRate + 100) * 100 / money.nRent);
    // The months must be worked out before the renewal items are read, because these may replace
    // nRent. Example: a deposit of 100000 at a rent of 50000 is 2 months, and at a renewed rent of
    // 52000 it becomes 104000.
    const int nDepositMonths = money.nDeposit / money.nRent;
    const int nKeyMonths = money.nKeyMoney / money.nRent;
    // A vacant room keeps the move-in amounts as entered.
    if (cust.m_strName.IsEmpty())
        return money;
    ReadMonthlyItems(res.m_arrRenewalItems, money);
    // Below one whole month the division gives 0, and the amount read from the move-in items
    // stays.
    if (nBrokerMonths > 0) {
        const int nBase = nBrokerMonths * money.nRent;
        money.nBrokerage = nBase + CalcConsumptionTax(nBase);
    }
    if (nDepositMonths > 0)
        money.nDeposit = nDepositMonths * money.nRent;
    if (nKeyMonths > 0)
        money.nKeyMoney = nKeyMonths * money.nRent;
    return money;
}

CString ListingParkingText(const CListingMoney& money, const CRes& res) {
    CString strText;
    // Three cases: no parking item, parking with a charge, and parking whose amount is 0. The note
    // follows in brackets in each of them.
    if (!money.bParking)
        strText = "無し";
    else if (money.nParking != 0)
        strText.Format("%s円", FormatMoney(money.nParking));
    else
        strText = "駐車場付き";
    if (!res.m_strParkingNote.IsEmpty())
        strText += "(" + res.m_strParkingNote + ")";
    return strText;
}

CString ListingEquipmentText(const CRes& res) {
    // The order of the rows is the order of the words in the text, here and in the tables below.
    static const Label kFirst[] = {
        {&CRes::m_bHeating, "暖房 "},
        {&CRes::m_bCooling, "冷房"},
        {&CRes::m_bHotWater, "給湯 "},
    };
    static const Label kSecond[] = {
        {&CRes::m_bSeparateBath, "バス・トイレ別 "},
        {&CRes::m_bUnitBath, "ユニットバス "},
        {&CRes::m_bShower, "シャワー "},
        {&CRes::m_bVanity, "洗面化粧台 "},
        {&CRes::m_bWasherSpace, "室内洗濯機置場 "},
        {&CRes::m_bBathDryer, "浴室乾燥機 "},
        {&CRes::m_bWashletSeat, "温水洗浄便座 "},
        {&CRes::m_bAllElectric, "オール電化 "},
        {&CRes::m_bCatv, "CATV "},
        {&CRes::m_bCableMusic, "有線放送 "},
        {&CRes::m_bSystemKitchen, "システムキッチン "},
        {&CRes::m_bCounterKitchen, "カウンターキッチン"},
        {&CRes::m_bIhCooker, "IHクッキングヒーター "},
        {&CRes::m_bDishwasher, "食器洗浄乾燥機 "},
        {&CRes::m_bFloorStorage, "床下収納庫 "},
        {&CRes::m_bLoft, "ロフト "},
        {&CRes::m_bWalkInCloset, "ウォークインクローゼット "},
        {&CRes::m_bFlooring, "フローリング "},
        {&CRes::m_bBarrierFree, "バリアフリー "},
        {&CRes::m_bElevator, "エレベータ "},
        {&CRes::m_bAutoLock, "オートロック "},
        {&CRes::m_bSecurityCamera, "防犯カメラ "},
        {&CRes::m_bIntercom, "インターホン "},
        {&CRes::m_bBsAntenna, "BSアンテナ "},
        {&CRes::m_bCsAntenna, "CSアンテナ "},
        {&CRes::m_bParkingTwo, "駐車場２台 "},
        {&CRes::m_bStoreNearby, "コンビニまで３分以内 "},
        {&CRes::m_bFibre, "光インターネット設備 "},
        {&CRes::m_bInternetFree, "インターネット無料 "},
        {&CRes::m_bWasher, "洗濯機 "},
        {&CRes::m_bDryer, "衣類乾燥機 "},
        {&CRes::m_bTelevision, "テレビ "},
        {&CRes::m_bFridge, "冷蔵庫 "},
        {&CRes::m_bPrivateGarden, "専用庭 "},
        {&CRes::m_bDeliveryBox, "宅配BOX "},
        {&CRes::m_bWaterPurifier, "浄水器レンタル "},
    };
    // The condition words as the equipment page keeps them (word n at index n - 1).
    static const BitLabel kBits[] = {
        {0, 0x10, "南向き "},
        {0, 0x20, "角部屋 "},
        {0, 0x40, "独立部屋 "},
        {1, 0x1, "外人住宅 "},
        {1, 0x4, "デザイナーズ "},
        {1, 0x20, "出窓 "},
        {1, 0x100, "ルーフバルコニー "},
        {3, 0x8, "バイク置き場 "},
        {3, 0x100, "自転車専用駐車場 "},
        {4, 0x1, "都市ガス "},
        {4, 0x200, "プロパンガス "},
        {5, 0x4, "トイレ２カ所 "},
        {5, 0x80, "男女別トイレ "},
        {10, 0x20, "敷地内ゴミ置き場 "},
        {10, 0x40, "居抜き "},
        {5, 0x400, "ガス衣類乾燥機 "},
    };
    CString strText;
    for (const Label& label : kFirst)
        if (res.*label.pFlag)
            strText += label.pszText;
    // Reheating is mentioned only together with a bathtub, as one word group, which is why the two
    // flags are not table rows.
    if (res.m_bBathtub) {
        strText += "浴槽";
        if (res.m_bReheat)
            strText += "追焚可";
        strText += " ";
    }
    for (const Label& label : kSecond)
        if (res.*label.pFlag)
            strText += label.pszText;
    // Each row tests one bit of one word: {1, 0x4} adds its text when bit 0x4 of m_arrAttrBits[1]
    // is set. The array must therefore reach index 10, the highest one used.
    for (const BitLabel& label : kBits)
        if (res.m_arrAttrBits[label.nWord] & label.dwBit)
            strText += label.pszText;
    if (res.m_bSpecialOffer)
        strText += "特典付 ";
    // The user's free text comes last, after all the fixed words.
    strText += res.m_strOtherEquipment;
    return strText;
}

CString ListingWishText(const CRes& res) {
    CString strText;
    if (res.m_nInstruments == 1)
        strText += "楽器相談可 ";
    // Of the pet settings, 2 means allowed and 3 means negotiable; any other value adds nothing,
    // and the main conditions are then left out too.
    if (res.m_nPets == 2 || res.m_nPets == 3) {
        strText += res.m_nPets == 2 ? "ペット可" : "ペット相談可";
        if (!res.m_strMainConditions.IsEmpty())
            strText += "(" + res.m_strMainConditions + ") ";
    }
    if (res.m_bCorporate)
        strText += "法人希望 ";
    if (res.m_bStudents)
        strText += "学生希望 ";
    if (res.m_bChildren)
        strText += "子供可 ";
    if (res.m_nWomenOnly == 1)
        strText += "女性のみ ";
    if (res.m_nMenOnly == 1)
        strText += "男性のみ ";
    if (res.m_bMonthly) {
        strText +=
            res.m_bDoubleType ? "マンスリー（ダブルタイプ）" : "マンスリー（シングルタイプ）";
        // Without a minimum period the text falls back to one month.
        if (!res.m_strMinPeriod.IsEmpty())
            strText += res.m_strMinPeriod + "～ ";
        else
            strText += "１ヶ月～ ";
    }
    strText += res.m_strOtherConditions;
    return strText;
}

// Answers with the words "TRUE" or "FALSE" as text. A building counts as new up to six months
// after its building month; days are not compared.
CString ListingNewText(const CString& strBuilt, const CDate& today) {
    if (strBuilt.IsEmpty())
        return "FALSE";
    CDate built;
    ParseDateText(strBuilt, built, FALSE);
    // A year of 0 is taken as no usable date, and the building is not called new.
    if (built.GetYear() == 0)
        return "FALSE";
    int nYears = today.GetYear() - built.GetYear();
    if (nYears < 0)
        return "TRUE";
    int nMonths = today.GetMonth() - built.GetMonth();
    // Borrows a year when the month has not come round yet. Example: built in November 2023 and
    // seen in March 2024, 1 year and -8 months become 0 years and 4 months, so "TRUE"; built in
    // August 2023 it is 7 months, so "FALSE".
    if (nMonths < 0) {
        nMonths += 12;
        --nYears;
    }
    if (nYears >= 1)
        return "FALSE";
    return nMonths <= 6 ? "TRUE" : "FALSE";
}

CString ListingAvailableDate(const CCust& cust) {
    // A vacant room without a date can be moved into at once; otherwise its stored text is used.
    if (cust.m_strName.IsEmpty())
        return cust.m_strAvailableDate.IsEmpty() ? CString("即入居可") : cust.m_strAvailableDate;
    // While a tenant is still leaving or a successor is sought, the move-out date of the
    // settlement takes precedence over the stored text.
    if (cust.m_bRecruiting || cust.IsTenantLeaving())
        return FormatDateText(cust.m_settlement.m_dateMoveOut, FALSE);
    return cust.m_strAvailableDate;
}
