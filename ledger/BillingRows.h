#pragma once
// The rows of the monthly billing list: every building of the store and every room of its
// tenancy cache with the billing state of one month (the grid of the bulk-processing window
// fills from it; nothing here writes a file). The tenancies given back after the start are
// read through one walk and given back once past their building: a row keeps what the grid
// draws and what the jump looks for, never the tenancy.
#include <vector>

#include "model/Date.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CBuildingStore;
class CCust;

class CBillingRows {
public:
    // Billing state of a row; each has its own back colour.
    enum State {
        stateBuilding,     // building row
        stateDone,         // paid, not billed, or a month without a bill that is not next month
        stateMeterMissing, // next month cannot be billed yet: a metered charge is missing
        stateInvoice,      // the paper invoice must be issued
        stateDebit,        // direct debit and its data is not made yet
        stateWaiting,      // waiting for payment
        stateMoveOut,      // move-out month settled through the move-out slip
    };
    enum { kCols = 6 };
    // Row map entry of a room row: this bit, the room index << 16, the building index.
    static const DWORD kRoomBit = 0x80000000u;

    struct Row {
        int nState;
        DWORD dwEntry;
        CString strCells[kCols];
        // What the jump looks for beside the cells: the tenant's number and reading.
        CString strCustNo;
        CString strReading;
    };

    static COLORREF ColorOf(int nState);
    // The legend of the first five states (empty for the others).
    static LPCSTR LegendOf(int nState);
    static DWORD RoomEntry(int nBuilding, int nRoom) {
        return kRoomBit | (static_cast<DWORD>(nRoom & 0x7FFF) << 16) | (nBuilding & 0xFFFF);
    }
    static BOOL IsRoomEntry(DWORD dwEntry) { return (dwEntry & kRoomBit) != 0; }
    static int BuildingOf(DWORD dwEntry) { return static_cast<int>(dwEntry & 0xFFFF); }
    static int RoomOf(DWORD dwEntry) { return static_cast<int>((dwEntry >> 16) & 0x7FFF); }

    // The month shown at the start: today's, or next month's after the 15th.
    static CDate DefaultPeriod(const CDate& today);
    // The month after today, the day clamped to its length.
    static CDate NextMonthOf(const CDate& today);
    // Every month text of an unpaid bill of a named tenancy ("契約金" for a bill without a
    // month), first found first, then next month unless listed (read through one walk).
    static void ListPeriods(CBuildingStore& store, const CDate& today, CStringArray& arrTexts);

    // One room row. pCust may be NULL (an empty cache slot); strRoomNo names the room then.
    // pBuilding gives the move-out slip of a settling tenancy.
    static void FillRoomRow(Row& row, const CCust* pCust, const CBuilding* pBuilding,
                            const CString& strRoomNo, const CDate& period, const CDate& today);
    static void FillBuildingRow(Row& row, const CBuilding& building);
    // The building row and its room rows, from the tenancies the building holds now: for
    // Fill, and for a command that read one building again and wrote it. Nothing is added
    // for a brokerage-only building.
    static void AddBuildingRows(std::vector<Row>& rows, const CBuilding& building, int nBuilding,
                                const CDate& period, const CDate& today);

    // Every row of the store for the month (an empty period: the move-in bills), read
    // through one walk; the store holds the tenancies it held before, and no others.
    void Fill(CBuildingStore& store, const CDate& period, const CDate& today);

    std::vector<Row> m_rows;
};
