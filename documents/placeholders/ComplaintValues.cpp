/*
 * Answers the complaint and estimate placeholders of a document from the record the agency
 * currently holds for it. Both methods fetch that record, compare the placeholder's name with a
 * fixed chain of names and put the matching field into strValue; without a record they leave
 * strValue as it came. Plain values return 1. The estimate's line table is the exception: it is
 * built in the document's shared table model, rendered into m_strTableText, copied from there and
 * answered with 0.
 */
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/TenantText.h"
#include "model/Agency.h"
#include "model/Cleme.h"
#include "model/DateText.h"
#include "model/Demand.h"
#include "model/Money.h"

namespace {

// The words that make an addressee a body rather than a person; both bracket widths, as
// people type either.
const char* const kOrganisationWords[] = {
    "会社",     "組合",   "ＩＮＣ",   "協会",   "市役所",   "区役所", "役場",   "事務所",
    "社団法人", "料金課", "センター", "金庫",   "法人",     "税務署", "(株)",   "(有)",
    "公庫",     "（株）", "（有）",   "（財）", "(財)",     "（相）", "(相)",   "銀行",
    "分室",     "事業団", "監督署",   "支店",   "本部",     "支部",   "営業所", "営業課",
    "営業部",   "基金",   "（社）",   "(社)",   "ショップ", "産業",   "興産"};

// One word anywhere in the name is enough, and the order of the list does not matter.
// GetEstimateValue adds 御中 after such a name and 様 after any other, so a new kind of body needs
// nothing but its word in the list.
BOOL IsOrganisation(const CString& strAddressee) {
    for (const char* pszWord : kOrganisationWords)
        if (strAddressee.Find(pszWord) >= 0)
            return TRUE;
    return FALSE;
}

enum { kLeft = 0, kRight = 1, kCentre = 3 };
// An estimate with fewer lines than kEstimateMinLines is filled up with blank rows, so a short one
// still looks like a form.
enum { kEstimateCols = 6, kEstimateMinLines = 5 };
const BYTE kThin = 0x01;
const BYTE kThick = 0x11; // single, 30 twips

// Positions from the left and not widths: the second column is 5220 - 4500 = 720 wide. Widening
// one column means moving the edges after it as well.
const UINT kEstimateRight[kEstimateCols] = {4500, 5220, 5940, 7020, 8280, 10260};
const char* const kEstimateCaptions[kEstimateCols] = {"品名・仕様", "数量",   "単位",
                                                      "単価",       "金　額", "摘　　　　要"};
// Used for the blank filler rows; the rows with data name the same alignments in their own calls,
// so a change belongs in both places.
const BYTE kEstimateAlign[kEstimateCols] = {kLeft, kRight, kCentre, kRight, kRight, kLeft};

// The column comes before the row here. The cell has to be selected first, because SetText and
// SetAlign work on the current one.
void Put(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

void PutAmount(CTableItem& t, int nCol, int nRow, LONGLONG nAmount) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    // Handed over as a number with no unit, not as formatted text.
    t.SetNumber(nAmount, nullptr, 0);
    t.SetAlign(kRight);
}

// Adds the stored line amounts and does not multiply quantity by price again. The subtotal row and
// the 見積の金額 placeholder both use it, so they agree; an estimate without lines gives 0.
LONGLONG SumOfLines(const CDemand& demand) {
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; i < demand.m_arrItems.GetSize(); ++i)
        nSum += demand.m_arrItems[i]->m_nAmount;
    return nSum;
}

// The lines of the estimate, at least five rows of them, between a caption row and a
// subtotal row framed by thick lines; thin lines part the columns, the outer edges have none.
void RenderEstimateLines(CReplaceDoc& doc, const CDemand& demand) {
    CTableItem& t = doc.m_tableItem;
    const int nLines = static_cast<int>(demand.m_arrItems.GetSize());
    // Three lines give 5 + 2 = 7 rows, eight lines give 8 + 2 = 10. The extra two are the caption
    // row and the subtotal row.
    const int nRows = (nLines > kEstimateMinLines ? nLines : kEstimateMinLines) + 2;
    const int nLast = nRows - 1;

    // The table model belongs to the document and is used again for other tables, so it is reset
    // before the new size and edges are set.
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    t.SetDefaultFontSize(20);
    // A negative number means the document names no font, and the table then keeps its own.
    if (doc.m_nDefaultFont >= 0)
        t.m_nDefFont = static_cast<short>(doc.m_nDefaultFont);
    t.Create(kEstimateCols, nRows);
    for (int c = 0; c < kEstimateCols; ++c)
        t.SetColumnRight(c, kEstimateRight[c]);

    for (int c = 0; c < kEstimateCols; ++c)
        Put(t, c, 0, kEstimateCaptions[c], c == 0 ? kLeft : kCentre);
    // Line i goes to row i + 1, below the captions.
    for (int i = 0; i < nLines; ++i) {
        const CDemandItem& item = *demand.m_arrItems[i];
        CString strQuantity;
        strQuantity.Format("%d", item.m_nQuantity);
        Put(t, 0, i + 1, item.m_strProduct, kLeft);
        Put(t, 1, i + 1, strQuantity, kRight);
        Put(t, 2, i + 1, item.m_strUnit, kCentre);
        PutAmount(t, 3, i + 1, item.m_nUnitPrice);
        PutAmount(t, 4, i + 1, item.m_nAmount);
        Put(t, 5, i + 1, item.m_strMemo, kLeft);
    }
    // With three lines this fills rows 4 and 5; with five or more it does nothing.
    for (int r = nLines + 1; r < nLast; ++r)
        for (int c = 0; c < kEstimateCols; ++c)
            Put(t, c, r, "", kEstimateAlign[c]);
    for (int c = 0; c < kEstimateCols; ++c) {
        if (c == 0)
            Put(t, c, nLast, "小合計", kLeft);
        else if (c == 4)
            PutAmount(t, c, nLast, SumOfLines(demand));
        else
            Put(t, c, nLast, "", c == 5 ? kLeft : kCentre);
    }

    // Every line is set from both sides alike, so a neighbour never disagrees.
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < kEstimateCols; ++c) {
            CCellItem& cell = *t.GetCell(c, r);
            // With seven rows nLast is 6. The thick lines are the top and bottom of row 0, met by
            // the top of row 1, and the bottom of row 5, met by the top and bottom of row 6.
            cell.m_nTop = r <= 1 || r == nLast ? kThick : kThin;
            cell.m_nBottom = r == 0 || r >= nLast - 1 ? kThick : kThin;
            cell.m_nLeft = c == 0 ? 0 : kThin;
            cell.m_nRight = c == kEstimateCols - 1 ? 0 : kThin;
        }
    }

    // Cleared first so that no text of an earlier table is left in it.
    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    // The workbook is closed after rendering, and for that output kind alone.
    if (doc.m_nOutputKind == CReplaceDoc::kXlsx)
        t.CloseXlsxBook();
}

} // namespace

// Returns 1 in every case. A name that matches nothing leaves strValue unchanged, unlike the
// estimate's method, which then writes "---".
int CPlaceholderValues::GetComplaintValue(CReplaceDoc& /*doc*/, const CString& strName,
                                          CString& strValue) {
    CAgency* pAgency = GetAgency();
    const CCleme* pCleme = pAgency ? pAgency->DocRecordAs<CCleme>(docRecordComplaint) : nullptr;
    if (!pCleme)
        return 1;
    const CCleme& cleme = *pCleme;
    if (strName == "クレームの受付日")
        strValue = FormatDateText(cleme.m_dateReceived, FALSE);
    else if (strName == "クレームの受付者")
        strValue = cleme.m_strReceivedBy;
    else if (strName == "クレームの完了日")
        strValue = FormatDateText(cleme.m_dateDone, FALSE);
    else if (strName == "クレームの内容")
        strValue = cleme.m_strSubject;
    else if (strName == "クレームの詳細内容")
        strValue = cleme.m_strDetail;
    else if (strName == "クレームの現場状況")
        strValue = cleme.m_strSiteState;
    else if (strName == "クレームの現場確認者")
        strValue = cleme.m_strSiteChecker;
    else if (strName == "クレームの作業委託業者")
        strValue = cleme.m_strVendor;
    else if (strName == "クレームの建物名")
        strValue = cleme.m_strBuildingName;
    else if (strName == "クレームの部屋番号")
        strValue = cleme.m_strRoomNo;
    else if (strName == "クレームの入居者")
        strValue = cleme.m_strTenantName;
    else if (strName == "クレームの電話番号")
        strValue = cleme.m_strTel;
    else if (strName == "クレームの携帯電話")
        strValue = cleme.m_strMobile;
    else if (strName == "クレームの処理状況")
        strValue = cleme.m_strProgress;
    return 1;
}

// The return value goes with the kind of output: 1 for plain text, including the "---" for an
// unknown name, and 0 once the line table has been drawn.
int CPlaceholderValues::GetEstimateValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue) {
    CAgency* pAgency = GetAgency();
    const CDemand* pDemand = pAgency ? pAgency->DocRecordAs<CDemand>(docRecordEstimate) : nullptr;
    if (!pDemand)
        return 1;
    const CDemand& demand = *pDemand;
    if (strName == "見積の番号")
        strValue = demand.m_strNumber;
    else if (strName == "見積の宛名")
        strValue =
            demand.m_strAddressee + (IsOrganisation(demand.m_strAddressee) ? " 御中" : " 様");
    else if (strName == "見積の納入期日")
        strValue = TypedDateText(demand.m_strDeliveryDate);
    else if (strName == "見積の納入場所")
        strValue = demand.m_strDeliveryPlace;
    else if (strName == "見積の有効期限")
        strValue = demand.m_strValidUntil;
    else if (strName == "見積の取引条件")
        strValue = demand.m_strTerms;
    else if (strName == "見積の担当者")
        strValue = demand.m_strInCharge;
    else if (strName == "見積の税込額")
        strValue = FormatMoney(demand.m_nTotal);
    else if (strName == "見積の金額")
        strValue = FormatMoney(SumOfLines(demand));
    else if (strName == "見積の明細" || strName == "見積の支払明細") {
        // Templates spell the table as the vocabulary walks it; the longer form is taken too.
        RenderEstimateLines(doc, demand);
        // Copied at once, since the next table drawn in this document overwrites m_strTableText.
        strValue = doc.m_strTableText;
        return 0;
    } else
        strValue = "---";
    return 1;
}
