// "明細表の代弁請求…": the subrogation claim to one rent-guarantee company (and district, when
// one was chosen in the claim dialog): every tenancy of the store whose current bill the
// company is asked to pay, with the bill broken down by item, their number and the total.
// The claim dialog passes no building: the blocks walk the whole store, reading the cached
// tenancies as they are (no lock, nothing written) and what had been given back through the
// walk that gives it back again.
#include <algorithm>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"

namespace {

// What agents write in the field when a tenancy has no guarantee company.
bool IsNoCompany(const CString& strCompany) {
    return strCompany.IsEmpty() || strCompany == "なし" || strCompany == "　" || strCompany == " ";
}

// The current month's bill the company is asked to pay for this tenancy, or NULL.
const CBillMonth* ClaimedBill(const CReplaceDoc& doc, const CBuilding& building, const CCust& cust,
                              const CDate& today) {
    if (!cust.m_bContracted || cust.m_strName.IsEmpty() || IsNoCompany(cust.m_strGuaranteeCompany))
        return nullptr;
    CString strCompany = cust.m_strGuaranteeCompany;
    RemoveCompanyType(strCompany);
    if (strCompany != doc.m_strClaimCompany)
        return nullptr;
    if (!doc.m_strClaimDistrict.IsEmpty() && doc.m_strClaimDistrict != building.m_res.m_strExtra11)
        return nullptr;
    const CBillMonth* pBill = cust.FindBillOfMonth(today);
    if (!pBill || (pBill->m_nState & CBillMonth::statePaid) != 0)
        return nullptr;
    if (cust.m_nDepositBalance > 0)
        return nullptr;
    return pBill;
}

// The names of the item columns; a line under one of them is not an "other" line.
const char* const kItemNames[] = {"家賃|賃貸料",   "共益費", "駐車料|駐車代|駐車場",
                                  "水道料|水道代", "衛生費", "自振手数料|自振料"};
const char kNamedLines[] =
    "家賃|賃貸料|共益費|駐車料|駐車代|駐車場|水道料|水道代|衛生費|自振手数料|自振料|滞納分";

bool IsNamedLine(const CString& strName) {
    CString strNames = kNamedLines;
    int nStart = 0;
    while (nStart <= strNames.GetLength()) {
        int nBar = strNames.Find('|', nStart);
        if (nBar < 0)
            nBar = strNames.GetLength();
        if (CompareNames(strName, strNames.Mid(nStart, nBar - nStart)) == 0)
            return true;
        nStart = nBar + 1;
    }
    return false;
}

// The eight amounts of a claimed bill (the six items, the other lines and their sum) and the
// remark that names each other line.
struct CClaimAmounts {
    LONGLONG n[8] = {};
    CString strRemark;
};

CClaimAmounts AmountsOf(const CBillMonth& bill) {
    CClaimAmounts a;
    for (int i = 0; i < 6; ++i)
        a.n[i] = bill.GetTotalOfNames(kItemNames[i]);
    for (INT_PTR k = 0; k < bill.m_arrLines.GetSize(); ++k) {
        const CBill& line = *bill.m_arrLines[k];
        // Arrears carried and discounts are no part of what the company is asked for.
        if (IsNamedLine(line.m_strName) || line.m_nAmount <= 0)
            continue;
        a.n[6] += line.GetValue();
        if (!a.strRemark.IsEmpty())
            a.strRemark += "\r\n";
        a.strRemark += line.m_strName + " " + FormatMoney(line.GetValue());
    }
    for (int i = 0; i < 7; ++i)
        a.n[7] += a.n[i];
    return a;
}

// What a claim shows, copied while its tenancy is in memory: the walk gives each building's
// tenancies back once past it.
struct CClaim {
    CString strBuilding, strName, strMgmtNo, strRoomNo;
    CDate dateMonth, dateDue;
    CClaimAmounts amounts;
    LONGLONG nTotal = 0; // without arrears and fees
};

// The claims in store order, collected in one walk; FALSE when a slot of the store holds no
// building (the claim then shows nothing rather than a part of the tenancies).
bool CollectClaims(const CReplaceDoc& doc, std::vector<CClaim>& claims) {
    CAgency* pAgency = GetAgency();
    CBuildingStore* pStore = pAgency ? pAgency->GetBuildingStore() : nullptr;
    if (!pStore)
        return true;
    for (INT_PTR b = 0; b < pStore->m_arrBuildings.GetSize(); ++b)
        if (!pStore->m_arrBuildings[b])
            return false;
    CDate today;
    today.SetToday();
    ForEachBuildingThroughWalk(
        pStore->m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
            for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
                const CCust* pCust = building.m_arrTenants[t];
                if (!pCust)
                    continue;
                const CBillMonth* pBill = ClaimedBill(doc, building, *pCust, today);
                if (!pBill)
                    continue;
                CClaim claim;
                claim.strBuilding = building.m_res.m_strBuildingName;
                claim.strName = pCust->m_strName;
                claim.strMgmtNo = pCust->m_strMgmtNo;
                claim.strRoomNo = pCust->m_res.m_strRoomNo;
                claim.dateMonth = pBill->m_dateMonth;
                claim.dateDue = pBill->m_dateDue;
                claim.amounts = AmountsOf(*pBill);
                claim.nTotal = pBill->GetTotal(CBillMonth::totalWithoutArrearsAndFees);
                claims.push_back(claim);
            }
        });
    return true;
}

CTableItem& BeginClaimTable(CReplaceDoc& doc, int nRows, const double (&mm)[13], bool bGothic) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(18);
    if (bGothic)
        t.SetFont(static_cast<short>(doc.m_nGothicFont));
    t.Create(13, nRows);
    t.SetCellGap(99);
    t.SetRowIndent(-99);
    for (int c = 0; c < 13; ++c)
        t.SetColumnRight(c, static_cast<UINT>(MmToTwips(mm[c])));
    return t;
}

void PutClaimAmounts(CTableItem& t, int nRow, const CClaimAmounts& a) {
    for (int i = 0; i < 8; ++i)
        PutAmount(t, nRow, 4 + i, a.n[i]);
    PutText(t, nRow, 12, a.strRemark, kAlignLeft);
}

void PutCaption(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, int nVMerge) {
    PutText(t, nRow, nCol, lpszText, nAlign);
    if (nVMerge == 1) {
        t.SetVAlign(0);
        t.SetVMergeFirst();
    } else if (nVMerge == 2) {
        t.SetVMergeNext();
    }
}

int ClaimTableOne(CReplaceDoc& doc, CString& strValue, const std::vector<CClaim>& claims) {
    static const double kMm[13] = {28, 56, 70, 85, 105, 125, 141, 166, 187, 204, 218, 237, 264};
    const int nRows = std::max(static_cast<int>(claims.size()), 12) + 2;
    CTableItem& t = BeginClaimTable(doc, nRows, kMm, true);
    static const char* const kSpanning[] = {"\r\n氏名", "物件名\r\nCODE", "\r\n部屋No",
                                            "請求月\r\n支払日"};
    for (int c = 0; c < 4; ++c) {
        PutCaption(t, 0, c, kSpanning[c], kAlignLeft, 1);
        PutCaption(t, 1, c, "", kAlignLeft, 2);
        if (c == 2)
            t.SetVAlign(0);
    }
    // "請求明細" heads the seven item columns: its run of merged cells ends in column 10.
    PutText(t, 0, 4, "請求明細", kAlignCentre);
    t.SetMerged();
    for (int c = 5; c < 10; ++c) {
        PutText(t, 0, c, "", kAlignRight);
        t.SetMerged();
    }
    PutText(t, 0, 10, "", kAlignCentre);
    PutCaption(t, 0, 11, "合　計", kAlignCentre, 1);
    PutCaption(t, 0, 12, "備　考", kAlignCentre, 1);
    static const char* const kItems[] = {"家　　賃", "共益費",     "駐車料", "水道料",
                                         "衛生費",   "自振手数料", "その他"};
    for (int i = 0; i < 7; ++i) {
        PutText(t, 1, 4 + i, kItems[i], kAlignCentre);
        if (i == 5)
            t.SetCharScale(80);
    }
    PutCaption(t, 1, 11, "", kAlignCentre, 2);
    PutCaption(t, 1, 12, "", kAlignCentre, 2);

    int nRow = 2;
    for (const CClaim& claim : claims) {
        PutText(t, nRow, 0, claim.strName, kAlignLeft);
        PutText(t, nRow, 1, claim.strBuilding + "\r\n" + claim.strMgmtNo, kAlignLeft);
        PutText(t, nRow, 2, claim.strRoomNo, kAlignLeft);
        CString strWhen;
        strWhen.Format("%04d%02d\r\n%02d%02d", claim.dateMonth.GetYear(),
                       claim.dateMonth.GetMonth(), claim.dateDue.GetMonth(),
                       claim.dateDue.GetDay());
        PutText(t, nRow, 3, strWhen, kAlignCentre);
        PutClaimAmounts(t, nRow, claim.amounts);
        ++nRow;
    }
    for (; nRow < nRows; ++nRow)
        for (int c = 0; c < 13; ++c)
            PutText(t, nRow, c, "", kAlignLeft);
    return EndOwnerTable(doc, strValue);
}

int ClaimTableTwo(CReplaceDoc& doc, CString& strValue, const std::vector<CClaim>& claims) {
    static const double kMm[13] = {8, 57, 77, 105, 130, 143, 163, 183, 199, 219, 234, 252, 271};
    const int nRows = std::max(static_cast<int>(claims.size()), 10) + 1;
    CTableItem& t = BeginClaimTable(doc, nRows, kMm, false);
    static const char* const kCaptions[] = {
        "No",       "物件名", "部屋番号\r\ncode", "賃借人氏名", "家　賃",   "共益費", "駐車料",
        "水 道 料", "衛生費", "自振手数料",       "その他",     "請求金額", "備　考"};
    for (int c = 0; c < 13; ++c)
        PutText(t, 0, c, kCaptions[c], c == 0 || c == 2 ? kAlignLeft : kAlignCentre);
    t.SetVAlign(0);

    int nRow = 1;
    for (const CClaim& claim : claims) {
        PutText(t, nRow, 0, FormatIntOrEmpty(nRow, TRUE), kAlignLeft);
        PutText(t, nRow, 1, claim.strBuilding, kAlignLeft);
        PutText(t, nRow, 2, claim.strRoomNo + "\r\n" + claim.strMgmtNo, kAlignLeft);
        PutText(t, nRow, 3, claim.strName, kAlignLeft);
        PutClaimAmounts(t, nRow, claim.amounts);
        ++nRow;
    }
    for (; nRow < nRows; ++nRow) {
        PutText(t, nRow, 0, FormatIntOrEmpty(nRow, TRUE), kAlignLeft);
        for (int c = 1; c < 12; ++c)
            PutText(t, nRow, c, "", kAlignLeft);
    }
    return EndOwnerTable(doc, strValue);
}

} // namespace

int GetSubrogationTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* /*pBuilding*/) {
    strValue.Empty();
    std::vector<CClaim> claims;
    if (!CollectClaims(doc, claims))
        return 0;
    if (strName == "明細表の代弁請求のタイプ１")
        return ClaimTableOne(doc, strValue, claims);
    if (strName == "明細表の代弁請求のタイプ２")
        return ClaimTableTwo(doc, strValue, claims);
    if (strName == "明細表の代弁請求の件数") {
        strValue = FormatMoney(static_cast<LONGLONG>(claims.size()));
        return 1;
    }
    if (strName == "明細表の代弁請求の請求合計") {
        LONGLONG nTotal = 0;
        for (const CClaim& claim : claims)
            nTotal += claim.nTotal;
        strValue = FormatMoney(nTotal);
        return 1;
    }
    return 0;
}
