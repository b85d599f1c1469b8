#include "ledger/BillPrintRun.h"

#include "ledger/BillDocuments.h"
#include "ledger/BillingRows.h"
#include "ledger/LedgerStage.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "toolkit/JobProgress.h"

namespace {

CString TenancyName(const CCust& cust) {
    return cust.m_res.m_strBuildingName + ":" + cust.m_res.m_strRoomNo;
}

CCust* CachedTenancy(const CBuilding& building, INT_PTR nRoom) {
    return nRoom < building.m_arrTenants.GetSize() ? building.m_arrTenants[nRoom] : nullptr;
}

} // namespace

CBillPrintRun::CBillPrintRun(CBuildingStore& store, CBillDocuments& documents, const CDate& today,
                             CJobProgress* pProgress)
    : m_nFirst(0), m_nLast(0), m_nSendTo(sendAll), m_dateToday(today),
      m_dateMonth(BillingMonthOf(today)), m_nPrinted(0), m_nIssuedWithout(0), m_bStopped(FALSE),
      m_store(store), m_documents(documents), m_pProgress(pProgress), m_nStep(0) {}

CDate CBillPrintRun::BillingMonthOf(const CDate& today) {
    return CBillingRows::NextMonthOf(today);
}

int CBillPrintRun::BuildingNumber(const CString& strMgmtNo) {
    // Digits past what an int holds would wrap: such a number lies above any bound.
    long long n = 0;
    for (int i = 0; i < strMgmtNo.GetLength(); ++i) {
        const char c = strMgmtNo[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(n);
}

BOOL CBillPrintRun::InRange(const CBuilding& building) const {
    const int n = BuildingNumber(building.m_strMgmtNo);
    if (m_nFirst != 0 && n < m_nFirst)
        return FALSE;
    if (m_nLast != 0 && n > m_nLast)
        return FALSE;
    return TRUE;
}

BOOL CBillPrintRun::PassesSendTo(const CCust& cust, const CBuilding& building) const {
    const BOOL bToBuilding =
        cust.m_strBillAddress.IsEmpty() || cust.m_strBillAddress == building.m_res.m_strAddress;
    switch (m_nSendTo) {
    case sendToBuilding:
        return bToBuilding;
    case sendElsewhere:
        return !bToBuilding;
    default:
        return TRUE;
    }
}

BOOL CBillPrintRun::Counts(const CCust& cust, const CBuilding& building) const {
    // A room only brokered, or whose contract is not confirmed, gets no bills at all.
    if (IsDeletedFlags(cust.m_dwFlags) || cust.m_strName.IsEmpty() || cust.m_res.m_bBrokerageOnly ||
        !cust.m_bContracted)
        return FALSE;
    if (!PassesSendTo(cust, building) || !cust.IsInvoiceIssued())
        return FALSE;
    const CBillMonth* pBill = cust.FindBillOfMonth(m_dateMonth);
    return !pBill || !(pBill->m_nState & CBillMonth::statePaid);
}

int CBillPrintRun::CountTenancies() {
    m_due.clear();
    CBuildingArray inRange;
    for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
        if (m_store.m_arrBuildings[b] && InRange(*m_store.m_arrBuildings[b]))
            inRange.Add(m_store.m_arrBuildings[b]);
    int nCount = 0;
    // Read through one walk and given back once counted: the run keeps room numbers, never
    // the records, and reads again only the buildings it prints in.
    ForEachBuildingThroughWalk(inRange, CTenancyWalk::readEmpty, [&](CBuilding& building) {
        std::vector<INT_PTR> rooms;
        for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r)
            if (const CCust* pCust = CachedTenancy(building, r))
                if (Counts(*pCust, building))
                    rooms.push_back(r);
        nCount += static_cast<int>(rooms.size());
        if (!rooms.empty())
            m_due.push_back({&building, std::move(rooms)});
    });
    return nCount;
}

BOOL CBillPrintRun::Run() {
    m_nPrinted = m_nIssuedWithout = 0;
    m_bStopped = FALSE;
    m_arrSkipped.RemoveAll();
    m_nStep = 0;
    m_documents.BeginRun();
    const int nCount = CountTenancies();
    if (m_pProgress)
        m_pProgress->Begin(nCount);
    CBuildingArray due;
    for (const auto& one : m_due)
        due.Add(one.first);
    {
        // The reaper outlives the walk: every record handed over is deleted before the end.
        CTenancyReaper reaper;
        CTenancyWalk walk(due, CTenancyWalk::readEmpty);
        for (size_t b = 0; b < m_due.size() && !m_bStopped; ++b) {
            CBuilding& building = *m_due[b].first;
            walk.Load(static_cast<INT_PTR>(b));
            for (INT_PTR r : m_due[b].second) {
                if (m_bStopped)
                    break;
                // Only what the count took is locked: a room the run leaves alone never asks
                // about another PC's lock.
                const CCust* pCached = CachedTenancy(building, r);
                if (!pCached || !Counts(*pCached, building))
                    continue;
                if (!PrintTenancy(building, static_cast<int>(r)))
                    m_bStopped = TRUE;
                if (m_pProgress) {
                    m_pProgress->Step(++m_nStep);
                    if (m_pProgress->IsCancelled())
                        m_bStopped = TRUE;
                }
            }
            EndBuildingLock(building);
            walk.GiveBack(static_cast<INT_PTR>(b), &reaper);
        }
    }
    m_due.clear();
    m_documents.EndRun();
    return !m_bStopped;
}

BOOL CBillPrintRun::PrintTenancy(CBuilding& building, int nRoom) {
    const CString strName = TenancyName(*CachedTenancy(building, nRoom));
    CCust* pCust = building.LockTenant(nRoom);
    if (!pCust || pCust->m_bReadOnly) {
        // A bill made or flagged in a copy that is never written would be printed with a
        // number nobody keeps.
        if (pCust)
            building.UnlockTenant(pCust);
        m_arrSkipped.Add(strName);
        return TRUE;
    }
    // The lock read the record again: another PC may have billed or paid it meanwhile.
    if (!Counts(*pCust, building)) {
        building.UnlockTenant(pCust);
        return TRUE;
    }
    CBillMonth* pBill = pCust->FindBillOfMonth(m_dateMonth);
    if (!pBill) {
        CDate month = m_dateMonth;
        pCust->IssueMonthlyBill(m_dateToday, month, TRUE);
        pBill = pCust->FindBillOfMonth(m_dateMonth);
    }
    if (!pBill) {
        // No bill could be made (no bill number, or a month before the contract).
        building.UnlockTenant(pCust);
        return TRUE;
    }
    pCust->m_dateBillMonth = m_dateMonth;
    BOOL bDone = TRUE;
    if (pBill->GetTotal(2) > 0) {
        bDone = m_documents.PrintInvoices(building, *pCust) == 1;
        if (bDone)
            ++m_nPrinted;
    } else {
        ++m_nIssuedWithout;
    }
    if (bDone) {
        // The history line of the documents may have made the bill list grow; look again.
        pBill = pCust->FindBillOfMonth(m_dateMonth);
        if (pBill)
            pBill->m_nState |= CBillMonth::stateIssued;
        pCust->m_nLedgerStart = kStageBilled;
        if (const CDate* pNext = GetNextDateWithDay(m_dateMonth, pCust->m_res.m_strDebitDay))
            pCust->m_dateLedgerStart = *pNext;
        pCust->m_dwFlags |= RECORD_MODIFIED;
    }
    building.UnlockTenant(pCust);
    return bDone;
}

void CBillPrintRun::EndBuildingLock(CBuilding& building) {
    if (m_store.IsOpen() && m_store.m_strLockPath == BuildingFilePath(building.m_nBuildingId))
        m_store.UnlockBuilding(&building);
}

CString CBillPrintRun::GetSkippedText() const {
    if (m_arrSkipped.IsEmpty())
        return "";
    CString strText = "次の部屋は他のパソコンで使用中のため，請求書を印刷していません：";
    for (INT_PTR i = 0; i < m_arrSkipped.GetSize(); ++i)
        strText += "\n" + m_arrSkipped[i];
    return strText;
}
