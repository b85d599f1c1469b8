// The monthly income and expense statements of a building printed on a fixed form: money
// collected for the owner on the left, totalled as (A), expenses and fees on the right,
// totalled as (B), and the amount paid out. The form has a set number of rows; a building
// with more refund or expense lines than the form holds gets as many more rows as it needs
// above the totals, so that no line is dropped and the table is always the size of what it
// shows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/FixedStatementGrid.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Building.h"
#include "model/Money.h"

using namespace FixedStatementGrid;

namespace {

enum Member { kB5, kC5, kD5, kE5, kF5, kG5 };

const struct {
    const char* pszName;
    Member member;
} kMembers[] = {
    {"明細表の収支Ｂ５", kB5}, {"明細表の収支Ｃ５", kC5}, {"明細表の収支Ｄ５", kD5},
    {"明細表の収支Ｅ５", kE5}, {"明細表の収支Ｆ５", kF5}, {"明細表の収支Ｇ５", kG5},
};

const char kRentNames[] = "賃料|賃貸料|家賃";
const char kProRataRentNames[] = "日割賃料|日割賃貸料|日割家賃|日割り賃料|日割り賃貸料|日割り家賃";
const char kDepositNames[] = "敷金|保証金";
const char kKeyMoneyNames[] = "礼金";

// Rows 3-7 of every member; rows 1 and 2 are rent, whose captions differ in Ｇ５.
const struct {
    const char* pszCaption;
    const char* pszNames;
} kChargeRows[] = {
    {"共　　　益　　　費", "共益費"},
    {"日　割　共　益　費", "日割共益費|日割り共益費"},
    {"駐　　　車　　　料", "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金"},
    {"日　割　駐　車　料",
     "日割駐車場|日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割駐車場料金|日割り駐車場|"
     "日割り駐車代|日割り駐車場代|日割り駐車料|日割り駐車料金"},
    {"水　　　道　　　料",
     "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料"},
};

// What the statement shows, worked out from the slips before anything is drawn.
struct Figures {
    LONGLONG nA = 0;                    // collected for the owner, refunds to him included
    LONGLONG nFee = 0;                  // management fee: owner-slip deductions and the fee lines
    LONGLONG nFeeTax = 0;               // the fee lines' tax lines
    LONGLONG nRemit = 0;                // remittance fee
    LONGLONG nFeeLines = 0;             // the fee lines of the deduction slips alone
    std::vector<const CBill*> refunds;  // deduction lines of negative value: income
    std::vector<const CBill*> expenses; // the other deduction lines, one row each
};

bool EndsWith(const CString& str, const char* pszSuffix) {
    const int nLen = static_cast<int>(strlen(pszSuffix));
    return str.GetLength() >= nLen &&
           strcmp(str.GetString() + str.GetLength() - nLen, pszSuffix) == 0;
}

bool IsFeeLine(const CString& strName, bool bShortEnding) {
    return strName == "管理手数料" || EndsWith(strName, "の管理手数料") ||
           (bShortEnding && EndsWith(strName, "管理料"));
}

Figures Work(CBuilding& building, Member member) {
    Figures f;
    const bool bG5 = member == kG5;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth& slip = *building.m_arrOwnerSlips[i];
        if (IsClosed(slip))
            continue;
        // Ｄ５ leaves out what the owner collected himself; its deductions still count.
        if (!(member == kD5 && slip.m_strNote == "家主徴収"))
            f.nA += slip.GetTotal(CBillMonth::totalPositive);
        f.nFee -= slip.GetTotal(CBillMonth::totalNotPositive);
    }
    for (INT_PTR i = 0; i < building.m_arrDeductionSlips.GetSize(); ++i) {
        const CBillMonth& slip = *building.m_arrDeductionSlips[i];
        if (IsClosed(slip))
            continue;
        f.nA -= slip.GetTotal(CBillMonth::totalNegative);
        for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
            const CBill* pLine = slip.m_arrLines[k];
            if (pLine->GetValue() < 0)
                f.refunds.push_back(pLine);
            if (pLine->m_strName == "送金手数料")
                f.nRemit += pLine->GetValue();
            else if (IsFeeLine(pLine->m_strName, bG5))
                f.nFeeLines += pLine->GetValue();
            else if (pLine->m_strName == "管理手数料の消費税")
                f.nFeeTax += pLine->GetValue();
            else if (pLine->m_nAmount >= 0)
                f.expenses.push_back(pLine);
        }
    }
    f.nFee += f.nFeeLines;
    return f;
}

// "管理手数料(5%)" when the building's first monthly item is the owner's money charged a
// fee by ratio; the blank form otherwise.
CString FeeCaptionWithRate(const CBuilding& building) {
    const CItemArray& items = building.m_res.m_arrMonthlyItems;
    if (items.GetSize() > 0) {
        const CItem& item = *items[0];
        if ((item.m_nNature & 0x0F) == CItem::natureToOwner && item.m_nFeeMode == 1)
            return CString("管理手数料(") + FormatDecimal4(item.m_dRatio) + "%)";
    }
    return "管理手数料(　%)";
}

// --- the five-column members ------------------------------------------------------------

struct FiveColumnForm {
    UINT edges[5];
    int nFillSpacing;     // the caption cells of the charge and deposit rows; 0 none
    int nTextSpacing;     // the other captions and the amounts under the charges
    int nOtherSpacing;    // every other cell (Ｅ５); 0 none
    bool bAllTextSpacing; // Ｄ５: every text cell of both sides
    int nRowHeight;       // Ｆ５: an exact height for every row
    bool bKeyMoneyRow;    // Ｅ５ and Ｆ５ show 礼金 apart
    bool bKeyMoneyFirst;  // Ｆ５: 礼金 above 敷金
    bool bOtherRow;       // every member but Ｅ５ shows "その他"
    bool bExpenseLabel;   // "経費" beside the tax row
    const char* pszRightHeading;
};

const UINT kNarrowEdges[5] = {2378, 4251, 4619, 6856, 8603};

FiveColumnForm FormOf(Member member) {
    FiveColumnForm form{{}, 480, 480, 0, false, 0, false, false, true, true, "立　　替　　金"};
    const UINT* pEdges = kNarrowEdges;
    static const UINT kWideEdges[5] = {2962, 5139, 5558, 8211, 10252};
    switch (member) {
    case kD5:
        form.nFillSpacing = form.nTextSpacing = 440;
        form.bAllTextSpacing = true;
        break;
    case kE5:
        pEdges = kWideEdges;
        form.nTextSpacing = 0;
        form.nOtherSpacing = 507;
        form.bKeyMoneyRow = true;
        form.bOtherRow = false;
        break;
    case kF5:
        form.nFillSpacing = form.nTextSpacing = 0;
        form.nRowHeight = 425;
        form.bKeyMoneyRow = true;
        form.bKeyMoneyFirst = true;
        form.bExpenseLabel = false;
        form.pszRightHeading = "経　　　　費";
        break;
    default:
        break;
    }
    std::copy(pEdges, pEdges + 5, form.edges);
    return form;
}

void FiveColumns(CReplaceDoc& doc, CString& strValue, CBuilding& building, Member member) {
    const FiveColumnForm form = FormOf(member);
    const Figures f = Work(building, member);
    const int nRefunds = static_cast<int>(f.refunds.size());
    const int nExpenses = static_cast<int>(f.expenses.size());
    // The deposit rows stand from row 14 (two of them) or 15; refunds start at row 8 and
    // "その他" follows them; expenses take rows 1-14.
    const int nFirstDepositRow = form.bKeyMoneyRow ? 14 : 15;
    const int nRefundRoom = nFirstDepositRow - 8 - (form.bOtherRow ? 1 : 0);
    const int nExtra = std::max({0, nRefunds - nRefundRoom, nExpenses - 14});
    const int nRows = 19 + nExtra;
    const int nDepositRow = nFirstDepositRow + nExtra;
    const int nTotalARow = 16 + nExtra;
    const int nFeeRow = 15 + nExtra;
    const int nLastRow = 18 + nExtra;

    CTableItem& t = doc.m_tableItem;
    Grid g(t);
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(24);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.Create(5, nRows);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    for (int c = 0; c < 5; ++c)
        t.SetColumnRight(c, form.edges[c]);
    for (int r = 0; r < nRows; ++r) {
        g.At(0, r);
        t.SetLeftBorder(kThick);
        g.At(4, r);
        t.SetRightBorder(kThick);
        if (form.nRowHeight)
            t.SetRowHeight(-form.nRowHeight);
    }
    const int nSpacing = form.nTextSpacing;
    const int nFill = form.nFillSpacing;
    const BOOL bNoSpacing = nFill == 0;

    // Left side.
    g.At(0, 0);
    t.SetMerged();
    t.SetBorders(kThick, kThick, kThick, kThick);
    g.Text(1, 0, "家 賃 及 び 敷 金", kCentre, nSpacing);
    t.SetBorders(kThick, kThick, kThick, kThick);
    LONGLONG nRest = f.nA;
    nRest -=
        FillRowWithTotal(doc, 1, "賃　　　　　　　料", kRentNames, &building, bNoSpacing, nFill);
    nRest -= FillRowWithTotal(doc, 2, "日 　割　 賃　 料", kProRataRentNames, &building, bNoSpacing,
                              nFill);
    int nRow = 3;
    for (const auto& row : kChargeRows)
        nRest -= FillRowWithTotal(doc, nRow++, row.pszCaption, row.pszNames, &building, bNoSpacing,
                                  nFill);
    for (const CBill* pLine : f.refunds) {
        g.Text(0, nRow, pLine->m_strName, kCentre, nSpacing);
        t.SetLeftBorder(kThick);
        g.Money(1, nRow++, -static_cast<LONGLONG>(pLine->GetValue()), nSpacing);
        nRest += pLine->GetValue();
    }
    if (form.bKeyMoneyRow) {
        const int nDeposit = form.bKeyMoneyFirst ? nDepositRow + 1 : nDepositRow;
        const int nKeyMoney = form.bKeyMoneyFirst ? nDepositRow : nDepositRow + 1;
        nRest -= FillRowWithTotal(doc, nDeposit, "敷　　　　　　　金", kDepositNames, &building,
                                  bNoSpacing, nFill);
        nRest -= FillRowWithTotal(doc, nKeyMoney, "礼　　　　　　　金", kKeyMoneyNames, &building,
                                  bNoSpacing, nFill);
    } else {
        nRest -= FillRowWithTotal(doc, nDepositRow, "敷　　　　　　　金", kDepositNames, &building,
                                  bNoSpacing, nFill);
    }
    if (form.bOtherRow) {
        const int nOther = std::max(nRow, 10);
        g.Text(0, nOther, "そ　　　の　　　他", kCentre, nSpacing);
        t.SetLeftBorder(kThick);
        g.Money(1, nOther, nRest, nSpacing);
    }
    g.Text(0, nTotalARow, "合　　 　　計　(A)", kCentre, nSpacing);
    t.SetLeftBorder(kThick);
    t.SetBottomBorder(kThick);
    g.Money(1, nTotalARow, f.nA);
    t.SetBottomBorder(kThick);
    g.At(0, nTotalARow + 1);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);

    // Right side.
    g.At(2, 0);
    t.SetMerged();
    g.At(3, 0);
    t.SetMerged();
    g.Text(4, 0, form.pszRightHeading, kCentre);
    t.SetBorders(kThick, kThin, kThick, kThick);
    LONGLONG nB = 0;
    nRow = 1;
    for (const CBill* pLine : f.expenses) {
        g.At(2, nRow);
        t.SetMerged();
        g.Text(3, nRow, pLine->m_strName, kLeft);
        g.Money(4, nRow++, pLine->GetValue());
        nB += pLine->GetValue();
    }
    for (; nRow < nFeeRow; ++nRow) {
        g.At(2, nRow);
        t.SetMerged();
        g.Text(3, nRow, "", kLeft);
        g.Text(4, nRow, "", kRight);
    }
    const CString strFeeCaption = member == kB5   ? CString("管理手数料(　%)")
                                  : member == kF5 ? CString("管理手数料")
                                                  : FeeCaptionWithRate(building);
    g.At(2, nFeeRow);
    t.SetBottomBorder(0);
    g.Text(3, nFeeRow, strFeeCaption, kCentre);
    g.Money(4, nFeeRow, f.nFee);
    nB += f.nFee;
    if (form.bExpenseLabel)
        g.Text(2, nFeeRow + 1, "経費", kCentre, member == kD5 ? 280 : 0);
    if (f.nFeeTax != 0) {
        g.Text(3, nFeeRow + 1, "管理手数料の消費税", kCentre);
        t.SetFontSize(22);
        g.Money(4, nFeeRow + 1, f.nFeeTax);
        nB += f.nFeeTax;
    } else {
        g.Text(3, nFeeRow + 1, "", kCentre);
        g.Text(4, nFeeRow + 1, "", kRight);
    }
    g.At(2, nFeeRow + 2);
    t.SetVMergeNext();
    g.Text(3, nFeeRow + 2, "送金手数料", kCentre);
    g.Money(4, nFeeRow + 2, f.nRemit);
    nB += f.nRemit;
    g.At(2, nLastRow);
    t.SetTopBorder(0);
    t.SetBottomBorder(kThick);
    g.Text(3, nLastRow, "合　　　計　(B)", kCentre);
    t.SetBottomBorder(kThick);
    g.Money(4, nLastRow, nB);
    t.SetRightBorder(kThick);
    t.SetBottomBorder(kThick);
    g.Text(0, nLastRow, "差額お支払額(A-B)", kCentre, nSpacing);
    t.SetBorders(kThick, kThick, kThick, kThin);
    g.Money(1, nLastRow, f.nA - nB);
    t.SetBorders(kThick, kThin, kThick, kThick);

    // Line spacing: the amounts under the charges follow their captions; Ｄ５ spaces every
    // text cell, Ｅ５ every cell its captions leave.
    if (nSpacing)
        for (int r = 8; r <= nLastRow; ++r)
            if (!t.GetCell(1, r)->m_nLineSpacing)
                t.GetCell(1, r)->m_nLineSpacing = -nSpacing;
    if (form.bAllTextSpacing || form.nOtherSpacing)
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < 5; ++c) {
                CCellItem& cell = *t.GetCell(c, r);
                if (cell.m_nLineSpacing)
                    continue;
                if (form.nOtherSpacing)
                    cell.m_nLineSpacing = -form.nOtherSpacing;
                else if (!cell.m_strText.IsEmpty())
                    cell.m_nLineSpacing = -nSpacing;
            }
    g.Finish(doc, strValue);
}

// --- Ｇ５: two framed pairs of columns ------------------------------------------------

void FourColumns(CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    const Figures f = Work(building, kG5);
    const int nRefunds = static_cast<int>(f.refunds.size());
    const int nExpenses = static_cast<int>(f.expenses.size());
    // Refunds, the deposit and "その他計" fit in rows 8-13; expenses in rows 2-12.
    const int nExtra = std::max({0, nRefunds - 4, nExpenses - 11});
    const int nRows = 16 + nExtra;
    const int nTotalARow = 14 + nExtra;
    const int nRemitRow = 13 + nExtra;

    CTableItem& t = doc.m_tableItem;
    Grid g(t);
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(24);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.Create(4, nRows);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    static const UINT kEdges[4] = {2494, 3911, 6973, 8560};
    for (int c = 0; c < 4; ++c)
        t.SetColumnRight(c, kEdges[c]);
    for (int r = 0; r < nRows; ++r) {
        g.At(0, r);
        t.SetRowHeight(r == 0 ? -510 : r < nRows - 2 ? -457 : -453);
        for (int c = 0; c < 4; ++c) {
            g.At(c, r);
            if (c % 2 == 0)
                t.SetBorders(kThin, kThick, kThin, kThin);
            else
                t.SetBorders(kThin, kThin, kThin, kThick);
        }
    }

    // Left side.
    g.At(0, 0);
    t.SetMerged();
    t.SetBorders(kThick, kThick, kThick, kThick);
    g.Text(1, 0, "家賃支払および 敷 金", kCentre);
    t.SetBorders(kThick, kThick, kThick, kThick);
    LONGLONG nRest = f.nA;
    nRest -= FillRowWithTotal(doc, 1, "家　　　　　　　賃", kRentNames, &building, FALSE, 480);
    nRest -=
        FillRowWithTotal(doc, 2, "日 　割　  家　 賃", kProRataRentNames, &building, FALSE, 480);
    int nRow = 3;
    for (const auto& row : kChargeRows)
        nRest -= FillRowWithTotal(doc, nRow++, row.pszCaption, row.pszNames, &building, FALSE, 480);
    for (int c = 0; c < 2; ++c) {
        g.At(c, 1);
        t.SetTopBorder(kThick);
    }
    for (const CBill* pLine : f.refunds) {
        g.Text(0, nRow, CString(" ") + pLine->m_strName, kLeft);
        g.Money(1, nRow++, -static_cast<LONGLONG>(pLine->GetValue()));
        nRest += pLine->GetValue();
    }
    nRest -=
        FillRowWithTotal(doc, nRow++, "敷　　　　　　　金", kDepositNames, &building, FALSE, 480);
    g.Text(0, nRow, " その他計", kLeft);
    g.Money(1, nRow, nRest);
    g.Text(0, nTotalARow, "合　　 　　計　(A)", kCentre);
    t.SetBorders(kThick, kThick, kThick, 0);
    g.Money(1, nTotalARow, f.nA);
    t.SetBorders(kThick, 0, kThick, kThick);
    for (int c = 0; c < 2; ++c) {
        g.At(c, nRows - 1);
        t.SetBorders(kThick, 0, 0, 0);
    }

    // Right side. The fee row holds the owner slips' deductions as well as the fee lines,
    // and (B) is the sum of the rows shown, so that the column adds up.
    g.At(2, 0);
    t.SetMerged();
    t.SetBorders(kThick, kThick, kThick, kThick);
    g.Text(3, 0, "経　　　　　費", kCentre);
    t.SetBorders(kThick, kThick, kThick, kThick);
    LONGLONG nB = f.nFee + f.nFeeTax;
    g.Text(2, 1, "管理費", kLeft);
    g.Money(3, 1, f.nFee + f.nFeeTax);
    nRow = 2;
    for (const CBill* pLine : f.expenses) {
        g.Text(2, nRow, pLine->m_strName, kLeft);
        g.Money(3, nRow++, pLine->GetValue());
        nB += pLine->GetValue();
    }
    nB += f.nRemit;
    g.Text(2, nRemitRow, "送金手数料", kLeft);
    g.Money(3, nRemitRow, f.nRemit);
    g.Text(2, nRemitRow + 1, "合　　　計　(B)", kLeft);
    t.SetBottomBorder(kDouble);
    g.Money(3, nRemitRow + 1, nB);
    t.SetBottomBorder(kDouble);
    g.Text(2, nRemitRow + 2, "差額お支払額(A-B)", kCentre);
    t.SetTopBorder(kDouble);
    // The right frame keeps its left line where the left side ends in an open row.
    t.SetLeftBorder(kThick);
    g.Money(3, nRemitRow + 2, f.nA - nB);
    g.Finish(doc, strValue);
}

} // namespace

int GetFixedIncomeStatements(CReplaceDoc& doc, const CString& strName, CString& strValue,
                             CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    for (const auto& entry : kMembers) {
        if (strName != entry.pszName)
            continue;
        if (entry.member == kG5)
            FourColumns(doc, strValue, *pBuilding);
        else
            FiveColumns(doc, strValue, *pBuilding, entry.member);
        return 0;
    }
    return 0;
}
