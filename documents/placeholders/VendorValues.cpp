/*
 * Supplies the values a document can show about a vendor: its contact and bank account texts, the
 * sum of the referral fees and a statement table of its payments. GetVendorValue matches the name
 * and copies or computes the value. The fee sum and the statement both take their payments from
 * PendingPaymentsOf, so they cover the same ones. RenderStatement works in the document's own
 * table item and text buffer, and the finished text is copied from there.
 */
#include <vector>

#include "bank/ManagePayOutSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Money.h"
#include "model/OutSource.h"

namespace {

// These numbers go straight to SetAlign, so they cannot be renumbered freely.
enum { kLeft = 0, kRight = 1, kCentre = 3 };
enum { kCols = 8, kMinBodyRows = 20, kFontSize = 21 };
const BYTE kThin = 0x01;
const BYTE kThick = 0x11; // single, 30 twips

// Right edges measured from the table's start, not widths: the second column is 1496 - 419 = 1077
// wide. To widen one column, move its edge and all those after it.
const UINT kColumnRight[kCols] = {419, 1496, 3401, 4195, 5952, 7341, 8361, 9778};
const char* const kCaptions[kCols] = {"№",          "請求年月日", "物　件　名", "部屋番号",
                                      "家　主　名", "御社",       "当社",       "合計額"};

// The vendor's payments still to be made, in the order of the pending list; the name must
// match exactly, as the payment table files them.
std::vector<const CPayOutSource*> PendingPaymentsOf(const CString& strVendor) {
    // The vector holds pointers to records of the agency's pending list, so it must be used before
    // that list changes. Without an agency it is empty.
    std::vector<const CPayOutSource*> payments;
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return payments;
    const CPayOutSourceArray& pending = pAgency->GetPayOutSource().m_arrPending;
    for (INT_PTR i = 0; i < pending.GetSize(); ++i) {
        const CPayOutSource* p = pending[i];
        // The state is tested as a bit, so other flags set beside the paid one do not matter.
        if (p && !(p->m_nState & CManagePayOutSource::statePaid) && p->m_strVendor == strVendor)
            payments.push_back(p);
    }
    return payments;
}

// Gives null when there is no agency, no store or no building of that number; callers must be
// ready for it.
const CBuilding* BuildingNumbered(DWORD nBuildingId) {
    CAgency* pAgency = GetAgency();
    CBuildingStore* pStore = pAgency ? pAgency->GetBuildingStore() : nullptr;
    if (!pStore)
        return nullptr;
    for (INT_PTR i = 0; i < pStore->m_arrBuildings.GetSize(); ++i) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[i];
        if (pBuilding && pBuilding->m_nBuildingId == nBuildingId)
            return pBuilding;
    }
    return nullptr;
}

// Text and alignment go to the current cell, so the row and column have to be set first.
void Put(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

void PutAmount(CTableItem& t, int nCol, int nRow, LONGLONG nAmount) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
    t.SetNumber(nAmount, nullptr, 0);
    t.SetAlign(kRight);
}

// A billing date without a plausible year or with no month or day stays blank.
CString MonthDayText(const CDate& date) {
    CString strText;
    // The year 1900 itself is still refused. A date of 7 May 2024 prints as "5月7日", without
    // leading zeros.
    if (date.m_nYear > 1900 && date.m_nMonth != 0 && date.m_nDay != 0)
        strText.Format("%d月%d日", date.m_nMonth, date.m_nDay);
    return strText;
}

void RenderStatement(CReplaceDoc& doc, const std::vector<const CPayOutSource*>& payments) {
    CTableItem& t = doc.m_tableItem;
    const int nCount = static_cast<int>(payments.size());
    // Short lists are filled up to 20 body rows: 3 payments give 20 body rows, 22 rows in all and
    // the totals at index 21; 25 payments give 27 rows.
    const int nBody = nCount > kMinBodyRows ? nCount : kMinBodyRows;
    const int nRows = nBody + 2;
    const int nLast = nRows - 1;

    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    t.SetDefaultFontSize(kFontSize);
    // A negative index means there is no such font to use, and the table keeps its default.
    if (doc.m_nGothicFont >= 0)
        t.m_nDefFont = static_cast<short>(doc.m_nGothicFont);
    t.Create(kCols, nRows);
    for (int c = 0; c < kCols; ++c)
        t.SetColumnRight(c, kColumnRight[c]);

    for (int c = 0; c < kCols; ++c)
        Put(t, c, 0, kCaptions[c], kCentre);
    // Summed in 64 bits, so a long list of amounts can pass the range of an int.
    LONGLONG nVendorTotal = 0, nFeeTotal = 0, nOwnerTotal = 0;
    for (int r = 1; r <= nBody; ++r) {
        CString strNo;
        strNo.Format("%d", r);
        Put(t, 0, r, strNo, kCentre);
        // Rows past the last payment keep their running number and get empty cells aligned like
        // the filled ones.
        if (r > nCount) {
            for (int c = 1; c < kCols; ++c)
                Put(t, c, r, "", c == 2 || c == 4 ? kLeft : c >= 5 ? kRight : kCentre);
            continue;
        }
        // Row 0 holds the captions, so row r shows payment r - 1.
        const CPayOutSource& pay = *payments[r - 1];
        // When the building is not found, its name and owner print blank, but the amounts still
        // show and count in the totals.
        const CBuilding* pBuilding = BuildingNumbered(pay.m_nBuildingId);
        Put(t, 1, r, MonthDayText(pay.m_dateBill), kCentre);
        Put(t, 2, r, pBuilding ? pBuilding->m_res.m_strBuildingName : CString(), kLeft);
        Put(t, 3, r, pay.m_strPlace, kCentre);
        Put(t, 4, r, pBuilding ? pBuilding->m_owner.m_strName : CString(), kLeft);
        PutAmount(t, 5, r, pay.m_nVendorAmount);
        PutAmount(t, 6, r, pay.m_nReferralFee);
        PutAmount(t, 7, r, pay.m_nOwnerAmount);
        nVendorTotal += pay.m_nVendorAmount;
        nFeeTotal += pay.m_nReferralFee;
        nOwnerTotal += pay.m_nOwnerAmount;
    }
    for (int c = 0; c < 5; ++c)
        Put(t, c, nLast, c == 2 ? "合　　計" : "", kCentre);
    PutAmount(t, 5, nLast, nVendorTotal);
    PutAmount(t, 6, nLast, nFeeTotal);
    PutAmount(t, 7, nLast, nOwnerTotal);

    // A thick frame round the table and round the totals row; thin lines inside.
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            CCellItem& cell = *t.GetCell(c, r);
            cell.m_nTop = r == 0 || r == nLast ? kThick : kThin;
            // Thick under the last body row as well as under the totals, so both cells that share
            // the line above the totals ask for the same border. With the totals at index 21 these
            // are rows 20 and 21.
            cell.m_nBottom = r >= nLast - 1 ? kThick : kThin;
            cell.m_nLeft = c == 0 ? kThick : kThin;
            cell.m_nRight = c == kCols - 1 ? kThick : kThin;
        }
    }

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    if (doc.m_nOutputKind == CReplaceDoc::kXlsx)
        t.CloseXlsxBook();
}

} // namespace

// Returns 0 only for the statement, whose value is a rendered table, and 1 for everything else. A
// missing vendor or an unknown name also gives 1, with strValue untouched.
int CPlaceholderValues::GetVendorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       COutSource* pVendor) {
    if (!pVendor)
        return 1;
    const COutSource& vendor = *pVendor;
    const CAccount& account = vendor.m_account;
    if (strName == "業者の名称")
        strValue = vendor.m_strName;
    else if (strName == "業者の郵便番号")
        strValue = vendor.m_strPostCode;
    else if (strName == "業者の住所")
        strValue = vendor.m_strAddress;
    else if (strName == "業者の電話番号")
        strValue = vendor.m_strTel;
    else if (strName == "業者のファックス番号")
        strValue = vendor.m_strFax;
    else if (strName == "業者の担当者")
        strValue = vendor.m_strContact;
    else if (strName == "業者の携帯電話")
        strValue = vendor.m_strMobile;
    else if (strName == "業者の口座の銀行名")
        strValue = account.m_strBankName;
    else if (strName == "業者の口座の支店名")
        strValue = account.m_strBranchName;
    else if (strName == "業者の口座の種別")
        strValue = account.m_strAccountType;
    else if (strName == "業者の口座の番号")
        strValue = account.m_strAccountNo;
    else if (strName == "業者の口座の名義")
        strValue = account.m_strHolder;
    else if (strName == "業者の領収額") {
        // Adds up the same fees as the 当社 column of the statement, so the two totals agree.
        LONGLONG nFees = 0;
        for (const CPayOutSource* p : PendingPaymentsOf(vendor.m_strName))
            nFees += p->m_nReferralFee;
        strValue = FormatMoney(nFees);
    } else if (strName == "業者の支払明細") {
        // Overwrites the document's table item and table text, so a table still needed from there
        // must be copied out before.
        RenderStatement(doc, PendingPaymentsOf(vendor.m_strName));
        strValue = doc.m_strTableText;
        return 0;
    }
    return 1;
}
