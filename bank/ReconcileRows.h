#pragma once
// What the reconciliation window shows and prints, without the window: the rows of the
// loaded bank file with their result texts and colours, the residing tenancies with what
// they still owe, and the totals of a printed list.
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CBankResult;
class CBuildingStore;
class CListPrint;

class CReconcileRows {
public:
    struct Record {
        CString strName;
        CString strNumber; // customer code 2, or code 1 when only that one holds a number;
                           // empty for a deposit notice
        CString strAmount; // FormatMoney
        CString strResult; // empty for a deposit notice
        COLORREF crBack;
    };
    struct Tenant {
        CString strName;
        CString strNumber;
        CString strUnpaid;
        CString strBuilding;
        CString strRoom;
        int nUnpaid;
        COLORREF crBack;
    };
    struct Totals {
        int nCount = 0;
        LONGLONG nTotal = 0;
        int nSuccess = 0;
        LONGLONG nSuccessTotal = 0;
        int nFailure = 0;
        LONGLONG nFailureTotal = 0;
    };

    // The bank's text for a result code of a debit result record.
    static CString ResultText(int nResult);
    // One row per data record of the loaded file, in file order.
    static void Records(const CBankResult& result, std::vector<Record>& rows);
    // Every residing tenancy (processing state 3, not deleted) in store and room order, read
    // through one walk that gives each building's back once past it.
    static void Tenants(CBuildingStore& store, std::vector<Tenant>& rows);
    // The printout's totals over list rows: every row counts; "振替成功" rows are the
    // successes, every other row (a deposit notice's as well) a failure.
    static Totals Sum(const std::vector<Record>& rows);
    // The printout of the rows: each with the building and room of its tenancy ("該当なし"
    // and "---" when none is found), the heading block from the file's header and the
    // three total lines. bByHolder: the customer numbers are not used to find tenancies.
    static void FillPrint(const CBankResult& result, const std::vector<Record>& rows,
                          CBuildingStore& store, BOOL bByHolder, CListPrint& print);
};
