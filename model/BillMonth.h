#pragma once
// One bill or slip with its dated lines. A tenancy's bill, its fee slip and its owner slip
// carry the same bill number.
#include "model/Bill.h"
#include "model/Date.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CBill*> CBillArray;

class CBillMonth : public CObject {
    DECLARE_SERIAL(CBillMonth)
    DECLARE_FIXED_ALLOC(CBillMonth)
public:
    // Bits of m_nState.
    enum {
        stateIssued = 0x01,
        stateDebitRequested = 0x02,
        statePaid = 0x04,
        stateSlipPaid = 0x08, // on a monthly settlement: deductions entered
        stateStatementsMade = 0x20,
        stateRemitted = 0x40,
        stateAdvanceSlip = 0x80
    };
    // Filter codes of GetTotal.
    enum {
        totalAll = 0,
        totalWithoutArrearsAndFees = 1,
        totalWithoutArrears = 2,
        totalArrears = 3,
        totalPositive = 4,
        totalMonthlyPositive = 5,
        totalOtherPositive = 6,
        totalNotPositive = 7,
        totalNegative = 8,
        totalWithoutManagementFee = 9,
        totalCommonFee = 10,
        totalPositiveWithoutAdvances = 11
    };

    CBillMonth();
    ~CBillMonth() override;
    CBillMonth& operator=(const CBillMonth& other);

    void Serialize(CArchive& ar) override;

    int GetTotal(BYTE nFilter) const;
    // Names are separated by "|"; a line counts once for every listed name it matches
    // by CompareNames.
    int GetTotalOfNames(CString strNames) const;
    int GetTotalOfNamesText(LPCSTR lpszNames) const;
    // The first line whose name equals a listed name byte for byte: its index, its value
    // through nValue; -1 and 0 when there is none.
    int FindBillByNames(CString strNames, int& nValue) const;
    BOOL HasArrears() const;

    void RemoveAllLines();

    // Declared so that the small fields pack together; Serialize keeps the file's order
    // (date, number, title, total, lines, reference date, state, due date, note, month,
    // customer).
    BYTE m_nVersion;
    BYTE m_nState;
    int m_nTotal;
    int m_nCustNo;
    CDate m_dateBill;
    CDate m_dateRef;
    CDate m_dateDue;
    CDate m_dateMonth;
    CString m_strNumber;
    CString m_strTitle;
    CString m_strNote;
    CBillArray m_arrLines;

private:
    CBillMonth(const CBillMonth&) = delete;
};
