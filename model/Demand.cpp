/*
 * Keeps a slip's header values and its list of lines together through copying, storing and
 * destruction. The stored form is one fixed run of header values followed by the lines, and
 * loading reads it back in the same order.
 */
#include "model/Demand.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CDemand, CObject, 1)

CDemand::CDemand() : m_nVersion(1), m_nTotal(0), m_nSpare(0) {}

CDemand::~CDemand() {
    RemoveAllItems();
}

void CDemand::RemoveAllItems() {
    DeleteRecords(m_arrItems);
}

CDemand& CDemand::operator=(const CDemand& other) {
    m_nVersion = other.m_nVersion;
    m_strNumber = other.m_strNumber;
    m_strAddressee = other.m_strAddressee;
    m_strDeliveryDate = other.m_strDeliveryDate;
    m_strDeliveryPlace = other.m_strDeliveryPlace;
    m_strValidUntil = other.m_strValidUntil;
    m_strTerms = other.m_strTerms;
    m_strInCharge = other.m_strInCharge;
    m_nTotal = other.m_nTotal;
    m_nSpare = other.m_nSpare;
    CopyRecords(m_arrItems, other.m_arrItems);
    return *this;
}

// The addressee is stored before the slip number.
void CDemand::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The version is stored and read back but selects no layout. A value added here needs the
        // same place in the loading chain below, or everything after it is read into the wrong
        // member.
        ar << m_nVersion << m_strAddressee << m_strNumber << m_strDeliveryDate << m_strDeliveryPlace
           << m_strValidUntil << m_strTerms << m_strInCharge << m_nTotal << m_nSpare;
        StoreRecords(ar, m_arrItems);
    } else {
        ar >> m_nVersion >> m_strAddressee >> m_strNumber >> m_strDeliveryDate >>
            m_strDeliveryPlace >> m_strValidUntil >> m_strTerms >> m_strInCharge >> m_nTotal >>
            m_nSpare;
        LoadRecords(ar, m_arrItems);
    }
}
