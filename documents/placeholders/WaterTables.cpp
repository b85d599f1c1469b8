// The water values of the water screens' documents: the building's stored bill total and
// unit price, and the meter-reading table of every room.
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/StatementTables.h"
#include "documents/placeholders/UtilityFigures.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Money.h"

namespace {

const int kColumns = 9;

// Writes a cell without side borders, as every cell of the table has them.
void PutCell(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
    PutText(t, nRow, nCol, lpszText, nAlign);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

void PutMoney(CTableItem& t, int nRow, int nCol, LONGLONG nAmount) {
    PutAmount(t, nRow, nCol, nAmount);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

// A reading cut to whole units, "0" for none.
CString Reading(double d) {
    return FormatIntOrEmpty(static_cast<int>(d), TRUE);
}

int MeterReadingTable(CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    // The cached records are read as they stand: a list takes no edit lock and leaves no
    // copy in BACKUP.
    const INT_PTR nSlots = building.m_arrTenants.GetSize();
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.SetDefaultFontSize(21);
    t.Reset(doc.m_nOutputKind);
    t.Create(kColumns, static_cast<int>(nSlots) + 2);
    t.SetCellGap(57);
    t.SetRowIndent(-57);
    // A management number on one line: the code column takes its room from the names.
    static const UINT kEdges[kColumns] = {1100, 2360, 6480, 7560, 8640, 9720, 11823, 13263, 14523};
    for (int c = 0; c < kColumns; ++c)
        t.SetColumnRight(c, kEdges[c]);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));

    static const char* const kCaptions[kColumns] = {"コード",   "ルーム№",  "入居者名",
                                                    "前回指針", "今回指針", "使用量",
                                                    "検針日",   "水道料金", ""};
    static const BYTE kAligns[kColumns] = {kAlignCentre, kAlignCentre, kAlignLeft,
                                           kAlignRight,  kAlignRight,  kAlignRight,
                                           kAlignCentre, kAlignRight,  kAlignCentre};
    for (int c = 0; c < kColumns; ++c)
        PutCell(t, 0, c, kCaptions[c], kAligns[c]);

    const BOOL bShortEra = (GetAppEnv().m_dwOptions & ENV_DATE_STYLE_MASK) == ENV_DATE_ERA;
    LONGLONG nUsageTotal = 0, nChargeTotal = 0;
    int nRow = 1;
    for (INT_PTR i = 0; i < nSlots; ++i) {
        const CCust* pCust = building.m_arrTenants[i];
        if (!pCust)
            continue;
        const CCust& cust = *pCust;
        const BOOL bCharged = cust.m_bContracted && cust.IsWaterBilledInMonth(cust.m_dateWaterRead);
        PutCell(t, nRow, 0, cust.m_strMgmtNo, kAlignCentre);
        t.SetFontSize(18);
        PutCell(t, nRow, 1, cust.m_res.m_strRoomNo, kAlignCentre);
        PutCell(t, nRow, 2, cust.m_strName, kAlignLeft);
        PutCell(t, nRow, 3, Reading(cust.m_dWaterPrev), kAlignRight);
        PutCell(t, nRow, 4, Reading(cust.m_dWaterNow), kAlignRight);
        if (bCharged) {
            const int nUsage =
                static_cast<int>(CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev));
            PutCell(t, nRow, 5, FormatIntOrEmpty(nUsage, TRUE), kAlignRight);
            nUsageTotal += nUsage;
        } else {
            PutCell(t, nRow, 5, "", kAlignRight);
        }
        SelectCell(t, nRow, 6);
        // A room read without a date of its own was read on the building's day.
        const CDate& read =
            cust.m_dateWaterRead.GetYear() > 0 ? cust.m_dateWaterRead : building.m_dateWaterRead;
        t.SetDate(read, 0, 0, static_cast<BYTE>(bShortEra));
        t.SetAlign(kAlignCentre);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
        if (bCharged) {
            const int nCharge =
                WithMeterTax(cust, CItem::kindWater,
                             cust.m_nWaterCharge + cust.m_nSewerCharge + cust.m_nWaterAdjust);
            PutMoney(t, nRow, 7, nCharge);
            nChargeTotal += nCharge;
        } else {
            PutCell(t, nRow, 7, "", kAlignRight);
        }
        PutCell(t, nRow, 8, "", kAlignCentre);
        ++nRow;
    }

    for (int c : {0, 1, 3})
        PutCell(t, nRow, c, "", kAlignCentre);
    PutCell(t, nRow, 2, "＊　合計　＊", kAlignCentre);
    PutCell(t, nRow, 4, "", kAlignRight);
    PutCell(t, nRow, 5, FormatIntOrEmpty(static_cast<int>(nUsageTotal), TRUE), kAlignRight);
    PutCell(t, nRow, 6, "", kAlignRight);
    PutMoney(t, nRow, 7, nChargeTotal);
    PutCell(t, nRow, 8, "", kAlignRight);
    return EndOwnerTable(doc, strValue);
}

} // namespace

int GetWaterTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                   CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の水道料金合計") {
        strValue = FormatMoney(pBuilding->m_nWaterTotal);
        return 1;
    }
    if (strName == "明細表の水道単価") {
        strValue = FormatMoney(pBuilding->m_nWaterUnitPrice);
        return 1;
    }
    if (strName == "明細表の水道検針")
        return MeterReadingTable(doc, strValue, *pBuilding);
    return 0;
}
