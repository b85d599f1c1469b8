/*
 * Builds the table that a placeholder name asks for: a ledger of arrears, a ledger of money held,
 * or the summary of all buildings remitted on one day. For the summary, SettlementSummary picks
 * the buildings from the agency's store, SummaryOf turns each into a row of amounts, and a last
 * row carries the sums. Everything is drawn into the document's one shared table item, so it is
 * reset before use and finished by EndOwnerTable.
 */
#include "documents/placeholders/StatementTables.h"

#include <cstdlib>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/placeholders/LedgerTable.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

namespace {

// The buildings remitted on the chosen payment day, as they stand in memory: the summary
// reads them and changes nothing.
bool PaidOnDay(const CBuilding& building, int nDay) {
    // The test for an empty day comes before atoi, which would read it as 0 and match a chosen day
    // of 0.
    return !building.m_res.m_bBrokerageOnly && !building.m_res.m_strRemitDay.IsEmpty() &&
           atoi(building.m_res.m_strRemitDay) == nDay;
}

// Collected by the agency, by subject: columns 2-7 of the summary.
const char* const kSubjects[6] = {
    "敷金",
    "保証金",
    "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り家賃",
    "共益費|日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|日割駐車代|日割駐車場代|"
    "日割駐車料|日割駐車料金|日割駐車場料金|日割り駐車料",
    "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料",
};

// One row's amounts: columns 2-10 and 12-15 (column 11 is the fee's description).
struct CSummaryRow {
    // Indexed by the table's own column number, so entries 0, 1 and 11 stay unused at zero.
    LONGLONG n[16] = {};
};

// Works out one building's row in two passes: the owner slips give what was collected and the fee
// held back, then the settlements give the fees, transfer charges and expenses. Slips that fail
// IsOpenSlip count in neither loop.
CSummaryRow SummaryOf(CBuilding& building) {
    CSummaryRow row;
    LONGLONG nCollected = 0, nFee = 0;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        nCollected += pSlip->GetTotal(CBillMonth::totalPositive);
        // The fee the slips hold back as their negative lines.
        nFee -= pSlip->GetTotal(CBillMonth::totalNotPositive);
    }
    LONGLONG nSubjects = 0;
    for (int k = 0; k < 6; ++k) {
        row.n[2 + k] = SumAgencyCollectedItems(&building, kSubjects[k]);
        nSubjects += row.n[2 + k];
    }
    // What none of the six subjects claimed: 100000 collected with 90000 under the subjects leaves
    // 10000. Columns 2 to 8 therefore always add up to column 9.
    row.n[8] = nCollected - nSubjects;
    row.n[9] = nCollected;
    LONGLONG nFeeTax = 0, nTransfer = 0, nExpenses = 0;
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        // Subtracted, so that a negative total shows as a positive amount.
        row.n[10] -= pSlip->GetTotal(CBillMonth::totalNegative);
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            // Each line lands in exactly one sum. The fee's tax is matched by its full name before
            // the general fee test, and whatever no test knows is an expense.
            if (line.m_strName == "送金手数料")
                nTransfer += line.GetValue();
            else if (line.m_strName == "管理手数料の消費税")
                nFeeTax += line.GetValue();
            else if (IsManagementFeeName(line.m_strName))
                nFee += line.GetValue();
            else
                nExpenses += line.GetValue();
        }
    }
    row.n[12] = nFee + nFeeTax;
    row.n[13] = nExpenses;
    row.n[14] = nTransfer;
    // The sum of columns 12 to 14. With a fee of 5000, tax of 500, transfer of 330 and expenses of
    // 2000, they show 5500, 2000 and 330, and this one 7830.
    row.n[15] = nFee + nFeeTax + nTransfer + nExpenses;
    return row;
}

int SettlementSummary(CReplaceDoc& doc, CString& strValue) {
    std::vector<CBuilding*> buildings;
    const int nDay = doc.m_script.m_nSummaryDay;
    // Without an agency or a store the list stays empty, and the table has just its headings and a
    // sum row of zeros.
    if (CBuildingStore* pStore = GetAgency() ? GetAgency()->GetBuildingStore() : nullptr) {
        for (INT_PTR i = 0; i < pStore->m_arrBuildings.GetSize(); ++i) {
            CBuilding* pBuilding = pStore->m_arrBuildings[i];
            if (pBuilding && PaidOnDay(*pBuilding, nDay))
                buildings.push_back(pBuilding);
        }
    }
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(21);
    // Two rows more than buildings, for the headings and the sums: three buildings make five rows.
    t.Create(16, static_cast<int>(buildings.size()) + 2);
    t.SetCellGap(28);
    t.SetRowIndent(-28);
    static const int kEdgesMm[16] = {16,  62,  80,  102, 124, 142, 160, 180,
                                     199, 220, 238, 265, 285, 305, 317, 337};
    // The edges are right-hand positions measured from one origin, not widths: column 2 runs from
    // 62 to 80 mm.
    for (int c = 0; c < 16; ++c)
        t.SetColumnRight(c, static_cast<UINT>(MmToTwips(kEdgesMm[c])));
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    // Only the horizontal rules show.
    auto put = [&t](int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
        PutText(t, nRow, nCol, lpszText, nAlign);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    };
    // The same border rule as put, for cells that hold money.
    auto amount = [&t](int nRow, int nCol, LONGLONG nAmount) {
        PutAmount(t, nRow, nCol, nAmount);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    };

    static const struct {
        const char* pszCaption;
        BYTE nAlign;
    } kHeadings[16] = {
        {"ｺｰﾄﾞ", kAlignCentre},     {"ビル名称", kAlignLeft},   {"敷金", kAlignCentre},
        {"保証金", kAlignCentre},   {"家　賃", kAlignCentre},   {"共益費", kAlignCentre},
        {"駐車料", kAlignRight},    {"水道料", kAlignCentre},   {"その他計", kAlignCentre},
        {"合計金額", kAlignCentre}, {"特別送金", kAlignCentre}, {"管理料項目", kAlignCentre},
        {"管理料", kAlignCentre},   {"経費", kAlignCentre},     {"送手", kAlignCentre},
        {"送金合計", kAlignCentre},
    };
    for (int c = 0; c < 16; ++c) {
        put(0, c, kHeadings[c].pszCaption, kHeadings[c].nAlign);
        if (c == 10)
            t.SetCharScale(80);
    }

    CSummaryRow totals;
    int nRow = 1;
    for (CBuilding* pBuilding : buildings) {
        put(nRow, 0, pBuilding->m_strMgmtNo, kAlignCentre);
        put(nRow, 1, pBuilding->m_res.m_strBuildingName, kAlignLeft);
        const CSummaryRow row = SummaryOf(*pBuilding);
        for (int c = 2; c < 16; ++c) {
            // The fee's description is text, so it takes no part in the sums.
            if (c == 11) {
                put(nRow, 11, pBuilding->FormatManagementFeeText(), kAlignLeft);
                t.SetFontSize(16);
                continue;
            }
            amount(nRow, c, row.n[c]);
            totals.n[c] += row.n[c];
        }
        ++nRow;
    }
    // The loop has left nRow one past the last building, which is the row kept for the sums.
    put(nRow, 0, "", kAlignCentre);
    put(nRow, 1, "*** 小計 ***", kAlignLeft);
    for (int c = 2; c < 16; ++c)
        amount(nRow, c, totals.n[c]);
    return EndOwnerTable(doc, strValue);
}

} // namespace

// Returns 0 for the ledgers and for an unknown name, which leaves the value empty; the summary
// passes on what EndOwnerTable returns. The building is ignored, as the summary chooses its own.
int GetArrearsSummaryTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                            CBuilding* /*pBuilding*/) {
    strValue.Empty();
    if (strName == "明細表の延滞のタイプ１")
        GetLedgerTable(doc, strValue, "滞納分");
    else if (strName == "明細表の過入金のタイプ１")
        GetLedgerTable(doc, strValue, "預り金");
    else if (strName == "明細表の総括のタイプ１")
        return SettlementSummary(doc, strValue);
    return 0;
}
