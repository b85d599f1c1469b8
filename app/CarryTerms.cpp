#include "app/CarryTerms.h"

#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

// How a term travels from the building into a room.
enum CarryRule {
    COPY,         // the room takes the building's value
    FILL,         // only into an empty room text (the room keeps its own)
    FILL_IF_BOTH, // only into an empty (or 0) room value, from a non-empty building value
};

template <class T> struct TERM {
    T CRes::*pMember;
    CarryRule nRule;
    bool bListing; // a change shows in the listings
};

typedef TERM<CString> TEXT_TERM;
typedef TERM<int> INT_TERM;
typedef TERM<short> SHORT_TERM;

// One tenancy's pass: whether anything changed, whether a listed term changed.
struct CCarry {
    CRes& room;
    const CRes& bld;
    bool bApply;
    bool bChanged = false;
    bool bListing = false;

    void Note(bool bListed) {
        bChanged = true;
        bListing = bListing || bListed;
    }
    // TRUE when the rule takes the building's value (it then differs from the room's).
    template <class T> bool Term(T& value, const T& from, CarryRule nRule, bool bListed) {
        bool bTake = false;
        switch (nRule) {
        case COPY:
            bTake = !(value == from);
            break;
        case FILL:
            bTake = IsEmptyValue(value) && !(value == from);
            break;
        case FILL_IF_BOTH:
            bTake = IsEmptyValue(value) && !IsEmptyValue(from);
            break;
        }
        if (!bTake)
            return false;
        if (bApply)
            value = from;
        Note(bListed);
        return true;
    }
    template <class T> bool Apply(const TERM<T>& term) {
        return Term(room.*term.pMember, bld.*term.pMember, term.nRule, term.bListing);
    }
    template <class T, size_t N> void ApplyAll(const TERM<T> (&terms)[N]) {
        for (const TERM<T>& term : terms)
            Apply(term);
    }

    static bool IsEmptyValue(const CString& s) { return s.IsEmpty(); }
    template <class T> static bool IsEmptyValue(const T& v) { return v == 0; }
};

// ---- bit 0x1: the building basic page -----------------------------------------------------

// The owner number of the terms (the first header number of the record).
const INT_TERM kOwnerNumber = {&CRes::m_nHead1, COPY, false};

const TEXT_TERM kBasicTexts[] = {
    {&CRes::m_strAddress, COPY, true},      {&CRes::m_strBuildingName, COPY, true},
    {&CRes::m_strPostCode, COPY, true},     {&CRes::m_strAccess, COPY, true},
    {&CRes::m_strStation, COPY, true},      {&CRes::m_strWalkMinutes, COPY, true},
    {&CRes::m_strLatitude, COPY, true},     {&CRes::m_strLongitude, COPY, true},
    {&CRes::m_strBuilt, COPY, true},        {&CRes::m_strStructure, FILL, true},
    {&CRes::m_strArea, FILL, true},         {&CRes::m_strLayoutType, FILL, true},
    {&CRes::m_strLayoutDetail, FILL, true}, {&CRes::m_strParkingForm, FILL, true},
    {&CRes::m_strPropertyKind, FILL, true},
};

const char kParkingItemNames[] = "駐車料|駐車代|駐車料金|駐車場代|駐車場料金|駐車場";

// ---- bit 0x2 (only with 0x1): the rent-and-conditions page ----------------------------------

const TEXT_TERM kOtherConditions = {&CRes::m_strOtherConditions, FILL_IF_BOTH, true};
const INT_TERM kConditionFlags[] = {
    {&CRes::m_bStudents, FILL_IF_BOTH, true},
    {&CRes::m_nWomenOnly, FILL_IF_BOTH, true},
};

// ---- bit 0x4: the equipment page -----------------------------------------------------------

const TEXT_TERM kOtherEquipment = {&CRes::m_strOtherEquipment, FILL_IF_BOTH, true};
// Copied all together, and only from a building whose equipment is not the default set.
BOOL CRes::*const kEquipment[] = {
    &CRes::m_bBathtub,       &CRes::m_bHotWater,     &CRes::m_bWasherSpace, &CRes::m_bSeparateBath,
    &CRes::m_bSystemKitchen, &CRes::m_bHeating,      &CRes::m_bCooling,     &CRes::m_bCatv,
    &CRes::m_bFloorStorage,  &CRes::m_bBsAntenna,    &CRes::m_bFlooring,    &CRes::m_bAutoLock,
    &CRes::m_bElevator,      &CRes::m_bLoft,         &CRes::m_bParkingTwo,  &CRes::m_bFibre,
    &CRes::m_bStoreNearby,   &CRes::m_bInternetFree, &CRes::m_bVanity,      &CRes::m_bBarrierFree,
    &CRes::m_bIntercom,      &CRes::m_bUnitBath,     &CRes::m_bAllElectric, &CRes::m_bBathDryer,
    &CRes::m_bCsAntenna,
};
// The default set: these on (the shower takes part in the test but is not copied) ...
BOOL CRes::*const kDefaultOn[] = {&CRes::m_bBathtub,     &CRes::m_bShower,  &CRes::m_bHotWater,
                                  &CRes::m_bWasherSpace, &CRes::m_bHeating, &CRes::m_bCooling};
// ... and these off.
BOOL CRes::*const kDefaultOff[] = {
    &CRes::m_bSeparateBath, &CRes::m_bSystemKitchen, &CRes::m_bCatv,        &CRes::m_bFloorStorage,
    &CRes::m_bBsAntenna,    &CRes::m_bFlooring,      &CRes::m_bAutoLock,    &CRes::m_bElevator,
    &CRes::m_bLoft,         &CRes::m_bParkingTwo,    &CRes::m_bFibre,       &CRes::m_bStoreNearby,
    &CRes::m_bInternetFree, &CRes::m_bVanity,        &CRes::m_bBarrierFree, &CRes::m_bIntercom,
    &CRes::m_bUnitBath,     &CRes::m_bAllElectric,   &CRes::m_bBathDryer,   &CRes::m_bCsAntenna,
};
const TEXT_TERM kFormulas[] = {
    {&CRes::m_strWaterFormula, COPY, true},
    {&CRes::m_strGasFormula, COPY, true},
    {&CRes::m_strElecFormula, COPY, true},
    {&CRes::m_strSewerFormula, COPY, true},
};
// The first eight of the nine utility words (the toilet stays the room's).
const SHORT_TERM kUtilityWords[] = {
    {&CRes::m_nGasType, COPY, true},     {&CRes::m_nGasMode, COPY, true},
    {&CRes::m_nWaterSupply, COPY, true}, {&CRes::m_nWaterMode, COPY, true},
    {&CRes::m_nWaterBore, COPY, true},   {&CRes::m_nElecMode, COPY, true},
    {&CRes::m_nAmperes, COPY, true},     {&CRes::m_nSewerMethod, COPY, true},
};
const INT_TERM kMeteredItems[] = {
    {&CRes::m_bWaterItem, COPY, true},
    {&CRes::m_bElecItem, COPY, true},
    {&CRes::m_bGasItem, COPY, true},
};

// ---- bit 0x8: the billing page (no listed term) --------------------------------------------

const TEXT_TERM kBillingTexts[] = {
    {&CRes::m_strBillIssueDay, COPY, false},
    {&CRes::m_strStatementDay, COPY, false},
    {&CRes::m_strRemitDay, COPY, false},
};
const SHORT_TERM kBillingWords[] = {
    {&CRes::m_nBillIssue, COPY, false},
    {&CRes::m_nWaterCycle, COPY, false},
};
const INT_TERM kBillingFlags[] = {{&CRes::m_bReadBimonthly, COPY, false}};

// ---- bit 0x20: the utilities page (no listed term) -----------------------------------------

const TEXT_TERM kUtilityTexts[] = {
    {&CRes::m_strWaterOffice, COPY, false},
    {&CRes::m_strWaterPhone, COPY, false},
    {&CRes::m_strElecCompany, COPY, false},
    {&CRes::m_strElecPhone, COPY, false},
    {&CRes::m_strGasCompany, COPY, false},
    {&CRes::m_strGasPhone, COPY, false},
    {&CRes::m_strGarbageBurnable, COPY, false},
    {&CRes::m_strGarbageNonBurnable, COPY, false},
    {&CRes::m_strGarbageRecyclable, COPY, false},
    {&CRes::m_strGarbageOversized, COPY, false},
    // The room keeps its own customer numbers.
    {&CRes::m_strWaterNo, FILL, false},
    {&CRes::m_strElecNo, FILL, false},
};

// The stored image of a record: two records are the same when their images are.
template <class TRecord> CString ImageOf(const TRecord& record) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const_cast<TRecord&>(record).Serialize(ar);
        ar.Close();
    }
    const UINT nLength = static_cast<UINT>(file.GetLength());
    BYTE* pBytes = file.Detach();
    CString image(reinterpret_cast<const char*>(pBytes), static_cast<int>(nLength));
    free(pBytes);
    return image;
}

bool SameItems(const CItemArray& a, const CItemArray& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (ImageOf(*a[i]) != ImageOf(*b[i]))
            return false;
    return true;
}

void ReplaceItems(CItemArray& to, const CItemArray& from) {
    for (INT_PTR i = 0; i < to.GetSize(); ++i)
        delete to[i];
    to.RemoveAll();
    for (INT_PTR i = 0; i < from.GetSize(); ++i) {
        CItem* pItem = new CItem;
        *pItem = *from[i];
        to.Add(pItem);
    }
}

bool HasItemNamed(const CItemArray& items, const CString& strName) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_strName == strName)
            return true;
    return false;
}

// A whole list replaced by the building's.
void CarryList(CCarry& c, CItemArray& room, const CItemArray& bld) {
    if (SameItems(room, bld))
        return;
    if (c.bApply)
        ReplaceItems(room, bld);
    c.Note(true);
}

// The building's items added in the window, into a room list that lacks their names.
void CarryNewItems(CCarry& c, CItemArray& room, const CItemArray& bld, INT_PTR nBefore) {
    for (INT_PTR i = nBefore < 0 ? 0 : nBefore; i < bld.GetSize(); ++i) {
        if (HasItemNamed(room, bld[i]->m_strName))
            continue;
        if (c.bApply) {
            CItem* pItem = new CItem;
            *pItem = *bld[i];
            room.Add(pItem);
        }
        c.Note(true);
    }
}

void CarryItems(CCarry& c, const CARRY_ITEM_COUNTS& counts) {
    CItemArray& monthly = c.room.m_arrMonthlyItems;
    // The untouched default lists take the building's lists whole.
    if (monthly.GetSize() == 2 && monthly[0]->m_nAmount == 0 && monthly[1]->m_nAmount == 0)
        CarryList(c, monthly, c.bld.m_arrMonthlyItems);
    CItemArray& moveIn = c.room.m_arrMoveInItems;
    if (moveIn.GetSize() == 3 && moveIn[0]->m_nAmount == 0 && moveIn[1]->m_nAmount == 0) {
        CarryList(c, moveIn, c.bld.m_arrMoveInItems);
        CarryList(c, c.room.m_arrRenewalItems, c.bld.m_arrRenewalItems);
    }
    CarryNewItems(c, monthly, c.bld.m_arrMonthlyItems, counts.nMonthly);
    CarryNewItems(c, moveIn, c.bld.m_arrMoveInItems, counts.nMoveIn);
    CarryNewItems(c, c.room.m_arrRenewalItems, c.bld.m_arrRenewalItems, counts.nRenewal);
}

void CarryBasic(CCarry& c, const CBuilding& building, CCust& cust, DWORD dwBits,
                const CARRY_ITEM_COUNTS& counts) {
    c.Apply(kOwnerNumber);
    if (ImageOf(cust.m_owner) != ImageOf(building.m_owner)) {
        if (c.bApply)
            cust.m_owner = building.m_owner;
        c.Note(false);
    }
    c.ApplyAll(kBasicTexts);
    if (const CItem* pParking = c.room.FindItemByNames(kParkingItemNames)) {
        const BOOL bOne = 1;
        c.Term(c.room.m_bParking, bOne, COPY, true);
        c.Term(c.room.m_nParkingFee, pParking->m_nAmount, COPY, true);
    }
    if (dwBits & BLD_CHANGE_TERMS) {
        c.Apply(kOtherConditions);
        if (c.Term(c.room.m_nPets, c.bld.m_nPets, FILL_IF_BOTH, true))
            c.Term(c.room.m_strMainConditions, c.bld.m_strMainConditions, COPY, true);
        c.ApplyAll(kConditionFlags);
        if (c.Term(c.room.m_bMonthly, c.bld.m_bMonthly, FILL_IF_BOTH, true)) {
            c.Term(c.room.m_bDoubleType, c.bld.m_bDoubleType, COPY, true);
            c.Term(c.room.m_strMinPeriod, c.bld.m_strMinPeriod, COPY, true);
        }
    }
    CarryItems(c, counts);
}

bool IsDefaultEquipment(const CRes& res) {
    for (BOOL CRes::*p : kDefaultOn)
        if (!(res.*p))
            return false;
    for (BOOL CRes::*p : kDefaultOff)
        if (res.*p)
            return false;
    return true;
}

void CarryEquipment(CCarry& c) {
    c.Apply(kOtherEquipment);
    if (!IsDefaultEquipment(c.bld)) {
        for (BOOL CRes::*p : kEquipment)
            c.Term(c.room.*p, c.bld.*p, COPY, false);
    }
    c.ApplyAll(kFormulas);
    c.ApplyAll(kUtilityWords);
    c.ApplyAll(kMeteredItems);
}

void CarryBilling(CCarry& c) {
    if (c.room.m_arrPenaltyFees.GetSize() == 0 && c.bld.m_arrPenaltyFees.GetSize() > 0) {
        if (c.bApply) {
            for (INT_PTR i = 0; i < c.bld.m_arrPenaltyFees.GetSize(); ++i) {
                CPenaltyFee* pFee = new CPenaltyFee;
                *pFee = *c.bld.m_arrPenaltyFees[i];
                c.room.m_arrPenaltyFees.Add(pFee);
            }
        }
        c.Note(false);
    }
    c.ApplyAll(kBillingTexts);
    c.ApplyAll(kBillingWords);
    c.ApplyAll(kBillingFlags);
}

} // namespace

CARRY_ITEM_COUNTS CountBuildingItems(const CBuilding& building) {
    return {building.m_res.m_arrMonthlyItems.GetSize(), building.m_res.m_arrMoveInItems.GetSize(),
            building.m_res.m_arrRenewalItems.GetSize()};
}

BOOL CarryBuildingTerms(const CBuilding& building, DWORD dwChangeBits,
                        const CARRY_ITEM_COUNTS& counts, CCust& cust, BOOL bApply) {
    CCarry c{cust.m_res, building.m_res, bApply != FALSE};
    if (dwChangeBits & BLD_CHANGE_BASIC)
        CarryBasic(c, building, cust, dwChangeBits, counts);
    if (dwChangeBits & BLD_CHANGE_EQUIPMENT)
        CarryEquipment(c);
    if (dwChangeBits & BLD_CHANGE_BILLING)
        CarryBilling(c);
    if (dwChangeBits & BLD_CHANGE_UTILITIES)
        c.ApplyAll(kUtilityTexts);
    if (bApply && c.bListing) {
        cust.m_dwFlags |= CCust::EDIT;
        cust.m_dwChangeBits |= 0x22222;
    }
    return c.bChanged;
}

int CarryTermsIntoRooms(CBuilding& building, DWORD dwChangeBits, const CARRY_ITEM_COUNTS& counts) {
    int nChanged = 0;
    for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i) {
        CCust* pCust = building.m_arrTenants[i];
        if (!pCust)
            continue;
        // Judged on the file as it is now, so that a room another PC changed is not missed;
        // a room whose terms already agree is neither locked nor written.
        if (!pCust->LoadFromFile())
            continue;
        if (!CarryBuildingTerms(building, dwChangeBits, counts, *pCust, FALSE))
            continue;
        pCust = building.LockTenant(static_cast<int>(i));
        if (!pCust)
            continue;
        if (CarryBuildingTerms(building, dwChangeBits, counts, *pCust, TRUE)) {
            pCust->m_dwFlags |= RECORD_MODIFIED;
            ++nChanged;
        }
        building.UnlockTenant(pCust);
    }
    return nChanged;
}
