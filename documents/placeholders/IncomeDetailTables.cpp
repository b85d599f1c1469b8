// "明細表の収入明細", "明細表の収支明細" and "明細表の収支内税": the owner's income item by
// item, room by room, and the income and expense statement of the open settlement (the
// second with the management fee shown with its tax). Closed slips take no part; the open
// slips of a tenancy no room holds count after the rooms, as on the remittance tab.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/Env.h"
#include "model/Money.h"

namespace {

// The fee the agency keeps out of the rent stands as a monthly line of 0 or less.
bool IsRentFeeLine(const CBill& line) {
    return line.m_nKind == CBill::kindMonthly && line.m_nAmount <= 0;
}

// Income of the statements: everything but that fee. The income detail also leaves out
// move-out lines other than refunds.
bool CountsAsIncome(const CBill& line, bool bIncomeDetail) {
    if (IsRentFeeLine(line))
        return false;
    if (bIncomeDetail && line.m_nKind == CBill::kindMoveOut && line.m_strName.Find("返還") < 0 &&
        line.m_strName.Find("戻") < 0)
        return false;
    return true;
}

// The items that get a column or row of their own: slot k is caption k + 1.
struct Captions {
    std::vector<CString> texts;
    int nNamed = 0; // the slots from the front that hold an item's name

    // The slot of a named item, or -1: the fixed captions take no line by name.
    int Find(const CString& strName) const {
        for (int k = 0; k < nNamed; ++k)
            if (texts[static_cast<size_t>(k)] == strName)
                return k;
        return -1;
    }
};

// Up to nLimit item names of the open owner slips, largest amount first. A line without a
// name is left to "その他": an empty caption would hide its total.
Captions CollectCaptions(const CBillMonthArray& slips, int nLimit, bool bIncomeDetail) {
    std::vector<CString> names;
    std::vector<LONGLONG> sums;
    for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
        const CBillMonth* pSlip = slips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            if (!CountsAsIncome(line, bIncomeDetail) || line.m_strName.IsEmpty())
                continue;
            size_t j = 0;
            while (j < names.size() && names[j] != line.m_strName)
                ++j;
            if (j < names.size())
                sums[j] += line.GetValue();
            else if (static_cast<int>(names.size()) < nLimit) {
                names.push_back(line.m_strName);
                sums.push_back(line.GetValue());
            }
        }
    }
    // An exchange sort, as the statements have always ordered their items: ties keep the
    // order in which the names were met.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (std::llabs(sums[j]) > std::llabs(sums[i])) {
                std::swap(names[i], names[j]);
                std::swap(sums[i], sums[j]);
            }
    Captions captions;
    captions.texts = names;
    captions.nNamed = static_cast<int>(names.size());
    return captions;
}

struct RoomSlips {
    const CRoom* pRoom; // NULL for a slip of a tenancy no room holds
    const CCust* pCust;
    std::vector<const CBillMonth*> slips;
};

// Room by room, then each slip of a tenancy no room holds on a row of its own: the tab and
// the remittance count those too.
std::vector<RoomSlips> SlipsByRoom(const CBuilding& building, const COwnerStatementSlips& slips) {
    std::vector<RoomSlips> rooms;
    for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
        const CRoom* pRoom = building.m_arrRooms[r];
        const CCust* pCust =
            r < building.m_arrTenants.GetSize() ? building.m_arrTenants[r] : nullptr;
        rooms.push_back({pRoom, pCust, slips.OpenSlipsOf(pRoom->m_nCustId)});
    }
    for (const CBillMonth* pSlip : slips.OpenRoomlessSlips(building))
        rooms.push_back({nullptr, nullptr, {pSlip}});
    return rooms;
}

// --- 収入明細 ------------------------------------------------------------------------------

const int kDetailItems = 6; // caption slots shown: items, "その他" and "合計"
const int kOtherSlot = 4, kTotalSlot = 5;

// Whether a slip holds income that has no item column of its own.
bool HasUnnamedIncome(const std::vector<RoomSlips>& rooms, const Captions& captions) {
    for (const RoomSlips& room : rooms)
        for (const CBillMonth* pSlip : room.slips) {
            LONGLONG nRest = 0;
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
                const CBill& line = *pSlip->m_arrLines[k];
                if (CountsAsIncome(line, true) && captions.Find(line.m_strName) < 0)
                    nRest += line.GetValue();
            }
            if (nRest != 0)
                return true;
        }
    return false;
}

int IncomeDetail(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    COwnerStatementSlips slips(building, (GetAppEnv().m_dwOptions & ENV_PRORATA_COLLECTED) != 0);
    const std::vector<RoomSlips> rooms = SlipsByRoom(building, slips);
    Captions captions = CollectCaptions(slips.GetSlips(), kDetailItems, true);
    // Five items fill the five columns before "合計" only while nothing else needs a column:
    // otherwise the fifth goes into "その他", which has a cell of its own.
    if (captions.nNamed != 5 || HasUnnamedIncome(rooms, captions))
        captions.nNamed = std::min(captions.nNamed, kOtherSlot);
    captions.texts.resize(kDetailItems);
    for (int k = captions.nNamed; k < kDetailItems; ++k)
        captions.texts[static_cast<size_t>(k)].Empty();
    if (captions.nNamed < 5)
        captions.texts[kOtherSlot] = "その他";
    captions.texts[kTotalSlot] = "合計";

    int nRows = 0;
    for (const RoomSlips& room : rooms)
        nRows += std::max<int>(1, static_cast<int>(room.slips.size()));
    CTableItem& t = BeginOwnerTable(
        doc, {9, nRows + 2, 99, -99, {709, 4678, 6213, 7749, 9285, 10820, 12356, 13892, 15735}});
    for (int r = 0; r < nRows + 2; ++r)
        for (int c = 0; c < 9; ++c) {
            SelectCell(t, r, c);
            t.SetFontSize(24);
        }
    PutText(t, 0, 0, "部屋№", kAlignCentre);
    PutText(t, 0, 1, "入居者名", kAlignCentre);
    for (int k = 0; k < kDetailItems; ++k)
        PutText(t, 0, 2 + k, captions.texts[static_cast<size_t>(k)], kAlignCentre);
    PutText(t, 0, 8, "備　考", kAlignCentre);

    LONGLONG totals[kDetailItems] = {};
    int nRow = 1;
    for (const RoomSlips& room : rooms) {
        if (room.pRoom) {
            PutText(t, nRow, 0, room.pRoom->m_strRoomNo, kAlignRight);
            CString strName = room.pRoom->m_strName;
            if (strName.IsEmpty() && room.pCust)
                strName = room.pCust->m_settlement.m_strName;
            if (strName.IsEmpty())
                strName = "空室";
            PutText(t, nRow, 1, strName, kAlignLeft);
        } else {
            // As the payment statement shows it: no room, the slip's title.
            PutText(t, nRow, 0, "", kAlignRight);
            PutText(t, nRow, 1, room.slips.front()->m_strTitle, kAlignLeft);
        }
        for (size_t s = 0; s < room.slips.size(); ++s) {
            const CBillMonth& slip = *room.slips[s];
            if (s > 0)
                ++nRow;
            for (int c = 2; c <= 8; ++c)
                PutText(t, nRow, c, "", c == 8 ? kAlignLeft : kAlignRight);
            LONGLONG nUnnamed = 0, nAll = 0;
            for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
                const CBill& line = *slip.m_arrLines[k];
                if (!CountsAsIncome(line, true))
                    continue;
                const int nSlot = captions.Find(line.m_strName);
                if (nSlot >= 0) {
                    // A second line of the name shows in place of the first; both count.
                    PutAmount(t, nRow, 2 + nSlot, line.GetValue());
                    totals[nSlot] += line.GetValue();
                } else {
                    nUnnamed += line.GetValue();
                }
                nAll += line.GetValue();
            }
            if (nUnnamed != 0) {
                PutAmount(t, nRow, 2 + kOtherSlot, nUnnamed);
                totals[kOtherSlot] += nUnnamed;
            }
            PutAmount(t, nRow, 2 + kTotalSlot, nAll);
            totals[kTotalSlot] += nAll;
            PutText(t, nRow, 8, slip.m_strNote, kAlignLeft);
        }
        ++nRow;
    }
    PutText(t, nRows + 1, 1, "合　　計", kAlignCentre);
    for (int k = 0; k < kDetailItems; ++k)
        if (!captions.texts[static_cast<size_t>(k)].IsEmpty())
            PutAmount(t, nRows + 1, 2 + k, totals[k]);
    return EndOwnerTable(doc, strValue);
}

// --- 収支明細 and 収支内税 --------------------------------------------------------------------

const int kStatementItems = 5; // four items and "その他"

struct Income {
    Captions captions;
    LONGLONG sums[kStatementItems] = {};
    LONGLONG nA = 0;       // (A)
    LONGLONG nRentFee = 0; // the fee kept out of the rent
};

Income SumIncome(const CBuilding& building) {
    // These statements show the slips as they are stored; only the income detail and the
    // payment statement fold refunds.
    COwnerStatementSlips slips(building, FALSE);
    Income income;
    income.captions = CollectCaptions(slips.GetSlips(), kStatementItems, false);
    income.captions.nNamed = std::min(income.captions.nNamed, kStatementItems - 1);
    income.captions.texts.resize(kStatementItems);
    for (int k = income.captions.nNamed; k < kStatementItems; ++k)
        income.captions.texts[static_cast<size_t>(k)].Empty();
    income.captions.texts[kStatementItems - 1] = "その他";
    for (const RoomSlips& room : SlipsByRoom(building, slips))
        for (const CBillMonth* pSlip : room.slips)
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
                const CBill& line = *pSlip->m_arrLines[k];
                if (IsRentFeeLine(line)) {
                    income.nRentFee -= line.GetValue();
                    continue;
                }
                // Amount and tax together, named or not: the tax is the owner's income too.
                const int nSlot = income.captions.Find(line.m_strName);
                income.sums[nSlot >= 0 ? nSlot : kStatementItems - 1] += line.GetValue();
            }
    for (LONGLONG nSum : income.sums)
        income.nA += nSum;
    return income;
}

// The open deduction slips' lines, in slip and line order.
std::vector<const CBill*> OpenDeductionLines(const CBuilding& building) {
    std::vector<const CBill*> lines;
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            lines.push_back(pSlip->m_arrLines[k]);
    }
    return lines;
}

CTableItem& BeginStatement(CReplaceDoc& doc, int nRows, const Income& income) {
    CTableItem& t = BeginOwnerTable(doc, {4, nRows, 99, 142, {2653, 5103, 7690, 10206}});
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < 4; ++c) {
            SelectCell(t, r, c);
            t.SetFontSize(24);
        }
    for (int k = 0; k < kStatementItems; ++k) {
        const CString& strCaption = income.captions.texts[static_cast<size_t>(k)];
        if (strCaption.IsEmpty() || income.sums[k] == 0)
            continue;
        PutText(t, k, 0, strCaption, kAlignLeft);
        PutAmount(t, k, 1, income.sums[k]);
    }
    return t;
}

void EndStatement(CTableItem& t, int nRows, LONGLONG nRemittanceFee, LONGLONG nA, LONGLONG nB) {
    if (nRemittanceFee != 0) {
        PutText(t, nRows - 3, 2, "送金手数料", kAlignLeft);
        PutAmount(t, nRows - 3, 3, nRemittanceFee);
    }
    PutText(t, nRows - 2, 0, "合計（A)", kAlignCentre);
    PutAmount(t, nRows - 2, 1, nA);
    PutText(t, nRows - 2, 2, "合計（B)", kAlignCentre);
    PutAmount(t, nRows - 2, 3, nB);
    PutText(t, nRows - 1, 2, "お支払額(A-B)", kAlignCentre);
    PutAmount(t, nRows - 1, 3, nA - nB);
}

int IncomeStatement(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    const std::vector<const CBill*> deductions = OpenDeductionLines(building);
    LONGLONG nRemittanceFee = 0, nFeeTax = 0;
    int nCounter = 3;
    for (const CBill* pLine : deductions) {
        if (pLine->m_strName == "送金手数料")
            nRemittanceFee += pLine->GetValue();
        else if (pLine->m_strName == "管理手数料の消費税")
            nFeeTax += pLine->GetValue();
        else
            ++nCounter;
    }
    const Income income = SumIncome(building);
    const int nRows =
        std::max(7, nCounter + (nRemittanceFee != 0 ? 1 : 0) + (nFeeTax != 0 ? 2 : 0));
    CTableItem& t = BeginStatement(doc, nRows, income);

    LONGLONG nFee = income.nRentFee;
    for (const CBill* pLine : deductions)
        if (IsManagementFeeName(pLine->m_strName))
            nFee += pLine->GetValue();
    PutText(t, 0, 2, "管理手数料", kAlignLeft);
    PutAmount(t, 0, 3, nFee);
    int nRow = 1;
    if (nFeeTax != 0) {
        PutText(t, 1, 2, "管理手数料の消費税", kAlignLeft);
        PutAmount(t, 1, 3, nFeeTax);
        CString strSubtotal;
        strSubtotal.Format("(小計  %s)", FormatMoney(nFee + nFeeTax));
        PutText(t, 2, 3, strSubtotal, kAlignRight);
        nRow = 3;
    }
    LONGLONG nOther = 0;
    for (const CBill* pLine : deductions) {
        if (IsManagementFeeName(pLine->m_strName) || pLine->m_strName == "管理手数料の消費税")
            continue;
        nOther += pLine->GetValue();
        if (pLine->m_strName == "送金手数料")
            continue;
        PutText(t, nRow, 2, pLine->m_strName, kAlignLeft);
        PutAmount(t, nRow, 3, pLine->GetValue());
        ++nRow;
    }
    EndStatement(t, nRows, nRemittanceFee, income.nA, nOther + nFeeTax + nFee);
    return EndOwnerTable(doc, strValue);
}

int IncomeStatementTaxIncluded(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    const std::vector<const CBill*> deductions = OpenDeductionLines(building);
    LONGLONG nRemittanceFee = 0, nFeeTax = 0, nItemFees = 0, nDeductions = 0;
    int nExpenseRows = 0;
    for (const CBill* pLine : deductions) {
        nDeductions += pLine->GetValue();
        if (pLine->m_strName == "送金手数料")
            nRemittanceFee += pLine->GetValue();
        else if (pLine->m_strName == "管理手数料の消費税")
            nFeeTax += pLine->GetValue();
        else
            ++nExpenseRows;
        if (pLine->m_strName != "管理手数料" && IsManagementFeeName(pLine->m_strName))
            nItemFees += pLine->GetValue();
    }
    const Income income = SumIncome(building);
    const int nRows = std::max(7, 3 + nExpenseRows + (nRemittanceFee != 0 ? 1 : 0));
    CTableItem& t = BeginStatement(doc, nRows, income);

    // The fee with its tax; the fees of items ("…の管理手数料") have no row of their own and
    // are part of it, so that every deduction in (B) is shown.
    PutText(t, 0, 2, "管理手数料", kAlignLeft);
    PutAmount(t, 0, 3, income.nRentFee + nFeeTax + nItemFees);
    int nRow = 1;
    for (const CBill* pLine : deductions) {
        const CString& strName = pLine->m_strName;
        if (strName == "管理手数料の消費税" || strName == "送金手数料" ||
            (strName != "管理手数料" && IsManagementFeeName(strName)))
            continue;
        PutText(t, nRow, 2, strName, kAlignLeft);
        PutAmount(t, nRow, 3, pLine->GetValue());
        ++nRow;
    }
    EndStatement(t, nRows, nRemittanceFee, income.nA, nDeductions + income.nRentFee);
    return EndOwnerTable(doc, strValue);
}

} // namespace

int GetIncomeDetailTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                          CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の収入明細")
        return IncomeDetail(doc, strValue, *pBuilding);
    if (strName == "明細表の収支明細")
        return IncomeStatement(doc, strValue, *pBuilding);
    if (strName == "明細表の収支内税")
        return IncomeStatementTaxIncluded(doc, strValue, *pBuilding);
    return 0;
}
