// How the statements spread a bill over their columns, and which payment settled a bill.
#include <cstring>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/StatementTables.h"
#include "model/BillMonth.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Obvention.h"

namespace {

// Names are compared as the bytes they are stored in: a word of two double-byte
// characters is four bytes, "敷　金" and "保証金" six.
bool BeginsWith(const CString& strName, const char* pszWord) {
    return strncmp(strName, pszWord, strlen(pszWord)) == 0;
}

bool Contains(const CString& strName, const char* pszWord) {
    return strstr(strName, pszWord) != nullptr;
}

bool Is(const CString& strName, const char* pszA, const char* pszB = nullptr) {
    return strName == pszA || (pszB && strName == pszB);
}

bool PaidToOwner(const CItem& item) {
    // Only the low four bits hold the kind of nature, so the upper bits are masked off before the
    // comparison.
    return (item.m_nNature & 0x0F) == CItem::natureToOwner;
}

// The money nature of the room's first water item decides whether the water column is the
// owner's.
BYTE WaterGoesToOwner(const CCust& cust) {
    // The first item with either water name decides, and later ones are not looked at. A room
    // without such an item gives 0.
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (Is(items[i]->m_strName, "水道料", "水道代"))
            return PaidToOwner(*items[i]) ? 1 : 0;
    return 0;
}

// Finds the column for a monthly charge that has none of its own: 7 when the customer's item of
// the same name is paid to the owner, else 8. A name not among the items also goes to 8.
int OtherMonthlySlot(const CCust& cust, const CString& strName) {
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_strName == strName)
            return PaidToOwner(*items[i]) ? 7 : 8;
    return 8;
}

void ClassifyProRated(const CBill& line, int* pSlots) {
    // Drops the four bytes of "日割", so "日割家賃" leaves "家賃" and lands in slot 16.
    const CString strRest = line.m_strName.Mid(4);
    int nSlot = -1;
    if (Is(strRest, "家賃", "賃貸料"))
        nSlot = 16;
    else if (strRest == "共益費")
        nSlot = 17;
    else if (Is(strRest, "駐車料", "駐車代"))
        nSlot = 18;
    else if (strRest == "衛生費")
        nSlot = 15;
    // A name without its own column goes to 19 with its tax. For a known one only the tax goes
    // there: 30000 with 3000 tax under "日割家賃" adds 30000 to slot 16 and 3000 to slot 19.
    if (nSlot < 0) {
        pSlots[19] += line.m_nAmount + line.m_nTax;
        return;
    }
    pSlots[nSlot] += line.m_nAmount;
    pSlots[19] += line.m_nTax;
}

void ClassifyMonthly(CReplaceDoc& doc, const CCust& cust, const CBill& line, int* pSlots) {
    const CString& strName = line.m_strName;
    // Pro-rated charges leave here, before the keyword tests below can claim them.
    if (BeginsWith(strName, "日割")) {
        ClassifyProRated(line, pSlots);
        return;
    }
    int nSlot = -1;
    if (Is(strName, "家賃", "賃貸料"))
        nSlot = 0;
    else if (strName == "共益費")
        nSlot = 1;
    else if (Is(strName, "駐車料", "駐車代"))
        nSlot = 2;
    else if (Is(strName, "水道料", "水道代")) {
        nSlot = 3;
        // Looked up again for each water line and kept in the document, since the slots hold
        // amounts only and cannot say whose column it is.
        doc.m_bWaterToOwner = WaterGoesToOwner(cust);
    } else if (strName == "衛生費")
        nSlot = 4;
    else if (BeginsWith(strName, "倉庫") || BeginsWith(strName, "地代"))
        nSlot = 6;
    else if (Contains(strName, "保険"))
        nSlot = 9;
    else if (Contains(strName, "自振") || Contains(strName, "振替"))
        nSlot = 10;
    else if (BeginsWith(strName, "延滞")) {
        // Late charges keep their tax apart from the monthly tax.
        pSlots[11] += line.m_nAmount;
        pSlots[12] += line.m_nTax;
        return;
    } else if (strName == "消費税") {
        // The line is itself tax, so its amount joins the tax of the other monthly lines in slot
        // 5.
        pSlots[5] += line.m_nAmount + line.m_nTax;
        return;
    } else if (Is(strName, "預り金", "滞納分")) {
        // The same slot that ClassifySubject uses for lines of the arrears kind, so both add up in
        // one column.
        pSlots[20] += line.m_nAmount + line.m_nTax;
        return;
    } else if (line.m_nAmount != 0)
        nSlot = OtherMonthlySlot(cust, strName);
    else
        return;
    // Amount and tax part here: rent of 80000 with 8000 tax adds 80000 to slot 0 and 8000 to slot
    // 5.
    pSlots[nSlot] += line.m_nAmount;
    pSlots[5] += line.m_nTax;
}

void ClassifyOther(const CBill& line, int* pSlots) {
    if (BeginsWith(line.m_strName, "敷金") || BeginsWith(line.m_strName, "敷　金")) {
        pSlots[12] += line.m_nAmount;
        pSlots[19] += line.m_nTax;
    } else if (BeginsWith(line.m_strName, "保証金")) {
        pSlots[13] += line.m_nAmount;
        pSlots[19] += line.m_nTax;
    } else
        pSlots[19] += line.m_nAmount + line.m_nTax;
}

// On or after the first day of the bill's billing month.
bool InOrAfterBillingMonth(const CDate& date, const CDate& month) {
    if (date.m_nYear != month.m_nYear)
        return date.m_nYear > month.m_nYear;
    if (date.m_nMonth != month.m_nMonth)
        return date.m_nMonth > month.m_nMonth;
    // In the billing month itself every real day counts; a date whose day is 0 does not.
    return date.m_nDay > 0;
}

// Folds one more part payment into the result: the money fields are summed, and the memo gains a
// dated note, so the single record still shows when the later sums came in.
void AddPartialPayment(CObvention& result, const CObvention& payment) {
    result.m_nAmount += payment.m_nAmount;
    result.m_nDaysLate = static_cast<short>(result.m_nDaysLate + payment.m_nDaysLate);
    result.m_nAppliedBills += payment.m_nAppliedBills;
    result.m_nAppliedAdvances += payment.m_nAppliedAdvances;
    result.m_nToDeposit += payment.m_nToDeposit;
    if (payment.m_strExtra != result.m_strExtra)
        result.m_strExtra += "," + payment.m_strExtra;
    if (!result.m_strMemo.IsEmpty())
        result.m_strMemo += ",";
    CString strNote;
    // Money received on 5 April gives "一部入金04/05".
    strNote.Format("一部入金%02d/%02d", payment.m_dateReceived.m_nMonth,
                   payment.m_dateReceived.m_nDay);
    result.m_strMemo += strNote;
}

} // namespace

// Returns a new record that the caller must delete, or null when no receipt names the bill and no
// unapplied money came in from its month on.
CObvention* CollectBillPayment(CCust* pCust, CBillMonth* pBill) {
    if (!pCust || !pBill)
        return nullptr;
    const CObventionArray& receipts = pCust->m_arrReceipts;
    CObvention* pResult = nullptr;
    for (INT_PTR i = 0; i < receipts.GetSize(); ++i)
        if (Contains(receipts[i]->m_strBillNumbers, pBill->m_strNumber)) {
            // A copy, because part payments may be added to it below and the customer's stored
            // receipt must stay as it was.
            pResult = new CObvention;
            *pResult = *receipts[i];
            break;
        }
    // Money not applied to any bill, received from the billing month on, was part payment.
    for (INT_PTR i = 0; i < receipts.GetSize(); ++i) {
        const CObvention& payment = *receipts[i];
        if (!payment.m_strBillNumbers.IsEmpty() ||
            !InOrAfterBillingMonth(payment.m_dateReceived, pBill->m_dateMonth))
            continue;
        // With no receipt for the bill, the first unapplied payment becomes the result as it
        // stands, without a note; only those after it are folded in.
        if (!pResult) {
            pResult = new CObvention;
            *pResult = payment;
        } else
            AddPartialPayment(*pResult, payment);
    }
    return pResult;
}

// Adds the bill's lines to the slots and never clears them, so several bills can be summed into
// one array. The caller zeroes it first and gives it at least 21 entries, as index 20 is written.
void ClassifySubject(CReplaceDoc& doc, CCust* pCust, CBillMonth* pBill, int* pSlots) {
    if (!pCust || !pBill || !pSlots)
        return;
    for (INT_PTR i = 0; i < pBill->m_arrLines.GetSize(); ++i) {
        const CBill& line = *pBill->m_arrLines[i];
        if (line.m_nKind == CBill::kindMonthly) {
            // Set only by a monthly line, so a bill without one leaves the year and month of an
            // earlier bill standing.
            doc.m_nClassifiedYear = pBill->m_dateMonth.m_nYear;
            doc.m_nClassifiedMonth = pBill->m_dateMonth.m_nMonth;
            ClassifyMonthly(doc, *pCust, line, pSlots);
        } else if (line.m_nKind == CBill::kindArrears)
            pSlots[20] += line.m_nAmount + line.m_nTax;
        else
            ClassifyOther(line, pSlots);
    }
}

// Each bill with this number is added, not just the first. A null pSlots is caught in
// ClassifySubject.
void ClassifyMonthItems(CReplaceDoc& doc, CCust* pCust, const char* pszBillNumber, int* pSlots) {
    if (!pCust || !pszBillNumber)
        return;
    for (INT_PTR i = 0; i < pCust->m_arrBills.GetSize(); ++i)
        if (pCust->m_arrBills[i]->m_strNumber == pszBillNumber)
            ClassifySubject(doc, pCust, pCust->m_arrBills[i], pSlots);
}
