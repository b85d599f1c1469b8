// "管理の家賃明細": one row per building of the store with the period's billing, collection,
// advances and settlement figures, the settled figures of the period in parentheses, and a
// row of totals.
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "documents/placeholders/ManagementReport.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/Obvention.h"

namespace {

// A receipt this many days late or less counts as collected in time.
const int kOnTimeDays = 28;

// The length test comes first, so a text shorter than the tail is simply no match and Right is not
// asked for more than the text holds.
BOOL EndsWith(const CString& strText, LPCSTR lpszTail) {
    const int n = static_cast<int>(strlen(lpszTail));
    return strText.GetLength() >= n && strText.Right(n) == lpszTail;
}

// The sums behind one row of the table. Members ending in S hold the slips already settled within
// the period, their namesakes the slips still open. bSettled records that a settled slip was found
// at all, so that a settled sum of 0 can still be told from having none.
struct CBuildingFigures {
    LONGLONG nNewContract = 0, nArrears = 0, nCurrent = 0;
    LONGLONG nCollected = 0, nLateCollected = 0;
    LONGLONG nAdvanceRepaid = 0, nLateAdvanceRepaid = 0;
    // Kept apart because the row shows both together in parentheses, while the totals row takes
    // off only the on-time part.
    LONGLONG nDepositOnTime = 0, nDepositLate = 0; // D1, D2
    LONGLONG nNewAdvance = 0;
    LONGLONG nStatement = 0, nToRemit = 0, nOwnerAdvance = 0, nFee = 0, nTransferFee = 0;
    LONGLONG nSales = 0;
    BOOL bSettled = FALSE;
    LONGLONG nStatementS = 0, nToRemitS = 0, nOwnerAdvanceS = 0, nFeeS = 0, nTransferFeeS = 0;
};

// Walks the list from its newest entry: entries dated after the period are passed over, and
// the first one dated before it ends the walk.
template <class T, class D, class F>
void WalkNewestWithin(const T& arr, const CDate& from, const CDate& to, D dateOf, F fn) {
    // Relies on the list standing in ascending order of the date that dateOf gives. An old entry
    // placed out of order near the end would stop the walk and hide the entries before it.
    for (INT_PTR i = arr.GetSize() - 1; i >= 0; --i) {
        const auto& item = *arr[i];
        const CDate& date = dateOf(item);
        // Both ends belong to the period: an entry dated exactly on from or on to reaches fn.
        if (date.IsAfter(to))
            continue;
        if (date.IsBefore(from))
            break;
        fn(item);
    }
}

const CDate& BillDate(const CBillMonth& bill) {
    return bill.m_dateBill;
}

const CDate& ReceiptDate(const CObvention& receipt) {
    return receipt.m_dateReceived;
}

// Adds one tenancy to the building's sums, so f must carry over from one call to the next. The
// period limits the bills and receipts; the slips at the end are picked by their state flag alone.
void AddTenancy(CBuildingFigures& f, const CCust& cust, const CDate& from, const CDate& to) {
    WalkNewestWithin(cust.m_arrBills, from, to, BillDate, [&](const CBillMonth& bill) {
        // Bills are chosen by bill date but sorted into columns by their month. Day 0 in the month
        // marks the bill that goes whole into the new contract column; the others are split into
        // arrears and current charges, so no amount is counted in both.
        if (bill.m_dateMonth.GetDay() != 0) {
            f.nArrears += bill.GetTotal(CBillMonth::totalArrears);
            f.nCurrent += bill.GetTotal(CBillMonth::totalWithoutArrears);
        } else {
            f.nNewContract += bill.m_nTotal;
        }
    });
    WalkNewestWithin(cust.m_arrReceipts, from, to, ReceiptDate, [&](const CObvention& r) {
        // The same test places all three amounts of a receipt: at 28 days late they go to the
        // on-time sums, at 29 to the late ones, which the table prints in parentheses.
        if (r.m_nDaysLate <= kOnTimeDays) {
            f.nCollected += r.m_nAmount;
            f.nAdvanceRepaid += r.m_nAppliedAdvances;
            f.nDepositOnTime += r.m_nToDeposit;
        } else {
            f.nLateCollected += r.m_nAmount;
            f.nLateAdvanceRepaid += r.m_nAppliedAdvances;
            f.nDepositLate += r.m_nToDeposit;
        }
    });
    // Both kinds of slip are searched for advances. The state is a set of flags, hence the bit
    // test, and the total leaves arrears out so that an older debt is not taken for a new advance.
    for (const CBillMonthArray* pSlips : {&cust.m_arrOwnerSlips, &cust.m_arrFeeSlips})
        for (INT_PTR i = 0; i < pSlips->GetSize(); ++i)
            if ((*pSlips)[i]->m_nState & CBillMonth::stateAdvanceSlip)
                f.nNewAdvance += (*pSlips)[i]->GetTotal(CBillMonth::totalWithoutArrears);
}

// The sums come in by reference so that FiguresOf can point the same code at the open or at the
// settled figures. With a rent line of 50000 and a fee line of -2500, nStatement grows by 50000
// and nFee by 2500, while nToRemit takes the slip's own total.
void AddOwnerSlip(const CBillMonth& slip, LONGLONG& nFee, LONGLONG& nStatement,
                  LONGLONG& nToRemit) {
    // The owner slip takes the fee as a negative line; the fee column counts what was taken.
    for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
        const CBill& line = *slip.m_arrLines[k];
        if (line.m_strName == "管理手数料")
            nFee -= line.GetValue();
        else
            nStatement += line.GetValue();
    }
    nToRemit += slip.m_nTotal;
}

// Counterpart of AddOwnerSlip for what is held back from the owner: each line lands in exactly one
// of three columns, and the slip's total lowers the nToRemit that the owner slips raised.
void AddDeductionSlip(const CBillMonth& slip, LONGLONG& nFee, LONGLONG& nTransferFee,
                      LONGLONG& nOwnerAdvance, LONGLONG& nToRemit) {
    for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
        const CBill& line = *slip.m_arrLines[k];
        // The tax line must match in full, while item fees are known by their ending, so a name
        // such as "駐車場の管理手数料" counts as a fee. Whatever neither this test nor the next one knows
        // becomes an owner advance.
        if (line.m_strName == "管理手数料の消費税" || EndsWith(line.m_strName, "の管理手数料"))
            nFee += line.GetValue();
        else if (line.m_strName == "送金手数料")
            nTransferFee += line.GetValue();
        else
            nOwnerAdvance += line.GetValue();
    }
    nToRemit -= slip.m_nTotal;
}

// Builds the row's figures in a local struct and returns it by value, so nothing in it refers to
// tenancy records that may be given back afterwards.
CBuildingFigures FiguresOf(CBuilding& building, const CDate& from, const CDate& to) {
    CBuildingFigures f;
    ForEachReportTenancy(building, [&](CCust& cust) { AddTenancy(f, cust, from, to); });

    auto isOpen = [](const CBillMonth& s) { return (s.m_nState & CBillMonth::statePaid) == 0; };
    auto settledWithin = [&](const CBillMonth& s) {
        return !isOpen(s) && IsWithinTerm(s.m_dateBill, from, to);
    };
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth& slip = *building.m_arrOwnerSlips[i];
        // An open slip counts whatever its date, since it is still to be settled. A settled one
        // counts only when dated within the period, and otherwise enters neither sum.
        if (isOpen(slip)) {
            AddOwnerSlip(slip, f.nFee, f.nStatement, f.nToRemit);
        } else if (settledWithin(slip)) {
            AddOwnerSlip(slip, f.nFeeS, f.nStatementS, f.nToRemitS);
            f.bSettled = TRUE;
        }
    }
    // The owner's deduction slips: the fee's tax and the item fees, the transfer charge, and
    // what the agency paid for the owner.
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth& slip = *building.m_arrSettlements[i];
        // Split just as the owner slips are, so that nToRemit sets open slips against open ones
        // and nToRemitS settled against settled.
        if (isOpen(slip)) {
            AddDeductionSlip(slip, f.nFee, f.nTransferFee, f.nOwnerAdvance, f.nToRemit);
        } else if (settledWithin(slip)) {
            AddDeductionSlip(slip, f.nFeeS, f.nTransferFeeS, f.nOwnerAdvanceS, f.nToRemitS);
            f.bSettled = TRUE;
        }
    }
    // The agency's own income of the period.
    for (INT_PTR i = 0; i < building.m_arrSettlementReceipts.GetSize(); ++i) {
        const CObvention& r = *building.m_arrSettlementReceipts[i];
        if (IsWithinTerm(r.m_dateReceived, from, to))
            f.nSales += r.m_nAmount;
    }
    for (INT_PTR i = 0; i < building.m_arrDeductionSlips.GetSize(); ++i) {
        const CBillMonth& slip = *building.m_arrDeductionSlips[i];
        if (IsWithinTerm(slip.m_dateBill, from, to))
            f.nSales += slip.m_nTotal;
    }
    return f;
}

CString Money(LONGLONG n) {
    return FormatMoney(n);
}

// The figure, and below it in parentheses the second one when it is not 0.
CString WithBracket(const CString& strFirst, LONGLONG nSecond, BOOL bShow) {
    // The caller decides, not the amount: with bShow set, a second figure of 0 is still printed in
    // its parentheses.
    if (!bShow)
        return strFirst;
    return strFirst + "\r(" + Money(nSecond) + ")";
}

void PutFigure(CTableItem& t, int nRow, int nCol, const CString& strText) {
    PutText(t, nRow, nCol, strText, kAlignRight);
}

} // namespace

// Reads the period straight from the script, so it must have been chosen before;
// GetManagementValue sees to that.
int RenderMonthlyRentTable(CReplaceDoc& doc, CString& strValue) {
    const CDate from = doc.m_script.m_dateFrom;
    const CDate to = doc.m_script.m_dateTo;
    // The figures first, building by building through the walk that gives back what it read.
    std::vector<std::pair<CBuilding*, CBuildingFigures>> buildings;
    // The building pointer is kept past the walk, but later only the building's own m_res is read
    // through it, not its tenancies.
    ForEachReportBuildingWithTenancies(
        doc, [&](CBuilding& b) { buildings.emplace_back(&b, FiguresOf(b, from, to)); });
    // One row for the captions and one for the totals: five buildings give 7 rows, with the
    // captions in row 0 and the totals in row 6. The count must be known before the table is
    // begun.
    const int nRows = static_cast<int>(buildings.size()) + 2;

    // The remittance day ("10日", "月末") on one line; the table still fits A4 landscape.
    CTableItem& t = BeginOwnerTable(doc, {14,
                                          nRows,
                                          0,
                                          -5,
                                          {600, 2382, 3463, 4544, 5625, 6706, 7787, 8868, 9949,
                                           11041, 12123, 13205, 14287, 15369},
                                          20});
    // Column order is shared by the positions above, these captions, the cells written below and
    // the row array. A change to one has to be made in all of them.
    static const char* const kCaptions[] = {"",           "アパート名", "新規契約分", "滞納分",
                                            "当月請求",   "集金額",     "立替充当",   "新規立替",
                                            "清算書",     "送金予定額", "家主立替金", "管理手数料",
                                            "送金手数料", "売　上"};
    for (int c = 0; c < 14; ++c)
        PutText(t, 0, c, kCaptions[c], kAlignCentre);

    LONGLONG totals[14] = {};
    int nRow = 1;
    for (const auto& entry : buildings) {
        const CBuilding* pBuilding = entry.first;
        const CBuildingFigures& f = entry.second;
        PutText(t, nRow, 0, pBuilding->m_res.m_strRemitDay, kAlignCentre);
        PutText(t, nRow, 1, pBuilding->m_res.m_strBuildingName, kAlignLeft);
        PutAmount(t, nRow, 2, f.nNewContract);
        PutAmount(t, nRow, 3, f.nArrears);
        PutAmount(t, nRow, 4, f.nCurrent);
        PutFigure(t, nRow, 5,
                  WithBracket(Money(f.nCollected), f.nLateCollected, f.nLateCollected != 0));
        // An amount of 0 leaves the first line blank, but a late amount still appears below it.
        PutFigure(t, nRow, 6,
                  WithBracket(f.nAdvanceRepaid ? Money(f.nAdvanceRepaid) : CString(),
                              f.nLateAdvanceRepaid, f.nLateAdvanceRepaid != 0));
        // Deposits are shown as a negative figure: 30000 on time and 5000 late appear as -35000
        // under the new advances.
        const LONGLONG nDeposits = f.nDepositOnTime + f.nDepositLate;
        PutFigure(t, nRow, 7,
                  WithBracket(f.nNewAdvance ? Money(f.nNewAdvance) : CString(), -nDeposits,
                              nDeposits != 0));
        // The five settlement columns share bSettled, so they show their parentheses together or
        // not at all.
        PutFigure(t, nRow, 8, WithBracket(Money(f.nStatement), f.nStatementS, f.bSettled));
        PutFigure(t, nRow, 9, WithBracket(Money(f.nToRemit), f.nToRemitS, f.bSettled));
        PutFigure(t, nRow, 10, WithBracket(Money(f.nOwnerAdvance), f.nOwnerAdvanceS, f.bSettled));
        PutFigure(t, nRow, 11, WithBracket(Money(f.nFee), f.nFeeS, f.bSettled));
        PutFigure(t, nRow, 12, WithBracket(Money(f.nTransferFee), f.nTransferFeeS, f.bSettled));
        PutFigure(t, nRow, 13, Money(f.nSales));

        // What the totals row adds up. Late and settled figures in parentheses stay out, except
        // that column 7 is net of the on-time deposits: 50000 advanced and 30000 deposited add
        // 20000.
        const LONGLONG row[14] = {0,
                                  0,
                                  f.nNewContract,
                                  f.nArrears,
                                  f.nCurrent,
                                  f.nCollected,
                                  f.nAdvanceRepaid,
                                  f.nNewAdvance - f.nDepositOnTime,
                                  f.nStatement,
                                  f.nToRemit,
                                  f.nOwnerAdvance,
                                  f.nFee,
                                  f.nTransferFee,
                                  f.nSales};
        for (int c = 2; c < 14; ++c)
            totals[c] += row[c];
        ++nRow;
    }
    // After the loop nRow stands on the last row, also when there was no building and it is still
    // 1.
    PutText(t, nRow, 0, "", kAlignCentre);
    PutText(t, nRow, 1, "合　計", kAlignCentre);
    for (int c = 2; c < 14; ++c)
        PutAmount(t, nRow, c, totals[c]);
    return EndOwnerTable(doc, strValue);
}
