// The owner settlement of a building: what was received for the owner, the management fee,
// the deductions, and the remittance that closes the slips.
#include <cstdlib>
#include <cstring>

#include "app/TavelinApp.h"
#include "model/Building.h"
#include "platform/core/MessageBox.h"
#include "toolkit/Money.h"

namespace {

const BYTE kClosed = CBillMonth::statePaid;

bool IsOpen(const CBillMonth* p) {
    return (p->m_nState & kClosed) == 0;
}

// A fee line is "管理手数料" itself or any "…の管理手数料" (the water, parking … fees).
bool IsFeeLine(const CString& strName) {
    static const char kSuffix[] = "の管理手数料";
    const size_t nSuffix = std::strlen(kSuffix);
    if (strName == "管理手数料")
        return true;
    size_t nLen = static_cast<size_t>(strName.GetLength());
    if (nLen <= nSuffix)
        return strName == kSuffix;
    return std::memcmp(static_cast<LPCSTR>(strName) + nLen - nSuffix, kSuffix, nSuffix) == 0;
}

// Refunds of deposits and other money going back to the tenant are neither fee nor expense.
bool IsRefundLine(const CString& strName) {
    return strName.Find("返還") >= 0 || strName.Find("戻") >= 0;
}

bool IsWaterLine(const CString& strName) {
    return strName == "水道代" || strName == "水道料金" || strName == "日割水道代" ||
           strName == "日割水道料金";
}

// Year, month, day compared in that order.
bool OnOrBefore(const CDate& a, const CDate& b) {
    if (a.m_nYear != b.m_nYear)
        return a.m_nYear < b.m_nYear;
    if (a.m_nMonth != b.m_nMonth)
        return a.m_nMonth < b.m_nMonth;
    return a.m_nDay <= b.m_nDay;
}

// A title joins the list unless the list already holds it.
void AddTitle(CString& strTitles, const CString& strTitle) {
    if (strTitles.Find(strTitle) >= 0)
        return;
    if (!strTitles.IsEmpty())
        strTitles += ",";
    strTitles += strTitle;
}

CString NextSlipNumber() {
    CString str;
    str.Format("%08ld", static_cast<long>(theApp.NextBillNumber()));
    return str;
}

CObvention* NewReceipt(const CDate& date, int nAmount, const CString& strTitles) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = NextSlipNumber();
    p->m_strContent = strTitles;
    p->m_dateReceived = date;
    p->m_nAmount = nAmount;
    p->m_nDaysLate = 0;
    p->m_timeEntered = CTime::GetCurrentTime();
    return p;
}

} // namespace

int CBuilding::GetOpenReceiptsTotal() const {
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (pSlip->m_arrLines[k]->m_nAmount > 0)
                nTotal += pSlip->m_arrLines[k]->GetValue();
    }
    return nTotal;
}

int CBuilding::CalcManagementFee(BOOL bWithItems) {
    int nFee = 0; // running as the owner sees it: fees taken are negative
    int nWater = 0;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill* pLine = pSlip->m_arrLines[k];
            if (pLine->m_nAmount < 0 && !IsRefundLine(pLine->m_strName))
                nFee += pLine->GetValue();
            if (IsWaterLine(pLine->m_strName))
                nWater += pLine->GetValue();
        }
    }

    static const char kWaterFee[] = "水道料金の管理手数料";
    bool bHasWaterFee = false;
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize() && !bHasWaterFee; ++i) {
        const CBillMonth* pSlip = m_arrSettlements[i];
        if (IsOpen(pSlip))
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
                if (pSlip->m_arrLines[k]->m_strName == kWaterFee)
                    bHasWaterFee = true;
    }
    if (bHasWaterFee) {
        int nWaterFee = 0;
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
            const CItem* pItem = m_arrItems[i];
            if (pItem->m_strName != kWaterFee)
                continue;
            nWaterFee = pItem->m_nFeeMode == 0 ? pItem->m_nFixedFee
                                               : RoundYen(nWater * pItem->m_dRatio / 100.0);
            break;
        }
        for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrSettlements[i];
            if (!IsOpen(pSlip))
                continue;
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
                if (pSlip->m_arrLines[k]->m_strName == kWaterFee) {
                    pSlip->m_arrLines[k]->m_nAmount = nWaterFee;
                    break;
                }
        }
    }

    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrSettlements[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (IsFeeLine(pSlip->m_arrLines[k]->m_strName))
                nFee -= pSlip->m_arrLines[k]->GetValue();
    }
    if (bWithItems)
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
            const CString& strName = m_arrItems[i]->m_strName;
            if (strName == "管理費" || strName == "管理料" || strName == "管理手数料")
                nFee -= m_arrItems[i]->m_nAmount;
        }
    return -nFee;
}

int CBuilding::GetDeductionTotal() const {
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrSettlements[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (!IsFeeLine(pSlip->m_arrLines[k]->m_strName))
                nTotal += pSlip->m_arrLines[k]->GetValue();
    }
    return nTotal;
}

void CBuilding::CreateOwnerTransfer(const CDate& date, BOOL bAll, BOOL bSave) {
    auto taken = [&](const CBillMonth* p) {
        return IsOpen(p) && (bAll || OnOrBefore(p->m_dateDue, date));
    };
    int nOwner = 0;
    CString strTitles;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalAll);
        nOwner += t;
        pSlip->m_nTotal = t;
        AddTitle(strTitles, pSlip->m_strTitle);
        pSlip->m_nState |= kClosed;
    }
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrSettlements[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalAll);
        nOwner -= t;
        pSlip->m_nTotal = t;
        pSlip->m_nState |= kClosed;
    }

    const BOOL bTransfer = (theApp.m_env.m_dwOptions2 & ENV2_OWNER_TRANSFER_FB) != 0;
    if (nOwner > 0 && bTransfer) {
        const CAccount& account = m_owner.m_account;
        CFurikomiData* pRequest = new CFurikomiData;
        pRequest->m_nOwnerId = std::atoi(m_owner.m_strMgmtNo);
        pRequest->m_strOwnerName = m_owner.m_strName;
        pRequest->m_nAmount = nOwner;
        pRequest->m_strBankCode = account.m_strBankCode;
        pRequest->m_strBankName = account.m_strBankName;
        pRequest->m_strBankKana = account.m_strBankKana;
        pRequest->m_strBranchCode = account.m_strBranchCode;
        pRequest->m_strBranchName = account.m_strBranchName;
        pRequest->m_strBranchKana = account.m_strBranchKana;
        pRequest->m_strAccountType = account.m_strAccountType;
        pRequest->m_strAccountNo = account.m_strAccountNo;
        pRequest->m_strHolderKana = account.m_strHolderKana;
        pRequest->m_strOwnerCode = m_owner.m_strMgmtNo;
        pRequest->m_strExtraCode = "            ";
        // Reloaded, appended and written under the list's lock; its own message on failure.
        theApp.m_furikomiList.AddRequest(pRequest);
    }
    m_arrRemittances.Add(NewReceipt(date, nOwner, strTitles));

    // The agent's income: the fees, less what was charged against them. Deduction slips
    // that are not yet due stay open for the owner's next remittance.
    int nAgent = 0;
    CString strAgentTitles;
    for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrFeeSlips[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalWithoutArrears);
        nAgent += t;
        pSlip->m_nTotal = t;
        pSlip->m_nState |= kClosed;
    }
    for (INT_PTR i = 0; i < m_arrDeductionSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrDeductionSlips[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalWithoutArrears);
        nAgent -= t;
        pSlip->m_nTotal = t;
        AddTitle(strAgentTitles, pSlip->m_strTitle);
        pSlip->m_nState |= kClosed;
    }
    m_arrSettlementReceipts.Add(NewReceipt(date, nAgent, strAgentTitles));
    m_dwFlags |= RECORD_MODIFIED;

    if (bAll && !bTransfer) {
        CString strText;
        strText.Format("%sのオーナー：%s に%s円を送金済みにしました。",
                       static_cast<LPCSTR>(m_res.m_strBuildingName),
                       static_cast<LPCSTR>(m_owner.m_strName), FormatMoney(nOwner));
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    }
    if (bSave)
        SaveToFile();
}

void CBuilding::SetPastAsRemitted() {
    CDate limit;
    limit.SetToday();
    limit.m_nDay = 1;
    limit.PrevMonth();
    limit.m_nDay = static_cast<BYTE>(limit.GetDaysInMonth());
    auto qualifies = [&](const CBillMonth* p) {
        return IsOpen(p) && p->m_dateMonth.m_nDay != 0 && OnOrBefore(p->m_dateMonth, limit);
    };
    bool bClosed = false;
    int nOwner = 0;
    CString strTitles;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!qualifies(pSlip))
            continue;
        nOwner += pSlip->m_nTotal;
        AddTitle(strTitles, pSlip->m_strTitle);
        pSlip->m_nState |= kClosed;
        bClosed = true;
    }
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrSettlements[i];
        if (!qualifies(pSlip))
            continue;
        nOwner -= pSlip->m_nTotal;
        pSlip->m_nState |= kClosed;
        bClosed = true;
    }
    CDate today;
    today.SetToday();
    if (nOwner != 0) {
        m_arrRemittances.Add(NewReceipt(today, nOwner, strTitles));
        int nAgent = 0;
        CString strAgentTitles;
        for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrFeeSlips[i];
            if (!qualifies(pSlip))
                continue;
            nAgent += pSlip->m_nTotal;
            pSlip->m_nState |= kClosed;
        }
        for (INT_PTR i = 0; i < m_arrDeductionSlips.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrDeductionSlips[i];
            if (!qualifies(pSlip))
                continue;
            nAgent -= pSlip->m_nTotal;
            AddTitle(strAgentTitles, pSlip->m_strTitle);
            pSlip->m_nState |= kClosed;
        }
        m_arrSettlementReceipts.Add(NewReceipt(today, nAgent, strAgentTitles));
    }
    // A slip closed here must stay closed: flagged and written even when the balance was 0.
    if (bClosed || nOwner != 0) {
        m_dwFlags |= RECORD_MODIFIED;
        SaveToFile();
    }
}
