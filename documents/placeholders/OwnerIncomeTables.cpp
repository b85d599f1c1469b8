// "明細表の収支のタイプ１" and "明細表の経費のタイプ１": what the owner receives from the open
// settlement as one line of arithmetic, and the other expenses of that line.
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/StatementTables.h"
#include "ledger/RemitRows.h"

namespace {

enum DeductionClass { kFee, kOwnerCollected, kCityWater, kOther };

// Tested in this order: "家主徴収水道料" is the owner's, not the city's.
DeductionClass ClassOf(const CString& strName) {
    if (IsManagementFeeName(strName))
        return kFee;
    if (strName.Find("家主徴収") >= 0)
        return kOwnerCollected;
    if (strName.Find("水道料") >= 0 || strName.Find("水道代") >= 0)
        return kCityWater;
    return kOther;
}

// The open deduction slips of the settlement months.
template <typename F> void ForEachOpenDeduction(const CBuilding& building, F f) {
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            f(*pSlip->m_arrLines[k]);
    }
}

int IncomeFormula(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    // Received, fee and the amount the owner gets are the remittance tab's; the deductions
    // are split by kind, the rest of them in その他.
    const CRemitRows::Figures figures = CRemitRows::FiguresOf(building);
    const LONGLONG nCollected = figures.nReceived, nFee = figures.nFee;
    LONGLONG nOwner = 0, nWater = 0;
    ForEachOpenDeduction(building, [&](const CBill& line) {
        switch (ClassOf(line.m_strName)) {
        case kOwnerCollected:
            nOwner += line.GetValue();
            break;
        case kCityWater:
            nWater += line.GetValue();
            break;
        default:
            break;
        }
    });
    const LONGLONG nOther = figures.nDeductions - nOwner - nWater;

    CTableItem& t = BeginOwnerTable(
        doc,
        {11, 2, 99, 1980, {3199, 3615, 4857, 5273, 6626, 7042, 8786, 9202, 10599, 11015, 13140}});
    static const char* const kCaptions[] = {"徴収額",     "－", "管理手数料",      "－",
                                            "家主徴収分", "－", "役所請求水道料",  "－",
                                            "その他合計", "＝", "家主の直接受取額"};
    for (int c = 0; c < 11; ++c) {
        const bool bOperator = c % 2 == 1;
        PutText(t, 0, c, kCaptions[c], bOperator ? kAlignLeft : kAlignCentre);
        if (!bOperator)
            continue;
        // The sign stands between the two rows, in a column open at top and bottom.
        t.SetBorders(0, 1, 0, 1);
        t.SetVMergeFirst();
        PutText(t, 1, c, "", kAlignCentre);
        t.SetVMergeNext();
        t.SetVAlign(0);
        t.SetBorders(0, 1, 0, 1);
    }
    const LONGLONG amounts[] = {nCollected, nFee, nOwner, nWater, nOther};
    for (int k = 0; k < 5; ++k)
        PutAmount(t, 1, 2 * k, amounts[k]);
    PutAmount(t, 1, 10, figures.nToRemit);
    t.SetFontSize(24);
    return EndOwnerTable(doc, strValue);
}

int OtherExpenses(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    std::vector<const CBill*> lines;
    ForEachOpenDeduction(building, [&](const CBill& line) {
        if (ClassOf(line.m_strName) == kOther)
            lines.push_back(&line);
    });
    // The month's refunds to tenants are part of その他, as the remittance takes them off.
    std::vector<const CBill*> refunds;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            if (line.m_nAmount < 0 && CRemitRows::IsRefundLine(line.m_strName))
                refunds.push_back(&line);
        }
    }
    const size_t nDeductionLines = lines.size();
    lines.insert(lines.end(), refunds.begin(), refunds.end());
    // No other expense: no table, rather than one without a row.
    if (lines.empty())
        return 0;
    CTableItem& t =
        BeginOwnerTable(doc, {2, static_cast<int>(lines.size()), 99, 2880, {9180, 10620}});
    for (size_t i = 0; i < lines.size(); ++i) {
        const int nRow = static_cast<int>(i);
        PutText(t, nRow, 0, lines[i]->m_strName, kAlignLeft);
        PutAmount(t, nRow, 1, i < nDeductionLines ? lines[i]->GetValue() : -lines[i]->GetValue());
    }
    return EndOwnerTable(doc, strValue);
}

} // namespace

int GetOwnerIncomeTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の収支のタイプ１")
        return IncomeFormula(doc, strValue, *pBuilding);
    if (strName == "明細表の経費のタイプ１")
        return OtherExpenses(doc, strValue, *pBuilding);
    return 0;
}
