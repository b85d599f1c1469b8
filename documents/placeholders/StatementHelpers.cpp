/*
 * Prepares the slips of a building for an owner's statement and sums them. MergeStatementRefunds
 * changes the loaded slips: it folds move-out refunds into the lines they pay back and deletes
 * what that empties. The two sum functions only read the slips, so their figures depend on whether
 * the merge ran before them.
 */
#include "documents/placeholders/StatementTables.h"

#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"

namespace {

BOOL IsOpen(const CBillMonth* pSlip) {
    return (pSlip->m_nState & CBillMonth::statePaid) == 0;
}

// The item a refund line pays back: the name before "返還" (else "戻し"), without a
// leading "日割" part.
CString RefundBaseName(const CString& strName) {
    // The caller has checked that one of the two words is there; Left needs a found position.
    // "日割賃料返還" gives "日割賃料" and then "賃料".
    int nAt = strName.Find("返還");
    if (nAt < 0)
        nAt = strName.Find("戻し");
    CString strBase = strName.Left(nAt);
    int nProRata = strBase.Find("日割");
    if (nProRata >= 0)
        strBase = strBase.Mid(nProRata + static_cast<int>(strlen("日割")));
    return strBase;
}

// The digits right before and right after the "/" of a move-out day such as "4/15".
BOOL ReadMonthDay(const CString& strNote, int& nMonth, int& nDay) {
    int nSlash = strNote.Find('/');
    if (nSlash < 0)
        return FALSE;
    // Walks back over the digits so that text before the month does no harm; atoi stops by itself
    // after the day. Without a "/" both outputs stay untouched.
    int nStart = nSlash;
    while (nStart > 0 && strNote[nStart - 1] >= '0' && strNote[nStart - 1] <= '9')
        --nStart;
    nMonth = atoi(strNote.Mid(nStart, nSlash - nStart));
    nDay = atoi(strNote.Mid(nSlash + 1));
    return TRUE;
}

void Retotal(CBillMonth* pSlip) {
    pSlip->m_nTotal = pSlip->GetTotal(CBillMonth::totalAll);
}

// The first line named exactly strBase on another open slip of the same tenancy, searched
// from the last slip; NULL when none.
CBill* FindRefundedLine(CBuilding& building, INT_PTR nSelf, const CString& strBase,
                        CBillMonth*& pOther) {
    // pOther is set only together with a returned line, so the caller may use it only after a hit.
    const CBillMonth* pSelf = building.m_arrOwnerSlips[nSelf];
    for (INT_PTR j = building.m_arrOwnerSlips.GetSize() - 1; j >= 0; --j) {
        CBillMonth* pSlip = building.m_arrOwnerSlips[j];
        if (j == nSelf || !IsOpen(pSlip) || pSlip->m_nCustNo != pSelf->m_nCustNo)
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            if (pSlip->m_arrLines[k]->m_strName == strBase) {
                pOther = pSlip;
                return pSlip->m_arrLines[k];
            }
        }
    }
    return nullptr;
}

} // namespace

// Works on the loaded slips only and leaves the building unmarked: the next load brings
// back the slips as stored.
void MergeStatementRefunds(CBuilding& building) {
    for (INT_PTR i = building.m_arrOwnerSlips.GetSize() - 1; i >= 0; --i) {
        CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        // Both loops run from the end because RemoveAt shifts the later entries, which have been
        // visited by then.
        for (INT_PTR n = pSlip->m_arrLines.GetSize() - 1; n >= 0; --n) {
            CBill* pRefund = pSlip->m_arrLines[n];
            if (pRefund->m_nKind != CBill::kindMoveOut ||
                (pRefund->m_strName.Find("返還") < 0 && pRefund->m_strName.Find("戻し") < 0))
                continue;
            CString strBase = RefundBaseName(pRefund->m_strName);
            CBillMonth* pOther = nullptr;
            CBill* pLine = FindRefundedLine(building, i, strBase, pOther);
            if (!pLine)
                continue;
            // The new name no longer equals strBase, so a second refund of the same item cannot
            // hit this line again. "管理手数料" keeps its name and can take several.
            if (strBase != "管理手数料")
                pLine->m_strName = "日割" + strBase;
            // Added with its sign: a refund of -20,000 on a line of 60,000 leaves 40,000.
            pLine->m_nAmount += pRefund->m_nAmount;
            pLine->m_nTax += pRefund->m_nTax;
            pSlip->m_arrLines.RemoveAt(n);
            delete pRefund;
            Retotal(pSlip);
            Retotal(pOther);
            int nMonth = 0, nDay = 0;
            // The slip that was charged now shows the days stayed: a move-out note of "4/15"
            // becomes "4/1～4/14".
            if (ReadMonthDay(pSlip->m_strNote, nMonth, nDay))
                pOther->m_strNote.Format("%d/1～%d/%d", nMonth, nMonth, nDay - 1);
        }
        // Reached by every open slip, with or without a refund, so one whose total is zero goes
        // too. The totals must be renewed before this test.
        if (pSlip->m_arrLines.GetSize() == 0 || pSlip->m_nTotal == 0) {
            building.m_arrOwnerSlips.RemoveAt(i);
            delete pSlip;
        }
    }
}

int SumAgencyCollectedItems(CBuilding* pBuilding, const char* pszNames) {
    int nSum = 0;
    for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = pBuilding->m_arrOwnerSlips[i];
        // Paid slips are left out, and so are those whose whole note is "家主徴収"; a note that merely
        // contains it still counts.
        if (IsOpen(pSlip) && pSlip->m_strNote != "家主徴収")
            nSum += pSlip->GetTotalOfNames(pszNames);
    }
    return nSum;
}

// Adds one slip to the running sums; pSums needs 11 entries, set to zero by the caller before the
// first slip. Entries 0 to 7 follow kColumns, 8 is water, 9 the rest and 10 the positive total,
// which is also returned.
int AddIncomeColumns(CBillMonth* pSlip, int* pSums, BOOL bDepositWithGuarantee) {
    static const char* const kColumns[8] = {
        nullptr,
        nullptr,
        "賃料|賃貸料|家賃",
        "日割賃料|日割賃貸料|日割家賃|日割り賃料|日割り賃貸料|日割り家賃",
        "共益費",
        "日割共益費|日割り共益費",
        "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金",
        "日割駐車場|日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割り駐車場|日割り駐車代|"
        "日割り駐車場代|日割り駐車料|日割り駐車料金",
    };
    const int nPositive = pSlip->GetTotal(CBillMonth::totalPositive);
    int nRest = nPositive;
    for (int c = 0; c < 8; ++c) {
        const char* pszNames = kColumns[c];
        // With the flag, "保証金" joins "敷金" and "礼金" has column 1. Without it, "保証金" takes column 1
        // and "礼金" is left to the rest.
        if (c == 0)
            pszNames = bDepositWithGuarantee ? "敷金|保証金" : "敷金";
        else if (c == 1)
            pszNames = bDepositWithGuarantee ? "礼金" : "保証金";
        int nColumn = pSlip->GetTotalOfNames(pszNames);
        pSums[c] += nColumn;
        // A name may stand in one column only, or it would be taken off the rest twice. Of 100,000
        // with 80,000 rent and 3,000 water, 17,000 remain for entry 9.
        nRest -= nColumn;
    }
    int nWater = pSlip->GetTotalOfNames(
        "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料");
    pSums[8] += nWater;
    pSums[9] += nRest - nWater;
    pSums[10] += nPositive;
    return nPositive;
}
