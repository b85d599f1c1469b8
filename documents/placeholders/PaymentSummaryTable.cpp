// "明細表の支払総括": one row per managed building settled on the definition's day, with what
// was collected for its owner by subject, the deductions, the amount paid out and the rent
// the agency advanced, and the totals of every column.
#include <array>
#include <cstdlib>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/StatementTables.h"
#include "documents/placeholders/StoreReceipts.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"

namespace {

const int kCols = 16;
// Columns 2 to 6, each the agency-collected total of its names.
const char* const kSubjectNames[5] = {
    "敷金|保証金",
    "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り家賃",
    "共益費|日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|日割駐車代|日割駐車場代|"
    "日割駐車料|日割駐車料金|日割駐車場料金|日割り駐車料",
    "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料",
};

struct SummaryRow {
    CString strCode, strName;
    std::array<LONGLONG, kCols> amounts{}; // columns 2 to 15 used
};

bool IsSettledOn(const CBuilding& building, int nDay) {
    const CString& strDay = building.m_res.m_strStatementDay;
    return !building.m_res.m_bBrokerageOnly && !strDay.IsEmpty() && atoi(strDay) == nDay;
}

SummaryRow RowOf(CBuilding& building) {
    SummaryRow row;
    row.strCode = building.m_strMgmtNo;
    row.strName = building.m_res.m_strBuildingName;
    LONGLONG nPositive = 0, nAdvanced = 0;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        const int nSlipPositive = pSlip->GetTotal(CBillMonth::totalPositive);
        nPositive += nSlipPositive;
        if (pSlip->m_strNote == "立替払い")
            nAdvanced += nSlipPositive;
    }
    LONGLONG nSubjects = 0;
    for (int k = 0; k < 5; ++k) {
        const LONGLONG n = SumAgencyCollectedItems(&building, kSubjectNames[k]);
        row.amounts[static_cast<size_t>(2 + k)] = n;
        nSubjects += n;
    }
    LONGLONG nTransfer = 0, nFee = 0, nFeeTax = 0, nOther = 0;
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            const CString& strLine = line.m_strName;
            if (strLine == "送金手数料")
                nTransfer += line.GetValue();
            else if (IsManagementFeeName(strLine))
                nFee += line.GetValue();
            else if (strLine == "管理手数料の消費税")
                nFeeTax += line.GetValue();
            else
                nOther += line.GetValue();
        }
    }
    const LONGLONG nDeducted = nFeeTax + nTransfer + nFee + nOther;
    row.amounts[7] = nPositive - nSubjects;
    row.amounts[8] = nPositive;
    row.amounts[9] = nFee;
    row.amounts[10] = nFeeTax;
    row.amounts[11] = nOther;
    row.amounts[12] = nTransfer;
    row.amounts[13] = nDeducted;
    row.amounts[14] = nPositive - nDeducted;
    row.amounts[15] = nAdvanced;
    return row;
}

// Only horizontal rules: the sides of every cell go.
void PutCell(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
    PutText(t, nRow, nCol, lpszText, nAlign);
    t.SetBorders(15, 0, 15, 0);
}

void PutCellAmount(CTableItem& t, int nRow, int nCol, LONGLONG nAmount) {
    PutAmount(t, nRow, nCol, nAmount);
    t.SetBorders(15, 0, 15, 0);
}

} // namespace

int GetPaymentSummaryTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                           CBuilding* /*pBuilding*/) {
    strValue.Empty();
    if (strName != "明細表の支払総括")
        return 0;
    CWaitCursor wait;
    // One pass: the rows are collected first, so no building is read twice.
    std::vector<SummaryRow> rows;
    if (CBuildingStore* pStore = StatementStore(doc)) {
        for (INT_PTR b = 0; b < pStore->m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = pStore->m_arrBuildings[b];
            if (pBuilding && IsSettledOn(*pBuilding, doc.m_script.m_nSummaryDay))
                rows.push_back(RowOf(*pBuilding));
        }
    }

    const int n = static_cast<int>(rows.size());
    // Sixteen columns within the 14,570 twips an A4 page in landscape gives between margins
    // of 20 mm, as the starter prints it (a wider table ran its last four columns off the
    // paper), in a size that holds a seven-figure amount in a column.
    CTableItem& t = BeginOwnerTable(doc, {kCols,
                                          n + 2,
                                          28,
                                          -108,
                                          {600, 2100, 2995, 3890, 4785, 5680, 6575, 7470, 8365,
                                           9260, 10155, 11050, 11945, 12840, 13735, 14630},
                                          18});
    // The table keeps the height of its rows to the text.
    t.SetCurRow(0);
    t.SetRowHeight(0);
    static const char* const kHeads[kCols] = {"ｺｰﾄﾞ",   "管理物件名", "敷金保証金", "家賃",
                                              "共益費", "駐車料",     "水道料",     "その他",
                                              "合計",   "管理費",     "（消費税）", "諸費立替費",
                                              "送料",   "合計",       "支払額",     "賃料立替額"};
    for (int c = 0; c < kCols; ++c) {
        const BYTE nAlign = c == 1 ? kAlignLeft : c >= 2 && c <= 6 ? kAlignRight : kAlignCentre;
        PutCell(t, 0, c, kHeads[c], nAlign);
        if (c == 2 || c == 10 || c == 11 || c == 15)
            t.SetCharScale(80);
    }
    std::array<LONGLONG, kCols> totals{};
    for (int i = 0; i < n; ++i) {
        const SummaryRow& row = rows[static_cast<size_t>(i)];
        const int nRow = i + 1;
        PutCell(t, nRow, 0, row.strCode, kAlignCentre);
        PutCell(t, nRow, 1, row.strName, kAlignLeft);
        for (int c = 2; c < kCols; ++c) {
            PutCellAmount(t, nRow, c, row.amounts[static_cast<size_t>(c)]);
            totals[static_cast<size_t>(c)] += row.amounts[static_cast<size_t>(c)];
        }
    }
    PutCell(t, n + 1, 0, "", kAlignCentre);
    PutCell(t, n + 1, 1, "＊＊＊＊ 合計 ＊＊＊＊", kAlignLeft);
    for (int c = 2; c < kCols; ++c)
        PutCellAmount(t, n + 1, c, totals[static_cast<size_t>(c)]);
    return EndOwnerTable(doc, strValue);
}
