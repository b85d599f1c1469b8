#include "documents/placeholders/LedgerTable.h"

#include <memory>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/BillingMonthWalk.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/CheckRetry.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/Obvention.h"
#include "model/TenancyBatch.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "resources/tavelin/store_ids.h"

namespace {

enum { kLeft = 0, kRight = 1, kCentre = 3 };
const int kColumns = 14;
const int kSlots = 21;
const short kFontSize = 21;

const UINT kColumnRight[kColumns] = {1077,  3968,  6633,  7256,  8390,  9637,  10828,
                                     12018, 13266, 14456, 15647, 16951, 17858, 19615};
const char* const kCaptions[kColumns] = {
    "ｺｰﾄﾞ",   "建物名称", "部屋No入居者名", "",       "家　賃", "共益費", "駐車料",
    "水道料", "衛生費",   "その他",         "合　計", "入金額", "入金日", "現在延滞額"};
const BYTE kCaptionAlign[kColumns] = {kLeft,  kLeft,  kLeft,  kCentre, kRight, kRight,  kRight,
                                      kRight, kRight, kRight, kRight,  kRight, kCentre, kCentre};

// What one selected tenancy shows; taken while its lock is held, drawn after the walk.
struct LedgerRow {
    CString strCode, strBuilding, strTenant, strGuarantor, strAccountNote;
    int slots[kSlots] = {};
    std::unique_ptr<CObvention> pPayment;
};

bool HasLineNamed(const CBillMonth& bill, const char* pszName) {
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
        if (bill.m_arrLines[i]->m_strName == pszName)
            return true;
    return false;
}

LedgerRow MakeRow(CReplaceDoc& doc, CCust& cust, CBillMonth& merged) {
    LedgerRow row;
    row.strCode = cust.m_strMgmtNo;
    row.strBuilding = cust.m_res.m_strBuildingName + "\r\n自　：" + cust.m_strTel + "\r\n勤　：" +
                      cust.m_corp.m_strTel + "\r\n保１：" + cust.m_comaker1.m_strTel +
                      "\r\n保２：" + cust.m_comaker2.m_strTel;
    CString strRoom;
    strRoom.Format("%-6s", static_cast<LPCSTR>(cust.m_res.m_strRoomNo));
    row.strTenant = strRoom + cust.m_strName + "\r\n携帯電　" + cust.m_strMobile + "\r\n勤務先　" +
                    cust.m_corp.m_strName + "\r\n保証人　" + cust.m_comaker1.m_strName +
                    "\r\n保証２　" + cust.m_comaker2.m_strName;
    row.strGuarantor = cust.m_strGuaranteeCompany;
    if (cust.m_res.m_bAutoDebit)
        row.strAccountNote = "(" + cust.m_account.m_strBankName + ":" +
                             cust.m_account.m_strBranchName + ")\r\n支日(" +
                             cust.m_res.m_strDebitDay + ")";
    ClassifySubject(doc, &cust, &merged, row.slots);
    row.pPayment.reset(CollectBillPayment(&cust, &merged));
    return row;
}

// A tenancy's edit lock taken into the batch; another PC's lock brings up the data model's
// busy prompt. NULL when it stays locked (the user gave up) or cannot be read; with the
// read-only answer the record as its file holds it, not held (bReadOnly set).
CCust* LockForLedger(CTenancyBatch& batch, CBuilding& building, int nRoom, const CString& strName,
                     BOOL& bReadOnly) {
    bReadOnly = FALSE;
    for (;;) {
        BOOL bBusy = FALSE;
        // The record the store holds stands unless its file changed since it was read.
        const CCust* pCached = building.m_arrTenants[nRoom];
        const BOOL bKeepIfSame = pCached && !(pCached->m_dwFlags & RECORD_MODIFIED);
        if (CCust* pCust = batch.Lock(nRoom, bKeepIfSame, nullptr, &bBusy))
            return pCust;
        if (!bBusy)
            return nullptr;
        CCheckRetry dlg;
        dlg.m_strName = strName;
        const INT_PTR nAnswer = dlg.DoModal();
        if (nAnswer == IDC_OPEN_READONLY) {
            bReadOnly = TRUE;
            return building.m_arrTenants[nRoom];
        }
        if (nAnswer != IDOK)
            return nullptr;
    }
}

// Locks held at once before they are written together: the disk's syncs are paid once per
// group, and a large building does not hold a file open for every room.
const INT_PTR kBatchSize = 64;

// The rows of one building, each tenancy locked once. A tenancy another PC holds (the user
// gave up on the busy prompt) is named in leftOut; so is one opened read-only that still
// lacks its bill, since a bill issued into a copy that is never written would show figures
// nobody keeps.
void CollectBuildingRows(CReplaceDoc& doc, const char* pszKindWord, CBuilding* pBuilding,
                         const CDate& today, const CDate& target, std::vector<LedgerRow>& rows,
                         std::vector<CString>& leftOut) {
    // Saves the bills issued here when the building is done.
    CTenancyBatch batch(pBuilding);
    for (INT_PTR r = 0; r < pBuilding->m_arrTenants.GetSize(); ++r) {
        const CCust* pCached = pBuilding->m_arrTenants[r];
        if (!pCached)
            continue;
        const CString strName = pCached->m_res.m_strBuildingName + ":" + pCached->m_res.m_strRoomNo;
        if (batch.GetCount() >= kBatchSize)
            batch.Commit();
        BOOL bReadOnly = FALSE;
        CCust* pCust = LockForLedger(batch, *pBuilding, static_cast<int>(r), strName, bReadOnly);
        if (!pCust) {
            leftOut.push_back(strName);
            continue;
        }
        if (pCust->m_bContracted && !pCust->FindBillOfMonth(target)) {
            if (bReadOnly) {
                leftOut.push_back(strName);
                continue;
            }
            CDate month = target;
            pCust->IssueMonthlyBill(today, month, TRUE);
        }
        CBillMonth merged;
        MergeBillsOfMonth(*pCust, target, merged);
        if (HasLineNamed(merged, pszKindWord))
            rows.push_back(MakeRow(doc, *pCust, merged));
    }
}

// One pass over every tenancy of the store.
std::vector<LedgerRow> CollectRows(CReplaceDoc& doc, const char* pszKindWord,
                                   std::vector<CString>& leftOut) {
    std::vector<LedgerRow> rows;
    CDate today;
    today.SetToday();
    CDate target = today;
    if (target.m_nDay > 15)
        target.NextMonth();
    CBuildingStore* pStore = GetAgency() ? GetAgency()->GetBuildingStore() : nullptr;
    if (!pStore)
        return rows;
    // Building after building through the walk: what was given back is read for the ledger
    // and goes back once its building is done and written.
    ForEachBuildingThroughWalk(
        pStore->m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            CollectBuildingRows(doc, pszKindWord, &building, today, target, rows, leftOut);
        });
    return rows;
}

void Select(CTableItem& t, int nCol, int nRow) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

void PutText(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    Select(t, nCol, nRow);
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

void PutNumber(CTableItem& t, int nCol, int nRow, LONGLONG nValue) {
    Select(t, nCol, nRow);
    t.SetNumber(nValue);
    t.SetAlign(kRight);
}

void PutNumberTwice(CTableItem& t, int nCol, int nRow, int nValue) {
    Select(t, nCol, nRow);
    t.SetNumberTwice(nValue);
    t.SetAlign(kRight);
}

int SumSlots(const int* pSlots, int nFirst, int nLast) {
    int n = 0;
    for (int i = nFirst; i <= nLast; ++i)
        n += pSlots[i];
    return n;
}

} // namespace

void GetLedgerTable(CReplaceDoc& doc, CString& strValue, const char* pszKindWord) {
    CWaitCursor wait;
    CTableItem& t = doc.m_tableItem;
    t.SetDefaultFontSize(kFontSize);
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);

    std::vector<CString> leftOut;
    const std::vector<LedgerRow> rows = CollectRows(doc, pszKindWord, leftOut);
    const int nRows = static_cast<int>(rows.size());

    t.Create(kColumns, nRows + 2 + (leftOut.empty() ? 0 : 1));
    t.SetCellGap(20);
    t.SetRowIndent(-20);
    for (int c = 0; c < kColumns; ++c)
        t.SetColumnRight(c, kColumnRight[c]);
    if (doc.m_nDefaultFont >= 0)
        t.m_nDefFont = static_cast<short>(doc.m_nDefaultFont);
    for (int c = 0; c < kColumns; ++c)
        PutText(t, c, 0, kCaptions[c], kCaptionAlign[c]);

    LONGLONG totals[kColumns] = {};
    for (int i = 0; i < nRows; ++i) {
        const LedgerRow& row = rows[static_cast<size_t>(i)];
        const int* s = row.slots;
        const int nRow = i + 1;
        PutText(t, 0, nRow, row.strCode, kRight);
        PutText(t, 1, nRow, row.strBuilding, kLeft);
        PutText(t, 2, nRow, row.strTenant, kLeft);
        PutText(t, 3, nRow, "\r\n\r\n繰越\r\n当月", kCentre);
        for (int k = 0; k < 5; ++k) {
            PutNumberTwice(t, 4 + k, nRow, s[k]);
            totals[4 + k] += s[k];
        }
        const int nOther = SumSlots(s, 5, 19);
        PutNumberTwice(t, 9, nRow, nOther);
        totals[9] += nOther;
        const int nCarried = s[20];
        const int nCurrent = SumSlots(s, 0, 4) + nOther;
        Select(t, 10, nRow);
        t.SetSumAndParts(nCarried, nCurrent);
        t.SetAlign(kRight);
        totals[10] += static_cast<LONGLONG>(nCarried) + nCurrent;
        const LONGLONG nGrand = SumSlots(s, 0, kSlots - 1);
        if (const CObvention* p = row.pPayment.get()) {
            PutNumber(t, 11, nRow, p->m_nAmount);
            CString strDate;
            strDate.Format("%02d/%02d", p->m_dateReceived.m_nMonth, p->m_dateReceived.m_nDay);
            PutText(t, 12, nRow, strDate, kCentre);
            PutNumber(t, 13, nRow, nGrand - p->m_nAmount);
            totals[11] += p->m_nAmount;
            totals[13] += nGrand - p->m_nAmount;
        } else {
            PutText(t, 11, nRow, "\r\n\r\n\r\n" + row.strGuarantor, kLeft);
            PutText(t, 12, nRow, "", kCentre);
            CString strOpen;
            strOpen.Format("%s\r\n\r\n%s", FormatMoney(nGrand),
                           static_cast<LPCSTR>(row.strAccountNote));
            PutText(t, 13, nRow, strOpen, kRight);
            totals[13] += nGrand;
        }
    }

    const int nTotalRow = nRows + 1;
    for (int c = 0; c < kColumns; ++c) {
        if (c < 4 || c == 12)
            PutText(t, c, nTotalRow, "", kLeft);
        else
            PutNumber(t, c, nTotalRow, totals[c]);
    }
    if (!leftOut.empty()) {
        // The ledger says itself that it is not whole, wherever it is read.
        CString strNote = "※この表は不完全です。使用中で読めなかった部屋：";
        for (size_t i = 0; i < leftOut.size(); ++i)
            strNote += (i ? "、" : "") + leftOut[i];
        PutText(t, 0, nTotalRow + 1, strNote, kLeft);
        for (int c = 0; c < kColumns - 1; ++c) {
            Select(t, c, nTotalRow + 1);
            t.SetMerged();
        }
    }

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    t.CloseXlsxBook();
}
