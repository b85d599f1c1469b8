#include "bank/ReconcileRows.h"

#include "bank/ResultMatcher.h"
#include "bank/ResultPoster.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Room.h"
#include "toolkit/Money.h"

namespace {

const COLORREF kPosted = RGB(0x80, 0x80, 0x80);
const COLORREF kFailed = RGB(0x7F, 0x40, 0x40);
const COLORREF kSucceeded = RGB(0x40, 0xFF, 0xC0);
const COLORREF kSettled = RGB(0x99, 0xFF, 0xFF);
const COLORREF kOwing = RGB(0xFF, 0x99, 0x99);
const int kStageRunning = 3;
const char kSuccess[] = "振替成功";

} // namespace

CString CReconcileRows::ResultText(int nResult) {
    switch (nResult) {
    case 0:
        return kSuccess;
    case 1:
        return "振替不能：残高不足";
    case 2:
        return "振替不能：口座なし";
    case 3:
        return "振替不能：預金者の都合";
    case 4:
        return "振替不能：依頼書なし";
    case 8:
        return "振替不能：委託者の申し出";
    case 9:
        return "振替不能：その他";
    default: {
        CString strText;
        strText.Format("その他(%d)", nResult);
        return strText;
    }
    }
}

void CReconcileRows::Records(const CBankResult& result, std::vector<Record>& rows) {
    rows.clear();
    if (!result.IsLoaded())
        return;
    if (result.m_nMode == CBankResult::modeResult) {
        const CFbFile& file = *result.m_pFile;
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
            const CFbDataRecord& r = *file.m_arrRecords[i];
            const COLORREF cr = r.m_strPosted == "D" ? kPosted
                                : r.m_nResult != 0   ? kFailed
                                                     : kSucceeded;
            rows.push_back({r.m_strName, r.m_strCustomerCode2, FormatMoney(r.m_nAmount),
                            ResultText(r.m_nResult), cr});
        }
        return;
    }
    const CFbObvFile& notice = *result.m_pNotice;
    for (INT_PTR i = 0; i < notice.m_arrRecords.GetSize(); ++i) {
        const CFbObvDataRecord& r = *notice.m_arrRecords[i];
        rows.push_back({r.m_strRemitterName, "", FormatMoney(r.m_nAmount), "",
                        r.m_strPosted == "D" ? kPosted : kSucceeded});
    }
}

void CReconcileRows::Tenants(const CBuildingStore& store, std::vector<Tenant>& rows) {
    rows.clear();
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        const CBuilding* pBuilding = store.m_arrBuildings[b];
        if (!pBuilding)
            continue;
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            const CCust* pCust = pBuilding->m_arrTenants[t];
            if (!pCust || static_cast<int>(pCust->m_dwFlags) < 0 ||
                t >= pBuilding->m_arrRooms.GetSize())
                continue;
            const CRoom& room = *pBuilding->m_arrRooms[t];
            if (static_cast<int>(room.m_dwFlags) < 0 ||
                ((room.m_dwFlags >> 24) & 0x0F) != kStageRunning)
                continue;
            const int nUnpaid = GetUnpaidForMatch(*pCust);
            rows.push_back({pCust->m_strName, pCust->m_account.m_strCustomerNo,
                            FormatMoney(nUnpaid), pBuilding->m_res.m_strBuildingName,
                            room.m_strRoomNo, nUnpaid, nUnpaid > 0 ? kOwing : kSettled});
        }
    }
}

CReconcileRows::Totals CReconcileRows::Sum(const std::vector<Record>& rows) {
    Totals totals;
    for (const Record& row : rows) {
        const LONGLONG nAmount = ParseAmountText(row.strAmount);
        ++totals.nCount;
        totals.nTotal += nAmount;
        if (row.strResult == kSuccess) {
            ++totals.nSuccess;
            totals.nSuccessTotal += nAmount;
        } else {
            ++totals.nFailure;
            totals.nFailureTotal += nAmount;
        }
    }
    return totals;
}
