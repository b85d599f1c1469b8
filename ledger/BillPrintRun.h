#pragma once
// The invoice run of 請求書印刷: next month's invoices of every tenant who receives paper
// invoices, in a range of buildings, printed through the document generator.
//
// A counting pass sizes the progress box; the printing pass locks one counted tenancy at a
// time, makes its bill when it has none, prints it and flags it issued, and unlocks (writes)
// it. Both read the tenancies through a walk and give each building's back once past it
// (the printing pass only the buildings with tenancies counted): the run keeps none. A bill is
// flagged issued only when its printing succeeded or its total is 0 or less; a failed or cancelled
// printing stops the run, and the tenancies done before keep their issued bills. A tenancy that
// another PC holds is passed over and named in m_arrSkipped.
#include <utility>
#include <vector>

#include "model/Date.h"
#include "platform/core/StringArray.h"

class CBillDocuments;
class CBillMonth;
class CBuilding;
class CBuildingStore;
class CCust;
class CJobProgress;

class CBillPrintRun {
public:
    // Send-to choices of the conditions.
    enum { sendAll = 0, sendToBuilding = 1, sendElsewhere = 2 };

    // A run on the day given: it bills the month after.
    CBillPrintRun(CBuildingStore& store, CBillDocuments& documents, const CDate& today,
                  CJobProgress* pProgress = nullptr);

    // The billing month of a run on that day: next month, the day lowered to its length.
    static CDate BillingMonthOf(const CDate& today);
    // A management number text read as a decimal number: its leading digits, 0 without.
    static int BuildingNumber(const CString& strMgmtNo);
    // Whether the building's number lies within the range (a bound of 0 is no bound).
    BOOL InRange(const CBuilding& building) const;
    // Whether the tenancy's invoices go where the send-to choice asks.
    BOOL PassesSendTo(const CCust& cust, const CBuilding& building) const;
    // Whether the run prints the tenancy as it stands: a named, billed tenancy on paper
    // invoices whose bill of the billing month is missing or unpaid.
    BOOL Counts(const CCust& cust, const CBuilding& building) const;

    // The tenancies of the buildings in range that the run will print (read on the way and
    // given back; the rooms counted are kept for the printing pass).
    int CountTenancies();
    // Both passes. FALSE when printing failed or the user stopped it.
    BOOL Run();

    // The closing note: the tenancies passed over, one a line; "" when none was.
    CString GetSkippedText() const;

    // Conditions.
    int m_nFirst;  // lowest building number, 0 none
    int m_nLast;   // highest building number, 0 none
    int m_nSendTo; // sendAll, sendToBuilding or sendElsewhere

    CDate m_dateToday; // the bills' issue date
    CDate m_dateMonth; // the billing month

    // Results of the last run.
    int m_nPrinted;            // tenancies whose invoices were printed
    int m_nIssuedWithout;      // bills of 0 or less flagged issued without printing
    BOOL m_bStopped;           // printing failed or was cancelled, or the user stopped it
    CStringArray m_arrSkipped; // "building:room" of tenancies another PC held

private:
    // One counted tenancy under its lock; FALSE when the run is to stop after it.
    BOOL PrintTenancy(CBuilding& building, int nRoom);
    // The building's edit lock, when this store holds it, ended.
    void EndBuildingLock(CBuilding& building);

    CBuildingStore& m_store;
    CBillDocuments& m_documents;
    CJobProgress* m_pProgress;
    int m_nStep;
    // Per building with tenancies counted, in store order: the rooms counted.
    std::vector<std::pair<CBuilding*, std::vector<INT_PTR>>> m_due;
};
