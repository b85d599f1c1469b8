#include "search/SearchEval.h"

#include <memory>

#include <sys/stat.h>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileIdentity.h"
#include "toolkit/JobProgress.h"

namespace {

const BYTE kBillPaid = 0x04;
const int kUnreadNamed = 20; // the message names this many rooms, then counts the rest

BOOL Contains(const CString& strText, const CString& strPart) {
    return strText.Find(strPart) >= 0;
}

// A copy moved forward by n months, the day kept within the month; n <= 0 leaves it.
CDate Forward(const CDate& date, int n) {
    CDate moved(date);
    for (int i = 0; i < n; ++i)
        moved.NextMonth();
    return moved;
}

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

CDate ReadDate(const CString& strText, BOOL bShowError) {
    CDate date(0, 0, 0);
    ParseDateText(strText, date, bShowError);
    return date;
}

} // namespace

CSearchEval::CSearchEval(const CSearchCond& cond, CBuildingStore& store)
    : m_cond(cond), m_store(store), m_nHits(0), m_bCancelled(FALSE), m_bBirthRange(FALSE) {
    m_today.SetToday();
    m_dateMoveIn = m_today;
    m_strPhone = cond.m_strPhone;
    ToHalfWidthAlnum(m_strPhone);
}

BOOL CSearchEval::Prepare() {
    if (m_cond.m_nKind == CSearchCond::kindTenant &&
        m_cond.m_nSubKind == CSearchCond::tenantBirthday) {
        m_birthFrom = ReadDate(m_cond.m_strBirthFrom, FALSE);
        m_birthTo = ReadDate(m_cond.m_strBirthTo, FALSE);
        m_bBirthRange = m_birthFrom.m_nYear != 0 || m_birthTo.m_nYear != 0;
        // The search still runs (and reads the tenancies) but finds nothing.
        if (!m_bBirthRange)
            AfxMessageBox("検索条件が指定されていません。", MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    if (m_cond.m_nKind != CSearchCond::kindVacant)
        return TRUE;
    CString strArea = m_cond.m_strArea;
    ToHalfWidthAlnum(strArea);
    m_arrArea.RemoveAll();
    if (!strArea.IsEmpty()) {
        // Every blank ends a word, so two blanks in a row or one at either end give an
        // empty word, which every address contains.
        int nStart = 0;
        for (int nBlank; (nBlank = strArea.Find(' ', nStart)) >= 0; nStart = nBlank + 1)
            m_arrArea.Add(strArea.Mid(nStart, nBlank - nStart));
        m_arrArea.Add(strArea.Mid(nStart));
    }
    if (m_cond.m_strMoveInDate.IsEmpty()) {
        m_dateMoveIn = m_today;
        return TRUE;
    }
    m_dateMoveIn = ReadDate(m_cond.m_strMoveInDate, TRUE);
    return m_dateMoveIn.m_nYear != 0;
}

int CSearchEval::Run(CJobProgress* pProgress) {
    m_nHits = 0;
    m_bCancelled = FALSE;
    m_arrUnread.RemoveAll();
    m_hits.RemoveAll();
    CBuildingArray& buildings = m_store.m_arrBuildings;
    const int nCount = static_cast<int>(buildings.GetSize());
    const BOOL bTenants = m_cond.m_nKind == CSearchCond::kindTenant;
    if (pProgress && bTenants)
        pProgress->Begin(nCount);
    // The records a building gives back are deleted on the reaper's threads while the walk
    // reads on (most of a search's own time went into deleting them); it outlives the walk,
    // so that nothing handed over is left once the search is done.
    CTenancyReaper reaper;
    std::unique_ptr<CTenancyWalk> pWalk;
    if (m_cond.m_nKind != CSearchCond::kindBuilding)
        pWalk.reset(new CTenancyWalk(buildings, CTenancyWalk::readListing));
    for (int i = 0; i < nCount; ++i) {
        CBuilding& building = *buildings[i];
        if (m_bCancelled) {
            ClearHits(building);
            continue;
        }
        building.m_dwFlags &= ~static_cast<DWORD>(hitBuilding);
        switch (m_cond.m_nKind) {
        case CSearchCond::kindVacant:
            WalkVacant(*pWalk, i);
            pWalk->GiveBack(i, &reaper);
            break;
        case CSearchCond::kindTenant:
            WalkTenants(*pWalk, i);
            // The rows found are in m_hits: the records go at once, so that the next
            // buildings' are made in their memory.
            pWalk->GiveBack(i, &reaper);
            if (pProgress) {
                pProgress->Step(i + 1);
                m_bCancelled = pProgress->IsCancelled();
            }
            break;
        case CSearchCond::kindBuilding:
            if (IsBuildingHit(building)) {
                building.m_dwFlags |= hitBuilding;
                ++m_nHits;
            }
            break;
        }
    }
    // Whatever a building passed over still holds (a lock refused it) goes now.
    if (pWalk)
        pWalk->End();
    return m_nHits;
}

void CSearchEval::ClearHits(CBuilding& building) const {
    building.m_dwFlags &= ~static_cast<DWORD>(hitBuilding | hitInBuilding);
    // Only a tenancy in memory can carry a mark: nothing is read for it.
    const CCustArray& cache = building.m_arrTenants.Raw();
    for (INT_PTR k = 0; k < cache.GetSize(); ++k)
        if (CCust* pCust = cache.GetAt(k))
            pCust->m_dwFlags &= ~static_cast<DWORD>(hitTenant);
}

void CSearchEval::NoteUnread(const CBuilding& building, INT_PTR nRoom) {
    const CRoom* pRoom = building.m_arrRooms[nRoom];
    CString strName;
    strName.Format("%s %s (%s)", (LPCSTR)building.m_res.m_strBuildingName,
                   (LPCSTR)pRoom->m_strRoomNo, (LPCSTR)TenancyFileName(pRoom->m_nCustId));
    m_arrUnread.Add(strName);
}

void CSearchEval::WalkVacant(CTenancyWalk& walk, INT_PTR nIndex) {
    CBuilding& building = *m_store.m_arrBuildings[nIndex];
    // The rooms come from memory; only the tenancies a building does not hold (given back,
    // or a start-up refresh stopped early) are read, so that none is passed over.
    walk.Load(nIndex);
    building.m_dwFlags &= ~static_cast<DWORD>(hitInBuilding);
    for (INT_PTR k = 0; k < building.m_arrRooms.GetSize(); ++k) {
        CCust* pCust = k < building.m_arrTenants.GetSize() ? building.m_arrTenants[k] : nullptr;
        if (!pCust) {
            NoteUnread(building, k);
            continue;
        }
        pCust->m_dwFlags &= ~static_cast<DWORD>(hitTenant);
        if (!IsVacantHit(*pCust))
            continue;
        pCust->m_dwFlags |= hitTenant;
        building.m_dwFlags |= hitInBuilding;
        m_hits.Add(building, *pCust);
        ++m_nHits;
    }
}

void CSearchEval::RereadChanged(CBuilding& building) {
    // Only those in memory: the others are read anyway.
    const CCustArray& cache = building.m_arrTenants.Raw();
    for (INT_PTR k = 0; k < cache.GetSize(); ++k) {
        CCust* pCust = cache.GetAt(k);
        // A record with changes not yet saved here is what this PC will write: it stays.
        if (!pCust || (pCust->m_dwFlags & RECORD_MODIFIED))
            continue;
        struct stat st;
        if (stat(OsPath(pCust->GetFilePath()).c_str(), &st) != 0 ||
            pCust->m_loadedFrom.Same(CFileIdentity::Of(st)))
            continue;
        // Saved by another PC since it was read: the file is what counts.
        pCust->LoadFromFile();
    }
}

void CSearchEval::WalkTenants(CTenancyWalk& walk, INT_PTR nIndex) {
    CBuilding& building = *m_store.m_arrBuildings[nIndex];
    // The tenancies are read as their files stand: those read before only when another PC
    // saved them since, the others now.
    RereadChanged(building);
    walk.Load(nIndex);
    building.m_dwFlags &= ~static_cast<DWORD>(hitInBuilding);
    // The arrears of a building managed by others are not the agency's to chase.
    const BOOL bSkip =
        m_cond.m_nSubKind == CSearchCond::tenantArrears && building.m_res.m_bBrokerageOnly;
    for (INT_PTR k = 0; k < building.m_arrRooms.GetSize(); ++k) {
        CCust* pCust = k < building.m_arrTenants.GetSize() ? building.m_arrTenants[k] : nullptr;
        if (!pCust) {
            NoteUnread(building, k);
            continue;
        }
        pCust->m_dwFlags &= ~static_cast<DWORD>(hitTenant);
        if (bSkip || pCust->m_strName.IsEmpty() || !IsTenantHit(*pCust))
            continue;
        pCust->m_dwFlags |= hitTenant;
        building.m_dwFlags |= hitInBuilding;
        m_hits.Add(building, *pCust);
        ++m_nHits;
    }
}

BOOL CSearchEval::IsVacantHit(const CCust& cust) const {
    const CRes& res = cust.m_res;
    if (!cust.m_strName.IsEmpty())
        return FALSE;
    if (cust.IsMoveOutConfirmed() &&
        !cust.m_settlement.m_dateAvailable.IsBeforeOrSame(m_dateMoveIn))
        return FALSE;
    if (m_cond.m_strBuildingType != "全て" &&
        !Contains(res.m_strPropertyKind, m_cond.m_strBuildingType))
        return FALSE;
    if (m_arrArea.GetSize() > 0) {
        BOOL bFound = FALSE;
        for (INT_PTR i = 0; i < m_arrArea.GetSize() && !bFound; ++i)
            bFound = Contains(res.m_strAddress, m_arrArea[i]);
        if (!bFound)
            return FALSE;
    }
    if (m_cond.m_nRentCeiling > 0 && (res.m_arrMonthlyItems.GetSize() == 0 ||
                                      res.m_arrMonthlyItems[0]->m_nAmount > m_cond.m_nRentCeiling))
        return FALSE;
    if (m_cond.m_bEquip[CSearchCond::equipPets] && res.m_nPets != 2 && res.m_nPets != 3)
        return FALSE;
    const int kEquipFlags[CSearchCond::equipCount] = {
        1, // pets: tested above
        res.m_nInstruments,
        res.m_bMonthly,
        res.m_bSystemKitchen,
        res.m_bHotWater,
        res.m_bBathtub,
        res.m_bHeating,
        res.m_bCooling,
        res.m_bCatv,
        res.m_bFlooring,
        res.m_bSeparateBath,
        res.m_bAutoLock,
        res.m_bElevator,
        res.m_bLoft,
        res.m_bParking,
        res.m_bParkingTwo,
        res.m_bFibre,
        res.m_bInternetFree,
        res.m_bStoreNearby,
        res.m_bBarrierFree,
    };
    for (int i = 0; i < CSearchCond::equipCount; ++i)
        if (m_cond.m_bEquip[i] && kEquipFlags[i] == 0)
            return FALSE;
    return TRUE;
}

BOOL CSearchEval::IsTenantHit(const CCust& cust) const {
    switch (m_cond.m_nSubKind) {
    case CSearchCond::tenantName:
        return Contains(cust.m_strName, m_cond.m_strName) ||
               Contains(cust.m_strReading, m_cond.m_strName);
    case CSearchCond::tenantRenewal:
        return IsRenewalHit(cust);
    case CSearchCond::tenantMoveOut:
        return cust.IsMoveOutConfirmed() &&
               SameMonth(cust.m_settlement.m_dateMoveOut, Forward(m_today, m_cond.m_nMoveOutMonth));
    case CSearchCond::tenantGuarantor:
        return Contains(cust.m_comaker1.m_strName, m_cond.m_strGuarantor) ||
               Contains(cust.m_comaker1.m_strReading, m_cond.m_strGuarantor) ||
               Contains(cust.m_comaker2.m_strName, m_cond.m_strGuarantor) ||
               Contains(cust.m_comaker2.m_strReading, m_cond.m_strGuarantor);
    case CSearchCond::tenantArrears:
        return IsArrearsHit(cust);
    case CSearchCond::tenantInsurance:
        return IsInsuranceHit(cust);
    case CSearchCond::tenantCartridge:
        return cust.m_bPurifier != 0 &&
               SameMonth(Forward(cust.m_dateCartridge, cust.m_nCartridgeCycle),
                         Forward(m_today, m_cond.m_nCartridgeMonth));
    case CSearchCond::tenantAccount:
        return Contains(cust.m_account.m_strCustomerNo, m_cond.m_strAccountNo);
    case CSearchCond::tenantBirthday:
        return IsBirthdayHit(cust);
    case CSearchCond::tenantPhone: {
        CString strTel = cust.m_strTel, strMobile = cust.m_strMobile;
        ToHalfWidthAlnum(strTel);
        ToHalfWidthAlnum(strMobile);
        return Contains(strTel, m_strPhone) || Contains(strMobile, m_strPhone);
    }
    case CSearchCond::tenantHalfYear: {
        if (!cust.m_bParkingHalfYear)
            return FALSE;
        int nMonth = m_today.m_nMonth + m_cond.m_nHalfYearMonth;
        if (nMonth > 12)
            nMonth -= 12;
        return nMonth == cust.m_nParkingMonth + 1 || nMonth == cust.m_nParkingMonth + 7;
    }
    }
    return FALSE;
}

BOOL CSearchEval::IsRenewalHit(const CCust& cust) const {
    if (cust.IsMoveOutConfirmed())
        return FALSE;
    if (m_cond.m_bFixedTermOnly && !cust.m_res.m_bFixedTermLease)
        return FALSE;
    const int n = m_cond.m_nRenewalMonth;
    if (n == 0) {
        // A contract that starts this month is renewed this month only when it was signed
        // in another month.
        if (SameMonth(cust.m_dateStart, m_today)) {
            CDate dateSigned = ReadDate(cust.m_strContractDate, FALSE);
            return dateSigned.m_nYear != 0 && !SameMonth(dateSigned, m_today);
        }
        return SameMonth(cust.m_dateEnd, m_today);
    }
    const CDate target = Forward(m_today, n);
    if (SameMonth(cust.m_dateStart, target))
        return TRUE;
    CDate end(cust.m_dateStart);
    end.AddPeriod(IsValidPeriodText(cust.m_res.m_strContractPeriod)
                      ? (LPCSTR)cust.m_res.m_strContractPeriod
                      : "2年");
    if (m_cond.m_bSpecifiedMonth)
        return SameMonth(end, target);
    return end.m_nYear * 12 + end.m_nMonth <= target.m_nYear * 12 + target.m_nMonth;
}

BOOL CSearchEval::IsArrearsHit(const CCust& cust) const {
    if (cust.m_res.m_bBrokerageOnly)
        return FALSE;
    BOOL bDue = FALSE;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize() && !bDue; ++i) {
        const CBillMonth* pBill = cust.m_arrBills[i];
        bDue = !(pBill->m_nState & kBillPaid) && !pBill->m_dateDue.IsAfter(m_today);
    }
    if (!bDue)
        return FALSE;
    const CString strBank = cust.m_account.m_strBankName + cust.m_account.m_strBranchName;
    switch (m_cond.m_nArrearsTarget) {
    case CSearchCond::arrearsDebit:
        return cust.m_res.m_bAutoDebit &&
               (m_cond.m_strDebitBank.IsEmpty() || Contains(strBank, m_cond.m_strDebitBank));
    case CSearchCond::arrearsNotDebit:
        return !cust.m_res.m_bAutoDebit &&
               (m_cond.m_strExcludeBank.IsEmpty() || !Contains(strBank, m_cond.m_strExcludeBank));
    }
    return TRUE;
}

BOOL CSearchEval::IsInsuranceHit(const CCust& cust) const {
    if (!cust.m_bInsurance)
        return FALSE;
    if (m_cond.m_strInsurer != "すべて" && !Contains(cust.m_strInsurer, m_cond.m_strInsurer))
        return FALSE;
    const int n = m_cond.m_nInsuranceMonth;
    if (n == 0)
        return cust.m_dateInsuranceEnd.IsBefore(m_today);
    if (n == 9)
        return TRUE;
    return m_today.IsBeforeOrSame(cust.m_dateInsuranceEnd) &&
           cust.m_dateInsuranceEnd.IsBefore(Forward(m_today, n));
}

BOOL CSearchEval::FitsBirthRange(const CDate& birth) const {
    // A birth date nobody entered fits no range.
    if (birth.m_nYear == 0)
        return FALSE;
    if (m_birthFrom.m_nYear != 0)
        return birth.IsAfterOrSame(m_birthFrom) &&
               (m_birthTo.m_nYear == 0 || birth.IsBeforeOrSame(m_birthTo));
    return m_birthTo.m_nYear != 0 && birth.IsBeforeOrSame(m_birthTo);
}

BOOL CSearchEval::IsBirthdayHit(const CCust& cust) const {
    if (!m_bBirthRange || cust.m_dateBirth.m_nYear == 0)
        return FALSE;
    if (FitsBirthRange(cust.m_dateBirth))
        return TRUE;
    if (!m_cond.m_bWithFamily)
        return FALSE;
    // The first row of the co-residents is the tenant's own.
    for (INT_PTR i = 1; i < cust.m_arrRoommates.GetSize(); ++i)
        if (FitsBirthRange(cust.m_arrRoommates[i]->m_dateBirth))
            return TRUE;
    return FALSE;
}

BOOL CSearchEval::IsBuildingHit(const CBuilding& building) const {
    if (m_cond.m_nSubKind == CSearchCond::buildingOwner)
        return Contains(building.m_owner.m_strName, m_cond.m_strOwnerName) ||
               Contains(building.m_owner.m_strReading, m_cond.m_strOwnerName);
    return Contains(building.m_res.m_strBuildingName, m_cond.m_strName);
}

CString CSearchEval::GetCountText() const {
    CString strText;
    strText.Format("%d 件のデータがマッチしました", m_nHits);
    return strText;
}

CString CSearchEval::GetUnreadText() const {
    if (m_arrUnread.GetSize() == 0)
        return CString();
    CString strText;
    strText.Format("入居者データを読み込めなかった部屋が%d件あり、検索できませんでした。",
                   static_cast<int>(m_arrUnread.GetSize()));
    for (INT_PTR i = 0; i < m_arrUnread.GetSize() && i < kUnreadNamed; ++i)
        strText += "\n" + m_arrUnread[i];
    if (m_arrUnread.GetSize() > kUnreadNamed) {
        CString strMore;
        strMore.Format("\nほか%d件", static_cast<int>(m_arrUnread.GetSize()) - kUnreadNamed);
        strText += strMore;
    }
    return strText;
}
