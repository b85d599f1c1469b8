#include "documents/placeholders/BillingMonthWalk.h"

#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/CheckRetry.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"
#include "resources/tavelin/store_ids.h"

namespace {

// Locks held at once before they are written together: the disk's syncs are paid once per
// group, and a large building does not hold a file open for every room.
const INT_PTR kBatchSize = 64;

} // namespace

CDate ComingBillingMonth(const CDate& today) {
    CDate month = today;
    if (month.m_nDay > 15)
        month.NextMonth();
    return month;
}

void MergeBillsOfMonth(const CCust& cust, const CDate& month, CBillMonth& merged) {
    for (INT_PTR i = cust.m_arrBills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (bill.m_dateMonth.m_nYear != month.m_nYear ||
            bill.m_dateMonth.m_nMonth != month.m_nMonth)
            continue;
        if (merged.m_strNumber.IsEmpty())
            merged.m_strNumber = bill.m_strNumber;
        merged.m_dateBill = bill.m_dateBill;
        merged.m_dateMonth = bill.m_dateMonth;
        merged.m_dateDue = bill.m_dateDue;
        for (INT_PTR k = 0; k < bill.m_arrLines.GetSize(); ++k) {
            CBill* pCopy = new CBill;
            *pCopy = *bill.m_arrLines[k];
            merged.m_arrLines.Add(pCopy);
        }
    }
}

CBillingWalk::CBillingWalk(CBuilding& building, const CDate& today, const CDate& month,
                           CTenancyReaper* pReaper)
    : m_building(building), m_today(today), m_month(month), m_pReaper(pReaper),
      m_reads(building, CTenancyWalk::readEmpty), m_batch(&building) {
    // A slot never read would pass for an empty room.
    m_reads.Load(0);
}

CBillingWalk::~CBillingWalk() {
    m_batch.Commit();
    // With the locks let go, the records read for the walk can go to the reaper; what it
    // refuses (a record left changed) the walk's end refuses too.
    if (m_pReaper)
        m_reads.GiveBack(0, m_pReaper);
}

CCust* CBillingWalk::Take(int nRoom) {
    if (nRoom < 0 || nRoom >= m_building.m_arrTenants.GetSize())
        return nullptr;
    const CCust* pCached = m_building.m_arrTenants[nRoom];
    if (!pCached)
        return nullptr;
    const CString strName = pCached->m_res.m_strBuildingName + ":" + pCached->m_res.m_strRoomNo;
    if (m_batch.GetCount() >= kBatchSize)
        m_batch.Commit();
    CCust* pCust = nullptr;
    BOOL bReadOnly = FALSE;
    for (;;) {
        BOOL bBusy = FALSE;
        // Read just above; the lock reads the file again only when it changed since.
        pCust = m_batch.Lock(nRoom, !(pCached->m_dwFlags & RECORD_MODIFIED), nullptr, &bBusy);
        if (pCust || !bBusy)
            break;
        CCheckRetry dlg;
        dlg.m_strName = strName;
        const INT_PTR nAnswer = dlg.DoModal();
        if (nAnswer == IDC_OPEN_READONLY) {
            bReadOnly = TRUE;
            pCust = m_building.m_arrTenants[nRoom];
            break;
        }
        if (nAnswer != IDOK)
            break;
    }
    if (!pCust) {
        m_leftOut.push_back(strName);
        return nullptr;
    }
    if (pCust->m_bContracted && !pCust->FindBillOfMonth(m_month)) {
        // A bill issued into a copy that is never written would show figures nobody keeps.
        if (bReadOnly) {
            m_leftOut.push_back(strName);
            return nullptr;
        }
        CDate month = m_month;
        pCust->IssueMonthlyBill(m_today, month, TRUE);
    }
    return pCust;
}

void CBillingWalk::Finish() {
    m_batch.Commit();
    if (m_leftOut.empty())
        return;
    CString strText = "次の部屋は使用中で読めなかったため、表に含めていません。\n";
    for (size_t i = 0; i < m_leftOut.size(); ++i)
        strText += (i ? "、" : "") + m_leftOut[i];
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

CString IncompleteTableNote(const std::vector<CString>& leftOut) {
    if (leftOut.empty())
        return CString();
    CString strNote = "※この表は不完全です。使用中で読めなかった部屋：";
    for (size_t i = 0; i < leftOut.size(); ++i)
        strNote += (i ? "、" : "") + leftOut[i];
    return strNote;
}
