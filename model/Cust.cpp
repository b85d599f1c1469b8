/*
 * Keeps one tenancy: its plain fields, five lists and embedded records, the byte format that
 * stores them, and the loading and saving of the tenancy's file. Loads parse into a scratch record
 * and take it over only when it was read to the end; LoadNew alone reads in place. The format
 * grows in version groups, which Store and LoadFields must walk in the same order. Storing clears
 * the modified bit, and loading notes the file's time and identity for later comparisons. The last
 * methods derive the move-out state and empty the record for the next tenant.
 */
#include "model/Cust.h"

#include <atomic>

#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/RecordWrite.h"

IMPLEMENT_SERIAL(CCust, CObject, 1)
IMPLEMENT_FIXED_ALLOC(CCust)

namespace {

// Every stored field that is neither a list nor an embedded record, copied as it stands.
// clang-format off
#define CUST_PLAIN_FIELDS(X)                                                                       \
    X(m_nVersion) X(m_nCustId) X(m_dwFlags) X(m_nReserved1) X(m_strMgmtNo) X(m_strName)            \
    X(m_strReading) X(m_strBillPostCode) X(m_strBillAddress) X(m_strBillBuilding) X(m_strTel)      \
    X(m_strNote) X(m_strHistory) X(m_strReserved) X(m_timeCreated) X(m_timeStamp) X(m_dateStart)   \
    X(m_dateEnd) X(m_dateBirth) X(m_strDomicile) X(m_nContactComaker) X(m_dateMoveIn)              \
    X(m_bProRata) X(m_bNextMonthRent) X(m_nReserved2) X(m_nDepositBalance) X(m_nAgentHeld)         \
    X(m_nOwnerHeld) X(m_nEarnest) X(m_dWaterNow) X(m_dElecNow) X(m_dGasNow) X(m_dWaterPrev)        \
    X(m_dElecPrev) X(m_dGasPrev) X(m_dateReserved1) X(m_dateWaterRead) X(m_dateElecRead)           \
    X(m_dateGasRead) X(m_nWaterCharge) X(m_nSewerCharge) X(m_nElecCharge) X(m_nGasCharge)          \
    X(m_strKeys) X(m_strParkingNo) X(m_strCarType) X(m_strCarNumber) X(m_bContracted)              \
    X(m_dLateRate) X(m_dateLedgerStart) X(m_nLedgerStart) X(m_nReserved3) X(m_dateReserved2)       \
    X(m_nMoveOut) X(m_strArrearsNote) X(m_strTroubleNote) X(m_strContractDate)                     \
    X(m_strGarageDepositDate) X(m_strMobile) X(m_strInsuranceEndText) X(m_strMail)                 \
    X(m_nGarageDeposit) X(m_nDebitResult) X(m_dWaterUsage) X(m_dElecUsage) X(m_dGasUsage)          \
    X(m_bInsurance) X(m_strInsurer) X(m_dateInsuranceStart) X(m_dateInsuranceEnd)                  \
    X(m_strInsurancePeriod) X(m_dateVacant) X(m_strDebitConsignor) X(m_strAvailableDate)           \
    X(m_nWaterChargeA) X(m_nWaterChargeB) X(m_nSewerChargeA) X(m_nSewerChargeB)                    \
    X(m_nInsurancePremium) X(m_strInsuranceKind) X(m_bAdvance) X(m_bRecruiting)                    \
    X(m_nWaterAdjust) X(m_strVideoUrl) X(m_strShortDescription) X(m_nDiscount) X(m_dwChangeBits)   \
    X(m_bPurifier) X(m_strPurifierCourse) X(m_nCartridgeCycle) X(m_dateCartridge)                  \
    X(m_strGuaranteeCompany) X(m_bWaterHalfYear) X(m_nWaterHalfMonth) X(m_nWaterHalfAmount)        \
    X(m_nWaterCarry) X(m_dateWaterHalf) X(m_nPrevWaterCharge) X(m_nPrevHalfAmount)                 \
    X(m_nPrevCarry) X(m_datePrevWaterHalf) X(m_bParkingHalfYear) X(m_nParkingMonth)                \
    X(m_nWaterScore) X(m_nReserved17) X(m_dateReserved17) X(m_nYearlyMonth)
// clang-format on

const short kWaterHalfMonthNew = 5;
const short kParkingMonthNone = 6;
const int kCartridgeCycleNew = 3;
const double kLateRateNew = 6.0;
const char kInsurancePeriodNew[] = "2年";

// Year 0 is what marks a date as not set: GetStoreVersion and the move-out tests look at m_nYear
// alone.
void EmptyDate(CDate& date) {
    date.m_nYear = 0;
    date.m_nMonth = 0;
    date.m_nDay = 0;
}

// Reads a counted list of records that older files carry and nothing keeps.
template <class TRecord> void SkipRecords(CArchive& ar) {
    DWORD nCount;
    ar >> nCount;
    ar.CheckCount(nCount, 1);
    // The file gives a count but no length, so each record has to be parsed to find where the next
    // field starts.
    for (DWORD i = 0; i < nCount; ++i) {
        TRecord scratch;
        scratch.Serialize(ar);
    }
}

// Slip lists may hold an empty slot; the file has no form for one, so only the slips
// themselves are written.
void StoreSlips(CArchive& ar, const CBillMonthArray& arr) {
    // Counted in a pass of its own because the count stands before the slips: five slots with two
    // empty ones are stored as 3 and three slips, so slot positions do not survive a save.
    DWORD nCount = 0;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        nCount += arr.GetAt(i) != nullptr;
    ar << nCount;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr.GetAt(i))
            arr.GetAt(i)->Serialize(ar);
}

// Like CopyRecords, keeping an empty slot empty.
template <class TArray> void CopyList(TArray& arr, const TArray& src) {
    using TRecord = std::remove_pointer_t<decltype(arr.GetAt(0))>;
    // The old records go first, so arr and src must not be the same array; operator= makes sure of
    // that with its self test.
    DeleteRecords(arr);
    arr.SetSize(src.GetSize());
    for (INT_PTR i = 0; i < src.GetSize(); ++i) {
        if (!src.GetAt(i))
            continue;
        // Each filled slot gets a record of its own, since both arrays delete what they hold.
        // Slots that are passed over stay null, as SetSize leaves them.
        TRecord* pRecord = new TRecord;
        *pRecord = *src.GetAt(i);
        arr.SetAt(i, pRecord);
    }
}

// Hands the elements of src over to arr without copying them.
template <class TArray> void MoveList(TArray& arr, TArray& src) {
    DeleteRecords(arr);
    // Append copies only the pointers, and RemoveAll drops them from src without deleting the
    // records. Without the second step both arrays would own the same records and delete them
    // twice.
    arr.Append(src);
    src.RemoveAll();
}

// Collects what a toolkit routine would show, so that loading many records can report in
// one log rather than one box each.
class CCollectMessages : public CMessageBoxHandler {
public:
    // Takes over the message boxes for as long as the object lives; the destructor puts the
    // previous handler back, so nested collectors must end in reverse order.
    CCollectMessages() : m_pPrevious(AfxSetMessageBoxHandler(this)) {}
    ~CCollectMessages() override { AfxSetMessageBoxHandler(m_pPrevious); }
    int Show(LPCSTR lpszText, LPCSTR, UINT) override {
        if (!m_strText.IsEmpty())
            m_strText += " ";
        m_strText += lpszText;
        // The caller goes on as if the user had pressed OK.
        return IDOK;
    }
    const CString& GetText() const { return m_strText; }

private:
    CMessageBoxHandler* m_pPrevious;
    CString m_strText;
};

// The separator goes only between messages: "a" and then "b" give "a\n\rb", with nothing at either
// end.
void AppendMessage(CString& strLog, const CString& strMessage) {
    if (!strLog.IsEmpty())
        strLog += "\n\r";
    strLog += strMessage;
}

// Records are made and read on the read-ahead's threads too.
std::atomic<long long> g_nLiveRecords{0};
std::atomic<long long> g_nRecordsRead{0};

} // namespace

// Scratch records count too while a load is running. Relaxed order is enough for both counters,
// because no other data is published through them.
long long CCust::GetLiveCount() {
    return g_nLiveRecords.load(std::memory_order_relaxed);
}

// Counts started reads: LoadFields raises the number before its first byte, so a damaged record is
// included.
long long CCust::GetReadCount() {
    return g_nRecordsRead.load(std::memory_order_relaxed);
}

// These values also reach records read from files: LoadFromReader and LoadFromBackupCopy start
// from a fresh object, so a field that an older file lacks ends up with the value given here, for
// example 6.0 for m_dLateRate or 3 for m_nCartridgeCycle.
CCust::CCust()
    : m_nVersion(kNewVersion), m_nCustId(0), m_dwFlags(0), m_nReserved1(1), m_timeCreated(0),
      m_timeStamp(0), m_nContactComaker(0), m_bProRata(1), m_bNextMonthRent(1), m_nReserved2(0),
      m_nDepositBalance(0), m_nAgentHeld(0), m_nOwnerHeld(0), m_nEarnest(0), m_dWaterNow(0),
      m_dElecNow(0), m_dGasNow(0), m_dWaterPrev(0), m_dElecPrev(0), m_dGasPrev(0),
      m_nWaterCharge(0), m_nSewerCharge(0), m_nElecCharge(0), m_nGasCharge(0), m_bContracted(0),
      m_dLateRate(kLateRateNew), m_nLedgerStart(0), m_nReserved3(0), m_nMoveOut(0),
      m_nGarageDeposit(0), m_nDebitResult(0), m_dWaterUsage(0), m_dElecUsage(0), m_dGasUsage(0),
      m_bInsurance(0), m_strInsurancePeriod(kInsurancePeriodNew), m_nWaterChargeA(0),
      m_nWaterChargeB(0), m_nSewerChargeA(0), m_nSewerChargeB(0), m_nInsurancePremium(0),
      m_bAdvance(0), m_bRecruiting(0), m_nWaterAdjust(0), m_nDiscount(0), m_dwChangeBits(0),
      m_bPurifier(0), m_nCartridgeCycle(kCartridgeCycleNew), m_bWaterHalfYear(0),
      m_nWaterHalfMonth(kWaterHalfMonthNew), m_nWaterHalfAmount(0), m_nWaterCarry(0),
      m_nPrevWaterCharge(0), m_nPrevHalfAmount(0), m_nPrevCarry(0), m_bParkingHalfYear(0),
      m_nParkingMonth(kParkingMonthNone), m_nWaterScore(0), m_nReserved17(0),
      m_nYearlyMonth(0), m_nReserved17b{}, m_nHalfYearWork(0), m_nStatUsage(0), m_nStatScore(0),
      m_bReadOnly(0) {
    g_nLiveRecords.fetch_add(1, std::memory_order_relaxed);
}

CCust::~CCust() {
    RemoveAllLists();
    g_nLiveRecords.fetch_sub(1, std::memory_order_relaxed);
}

// Copies everything but the five lists and m_loadedFrom. TakeOver uses it as well as operator=, so
// a stored field missing from CUST_PLAIN_FIELDS would be lost on a load too, not only on an
// assignment. The values of m_nHalfYearWork, m_nStatUsage and m_nStatScore are not carried over.
void CCust::CopyFieldsFrom(const CCust& other) {
#define CUST_COPY(field) field = other.field;
    CUST_PLAIN_FIELDS(CUST_COPY)
#undef CUST_COPY
    m_owner = other.m_owner;
    m_res = other.m_res;
    m_corp = other.m_corp;
    m_comaker1 = other.m_comaker1;
    m_comaker2 = other.m_comaker2;
    m_account = other.m_account;
    m_updating = other.m_updating;
    m_settlement = other.m_settlement;
    // Arrays cannot be assigned as a whole, which keeps these two out of the macro's list.
    for (int i = 0; i < 4; ++i) {
        m_strReserved16[i] = other.m_strReserved16[i];
        m_nReserved17b[i] = other.m_nReserved17b[i];
    }
    // Not part of the file: Load carries this record's value through its scratch copy, while a
    // load from the record's file or its backup copy starts from a fresh record and brings 0.
    m_bReadOnly = other.m_bReadOnly;
}

// Leaves other with five empty lists, so it suits a scratch record that is about to go. The items
// of the renewal and the settlement are not moved here; they travel with CopyFieldsFrom.
void CCust::TakeLists(CCust& other) {
    MoveList(m_arrRoommates, other.m_arrRoommates);
    MoveList(m_arrBills, other.m_arrBills);
    MoveList(m_arrFeeSlips, other.m_arrFeeSlips);
    MoveList(m_arrOwnerSlips, other.m_arrOwnerSlips);
    MoveList(m_arrReceipts, other.m_arrReceipts);
}

CCust& CCust::operator=(const CCust& other) {
    // Without this test RemoveAllLists would delete the very records that are to be copied.
    if (this == &other)
        return *this;
    // First, since it also empties the renewal's and the settlement's items, which the
    // copy of those records then refills.
    RemoveAllLists();
    CopyFieldsFrom(other);
    CopyList(m_arrRoommates, other.m_arrRoommates);
    CopyList(m_arrBills, other.m_arrBills);
    CopyList(m_arrFeeSlips, other.m_arrFeeSlips);
    CopyList(m_arrOwnerSlips, other.m_arrOwnerSlips);
    CopyList(m_arrReceipts, other.m_arrReceipts);
    return *this;
}

void CCust::RemoveAllLists() {
    DeleteRecords(m_arrRoommates);
    DeleteRecords(m_arrBills);
    DeleteRecords(m_arrFeeSlips);
    DeleteRecords(m_arrOwnerSlips);
    DeleteRecords(m_arrReceipts);
    m_updating.RemoveAllItems();
    m_settlement.RemoveAllItems();
}

// Gives the lowest version that holds what the record uses, but not less than 14 nor less than the
// version it already has. A version 9 record becomes 14, with m_bPurifier set 15, with a guarantee
// company 16. Groups are cumulative, so a record raised to 17 also writes those of 15 and 16. A
// field added to a later group needs a test here, or records still at 14 are stored without it.
BYTE CCust::GetStoreVersion() const {
    int nVersion = m_nVersion < 14 ? 14 : m_nVersion;
    auto raise = [&nVersion](int nTo) {
        if (nVersion < nTo)
            nVersion = nTo;
    };
    if (m_bPurifier)
        raise(15);
    if (!m_strGuaranteeCompany.IsEmpty())
        raise(16);
    if (m_bWaterHalfYear || m_bParkingHalfYear || m_nYearlyMonth || m_dateWaterHalf.m_nYear)
        raise(17);
    // A record read from a newer program's file holds only the fields this program knows;
    // its version byte must not promise the others.
    if (nVersion > kNewestVersion)
        nVersion = kNewestVersion;
    return static_cast<BYTE>(nVersion);
}

void CCust::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar, nullptr);
}

void CCust::Store(CArchive& ar) {
    // Settled before anything is written, because the byte and the group tests below both go by
    // it. Storing may thus raise the version of the record in memory.
    m_nVersion = GetStoreVersion();
    ar << m_nVersion << m_nCustId << StoredFlags(m_dwFlags) << m_nReserved1;
    // StoredFlags drops the modified bit among others, so the record looks saved from here on
    // although the bytes may not have reached the disk. A caller whose write fails has to set the
    // bit again, as SaveToFile does.
    m_dwFlags = StoredFlags(m_dwFlags);
    ar << m_strMgmtNo << m_strName << m_strReading << m_strBillPostCode << m_strBillAddress
       << m_strBillBuilding << m_strTel << m_strNote << m_strHistory << m_strReserved;
    ar << m_timeCreated << m_timeStamp;
    m_dateStart.Serialize(ar);
    m_dateEnd.Serialize(ar);
    m_dateBirth.Serialize(ar);
    ar << m_strDomicile;
    m_owner.Serialize(ar);
    m_res.Serialize(ar);
    m_corp.Serialize(ar);
    m_comaker1.Serialize(ar);
    m_comaker2.Serialize(ar);
    ar << m_nContactComaker;
    StoreRecords(ar, m_arrRoommates);
    m_dateMoveIn.Serialize(ar);
    ar << m_bProRata << m_bNextMonthRent;
    StoreSlips(ar, m_arrBills);
    StoreSlips(ar, m_arrFeeSlips);
    StoreSlips(ar, m_arrOwnerSlips);
    StoreRecords(ar, m_arrReceipts);
    ar << m_nReserved2 << m_nDepositBalance << m_nAgentHeld << m_nOwnerHeld << m_nEarnest;
    ar << m_dWaterNow << m_dElecNow << m_dGasNow << m_dWaterPrev << m_dElecPrev << m_dGasPrev;
    m_dateReserved1.Serialize(ar);
    m_dateWaterRead.Serialize(ar);
    m_dateElecRead.Serialize(ar);
    m_dateGasRead.Serialize(ar);
    ar << m_nWaterCharge << m_nSewerCharge << m_nElecCharge << m_nGasCharge;
    ar << m_strKeys << m_strParkingNo << m_strCarType << m_strCarNumber;
    ar << m_bContracted << m_dLateRate;
    // 2
    m_account.Serialize(ar);
    m_dateLedgerStart.Serialize(ar);
    ar << m_nLedgerStart << m_nReserved3;
    m_dateReserved2.Serialize(ar);
    // 3
    ar << m_nMoveOut;
    m_updating.Serialize(ar);
    m_settlement.Serialize(ar);
    // 4 to 14
    ar << m_strArrearsNote << m_strTroubleNote << m_strContractDate << m_strGarageDepositDate
       << m_strMobile << m_strInsuranceEndText << m_strMail;
    ar << m_nGarageDeposit << m_nDebitResult;
    ar << m_dWaterUsage << m_dElecUsage << m_dGasUsage;
    ar << m_bInsurance << m_strInsurer;
    m_dateInsuranceStart.Serialize(ar);
    m_dateInsuranceEnd.Serialize(ar);
    ar << m_strInsurancePeriod;
    m_dateVacant.Serialize(ar);
    ar << m_strDebitConsignor << m_strAvailableDate;
    ar << m_nWaterChargeA << m_nWaterChargeB << m_nSewerChargeA << m_nSewerChargeB
       << m_nInsurancePremium << m_strInsuranceKind;
    ar << m_bAdvance << m_bRecruiting << m_nWaterAdjust;
    ar << m_strVideoUrl << m_strShortDescription;
    ar << m_nDiscount << m_dwChangeBits;
    // The first group that needs a test: GetStoreVersion gives at least 14, so everything above is
    // part of each stored record. A further group belongs after the last one, with a test of its
    // own.
    if (m_nVersion >= 15) {
        ar << m_bPurifier << m_strPurifierCourse << m_nCartridgeCycle;
        m_dateCartridge.Serialize(ar);
    }
    if (m_nVersion >= 16) {
        ar << m_strGuaranteeCompany;
        for (const CString& s : m_strReserved16)
            ar << s;
    }
    if (m_nVersion >= 17) {
        ar << m_bWaterHalfYear << m_nWaterHalfMonth << m_nWaterHalfAmount << m_nWaterCarry;
        m_dateWaterHalf.Serialize(ar);
        ar << m_nPrevWaterCharge << m_nPrevHalfAmount << m_nPrevCarry;
        m_datePrevWaterHalf.Serialize(ar);
        ar << m_bParkingHalfYear << m_nParkingMonth << m_nWaterScore << m_nReserved17;
        m_dateReserved17.Serialize(ar);
        ar << m_nYearlyMonth;
        for (int n : m_nReserved17b)
            ar << n;
    }
}

void CCust::Load(CArchive& ar, CString* pLoadLog) {
    // Read into a scratch record that starts as this one (the groups an older file lacks
    // keep this record's values) and take it over only once it is complete: a damaged or
    // cut image leaves this record as it was.
    CCust loaded;
    loaded.CopyFieldsFrom(*this);
    CString strMessages;
    // On damaged input this throws, which leaves the function before TakeOver; the scratch record
    // and the lists it had read are then deleted by its destructor.
    loaded.LoadFields(ar, strMessages);
    TakeOver(loaded);
    ReportLoadMessages(strMessages, pLoadLog);
}

// Reads straight into this record, without the scratch copy. An exception leaves it partly filled,
// so this is for a record that the caller discards on failure.
void CCust::LoadNew(CArchive& ar, CString* pLoadLog) {
    CString strMessages;
    LoadFields(ar, strMessages);
    ReportLoadMessages(strMessages, pLoadLog);
}

// The lists have to be emptied before the fields are copied: RemoveAllLists also clears the items
// of the renewal and the settlement, which CopyFieldsFrom has just brought over if the order is
// turned round. loaded gives up its own lists.
void CCust::TakeOver(CCust& loaded) {
    RemoveAllLists();
    CopyFieldsFrom(loaded);
    TakeLists(loaded);
    // CopyFieldsFrom leaves the identity out. LoadThroughLock compares it with the held file to
    // see whether the record needs to be read again.
    m_loadedFrom = loaded.m_loadedFrom;
}

// With a log the text is added to it and nothing is shown, which suits loading many records; with
// a null log, as from Serialize, it comes up as a message box.
void CCust::ReportLoadMessages(const CString& strMessages, CString* pLoadLog) {
    if (strMessages.IsEmpty())
        return;
    if (pLoadLog)
        AppendMessage(*pLoadLog, strMessages);
    else
        AfxMessageBox(strMessages, MB_OK);
}

// Reads the fields in the order of Store, each group only when the version has it. A missing group
// keeps what this record held before the call, so the caller decides the fallback: Load starts
// from a copy of the present record, LoadFromReader from a new one. It throws on damaged input and
// may leave this record half filled.
void CCust::LoadFields(CArchive& ar, CString& strMessages) {
    g_nRecordsRead.fetch_add(1, std::memory_order_relaxed);
    BYTE nVersion;
    ar >> nVersion;
    // Every record the program ever wrote starts at 1; a 0 is a file that holds no record.
    if (nVersion == 0)
        AfxThrowArchiveException(CArchiveException::badClass);
    // Kept as read, not raised to the newest version, because GetStoreVersion starts from it when
    // the record is stored.
    m_nVersion = nVersion;
    ar >> m_nCustId >> m_dwFlags >> m_nReserved1;
    // Bits that have a meaning only in memory are dropped here too, so a record just read does not
    // count as modified.
    m_dwFlags = StoredFlags(m_dwFlags);
    ar >> m_strMgmtNo >> m_strName >> m_strReading >> m_strBillPostCode >> m_strBillAddress >>
        m_strBillBuilding >> m_strTel >> m_strNote >> m_strHistory >> m_strReserved;
    ar >> m_timeCreated >> m_timeStamp;
    m_dateStart.Serialize(ar);
    m_dateEnd.Serialize(ar);
    m_dateBirth.Serialize(ar);
    ar >> m_strDomicile;
    m_owner.Serialize(ar);
    // This record is the scratch object: its parts need no scratch copies of their own.
    m_res.LoadInPlace(ar);
    m_corp.Serialize(ar);
    m_comaker1.Serialize(ar);
    m_comaker2.Serialize(ar);
    ar >> m_nContactComaker;
    // Also drops the renewal and settlement items that Load's copy brought along. A file older
    // than version 3 holds neither record, and would otherwise end up with the items of the record
    // it replaces.
    RemoveAllLists();
    LoadRecords(ar, m_arrRoommates);
    m_dateMoveIn.Serialize(ar);
    ar >> m_bProRata >> m_bNextMonthRent;
    LoadRecords(ar, m_arrBills);
    LoadRecords(ar, m_arrFeeSlips);
    LoadRecords(ar, m_arrOwnerSlips);
    // Version 1 has one more slip list here and three further lists behind the receipts. Their
    // contents are dropped, but they must be read past, or m_nReserved2 and everything after it
    // would come from the wrong place.
    if (nVersion == 1)
        SkipRecords<CBillMonth>(ar);
    LoadRecords(ar, m_arrReceipts);
    if (nVersion == 1)
        for (int i = 0; i < 3; ++i)
            SkipRecords<CObvention>(ar);
    ar >> m_nReserved2 >> m_nDepositBalance >> m_nAgentHeld >> m_nOwnerHeld >> m_nEarnest;
    ar >> m_dWaterNow >> m_dElecNow >> m_dGasNow >> m_dWaterPrev >> m_dElecPrev >> m_dGasPrev;
    m_dateReserved1.Serialize(ar);
    m_dateWaterRead.Serialize(ar);
    m_dateElecRead.Serialize(ar);
    m_dateGasRead.Serialize(ar);
    ar >> m_nWaterCharge >> m_nSewerCharge >> m_nElecCharge >> m_nGasCharge;
    ar >> m_strKeys >> m_strParkingNo >> m_strCarType >> m_strCarNumber;
    ar >> m_bContracted >> m_dLateRate;
    if (nVersion >= 2) {
        m_account.Serialize(ar);
        m_dateLedgerStart.Serialize(ar);
        ar >> m_nLedgerStart >> m_nReserved3;
        m_dateReserved2.Serialize(ar);
    }
    if (nVersion >= 3) {
        ar >> m_nMoveOut;
        m_updating.Serialize(ar);
        m_settlement.Serialize(ar);
    }
    if (nVersion >= 4)
        ar >> m_strArrearsNote >> m_strTroubleNote >> m_strContractDate >> m_strGarageDepositDate >>
            m_strMobile >> m_strInsuranceEndText >> m_strMail;
    // A version 5 record ends after m_nGarageDeposit: the tests that follow fail one after the
    // other, and the insurance fields are derived instead of read.
    if (nVersion >= 5)
        ar >> m_nGarageDeposit;
    if (nVersion >= 6)
        ar >> m_nDebitResult;
    if (nVersion >= 7)
        ar >> m_dWaterUsage >> m_dElecUsage >> m_dGasUsage;
    if (nVersion >= kInsuranceVersion) {
        ar >> m_bInsurance >> m_strInsurer;
        m_dateInsuranceStart.Serialize(ar);
        m_dateInsuranceEnd.Serialize(ar);
        ar >> m_strInsurancePeriod;
    } else {
        // Older files knew no insurance of their own: a confirmed contract was insured from
        // the contract date to the contract's end.
        m_bInsurance = m_bContracted;
        // Catches what ParseDateText would show about a contract date it cannot read. The text
        // then goes into strMessages together with building, room and the date as typed, which are
        // already read at this point.
        CCollectMessages messages;
        ParseDateText(m_strContractDate, m_dateInsuranceStart, TRUE);
        if (!messages.GetText().IsEmpty()) {
            CString strMessage;
            strMessage.Format("%s:%sの契約日「%s」: %s", (LPCSTR)m_res.m_strBuildingName,
                              (LPCSTR)m_res.m_strRoomNo, (LPCSTR)m_strContractDate,
                              (LPCSTR)messages.GetText());
            AppendMessage(strMessages, strMessage);
        }
        m_dateInsuranceEnd = m_dateEnd;
    }
    if (nVersion >= 9) {
        m_dateVacant.Serialize(ar);
        ar >> m_strDebitConsignor >> m_strAvailableDate;
    }
    if (nVersion >= 10)
        ar >> m_nWaterChargeA >> m_nWaterChargeB >> m_nSewerChargeA >> m_nSewerChargeB >>
            m_nInsurancePremium >> m_strInsuranceKind;
    if (nVersion >= 11)
        ar >> m_bAdvance >> m_bRecruiting;
    if (nVersion >= 12)
        ar >> m_nWaterAdjust;
    if (nVersion >= 13)
        ar >> m_strVideoUrl >> m_strShortDescription;
    if (nVersion >= 14)
        ar >> m_nDiscount >> m_dwChangeBits;
    if (nVersion >= 15) {
        ar >> m_bPurifier >> m_strPurifierCourse >> m_nCartridgeCycle;
        m_dateCartridge.Serialize(ar);
    }
    if (nVersion >= 16) {
        ar >> m_strGuaranteeCompany;
        for (CString& s : m_strReserved16)
            ar >> s;
    }
    // A newer program's additions follow at the end, where nothing reads them.
    if (nVersion >= 17) {
        ar >> m_bWaterHalfYear >> m_nWaterHalfMonth >> m_nWaterHalfAmount >> m_nWaterCarry;
        m_dateWaterHalf.Serialize(ar);
        ar >> m_nPrevWaterCharge >> m_nPrevHalfAmount >> m_nPrevCarry;
        m_datePrevWaterHalf.Serialize(ar);
        ar >> m_bParkingHalfYear >> m_nParkingMonth >> m_nWaterScore >> m_nReserved17;
        m_dateReserved17.Serialize(ar);
        ar >> m_nYearlyMonth;
        for (int& n : m_nReserved17b)
            ar >> n;
    }
    // The stored stamp is not trusted: the file's own time is what the next change test
    // compares with.
    CFileStatus status;
    CFile* pFile = ar.GetFile();
    const CRecordImageFile* pImage = dynamic_cast<const CRecordImageFile*>(pFile);
    // Only a CRecordImageFile knows which file its bytes came from. Any other source, such as the
    // plain file of LoadFromBackupCopy, leaves a default identity.
    m_loadedFrom = pImage ? pImage->GetIdentity() : CFileIdentity();
    m_timeStamp =
        pFile && pFile->GetStatus(status) ? static_cast<DWORD>(status.m_mtime.GetTime()) : 0;
}

// The path depends on m_nCustId alone, so the id has to be right before a load or save by file.
CString CCust::GetFilePath() const {
    return TenancyFilePath(m_nCustId);
}

// Retries for as long as the user asks. Each round starts again with the existence test, so a file
// that has vanished in the meantime gets the message about a missing file and not the one about a
// file that cannot be read now.
BOOL CCust::LoadFromFile(CString* pLoadLog) {
    CString strPath = GetFilePath();
    for (;;) {
        CFileStatus status;
        if (!CFile::GetStatus(strPath, status)) {
            if (AfxMessageBox("ファイルが無いかデータの保存先が存在しません", MB_RETRYCANCEL) ==
                IDRETRY)
                continue;
            return FALSE;
        }
        CRecordReader reader;
        if (!reader.Open(strPath)) {
            CString strMessage;
            strMessage.Format("%s:%sのファイルは現在読み込むことができません",
                              (LPCSTR)m_res.m_strBuildingName, (LPCSTR)m_res.m_strRoomNo);
            if (AfxMessageBox(strMessage, MB_RETRYCANCEL) == IDRETRY)
                continue;
            return FALSE;
        }
        // A damaged record is not retried and brings no message here: the result is FALSE and the
        // caller has to deal with it.
        return LoadFromReader(reader, pLoadLog);
    }
}

BOOL CCust::LoadFromReader(CRecordReader& reader, CString* pLoadLog) {
    // A fresh scratch record: what an older file lacks takes the defaults, not what this
    // record held before.
    CCust loaded;
    CString strMessages;
    try {
        CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
        loaded.LoadFields(ar, strMessages);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        // Only the scratch record was touched, so this one still holds what it had.
        return FALSE;
    }
    // The image of an unfinished write stands in for the file; the stamp is the file's.
    if (reader.IsPendingImage()) {
        CFileStatus status;
        loaded.m_timeStamp = CFile::GetStatus(GetFilePath(), status)
                                 ? static_cast<DWORD>(status.m_mtime.GetTime())
                                 : 0;
    }
    // Closed before the report, which may wait at a message box, so the file is not kept open
    // meanwhile.
    reader.Close();
    TakeOver(loaded);
    ReportLoadMessages(strMessages, pLoadLog);
    return TRUE;
}

// Refreshes the record through the file that lock already holds. FALSE means that the bytes could
// not be read or parsed, and the record is unchanged. pbRead becomes TRUE only when the fields
// were replaced, not when the record was kept. With pDeferred the copy for "BACKUP" is handed to
// the caller; without it the copy is made before the return.
BOOL CCust::LoadThroughLock(const CFile& lock, BOOL bBackup, BOOL bKeepIfSame, BOOL* pbRead,
                            CBackupImage* pDeferred) {
    if (pbRead)
        *pbRead = FALSE;
    // Held into a batch and unchanged since it was read: the record stands as it is, so its
    // file is not read again; the copy into "BACKUP" waits for a write that needs it.
    if (bKeepIfSame && pDeferred) {
        // Asks the held descriptor and not the path, so the answer is about the very file that is
        // locked.
        struct stat raw;
        if (fstat(lock.GetDescriptor(), &raw) == 0 && S_ISREG(raw.st_mode) &&
            m_loadedFrom.Same(CFileIdentity::Of(raw))) {
            *pDeferred = CBackupImage();
            pDeferred->bReadAtWrite = bBackup != FALSE;
            return TRUE;
        }
    }
    CRecordReader reader;
    if (!reader.ReadLocked(lock))
        return FALSE;
    // Status and image are taken now because LoadFromReader closes the reader.
    const struct stat like = reader.GetRawStatus();
    // Reached without pDeferred, or when the quick test above found a difference. An unchanged
    // record is then not parsed again, but its bytes have been read and can still serve as the
    // backup image.
    const BOOL bSame = bKeepIfSame && m_loadedFrom.Same(CFileIdentity::Of(like));
    std::string image;
    if (bBackup)
        image = reader.GetImage();
    if (!bSame) {
        if (!LoadFromReader(reader, nullptr))
            return FALSE;
        if (pbRead)
            *pbRead = TRUE;
    }
    // Only bytes that read as a whole record (now, or when this record was read from the
    // same file) replace the last good copy.
    if (bBackup && !image.empty()) {
        if (pDeferred)
            PrepareBackupImage(lock.GetFilePath(), std::move(image), like, *pDeferred);
        else
            BackupRecordImage(lock.GetFilePath(), image, like);
    }
    return TRUE;
}

// A null path stands for the record's own file. Returns FALSE without a message when there is no
// copy, it cannot be opened or it is damaged, and the record then stays as it was.
BOOL CCust::LoadFromBackupCopy(LPCSTR lpszPath, CString* pLoadLog) {
    CString strBackup = BackupPathOf(lpszPath ? CString(lpszPath) : GetFilePath());
    CFileStatus status;
    if (!CFile::GetStatus(strBackup, status))
        return FALSE;
    CFile file;
    if (!file.Open(strBackup, RECORD_OPEN_LOAD))
        return FALSE;
    // A fresh scratch record, as for the file itself.
    CCust loaded;
    CString strMessages;
    try {
        CArchive ar(&file, CArchive::load, RECORD_ARCHIVE_BUFFER);
        loaded.LoadFields(ar, strMessages);
        ar.Close();
    } catch (CException* e) {
        // A copy that does not read whole is no fallback.
        e->Delete();
        return FALSE;
    }
    // Nothing was written, so the file can be dropped with Abort, which closes it without
    // throwing.
    file.Abort();
    TakeOver(loaded);
    // Set after TakeOver, which overwrites the flags with those of the scratch record. The bit
    // makes a later save write the recovered data to the record's file.
    m_dwFlags |= RECORD_MODIFIED;
    ReportLoadMessages(strMessages, pLoadLog);
    return TRUE;
}

BOOL CCust::SaveToFile() {
    CString strPath = GetFilePath();
    // Remembered before the write, because Store clears the bit long before the file is closed.
    const DWORD dwModified = m_dwFlags & RECORD_MODIFIED;
    CFile file;
    CFileException error;
    BOOL bOpen = OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK, &error);
    // Creates the file only when it does not exist. Any other failure, such as a lock held
    // elsewhere, stays a failure and is reported below.
    if (!bOpen && error.m_cause == CFileException::fileNotFound)
        bOpen = OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK_CREATE, &error);
    CString strReason;
    if (bOpen) {
        try {
            WriteRecord(file, *this, RECORD_ARCHIVE_BUFFER);
            file.Close();
            // The write has changed the file's time. It is read after Close, so that the next
            // change test does not take this save for somebody else's.
            RefreshFileTime();
            return TRUE;
        } catch (CException* e) {
            strReason = e->GetMessage();
            e->Delete();
            // Abort does not throw, which matters here, where the first error is still to be
            // reported.
            file.Abort();
        }
    } else {
        strReason = error.GetMessage();
    }
    // Storing cleared the bit; the record is still unsaved, so a later save must see it.
    m_dwFlags |= dwModified;
    CString strMessage;
    strMessage.Format("%s:%sのファイルを保存できませんでした。\n%s",
                      (LPCSTR)m_res.m_strBuildingName, (LPCSTR)m_res.m_strRoomNo,
                      (LPCSTR)strReason);
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Returns the new stamp, or 0 when the file's status cannot be read.
int CCust::RefreshFileTime() {
    CFileStatus status;
    m_timeStamp =
        CFile::GetStatus(GetFilePath(), status) ? static_cast<DWORD>(status.m_mtime.GetTime()) : 0;
    return static_cast<int>(m_timeStamp);
}

// TRUE when the settlement's move-out lies before the present tenant's move-in: out on 31 March
// and in on 10 April is the last tenant's statement. If either date is not set, or the record has
// no name, the answer is FALSE.
BOOL CCust::IsEarlierTenantsSettlement() const {
    // An emptied record has no tenant of its own: a settlement on it is the last tenant's.
    const CDate& moveOut = m_settlement.m_dateMoveOut;
    return !m_strName.IsEmpty() && moveOut.m_nYear != 0 && m_dateMoveIn.m_nYear != 0 &&
           moveOut.IsBefore(m_dateMoveIn);
}

// The test for an earlier tenant comes first and overrules even a set m_nMoveOut. Without that
// flag the move-out counts only when all the signs are there: contracted, named, paid, dated and
// with at least one settlement item.
BOOL CCust::IsMoveOutConfirmed() const {
    if (IsEarlierTenantsSettlement())
        return FALSE;
    if (m_nMoveOut != 0)
        return TRUE;
    // Decided from what the record holds: a statement paid out for a move-out date, on the
    // tenancy that is still let.
    const CSettlement& s = m_settlement;
    return m_bContracted && !m_strName.IsEmpty() && s.m_bPaid && s.m_dateMoveOut.m_nYear != 0 &&
           s.m_arrItems.GetSize() > 0;
}

// m_bPaid alone would not do, since the statement on the record may belong to the tenant before.
BOOL CCust::IsSettlementPaid() const {
    return IsMoveOutConfirmed() && m_settlement.m_bPaid;
}

// The name is tested because m_nMoveOut can still be set on a record that ClearForNextTenant has
// emptied; nobody is leaving there.
BOOL CCust::IsTenantLeaving() const {
    return !m_strName.IsEmpty() && IsMoveOutConfirmed();
}

// Writes the derived answer into the stored flag and marks the record modified so that it gets
// saved. TRUE only when it changed something, so a second call gives FALSE.
BOOL CCust::RecoverMoveOutFlag() {
    if (m_nMoveOut != 0 || !IsMoveOutConfirmed())
        return FALSE;
    m_nMoveOut = 1;
    m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

// Empties what belongs to the tenant and leaves what belongs to the room or to the last statement,
// such as m_res, m_owner, m_strKeys, m_settlement and m_nMoveOut. m_dwFlags is not touched, so the
// caller has to mark the record modified.
void CCust::ClearForNextTenant() {
    m_nReserved1 = 1;
    m_strName.Empty();
    m_strReading.Empty();
    m_strBillPostCode.Empty();
    m_strBillAddress.Empty();
    m_strBillBuilding.Empty();
    m_strTel.Empty();
    m_strNote.Empty();
    m_strHistory.Empty();
    // The next tenant can move in the day after the old contract ended.
    m_dateMoveIn = *m_dateEnd.AddDays(1);
    EmptyDate(m_dateStart);
    // Must stay below the line that sets m_dateMoveIn, which is worked out from this date.
    EmptyDate(m_dateEnd);
    EmptyDate(m_dateBirth);
    m_strDomicile.Empty();
    m_corp.Clear();
    m_comaker1.Clear();
    m_comaker2.Clear();
    m_nContactComaker = 0;
    // The five lists are deleted one by one because RemoveAllLists would also take the items of
    // the settlement, which stays on the record.
    DeleteRecords(m_arrRoommates);
    DeleteRecords(m_arrBills);
    DeleteRecords(m_arrFeeSlips);
    DeleteRecords(m_arrOwnerSlips);
    DeleteRecords(m_arrReceipts);
    m_nDepositBalance = 0;
    m_nAgentHeld = 0;
    m_nOwnerHeld = 0;
    m_nEarnest = 0;
    m_nWaterCharge = 0;
    m_nSewerCharge = 0;
    m_nElecCharge = 0;
    m_nGasCharge = 0;
    m_strCarType.Empty();
    m_strCarNumber.Empty();
    m_bContracted = 0;
    m_account.Clear();
    EmptyDate(m_dateLedgerStart);
    EmptyDate(m_dateReserved2);
    m_nLedgerStart = 0;
    m_nReserved3 = 0;
    m_updating.m_nVersion = 2;
    m_updating.RemoveAllItems();
    m_strArrearsNote.Empty();
    m_strTroubleNote.Empty();
    m_strContractDate.Empty();
    m_strGarageDepositDate.Empty();
    m_strMobile.Empty();
    m_strInsuranceEndText.Empty();
    m_strMail.Empty();
    m_nGarageDeposit = 0;
    m_nDebitResult = 0;
    m_dWaterUsage = 0;
    m_dElecUsage = 0;
    m_dGasUsage = 0;
    m_bInsurance = 0;
    m_strInsurer.Empty();
    // Here and for the cartridge cycle, the half-year month and the parking month, the start value
    // of a new record is put back and not an empty one.
    m_strInsurancePeriod = kInsurancePeriodNew;
    m_strDebitConsignor.Empty();
    m_strAvailableDate.Empty();
    m_nWaterChargeA = 0;
    m_nWaterChargeB = 0;
    m_nSewerChargeA = 0;
    m_nSewerChargeB = 0;
    m_nInsurancePremium = 0;
    m_strInsuranceKind.Empty();
    m_bAdvance = 0;
    m_bRecruiting = 0;
    m_nWaterAdjust = 0;
    m_strVideoUrl.Empty();
    m_strShortDescription.Empty();
    m_nDiscount = 0;
    m_dwChangeBits = 0;
    m_bPurifier = 0;
    m_strPurifierCourse.Empty();
    m_nCartridgeCycle = kCartridgeCycleNew;
    m_strGuaranteeCompany.Empty();
    for (CString& s : m_strReserved16)
        s.Empty();
    m_bWaterHalfYear = 0;
    m_nWaterHalfMonth = kWaterHalfMonthNew;
    m_nWaterHalfAmount = 0;
    m_nWaterCarry = 0;
    m_dateWaterHalf = CDate();
    m_nPrevWaterCharge = 0;
    m_nPrevHalfAmount = 0;
    m_nPrevCarry = 0;
    m_datePrevWaterHalf = CDate();
    m_bParkingHalfYear = 0;
    m_nParkingMonth = kParkingMonthNone;
    m_nWaterScore = 0;
    m_nReserved17 = 0;
    m_dateReserved17 = CDate();
    // With this and the half-year fields reset, nothing calls for version 17 any more, yet
    // m_nVersion is not lowered: a record that was at 17 is stored as 17 again.
    m_nYearlyMonth = 0;
    for (int& n : m_nReserved17b)
        n = 0;
    m_bReadOnly = 0;
}
