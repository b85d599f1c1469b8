/*
 * Calculates the deposit top-up and the pro-rated rent difference of a contract renewal, and keeps
 * the resulting charges as named rows among the tenancy's renewal items. The Calc methods change
 * nothing in the tenancy: they return NULL and set the amount, or return a message and leave the
 * amount untouched. The caller passes the amount on to the Set methods, which find their row by
 * its exact name.
 */
#include "ledger/Renewal.h"

#include "model/DateText.h"
#include "model/Money.h"

const char CRenewal::kTopUpName[] = "敷金積増分";
const char CRenewal::kProRataName[] = "更新月賃料日割";

namespace {

const char kNoCurrentRent[] = "現在の家賃等が設定されていないため、計算できません";
const char kNoNewRent[] = "更新後の家賃等が設定されていないため、計算できません";
const char kZeroCurrentRent[] = "現在の家賃が0円のため、敷金の不足額を計算できません";
const char kNoEndDate[] = "更新日（契約満了日）が設定されていないため、日割を計算できません";

// Ensures that element 0 of both lists exists; the calculations read it as the current and the new
// rent without a further check.
LPCSTR CheckRents(const CCust& cust) {
    if (cust.m_res.m_arrMonthlyItems.GetSize() == 0)
        return kNoCurrentRent;
    if (cust.m_updating.m_arrItems.GetSize() == 0)
        return kNoNewRent;
    return nullptr;
}

CItem* FindRenewalItem(CCust& cust, LPCSTR lpszName) {
    CItemArray& items = cust.m_res.m_arrRenewalItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i]->m_strName == lpszName)
            return items[i];
    }
    return nullptr;
}

BOOL SetRenewalItem(CCust& cust, LPCSTR lpszName, LPCSTR lpszMemo, const CItem* pPattern,
                    int nAmount, BYTE nNatureWithoutPattern) {
    // An existing row gets the new amount only; its memo, nature and other settings stay as they
    // are.
    if (CItem* pItem = FindRenewalItem(cust, lpszName)) {
        pItem->m_nAmount = nAmount;
        return TRUE;
    }
    CItem* pItem = new CItem;
    // The copy brings the pattern's other settings along, so name, memo and amount have to be set
    // after it.
    if (pPattern)
        *pItem = *pPattern;
    else
        pItem->m_nNature = nNatureWithoutPattern;
    pItem->m_strName = lpszName;
    pItem->m_strMemo = lpszMemo;
    pItem->m_nAmount = nAmount;
    // On success the renewal list owns the item; on refusal it is still ours to delete.
    if (!cust.m_res.AddRenewalItem(pItem)) {
        delete pItem;
        return FALSE;
    }
    return TRUE;
}

} // namespace

LPCSTR CRenewal::CalcDepositShortfall(const CCust& cust, int& nShortfall) {
    if (LPCSTR lpszMessage = CheckRents(cust))
        return lpszMessage;
    const LONGLONG nCurrent = cust.m_res.m_arrMonthlyItems[0]->m_nAmount;
    const LONGLONG nNew = cust.m_updating.m_arrItems[0]->m_nAmount;
    if (nCurrent == 0)
        return kZeroCurrentRent;
    const LONGLONG nHeld = static_cast<LONGLONG>(cust.m_nAgentHeld) + cust.m_nOwnerHeld;
    // new rent x (held / current rent), cut to whole yen; worked in integers so that a
    // fraction like 1/3 of a month cannot lose a yen to binary rounding.
    const LONGLONG nKept = nNew * nHeld / nCurrent;
    const LONGLONG nShort = nKept - nHeld;
    nShortfall = nShort < 0 ? 0 : nShort > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(nShort);
    return nullptr;
}

LPCSTR CRenewal::CalcProRataDifference(const CCust& cust, int& nAmount) {
    if (LPCSTR lpszMessage = CheckRents(cust))
        return lpszMessage;
    const CDate& end = cust.m_dateEnd;
    if (end.m_nYear < 1900 || end.m_nMonth < 1 || end.m_nMonth > 12 || end.m_nDay < 1)
        return kNoEndDate;
    // The new rent runs from the day after the contract ends, so the days are counted from there.
    CDate first = end;
    first.NextDay();
    int nDays = 0, nDivisor = 0;
    GetProRataDays(first, &nDays, &nDivisor);
    if (nDivisor <= 0)
        return kNoEndDate;
    const double dDiff = static_cast<double>(cust.m_updating.m_arrItems[0]->m_nAmount) -
                         cust.m_res.m_arrMonthlyItems[0]->m_nAmount;
    // A difference of 6,000 over 10 of 30 days comes to 2,000. A lower new rent gives a negative
    // amount, which is kept and not cut to 0.
    nAmount = RoundAmount(dDiff * nDays / nDivisor);
    return nullptr;
}

BOOL CRenewal::SetTopUpItem(CCust& cust, int nAmount) {
    const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
    // Without a move-in item the top-up goes where the deposits are held.
    const BYTE nNature = cust.m_nOwnerHeld == 0 && cust.m_nAgentHeld != 0
                             ? static_cast<BYTE>(CItem::natureAgencyHeld)
                             : static_cast<BYTE>(CItem::natureOwnerHeld);
    return SetRenewalItem(cust, kTopUpName, "敷金の不足分として",
                          moveIn.GetSize() > 0 ? moveIn[0] : nullptr, nAmount, nNature);
}

BOOL CRenewal::SetProRataItem(CCust& cust, int nAmount) {
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    return SetRenewalItem(cust, kProRataName, "賃料変更の日割分",
                          monthly.GetSize() > 0 ? monthly[0] : nullptr, nAmount,
                          CItem::natureToOwner);
}

int CRenewal::RemoveRenewalItems(CCust& cust, LPCSTR lpszName) {
    CItemArray& items = cust.m_res.m_arrRenewalItems;
    int nRemoved = 0;
    // Runs backwards because RemoveAt moves the later items down; every row of the name goes, not
    // just the first.
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
        if (items[i]->m_strName == lpszName) {
            delete items[i];
            items.RemoveAt(i);
            ++nRemoved;
        }
    }
    return nRemoved;
}

BOOL CRenewal::ReadRenewalDate(const CString& strText, CDate& date) {
    CString strWork = strText;
    strWork.Trim();
    // A blank text is a valid answer that clears the date, so TRUE does not mean a date was
    // entered.
    if (strWork.IsEmpty()) {
        date = CDate();
        return TRUE;
    }
    return ReadWholeDate(strWork, date);
}
