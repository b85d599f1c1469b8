// The 振替 names: the direct-debit file the debit dialogs are building, bank or postal.
#include <vector>

#include "bank/BankInfo.h"
#include "bank/DebitFacts.h"
#include "bank/FbFile.h"
#include "bank/FbYubinFile.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Agency.h"
#include "model/DateText.h"
#include "model/Money.h"

namespace {

// Codes for SetAlign. PutDataRow passes them cell by cell, while the totals and blank rows take
// theirs from kValueAlign.
enum { kLeft = 0, kRight = 1, kCentre = 3 };
enum { kSingle = 1, kDotted = 5, kKeep = 15 };
// The three arrays below have one entry per column, but PutDataRow and PutTotalsRow address
// columns by literal numbers. Adding or moving a column means changing those numbers as well.
const int kColumns = 15;
const int kRowsPerPage = 16; // below the caption row
const int kRowHeight = 320;

// Right edges measured from a common origin, not widths: column 1 runs from 900 to 3547 and is
// thus 2647 wide. Widening one column means shifting every edge after it.
const UINT kColumnRight[kColumns] = {900,   3547,  4680,  5760,  6371,  7666,  8961, 10256,
                                     11551, 12846, 14141, 15436, 16731, 18026, 19321};
// The order must match PutDataRow: columns 7 to 12 show anParts[0] to anParts[5], column 13 what
// remains of the amount and column 14 the arrears.
const char* const kCaptions[kColumns] = {
    "コード", "口座名義人", "銀行ｺｰﾄﾞ", "支店名", "種",   "口座番号", "依頼金額", "家賃",
    "共益費", "駐車料",     "水道料",   "衛生費", "自振", "その他",   "(延滞金)"};
const BYTE kValueAlign[kColumns] = {kCentre, kLeft,  kCentre, kCentre, kCentre,
                                    kCentre, kRight, kRight,  kRight,  kRight,
                                    kRight,  kRight, kRight,  kRight,  kRight};
// One data record of either file, as the list shows it.
struct DebitLine {
    CString strHolder;
    CString strCode;       // bank and branch code, or the passbook symbol
    CString strBranchName; // bank file only
    CString strType;       // bank file only
    CString strNumber;     // account or passbook number
    int nAmount = 0;
    // The tenancy and bill of the record as the run copied them (columns 0, 1, 7-14).
    CDebitFacts facts;
};

// The header and trailer fields of either file, and its records.
struct DebitFile {
    // Set only for the postal file, which fills neither the branch fields nor the account type.
    // Readers test this flag before using them, since an nAccountType of 0 would otherwise read as
    // 当座.
    bool bPostal = false;
    CString strBankNameField, strBankCode, strBranchCode, strBranchNameField, strNumber;
    CString strRequesterName, strRequesterCode;
    CDate date;
    BYTE nAccountType = 0;
    // Count and total as the trailer states them, used for 振替の件数 and 振替の合計. The totals row of the
    // list counts and adds the records itself.
    int nCount = 0;
    LONGLONG nTotal = 0;
    std::vector<DebitLine> lines;
};

// Brings either file into one common form, so that the code after it needs only bPostal to tell
// them apart. The bank file is asked for first and wins if both are present; with neither, the
// result is false and f stays as it was.
bool ReadDebitFile(DebitFile& f) {
    if (const CFbFile* p = GetAgency()->DocRecordAs<CFbFile>(docRecordDebitFile)) {
        const CFbHeaderRecord& h = p->m_header;
        f.strBankNameField = h.m_strBankName;
        f.strBankCode = h.m_strBankCode;
        f.strBranchCode = h.m_strBranchCode;
        f.strBranchNameField = h.m_strBranchName;
        f.strNumber = h.m_strAccountNumber;
        f.strRequesterName = h.m_strRequesterName;
        f.strRequesterCode = h.m_strRequesterCode;
        f.date = h.m_date;
        f.nAccountType = h.m_nAccountType;
        f.nCount = p->m_trailer.m_nCount;
        f.nTotal = p->m_trailer.m_nTotal;
        for (INT_PTR i = 0; i < p->m_arrRecords.GetSize(); ++i) {
            const CFbDataRecord& r = *p->m_arrRecords[i];
            DebitLine line;
            line.strHolder = r.m_strName;
            line.strCode = r.m_strBankCode + r.m_strBranchCode;
            line.strBranchName = r.m_strBranchName;
            // Type 1 is shown as ordinary and any other value as current, the same split that
            // 振替の種別 makes for the header.
            line.strType = r.m_nAccountType == 1 ? "(普)" : "(当)";
            line.strNumber = r.m_strAccountNumber;
            line.nAmount = r.m_nAmount;
            line.facts = r.m_facts;
            f.lines.push_back(line);
        }
        return true;
    }
    if (const CFbYubinFile* p = GetAgency()->DocRecordAs<CFbYubinFile>(docRecordPostalDebitFile)) {
        const CFbYubinHeaderRecord& h = p->m_header;
        f.bPostal = true;
        f.strBankNameField = h.m_strBankName;
        f.strBankCode = h.m_strBankCode;
        f.strNumber = h.m_strNumber;
        f.strRequesterName = h.m_strRequesterName;
        f.strRequesterCode = h.m_strRequesterCode;
        f.date = h.m_dateDebit;
        f.nCount = p->m_trailer.m_nCount;
        f.nTotal = p->m_trailer.m_nTotal;
        for (INT_PTR i = 0; i < p->m_arrRecords.GetSize(); ++i) {
            const CFbYubinDataRecord& r = *p->m_arrRecords[i];
            DebitLine line;
            line.strHolder = r.m_strName;
            line.strCode = r.m_strSymbol;
            line.strNumber = r.m_strNumber;
            line.nAmount = r.m_nAmount;
            line.facts = r.m_facts;
            f.lines.push_back(line);
        }
        return true;
    }
    return false;
}

// Column comes before row in the arguments. The cell stays current afterwards, so a caller that
// then sets a row height selects its row again.
void Put(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetText(lpszText);
    t.SetAlign(nAlign);
    t.SetVAlign(1);
    t.SetFontSize(20);
}

void RuleRow(CTableItem& t, int nRow, BYTE nTop, BYTE nBottom) {
    for (int c = 0; c < kColumns; ++c) {
        t.SetCurRow(static_cast<short>(nRow));
        t.SetCurCol(static_cast<short>(c));
        t.SetBorders(nTop, 0, nBottom, 0);
    }
}

void PutCaptions(CTableItem& t) {
    for (int c = 0; c < kColumns; ++c)
        Put(t, c, 0, kCaptions[c], c == 1 ? kLeft : kCentre);
    RuleRow(t, 0, kSingle, kSingle);
    t.SetCurRow(0);
    t.SetRowHeight(-kRowHeight);
}

// Fills one record's row and adds it to the running totals: pTotals[0] is the amount, [1] to [6]
// the parts and [7] the remainder. Call it once per record, or the totals count it twice.
void PutDataRow(CTableItem& t, int nRow, const DebitFile& f, const DebitLine& line,
                LONGLONG* pTotals) {
    Put(t, 0, nRow, line.facts.strMgmtNo, kCentre);
    CString strName = line.strHolder + "\r\n" + line.facts.strBuildingName;
    Put(t, 1, nRow, strName, kLeft);
    // Holder and building name share this cell on two lines, so it alone gets its own line
    // spacing.
    t.GetCell(1, nRow)->m_nLineSpacing = -240;
    Put(t, 2, nRow, line.strCode, kCentre);
    Put(t, 3, nRow, f.bPostal ? "" : static_cast<LPCSTR>(line.strBranchName), kCentre);
    Put(t, 4, nRow, f.bPostal ? "" : static_cast<LPCSTR>(line.strType), kCentre);
    Put(t, 5, nRow, line.strNumber, kCentre);
    Put(t, 6, nRow, FormatMoney(line.nAmount), kRight);
    pTotals[0] += line.nAmount;
    // Starts at the full amount and loses each part in turn. With 80,000 debited and parts of
    // 60,000, 5,000 and 10,000, その他 shows 5,000; parts larger than the amount make it negative.
    // The columns from 家賃 to その他 therefore add up to 依頼金額.
    LONGLONG nOther = line.nAmount;
    for (int k = 0; k < 6; ++k) {
        const int nPart = line.facts.anParts[k];
        Put(t, 7 + k, nRow, FormatMoney(nPart), kRight);
        pTotals[1 + k] += nPart;
        nOther -= nPart;
    }
    Put(t, 13, nRow, FormatMoney(nOther), kRight);
    pTotals[7] += nOther;
    // Arrears are shown for information: they are neither taken off the remainder nor added to the
    // totals, so column 14 stays empty in the totals row.
    Put(t, 14, nRow, FormatMoney(line.facts.nArrears), kRight);
}

void PutTotalsRow(CTableItem& t, int nRow, int nCount, const LONGLONG* pTotals) {
    // Every cell first gets its alignment and font size with an empty text; the labels and sums
    // are then written over it.
    for (int c = 0; c < kColumns; ++c)
        Put(t, c, nRow, "", kValueAlign[c]);
    Put(t, 3, nRow, "合計件数", kValueAlign[3]);
    Put(t, 4, nRow, FormatIntOrEmpty(nCount, FALSE), kValueAlign[4]);
    Put(t, 5, nRow, "合計金額", kValueAlign[5]);
    for (int k = 0; k < 8; ++k)
        Put(t, 6 + k, nRow, FormatMoney(pTotals[k]), kRight);
}

// The line break in column 1 gives an empty row the same two lines as a record's holder and
// building.
void PutBlankRow(CTableItem& t, int nRow) {
    for (int c = 0; c < kColumns; ++c)
        Put(t, c, nRow, c == 1 ? "\r\n" : "", kValueAlign[c]);
    // The line above is the bottom of the row before, which keeps its own.
    RuleRow(t, nRow, kKeep, 0);
    t.SetCurRow(static_cast<short>(nRow));
    t.SetRowHeight(-kRowHeight);
}

// Pages of 16 records under a caption row each; the totals row takes the first free row,
// so a list that fills its last page exactly gets one page more for it.
void RenderDebitList(CReplaceDoc& doc, const DebitFile& f, CString& strValue) {
    strValue.Empty();
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    // Declared outside the page loop, so that the totals row covers the whole list and not just
    // its last page.
    LONGLONG totals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int nRecords = static_cast<int>(f.lines.size());
    bool bTotalsDone = false;
    // The <= lets an empty list still produce one table, with captions, a totals row and 15 blank
    // rows. With 20 records the second table holds four records, the totals in row 5 and blanks
    // from row 6.
    for (int nStart = 0; nStart <= nRecords; nStart += kRowsPerPage) {
        // Each page is a table created afresh, so its geometry, font and captions are set again
        // every time.
        t.Create(kColumns, kRowsPerPage + 1);
        t.SetCellGap(99);
        t.SetRowIndent(-99);
        for (int c = 0; c < kColumns; ++c)
            t.SetColumnRight(c, kColumnRight[c]);
        if (doc.m_nDefaultFont >= 0)
            t.m_nDefFont = static_cast<short>(doc.m_nDefaultFont);
        PutCaptions(t);
        for (int nRow = 1; nRow <= kRowsPerPage; ++nRow) {
            // Row 0 holds the captions, hence the -1: row 3 of the second page is 16 + 3 - 1,
            // record index 18.
            const int i = nStart + nRow - 1;
            const BYTE nTop = nRow == 1 ? kSingle : kDotted;
            if (i < nRecords) {
                const DebitLine& line = f.lines[static_cast<size_t>(i)];
                PutDataRow(t, nRow, f, line, totals);
            } else if (!bTotalsDone) {
                PutTotalsRow(t, nRow, nRecords, totals);
                bTotalsDone = true;
            } else {
                PutBlankRow(t, nRow);
                // PutBlankRow has set its own borders and height, which the lines below would
                // overwrite.
                continue;
            }
            RuleRow(t, nRow, nTop, kDotted);
            t.SetCurRow(static_cast<short>(nRow));
            t.SetRowHeight(kRowHeight);
        }
        // The document's buffer holds one page at a time; strValue collects them all.
        doc.m_strTableText.Empty();
        t.Render(doc.m_strTableText, doc.m_nOutputKind);
        strValue += doc.m_strTableText;
        if (nStart + kRowsPerPage < nRecords)
            t.AppendPageBreak(strValue);
    }
    t.CloseXlsxBook();
}

} // namespace

// Reads the file anew for each name, so a value reflects the records as they stand at that moment.
// Plain texts return 1; only the rendered table returns 0.
int CPlaceholderValues::GetTransferValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue) {
    DebitFile f;
    // The agency is tested first because ReadDebitFile uses it unchecked. Without an agency or a
    // debit file, each name becomes an empty text.
    if (!GetAgency() || !ReadDebitFile(f)) {
        strValue.Empty();
        return 1;
    }
    // The katakana names give the bank and branch as the file's header spells them; 銀行名 and 支店名
    // are looked up by code in the bank list instead.
    if (strName == "振替のギンコウメイ")
        strValue = f.strBankNameField;
    else if (strName == "振替の銀行名")
        strValue = GetAgency()->GetBankInfo().GetBankName(f.strBankCode);
    else if (strName == "振替の銀行コード")
        strValue = f.strBankCode;
    else if (strName == "振替の支店名")
        strValue =
            f.bPostal
                ? CString()
                : CString(GetAgency()->GetBankInfo().GetBranchName(f.strBankCode, f.strBranchCode));
    else if (strName == "振替のシテンメイ")
        strValue = f.bPostal ? CString() : f.strBranchNameField;
    else if (strName == "振替の支店コード")
        strValue = f.bPostal ? CString() : f.strBranchCode;
    else if (strName == "振替の引落日")
        strValue = FormatDateText(f.date, FALSE);
    else if (strName == "振替の種別")
        strValue = f.bPostal ? "" : f.nAccountType == 1 ? "普通" : "当座";
    else if (strName == "振替の番号")
        strValue = f.strNumber;
    else if (strName == "振替の名義")
        strValue = f.strRequesterName;
    else if (strName == "振替の委託コード")
        strValue = f.strRequesterCode;
    else if (strName == "振替の件数")
        strValue = FormatIntOrEmpty(f.nCount, FALSE);
    else if (strName == "振替の合計")
        strValue = FormatMoney(f.nTotal);
    else if (strName == "振替の明細表") {
        RenderDebitList(doc, f, strValue);
        return 0;
    }
    return 1;
}
