#pragma once
// What the search form collects and the evaluation reads: one record for the three kinds
// of search (vacant rooms, tenants, buildings). Only the members of the kind in m_nKind
// count; the others keep whatever they held.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CSearchCond {
public:
    enum { kindVacant = 0, kindTenant = 1, kindBuilding = 2 };
    // Tenant searches (m_nSubKind of kind 1).
    enum {
        tenantName = 0,
        tenantRenewal = 1,
        tenantMoveOut = 2,
        tenantGuarantor = 3,
        tenantArrears = 4,
        tenantInsurance = 5,
        tenantCartridge = 6,
        tenantAccount = 7,
        tenantBirthday = 8,
        tenantPhone = 9,
        tenantHalfYear = 10,
    };
    // Building searches (m_nSubKind of kind 2).
    enum { buildingName = 0, buildingOwner = 1 };
    // Arrears targets.
    enum { arrearsAll = 0, arrearsDebit = 1, arrearsNotDebit = 2 };
    // The equipment boxes, in the order of m_bEquip.
    enum {
        equipPets = 0,
        equipInstruments,
        equipMonthly,
        equipSystemKitchen,
        equipHotWater,
        equipBathtub,
        equipHeating,
        equipCooling,
        equipCatv,
        equipFlooring,
        equipSeparateBath,
        equipAutoLock,
        equipElevator,
        equipLoft,
        equipParking,
        equipParkingTwo,
        equipInternet,
        equipInternetFree,
        equipStoreNear,
        equipBarrierFree,
        equipCount
    };

    CSearchCond();

    int m_nKind;
    // Vacant rooms.
    CString m_strMoveInDate; // empty: today
    CString m_strArea;       // address words separated by blanks
    CString m_strBuildingType;
    CString m_strFeature; // collected, not tested
    int m_nRentCeiling;   // yen; 0 = no ceiling
    BOOL m_bEquip[equipCount];
    // Tenants and buildings.
    int m_nSubKind;
    CString m_strName;
    // Tenants.
    int m_nRenewalMonth;
    BOOL m_bSpecifiedMonth;
    BOOL m_bFixedTermOnly;
    int m_nMoveOutMonth;
    CString m_strGuarantor;
    int m_nArrearsTarget;
    CString m_strDebitBank;
    CString m_strExcludeBank;
    CString m_strInsurer;
    int m_nInsuranceMonth;
    int m_nCartridgeMonth;
    CString m_strAccountNo;
    CString m_strBirthFrom;
    CString m_strBirthTo;
    BOOL m_bWithFamily;
    CString m_strPhone;
    int m_nHalfYearMonth;
    // Buildings.
    CString m_strOwnerName;
};

inline CSearchCond::CSearchCond()
    : m_nKind(kindVacant), m_nRentCeiling(0), m_bEquip(), m_nSubKind(0), m_nRenewalMonth(0),
      m_bSpecifiedMonth(FALSE), m_bFixedTermOnly(FALSE), m_nMoveOutMonth(0),
      m_nArrearsTarget(arrearsAll), m_nInsuranceMonth(0), m_nCartridgeMonth(0),
      m_bWithFamily(FALSE), m_nHalfYearMonth(0) {}
