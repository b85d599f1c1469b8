/*
 * Turns a placeholder phrase about an owner, a guarantor, a housemate or a departing tenant into
 * the text that replaces it. Each of the four methods compares the phrase with the ones it knows
 * and writes strValue on a match; with a null record or an unknown phrase strValue stays as the
 * caller left it. Fixed phrases of owners and guarantors are looked up in tables, while the
 * move-out phrases run through an if chain over the settlement and the tenancy. Phrases that open
 * a person's block also call ForgetPicks, after the value has been read from the record.
 */
#include <cstdlib>
#include <cstring>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/TenantText.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/Owner.h"

namespace {

// Compares no more than the length of lpszStart, so a str shorter than the prefix fails and an
// empty prefix matches any string.
BOOL BeginsWith(const CString& str, LPCSTR lpszStart) {
    return strncmp(str, lpszStart, strlen(lpszStart)) == 0;
}

// The && makes the result exactly TRUE or FALSE, which ProRataTotal relies on when it compares it
// with its own flag.
BOOL EndsWith(const CString& str, LPCSTR lpszEnd) {
    const int n = static_cast<int>(strlen(lpszEnd));
    return str.GetLength() >= n && str.Right(n) == lpszEnd;
}

// --- 家主 ---

struct OwnerField {
    const char* pszName;
    CString COwner::*pField;
};
// Phrases answered by copying one string member of the owner. Each row here also makes
// GetOwnerValue forget the picks, so a phrase that must leave them alone belongs in the if chain
// at the end of that method.
const OwnerField kOwnerFields[] = {
    {"家主", &COwner::m_strName},
    {"家主の氏名", &COwner::m_strName},
    {"家主のよみ", &COwner::m_strReading},
    {"家主の住所", &COwner::m_strAddress},
    {"家主のビル名", &COwner::m_strAddress2},
    {"家主の郵便番号", &COwner::m_strPostCode},
    {"家主の電話番号", &COwner::m_strTel},
};

struct OwnerAccountField {
    const char* pszName;
    CString CAccount::*pField;
};
const OwnerAccountField kOwnerAccountFields[] = {
    {"家主の口座の銀行名", &CAccount::m_strBankName},
    {"家主の口座の支店名", &CAccount::m_strBranchName},
    {"家主の口座の種別", &CAccount::m_strAccountType},
    {"家主の口座の番号", &CAccount::m_strAccountNo},
    {"家主の口座の名義", &CAccount::m_strHolder},
};

// The photo boxes in twips: small, medium and large.
struct PhotoBox {
    const char* pszName;
    int nWidth;
    int nHeight;
};
// At 1440 twips to the inch the small box is about 5.8 by 4.4 cm and the large one about 17.5 by
// 13.2 cm.
const PhotoBox kPhotoBoxes[] = {
    {"家主の顔写真小", 3300, 2500},
    {"家主の顔写真中", 4900, 3700},
    {"家主の顔写真大", 9900, 7500},
};

// --- 連帯保証人 ---

enum GuarantorField {
    gfName,
    gfReading,
    gfAddress,
    gfBuilding,
    gfPostCode,
    gfTel,
    gfBirth,
    gfMobile,
    gfWorkplace,
    gfWorkTel,
    gfRelation,
    gfNone
};

// Ties the part of a phrase after its "連帯保証人…の" prefix to a field; the same words serve the
// numbered and the unnumbered phrases.
struct GuarantorWord {
    const char* pszWord;
    GuarantorField field;
    // Starts a new person's block of the document: the picks are forgotten after it (the
    // unnumbered phrases only).
    bool bForgets;
};
const GuarantorWord kGuarantorWords[] = {
    {"氏名", gfName, true},         {"よみ", gfReading, true},      {"住所", gfAddress, true},
    {"ビル名", gfBuilding, true},   {"郵便番号", gfPostCode, true}, {"電話番号", gfTel, true},
    {"生年月日", gfBirth, true},    {"携帯電話", gfMobile, false},  {"勤務先", gfWorkplace, false},
    {"職場電話", gfWorkTel, false}, {"続柄", gfRelation, false},
};

// The birth date is formatted, and the workplace and its telephone come from the guarantor's
// m_corp; the others are plain copies. A field without a case gives an empty string.
CString GuarantorText(const CComaker& comaker, GuarantorField field) {
    switch (field) {
    case gfName:
        return comaker.m_strName;
    case gfReading:
        return comaker.m_strReading;
    case gfAddress:
        return comaker.m_strAddress;
    case gfBuilding:
        return comaker.m_strBuilding;
    case gfPostCode:
        return comaker.m_strPostCode;
    case gfTel:
        return comaker.m_strTel;
    case gfBirth:
        return FormatDateText(comaker.m_dateBirth, FALSE);
    case gfMobile:
        return comaker.m_strMobile;
    case gfWorkplace:
        return comaker.m_corp.m_strName;
    case gfWorkTel:
        return comaker.m_corp.m_strTel;
    case gfRelation:
        return comaker.m_strRelation;
    default:
        return CString();
    }
}

// Needs the whole word to match; nullptr tells the caller that the phrase is unknown and strValue
// must stay as it is.
const GuarantorWord* FindGuarantorWord(const CString& strWord) {
    for (const GuarantorWord& word : kGuarantorWords)
        if (strWord == word.pszWord)
            return &word;
    return nullptr;
}

// --- 退去者 ---

// A settlement item's amount with its tax, as the statement shows it.
LONGLONG AmountWithTax(const CItem& item) {
    // Widened before the tax is added, so the sum is made in 64 bits. The amount keeps its sign,
    // and an item without m_bAddTax is returned as it stands.
    LONGLONG n = item.m_nAmount;
    if (item.m_bAddTax)
        n += CalcConsumptionTax(item.m_nAmount);
    return n;
}

const char kWriteOff[] = "敷金の償却";

// The write-off percentage named in the last row "敷金の償却(30%)": -1 when there is none.
int WriteOffRate(const CSettlement& settlement) {
    int nRate = -1;
    const int nHead = static_cast<int>(strlen(kWriteOff));
    // There is no early exit, so a later matching row replaces the rate of an earlier one. A row
    // named just "敷金の償却" is not longer than the head and leaves the rate alone. For "敷金の償却(30%)"
    // the offset nHead + 1 steps over the bracket, and atoi reads 30 and stops at the percent
    // sign.
    for (INT_PTR i = 0; i < settlement.m_arrItems.GetSize(); ++i) {
        const CString& strName = settlement.m_arrItems[i]->m_strName;
        if (strName.GetLength() > nHead && BeginsWith(strName, kWriteOff))
            nRate = atoi(static_cast<LPCSTR>(strName) + nHead + 1);
    }
    return nRate;
}

// Three outcomes: a negative rate leaves two blanks before the sign, 0 gives a bare "%", and 30
// gives "30%".
CString FormatRate(int nRate) {
    if (nRate < 0)
        return "  %";
    CString str;
    if (nRate != 0)
        str.Format("%d", nRate);
    return str + "%";
}

// Unlike WriteOffRate this takes the first row, and a bare "敷金の償却" with no percentage counts too.
// The pointer belongs to the settlement; nullptr means no such row.
const CItem* FirstWriteOff(const CSettlement& settlement) {
    for (INT_PTR i = 0; i < settlement.m_arrItems.GetSize(); ++i)
        if (BeginsWith(settlement.m_arrItems[i]->m_strName, kWriteOff))
            return settlement.m_arrItems[i];
    return nullptr;
}

// The pro-rata rent rows: those refunded ("日割…返還") or those charged (the other "日割…").
LONGLONG ProRataTotal(const CSettlement& settlement, BOOL bRefunds) {
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; i < settlement.m_arrItems.GetSize(); ++i) {
        const CItem& item = *settlement.m_arrItems[i];
        // bRefunds has to be exactly TRUE or FALSE because it is compared with ==. "日割家賃返還" counts
        // for TRUE and "日割家賃" for FALSE, so a pro-rata row falls in one total and never in both.
        if (BeginsWith(item.m_strName, "日割") && EndsWith(item.m_strName, "返還") == bRefunds)
            nSum += AmountWithTax(item);
    }
    return nSum;
}

// Blanks a zero, so a figure that does not apply prints as nothing; phrases that must show a zero
// call FormatMoney directly.
CString MoneyOrEmpty(LONGLONG n) {
    return n != 0 ? CString(FormatMoney(n)) : CString();
}

// "3年" or "2年11ヶ月" from the move-in to the day after the move-out; empty when either
// date is missing or they come in the wrong order.
CString YearsOfStay(const CDate& dateIn, const CDate& dateOut) {
    if (dateIn.m_nYear == 0 || dateOut.m_nYear == 0)
        return CString();
    // The day of moving out counts as a day of stay. In on 1 April 2020 and out on 31 March 2023
    // ends on 1 April 2023, which gives a full "3年"; without the added day it would be "2年11ヶ月".
    const CDate dateEnd = *dateOut.AddDays(1);
    int nYears = dateEnd.GetYear() - dateIn.GetYear();
    int nMonths = dateEnd.GetMonth() - dateIn.GetMonth();
    // A negative month difference borrows a year: from April 2020 to March 2023 is 3 years and -1
    // month, which becomes 2 years and 11 months.
    if (nMonths < 0) {
        nMonths += 12;
        --nYears;
    }
    // The last month is dropped when its day has not been reached, which may need a second borrow.
    // From 15 April 2020 to 11 April 2023 is 3 years and 0 months, then -1 month, then 2 years and
    // 11 months.
    if (dateEnd.GetDay() < dateIn.GetDay()) {
        --nMonths;
        if (nMonths < 0) {
            nMonths += 12;
            --nYears;
        }
    }
    // Dates in the wrong order end up here with a negative year count, even when they are only
    // days apart within one month, because of the borrow above.
    if (nYears < 0)
        return CString();
    CString str;
    if (nMonths == 0)
        str.Format("%d年", nYears);
    else
        str.Format("%d年%dヶ月", nYears, nMonths);
    return str;
}

// The latest receipt that names the tenancy's last bill: its date; empty when none does.
CString LastReceiptDate(const CCust& cust) {
    if (cust.m_arrBills.GetSize() == 0)
        return CString();
    const CString& strSlip = cust.m_arrBills[cust.m_arrBills.GetSize() - 1]->m_strNumber;
    // Walks back from the end, so the position in the array decides which receipt is the latest;
    // the dates themselves are not compared.
    for (INT_PTR i = cust.m_arrReceipts.GetSize() - 1; i >= 0; --i) {
        const CObvention& receipt = *cust.m_arrReceipts[i];
        // A receipt naming no bill pays none in particular.
        if (!receipt.m_strBillNumbers.IsEmpty() && strSlip.Find(receipt.m_strBillNumbers) >= 0)
            return FormatDateText(receipt.m_dateReceived, FALSE);
    }
    return CString();
}

// The tenancy's figures a move-out document prints: the settlement's snapshot once the
// move-out took one, else the tenancy as it stands, read as the snapshot reads it (the held
// deposit the statement refunds, the first monthly item as the rent). Every figure comes
// from the one reading, so the heading and the statement's table agree.
struct MoveOutFigures {
    CDate movedIn;
    int nRent = 0, nCommonFee = 0, nParkingFee = 0, nDeposit = 0;
};

// Fills the figures from one source as a whole and never mixes the two: once the settlement counts
// as a snapshot, a zero in it stays zero even if the tenancy has a value.
MoveOutFigures FiguresOf(const CCust& cust) {
    const CSettlement& s = cust.m_settlement;
    MoveOutFigures f;
    // No flag marks a snapshot, so one non-zero amount or a move-in year is enough to recognise
    // it. A figure added to the snapshot should be added to this test as well, or a settlement
    // holding only that figure would be passed over.
    if (s.m_nRent != 0 || s.m_nDeposit != 0 || s.m_nCommonFee != 0 || s.m_nParkingFee != 0 ||
        s.m_dateMovedIn.GetYear() != 0) {
        f.movedIn = s.m_dateMovedIn;
        f.nRent = s.m_nRent;
        f.nCommonFee = s.m_nCommonFee;
        f.nParkingFee = s.m_nParkingFee;
        f.nDeposit = s.m_nDeposit;
        return f;
    }
    // The start date of the tenancy stands in when no move-in date was entered.
    f.movedIn = cust.m_dateMoveIn.GetYear() != 0 ? cust.m_dateMoveIn : cust.m_dateStart;
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    // The rent is taken by position, not by name, so the order of the monthly items matters; an
    // empty list gives 0.
    f.nRent = monthly.GetSize() > 0 ? monthly[0]->m_nAmount : 0;
    f.nDeposit = cust.m_nOwnerHeld + cust.m_nAgentHeld;
    for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
        const CString& strName = monthly[i]->m_strName;
        // The test for 0 keeps the first matching item that has an amount: with 共益費 at 0 followed
        // by 管理費 at 3000, the fee becomes 3000.
        if (f.nCommonFee == 0 && (strName.Find("共益") >= 0 || strName.Find("管理") >= 0))
            f.nCommonFee = monthly[i]->m_nAmount;
        if (f.nParkingFee == 0 && strName.Find("駐車") >= 0)
            f.nParkingFee = monthly[i]->m_nAmount;
    }
    return f;
}

CString OrFallback(const CString& str, const CString& strFallback) {
    return str.IsEmpty() ? strFallback : str;
}

} // namespace

// Returns 1 on every path except the one that inserts a photo, which returns 0. The birth date and
// mobile phrases and the photos leave the picks alone, unlike the table phrases and the account.
int CPlaceholderValues::GetOwnerValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                      COwner* pOwner) {
    if (!pOwner)
        return 1;
    const COwner& owner = *pOwner;
    for (const OwnerField& field : kOwnerFields) {
        if (strName == field.pszName) {
            strValue = owner.*field.pField;
            ForgetPicks(doc);
            return 1;
        }
    }
    const CAccount& account = owner.m_account;
    if (strName == "家主の口座") {
        // Bank and branch are joined without a space and the other parts are set off by one each.
        // The separators are written even when a part is empty.
        strValue = account.m_strBankName + account.m_strBranchName + " " +
                   account.m_strAccountType + " " + account.m_strAccountNo + " " +
                   account.m_strHolder;
        ForgetPicks(doc);
        return 1;
    }
    for (const OwnerAccountField& field : kOwnerAccountFields) {
        if (strName == field.pszName) {
            strValue = account.*field.pField;
            ForgetPicks(doc);
            return 1;
        }
    }
    for (const PhotoBox& box : kPhotoBoxes) {
        if (strName == box.pszName) {
            // Without a photo file nothing is inserted and strValue is left alone, so this path
            // returns 1 like the plain text phrases.
            if (owner.m_strPhotoFile.IsEmpty())
                return 1;
            strValue = doc.InsertPicture(owner.m_strPhotoFile, box.nWidth, box.nHeight);
            return 0;
        }
    }
    if (strName == "家主の生年月日")
        strValue = FormatDateText(owner.m_dateBirth, FALSE);
    else if (strName == "家主の携帯電話")
        strValue = owner.m_strMobile;
    return 1;
}

// Works in two steps: the prefix picks the guarantor, then the rest of the phrase picks the field.
// "連帯保証人２の住所" selects m_comaker2 and leaves "住所", which the word table maps to gfAddress.
int CPlaceholderValues::GetGuarantorValue(CReplaceDoc& doc, const CString& strName,
                                          CString& strValue, CCust* pCust) {
    if (!pCust)
        return 1;
    // The numbered phrases name one guarantor each and leave the picks alone.
    static const char kFirst[] = "連帯保証人１の";
    static const char kSecond[] = "連帯保証人２の";
    static const char kContact[] = "連帯保証人の";
    const CComaker* pComaker = nullptr;
    CString strWord;
    BOOL bNumbered = TRUE;
    if (BeginsWith(strName, kFirst)) {
        pComaker = &pCust->m_comaker1;
        strWord = strName.Mid(static_cast<int>(strlen(kFirst)));
    } else if (BeginsWith(strName, kSecond)) {
        pComaker = &pCust->m_comaker2;
        strWord = strName.Mid(static_cast<int>(strlen(kSecond)));
    } else {
        bNumbered = FALSE;
        // The unnumbered phrases mean the contact guarantor: 0 selects the first and any other
        // value the second.
        pComaker = pCust->m_nContactComaker == 0 ? &pCust->m_comaker1 : &pCust->m_comaker2;
        if (strName == "連帯保証人")
            strWord = "氏名";
        else if (BeginsWith(strName, kContact))
            strWord = strName.Mid(static_cast<int>(strlen(kContact)));
        else
            return 1;
    }
    const GuarantorWord* pWord = FindGuarantorWord(strWord);
    if (!pWord)
        return 1;
    strValue = GuarantorText(*pComaker, pWord->field);
    // The picks are forgotten only after the text has been taken, and only for an unnumbered
    // phrase whose word opens a person's block, so "連帯保証人の続柄" keeps them.
    if (!bNumbered && pWord->bForgets)
        ForgetPicks(doc);
    return 1;
}

int CPlaceholderValues::GetRoommateValue(CReplaceDoc& /*doc*/, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    if (!pCust)
        return 1;
    // The tenant is often listed among the residents too: the first other person is meant.
    const CRoommate* pMate = nullptr;
    // The loop stops at the first name that differs from the tenant's. The comparison is exact, so
    // the two names must be written alike for the tenant to be skipped.
    for (INT_PTR i = 0; i < pCust->m_arrRoommates.GetSize() && !pMate; ++i)
        if (pCust->m_arrRoommates[i]->m_strName != pCust->m_strName)
            pMate = pCust->m_arrRoommates[i];
    if (!pMate)
        return 1;
    if (strName == "同居人の氏名") {
        strValue = pMate->m_strName;
    } else if (strName == "同居人の年齢") {
        strValue = GetAgeText(pMate->m_dateBirth);
    } else if (strName == "同居人の続柄") {
        strValue = pMate->m_strRelation;
    } else if (strName == "同居人の勤務先") {
        // The telephone number follows in brackets only when there is one, so no empty "()" is
        // printed.
        strValue = pMate->m_corp.m_strName;
        if (!pMate->m_corp.m_strTel.IsEmpty())
            strValue += "(" + pMate->m_corp.m_strTel + ")";
    } else if (strName == "同居人の備考") {
        strValue = pMate->m_strNote;
    }
    return 1;
}

// Amounts in the settlement are signed from the tenant's side, so phrases that name a charge or a
// write-off flip the sign before printing. Phrases for a missing write-off row leave strValue
// unchanged, while the pro-rata ones set it to empty when their total is zero.
int CPlaceholderValues::GetMovedOutValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    if (!pCust)
        return 1;
    const CCust& cust = *pCust;
    const CSettlement& settlement = cust.m_settlement;
    // Read once before the chain, so the move-in date, length of stay, rent, fees and deposit all
    // rest on the same source.
    const MoveOutFigures figures = FiguresOf(cust);
    if (strName == "退去者" || strName == "退去者の氏名") {
        // The leaver is the tenant; the forwarding contact (a parent, a company office) is
        // only where the settlement goes. Once the record is emptied for the next tenant the
        // settlement's contact is all that names the leaver.
        const BOOL bTenantOnRecord =
            !cust.m_strName.IsEmpty() && !cust.IsEarlierTenantsSettlement();
        strValue = bTenantOnRecord ? cust.m_strName : settlement.m_strName;
        return 1;
    }
    // Where the tenant went: the settlement's address block, else the tenancy's own. These
    // start the departing tenant's block, so the picks are forgotten after them.
    if (strName == "退去者の住所" || strName == "退去者のビル名" || strName == "退去者の郵便番号" ||
        strName == "退去者の電話番号") {
        // Building and postal code follow the settlement's address, so an address there without a
        // building prints no building rather than the one from the tenancy. The telephone number
        // falls back on its own.
        if (strName == "退去者の住所")
            strValue = OrFallback(settlement.m_strAddress, cust.m_strBillAddress);
        else if (strName == "退去者のビル名")
            strValue = settlement.m_strAddress.IsEmpty() ? cust.m_strBillBuilding
                                                         : settlement.m_strBuilding;
        else if (strName == "退去者の郵便番号")
            // The postal code goes with the address it belongs to, as the building does.
            strValue = settlement.m_strAddress.IsEmpty() ? cust.m_strBillPostCode
                                                         : settlement.m_strPostCode;
        else
            strValue = OrFallback(settlement.m_strTel, cust.m_strTel);
        ForgetPicks(doc);
        return 1;
    }
    if (strName == "退去者の携帯電話") {
        strValue = settlement.m_strMobile;
    } else if (strName == "退去者の職場電話") {
        strValue = settlement.m_corp.m_strTel;
    } else if (strName == "退去者の解約精算金合計") {
        // Refunds to the tenant are positive, charges negative.
        LONGLONG nSum = 0;
        for (INT_PTR i = 0; i < settlement.m_arrItems.GetSize(); ++i)
            nSum += AmountWithTax(*settlement.m_arrItems[i]);
        // The sign moves into the wording: 100,000 refunded and 130,000 charged sum to -30,000,
        // printed as 30,000 with "請求額". A sum of zero takes the refund wording.
        if (nSum < 0)
            strValue = CString(FormatMoney(-nSum)) + "円（請求額）";
        else
            strValue = CString(FormatMoney(nSum)) + "円（払戻し額）";
    } else if (strName == "退去者の退去予告日") {
        strValue = FormatDateText(settlement.m_dateNotice, FALSE);
    } else if (strName == "退去者の退去日") {
        strValue = FormatDateText(settlement.m_dateMoveOut, FALSE);
    } else if (strName == "退去者の入居日") {
        strValue = FormatDateText(figures.movedIn, FALSE);
    } else if (strName == "退去者の立会日") {
        strValue = TypedDateText(settlement.m_strInspectionDate);
    } else if (strName == "退去者の利用年数") {
        strValue = YearsOfStay(figures.movedIn, settlement.m_dateMoveOut);
    } else if (strName == "退去者の家賃") {
        strValue = FormatMoney(figures.nRent);
    } else if (strName == "退去者の共益費") {
        strValue = FormatMoney(figures.nCommonFee);
    } else if (strName == "退去者の駐車料") {
        strValue = FormatMoney(figures.nParkingFee);
    } else if (strName == "退去者の敷金") {
        strValue = FormatMoney(figures.nDeposit);
    } else if (strName == "退去者の償却敷金率") {
        strValue = FormatRate(WriteOffRate(settlement));
    } else if (strName == "退去者の返還敷金") {
        const int nRate = WriteOffRate(settlement);
        // The rest of the write-off rate: 30 gives "70%". A missing rate is passed on as -1, since
        // 100 - (-1) would print as 101%.
        strValue = FormatRate(nRate < 0 ? -1 : 100 - nRate);
    } else if (strName == "退去者の償却敷金額") {
        // A write-off is stored as a negative amount, so -30,000 prints as 30,000. It is widened
        // before the sign is changed, and no tax is added here.
        if (const CItem* pItem = FirstWriteOff(settlement))
            strValue = MoneyOrEmpty(-static_cast<LONGLONG>(pItem->m_nAmount));
    } else if (strName == "退去者の払戻敷金額") {
        // Adding works as a deduction because the write-off is negative: a deposit of 100,000 and
        // a row of -30,000 leave 70,000.
        if (const CItem* pItem = FirstWriteOff(settlement))
            strValue = MoneyOrEmpty(static_cast<LONGLONG>(figures.nDeposit) + pItem->m_nAmount);
    } else if (strName == "退去者の返還家賃") {
        strValue = MoneyOrEmpty(ProRataTotal(settlement, TRUE));
    } else if (strName == "退去者の徴収家賃") {
        // Charged rows are negative, so the total is negated to print as a positive amount.
        strValue = MoneyOrEmpty(-ProRataTotal(settlement, FALSE));
    } else if (strName == "退去者の車庫証明有無") {
        // Starts from "無" and turns to "有" as soon as one settlement row begins with "車庫保証金"; the
        // amount of the row plays no part.
        strValue = "無";
        for (INT_PTR i = 0; i < settlement.m_arrItems.GetSize(); ++i)
            if (BeginsWith(settlement.m_arrItems[i]->m_strName, "車庫保証金"))
                strValue = "有";
    } else if (strName == "退去者の家主預り金") {
        // This and the next two phrases read the tenancy as it stands now, even when the
        // settlement holds a snapshot.
        strValue = FormatMoney(cust.m_nOwnerHeld);
    } else if (strName == "退去者の業者預り金") {
        strValue = FormatMoney(static_cast<LONGLONG>(cust.m_nDepositBalance) + cust.m_nAgentHeld);
    } else if (strName == "退去者の車庫保証金") {
        strValue = FormatMoney(cust.m_nGarageDeposit);
    } else if (strName == "退去者の最終請求日") {
        // The last bill in the array is taken as the latest, as LastReceiptDate does; the count is
        // checked first because index nBills - 1 would be -1 for a tenancy without bills.
        const INT_PTR nBills = cust.m_arrBills.GetSize();
        strValue = nBills ? CString(FormatDateText(cust.m_arrBills[nBills - 1]->m_dateBill, FALSE))
                          : CString();
    } else if (strName == "退去者の最終入金日") {
        strValue = LastReceiptDate(cust);
    }
    return 1;
}
