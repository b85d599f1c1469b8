// "明細表の支払明細": what each building settled on the chosen day pays its owner, by column.
// "明細表の月別のタイプ１": a month's bills of the building in context, room by room.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "documents/DocumentCancelled.h"
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"

namespace {

bool StartsWith(const CString& strText, const char* pszPrefix) {
    return strText.Find(pszPrefix) == 0;
}

// ---- 支払明細 ----

// The columns of one building: collected, fee, cleaning, other deductions, purifier,
// transfer fee and what is paid out.
struct CPaymentRow {
    // Index k is written to table column 2 + k, and the totals use the same order.
    LONGLONG n[7] = {};
};

// Adds up the open owner slips first, then sorts the lines of the open settlements into the
// columns by name. Closed slips are passed over in both lists, so what an earlier remittance has
// paid is not counted again.
CPaymentRow PaymentOf(const CBuilding& building) {
    LONGLONG nCollected = 0, nFee = 0, nCleaning = 0, nOther = 0, nPurifier = 0, nTransfer = 0;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        nCollected += pSlip->GetTotal(CBillMonth::totalPositive);
        // The sign is turned, as the fee is kept as a positive deduction: a total of -3,000 raises
        // nFee by 3,000.
        nFee -= pSlip->GetTotal(CBillMonth::totalNotPositive);
    }
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            const CString& strName = line.m_strName;
            const LONGLONG nValue = line.GetValue();
            // The first test that fits takes the line, so the order matters: "清掃費の管理手数料" counts as
            // a fee although it also contains 清掃費. What fits no test ends in nOther.
            if (strName == "送金手数料")
                nTransfer += nValue;
            else if (IsManagementFeeName(strName) || strName == "管理手数料の消費税")
                nFee += nValue;
            else if (strName.Find("清掃費") >= 0)
                nCleaning += nValue;
            else if (strName.Find("浄水器") >= 0)
                nPurifier += nValue;
            // A pro-rated refund or a water credit given back to the tenant comes off what
            // was collected rather than standing as a charge to the owner.
            else if (line.m_nAmount < 0 &&
                     (StartsWith(strName, "日割") || StartsWith(strName, "水道料") ||
                      strName.Find("差引分") >= 0))
                nCollected -= nValue;
            else
                nOther += nValue;
        }
    }
    CPaymentRow row;
    // The last figure is what remains for the owner: 100,000 collected less 5,000 fee, 3,000
    // cleaning and 500 transfer fee gives 91,500. It goes below zero when the deductions are
    // larger.
    const LONGLONG amounts[7] = {nCollected,
                                 nFee,
                                 nCleaning,
                                 nOther,
                                 nPurifier,
                                 nTransfer,
                                 nCollected - nFee - nOther - nPurifier - nTransfer - nCleaning};
    std::copy(amounts, amounts + 7, row.n);
    return row;
}

// The day is kept as text and compared as a number, so "5" and "05" both match day 5. An empty
// text reads as 0 and matches no real day.
bool SettledOnDay(const CBuilding& building, int nDay) {
    return !building.m_res.m_bBrokerageOnly && atoi(building.m_res.m_strStatementDay) == nDay;
}

int PaymentDetails(CReplaceDoc& doc, CString& strValue) {
    // The buildings as they stand in memory, collected in one pass: the table reads them and
    // neither reloads nor locks one.
    std::vector<const CBuilding*> buildings;
    // Without an agency or a store the list stays empty, and the table is drawn with its headings
    // and a total row of zero sums.
    if (CBuildingStore* pStore = GetAgency() ? GetAgency()->GetBuildingStore() : nullptr) {
        for (INT_PTR i = 0; i < pStore->m_arrBuildings.GetSize(); ++i) {
            const CBuilding* pBuilding = pStore->m_arrBuildings[i];
            if (pBuilding && SettledOnDay(*pBuilding, doc.m_script.m_nSummaryDay))
                buildings.push_back(pBuilding);
        }
    }
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(21);
    // One row for the headings, one for each building and one for the total.
    t.Create(12, static_cast<int>(buildings.size()) + 2);
    t.SetCellGap(28);
    t.SetRowIndent(0);
    static const UINT kEdges[12] = {567,   3118,  4960,  6236,  7512,  8788,
                                    10064, 11340, 13041, 13750, 14459, 16347};
    for (int c = 0; c < 12; ++c)
        t.SetColumnRight(c, kEdges[c]);
    // Set after Create here, unlike in BeginOwnerTable. That is enough because every cell of this
    // grid, blank ones included, is written through put or amount below.
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    // The borders come after the text because PutText is what selects the cell.
    auto put = [&t](int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
        PutText(t, nRow, nCol, lpszText, nAlign);
        t.SetBorders(1, 1, 1, 1);
    };
    auto amount = [&t](int nRow, int nCol, LONGLONG nAmount) {
        PutAmount(t, nRow, nCol, nAmount);
        t.SetBorders(1, 1, 1, 1);
    };
    static const char* const kHeadings[12] = {"No",       "物　件　名", "家賃預り金", "管理手数料",
                                              "清掃費",   "請求預り金", "浄水器",     "振込手数料",
                                              "支払金額", "水道",       "清掃",       "備　考"};
    for (int c = 0; c < 12; ++c)
        put(0, c, kHeadings[c], kAlignCentre);

    // Two digits, "03" for March, because it is sought as text in m_strExtra15c to decide the 清掃
    // mark.
    CString strMonth;
    strMonth.Format("%02d", doc.m_script.m_dateReport.GetMonth());
    LONGLONG totals[7] = {};
    int nRow = 1;
    for (const CBuilding* pBuilding : buildings) {
        put(nRow, 0, pBuilding->m_strMgmtNo, kAlignRight);
        put(nRow, 1, pBuilding->m_res.m_strBuildingName, kAlignCentre);
        const CPaymentRow row = PaymentOf(*pBuilding);
        for (int k = 0; k < 7; ++k) {
            amount(nRow, 2 + k, row.n[k]);
            totals[k] += row.n[k];
        }
        put(nRow, 9, pBuilding->m_res.m_bWaterItem ? "○" : "", kAlignCentre);
        put(nRow, 10, pBuilding->m_res.m_strExtra15c.Find(strMonth) >= 0 ? "○" : "", kAlignCentre);
        put(nRow, 11, "", kAlignLeft);
        ++nRow;
    }
    // After the loop nRow stands on the last row, the one counted for the total.
    put(nRow, 0, "", kAlignCentre);
    put(nRow, 1, "＊＊＊＊ 合計 ＊＊＊＊", kAlignLeft);
    for (int k = 0; k < 7; ++k)
        amount(nRow, 2 + k, totals[k]);
    for (int c = 9; c < 12; ++c)
        put(nRow, c, "", kAlignLeft);
    return EndOwnerTable(doc, strValue);
}

// ---- 月別のタイプ１ ----

// The month the monthly table is for: asked once per run and kept with the totals' month,
// which is the same question. FALSE when the user left the question.
bool MonthOfTable(CReplaceDoc& doc, int& nYear, int& nMonth) {
    // The cast gives null when the document's placeholder source is of another type. The month is
    // then asked for and not kept, so a second table in the same run would ask again.
    CPlaceholderValues* pValues = dynamic_cast<CPlaceholderValues*>(doc.GetPlaceholderSource());
    // Zero in either field means that no month has been chosen yet.
    if (pValues && pValues->m_nTotalsYear != 0 && pValues->m_nTotalsMonth != 0) {
        nYear = pValues->m_nTotalsYear;
        nMonth = pValues->m_nTotalsMonth;
        return true;
    }
    if (!doc.Ui().AskTotalsMonth(nYear, nMonth))
        return false;
    // Stored only after the user has answered, so leaving the question does not set a month.
    if (pValues) {
        pValues->m_nTotalsYear = nYear;
        pValues->m_nTotalsMonth = nMonth;
    }
    return true;
}

// The item of the tenancy's terms that a one-off line is billed under, or NULL.
const CItem* FindTermItem(const CCust& cust, const CString& strName) {
    // The lists are searched in this order and the first exact name wins: an item found among both
    // the move-in and the monthly items is judged by its move-in entry.
    for (const CItemArray* pItems : {&cust.m_res.m_arrMoveInItems, &cust.m_res.m_arrRenewalItems,
                                     &cust.m_res.m_arrMonthlyItems}) {
        for (INT_PTR i = 0; i < pItems->GetSize(); ++i)
            if ((*pItems)[i]->m_strName == strName)
                return (*pItems)[i];
    }
    return nullptr;
}

enum {
    // Columns 0 to 2 hold name, room and date, and 3 to 7 up to five monthly items of the
    // building. The names below cover the rest, so another item column would shift all of them.
    kMonthCols = 13,
    kOtherCol = 8,
    kRentCol = 9,
    kKeyMoneyCol = 10,
    kDepositCol = 11,
    kBillCol = 12
};

// Columns 3-12 of one tenancy's row, and the date of the last bill of the period.
struct CMonthRow {
    // As wide as the table, so that an index is the column number itself; entries 0 to 2 stay
    // zero.
    LONGLONG n[kMonthCols] = {};
    CString strDate;
};

// Goes through the tenancy's bills dated within the period, its first and last day included, and
// adds their lines up by column. Several bills in the period share the one row.
CMonthRow MonthRowOf(const CCust& cust, const std::vector<CString>& items, const CDate& from,
                     const CDate& to) {
    CMonthRow row;
    for (INT_PTR b = 0; b < cust.m_arrBills.GetSize(); ++b) {
        const CBillMonth& bill = *cust.m_arrBills[b];
        if (bill.m_dateBill.IsBefore(from) || bill.m_dateBill.IsAfter(to))
            continue;
        int nEraYear = 0;
        const char cEra = GetEraInitial(bill.m_dateBill.GetYear(), bill.m_dateBill.GetMonth(),
                                        bill.m_dateBill.GetDay(), &nEraYear);
        // Overwritten by each bill that fits, so the last in list order stays. It is set before
        // the lines are looked at: a bill with nothing but arrears still shows its date. Year 6 of
        // an era, 1 April, reads as the era's initial followed by "06.04.01", with a blank where
        // no initial is found.
        row.strDate.Format("%c%02d.%02d.%02d", cEra ? cEra : ' ', nEraYear,
                           bill.m_dateBill.GetMonth(), bill.m_dateBill.GetDay());
        for (INT_PTR k = 0; k < bill.m_arrLines.GetSize(); ++k) {
            const CBill& line = *bill.m_arrLines[k];
            // Arrears and office fees are left out of every column, the bill total included, so
            // that total can be lower than the bill itself.
            if (line.m_nKind == CBill::kindArrears || line.m_nKind == CBill::kindOfficeFee)
                continue;
            const LONGLONG nValue = line.GetValue();
            if (line.m_nKind == CBill::kindMonthly) {
                // A pro-rated month bills the item under its name with "日割" in front.
                CString strBase = line.m_strName;
                // "日割家賃" becomes "家賃" and so finds the column of the full month's item. The full
                // name is compared as well, for an item that itself begins with "日割".
                if (StartsWith(strBase, "日割"))
                    strBase = strBase.Mid(static_cast<int>(strlen("日割")));
                // その他 unless a name matches; that also takes the monthly items beyond the fifth,
                // which have no column.
                int nCol = kOtherCol;
                for (size_t i = 0; i < items.size(); ++i) {
                    if (line.m_strName == items[i] || strBase == items[i]) {
                        nCol = 3 + static_cast<int>(i);
                        break;
                    }
                }
                row.n[nCol] += nValue;
                // The rent total covers columns 3 to 8: 70,000 under one item and 5,000 under その他
                // give 75,000.
                row.n[kRentCol] += nValue;
            } else {
                const CItem* pItem = FindTermItem(cust, line.m_strName);
                // A one-off line counts as a deposit only if its item is found and has a nature
                // other than 0 or 1. A line without an item in the terms goes under 礼金・更新料.
                const bool bDeposit = pItem && pItem->m_nNature != 0 && pItem->m_nNature != 1;
                row.n[bDeposit ? kDepositCol : kKeyMoneyCol] += nValue;
            }
            // Lines counted here are also in exactly one of columns 9, 10 and 11, so those three
            // add up to this one.
            row.n[kBillCol] += nValue;
        }
    }
    return row;
}

int MonthlyBilling(CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    int nYear = 0, nMonth = 0;
    // Without its month the table would be no table: the document is not made.
    if (!MonthOfTable(doc, nYear, nMonth))
        throw CDocumentCancelled();
    // The bills of the month before the chosen one.
    CDate from(static_cast<short>(nMonth == 1 ? nYear - 1 : nYear),
               static_cast<short>(nMonth == 1 ? 12 : nMonth - 1), 1);
    // Both ends lie in the month before the chosen one: January 2025 gives 1 to 31 December 2024.
    // The last day is asked of that month, so leap years come out right.
    CDate to = from;
    to.m_nDay = static_cast<short>(from.GetDaysInMonth());

    std::vector<CString> items;
    // Stops at five, the number of item columns from 3 to 7. MonthRowOf gets the same list, so the
    // captions and the amounts agree.
    for (INT_PTR i = 0; i < building.m_res.m_arrMonthlyItems.GetSize() && items.size() < 5; ++i)
        items.push_back(building.m_res.m_arrMonthlyItems[i]->m_strName);

    const int nHeader = doc.FindColorIndex(RGB(0xDB, 0xE5, 0xF1));
    const int nBlue = doc.FindColorIndex(RGB(0x00, 0x00, 0xFF));
    // Every room has its row, so that the total is the building's; a small building keeps
    // the form's thirty rows.
    const int nBody = std::max<int>(30, static_cast<int>(building.m_arrTenants.GetSize()));
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.SetDefaultFontSize(20);
    t.Reset(doc.m_nOutputKind);
    // The body rows with a heading row above and the total row below.
    t.Create(kMonthCols, nBody + 2);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.SetCellGap(99);
    t.SetRowIndent(0);
    t.SetColumnRight(0, 1445);
    t.SetColumnRight(1, 2494);
    static const double kEdgesMm[11] = {62.2,  80.3,  99.8,  116.8, 135.1, 153.2,
                                        171.6, 190.0, 208.0, 226.2, 244.4};
    // These edges are millimetres from the left while the first two are twips already: 62.2 mm is
    // about 3,526 twips, to the right of column 1's 2,494.
    for (int c = 0; c < 11; ++c)
        t.SetColumnRight(2 + c, static_cast<UINT>(MmToTwips(kEdgesMm[c])));

    // An item column without an item gets an empty caption but keeps its place, so the fixed
    // columns from 8 on do not move.
    for (int c = 0; c < kMonthCols; ++c) {
        CString strCaption;
        if (c == 0)
            strCaption = "入居者氏名";
        else if (c == 1)
            strCaption = "部屋番号";
        else if (c == 2)
            strCaption = "請　求\n\r年月日";
        else if (c < 8)
            strCaption = static_cast<size_t>(c - 3) < items.size() ? items[c - 3] : CString();
        else {
            static const char* const kRest[] = {"その他", "賃貸料\n\r合計金額", "礼金・\n\r更新料",
                                                "敷金・\n\r保証金", "請　求\n\r合計額"};
            strCaption = kRest[c - 8];
        }
        PutText(t, 0, c, strCaption, kAlignCentre);
        t.SetBackColor(nHeader);
        t.SetTextColor(nBlue);
        t.SetBorderColors(nBlue, nBlue, nBlue, nBlue);
        // 0x11 goes to the sides on the outline of the table and 1 to the inner ones; the body and
        // the total row follow the same rule.
        t.SetBorders(0x11, c == 0 ? 0x11 : 1, 1, c == kMonthCols - 1 ? 0x11 : 1);
    }

    LONGLONG totals[kMonthCols] = {};
    for (int i = 0; i < nBody; ++i) {
        const int nRow = 1 + i;
        SelectCell(t, nRow, 0);
        t.SetRowHeight(-286);
        const CCust* pCust =
            i < building.m_arrTenants.GetSize() ? building.m_arrTenants[i] : nullptr;
        // Stays all zero with an empty date on a row without a tenant. Such a row runs through the
        // same code, comes out blank and adds nothing to the totals.
        CMonthRow row;
        if (pCust)
            row = MonthRowOf(*pCust, items, from, to);
        const int nTopColour = i == 0 ? 0 : nBlue;
        const int nBottomColour = i == nBody - 1 ? nBlue : 0;
        // Called after each cell is written, since the colours apply to the selected cell.
        auto colours = [&] { t.SetBorderColors(nTopColour, nBlue, nBottomColour, nBlue); };
        PutText(t, nRow, 0, pCust ? pCust->m_strName : CString(), kAlignLeft);
        t.SetBorders(1, 0x11, 1, 1);
        colours();
        PutText(t, nRow, 1, pCust ? pCust->m_res.m_strRoomNo : CString(), kAlignLeft);
        t.SetBorders(1, 1, 1, 1);
        colours();
        PutText(t, nRow, 2, row.strDate, kAlignCentre);
        if (!row.strDate.IsEmpty())
            t.SetCharScale(90);
        t.SetBorders(1, 1, 1, 1);
        colours();
        for (int c = 3; c < kMonthCols; ++c) {
            // A zero is left blank in the body, while the total row writes its sums even when they
            // are zero.
            if (row.n[c] != 0)
                PutAmount(t, nRow, c, row.n[c]);
            else
                PutText(t, nRow, c, "", kAlignRight);
            t.SetBorders(1, 1, 1, c == kMonthCols - 1 ? 0x11 : 1);
            colours();
            totals[c] += row.n[c];
        }
    }

    const int nLast = nBody + 1;
    // The first two cells are merged towards cell 2, which carries the caption.
    for (int c = 0; c < 2; ++c) {
        SelectCell(t, nLast, c);
        t.SetMerged();
    }
    PutText(t, nLast, 2, "計", kAlignCentre);
    t.SetBackColor(nHeader);
    t.SetTextColor(nBlue);
    t.SetBorderColors(nBlue, nBlue, nBlue, nBlue);
    t.SetBorders(1, 0x11, 0x11, 1);
    for (int c = 3; c < kMonthCols; ++c) {
        PutAmount(t, nLast, c, totals[c]);
        t.SetBorders(1, 1, 0x11, c == kMonthCols - 1 ? 0x11 : 1);
        t.SetBorderColors(nBlue, nBlue, nBlue, nBlue);
    }
    return EndOwnerTable(doc, strValue);
}

} // namespace

// The payment table goes through the whole store and needs no building; the monthly one does, and
// without it the value stays empty. Leaving the month question ends in CDocumentCancelled, which
// passes through here to the caller.
int GetPaymentDetailTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                           CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "明細表の支払明細")
        return PaymentDetails(doc, strValue);
    if (strName == "明細表の月別のタイプ１" && pBuilding)
        return MonthlyBilling(doc, strValue, *pBuilding);
    return 0;
}
