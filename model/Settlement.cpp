/*
 * Copies, stores, loads and empties the record of one move-out, including the item records it owns
 * through m_arrItems. In the stored layout the fields of a later version follow those of the
 * earlier ones, so one loader serves them all by stopping early on an older record. Once loaded, a
 * record counts as version 6 and is written back in full.
 */
#include "model/Settlement.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CSettlement, CObject, 1)

namespace {

const BYTE kCurrentVersion = 6;

void EmptyDate(CDate& date) {
    date.m_nYear = 0;
    date.m_nMonth = 0;
    date.m_nDay = 0;
}

} // namespace

CSettlement::CSettlement()
    : m_nVersion(kCurrentVersion), m_nPayMethod(payByTransfer), m_bPaid(FALSE),
      m_bRefundProRata(FALSE), m_bChargeProRata(FALSE), m_nRent(0), m_nDeposit(0), m_nCommonFee(0),
      m_nParkingFee(0) {}

CSettlement::~CSettlement() {
    RemoveAllItems();
}

// Shared by the destructor and Clear: the array holds bare pointers, which would not free the
// items by themselves.
void CSettlement::RemoveAllItems() {
    DeleteRecords(m_arrItems);
}

CSettlement& CSettlement::operator=(const CSettlement& other) {
    m_nVersion = other.m_nVersion;
    m_strInspectionDate = other.m_strInspectionDate;
    m_dateAvailable = other.m_dateAvailable;
    m_nPayMethod = other.m_nPayMethod;
    m_account = other.m_account;
    m_bPaid = other.m_bPaid;
    m_strName = other.m_strName;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strBuilding = other.m_strBuilding;
    m_strTel = other.m_strTel;
    m_strNote = other.m_strNote;
    // Each settlement deletes its own items when destroyed, so copying the bare pointers would
    // free an item twice.
    CopyRecords(m_arrItems, other.m_arrItems);
    m_bRefundProRata = other.m_bRefundProRata;
    m_bChargeProRata = other.m_bChargeProRata;
    m_dateMoveOut = other.m_dateMoveOut;
    m_dateNotice = other.m_dateNotice;
    m_dateMovedIn = other.m_dateMovedIn;
    m_nRent = other.m_nRent;
    m_nDeposit = other.m_nDeposit;
    m_nCommonFee = other.m_nCommonFee;
    m_nParkingFee = other.m_nParkingFee;
    m_strMobile = other.m_strMobile;
    m_corp = other.m_corp;
    return *this;
}

void CSettlement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strInspectionDate;
        m_dateAvailable.Serialize(ar);
        ar << m_nPayMethod;
        m_account.Serialize(ar);
        ar << m_bPaid << m_strName << m_strPostCode << m_strAddress << m_strBuilding << m_strTel
           << m_strNote;
        StoreRecords(ar, m_arrItems);
        ar << m_bRefundProRata << m_bChargeProRata;
        m_dateMoveOut.Serialize(ar);
        m_dateNotice.Serialize(ar);
        m_dateMovedIn.Serialize(ar);
        ar << m_nRent << m_nDeposit << m_nCommonFee << m_nParkingFee << m_strMobile;
        m_corp.Serialize(ar);
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_nVersion = nVersion;
    ar >> m_strInspectionDate;
    m_dateAvailable.Serialize(ar);
    ar >> m_nPayMethod;
    m_account.Serialize(ar);
    ar >> m_bPaid >> m_strName >> m_strPostCode >> m_strAddress >> m_strBuilding >> m_strTel >>
        m_strNote;
    LoadRecords(ar, m_arrItems);
    // A version 3 record passes this test and the next, then ends after the move-out date; the
    // notice and move-in dates, amounts, mobile number and m_corp keep what the object held
    // before.
    if (nVersion >= 2)
        ar >> m_bRefundProRata >> m_bChargeProRata;
    if (nVersion >= 3)
        m_dateMoveOut.Serialize(ar);
    if (nVersion >= 4) {
        m_dateNotice.Serialize(ar);
        m_dateMovedIn.Serialize(ar);
        ar >> m_nRent >> m_nDeposit;
    }
    if (nVersion >= 5)
        ar >> m_nCommonFee >> m_nParkingFee;
    if (nVersion >= 6) {
        ar >> m_strMobile;
        m_corp.Serialize(ar);
    }
    // Storing writes every field whatever the version byte says. Were a 3 left here, the next load
    // would stop after the move-out date and leave the rest of the record unread in the archive.
    m_nVersion = kCurrentVersion;
}

void CSettlement::Clear() {
    m_nVersion = kCurrentVersion;
    m_strInspectionDate.Empty();
    EmptyDate(m_dateAvailable);
    EmptyDate(m_dateNotice);
    EmptyDate(m_dateMovedIn);
    // The payment method, flags and amounts return to the constructor's values, so a default
    // changed there must be changed here too.
    m_nPayMethod = payByTransfer;
    m_bPaid = FALSE;
    m_strName.Empty();
    m_strPostCode.Empty();
    m_strAddress.Empty();
    m_strBuilding.Empty();
    m_strTel.Empty();
    m_strNote.Empty();
    RemoveAllItems();
    m_account.Clear();
    m_bRefundProRata = FALSE;
    m_bChargeProRata = FALSE;
    m_nRent = 0;
    m_nDeposit = 0;
    m_nCommonFee = 0;
    m_nParkingFee = 0;
    m_strMobile.Empty();
}
