#pragma once
// The terms and description of one room: the property, its equipment, the charges billed
// monthly, at move-in and at renewal, utilities, bill days and listing texts. A building keeps
// one as its rooms' defaults, a tenancy one as its room's terms.
#include "model/Date.h"
#include "model/GenItem.h"
#include "model/Item.h"
#include "model/OldGenRule.h"
#include "model/PenaltyFee.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CItem*> CItemArray;
typedef CTypedPtrArray<CObArray, COldGenRule*> COldGenRuleArray;
typedef CTypedPtrArray<CObArray, CGenItem*> CGenItemArray;

class CRes : public CObject {
    DECLARE_SERIAL(CRes)
public:
    // The reader refuses more renewal items than this as damage.
    enum { kMaxRenewalItems = 100 };

    CRes();
    ~CRes() override;
    CRes& operator=(const CRes& other);

    void Serialize(CArchive& ar) override;
    // Loads as Serialize does, without its scratch copy: for a record that is itself a
    // scratch object of its owner's load, dropped when the load throws.
    void LoadInPlace(CArchive& ar) { Load(ar); }

    // Appends the item and takes it over; refuses the one past the reader's limit with a
    // message and returns FALSE, leaving the item with the caller.
    BOOL AddRenewalItem(CItem* pItem);

    // The version the next store writes.
    BYTE GetStoreVersion() const;

    // Queries on the monthly items unless said otherwise; names compare byte for byte.
    BOOL HasItemNamed(LPCSTR lpszName) const;
    // Names joined by '|'; the first item in list order that carries any of them, or NULL.
    CItem* FindItemByNames(LPCSTR lpszNames) const;
    BOOL HasItemOfKind1() const; // water by use
    BOOL HasItemOfKind2() const; // electricity by use
    BOOL HasItemOfKind3() const; // gas by use
    // Whether the bill of the date's month needs meter readings.
    BOOL IsUtilityMonth(const CDate& date) const;
    // Whether water is billed in the date's month under a two-month cycle.
    BOOL IsCycleMonth(const CDate& date) const;
    // The fixed monthly total with tax; 0 for a room with charges by use.
    int GetMonthlyTotal() const;
    // Ascending day counts, so that the arrears rules read as a table of thresholds.
    void SortPenaltyFees();
    CGenItem* FindDocAssignment(LPCSTR lpszDocName, LPCSTR lpszDefFile) const;
    // The management-fee rates of the owner's items, e.g. "賃＋共＊率 5%固定管理1,000".
    CString FormatManagementFeeRates() const;

    BYTE m_nVersion;
    int m_nHead1;
    int m_nHead2;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strBuildingName;
    CString m_strRoomNo;
    CString m_strStructure;
    CString m_strPropertyKind;
    CString m_strFloor;
    CString m_strAccess;
    CString m_strLayoutType;
    CString m_strLayoutDetail;
    CString m_strArea;
    CString m_strBuilt;
    CString m_strNote;

    int m_nInstruments;
    int m_nCondition2;
    BOOL m_bCorporate;
    BOOL m_bStudents;
    BOOL m_bChildren;
    int m_nMenOnly;
    int m_nWomenOnly;
    CString m_strOtherConditions;

    short m_nGasType;
    short m_nGasMode;
    short m_nWaterSupply;
    short m_nWaterMode;
    short m_nWaterBore;
    short m_nElecMode;
    short m_nAmperes;
    short m_nSewerMethod;
    short m_nToilet;
    CString m_strWaterFormula;
    CString m_strGasFormula;
    CString m_strElecFormula;
    CString m_strSewerFormula; // from version 2

    BOOL m_bBathtub;
    BOOL m_bReheat;
    BOOL m_bShower;
    BOOL m_bHotWater;
    BOOL m_bWasherSpace;
    BOOL m_bSeparateBath;
    BOOL m_bSystemKitchen;
    BOOL m_bHeating;
    BOOL m_bCooling;
    BOOL m_bCatv;
    BOOL m_bFloorStorage;
    BOOL m_bEquip12;
    BOOL m_bBsAntenna;
    BOOL m_bFlooring;
    BOOL m_bBalcony;
    BOOL m_bAutoLock;
    BOOL m_bElevator;
    BOOL m_bLoft;
    BOOL m_bParking;
    int m_nParkingFee;
    BOOL m_bWaterItem;
    BOOL m_bElecItem;
    BOOL m_bGasItem;
    CString m_strOtherEquipment;
    CString m_strFloorPlanFile;

    CItemArray m_arrMonthlyItems;
    CItemArray m_arrMoveInItems;
    CItemArray m_arrRenewalItems;
    COldGenRuleArray m_arrOldRules; // from version 2
    CString m_strContractPeriod;
    short m_nBillIssue;
    CString m_strBillIssueDay;
    CString m_strDebitDay;
    int m_nHead3;
    BOOL m_bAutoDebit;
    short m_nWaterCycle;
    CString m_strStatementDay;
    CString m_strRemitDay;

    // from version 4
    CString m_strElecCompany;
    CString m_strElecPhone;
    CString m_strElecNo;
    CString m_strWaterOffice;
    CString m_strWaterPhone;
    CString m_strWaterNo;
    CString m_strGasCompany;
    CString m_strGasPhone;
    // from version 5
    CString m_strGarbageBurnable;
    CString m_strGarbageNonBurnable;
    CString m_strGarbageRecyclable;
    CString m_strGarbageOversized;
    // from version 6
    CString m_strExteriorPhoto;
    // from version 7
    CPenaltyFeeArray m_arrPenaltyFees;
    // from version 8
    BOOL m_bAdvanceRentToOwner;
    BOOL m_bRenewalFeeMonthly;
    int m_nHead4;
    // from version 9
    CStringArray m_arrPictureFiles;
    CStringArray m_arrPictureNotes;
    // from version 10
    BOOL m_bBrokerageOnly;
    BOOL m_bNoInternetAd;
    BOOL m_bFixedTermLease;
    // from version 11
    CString m_strSalesPoint;
    CString m_strExtra11;
    // from version 12
    CString m_strMapFile;
    CString m_strStation;
    CString m_strWalkMinutes;
    CString m_strStaff;
    // from version 13
    BOOL m_bMonthly;
    int m_nFlag13b;
    BOOL m_bParkingTwo;
    BOOL m_bFibre;
    BOOL m_bStoreNearby;
    BOOL m_bReadBimonthly;
    BOOL m_bSpecialOffer;
    int m_nFlag13h;
    BOOL m_bDoubleType;
    BOOL m_bNoGarageCert;
    // from version 14
    CString m_strCatchCopy;
    CString m_strSalesComment;
    CString m_strParkingNote;
    CString m_strExtra14d;
    CString m_strExtra14e;
    CString m_strExtra14f;
    CString m_strMinPeriod;
    // from version 15
    CString m_strLatitude;
    CString m_strLongitude;
    BYTE m_nPets;
    CString m_strMainConditions;
    CString m_strParkingForm;
    CString m_strExtra15c;
    CString m_strMeterNo;
    CString m_strExtra15e;
    CString m_strExtra15f;
    // from version 16
    BOOL m_bInternetFree;
    BOOL m_bVanity;
    BOOL m_bBarrierFree;
    BOOL m_bIntercom;
    BOOL m_bUnitBath;
    BOOL m_bAllElectric;
    BOOL m_bBathDryer;
    BOOL m_bCounterKitchen;
    BOOL m_bIhCooker;
    BOOL m_bDishwasher;
    BOOL m_bWashletSeat;
    BOOL m_bSecurityCamera;
    // from version 17
    CGenItemArray m_arrDocAssigns;
    // from version 18
    BOOL m_bCsAntenna;
    BOOL m_bCableMusic;
    BOOL m_bWasher;
    BOOL m_bDryer;
    BOOL m_bTelevision;
    BOOL m_bFridge;
    BOOL m_bPrivateGarden;
    BOOL m_bDeliveryBox;
    BOOL m_bWalkInCloset;
    BOOL m_bWaterPurifier;
    // from version 19
    DWORD m_arrAttrBits[12];
    CString m_strWalkElementary;
    CString m_strWalkJuniorHigh;
    CString m_strInsurance;
    CString m_strExtra19d;
    CString m_strLighting;
    CString m_strExtra19f;
    // from version 20
    BOOL m_bNoDispMap;
    int m_nExtra20b;
    int m_nExtra20c;
    int m_nExtra20d;
    int m_nExtra20e;
    int m_nExtra20f;

private:
    CRes(const CRes&) = delete;
    void Store(CArchive& ar);
    void Load(CArchive& ar);
    void AddMissingUtilityItems();
    void SplitOldAccess();
};
