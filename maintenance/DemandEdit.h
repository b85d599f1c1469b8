#pragma once
// What the invoice and estimate dialog does to a building's demand, without the window:
// finding the record by its slip number or making a new one with the next shared number,
// editing its lines on a copy, the total with consumption tax, and OK or Cancel.
//
// The lines and boxes are edited on a copy of the record: Cancel leaves an existing record
// exactly as it was, and a record this opening made is taken out of the building again
// (its number stays used).
#include <functional>

#include "model/Demand.h"

class CBuilding;

class CDemandEdit {
public:
    enum OpenResult {
        openedExisting, // the record with the slip number's value
        openedNew,      // no slip number: a new record
        openedLost,     // a slip number no demand of the building has: a new record
        openFailed      // no number could be drawn: nothing was made
    };

    CDemandEdit();
    CDemandEdit(const CDemandEdit&) = delete;
    CDemandEdit& operator=(const CDemandEdit&) = delete;

    // nextNumber draws the next demand number (0 when none could be drawn); it is called
    // only when a new record is made, which is appended to the building, named "%08d" of
    // the number and addressed to strAddressee, and sets the building's modified bit.
    OpenResult Open(CBuilding& building, const CString& strNumber, const CString& strAddressee,
                    const std::function<int()>& nextNumber);

    // Slip numbers compare by their decimal value: "00000007" is "7".
    static BOOL SameNumber(const CString& strA, const CString& strB);

    // The line operations, on the copy. Those that take an index do nothing for an index
    // that is no line (FALSE). Add and Modify refuse (FALSE) a line whose amount would carry
    // the total with tax beyond what a yen amount holds.
    BOOL AddLine(const CDemandItem& item);
    BOOL ModifyLine(int nLine, const CDemandItem& item);
    BOOL DeleteLine(int nLine);
    BOOL MoveLineUp(int nLine);
    BOOL MoveLineDown(int nLine);
    int GetLineCount() const { return static_cast<int>(m_work.m_arrItems.GetSize()); }
    const CDemandItem& GetLine(int nLine) const { return *m_work.m_arrItems[nLine]; }

    // The sum of the line amounts, and with the agency's consumption tax on it.
    LONGLONG Sum() const;
    LONGLONG TotalWithTax() const;
    // The total with tax into the copy's m_nTotal, as the grid shows it after each change.
    void UpdateTotal();

    // OK: the copy becomes the record, and the building is marked modified.
    void Commit();
    // Cancel: a record made by this opening leaves the building and is deleted.
    void Cancel();

    // The copy the dialog shows and edits.
    CDemand m_work;

    CBuilding* GetBuilding() const { return m_pBuilding; }
    CDemand* GetRecord() const { return m_pRecord; }
    BOOL IsCreated() const { return m_bCreated; }

private:
    static LONGLONG TotalOf(LONGLONG nSum);
    BOOL FitsWith(int nSkipLine, LONGLONG nAmount) const;

    CBuilding* m_pBuilding;
    CDemand* m_pRecord;
    BOOL m_bCreated;
};
