/*
 * Holds, copies, stores and loads the terms of one room, and answers questions about its monthly
 * charges. Storing picks the lowest file version that can carry the filled fields and writes the
 * groups in a fixed order. Loading reads that same order, skips groups the stored version lacks,
 * and derives some fields for old records. A load through Serialize works on a scratch copy that
 * is assigned back only once it has succeeded. The record owns the objects in its lists, so
 * copying and destruction treat lists apart from plain fields. The queries mostly scan the monthly
 * items and combine them with the utility modes and the water cycle.
 */
#include "model/Res.h"

#include "model/Money.h"
#include "model/RecordList.h"
#include "model/Rule.h"
#include "platform/core/MessageBox.h"

// The layout of a record hangs on the version byte that Store writes first, not on the schema
// number given here.
IMPLEMENT_SERIAL(CRes, CObject, 1)

namespace {

// No record is written below this version, so Store writes all groups up to version 16 without a
// test. Load still accepts versions 1 to 15.
const BYTE kBaseVersion = 16;
// Load refuses any higher version. A further version needs this constant raised together with a
// condition in GetStoreVersion and matching blocks at the end of Store and Load; its plain fields
// also belong in the list below, or assignment and Serialize's scratch copy would lose them.
const BYTE kNewestVersion = 20;

// Every field that is not a list, copied as it stands.
#define RES_PLAIN_FIELDS(X)                                                                        \
    X(m_nVersion) X(m_nHead1) X(m_nHead2) X(m_strPostCode) X(m_strAddress) X(m_strBuildingName)    \
    X(m_strRoomNo) X(m_strStructure) X(m_strPropertyKind) X(m_strFloor) X(m_strAccess)             \
    X(m_strLayoutType) X(m_strLayoutDetail) X(m_strArea) X(m_strBuilt) X(m_strNote)                \
    X(m_nInstruments) X(m_nCondition2) X(m_bCorporate) X(m_bStudents) X(m_bChildren)               \
    X(m_nMenOnly) X(m_nWomenOnly) X(m_strOtherConditions) X(m_nGasType) X(m_nGasMode)              \
    X(m_nWaterSupply) X(m_nWaterMode) X(m_nWaterBore) X(m_nElecMode) X(m_nAmperes)                 \
    X(m_nSewerMethod) X(m_nToilet) X(m_strWaterFormula) X(m_strGasFormula) X(m_strElecFormula)     \
    X(m_strSewerFormula) X(m_bBathtub) X(m_bReheat) X(m_bShower) X(m_bHotWater)                    \
    X(m_bWasherSpace) X(m_bSeparateBath) X(m_bSystemKitchen) X(m_bHeating) X(m_bCooling)           \
    X(m_bCatv) X(m_bFloorStorage) X(m_bEquip12) X(m_bBsAntenna) X(m_bFlooring) X(m_bBalcony)       \
    X(m_bAutoLock) X(m_bElevator) X(m_bLoft) X(m_bParking) X(m_nParkingFee) X(m_bWaterItem)        \
    X(m_bElecItem) X(m_bGasItem) X(m_strOtherEquipment) X(m_strFloorPlanFile)                      \
    X(m_strContractPeriod) X(m_nBillIssue) X(m_strBillIssueDay) X(m_strDebitDay) X(m_nHead3)       \
    X(m_bAutoDebit) X(m_nWaterCycle) X(m_strStatementDay) X(m_strRemitDay) X(m_strElecCompany)     \
    X(m_strElecPhone) X(m_strElecNo) X(m_strWaterOffice) X(m_strWaterPhone) X(m_strWaterNo)        \
    X(m_strGasCompany) X(m_strGasPhone) X(m_strGarbageBurnable) X(m_strGarbageNonBurnable)         \
    X(m_strGarbageRecyclable) X(m_strGarbageOversized) X(m_strExteriorPhoto)                       \
    X(m_bAdvanceRentToOwner) X(m_bRenewalFeeMonthly) X(m_nHead4) X(m_bBrokerageOnly)               \
    X(m_bNoInternetAd) X(m_bFixedTermLease) X(m_strSalesPoint) X(m_strExtra11) X(m_strMapFile)     \
    X(m_strStation) X(m_strWalkMinutes) X(m_strStaff) X(m_bMonthly) X(m_nFlag13b)                  \
    X(m_bParkingTwo) X(m_bFibre) X(m_bStoreNearby) X(m_bReadBimonthly) X(m_bSpecialOffer)          \
    X(m_nFlag13h) X(m_bDoubleType) X(m_bNoGarageCert) X(m_strCatchCopy) X(m_strSalesComment)       \
    X(m_strParkingNote) X(m_strExtra14d) X(m_strExtra14e) X(m_strExtra14f) X(m_strMinPeriod)       \
    X(m_strLatitude) X(m_strLongitude) X(m_nPets) X(m_strMainConditions) X(m_strParkingForm)       \
    X(m_strExtra15c) X(m_strMeterNo) X(m_strExtra15e) X(m_strExtra15f) X(m_bInternetFree)          \
    X(m_bVanity) X(m_bBarrierFree) X(m_bIntercom) X(m_bUnitBath) X(m_bAllElectric)                 \
    X(m_bBathDryer) X(m_bCounterKitchen) X(m_bIhCooker) X(m_bDishwasher) X(m_bWashletSeat)         \
    X(m_bSecurityCamera) X(m_bCsAntenna) X(m_bCableMusic) X(m_bWasher) X(m_bDryer)                 \
    X(m_bTelevision) X(m_bFridge) X(m_bPrivateGarden) X(m_bDeliveryBox) X(m_bWalkInCloset)         \
    X(m_bWaterPurifier) X(m_strWalkElementary) X(m_strWalkJuniorHigh) X(m_strInsurance)            \
    X(m_strExtra19d) X(m_strLighting) X(m_strExtra19f) X(m_bNoDispMap) X(m_nExtra20b)              \
    X(m_nExtra20c) X(m_nExtra20d) X(m_nExtra20e) X(m_nExtra20f)

// The caller owns the new item until it is added to one of the record's lists.
CItem* NewItem(LPCSTR lpszName, BYTE nNature) {
    CItem* pItem = new CItem(lpszName);
    pItem->m_nNature = nNature;
    return pItem;
}

} // namespace

// Strings not named in the list start empty; the flags set to 1 are the equipment a new room is
// assumed to have. Number fields must all appear here, because operator= and Store read them
// whether or not anyone has set them.
CRes::CRes()
    : m_nVersion(kBaseVersion), m_nHead1(0), m_nHead2(0), m_nInstruments(0), m_nCondition2(0),
      m_bCorporate(0), m_bStudents(0), m_bChildren(0), m_nMenOnly(0), m_nWomenOnly(0),
      m_nGasType(0), m_nGasMode(0), m_nWaterSupply(0), m_nWaterMode(0), m_nWaterBore(0),
      m_nElecMode(0), m_nAmperes(0), m_nSewerMethod(0), m_nToilet(0), m_bBathtub(1), m_bReheat(0),
      m_bShower(1), m_bHotWater(1), m_bWasherSpace(1), m_bSeparateBath(0), m_bSystemKitchen(0),
      m_bHeating(1), m_bCooling(1), m_bCatv(0), m_bFloorStorage(0), m_bEquip12(0),
      m_bBsAntenna(0), m_bFlooring(0), m_bBalcony(0), m_bAutoLock(0), m_bElevator(0), m_bLoft(0),
      m_bParking(0), m_nParkingFee(0), m_bWaterItem(0), m_bElecItem(0), m_bGasItem(0),
      m_strContractPeriod("2年"), m_nBillIssue(0), m_strBillIssueDay("20日"),
      m_strDebitDay("月末"), m_nHead3(0), m_bAutoDebit(0), m_nWaterCycle(0),
      m_strStatementDay("5日"), m_strRemitDay("10日"), m_bAdvanceRentToOwner(0),
      m_bRenewalFeeMonthly(0), m_nHead4(0), m_bBrokerageOnly(0), m_bNoInternetAd(0),
      m_bFixedTermLease(0), m_bMonthly(0), m_nFlag13b(0), m_bParkingTwo(0), m_bFibre(0),
      m_bStoreNearby(0), m_bReadBimonthly(0), m_bSpecialOffer(0), m_nFlag13h(0),
      m_bDoubleType(0), m_bNoGarageCert(0), m_nPets(0), m_bInternetFree(0), m_bVanity(0),
      m_bBarrierFree(0), m_bIntercom(0), m_bUnitBath(0), m_bAllElectric(0), m_bBathDryer(0),
      m_bCounterKitchen(0), m_bIhCooker(0), m_bDishwasher(0), m_bWashletSeat(0),
      m_bSecurityCamera(0), m_bCsAntenna(0), m_bCableMusic(0), m_bWasher(0), m_bDryer(0),
      m_bTelevision(0), m_bFridge(0), m_bPrivateGarden(0), m_bDeliveryBox(0),
      m_bWalkInCloset(0), m_bWaterPurifier(0), m_arrAttrBits{}, m_bNoDispMap(0), m_nExtra20b(0),
      m_nExtra20c(0), m_nExtra20d(0), m_nExtra20e(0), m_nExtra20f(0) {
    // A new record starts with two monthly and three move-in items. The nature matters later:
    // FormatManagementFeeRates considers only monthly items of natureToOwner, which both monthly
    // ones here are.
    m_arrMonthlyItems.Add(NewItem("賃貸料", CItem::natureToOwner));
    m_arrMonthlyItems.Add(NewItem("共益費", CItem::natureToOwner));
    m_arrMoveInItems.Add(NewItem("敷金", CItem::natureOwnerHeld));
    m_arrMoveInItems.Add(NewItem("礼金", CItem::natureToOwner));
    m_arrMoveInItems.Add(NewItem("仲介手数料", CItem::natureAgencySales));
}

// The pointer arrays free only their own storage, so the objects in them are deleted here. This
// also clears up a half-filled scratch record when Load throws inside Serialize.
CRes::~CRes() {
    DeleteRecords(m_arrMonthlyItems);
    DeleteRecords(m_arrMoveInItems);
    DeleteRecords(m_arrRenewalItems);
    DeleteRecords(m_arrOldRules);
    DeleteRecords(m_arrPenaltyFees);
    DeleteRecords(m_arrDocAssigns);
}

// The lists stay out of the plain field macro because copying their pointers would leave two
// records owning, and later deleting, the same objects.
CRes& CRes::operator=(const CRes& other) {
    // Without this test the list helpers below would get the same array as source and target.
    if (this == &other)
        return *this;
#define RES_COPY(field) field = other.field;
    RES_PLAIN_FIELDS(RES_COPY)
#undef RES_COPY
    CopyRecords(m_arrMonthlyItems, other.m_arrMonthlyItems);
    CopyRecords(m_arrMoveInItems, other.m_arrMoveInItems);
    CopyRecords(m_arrRenewalItems, other.m_arrRenewalItems);
    CopyRecords(m_arrOldRules, other.m_arrOldRules);
    CopyRecords(m_arrPenaltyFees, other.m_arrPenaltyFees);
    CopyRecords(m_arrDocAssigns, other.m_arrDocAssigns);
    m_arrPictureFiles.Copy(other.m_arrPictureFiles);
    m_arrPictureNotes.Copy(other.m_arrPictureNotes);
    // A built-in array cannot be assigned with =, so it is copied element by element and is
    // missing from the field macro.
    for (int i = 0; i < 12; ++i)
        m_arrAttrBits[i] = other.m_arrAttrBits[i];
    return *this;
}

// With 99 items the new one is added and makes 100; with 100 it is refused. Load accepts exactly
// 100 as well, so a list built through this method can be read back. On success the destructor
// deletes the item, so the caller must not.
BOOL CRes::AddRenewalItem(CItem* pItem) {
    if (m_arrRenewalItems.GetSize() >= kMaxRenewalItems) {
        AfxMessageBox("更新時の請求項目は100件までしか登録できません。", MB_OK);
        return FALSE;
    }
    m_arrRenewalItems.Add(pItem);
    return TRUE;
}

// Each later group that holds a value lifts the result to the version that first stores it. A base
// record with only a document assignment gives 17; one with m_bFridge set gives 18; one with
// m_bNoDispMap set gives 20, whatever the other groups hold. Since the result starts from
// m_nVersion, clearing those fields again does not lower it.
BYTE CRes::GetStoreVersion() const {
    // Never below the version the record came with: a lower one would drop its later fields.
    BYTE nVersion = m_nVersion < kBaseVersion ? kBaseVersion : m_nVersion;
    auto raise = [&nVersion](BYTE nTo) {
        if (nVersion < nTo)
            nVersion = nTo;
    };
    // Version 18 also stores the document assignments, so they need a look only when none of these
    // flags is set.
    if (m_bCsAntenna || m_bCableMusic || m_bWasher || m_bDryer || m_bTelevision || m_bFridge ||
        m_bPrivateGarden || m_bDeliveryBox || m_bWalkInCloset || m_bWaterPurifier)
        raise(18);
    else if (m_arrDocAssigns.GetSize() > 0)
        raise(17);
    // One nonzero word out of the twelve is enough to need version 19.
    BOOL bAttr = FALSE;
    for (int i = 0; i < 12; ++i)
        bAttr = bAttr || m_arrAttrBits[i] != 0;
    // Every text of the group counts, so that none is dropped on the way to the file.
    if (bAttr || !m_strWalkElementary.IsEmpty() || !m_strWalkJuniorHigh.IsEmpty() ||
        !m_strInsurance.IsEmpty() || !m_strExtra19d.IsEmpty() || !m_strLighting.IsEmpty() ||
        !m_strExtra19f.IsEmpty())
        raise(19);
    if (m_bNoDispMap || m_nExtra20b || m_nExtra20c || m_nExtra20d || m_nExtra20e || m_nExtra20f)
        raise(20);
    return nVersion;
}

void CRes::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Read into a copy so that a damaged or cut image leaves this record as it was; the
    // groups the stored version lacks keep this record's values.
    CRes loaded;
    loaded = *this;
    loaded.Load(ar);
    *this = loaded;
}

// The order of the fields is the file format: Load must read the same fields, with the same types,
// in the same order. Swapping two lines or changing a field's type on one side only shifts
// everything read after it.
void CRes::Store(CArchive& ar) {
    // This comes first because the byte is written at once and the conditions further down test
    // the member. Storing therefore changes the record too: one loaded as version 5 has at least
    // version 16 afterwards.
    m_nVersion = GetStoreVersion();
    ar << m_nVersion << m_nHead1 << m_nHead2;
    ar << m_strPostCode << m_strAddress << m_strBuildingName << m_strRoomNo << m_strStructure
       << m_strPropertyKind << m_strFloor << m_strAccess << m_strLayoutType << m_strLayoutDetail
       << m_strArea << m_strBuilt << m_strNote;
    ar << m_nInstruments << m_nCondition2 << m_bCorporate << m_bStudents << m_bChildren
       << m_nMenOnly << m_nWomenOnly << m_strOtherConditions;
    ar << m_nGasType << m_nGasMode << m_nWaterSupply << m_nWaterMode << m_nWaterBore
       << m_nElecMode << m_nAmperes << m_nSewerMethod << m_nToilet;
    ar << m_bBathtub << m_bReheat << m_bShower << m_bHotWater << m_bWasherSpace
       << m_bSeparateBath << m_bSystemKitchen << m_bHeating << m_bCooling << m_bCatv
       << m_bFloorStorage << m_bEquip12 << m_bBsAntenna << m_bFlooring << m_bBalcony
       << m_bAutoLock << m_bElevator << m_bLoft << m_bParking << m_nParkingFee << m_bWaterItem
       << m_bElecItem << m_bGasItem;
    ar << m_strOtherEquipment << m_strFloorPlanFile;
    StoreRecords(ar, m_arrMonthlyItems);
    StoreRecords(ar, m_arrMoveInItems);
    StoreRecords(ar, m_arrRenewalItems);
    StoreRecords(ar, m_arrOldRules);
    ar << m_strContractPeriod << m_nBillIssue << m_strBillIssueDay << m_strDebitDay << m_nHead3
       << m_bAutoDebit << m_nWaterCycle << m_strStatementDay << m_strRemitDay;
    ar << m_strWaterFormula << m_strGasFormula << m_strElecFormula << m_strSewerFormula;
    ar << m_strElecCompany << m_strElecPhone << m_strElecNo << m_strWaterOffice << m_strWaterPhone
       << m_strWaterNo << m_strGasCompany << m_strGasPhone;
    ar << m_strGarbageBurnable << m_strGarbageNonBurnable << m_strGarbageRecyclable
       << m_strGarbageOversized << m_strExteriorPhoto;
    StoreRecords(ar, m_arrPenaltyFees);
    ar << m_bAdvanceRentToOwner << m_bRenewalFeeMonthly << m_nHead4;
    m_arrPictureFiles.Serialize(ar);
    m_arrPictureNotes.Serialize(ar);
    ar << m_bBrokerageOnly << m_bNoInternetAd << m_bFixedTermLease << m_strSalesPoint
       << m_strExtra11 << m_strMapFile << m_strStation << m_strWalkMinutes << m_strStaff;
    ar << m_bMonthly << m_nFlag13b << m_bParkingTwo << m_bFibre << m_bStoreNearby
       << m_bReadBimonthly << m_bSpecialOffer << m_nFlag13h << m_bDoubleType << m_bNoGarageCert;
    ar << m_strCatchCopy << m_strSalesComment << m_strParkingNote << m_strExtra14d
       << m_strExtra14e << m_strExtra14f << m_strMinPeriod;
    ar << m_strLatitude << m_strLongitude << m_nPets << m_strMainConditions << m_strParkingForm
       << m_strExtra15c << m_strMeterNo << m_strExtra15e << m_strExtra15f;
    ar << m_bInternetFree << m_bVanity << m_bBarrierFree << m_bIntercom << m_bUnitBath
       << m_bAllElectric << m_bBathDryer << m_bCounterKitchen << m_bIhCooker << m_bDishwasher
       << m_bWashletSeat << m_bSecurityCamera;
    // The test is on the version and not on the list being empty. A version 18 record without
    // assignments must still write its empty list, because Load expects one from version 17 on.
    if (m_nVersion >= 17)
        StoreRecords(ar, m_arrDocAssigns);
    if (m_nVersion >= 18)
        ar << m_bCsAntenna << m_bCableMusic << m_bWasher << m_bDryer << m_bTelevision << m_bFridge
           << m_bPrivateGarden << m_bDeliveryBox << m_bWalkInCloset << m_bWaterPurifier;
    if (m_nVersion >= 19) {
        for (int i = 0; i < 12; ++i)
            ar << m_arrAttrBits[i];
        ar << m_strWalkElementary << m_strWalkJuniorHigh << m_strInsurance << m_strExtra19d
           << m_strLighting << m_strExtra19f;
    }
    if (m_nVersion >= 20)
        ar << m_bNoDispMap << m_nExtra20b << m_nExtra20c << m_nExtra20d << m_nExtra20e
           << m_nExtra20f;
}

// Fields are overwritten as they are read, so an exception leaves the record partly filled;
// Serialize guards against that by calling this on its scratch copy. A group newer than the stored
// version is not touched, apart from the values derived from older fields.
void CRes::Load(CArchive& ar) {
    BYTE nVersion;
    ar >> nVersion;
    // Checked before any member changes. Versions 1 to 20 pass; with an unknown version the layout
    // of the rest could not be told.
    if (nVersion == 0 || nVersion > kNewestVersion)
        AfxThrowArchiveException(CArchiveException::badClass);
    m_nVersion = nVersion;
    ar >> m_nHead1 >> m_nHead2;
    // Versions 1 and 2 carry an extra number here. It has to be read, though nothing keeps it, so
    // that the next string starts at the right place.
    if (nVersion <= 2) {
        int nDropped;
        ar >> nDropped;
    }
    ar >> m_strPostCode >> m_strAddress >> m_strBuildingName >> m_strRoomNo >> m_strStructure >>
        m_strPropertyKind >> m_strFloor >> m_strAccess >> m_strLayoutType >> m_strLayoutDetail >>
        m_strArea >> m_strBuilt >> m_strNote;
    ar >> m_nInstruments >> m_nCondition2 >> m_bCorporate >> m_bStudents >> m_bChildren >>
        m_nMenOnly >> m_nWomenOnly >> m_strOtherConditions;
    ar >> m_nGasType >> m_nGasMode >> m_nWaterSupply >> m_nWaterMode >> m_nWaterBore >>
        m_nElecMode >> m_nAmperes >> m_nSewerMethod >> m_nToilet;
    ar >> m_bBathtub >> m_bReheat >> m_bShower >> m_bHotWater >> m_bWasherSpace >>
        m_bSeparateBath >> m_bSystemKitchen >> m_bHeating >> m_bCooling >> m_bCatv >>
        m_bFloorStorage >> m_bEquip12 >> m_bBsAntenna >> m_bFlooring >> m_bBalcony >>
        m_bAutoLock >> m_bElevator >> m_bLoft >> m_bParking >> m_nParkingFee >> m_bWaterItem >>
        m_bElecItem >> m_bGasItem;
    ar >> m_strOtherEquipment >> m_strFloorPlanFile;
    // The renewal items are read by the loop below, which appends. Without emptying the list
    // first, the items already held would stay in front of the loaded ones.
    DeleteRecords(m_arrRenewalItems);
    LoadRecords(ar, m_arrMonthlyItems);
    LoadRecords(ar, m_arrMoveInItems);
    // Editors stop at the limit, so more is damage, found before anything is allocated.
    DWORD nRenewals;
    ar >> nRenewals;
    if (nRenewals > kMaxRenewalItems)
        AfxThrowArchiveException(CArchiveException::badClass);
    ar.CheckCount(nRenewals, 1);
    for (DWORD i = 0; i < nRenewals; ++i) {
        CItem* pItem = new CItem;
        // Until Add has run, no list owns the item, so a failed read must delete it here. Items
        // added earlier are left to the record's destructor.
        try {
            pItem->Serialize(ar);
        } catch (...) {
            delete pItem;
            throw;
        }
        m_arrRenewalItems.Add(pItem);
    }
    // Version 1 holds a single rule of another class at this place instead of a list. It is read
    // only to move past it, and m_arrOldRules keeps what it had.
    if (nVersion == 1) {
        CRule dropped;
        dropped.Serialize(ar);
    } else {
        LoadRecords(ar, m_arrOldRules);
    }
    ar >> m_strContractPeriod >> m_nBillIssue >> m_strBillIssueDay >> m_strDebitDay >> m_nHead3 >>
        m_bAutoDebit >> m_nWaterCycle >> m_strStatementDay >> m_strRemitDay;
    // Two further strings found only in versions 1 and 2; both go into the same variable because
    // neither is used.
    if (nVersion <= 2) {
        CString strDropped;
        ar >> strDropped >> strDropped;
    }
    ar >> m_strWaterFormula >> m_strGasFormula >> m_strElecFormula;
    if (nVersion >= 2)
        ar >> m_strSewerFormula;
    // This needs the monthly items, the three item flags and the utility modes, all of which have
    // been read by now. It runs for every version, but a record that already has the items gains
    // nothing.
    AddMissingUtilityItems();
    if (nVersion >= 4)
        ar >> m_strElecCompany >> m_strElecPhone >> m_strElecNo >> m_strWaterOffice >>
            m_strWaterPhone >> m_strWaterNo >> m_strGasCompany >> m_strGasPhone;
    if (nVersion >= 5)
        ar >> m_strGarbageBurnable >> m_strGarbageNonBurnable >> m_strGarbageRecyclable >>
            m_strGarbageOversized;
    if (nVersion >= 6)
        ar >> m_strExteriorPhoto;
    if (nVersion >= 7)
        LoadRecords(ar, m_arrPenaltyFees);
    // Before version 8 the renewal fee flag was not stored on its own, so m_bAutoDebit, read
    // earlier, supplies its value.
    if (nVersion >= 8)
        ar >> m_bAdvanceRentToOwner >> m_bRenewalFeeMonthly >> m_nHead4;
    else
        m_bRenewalFeeMonthly = m_bAutoDebit;
    if (nVersion >= 9) {
        m_arrPictureFiles.Serialize(ar);
        m_arrPictureNotes.Serialize(ar);
    }
    if (nVersion >= 10)
        ar >> m_bBrokerageOnly >> m_bNoInternetAd >> m_bFixedTermLease;
    if (nVersion >= 11)
        ar >> m_strSalesPoint >> m_strExtra11;
    // Only records before version 12 are split. Later ones bring their own station and minutes,
    // which the split would overwrite from the access text.
    if (nVersion >= 12)
        ar >> m_strMapFile >> m_strStation >> m_strWalkMinutes >> m_strStaff;
    else
        SplitOldAccess();
    if (nVersion >= 13)
        ar >> m_bMonthly >> m_nFlag13b >> m_bParkingTwo >> m_bFibre >> m_bStoreNearby >>
            m_bReadBimonthly >> m_bSpecialOffer >> m_nFlag13h >> m_bDoubleType >>
            m_bNoGarageCert;
    if (nVersion >= 14)
        ar >> m_strCatchCopy >> m_strSalesComment >> m_strParkingNote >> m_strExtra14d >>
            m_strExtra14e >> m_strExtra14f >> m_strMinPeriod;
    if (nVersion >= 15)
        ar >> m_strLatitude >> m_strLongitude >> m_nPets >> m_strMainConditions >>
            m_strParkingForm >> m_strExtra15c >> m_strMeterNo >> m_strExtra15e >> m_strExtra15f;
    if (nVersion >= 16)
        ar >> m_bInternetFree >> m_bVanity >> m_bBarrierFree >> m_bIntercom >> m_bUnitBath >>
            m_bAllElectric >> m_bBathDryer >> m_bCounterKitchen >> m_bIhCooker >> m_bDishwasher >>
            m_bWashletSeat >> m_bSecurityCamera;
    if (nVersion >= 17)
        LoadRecords(ar, m_arrDocAssigns);
    if (nVersion >= 18)
        ar >> m_bCsAntenna >> m_bCableMusic >> m_bWasher >> m_bDryer >> m_bTelevision >>
            m_bFridge >> m_bPrivateGarden >> m_bDeliveryBox >> m_bWalkInCloset >> m_bWaterPurifier;
    if (nVersion >= 19) {
        for (int i = 0; i < 12; ++i)
            ar >> m_arrAttrBits[i];
        ar >> m_strWalkElementary >> m_strWalkJuniorHigh >> m_strInsurance >> m_strExtra19d >>
            m_strLighting >> m_strExtra19f;
    }
    if (nVersion >= 20)
        ar >> m_bNoDispMap >> m_nExtra20b >> m_nExtra20c >> m_nExtra20d >> m_nExtra20e >>
            m_nExtra20f;
}

// Adds a monthly item for each utility whose flag is set or whose mode is 2 or more, unless an
// item of that kind is present. The match is by kind and not by name, so a renamed item still
// counts. For example, m_nGasMode 2 with no gas item appends one, and a second run finds it and
// adds nothing.
void CRes::AddMissingUtilityItems() {
    struct Utility {
        BOOL bItem;
        short nMode;
        BYTE nKind;
        LPCSTR lpszName;
    };
    const Utility utilities[] = {
        {m_bElecItem, m_nElecMode, CItem::kindElectricity, "電気代"},
        {m_bWaterItem, m_nWaterMode, CItem::kindWater, "水道代"},
        {m_bGasItem, m_nGasMode, CItem::kindGas, "ガス代"},
    };
    for (const Utility& u : utilities) {
        if (!u.bItem && u.nMode < 2)
            continue;
        BOOL bFound = FALSE;
        for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize() && !bFound; ++i)
            bFound = m_arrMonthlyItems.GetAt(i)->m_nKind == u.nKind;
        if (bFound)
            continue;
        CItem* pItem = new CItem(u.lpszName);
        pItem->m_nKind = u.nKind;
        // Mode 2 gets the memo for charging by use. Any other mode gets the one for a share per
        // dwelling, including a mode below 2 that came here through its flag.
        pItem->m_strMemo = u.nMode == 2 ? "使用量に応じて徴収" : "各戸に割当";
        m_arrMonthlyItems.Add(pItem);
    }
}

// Older records keep line, stop and walk in one access text. The stop and the minutes get
// their own fields; the line stays at the front of the access text so nothing is lost.
void CRes::SplitOldAccess() {
    // Traced with "A線 Bバス停 徒歩10分": the line is "A線", the stop "B" and the minutes "10". The access
    // text becomes "A線徒歩10分", since the walking part is copied out and not cut from the rest. A
    // marker that is not found leaves its own part empty.
    CString strLine;
    CString strRest = m_strAccess;
    int nLine = strRest.Find("線");
    if (nLine >= 0) {
        // sizeof less one is the length of the marker in bytes without its terminator, so the cut
        // falls right behind it however many bytes the character takes.
        int nEnd = nLine + static_cast<int>(sizeof("線") - 1);
        strLine = strRest.Left(nEnd);
        strRest = strRest.Mid(nEnd);
    }
    CString strStop;
    int nStop = strRest.Find("バス停");
    if (nStop >= 0) {
        strStop = strRest.Left(nStop);
        strRest = strRest.Mid(nStop + static_cast<int>(sizeof("バス停") - 1));
    }
    CString strWalk;
    int nWalk = strRest.Find("徒歩");
    if (nWalk >= 0) {
        strWalk = strRest.Mid(nWalk + static_cast<int>(sizeof("徒歩") - 1));
        // Blanks go first, since one after "分" would hide it from the comparison with the end of
        // the text. The second Trim removes a blank between number and unit, so "10 分 " ends as
        // "10".
        strWalk.Trim();
        const int nMinute = static_cast<int>(sizeof("分") - 1);
        if (strWalk.GetLength() >= nMinute && strWalk.Right(nMinute) == CString("分"))
            strWalk = strWalk.Left(strWalk.GetLength() - nMinute);
        strWalk.Trim();
    }
    strStop.Trim();
    strRest.Trim();
    m_strStation = strStop;
    m_strWalkMinutes = strWalk;
    m_strAccess = strLine + strRest;
}

BOOL CRes::HasItemNamed(LPCSTR lpszName) const {
    for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize(); ++i) {
        if (m_arrMonthlyItems.GetAt(i)->m_strName == lpszName)
            return TRUE;
    }
    return FALSE;
}

// The item order decides, not the order of the names: with items B, A and the names "A|B", the
// result is B. The item stays owned by the list, so the caller must not delete it.
CItem* CRes::FindItemByNames(LPCSTR lpszNames) const {
    CStringArray names;
    CString strNames(lpszNames);
    int nStart = 0;
    for (;;) {
        int nBar = strNames.Find('|', nStart);
        // The piece behind the last bar is added here, so a text without a bar gives one name. An
        // empty piece, as after the bar in "A|", counts as a name and matches an item whose name
        // is empty.
        if (nBar < 0) {
            names.Add(strNames.Mid(nStart));
            break;
        }
        names.Add(strNames.Mid(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
    for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize(); ++i) {
        CItem* pItem = m_arrMonthlyItems.GetAt(i);
        for (INT_PTR n = 0; n < names.GetSize(); ++n) {
            if (pItem->m_strName == names.GetAt(n))
                return pItem;
        }
    }
    return nullptr;
}

namespace {

BOOL HasItemOfKindByte(const CItemArray& items, BYTE nKind) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items.GetAt(i)->m_nKind == nKind)
            return TRUE;
    }
    return FALSE;
}

} // namespace

// This and the next two look only at the kind of the monthly items. A utility mode set without an
// item does not show here, which is why IsUtilityMonth tests the modes as well.
BOOL CRes::HasItemOfKind1() const {
    return HasItemOfKindByte(m_arrMonthlyItems, CItem::kindWater);
}

BOOL CRes::HasItemOfKind2() const {
    return HasItemOfKindByte(m_arrMonthlyItems, CItem::kindElectricity);
}

BOOL CRes::HasItemOfKind3() const {
    return HasItemOfKindByte(m_arrMonthlyItems, CItem::kindGas);
}

BOOL CRes::IsUtilityMonth(const CDate& date) const {
    // Electricity and gas are read every month.
    if (HasItemOfKind2() || HasItemOfKind3() || m_nElecMode >= 2 || m_nGasMode >= 2)
        return TRUE;
    // Only water is left at this point. A room with neither a water item nor a water mode of 2 or
    // more has nothing to read.
    if (!HasItemOfKind1() && m_nWaterMode < 2)
        return FALSE;
    // Only the low two bits count: 0 means every month, 1 the even months, 2 the odd ones and 3
    // none. For April, cycle 1 gives TRUE and cycle 2 gives FALSE.
    switch (m_nWaterCycle & 3) {
    case 0:
        return TRUE;
    case 1:
        return date.GetMonth() % 2 == 0;
    case 2:
        return date.GetMonth() % 2 != 0;
    default:
        return FALSE;
    }
}

// Unlike IsUtilityMonth, this returns FALSE for cycle 0, because monthly billing is not a
// two-month cycle. It also does not check whether the room is charged for water at all, so the
// caller has to know that.
BOOL CRes::IsCycleMonth(const CDate& date) const {
    switch (m_nWaterCycle & 3) {
    case 1:
        return date.GetMonth() % 2 == 0;
    case 2:
        return date.GetMonth() % 2 != 0;
    default:
        return FALSE;
    }
}

int CRes::GetMonthlyTotal() const {
    // A single item charged by use makes the whole result 0, even when the other items are fixed,
    // so 0 does not mean that the list is empty.
    if (HasItemOfKind1() || HasItemOfKind2() || HasItemOfKind3())
        return 0;
    LONGLONG nTotal = 0;
    for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize(); ++i)
        nTotal += m_arrMonthlyItems.GetAt(i)->GetAmountWithTax();
    return static_cast<int>(nTotal);
}

void CRes::SortPenaltyFees() {
    // Insertion sort: stable, and the tables hold a handful of rules.
    for (INT_PTR i = 1; i < m_arrPenaltyFees.GetSize(); ++i) {
        // The fee is held aside while larger day counts move up one place, then put into the gap.
        // Days 10, 5, 7 become 5, 10, 7 and then 5, 7, 10. Only pointers move, so no object is
        // created or deleted. The strict comparison keeps fees with equal days in their order.
        CPenaltyFee* pFee = m_arrPenaltyFees.GetAt(i);
        INT_PTR j = i;
        for (; j > 0 && m_arrPenaltyFees.GetAt(j - 1)->m_nDays > pFee->m_nDays; --j)
            m_arrPenaltyFees.SetAt(j, m_arrPenaltyFees.GetAt(j - 1));
        m_arrPenaltyFees.SetAt(j, pFee);
    }
}

// Both the document name and the definition file must match; the first such entry is returned, or
// nullptr. The list keeps ownership of it.
CGenItem* CRes::FindDocAssignment(LPCSTR lpszDocName, LPCSTR lpszDefFile) const {
    for (INT_PTR i = 0; i < m_arrDocAssigns.GetSize(); ++i) {
        CGenItem* pItem = m_arrDocAssigns.GetAt(i);
        if (pItem->m_strDocName == lpszDocName && pItem->m_strDefFile == lpszDefFile)
            return pItem;
    }
    return nullptr;
}

// Neighbouring items with the same rate share one group. Items A and B at 5 and C at 3 give "A＋B＊率
// 5%C＊率 3%". Only neighbours are joined, so rates 5, 3, 5 give three groups. Fixed fees are summed
// apart and come last.
CString CRes::FormatManagementFeeRates() const {
    CString strResult;
    CString strPending;
    double dRate = 0;
    LONGLONG nFixedTotal = 0;
    auto closeGroup = [&]() {
        CString strRate;
        // The printed rate drops any fraction, while groups are compared by the full value. Rates
        // of 5.2 and 5.7 thus form two groups that both show 5%.
        strRate.Format("%d%%", static_cast<int>(dRate));
        strResult += strPending + "＊率 " + strRate;
        strPending.Empty();
    };
    for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize(); ++i) {
        const CItem* pItem = m_arrMonthlyItems.GetAt(i);
        if (pItem->m_nNature != CItem::natureToOwner)
            continue;
        // Mode 0 means a fixed amount. Such an item adds to the total and leaves the current group
        // open, so items with equal rates before and after it still join.
        if (pItem->m_nFeeMode == 0) {
            nFixedTotal += pItem->m_nFixedFee;
            continue;
        }
        if (dRate == 0)
            dRate = pItem->m_dRatio;
        // The group must be closed before dRate changes, because closeGroup prints the rate held
        // at that moment.
        if (pItem->m_dRatio != dRate) {
            closeGroup();
            dRate = pItem->m_dRatio;
        }
        if (!strPending.IsEmpty())
            strPending += "＋";
        // The initial: one double-byte character, or the whole of a shorter name.
        strPending += pItem->m_strName.Left(2);
    }
    // The loop closes a group only when the rate changes, so the last one is still open here. With
    // no rated item there is no group, and the text holds at most the fixed part.
    if (!strPending.IsEmpty())
        closeGroup();
    if (nFixedTotal != 0)
        strResult += CString("固定管理") + FormatMoney(nFixedTotal);
    return strResult;
}
