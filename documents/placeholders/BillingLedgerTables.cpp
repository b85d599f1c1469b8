// The billing ledger of a building for the coming month, and the billing totals of every
// building.
#include <memory>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/BillingMonthWalk.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"

namespace {

enum { kLeft = 0, kRight = 1, kCentre = 3 };
enum : BYTE { kNone = 0, kThin = 1, kThick = 0x11 };

void Select(CTableItem& t, int nCol, int nRow) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

void PutText(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    Select(t, nCol, nRow);
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

// The table's font for every cell made after it; the generator's -1 (no such font in the
// template) keeps the table's own.
void UseFont(CTableItem& t, int nFont) {
    if (nFont >= 0)
        t.m_nDefFont = static_cast<short>(nFont);
}

CString Money(LONGLONG nValue) {
    return CString(FormatMoney(nValue));
}

bool IsAnyOf(const CString& strName, const char* const* ppNames) {
    for (; *ppNames; ++ppNames)
        if (CompareNames(strName, *ppNames) == 0)
            return true;
    return false;
}

// --- 請求台帳 ---------------------------------------------------------------------------

const int kLedgerColumns = 12;
const UINT kLedgerRight[kLedgerColumns] = {992,  4371,  5323,  6400,  7466,  8475,
                                           9467, 10431, 12370, 13459, 14502, 15568};
const char* const kLedgerCaptions[kLedgerColumns] = {"部　屋", "契約者名", "入居状況", "繰越額",
                                                     "家　賃", "共益費",   "駐車料",   "水道料",
                                                     "",       "その他",   "当月合計", "当月請求"};

// The four item columns, by the line's name once a leading "日割り" or "日割" is dropped: a
// pro-rated line is the same item for a shorter time, so it lands in the item's column.
const char* const kRentNames[] = {"家賃", "賃貸料", "賃料", nullptr};
const char* const kCommonNames[] = {"共益費", nullptr};
const char* const kParkingNames[] = {"駐車場",   "駐車代",     "駐車場代", "駐車料",
                                     "駐車料金", "駐車場料金", nullptr};
const char* const kWaterNames[] = {"水道料", "水道代", "水道料金", nullptr};
const char* const* const kItemColumns[] = {kRentNames, kCommonNames, kParkingNames, kWaterNames};

CString WithoutProRata(const CString& strName) {
    if (strName.Left(6) == "日割り")
        return strName.Mid(6);
    if (strName.Left(4) == "日割")
        return strName.Mid(4);
    return strName;
}

// One tenancy's figures for the month: every line of its bills lands in exactly one place
// (the carried "滞納分" excepted: it is last month's money, not this month's bill).
struct LedgerFigures {
    LONGLONG credit = 0; // 繰越額: the credit carried in, positive
    LONGLONG items[4] = {0, 0, 0, 0};
    CString strOtherNames, strOtherValues;
    int nOthers = 0;
    LONGLONG others = 0;
    LONGLONG MonthTotal() const { return items[0] + items[1] + items[2] + items[3] + others; }
    LONGLONG Billed() const { return MonthTotal() - credit; }
};

void AddLine(LedgerFigures& f, const CBill& line) {
    const int nValue = line.GetValue();
    if (CompareNames(line.m_strName, "預り金") == 0) {
        f.credit -= nValue;
        return;
    }
    if (line.m_nKind == CBill::kindArrears && CompareNames(line.m_strName, "滞納分") == 0)
        return;
    const CString strBase = WithoutProRata(line.m_strName);
    for (int c = 0; c < 4; ++c)
        if (IsAnyOf(strBase, kItemColumns[c])) {
            f.items[c] += nValue;
            return;
        }
    if (f.nOthers++) {
        f.strOtherNames += "\r\n";
        f.strOtherValues += "\r\n";
    }
    f.strOtherNames += line.m_strName;
    f.strOtherValues += Money(nValue);
    f.others += nValue;
}

// The lines of every bill of the month, in the order MergeBillsOfMonth gathers them (the
// newest bill first), read where they are: the figures need no copy of them.
LedgerFigures Figure(const CCust& cust, const CDate& month) {
    LedgerFigures f;
    for (INT_PTR b = cust.m_arrBills.GetSize() - 1; b >= 0; --b) {
        const CBillMonth& bill = *cust.m_arrBills[b];
        if (bill.m_dateMonth.m_nYear != month.m_nYear ||
            bill.m_dateMonth.m_nMonth != month.m_nMonth)
            continue;
        for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
            AddLine(f, *bill.m_arrLines[i]);
    }
    return f;
}

void LedgerCell(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign, BYTE nTop,
                BYTE nBottom) {
    PutText(t, nCol, nRow, lpszText, nAlign);
    t.SetFontSize(18);
    t.SetBorders(nTop, kNone, nBottom, kNone);
}

int BillingLedger(CReplaceDoc& doc, CString& strValue, CBuilding* pBuilding) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    if (GetAppEnv().m_dwOptions & 0x40000)
        MergeStatementRefunds(*pBuilding);
    CDate today;
    today.SetToday();
    const CDate month = ComingBillingMonth(today);

    // The rows are gathered first: the walk may ask about a busy tenancy, and the table
    // then knows whether it needs its note row.
    struct Row {
        CString strRoom, strName, strState;
        LedgerFigures f;
    };
    std::vector<Row> rows;
    CBillingWalk walk(*pBuilding, today, month, doc.RunReaper());
    const int nSlots = static_cast<int>(pBuilding->m_arrTenants.GetSize());
    for (int i = 0; i < nSlots; ++i) {
        CCust* pCust = walk.Take(i);
        if (!pCust)
            continue;
        Row row;
        row.strRoom = pCust->m_res.m_strRoomNo;
        row.strName = pCust->m_strName;
        row.strState = "入居中";
        if (row.strName.IsEmpty()) {
            row.strName = pCust->m_settlement.m_strName;
            row.strState = "退去";
        }
        CDate contract;
        ParseDateText(pCust->m_strContractDate, contract, TRUE);
        if (contract.m_nYear == doc.m_script.m_dateReport.m_nYear &&
            contract.m_nMonth == doc.m_script.m_dateReport.m_nMonth)
            row.strState = "新規";
        if (row.strName.IsEmpty())
            row.strState = "空室";
        row.f = Figure(*pCust, month);
        rows.push_back(row);
    }
    walk.Finish();
    const CString strNote = IncompleteTableNote(walk.LeftOut());

    t.Reset(doc.m_nOutputKind);
    UseFont(t, doc.m_nGothicFont);
    t.Create(kLedgerColumns, nSlots + 2 + (strNote.IsEmpty() ? 0 : 1));
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    for (int c = 0; c < kLedgerColumns; ++c)
        t.SetColumnRight(c, kLedgerRight[c]);
    for (int c = 0; c < kLedgerColumns; ++c)
        LedgerCell(t, c, 0, kLedgerCaptions[c], c < 3 ? kLeft : kRight, kThick, kThick);

    LONGLONG totals[kLedgerColumns] = {};
    int nRow = 0;
    for (const Row& row : rows) {
        ++nRow;
        const BYTE nTop = nRow == 1 ? kThick : kThin;
        LedgerCell(t, 0, nRow, row.strRoom, kLeft, nTop, kThin);
        LedgerCell(t, 1, nRow, row.strName, kLeft, nTop, kThin);
        LedgerCell(t, 2, nRow, row.strState, kLeft, nTop, kThin);
        const LedgerFigures& f = row.f;
        const LONGLONG figures[] = {f.credit, f.items[0], f.items[1],     f.items[2], f.items[3],
                                    0,        f.others,   f.MonthTotal(), f.Billed()};
        for (int c = 3; c < kLedgerColumns; ++c) {
            if (c == 8) {
                LedgerCell(t, 8, nRow, f.strOtherNames, kRight, nTop, kThin);
                continue;
            }
            const LONGLONG n = figures[c - 3];
            // The amounts of the other lines, one a line; "0" when there is none, as every
            // money column shows its 0.
            const CString strText = c == 9 && f.nOthers ? f.strOtherValues : Money(n);
            LedgerCell(t, c, nRow, strText, kRight, nTop, kThin);
            totals[c] += n;
        }
        if (f.nOthers > 1) {
            t.GetCell(8, nRow)->m_nLineSpacing = -240;
            t.GetCell(9, nRow)->m_nLineSpacing = -240;
        }
    }
    const int nTotalRow = nRow + 1;
    LedgerCell(t, 0, nTotalRow, "** 合計金額 **", kLeft, kThin, kNone);
    t.SetMerged();
    LedgerCell(t, 1, nTotalRow, "", kLeft, kThin, kNone);
    LedgerCell(t, 2, nTotalRow, "", kCentre, kThin, kNone);
    for (int c = 3; c < kLedgerColumns; ++c)
        LedgerCell(t, c, nTotalRow, c == 8 ? CString() : Money(totals[c]), kRight, kThin, kNone);
    if (!strNote.IsEmpty()) {
        // The ledger says itself that it is not whole, wherever it is read.
        LedgerCell(t, 0, nTotalRow + 1, strNote, kLeft, kNone, kNone);
        for (int c = 0; c < kLedgerColumns - 1; ++c) {
            Select(t, c, nTotalRow + 1);
            t.SetMerged();
        }
    }

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    t.CloseXlsxBook();
    return 0;
}

// --- 請求建物のタイプ１ -------------------------------------------------------------------

const int kTotalsColumns = 4;
const UINT kTotalsRight[kTotalsColumns] = {1276, 4962, 7371, 10871};

// What the building's tenancies are billed for the report's month.
LONGLONG BilledTotal(CReplaceDoc& doc, CBuilding& building) {
    LONGLONG sum = 0;
    for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r) {
        const CCust* pCust = building.m_arrTenants[r];
        if (!pCust)
            continue;
        std::unique_ptr<CBillMonth> pBill(pCust->BuildBillForDocument(doc.m_script.m_dateReport));
        if (!pBill)
            continue;
        for (INT_PTR k = 0; k < pBill->m_arrLines.GetSize(); ++k)
            sum += pBill->m_arrLines[k]->GetValue();
    }
    return sum;
}

// Read from the store's tenancy cache: a list of sums takes no lock and copies nothing.
int BuildingBillTotals(CReplaceDoc& doc, CString& strValue) {
    CTableItem& t = doc.m_tableItem;
    CBuildingStore* pStore = GetAgency() ? GetAgency()->GetBuildingStore() : nullptr;
    const int nBuildings = pStore ? static_cast<int>(pStore->m_arrBuildings.GetSize()) : 0;
    t.SetNewBook();
    t.SetDefaultFontSize(21);
    t.Reset(doc.m_nOutputKind);
    UseFont(t, doc.m_nDefaultFont);
    t.Create(kTotalsColumns, nBuildings + 2);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    for (int c = 0; c < kTotalsColumns; ++c)
        t.SetColumnRight(c, kTotalsRight[c]);
    const char* const kCaptions[kTotalsColumns] = {"建物番号", "建物名", "請求額合計", "備考"};
    for (int c = 0; c < kTotalsColumns; ++c)
        PutText(t, c, 0, kCaptions[c], kCentre);

    LONGLONG grand = 0;
    int nRow = 0;
    // Only the slots not read yet, through the walk that gives each building's back once
    // summed: a reading load, no lock and no copy into BACKUP.
    if (pStore)
        ForEachBuildingThroughWalk(pStore->m_arrBuildings, CTenancyWalk::readEmpty,
                                   [&](CBuilding& building) {
                                       const LONGLONG sum = BilledTotal(doc, building);
                                       ++nRow;
                                       PutText(t, 0, nRow, building.m_strMgmtNo, kLeft);
                                       PutText(t, 1, nRow, building.m_res.m_strBuildingName, kLeft);
                                       PutText(t, 2, nRow, Money(sum), kRight);
                                       PutText(t, 3, nRow, "", kLeft);
                                       grand += sum;
                                   });
    PutText(t, 0, nRow + 1, "", kLeft);
    PutText(t, 1, nRow + 1, "＊＊ 合計 ＊＊", kCentre);
    PutText(t, 2, nRow + 1, Money(grand), kRight);
    PutText(t, 3, nRow + 1, "", kLeft);

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    t.CloseXlsxBook();
    return 0;
}

} // namespace

int GetBillingLedgerTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                           CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "明細表の請求台帳")
        return pBuilding ? BillingLedger(doc, strValue, pBuilding) : 0;
    if (strName == "明細表の請求建物のタイプ１")
        return BuildingBillTotals(doc, strValue);
    return 0;
}
