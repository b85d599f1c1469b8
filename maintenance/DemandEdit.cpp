/*
 * Edits one demand on a copy, m_work, while m_pRecord points at the object in the building's own
 * list. Open sets up both, the line operations touch only the copy, and Commit writes it back or
 * Cancel removes a record that Open made. Sums are kept in LONGLONG and tested before a line is
 * added or changed, which UpdateTotal relies on when it narrows the total to int.
 */
#include "maintenance/DemandEdit.h"

#include <climits>
#include <cstdlib>

#include "model/Building.h"
#include "model/Money.h"
#include "model/RecordFile.h"

CDemandEdit::CDemandEdit() : m_pBuilding(nullptr), m_pRecord(nullptr), m_bCreated(FALSE) {}

BOOL CDemandEdit::SameNumber(const CString& strA, const CString& strB) {
    // Reading stops at the first character that is no digit, and text without a leading number
    // counts as 0.
    return std::strtoll(strA, nullptr, 10) == std::strtoll(strB, nullptr, 10);
}

CDemandEdit::OpenResult CDemandEdit::Open(CBuilding& building, const CString& strNumber,
                                          const CString& strAddressee,
                                          const std::function<int()>& nextNumber) {
    m_pBuilding = &building;
    m_pRecord = nullptr;
    m_bCreated = FALSE;
    if (!strNumber.IsEmpty()) {
        for (INT_PTR i = 0; i < building.m_arrDemands.GetSize(); ++i) {
            if (SameNumber(building.m_arrDemands[i]->m_strNumber, strNumber)) {
                m_pRecord = building.m_arrDemands[i];
                m_work = *m_pRecord;
                return openedExisting;
            }
        }
    }
    // Drawn before anything is allocated, so a failure leaves the building untouched.
    const int nNumber = nextNumber ? nextNumber() : 0;
    if (nNumber <= 0)
        return openFailed;
    CDemand* pNew = new CDemand;
    pNew->m_strNumber.Format("%08d", nNumber);
    pNew->m_strAddressee = strAddressee;
    // The record joins the building at once, not at Commit, which is why Cancel has to take it out
    // again.
    building.m_arrDemands.Add(pNew);
    building.m_dwFlags |= RECORD_MODIFIED;
    m_pRecord = pNew;
    m_bCreated = TRUE;
    m_work = *pNew;
    return strNumber.IsEmpty() ? openedNew : openedLost;
}

LONGLONG CDemandEdit::Sum() const {
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; i < m_work.m_arrItems.GetSize(); ++i)
        nSum += m_work.m_arrItems[i]->m_nAmount;
    return nSum;
}

LONGLONG CDemandEdit::TotalOf(LONGLONG nSum) {
    // The tax is figured on an int amount; a sum beyond it is refused before it gets here.
    if (nSum > INT_MAX || nSum < INT_MIN)
        return nSum;
    return nSum + CalcConsumptionTax(static_cast<int>(nSum));
}

LONGLONG CDemandEdit::TotalWithTax() const {
    return TotalOf(Sum());
}

// Pass -1 to count every line, or the line being replaced to leave out its old amount: with lines
// of 100 and 200, changing the second to 500 tests 600, not 800.
BOOL CDemandEdit::FitsWith(int nSkipLine, LONGLONG nAmount) const {
    LONGLONG nSum = nAmount;
    for (int i = 0; i < GetLineCount(); ++i)
        if (i != nSkipLine)
            nSum += m_work.m_arrItems[i]->m_nAmount;
    if (nSum > INT_MAX || nSum < INT_MIN)
        return FALSE;
    // A sum that fits can still be carried past the limit by the tax, so the total is tested as
    // well.
    const LONGLONG nTotal = TotalOf(nSum);
    return nTotal <= INT_MAX && nTotal >= INT_MIN;
}

void CDemandEdit::UpdateTotal() {
    m_work.m_nTotal = static_cast<int>(TotalWithTax());
}

BOOL CDemandEdit::AddLine(const CDemandItem& item) {
    if (!FitsWith(-1, item.m_nAmount))
        return FALSE;
    CDemandItem* pLine = new CDemandItem;
    *pLine = item;
    m_work.m_arrItems.Add(pLine);
    UpdateTotal();
    return TRUE;
}

BOOL CDemandEdit::ModifyLine(int nLine, const CDemandItem& item) {
    if (nLine < 0 || nLine >= GetLineCount() || !FitsWith(nLine, item.m_nAmount))
        return FALSE;
    *m_work.m_arrItems[nLine] = item;
    UpdateTotal();
    return TRUE;
}

BOOL CDemandEdit::DeleteLine(int nLine) {
    if (nLine < 0 || nLine >= GetLineCount())
        return FALSE;
    // The array holds plain pointers, so the line is freed here before its slot goes.
    delete m_work.m_arrItems[nLine];
    m_work.m_arrItems.RemoveAt(nLine);
    UpdateTotal();
    return TRUE;
}

BOOL CDemandEdit::MoveLineUp(int nLine) {
    if (nLine < 1 || nLine >= GetLineCount())
        return FALSE;
    // Only the pointers change places; the sum stays the same, so no UpdateTotal is needed.
    CDemandItem* pLine = m_work.m_arrItems[nLine];
    m_work.m_arrItems[nLine] = m_work.m_arrItems[nLine - 1];
    m_work.m_arrItems[nLine - 1] = pLine;
    return TRUE;
}

BOOL CDemandEdit::MoveLineDown(int nLine) {
    if (nLine < 0 || nLine + 1 >= GetLineCount())
        return FALSE;
    CDemandItem* pLine = m_work.m_arrItems[nLine];
    m_work.m_arrItems[nLine] = m_work.m_arrItems[nLine + 1];
    m_work.m_arrItems[nLine + 1] = pLine;
    return TRUE;
}

void CDemandEdit::Commit() {
    // There is no record after a failed Open or after Cancel has deleted it.
    if (!m_pRecord)
        return;
    *m_pRecord = m_work;
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}

void CDemandEdit::Cancel() {
    if (!m_pRecord || !m_bCreated)
        return;
    for (INT_PTR i = 0; i < m_pBuilding->m_arrDemands.GetSize(); ++i) {
        if (m_pBuilding->m_arrDemands[i] == m_pRecord) {
            m_pBuilding->m_arrDemands.RemoveAt(i);
            break;
        }
    }
    // Freed only after leaving the list, so the building keeps no pointer to it; clearing the
    // members makes a second Cancel or a later Commit do nothing.
    delete m_pRecord;
    m_pRecord = nullptr;
    m_bCreated = FALSE;
}
