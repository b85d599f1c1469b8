/*
 * Fills a captioned total row in the generator's current table, finds a building's slips by
 * number, and settles the period a report covers. The row filler moves the table's current row and
 * column as it goes, so each text, alignment and border lands in the cell selected just before it.
 * The period is kept in doc.m_script, where later code of the same document reads it.
 */
#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/ObvSub.h"
#include "documents/placeholders/StatementTables.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/DateText.h"

int FillRowWithTotal(CReplaceDoc& doc, int nRow, const char* pszCaption, const char* pszNames,
                     CBuilding* pBuilding, BOOL bNoSpacing, int nSpacing) {
    CTableItem& table = doc.m_tableItem;
    // A row outside the table throws here, before anything is written.
    table.SetCurRow(static_cast<short>(nRow));
    table.SetCurCol(0);
    table.SetText(pszCaption);
    table.SetAlign(3);
    table.SetLeftBorder(0x11);
    // Spacing is stored negated and only on the caption cell in column 0; the amount cell keeps
    // its own.
    if (!bNoSpacing)
        table.GetCell(0, nRow)->m_nLineSpacing = -nSpacing;
    table.SetCurCol(1);
    const int nTotal = SumAgencyCollectedItems(pBuilding, pszNames);
    table.SetNumber(nTotal);
    table.SetAlign(1);
    return nTotal;
}

namespace {

CBillMonth* FindSlip(const CBillMonthArray& arrSlips, const char* pszSlipNumber) {
    for (INT_PTR i = 0; i < arrSlips.GetSize(); ++i) {
        if (arrSlips[i]->m_strNumber == pszSlipNumber)
            return arrSlips[i];
    }
    return nullptr;
}

} // namespace

CBillMonth* FindFeeSlipByNumber(CBuilding* pBuilding, const char* pszSlipNumber) {
    return FindSlip(pBuilding->m_arrFeeSlips, pszSlipNumber);
}

// Goes by the slip number, despite its name, and searches the owner slips, where
// FindFeeSlipByNumber searches the fee slips.
CBillMonth* FindMonthItemByName(CBuilding* pBuilding, const char* pszSlipNumber) {
    return FindSlip(pBuilding->m_arrOwnerSlips, pszSlipNumber);
}

// The period is asked once; leaving the question ends the document (and its run), as a
// report of no period would report nothing.
void EnsureTermSelected(CReplaceDoc& doc) {
    if (doc.m_script.m_dateFrom.GetYear() != 0)
        return;
    CDate today;
    today.SetToday();
    CDate from = today;
    from.PrevMonth();
    CString strFrom = FormatDateText(from, FALSE);
    CString strTo = FormatDateText(today, FALSE);
    // Cancelling throws before m_script is touched, so the period stays unset.
    if (!doc.Ui().AskTerm(strFrom, strTo))
        throw CDocumentCancelled();
    ParseDateText(strFrom, doc.m_script.m_dateFrom, TRUE);
    ParseDateText(strTo, doc.m_script.m_dateTo, TRUE);
}
