#pragma once
// The month's water readings of one building, as the four water entry windows work on them:
// which window a building asks for, the billing month the readings are for, the figures of
// each grid row and of the totals row, one reading typed into a cell (its tenancy locked
// from the click to the commit and written at once), closing the reading period, the
// reading cycle, the allocation of one bill by usage, the parent-meter adjustment and the
// run that prints the coming month's bills. The windows only show what this class says.
//
// The caller holds the building's edit lock for the whole life of an entry; each tenancy is
// locked on its own, one at a time, and written when it is let go. Bad input is refused
// with a message and changes nothing.
#include <functional>

#include "model/Date.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CCust;

class CWaterEntry {
public:
    // The four windows: monthly readings, a reading every two months billed in halves, a
    // fixed monthly charge trued up every six months, one building bill allocated by usage.
    enum Kind { kindMonthly, kindBimonthly, kindFixed, kindAllocated };
    // The two reading columns a cell edit is opened on.
    enum { colPrev = 3, colNow = 4 };
    enum BeginResult {
        beginEditing,    // the tenancy is locked and the cell may be typed into
        beginNoCell,     // not a reading cell of a room
        beginLockFailed, // another PC holds it and the user cancelled, or only read-only
        beginNotBillable // no contract, or no reading in the billing month
    };

    CWaterEntry(CBuilding& building, Kind nKind, const CDate& today);
    ~CWaterEntry();
    CWaterEntry(const CWaterEntry&) = delete;
    CWaterEntry& operator=(const CWaterEntry&) = delete;

    // The window the building's water terms ask for (the billing tab's choice).
    static Kind KindOf(const CBuilding& building);
    // Today plus one month, the day kept within the month: readings taken this month are
    // billed on the coming month's bill.
    static CDate BillingMonth(const CDate& today);
    // Whether the parent meter's adjustment is shared out in this building.
    static BOOL HasParentMeter(const CBuilding& building);

    // ---- grid figures --------------------------------------------------------------------
    int GetColumnCount() const;
    // Caption and width in twips of a column.
    LPCSTR GetColumnCaption(int nCol) const;
    UINT GetColumnTwips(int nCol) const;
    // Alignment code (1 left, 4 centre, 7 right) of a data column.
    BYTE GetColumnAlign(int nCol) const;
    // The tenancy of grid row nRow (1-based), or NULL when the room has none loaded.
    CCust* TenancyOfRow(int nRow) const;
    int GetRowCount() const; // the rooms
    // Whether the tenancy is read for the billing month under a contract in force.
    BOOL IsBillable(const CCust& cust) const;
    // The texts of one room's row.
    void GetRowTexts(const CCust& cust, CStringArray& arrTexts) const;
    // The texts of the totals row.
    void GetTotalTexts(CStringArray& arrTexts) const;

    // Water and sewer with the consumption tax the water item asks for.
    static int ChargeWithTax(const CCust& cust, int nWater, int nSewer);
    // A monthly row's total: the charges with tax, then the adjustment when the building
    // shares a parent meter out (the adjustment is never taxed).
    int RowTotal(const CCust& cust) const;
    // The water billed in the six months before the month (the fixed-charge window's
    // "請求金額"); kept in the tenancy's memory-only work field at opening.
    static int BilledSixMonths(const CCust& cust, const CDate& month);

    // ---- one cell --------------------------------------------------------------------------
    // Locks the tenancy of row nRow for an edit of column nCol; m_strFormula says which
    // formulas will charge it (or why there is no reading this month).
    BeginResult Begin(int nRow, int nCol);
    // The text the cell editor starts with.
    CString GetEditText() const;
    // Stores what was typed and lets the tenancy go (written when changed); the text the
    // cell opened with stores nothing and charges nothing. A reading with
    // letters, an unreadable reading date, or a current reading below the previous one (a
    // previous reading above the current one) that the user does not confirm as a meter that
    // went round, is refused with a message and leaves the tenancy as it was. TRUE when the
    // reading was stored.
    BOOL Commit(const CString& strText, const CString& strReadingDate);
    // Lets the tenancy go without a change.
    void Cancel();
    BOOL IsEditing() const { return m_pCust != nullptr; }

    // ---- commands --------------------------------------------------------------------------
    // Closes the reading period of every room and of the parent meter (the window asked).
    void Clear();
    // The reading cycle of the building and of every room.
    void SetReadingCycle(int nCycle);
    // The allocated window's "計算": the unit price of the bill over the usages of the
    // billable rooms and each room's charge. FALSE, with a message and nothing changed,
    // for a bill of 0 or a usage sum of 0.
    BOOL AllocateBill(const CString& strTotal, int& nUnitPrice);
    // Shares bill - the charges of the billable rooms out by usage into their adjustments,
    // the rest of the truncation going to the largest user. FALSE, with a message and no
    // adjustment changed, when no room is billable or their usages add up to 0.
    static BOOL ShareParentBill(CBuilding& building, const CDate& month, int nBill);

    // One bill printed for the tenancy: 1 printed, 0 cancelled or failed.
    typedef std::function<int(CBuilding&, CCust&)> BillPrinter;
    // Prints the billing month's bill of every room that gets paper invoices, making the
    // bill when it has none. A bill is marked issued (and the debit set as the next job)
    // only when it was printed, or when it asks for nothing (a total of 0 or less); a
    // cancelled or failed print stops the run. Returns the number of bills marked.
    int PrintBills(const CDate& today, const BillPrinter& print);

    CBuilding& m_building;
    Kind m_nKind;
    CDate m_dateMonth;
    // The edited tenancy (locked), its row and column; NULL and 0 while no cell is open.
    CCust* m_pCust;
    int m_nEditRow;
    int m_nEditCol;
    CString m_strFormula;

private:
    CDate m_dateToday;
    BOOL StoreCurrentReading(double dValue, const CString& strReadingDate);
    void ForgetEdit();
};

// The reading typed into a cell: digits (half or full width) with at most one decimal
// point. FALSE for anything else, the empty text included.
BOOL ReadMeterText(const CString& strText, double& dValue);
