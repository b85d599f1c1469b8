// "明細表の支払のタイプ２": the payment statement sent to the owner: the open owner slips
// room by room, split into monthly charges and contract money, less the management fee, the
// other deductions and the transfer charge, down to the amount remitted.
#include <algorithm>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/StatementTables.h"
#include "ledger/RemitRows.h"
#include "model/Agency.h"
#include "model/Env.h"

namespace {

// Names of one column, parted by "|"; Draw passes the whole list to GetTotalOfNamesText. No name
// stands in two of the lists below: it would be shown in both columns and taken twice from the
// rest that goes under その他.
const char kRentNames[] = "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り家賃";
const char kCommonNames[] = "共益費|日割共益費|日割り共益費";
const char kParkingNames[] = "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|"
                             "日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割駐車場料金|"
                             "日割り駐車料";
const char kWaterNames[] = "水道代|水道料|日割水道料|日割水道代|日割り水道代";
const char kDepositNames[] = "敷金|保証金";
const char kKeyMoneyNames[] = "礼金";

// Columns 2 to 13.
enum {
    // Columns 3 to 5 are reached as kColRent + k, in the order of the monthly lists in Draw, and
    // columns 7 and 8 as 7 + k for the contract lists. Moving a column means changing these sums,
    // the captions and the edges together.
    kColRent = 2,
    kColOtherMonthly = 6,
    kColOtherContract = 9,
    kColFee = 10,
    kColTax = 11,
    kColTotal = 12,
    kColNote = 13
};
// With fewer slip rows the form is filled up with blank ones, so the subtotal stands on row 21 at
// the earliest.
const int kMinSlipRows = 19;

// Rows 0 and 1 are the headings, rows 2 to n + 1 the slips, row n + 2 the subtotal, and rows n + 3
// to n + 9 the deductions and the amount sent: n + 10 in all. The first pass counts n, as the grid
// needs its size before a cell is written; the second fills the rows and must step exactly as the
// first counted.
int Draw(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    const BOOL bMerged = (GetAppEnv().m_dwOptions & ENV_PRORATA_COLLECTED) != 0;
    // The vectors below hold pointers into this object's list when the refunds are merged, so it
    // has to live until the last row is drawn.
    COwnerStatementSlips slips(building, bMerged);
    const INT_PTR nRooms = building.m_arrRooms.GetSize();
    std::vector<std::vector<const CBillMonth*>> roomSlips;
    int n = 0;
    for (INT_PTR r = 0; r < nRooms; ++r) {
        roomSlips.push_back(slips.OpenSlipsOf(building.m_arrRooms[r]->m_nCustId));
        // A room without an open slip still takes a row. Three rooms with 2, 0 and 1 slips count 2
        // + 1 + 1 = 4.
        n += std::max<int>(1, static_cast<int>(roomSlips.back().size()));
    }
    // A slip of a tenancy no room holds is a row of its own, under its title.
    const std::vector<const CBillMonth*> roomless = slips.OpenRoomlessSlips(building);
    n += static_cast<int>(roomless.size());
    n = std::max(n, kMinSlipRows);

    CTableItem& t = BeginOwnerTable(doc, {14,
                                          n + 10,
                                          57,
                                          -57,
                                          {606, 2410, 3544, 4461, 5387, 6237, 7088, 8080, 8931,
                                           9781, 10773, 11907, 13183, 15735}});
    PutText(t, 0, 0, "部屋", kAlignCentre);
    PutText(t, 0, 1, "入居者", kAlignCentre);
    // Cells 2 to 5 are marked merged and the caption goes into cell 6, the last of the group;
    // 契約一時金 is built the same way from 7 to 9.
    for (int c = 2; c <= 5; ++c) {
        SelectCell(t, 0, c);
        t.SetMerged();
    }
    PutText(t, 0, 6, "月々賃料等", kAlignCentre);
    for (int c = 7; c <= 8; ++c) {
        SelectCell(t, 0, c);
        t.SetMerged();
    }
    PutText(t, 0, 9, "契約一時金", kAlignCentre);
    static const char* const kRightCaptions[] = {"費用等", "消費税", "合計金額", "備　　考"};
    for (int c = 10; c <= 13; ++c)
        PutText(t, 0, c, kRightCaptions[c - 10], kAlignCentre);
    static const char* const kSubCaptions[] = {"賃貸料", "共益費", "駐車場", "水道代",
                                               "その他", "敷金",   "礼金",   "その他"};
    for (int c = 0; c < 14; ++c) {
        if (c >= 2 && c <= 9) {
            PutText(t, 1, c, kSubCaptions[c - 2], kAlignCentre);
            continue;
        }
        // The caption stands over both heading rows.
        SelectCell(t, 0, c);
        t.SetVMergeFirst();
        t.SetVAlign(0);
        SelectCell(t, 1, c);
        t.SetVMergeNext();
        t.SetVAlign(0);
    }

    // Indexed by column number. Only put adds to it, so the deduction rows, written with PutAmount
    // directly, stay out of the subtotal.
    LONGLONG totals[14] = {};
    auto put = [&](int nRow, int nCol, LONGLONG nAmount) {
        PutAmount(t, nRow, nCol, nAmount);
        totals[nCol] += nAmount;
    };
    int nRow = 2;
    // One index runs through the rooms and then the roomless slips: with 10 rooms, r = 10 is
    // roomless[0].
    for (INT_PTR r = 0; r < nRooms + static_cast<INT_PTR>(roomless.size()); ++r) {
        // Declared outside the branch because list below may refer to it for the rest of the pass.
        std::vector<const CBillMonth*> one;
        if (r < nRooms) {
            const CRoom& room = *building.m_arrRooms[r];
            PutText(t, nRow, 0, room.m_strRoomNo, kAlignRight);
            PutText(t, nRow, 1, room.m_strName.IsEmpty() ? CString("空室") : room.m_strName,
                    kAlignLeft);
        } else {
            one.push_back(roomless[static_cast<size_t>(r - nRooms)]);
            PutText(t, nRow, 1, one.back()->m_strTitle, kAlignLeft);
        }
        const std::vector<const CBillMonth*>& list =
            r < nRooms ? roomSlips[static_cast<size_t>(r)] : one;
        for (size_t s = 0; s < list.size(); ++s) {
            const CBillMonth& slip = *list[s];
            // The first slip shares the row with the room's name; further ones move down first.
            // The step after the loop then leaves the room's last row, or its only row when it has
            // no slip.
            if (s > 0)
                ++nRow;
            // Both rests start as the slip's full totals and lose what the named columns take.
            // Monthly charges of 80,000 with 70,000 rent and 5,000 common charge leave 5,000 for
            // その他, so an item with an unlisted name is still shown.
            LONGLONG nMonthlyRest = slip.GetTotal(CBillMonth::totalMonthlyPositive);
            LONGLONG nOtherRest = slip.GetTotal(CBillMonth::totalOtherPositive);
            const char* const monthly[] = {kRentNames, kCommonNames, kParkingNames, kWaterNames};
            for (int k = 0; k < 4; ++k) {
                const LONGLONG nAmount = slip.GetTotalOfNamesText(monthly[k]);
                if (nAmount != 0) {
                    put(nRow, kColRent + k, nAmount);
                    nMonthlyRest -= nAmount;
                }
            }
            if (nMonthlyRest != 0)
                put(nRow, kColOtherMonthly, nMonthlyRest);
            const char* const contract[] = {kDepositNames, kKeyMoneyNames};
            for (int k = 0; k < 2; ++k) {
                const LONGLONG nAmount = slip.GetTotalOfNamesText(contract[k]);
                if (nAmount != 0) {
                    put(nRow, 7 + k, nAmount);
                    nOtherRest -= nAmount;
                }
            }
            if (nOtherRest != 0)
                put(nRow, kColOtherContract, nOtherRest);
            // Taken from the slip itself, not added up from the cells of the row.
            put(nRow, kColTotal, slip.GetTotal(CBillMonth::totalPositive));
            PutText(t, nRow, kColNote, slip.m_strNote, kAlignLeft);
        }
        ++nRow;
    }

    PutText(t, n + 2, 1, "＊＊ 小　計 ＊＊", kAlignCentre);
    for (int c = kColRent; c <= kColOtherContract; ++c)
        PutAmount(t, n + 2, c, totals[c]);
    PutAmount(t, n + 2, kColTotal, totals[kColTotal]);

    // The border is set cell by cell, so the line above the deductions runs across all fourteen
    // columns.
    for (int c = 0; c < 14; ++c) {
        SelectCell(t, n + 3, c);
        t.SetTopBorder(4);
    }
    PutText(t, n + 3, 1, "【控除額】", kAlignCentre);

    // The fee and the amount sent are the remittance tab's; the deduction lines are split
    // by kind below and add up to the tab's deductions.
    const CRemitRows::Figures figures = CRemitRows::FiguresOf(building);
    const LONGLONG nFee = figures.nFee;
    LONGLONG nFeeTax = 0, nTransfer = 0, nOther = 0, nOtherTax = 0;
    // Fee lines are passed over because nFee already stands for them. The fee's tax line gets
    // through, since its name does not end in の管理手数料.
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            if (IsManagementFeeName(line.m_strName))
                continue;
            if (line.m_strName == "管理手数料の消費税")
                nFeeTax += line.GetValue();
            else if (line.m_strName == "送金手数料")
                nTransfer += line.GetValue();
            else {
                // Amount and tax go to separate columns here: a line of 1,000 with 100 tax adds
                // 1,000 under 費用等 and 100 under 消費税.
                nOther += line.m_nAmount;
                nOtherTax += line.m_nTax;
            }
        }
    }
    PutText(t, n + 4, 1, "管理手数料", kAlignCentre);
    PutAmount(t, n + 4, kColFee, nFee);
    PutAmount(t, n + 4, kColTax, nFeeTax);
    PutText(t, n + 5, 1, "費用等", kAlignLeft);
    PutAmount(t, n + 5, kColFee, nOther);
    PutAmount(t, n + 5, kColTax, nOtherTax);
    // The month's refunds to tenants, which the remittance takes off too; folded into the
    // items they pay back (the option), they are off the rows above already.
    const LONGLONG nRefunds = bMerged ? 0 : figures.nRefunds;
    // Without refunds row n + 6 stays blank; the rows below keep their places.
    if (nRefunds != 0) {
        PutText(t, n + 6, 1, "返還金", kAlignLeft);
        PutAmount(t, n + 6, kColFee, nRefunds);
    }
    PutText(t, n + 7, 1, "＊控除額合計＊", kAlignCentre);
    // The transfer charge is not in this sum; it has its own row under the next line.
    PutAmount(t, n + 7, kColFee, nFee + nOther + nRefunds);
    PutAmount(t, n + 7, kColTax, nFeeTax + nOtherTax);

    for (int c = 0; c < 14; ++c) {
        SelectCell(t, n + 8, c);
        t.SetTopBorder(4);
    }
    PutText(t, n + 8, 1, "振込手数料", kAlignCentre);
    PutAmount(t, n + 8, kColFee, nTransfer);
    PutText(t, n + 9, 1, "＊送金額合計＊", kAlignCentre);
    // Comes from the remittance figures and is not worked out from the rows above.
    PutAmount(t, n + 9, kColTotal, figures.nToRemit);
    return EndOwnerTable(doc, strValue);
}

} // namespace

// The value is emptied first, so a name that is not this table's, or a null building, leaves it
// empty.
int GetOwnerPaymentTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding || strName != "明細表の支払のタイプ２")
        return 0;
    return Draw(doc, strValue, *pBuilding);
}
