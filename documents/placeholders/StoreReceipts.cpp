/*
 * Walks the tenancies of a whole store and hands their receipts within the report period to a
 * callback. ForEachReceiptInPeriod builds on ForEachStoredTenancy and filters with InPeriod, which
 * reads the period from doc.m_script but never asks for it, so RequirePeriod has to come first.
 * The last two functions fit a long list into the row limit of a table.
 */
#include "documents/placeholders/StoreReceipts.h"

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"

CBuildingStore* StatementStore(CReplaceDoc& doc) {
    if (doc.m_script.m_pStore)
        return doc.m_script.m_pStore;
    CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->GetBuildingStore() : nullptr;
}

void RequirePeriod(CReplaceDoc& doc) {
    EnsureTermSelected(doc);
    // The question may have been answered with a start date that did not parse; a year still 0 is
    // treated like a cancelled question.
    if (doc.m_script.m_dateFrom.GetYear() == 0)
        throw CDocumentCancelled();
}

namespace {

long DayKey(const CDate& date) {
    // Makes dates comparable as plain numbers: 5 March 2024 becomes 20240000 + 300 + 5 = 20240305.
    return date.GetYear() * 10000L + date.GetMonth() * 100L + date.GetDay();
}

} // namespace

bool InPeriod(const CReplaceDoc& doc, const CDate& date) {
    const long nDay = DayKey(date);
    return DayKey(doc.m_script.m_dateFrom) <= nDay && nDay <= DayKey(doc.m_script.m_dateTo);
}

void ForEachStoredTenancy(CBuildingStore* pStore,
                          const std::function<void(CBuilding&, CCust&)>& fn) {
    if (!pStore)
        return;
    // What the program had given back is read again for the table and given back once the
    // table is past its building; what it held stays.
    ForEachBuildingThroughWalk(pStore->m_arrBuildings, CTenancyWalk::readGivenBack,
                               [&](CBuilding& building) {
                                   for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r)
                                       if (CCust* pCust = building.m_arrTenants[r])
                                           fn(building, *pCust);
                               });
}

void ForEachReceiptInPeriod(CReplaceDoc& doc,
                            const std::function<void(CBuilding&, CCust&, const CObvention&)>& fn) {
    ForEachStoredTenancy(StatementStore(doc), [&](CBuilding& building, CCust& cust) {
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention* pReceipt = cust.m_arrReceipts[i];
            if (pReceipt && InPeriod(doc, pReceipt->m_dateReceived))
                fn(building, cust, *pReceipt);
        }
    });
}

int ShownListRows(int n, int nFixed) {
    // With nFixed = 2 there is room for 32765 rows. A list of 32765 is shown whole; one of 32766
    // shows 32764, which leaves one row for the caption counting the other 2.
    const int nRoom = 0x7FFF - nFixed;
    return n <= nRoom ? n : nRoom - 1;
}

CString MoreRowsCaption(int nMore) {
    CString s;
    s.Format("他%d件", nMore);
    return s;
}
