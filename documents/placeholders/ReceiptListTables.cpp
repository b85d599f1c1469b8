// "明細表の入金のタイプ１" and "明細表の入金のタイプ２": the receipts of the period over every
// building, with totals by the way they were paid.
#include <algorithm>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/StatementTables.h"
#include "documents/placeholders/StoreReceipts.h"
#include "documents/placeholders/TenantText.h"
#include "model/Building.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"

namespace {

// Both lists of this file use this frame of five columns. nRows has to count the heading and the
// summary rows as well as the body, because the cells are filled by row index afterwards.
CTableItem& BeginList(CReplaceDoc& doc, int nRows) {
    return BeginOwnerTable(doc, {5, nRows, 99, -99, {1119, 4111, 6636, 8080, 10773}, 21});
}

// A summary row: the caption in column 1, the amount in column 3, the rest empty.
void PutSummary(CTableItem& t, int nRow, LPCSTR lpszCaption, LONGLONG nAmount) {
    // The cells without a value are written too, as empty text with an alignment, so a summary row
    // gets all five of its cells set.
    PutText(t, nRow, 0, "", kAlignLeft);
    PutText(t, nRow, 1, lpszCaption, kAlignCentre);
    PutText(t, nRow, 2, "", kAlignRight);
    PutAmount(t, nRow, 3, nAmount);
    PutText(t, nRow, 4, "", kAlignLeft);
}

// The note with what the receipt paid besides bills spelled out.
CString NoteWithParts(const CObvention& receipt) {
    CString strNote = receipt.m_strMemo;
    if (receipt.m_nAppliedAdvances != 0)
        strNote += " " + CString(FormatMoney(receipt.m_nAppliedAdvances)) + "円を立替払金に充当";
    // The amount is widened before its sign is turned, so that even the lowest int can be negated
    // without overflow. A deposit part of 0 adds no text.
    if (receipt.m_nToDeposit < 0)
        strNote += CString(FormatMoney(-static_cast<LONGLONG>(receipt.m_nToDeposit))) +
                   "円を預り金から減額";
    else if (receipt.m_nToDeposit > 0)
        strNote += " " + CString(FormatMoney(receipt.m_nToDeposit)) + "円を預り金に加算";
    return strNote;
}

// Works in two passes: the walk collects the rows, since their number must be known before the
// table is begun, and the second pass fills the cells and the sums together. The order stays that
// of the walk.
int StoreOrderList(CReplaceDoc& doc, CString& strValue) {
    struct Row {
        CString strBuildingNo, strTenant, strContent, strMemo, strNote;
        int nAmount;
    };
    std::vector<Row> rows;
    ForEachReceiptInPeriod(doc, [&](CBuilding& building, CCust& cust, const CObvention& r) {
        // The memo is kept beside the finished note because the sums by method read the memo
        // alone, without the parts that NoteWithParts adds.
        rows.push_back({building.m_strMgmtNo, cust.m_strName, r.m_strContent, r.m_strMemo,
                        NoteWithParts(r), r.m_nAmount});
    });

    const int n = static_cast<int>(rows.size());
    // The 6 stands for the heading and the five summary rows, the same 6 that is added to nBody
    // below. With 10 receipts all shown, nBody is 10 and the table has 16 rows: heading 0,
    // receipts 1 to 10, summaries 11 to 15.
    const int nShown = ShownListRows(n, 6);
    const int nMore = n - nShown;
    const int nBody = nShown + (nMore > 0 ? 1 : 0);
    CTableItem& t = BeginList(doc, nBody + 6);
    static const char* const kHeads[] = {"建物番号", "入居者名", "内容", "入金額", "備考"};
    for (int c = 0; c < 5; ++c)
        PutText(t, 0, c, kHeads[c], kAlignCentre);
    // The way is read from the note: "持参" first, since a note may name both.
    LONGLONG nTotal = 0, nBrought = 0, nTransfer = 0, nDebit = 0, nOther = 0, nMoreAmount = 0;
    for (int i = 0; i < n; ++i) {
        const Row& row = rows[static_cast<size_t>(i)];
        const int nRow = i + 1;
        if (i < nShown) {
            PutText(t, nRow, 0, row.strBuildingNo, kAlignCentre);
            PutText(t, nRow, 1, row.strTenant, kAlignLeft);
            PutText(t, nRow, 2, row.strContent, kAlignCentre);
            PutAmount(t, nRow, 3, row.nAmount);
            PutText(t, nRow, 4, row.strNote, kAlignLeft);
        } else
            nMoreAmount += row.nAmount;
        // The sums run over the receipts past nShown as well, so the totals do not depend on how
        // many rows fit. Each receipt falls into exactly one of the four ways, and these therefore
        // add up to nTotal: a memo with both "持参" and "振込" counts as brought only.
        nTotal += row.nAmount;
        const CString& strMemo = row.strMemo;
        if (NameContains(strMemo, "持参"))
            nBrought += row.nAmount;
        else if (NameContains(strMemo, "振込"))
            nTransfer += row.nAmount;
        else if (NameContains(strMemo, "引落"))
            nDebit += row.nAmount;
        else
            nOther += row.nAmount;
    }
    // When receipts are left over, nBody includes one extra row, and this is its index, directly
    // below the last receipt shown.
    if (nMore > 0)
        PutSummary(t, nBody, MoreRowsCaption(nMore), nMoreAmount);
    PutSummary(t, nBody + 1, "＊＊ 合計 ＊＊", nTotal);
    PutSummary(t, nBody + 2, "（うち　持参合計）", nBrought);
    PutSummary(t, nBody + 3, "（うち　振込合計）", nTransfer);
    PutSummary(t, nBody + 4, "（うち　口座引落合計）", nDebit);
    PutSummary(t, nBody + 5, "（その他合計）", nOther);
    return EndOwnerTable(doc, strValue);
}

// Lists by time of entry and knows two ways only: a memo with "振込" is a transfer, and what remains
// after the filter below counts as cash.
int EnteredOrderList(CReplaceDoc& doc, CString& strValue) {
    struct Row {
        __time64_t timeEntered;
        CString strTenantNo, strRoom, strTenant;
        int nAmount;
        bool bTransfer;
    };
    std::vector<Row> rows;
    ForEachReceiptInPeriod(doc, [&](CBuilding&, CCust& cust, const CObvention& r) {
        // Direct debits and zero amounts are left out here, unlike in StoreOrderList, so the
        // totals of the two lists can differ for the same period.
        if (r.m_nAmount == 0 || NameContains(r.m_strMemo, "口座引落"))
            return;
        rows.push_back({r.m_timeEntered.GetTime(), cust.m_strMgmtNo,
                        cust.m_res.m_strBuildingName + cust.m_res.m_strRoomNo, cust.m_strName,
                        r.m_nAmount, NameContains(r.m_strMemo, "振込") != FALSE});
    });
    // Receipts entered in the same second keep the order the walk found them in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.timeEntered < b.timeEntered; });

    const int n = static_cast<int>(rows.size());
    // Four rows are kept for the heading, the two ways and the total.
    const int nShown = ShownListRows(n, 4);
    const int nMore = n - nShown;
    const int nBody = nShown + (nMore > 0 ? 1 : 0);
    CTableItem& t = BeginList(doc, nBody + 4);
    static const char* const kHeads[] = {"入居者№", "アパート部屋№", "入居者名", "入金額", "備考"};
    for (int c = 0; c < 5; ++c)
        PutText(t, 0, c, kHeads[c], kAlignCentre);
    LONGLONG nCash = 0, nTransfer = 0, nMoreAmount = 0;
    for (int i = 0; i < n; ++i) {
        const Row& row = rows[static_cast<size_t>(i)];
        const int nRow = i + 1;
        if (i < nShown) {
            PutText(t, nRow, 0, row.strTenantNo, kAlignCentre);
            PutText(t, nRow, 1, row.strRoom, kAlignLeft);
            PutText(t, nRow, 2, row.strTenant, kAlignCentre);
            PutAmount(t, nRow, 3, row.nAmount);
            PutText(t, nRow, 4, row.bTransfer ? "振込" : "", kAlignLeft);
        } else
            nMoreAmount += row.nAmount;
        (row.bTransfer ? nTransfer : nCash) += row.nAmount;
    }
    if (nMore > 0)
        PutSummary(t, nBody, MoreRowsCaption(nMore), nMoreAmount);
    PutSummary(t, nBody + 1, "現金", nCash);
    PutSummary(t, nBody + 2, "振込", nTransfer);
    PutSummary(t, nBody + 3, "＊＊ 合計 ＊＊", nCash + nTransfer);
    return EndOwnerTable(doc, strValue);
}

} // namespace

// Any name other than the two gives 0 and an empty strValue. The period is required before the
// wait cursor appears and before either list walks the receipts.
int GetReceiptListTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* /*pBuilding*/) {
    strValue.Empty();
    const bool bFirst = strName == "明細表の入金のタイプ１";
    if (!bFirst && strName != "明細表の入金のタイプ２")
        return 0;
    RequirePeriod(doc);
    CWaitCursor wait;
    return bFirst ? StoreOrderList(doc, strValue) : EnteredOrderList(doc, strValue);
}
