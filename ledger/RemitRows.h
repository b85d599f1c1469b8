#pragma once
// The rows of the remittance tab: one per building with the figures of its open settlement
// slips (received, fee, deductions, to remit) and a colour for how far the month's
// settlement has got (the tenancies read through the walk, nothing written); and the
// closing-day and area choices the tab filters by.
#include <vector>

#include "model/Date.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

class CBuilding;
class CBuildingStore;

class CRemitRows {
public:
    // Where a building stands; each has its own back colour.
    enum State {
        stateOff,        // deleted or brokerage-only: nothing to settle
        stateUnpaid,     // "入居者からの入金がまだ"
        stateRemitted,   // every open owner slip remitted, or none open
        stateDeductions, // "差引費用の入金が必要"
        stateToRemit,    // "未送金": statements made
        stateStatements, // "収支計算書の作成が必要"
    };
    enum { kCols = 8 };

    struct Row {
        int nState;
        UINT nIndex; // the building's index in the store
        int nReceived;
        int nFee;
        int nDeductions;
        int nToRemit;
        CString strCells[kCols];
    };

    // What a building's owner is sent from its open slips, as the tab, the owner's
    // statements and the remittance give it: received (the positive lines of the open owner
    // slips), the management fee, the deductions, and received − fee − deductions. The
    // deductions are the deduction slips' other lines and the refunds to tenants on the owner
    // slips (a move-out's "日割家賃返還"), which the remittance takes off as well.
    struct Figures {
        int nReceived = 0;
        int nFee = 0;
        int nDeductions = 0;
        int nRefunds = 0; // part of nDeductions
        int nToRemit = 0;
    };
    static Figures FiguresOf(const CBuilding& building);
    // Money going back to a tenant ("敷金返還", "日割家賃返還"): neither income nor fee.
    static bool IsRefundLine(const CString& strName);

    static COLORREF ColorOf(int nState);
    static int StateOf(const CBuilding& building, const CDate& today);
    // "25日" for "25" and for "25日".
    static CString ClosingDayText(const CString& strDay);
    // The closing day as a number (0 when the text has none).
    static int ClosingDayOf(const CBuilding& building);
    static CString AreaOf(const CBuilding& building);

    // The closing days (entry 0 is 0, all; the rest ascending) and the area codes (entry 0
    // "全て") of the buildings that are settled here. A building without an open deduction
    // slip gets this month's (in memory; its next write stores it).
    static void ListFilters(CBuildingStore& store, const CDate& today, CUIntArray& arrDays,
                            CStringArray& arrAreas);

    // One row of a building. The fee is worked out with the water fee line brought up to date.
    static void FillRow(Row& row, CBuilding& building, UINT nIndex, const CDate& today);
    // The buildings of the closing day (0 all) and the area ("全て" all), in store order. The
    // tenancies are read through one walk; the store holds those it held before, no others.
    void Fill(CBuildingStore& store, int nDay, const CString& strArea, const CDate& today);

    std::vector<Row> m_rows;
};
