/*
 * Exchanges meter readings between the ledger and a reading device, as a file in one of two
 * layouts, terminal or app. Outbound, Collect builds one record per building that has tenancies to
 * read, and Save writes them; inbound, Open loads such records and Apply stores their readings and
 * issues bills. The records in m_arrRecords belong to the object and are replaced by the next
 * Collect or Open. Apply locks one building at a time, gathers its changed tenancies in a batch
 * and writes them together before letting the building go. Whatever could not be handled is
 * gathered by name for the two text methods at the end.
 */
#include "ledger/MeterExchange.h"

#include <memory>
#include <sys/stat.h>

#include "ledger/AndroidBuilding.h"
#include "ledger/BillPreview.h"
#include "ledger/PocketBuilding.h"
#include "ledger/WaterEntry.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/TenancyBatch.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const char kParentName[] = "親メーター";
const char kUnreadable[] = "検針データを読み取れませんでした";
// The smallest building record of each layout: its fixed fields, empty texts, no tenants.
const UINT kMinPocketBuildingBytes = 1 + 4 + 1 + 7 + 4;
const UINT kMinAndroidBuildingBytes = 1 + 4 + 1 + 1 + 1 + 2 + 2 + 4;

CString BuildingName(const CBuilding& building) {
    return "建物[" + building.m_res.m_strBuildingName + "]";
}

CString TenancyName(const CCust& cust) {
    return cust.m_res.m_strBuildingName + ":" + cust.m_res.m_strRoomNo + " " + cust.m_strName;
}

// A zero year or month marks a date that is not set; the day is not looked at.
BOOL HasMonth(const CDate& date) {
    return date.m_nYear != 0 && date.m_nMonth != 0;
}

BOOL SameDay(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}

// Whether the record's file is still the one the record was read from.
BOOL FileUnchanged(const CCust& cust) {
    // A file that cannot be examined counts as changed, which sends the caller on to lock the
    // tenancy instead of relying on what is in memory.
    struct stat st;
    return stat(OsPath(cust.GetFilePath()).c_str(), &st) == 0 &&
           cust.m_loadedFrom.Same(CFileIdentity::Of(st));
}

// The readings a terminal record brings, as the tenancy would hold them.
struct Reading {
    double dNow, dPrev;
    int nWater, nSewer;
    CDate dateRead, datePrev;
    BOOL bPrevDate; // the app sends the previous reading date too
};

// Decides whether a record was stored before, so it must compare the same fields StoreReading
// writes. Exact comparison of the doubles fits that use, since the values were assigned and not
// calculated. The previous date counts only when the record brings one; otherwise a terminal
// record could never match a tenancy that has such a date.
BOOL Holds(const CCust& cust, const Reading& r) {
    return cust.m_dWaterNow == r.dNow && cust.m_dWaterPrev == r.dPrev &&
           cust.m_nWaterCharge == r.nWater && cust.m_nSewerCharge == r.nSewer &&
           SameDay(cust.m_dateWaterRead, r.dateRead) &&
           (!r.bPrevDate || SameDay(cust.m_dateReserved1, r.datePrev));
}

// A field added here needs its counterpart in Holds, or a change in that field alone would be
// passed over as already stored.
void StoreReading(CCust& cust, const Reading& r) {
    cust.m_dWaterNow = r.dNow;
    cust.m_dWaterPrev = r.dPrev;
    cust.m_nWaterCharge = r.nWater;
    cust.m_nSewerCharge = r.nSewer;
    cust.m_dateWaterRead = r.dateRead;
    if (r.bPrevDate)
        cust.m_dateReserved1 = r.datePrev;
}

// A field-by-field copy owned by the caller, so the record's items and the tenancy's can be
// deleted independently. A new field of CItem that the record must carry has to be added by hand.
CItem* CopyItem(const CItem& item) {
    CItem* pCopy = new CItem;
    pCopy->m_nVersion = item.m_nVersion;
    pCopy->m_strName = item.m_strName;
    pCopy->m_nAmount = item.m_nAmount;
    pCopy->m_nKind = item.m_nKind;
    pCopy->m_bAddTax = item.m_bAddTax;
    pCopy->m_nNature = item.m_nNature;
    pCopy->m_nFeeMode = item.m_nFeeMode;
    pCopy->m_dRatio = item.m_dRatio;
    pCopy->m_nFixedFee = item.m_nFixedFee;
    pCopy->m_strMemo = item.m_strMemo;
    return pCopy;
}

// Appends without clearing, which lets the renewal items follow the monthly ones in the same
// record.
void AddCopies(CItemArray& to, const CItemArray& from) {
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to.Add(CopyItem(*from[i]));
}

CItem* PlainItem(LPCSTR lpszName, int nAmount) {
    CItem* pItem = new CItem;
    pItem->m_strName = lpszName;
    pItem->m_nAmount = nAmount;
    pItem->m_nKind = 0;
    pItem->m_bAddTax = FALSE;
    pItem->m_nNature = 0;
    return pItem;
}

// While a building is held under the store's lock for the readings, the ledger's own
// changes to its slips (a bill cancelled) go to that same held building: a second lock of
// the file would meet the first one as "another PC".
class CHeldBuilding {
public:
    explicit CHeldBuilding(CBuilding* pBuilding)
        : m_pfnFind(CCust::s_pfnFindBuilding), m_pfnLock(CCust::s_pfnLockBuilding),
          m_pfnUnlock(CCust::s_pfnUnlockBuilding), m_pSaved(s_pHeld) {
        // The old hooks and the old s_pHeld were saved by the initialisers above, so they can be
        // overwritten from here on.
        s_pHeld = pBuilding;
        CCust::s_pfnFindBuilding = [](const CCust&) { return s_pHeld; };
        CCust::s_pfnLockBuilding = [](const CCust&) { return s_pHeld; };
        // Does nothing, because the real lock belongs to Apply, which releases it after this
        // object is gone.
        CCust::s_pfnUnlockBuilding = [](CBuilding*) {};
    }
    // Puts back the hooks and the pointer found on construction, so objects nested in scope unwind
    // correctly.
    ~CHeldBuilding() {
        CCust::s_pfnFindBuilding = m_pfnFind;
        CCust::s_pfnLockBuilding = m_pfnLock;
        CCust::s_pfnUnlockBuilding = m_pfnUnlock;
        s_pHeld = m_pSaved;
    }
    // A copy would restore the hooks a second time, possibly after someone else had set them.
    CHeldBuilding(const CHeldBuilding&) = delete;
    CHeldBuilding& operator=(const CHeldBuilding&) = delete;

private:
    // Static because the hooks are plain function pointers: a lambda turned into one can capture
    // nothing and has to find the building here.
    static CBuilding* s_pHeld;
    CBuilding* (*m_pfnFind)(const CCust&);
    CBuilding* (*m_pfnLock)(const CCust&);
    void (*m_pfnUnlock)(CBuilding*);
    CBuilding* m_pSaved;
};

CBuilding* CHeldBuilding::s_pHeld = nullptr;

} // namespace

// The billing month is derived once from the given day, and both Collect and Apply work on it
// throughout.
CMeterExchange::CMeterExchange(CBuildingStore& store, Layout nLayout, const CDate& today)
    : m_store(store), m_nLayout(nLayout), m_dateToday(today),
      m_dateMonth(CWaterEntry::BillingMonth(today)), m_nApplied(0), m_bReadBack(FALSE),
      m_nWritten(0) {}

CMeterExchange::~CMeterExchange() {
    RemoveRecords();
}

CMeterExchange::Layout CMeterExchange::LayoutOfSettings() {
    return (GetAppEnv().m_dwOptions2 & ENV2_WATER_ANDROID) ? layoutApp : layoutTerminal;
}

void CMeterExchange::RemoveRecords() {
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i)
        delete m_arrRecords[i];
    m_arrRecords.RemoveAll();
}

// Tenants run parallel to rooms. A null slot is normal for a room whose customer id is 0, but with
// an id it means the tenants are not loaded yet. With 3 rooms and 2 tenant slots the sizes alone
// settle it, and the loop, which would index past the end, is not entered.
void CMeterExchange::LoadTenantsOf(CBuilding& building) {
    const INT_PTR nRooms = building.m_arrRooms.GetSize();
    BOOL bMissing = building.m_arrTenants.GetSize() < nRooms;
    for (INT_PTR i = 0; i < nRooms && !bMissing; ++i)
        bMissing = building.m_arrTenants[i] == nullptr && building.m_arrRooms[i]->m_nCustId != 0;
    if (bMissing)
        building.LoadTenants();
}

// The result still belongs to the store; null means the file names a building the store does not
// have.
CBuilding* CMeterExchange::FindBuildingById(DWORD nId) const {
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i)
        if (m_store.m_arrBuildings[i]->m_nBuildingId == nId)
            return m_store.m_arrBuildings[i];
    return nullptr;
}

// ---- creation ------------------------------------------------------------------------------

BOOL CMeterExchange::Collect(CMeterProgress* pProgress) {
    // Results of an earlier run go first, so a second Collect does not send buildings twice or
    // repeat old names.
    RemoveRecords();
    m_arrLeftOut.RemoveAll();
    m_arrSkipped.RemoveAll();
    const int nCount = static_cast<int>(m_store.m_arrBuildings.GetSize());
    if (pProgress)
        pProgress->Begin(nCount);
    for (int i = 0; i < nCount; ++i) {
        if (pProgress) {
            pProgress->ShowBuilding(m_store.m_arrBuildings[i]->m_res.m_strBuildingName, i, nCount);
            pProgress->Step(i);
            // Nothing is written before the end, so a stop leaves every file as it was.
            if (pProgress->IsCancelled()) {
                // Buildings gathered so far are dropped too, so a later Save cannot write a
                // partial round.
                RemoveRecords();
                return FALSE;
            }
        }
        CObject* pRecord = m_nLayout == layoutApp ? static_cast<CObject*>(CollectApp(i))
                                                  : static_cast<CObject*>(CollectTerminal(i));
        // Null stands for a building with nothing to send as well as for one that could not be
        // locked; the latter is already in m_arrSkipped.
        if (pRecord)
            m_arrRecords.Add(pRecord);
    }
    if (pProgress)
        pProgress->Step(nCount);
    return TRUE;
}

CPocketBuilding* CMeterExchange::CollectTerminal(INT_PTR nIndex) {
    // Held only while its tenants are collected, and seldom changed: its copy in "BACKUP" is
    // left to the next edit, rather than flushed to the disk once for every building here.
    CBuilding* pBuilding = m_store.LockBuilding(nIndex, TRUE, FALSE);
    // The store can return a building and still be read-only, so a lock obtained that way is given
    // back before the building is skipped.
    if (!pBuilding || m_store.m_bReadOnly) {
        if (pBuilding)
            m_store.UnlockBuilding(pBuilding);
        // The name comes from the store's own entry, because pBuilding may be null here.
        m_arrSkipped.Add(BuildingName(*m_store.m_arrBuildings[nIndex]));
        return nullptr;
    }
    CBuilding& building = *pBuilding;
    LoadTenantsOf(building);
    // Held by a smart pointer so that a record left without tenancies is freed on return.
    std::unique_ptr<CPocketBuilding> pRecord(new CPocketBuilding);
    pRecord->m_nBuildingId = building.m_nBuildingId;
    pRecord->m_strName = building.m_res.m_strBuildingName;
    pRecord->m_dateMonth = m_dateMonth;
    building.UpdateSettlement(TRUE);

    const BOOL bBilledToo = (GetAppEnv().m_dwOptions2 & ENV2_EXPORT_BILLED) != 0;
    // The shorter of the two lengths bounds the loop, as the tenants may still be fewer than the
    // rooms after loading.
    const INT_PTR nRooms = std::min(building.m_arrRooms.GetSize(), building.m_arrTenants.GetSize());
    for (INT_PTR j = 0; j < nRooms; ++j) {
        // FreshTenancy dereferences the slot, so empty rooms must be passed over before the call.
        if (!building.m_arrTenants[j])
            continue;
        CCust* pCust = FreshTenancy(building, static_cast<int>(j));
        // Only metered tenants go; the option also sends those billed for the month already.
        if (pCust && pCust->IsWaterBilledInMonth(m_dateMonth) &&
            (bBilledToo || !pCust->FindBillOfMonth(m_dateMonth))) {
            CPocketCust* pCustRecord = new CPocketCust;
            FillTerminalCust(*pCust, *pCustRecord);
            pRecord->m_arrCusts.Add(pCustRecord);
        }
    }
    if (!pRecord->m_arrCusts.IsEmpty()) {
        // The parent meter goes last, and only when there are tenancies to read. Its customer id
        // is not filled in; on the way back ApplyTerminal takes a record with id 0 for the parent.
        CPocketCust* pParent = new CPocketCust;
        pParent->m_strName = kParentName;
        // Both readings start from the current one: a parent meter at 120 goes out as 120 and 120,
        // so the current reading becomes the last one for the new round.
        pParent->m_dNewReading = building.m_dWaterNow;
        pParent->m_dLastReading = building.m_dWaterNow;
        pParent->m_strWaterFormula = building.m_res.m_strWaterFormula;
        pParent->m_strSewerFormula = building.m_res.m_strSewerFormula;
        pParent->m_dLastUsage = building.m_dWaterUsage;
        pRecord->m_arrCusts.Add(pParent);
    }
    if (!m_store.UnlockBuilding(pBuilding))
        m_arrSkipped.Add(BuildingName(building));
    // An empty record is freed by the smart pointer; otherwise ownership passes to Collect.
    return pRecord->m_arrCusts.IsEmpty() ? nullptr : pRecord.release();
}

void CMeterExchange::FillTerminalCust(const CCust& cust, CPocketCust& record) const {
    record.m_nCustId = cust.m_nCustId;
    record.m_strRoomNo = cust.m_res.m_strRoomNo;
    record.m_strName = cust.m_strName;
    record.m_nBore = static_cast<WORD>(cust.m_res.m_nWaterBore);
    // As with the parent meter, today's stored reading is sent as the last one and also as the
    // starting value of the new one.
    record.m_dNewReading = cust.m_dWaterNow;
    record.m_dLastReading = cust.m_dWaterNow;
    record.m_strWaterFormula = cust.m_res.m_strWaterFormula;
    record.m_strSewerFormula = cust.m_res.m_strSewerFormula;
    record.m_dLastUsage = cust.m_dWaterUsage;

    // The charge items the month's bill would take.
    const CEnv& env = GetAppEnv();
    // Past the contract's end the renewed terms supply the items: with an end in March, the April
    // round takes m_updating. The year test keeps an unset end date from looking long past. A
    // confirmed move-out, the option, or an empty set of renewed items leaves the monthly items of
    // the room in force.
    const BOOL bRenewed = cust.m_dateEnd.m_nYear != 0 && m_dateMonth.IsAfter(cust.m_dateEnd) &&
                          !(env.m_dwOptions2 & ENV2_NO_RENT_AFTER_RENEWAL) &&
                          !cust.IsMoveOutConfirmed() && !cust.m_updating.m_arrItems.IsEmpty();
    AddCopies(record.m_arrItems,
              bRenewed ? cust.m_updating.m_arrItems : cust.m_res.m_arrMonthlyItems);
    // In the very month the contract ends, renewal items are added to the monthly ones and do not
    // replace them.
    if (m_dateMonth.m_nYear == cust.m_dateEnd.m_nYear &&
        m_dateMonth.m_nMonth == cust.m_dateEnd.m_nMonth && !cust.IsMoveOutConfirmed() &&
        cust.m_res.m_bRenewalFeeMonthly && !cust.m_res.m_arrRenewalItems.IsEmpty())
        AddCopies(record.m_arrItems, cust.m_res.m_arrRenewalItems);

    // What is overdue, less the deposit held.
    long long nArrears = 0, nFees = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        // Passes over bills that are paid, have no month, belong to this month or a later one, or
        // are not past their due date today.
        if ((bill.m_nState & CBillMonth::statePaid) || !HasMonth(bill.m_dateMonth) ||
            !bill.m_dateMonth.IsBefore(m_dateMonth) || !bill.m_dateDue.IsBefore(m_dateToday))
            continue;
        // A bill may itself carry arrears from earlier months. Leaving those out counts each debt
        // once: two unpaid bills of 50000 give 100000, even if the second one repeats the first.
        nArrears += bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
        nFees += cust.GetArrearsFee(bill.m_dateDue);
    }
    // With 120000 overdue and a deposit balance of 30000, 90000 is sent as arrears. If the balance
    // covers the arrears, neither the arrears line nor the fee line is added.
    nArrears -= cust.m_nDepositBalance;
    if (nArrears > 0) {
        record.m_arrItems.Add(
            PlainItem("滞納分", static_cast<int>(std::min(nArrears, 0x7FFFFFFFLL))));
        if (nFees > 0)
            record.m_arrItems.Add(
                PlainItem("事務手数料", static_cast<int>(std::min(nFees, 0x7FFFFFFFLL))));
    }
}

// Unlike CollectTerminal, this takes no lock and works on the store's own building object, reading
// it without updating its settlement. The record is passed to the caller, or null when no tenancy
// qualifies.
CAndroidBuilding* CMeterExchange::CollectApp(INT_PTR nIndex) {
    CBuilding& building = *m_store.m_arrBuildings[nIndex];
    LoadTenantsOf(building);
    std::unique_ptr<CAndroidBuilding> pRecord(new CAndroidBuilding);
    pRecord->m_nBuildingId = building.m_nBuildingId;
    pRecord->m_strMgmtNo = building.m_strMgmtNo;
    pRecord->m_strName = building.m_res.m_strBuildingName;
    pRecord->m_strAddress = building.m_res.m_strAddress;
    pRecord->m_nYear = static_cast<WORD>(m_dateMonth.m_nYear);
    pRecord->m_nMonth = static_cast<WORD>(m_dateMonth.m_nMonth);

    const INT_PTR nRooms = std::min(building.m_arrRooms.GetSize(), building.m_arrTenants.GetSize());
    for (INT_PTR j = 0; j < nRooms; ++j) {
        if (!building.m_arrTenants[j])
            continue;
        CCust* pCust = FreshTenancy(building, static_cast<int>(j));
        if (pCust && pCust->m_bContracted && !pCust->m_strName.IsEmpty() &&
            pCust->IsWaterBilledInMonth(m_dateMonth)) {
            // FillAppCust may refuse the tenancy; the smart pointer then frees the record and only
            // the name is kept, for GetLeftOutText.
            std::unique_ptr<CAndroidCust> pCustRecord(new CAndroidCust);
            if (FillAppCust(*pCust, *pCustRecord))
                pRecord->m_arrCusts.Add(pCustRecord.release());
            else
                m_arrLeftOut.Add(TenancyName(*pCust));
        }
    }
    if (pRecord->m_arrCusts.IsEmpty())
        return nullptr;
    // A parent meter beyond the app's fields is still sent, as the file needs it last; its
    // stored readings then stay when the app sends back only their conversion.
    if (!FitsMeterField(building.m_dWaterNow) || !FitsMeterField(building.m_dWaterPrev) ||
        !FitsMeterField(building.m_dWaterUsage))
        m_arrLeftOut.Add(building.m_res.m_strBuildingName + ":" + kParentName);
    // As in the terminal layout, the parent has no customer id set and ApplyApp recognises it by
    // id 0. Here, though, the stored current and previous readings are sent as they stand.
    CAndroidCust* pParent = new CAndroidCust;
    pParent->m_strName = kParentName;
    pParent->m_nCurReading = ToMeterField(building.m_dWaterNow);
    pParent->m_nPrevReading = ToMeterField(building.m_dWaterPrev);
    pParent->m_nReadYear = building.m_dateWaterRead.m_nYear;
    pParent->m_nReadMonth = building.m_dateWaterRead.m_nMonth;
    pParent->m_nReadDay = building.m_dateWaterRead.m_nDay;
    pParent->m_nWaterCharge = building.m_nWaterTotal;
    pParent->m_strWaterFormula = building.m_res.m_strWaterFormula;
    pParent->m_strSewerFormula = building.m_res.m_strSewerFormula;
    pParent->m_nLastUsage = ToMeterField(building.m_dWaterUsage);
    pRecord->m_arrCusts.Add(pParent);
    return pRecord.release();
}

// Returns FALSE before anything is put into the record, so a refused tenancy leaves it untouched.
BOOL CMeterExchange::FillAppCust(const CCust& cust, CAndroidCust& record) const {
    // A reading the app's fields cannot carry would come back cut and overwrite the real one.
    if (!FitsMeterField(cust.m_dWaterNow) || !FitsMeterField(cust.m_dWaterPrev))
        return FALSE;
    CDate dateRead = cust.m_dateWaterRead;
    double dUsage = cust.m_dWaterUsage;
    CDate dateContract;
    ParseDateText(cust.m_strContractDate, dateContract, FALSE);
    // A tenancy that began after its last reading has no usage of its own before it.
    if (dateContract.m_nYear != 0 &&
        (!HasMonth(cust.m_dateWaterRead) || cust.m_dateWaterRead.IsBefore(dateContract))) {
        // For a contract from 10 May and a last reading of 25 April, the app gets 10 May as the
        // reading date and a usage of 0.
        dateRead = dateContract;
        dUsage = 0;
    }
    // Tested only after the step above: an oversized usage from before the contract has become 0
    // by now and no longer keeps the tenancy out.
    if (!FitsMeterField(dUsage))
        return FALSE;

    record.m_nCustId = cust.m_nCustId;
    record.m_strRoomNo = cust.m_res.m_strRoomNo;
    record.m_strName = cust.m_strName;
    record.m_strWaterOffice = cust.m_res.m_strWaterOffice;
    record.m_strMeterNo = cust.m_res.m_strMeterNo;
    record.m_nBore = static_cast<WORD>(cust.m_res.m_nWaterBore);
    record.m_nCurReading = ToMeterField(cust.m_dWaterNow);
    record.m_nPrevReading = ToMeterField(cust.m_dWaterPrev);
    record.m_nReadYear = dateRead.m_nYear;
    record.m_nReadMonth = dateRead.m_nMonth;
    record.m_nReadDay = dateRead.m_nDay;
    // m_dateReserved1 holds the date of the previous reading; StoreReading writes the app's answer
    // back to the same field.
    record.m_nPrevYear = cust.m_dateReserved1.m_nYear;
    record.m_nPrevMonth = cust.m_dateReserved1.m_nMonth;
    record.m_nPrevDay = cust.m_dateReserved1.m_nDay;
    record.m_nWaterCharge = cust.m_nWaterCharge;
    record.m_nSewerCharge = cust.m_nSewerCharge;
    record.m_strWaterFormula = cust.m_res.m_strWaterFormula;
    record.m_strSewerFormula = cust.m_res.m_strSewerFormula;
    record.m_nLastUsage = ToMeterField(dUsage);

    const CEnv& env = GetAppEnv();
    // Direct debit is tested first, so it decides the message even when the owner's name equals
    // the company's.
    if (cust.m_res.m_bAutoDebit)
        record.m_strInvoiceMsg = env.m_strInvoiceMsg[0];
    else if (cust.m_owner.m_strName == env.m_strCompany)
        record.m_strInvoiceMsg = env.m_strInvoiceMsg[2];
    else
        record.m_strInvoiceMsg = env.m_strInvoiceMsg[1];

    // The month's bill as issued, or as it would be issued: a preview on a scratch copy that
    // takes no number from the shared counter.
    std::unique_ptr<CBillMonth> pPreview;
    const CBillMonth* pBill = cust.FindBillOfMonth(m_dateMonth);
    if (!pBill) {
        pPreview.reset(CBillPreview::Build(cust, m_dateMonth));
        pBill = pPreview.get();
    }
    // No bill and no preview still gives a valid record, just without lines. pPreview is declared
    // outside the block above because pBill may point into it until this loop is done.
    if (pBill) {
        for (INT_PTR i = 0; i < pBill->m_arrLines.GetSize(); ++i) {
            CBill* pLine = new CBill;
            pLine->m_strName = pBill->m_arrLines[i]->m_strName;
            pLine->m_nAmount = pBill->m_arrLines[i]->GetValue();
            record.m_arrLines.Add(pLine);
        }
    }
    return TRUE;
}

BOOL CMeterExchange::Save(LPCSTR lpszPath) const {
    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        AfxMessageBox("データを保存できません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Store(ar);
        // Closed inside the try block, since buffered data may reach the file only now and a full
        // disk would show up here. The file's own Close is in there for the same reason.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        // After a failed write, Abort gives up the file without raising another exception from
        // inside the handler.
        file.Abort();
        AfxMessageBox("データを保存できません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// The stream is a 32-bit count followed by the records. Nothing in it names the layout, so it must
// be loaded with the layout it was stored with.
void CMeterExchange::Store(CArchive& ar) const {
    ar << static_cast<DWORD>(m_arrRecords.GetSize());
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i)
        m_arrRecords[i]->Serialize(ar);
}

// ---- reading back --------------------------------------------------------------------------

BOOL CMeterExchange::Open(LPCSTR lpszPath) {
    // Emptied before the file is opened, so a failed Open cannot leave records of an earlier file
    // for Apply to use.
    RemoveRecords();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox("MERROW.DATが開けません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Load(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        AfxMessageBox(kUnreadable, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    file.Close();
    return TRUE;
}

void CMeterExchange::Load(CArchive& ar) {
    RemoveRecords();
    try {
        DWORD nCount;
        ar >> nCount;
        // The count comes from the file, so it is checked against the smallest possible record, 17
        // bytes for the terminal and 16 for the app, before records are created for it.
        ar.CheckCount(nCount,
                      m_nLayout == layoutApp ? kMinAndroidBuildingBytes : kMinPocketBuildingBytes);
        for (DWORD i = 0; i < nCount; ++i) {
            CObject* pRecord = m_nLayout == layoutApp ? static_cast<CObject*>(new CAndroidBuilding)
                                                      : static_cast<CObject*>(new CPocketBuilding);
            // Added before it is read, so that the handler below also deletes a record whose
            // Serialize throws halfway.
            m_arrRecords.Add(pRecord);
            pRecord->Serialize(ar);
        }
    } catch (...) {
        // Either the whole file is loaded or nothing is. The exception goes on to Open, which
        // tells the user.
        RemoveRecords();
        throw;
    }
}

// Handles one building record at a time: find it, lock it, apply its tenancies, write them, update
// the settlement, unlock. A building that is unknown or cannot be locked is passed over, and the
// others still go ahead.
void CMeterExchange::Apply() {
    // Makes GetSkippedText speak of data left unchanged instead of data left out of the file.
    m_bReadBack = TRUE;
    m_arrSkipped.RemoveAll();
    m_nApplied = 0;
    for (INT_PTR i = 0; i < m_arrRecords.GetSize(); ++i) {
        DWORD nId;
        CString strName;
        if (m_nLayout == layoutApp) {
            nId = static_cast<CAndroidBuilding*>(m_arrRecords[i])->m_nBuildingId;
            strName = static_cast<CAndroidBuilding*>(m_arrRecords[i])->m_strName;
        } else {
            nId = static_cast<CPocketBuilding*>(m_arrRecords[i])->m_nBuildingId;
            strName = static_cast<CPocketBuilding*>(m_arrRecords[i])->m_strName;
        }
        CBuilding* pFound = FindBuildingById(nId);
        if (!pFound) {
            CString strMessage;
            strMessage.Format("建物 %s が見つかりません", static_cast<LPCSTR>(strName));
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        CBuilding* pBuilding = m_store.LockBuilding(m_store.IndexOf(pFound), TRUE, TRUE);
        if (!pBuilding || m_store.m_bReadOnly) {
            if (pBuilding)
                m_store.UnlockBuilding(pBuilding);
            m_arrSkipped.Add(BuildingName(*pFound));
            continue;
        }
        LoadTenantsOf(*pBuilding);
        {
            // Declared before the batch, so the batch is destroyed first, while the hooks still
            // lead to the held building.
            CHeldBuilding held(pBuilding);
            // m_nWritten runs on across buildings; the value at the start shows afterwards whether
            // this building had any tenancy written.
            const int nWritten = m_nWritten;
            // The building's changed tenancies are held and written together at its end.
            CTenancyBatch batch(pBuilding);
            // Points to a local object, for LockTenancy and WriteHeld to use, and is valid only
            // until it is reset below.
            m_pBatch = &batch;
            if (m_nLayout == layoutApp)
                ApplyApp(*pBuilding, *static_cast<CAndroidBuilding*>(m_arrRecords[i]));
            else
                ApplyTerminal(*pBuilding, *static_cast<CPocketBuilding*>(m_arrRecords[i]));
            WriteHeld();
            m_pBatch = nullptr;
            // The bills just issued bring their slips to the owner settlement, once the
            // tenancies that gave them are on the disk.
            if (m_nWritten != nWritten)
                pBuilding->UpdateSettlement(TRUE);
        }
        // Comes after the inner block, when the batch is finished and the usual hooks are back in
        // place.
        if (!m_store.UnlockBuilding(pBuilding))
            m_arrSkipped.Add(BuildingName(*pBuilding));
    }
}

// Gives the tenancy as its file has it now, reloading it when the file is no longer the one it was
// read from. The slot must not be null, and the tenancy remains the building's. Null means it was
// left out and named in m_arrSkipped.
CCust* CMeterExchange::FreshTenancy(CBuilding& building, int nRoom) {
    CCust* pCust = building.m_arrTenants[nRoom];
    const CString strPath = pCust->GetFilePath();
    // Open elsewhere for editing: what it sends could change under the rounds.
    if (IsBeingWritten(strPath)) {
        m_arrSkipped.Add(TenancyName(*pCust));
        return nullptr;
    }
    struct stat st;
    // An unreachable file counts as different, so the reload is tried and its failure decides.
    const BOOL bSame =
        stat(OsPath(strPath).c_str(), &st) == 0 && pCust->m_loadedFrom.Same(CFileIdentity::Of(st));
    if (!bSame && !pCust->LoadFromFile()) {
        m_arrSkipped.Add(TenancyName(*pCust));
        return nullptr;
    }
    return pCust;
}

// Gives the position shared by rooms and tenants, or -1. Callers sort out id 0 beforehand, as that
// stands for the parent meter.
int CMeterExchange::FindRoom(const CBuilding& building, DWORD nCustId) {
    const INT_PTR nRooms = std::min(building.m_arrRooms.GetSize(), building.m_arrTenants.GetSize());
    for (INT_PTR j = 0; j < nRooms; ++j)
        if (building.m_arrTenants[j] && building.m_arrTenants[j]->m_nCustId == nCustId)
            return static_cast<int>(j);
    return -1;
}

// Locks through the current batch, so m_pBatch must be set. With bAsk the user may retry until the
// tenancy is free or they cancel; without it the first failure is final. ApplyTerminal does not
// ask, ApplyApp does.
CCust* CMeterExchange::LockTenancy(CBuilding& building, int nRoom, BOOL bAsk,
                                   const CString& strRoomNo, const CString& strName) {
    for (;;) {
        // A file another PC holds is not asked about here: it is named and left as it is,
        // or the user is asked to close it.
        BOOL bBusy = FALSE;
        if (CCust* pCust = m_pBatch->Lock(nRoom, FALSE, nullptr, &bBusy))
            return pCust;
        if (bAsk) {
            CString strMessage;
            strMessage.Format("%s %s %sの処理メニューを閉じてください。",
                              static_cast<LPCSTR>(building.m_res.m_strBuildingName),
                              static_cast<LPCSTR>(strRoomNo), static_cast<LPCSTR>(strName));
            if (AfxMessageBox(strMessage, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY)
                continue;
        }
        // Room and name come from the record read back, so the user sees the tenancy as the device
        // listed it.
        m_arrSkipped.Add(building.m_res.m_strBuildingName + ":" + strRoomNo + " " + strName);
        return nullptr;
    }
}

// Does not unlock or write anything: it marks the tenancy as changed and queues it for WriteHeld.
void CMeterExchange::ReleaseTenancy(CCust* pCust) {
    pCust->m_dwFlags |= RECORD_MODIFIED;
    // Two records for one tenancy queue it once, so it is also counted once.
    for (CCust* pHeld : m_arrToWrite)
        if (pHeld == pCust)
            return;
    m_arrToWrite.push_back(pCust);
}

// Commits the batch, then judges each queued tenancy by its flag: one still marked as modified was
// not written.
void CMeterExchange::WriteHeld() {
    m_pBatch->Commit();
    for (CCust* pCust : m_arrToWrite) {
        if (pCust->m_dwFlags & RECORD_MODIFIED) {
            // Not written: the file keeps what it had, and so does the record.
            m_arrSkipped.Add(TenancyName(*pCust));
            // Reloading discards the new reading and bill in memory, so a later reading back does
            // not mistake them for stored ones.
            pCust->LoadFromFile();
            continue;
        }
        // m_nApplied also counts parent meters and tenancies found unchanged, while m_nWritten
        // counts written tenancies alone and tells Apply whether to update the settlement.
        ++m_nApplied;
        ++m_nWritten;
    }
    // The pointers belong to the building just finished and must not be carried over to the next
    // one.
    m_arrToWrite.clear();
}

void CMeterExchange::ApplyTerminal(CBuilding& building, const CPocketBuilding& record) {
    for (INT_PTR k = 0; k < record.m_arrCusts.GetSize(); ++k) {
        const CPocketCust& rec = *record.m_arrCusts[k];
        // A record with neither flag brings no result to store. With only flagNoBill set, the
        // reading is stored and no bill is issued.
        if (!(rec.m_nFlags & (CPocketCust::flagIssueBill | CPocketCust::flagNoBill)))
            continue;
        if (rec.m_nCustId == 0) {
            ApplyParent(building, rec.m_dNewReading, rec.m_dLastReading, rec.m_dateReading,
                        rec.m_dLastUsage);
            continue;
        }
        const int nRoom = FindRoom(building, rec.m_nCustId);
        if (nRoom < 0) {
            CString strMessage;
            strMessage.Format("入居者 %s が見つかりません", static_cast<LPCSTR>(rec.m_strName));
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // The terminal sends no previous reading date, so an empty one goes in and the final FALSE
        // keeps it from being compared or stored.
        const Reading reading = {rec.m_dNewReading,
                                 rec.m_dLastReading,
                                 rec.m_nWaterCharge,
                                 rec.m_nSewerCharge,
                                 rec.m_dateReading,
                                 CDate(),
                                 FALSE};
        const BOOL bBill = (rec.m_nFlags & CPocketCust::flagIssueBill) != 0;
        // Takes the tenancy as an argument because it is asked twice, before locking and again on
        // the locked tenancy. A requested bill must exist too, or a reading stored without its
        // bill would pass as finished.
        auto done = [&](const CCust& cust) {
            return Holds(cust, reading) && (!bBill || cust.FindBillOfMonth(m_dateMonth));
        };
        // A file read again changes nothing a first reading stored.
        if (done(*building.m_arrTenants[nRoom]) && FileUnchanged(*building.m_arrTenants[nRoom])) {
            ++m_nApplied;
            continue;
        }
        CCust* pCust = LockTenancy(building, nRoom, FALSE, rec.m_strRoomNo, rec.m_strName);
        if (!pCust)
            continue;
        // Between the first test and the lock another PC may have written the same reading, so the
        // locked tenancy is tested again.
        if (done(*pCust)) {
            ++m_nApplied; // held unchanged: let go unwritten
            continue;
        }
        // The reading and its charges go in before the bill is issued, so that the bill can take
        // them up.
        StoreReading(*pCust, reading);
        if (bBill) {
            // A copy is handed over, so the call cannot alter the month the remaining records are
            // applied to.
            CDate month = m_dateMonth;
            pCust->IssueMonthlyBill(m_dateToday, month, TRUE);
        }
        ReleaseTenancy(pCust);
    }
}

// Counts the meter as applied even when nothing differs, but marks the building as modified only
// for a real change. The parent's readings belong to the building itself and do not pass through
// the tenancy batch.
void CMeterExchange::ApplyParent(CBuilding& building, double dNow, double dPrev,
                                 const CDate& dateRead, double dUsage) {
    ++m_nApplied;
    if (building.m_dWaterNow == dNow && building.m_dWaterPrev == dPrev &&
        SameDay(building.m_dateWaterRead, dateRead) && building.m_dWaterUsage == dUsage)
        return;
    building.m_dWaterNow = dNow;
    building.m_dWaterPrev = dPrev;
    building.m_dateWaterRead = dateRead;
    building.m_dWaterUsage = dUsage;
    building.m_dwFlags |= RECORD_MODIFIED;
}

// Follows the same steps as ApplyTerminal, with three differences: readings are converted from the
// app's fields, the user is asked about a busy tenancy, and a bill is called for with each tenancy
// reading.
void CMeterExchange::ApplyApp(CBuilding& building, const CAndroidBuilding& record) {
    for (INT_PTR k = 0; k < record.m_arrCusts.GetSize(); ++k) {
        const CAndroidCust& rec = *record.m_arrCusts[k];
        if (!(rec.m_nFlags & CAndroidCust::flagRead))
            continue;
        if (rec.m_nCustId == 0) {
            // The stored value goes in beside the field, because the field may be no more than its
            // conversion, and the finer stored value should then survive.
            ApplyParent(building, FromMeterField(rec.m_nCurReading, building.m_dWaterNow),
                        FromMeterField(rec.m_nPrevReading, building.m_dWaterPrev),
                        CDate(rec.m_nReadYear, rec.m_nReadMonth, rec.m_nReadDay),
                        FromMeterField(rec.m_nLastUsage, building.m_dWaterUsage));
            continue;
        }
        const int nRoom = FindRoom(building, rec.m_nCustId);
        if (nRoom < 0) {
            CString strMessage;
            strMessage.Format("入居者 %s が見つかりません", static_cast<LPCSTR>(rec.m_strName));
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // A function and not a fixed value as in ApplyTerminal, since the conversion depends on
        // what the tenancy holds, and that may have changed by the time it is locked.
        auto readingOf = [&rec](const CCust& cust) {
            return Reading{FromMeterField(rec.m_nCurReading, cust.m_dWaterNow),
                           FromMeterField(rec.m_nPrevReading, cust.m_dWaterPrev),
                           rec.m_nWaterCharge,
                           rec.m_nSewerCharge,
                           CDate(rec.m_nReadYear, rec.m_nReadMonth, rec.m_nReadDay),
                           CDate(rec.m_nPrevYear, rec.m_nPrevMonth, rec.m_nPrevDay),
                           TRUE};
        };
        // Stored already with its bill: a file read again changes nothing.
        auto done = [&](const CCust& cust) {
            return Holds(cust, readingOf(cust)) && cust.FindBillOfMonth(m_dateMonth);
        };
        if (done(*building.m_arrTenants[nRoom]) && FileUnchanged(*building.m_arrTenants[nRoom])) {
            ++m_nApplied;
            continue;
        }
        CCust* pCust = LockTenancy(building, nRoom, TRUE, rec.m_strRoomNo, rec.m_strName);
        if (!pCust)
            continue;
        if (done(*pCust)) {
            ++m_nApplied; // held unchanged: let go unwritten
            continue;
        }
        StoreReading(*pCust, readingOf(*pCust));
        // Must follow StoreReading, or the bill would be issued with the charges of the previous
        // reading.
        ReissueBill(building, *pCust);
        ReleaseTenancy(pCust);
    }
}

// Replaces the month's bill with one for the new reading, or issues the first one. The old bill is
// cancelled before the new one is made, so the month does not end up with two.
void CMeterExchange::ReissueBill(CBuilding& building, CCust& cust) {
    CDate month = m_dateMonth;
    CBillMonth* pBill = cust.FindBillOfMonth(m_dateMonth);
    if (pBill && (pBill->m_nState & CBillMonth::statePaid)) {
        CString strMessage;
        strMessage.Format("%s:%sの請求書は入金済みのため書き換えられません",
                          static_cast<LPCSTR>(cust.m_res.m_strBuildingName),
                          static_cast<LPCSTR>(cust.m_strName));
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        // Only the bill stays as it was. The caller goes on to queue the tenancy, so the new
        // reading is still written.
        return;
    }
    if (pBill) {
        // If the cancellation does not go through, the existing bill stays and no second one is
        // issued beside it.
        if (!cust.CancelIssuedBill(pBill))
            return;
        // The building let go of the bill's slips: on the disk before the tenancy is.
        if (building.m_dwFlags & RECORD_MODIFIED) {
            CString strError;
            SaveBuildingUnderItsLock(&building, strError);
        }
    }
    cust.IssueMonthlyBill(m_dateToday, month, TRUE);
}

// Empty when nothing was left out, so the caller can test the text itself; otherwise a heading
// with one name per line. It covers readings refused for their size, such as 40000.
CString CMeterExchange::GetLeftOutText() const {
    if (m_arrLeftOut.IsEmpty())
        return "";
    CString strText = "次の指針は検針アプリで扱える範囲（-32768～32767の整数）にないため，"
                      "検針データに含めていません：";
    for (INT_PTR i = 0; i < m_arrLeftOut.GetSize(); ++i)
        strText += "\n" + m_arrLeftOut[i];
    return strText;
}

// Covers buildings and tenancies that were busy, unreadable or not written. The heading depends on
// whether Apply has run; the names follow in the order they were met.
CString CMeterExchange::GetSkippedText() const {
    if (m_arrSkipped.IsEmpty())
        return "";
    CString strText =
        m_bReadBack ? "次のデータは他のパソコンで使用中などのため，変更していません："
                    : "次のデータは他のパソコンで使用中などのため，検針データに含めていません：";
    for (INT_PTR i = 0; i < m_arrSkipped.GetSize(); ++i)
        strText += "\n" + m_arrSkipped[i];
    return strText;
}
