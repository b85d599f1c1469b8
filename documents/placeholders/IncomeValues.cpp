// 収支: the yearly income statement of one building for its owner — the statement's year
// as era texts and a table of what each month's remittances paid the owner, from the
// building's own slips and those moved to the slip archive.

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "documents/placeholders/ManagementReport.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/DateText.h"
#include "model/Obvention.h"

namespace {

// The slips' transient state bit that marks them counted while the table is built.
const BYTE kCounted = 0x02;
const BYTE kSingle = 0x01;
const short kSize = 21;

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// The year the statement counts, in its heading and its table alike: the one its place
// gave the run (the yearly income tab's choice), else last year, the tab's first choice.
int StatementYear(const CReplaceDoc& doc) {
    return doc.m_script.m_nReportYear != 0 ? doc.m_script.m_nReportYear : Today().GetYear() - 1;
}

// "令和 8年1月": the era of the first day of the month, by the toolkit's eras.
CString EraMonthText(int nYear, int nMonth) {
    static const struct {
        char cInitial;
        const char* pszName;
    } kEras[] = {{'M', "明治"}, {'T', "大正"}, {'S', "昭和"}, {'H', "平成"}, {'R', "令和"}};
    int nEraYear = 0;
    const char cInitial = GetEraInitial(nYear, nMonth, 1, &nEraYear);
    CString s;
    for (const auto& era : kEras)
        if (era.cInitial == cInitial)
            s.Format("%s%2d年%d月", era.pszName, nEraYear, nMonth);
    return s;
}

BOOL EndsWith(const CString& strText, LPCSTR lpszTail) {
    const int n = static_cast<int>(strlen(lpszTail));
    return strText.GetLength() >= n && strText.Right(n) == lpszTail;
}

CPayBuilding* ArchivedOf(const CBuilding& building) {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return nullptr;
    CBuildingArchive& archive = pAgency->GetBuildingArchive();
    for (INT_PTR i = 0; i < archive.m_arrBuildings.GetSize(); ++i)
        if (archive.m_arrBuildings[i]->m_nBuildingId == building.m_nBuildingId)
            return archive.m_arrBuildings[i];
    return nullptr;
}

void ClearCounted(CBillMonthArray& slips) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        slips[i]->m_nState &= ~kCounted;
}

struct CMonthSums {
    LONGLONG nIncome = 0, nFee = 0, nFeeTax = 0, nTransfer = 0, nOther = 0;
    LONGLONG nKey = 0, nDeposit = 0, nRenewal = 0;
    LONGLONG Transferred() const {
        return nIncome + nKey + nDeposit + nRenewal - (nFee + nFeeTax) - nTransfer - nOther;
    }
};

// The deduction slips of the owner slip's month not counted yet. A negative line that is
// neither a fee, its tax nor the transfer charge gives money back to the owner: it lowers the
// other deductions rather than vanishing from the statement.
void CountDeductions(CBillMonthArray& slips, const CDate& month, CMonthSums& sums) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
        CBillMonth& slip = *slips[i];
        if ((slip.m_nState & kCounted) || slip.m_dateMonth.GetYear() != month.GetYear() ||
            slip.m_dateMonth.GetMonth() != month.GetMonth())
            continue;
        for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
            const CBill& line = *slip.m_arrLines[k];
            if (line.m_strName == "送金手数料")
                sums.nTransfer += line.GetValue();
            else if (line.m_strName == "管理手数料" || EndsWith(line.m_strName, "の管理手数料"))
                sums.nFee += line.GetValue();
            else if (line.m_strName == "管理手数料の消費税")
                sums.nFeeTax += line.GetValue();
            else
                sums.nOther += line.GetValue();
        }
        slip.m_nState |= kCounted;
    }
}

void PutHeader(CTableItem& t, int nRow, int nCol, LPCSTR lpszText) {
    PutText(t, nRow, nCol, lpszText, kAlignCentre);
    t.SetFontSize(kSize);
    t.SetBorders(kSingle, kSingle, kSingle, kSingle);
}

void PutMergedHeader(CTableItem& t, int nFirst, int nLast, LPCSTR lpszText) {
    // A merged cell joins the cell after it: the run's text stands in its last cell.
    for (int c = nFirst; c < nLast; ++c) {
        SelectCell(t, 0, c);
        t.SetMerged();
        t.SetBorders(kSingle, kSingle, kSingle, kSingle);
    }
    PutHeader(t, 0, nLast, lpszText);
}

void PutFigure(CTableItem& t, int nRow, int nCol, LONGLONG n) {
    PutAmount(t, nRow, nCol, n);
    t.SetFontSize(kSize);
    t.SetBorders(kSingle, kSingle, kSingle, kSingle);
}

int RenderYearTable(CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    const int nYear = StatementYear(doc);
    if (CAgency* pAgency = GetAgency())
        pAgency->GetBuildingArchive().Load();
    CPayBuilding* pArchived = ArchivedOf(building);

    CTableItem& t =
        BeginOwnerTable(doc, {10,
                              15,
                              99,
                              -108,
                              {1944, 3996, 6048, 8100, 9000, 11015, 13031, 15046, 17062, 18970},
                              kSize});
    // The owner's deduction slips are the settlement list (the fee, its tax, the transfer
    // charge and what was paid for the owner).
    ClearCounted(building.m_arrOwnerSlips);
    ClearCounted(building.m_arrSettlements);
    if (pArchived) {
        ClearCounted(pArchived->m_arrOwnerSlips);
        ClearCounted(pArchived->m_arrSettlements);
    }

    PutMergedHeader(t, 0, 3, "賃　　料　　等");
    PutHeader(t, 0, 4, "月");
    PutMergedHeader(t, 5, 8, "契　　約　　金　　等");
    PutHeader(t, 0, 9, "振込金額合計");
    static const char* const kCaptions[] = {
        "収入合計", "管理手数料", "振込手数料", "その他差引", "",
        "礼金",     "敷金",       "更新料",     "　",         ""};
    for (int c = 0; c < 10; ++c)
        PutHeader(t, 1, c, kCaptions[c]);

    CMonthSums year;
    LONGLONG nYearTransferred = 0;
    for (int m = 1; m <= 12; ++m) {
        // What the month's remittances closed, the building's before the archive's.
        CClosedSlips closed;
        auto addClosed = [&](const CObventionArray& remittances) {
            for (INT_PTR i = 0; i < remittances.GetSize(); ++i) {
                const CObvention& r = *remittances[i];
                if (r.m_dateReceived.GetYear() == nYear && r.m_dateReceived.GetMonth() == m)
                    closed.Add(r);
            }
        };
        addClosed(building.m_arrRemittances);
        if (pArchived)
            addClosed(pArchived->m_arrRemittances);

        CMonthSums sums;
        auto walk = [&](CBillMonthArray& slips) {
            for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                CBillMonth& slip = *slips[i];
                if ((slip.m_nState & kCounted) || !closed.Claim(slip.m_strNumber, slip.m_strTitle))
                    continue;
                sums.nIncome += slip.GetTotal(CBillMonth::totalPositive);
                sums.nFee -= slip.GetTotal(CBillMonth::totalNotPositive);
                const int nKey = slip.GetTotalOfNames("礼金");
                const int nDeposit = slip.GetTotalOfNames("敷金|保証金");
                const int nRenewal = slip.GetTotalOfNames("更新料");
                sums.nIncome -= static_cast<LONGLONG>(nKey) + nDeposit + nRenewal;
                sums.nKey += nKey;
                sums.nDeposit += nDeposit;
                sums.nRenewal += nRenewal;
                slip.m_nState |= kCounted;
                CountDeductions(building.m_arrSettlements, slip.m_dateMonth, sums);
                if (pArchived)
                    CountDeductions(pArchived->m_arrSettlements, slip.m_dateMonth, sums);
            }
        };
        walk(building.m_arrOwnerSlips);
        if (pArchived)
            walk(pArchived->m_arrOwnerSlips);

        const int nRow = m + 1;
        PutFigure(t, nRow, 0, sums.nIncome);
        PutFigure(t, nRow, 1, sums.nFee + sums.nFeeTax);
        PutFigure(t, nRow, 2, sums.nTransfer);
        PutFigure(t, nRow, 3, sums.nOther);
        CString strMonth;
        strMonth.Format("%d", m);
        PutHeader(t, nRow, 4, strMonth);
        PutFigure(t, nRow, 5, sums.nKey);
        PutFigure(t, nRow, 6, sums.nDeposit);
        PutFigure(t, nRow, 7, sums.nRenewal);
        PutHeader(t, nRow, 8, "");
        t.SetAlign(kAlignRight);
        PutFigure(t, nRow, 9, sums.Transferred());

        year.nIncome += sums.nIncome;
        year.nFee += sums.nFee + sums.nFeeTax;
        year.nTransfer += sums.nTransfer;
        year.nOther += sums.nOther;
        year.nKey += sums.nKey;
        year.nDeposit += sums.nDeposit;
        year.nRenewal += sums.nRenewal;
        nYearTransferred += sums.Transferred();
    }
    PutFigure(t, 14, 0, year.nIncome);
    PutFigure(t, 14, 1, year.nFee);
    PutFigure(t, 14, 2, year.nTransfer);
    PutFigure(t, 14, 3, year.nOther);
    PutHeader(t, 14, 4, "合計");
    PutFigure(t, 14, 5, year.nKey);
    PutFigure(t, 14, 6, year.nDeposit);
    PutFigure(t, 14, 7, year.nRenewal);
    PutHeader(t, 14, 8, "");
    PutFigure(t, 14, 9, nYearTransferred);
    return EndOwnerTable(doc, strValue);
}

} // namespace

int GetYearlyIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "収支の期間開始") {
        strValue = EraMonthText(StatementYear(doc), 1);
    } else if (strName == "収支の期間終了") {
        strValue = EraMonthText(StatementYear(doc), 12);
    } else if (strName == "収支の明細表１") {
        return pBuilding ? RenderYearTable(doc, strValue, *pBuilding) : 0;
    }
    return 1;
}
