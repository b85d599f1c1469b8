/*
 * Streams the archive as nested records: a version byte and the list of groups, where a group
 * holds its own version byte, its id, its bills and then its receipts. Both levels own the records
 * in their arrays and release them on destruction.
 */
#include "model/CustArchive.h"

#include "model/PaymentArchive.h"
#include "model/RecordList.h"

IMPLEMENT_SERIAL(CPayCust, CObject, 1)
IMPLEMENT_SERIAL(CCustArchive, CObject, 1)

CPayCust::CPayCust() : m_nVersion(1), m_nCustId(0) {}

CPayCust::~CPayCust() {
    RemoveAllLists();
}

void CPayCust::RemoveAllLists() {
    DeleteRecords(m_arrBills);
    DeleteRecords(m_arrReceipts);
}

void CPayCust::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This order is the file format, so the loading branch below must read the same fields in
        // the same sequence.
        ar << m_nVersion << m_nCustId;
        StoreRecords(ar, m_arrBills);
        StoreRecords(ar, m_arrReceipts);
        return;
    }
    ar >> m_nVersion >> m_nCustId;
    // Loading may reuse an object that already holds records, so those go before the arrays are
    // refilled.
    RemoveAllLists();
    LoadRecords(ar, m_arrBills);
    LoadRecords(ar, m_arrReceipts);
}

CCustArchive::CCustArchive() : m_nVersion(1) {}

CCustArchive::~CCustArchive() {
    RemoveAll();
}

void CCustArchive::RemoveAll() {
    DeleteRecords(m_arrCusts);
}

void CCustArchive::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrCusts);
        return;
    }
    ar >> m_nVersion;
    LoadRecords(ar, m_arrCusts);
}

BOOL CCustArchive::Load() {
    return LoadArchiveOf("ARCHIVE.CUT", *this, &CCustArchive::m_arrCusts);
}

// Must name the same file as Load, or saved changes would not be read back.
BOOL CCustArchive::Save() {
    return WriteArchiveFile(ArchiveFilePath("ARCHIVE.CUT"), "ARCHIVE.CUT", *this);
}
