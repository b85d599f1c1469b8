/*
 * Copies a payment slip field by field and moves it to and from an archive. Storing and loading
 * share one field order, which is the file format, so a field added or moved on one side must
 * change on the other too.
 */
#include "model/PayOutSource.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CPayOutSource, CObject, 1)

CPayOutSource::CPayOutSource()
    : m_nVersion(1), m_nState(0), m_nBuildingId(0), m_nOwnerAmount(0), m_nReferralFee(0),
      m_nVendorAmount(0) {}

CPayOutSource::~CPayOutSource() = default;

// Every member is listed by hand, so a new field left out here would silently keep its old value
// in the copy.
CPayOutSource& CPayOutSource::operator=(const CPayOutSource& other) {
    m_nVersion = other.m_nVersion;
    m_nState = other.m_nState;
    m_dateBill = other.m_dateBill;
    m_nBuildingId = other.m_nBuildingId;
    m_strPlace = other.m_strPlace;
    m_strContent = other.m_strContent;
    m_strVendor = other.m_strVendor;
    m_nOwnerAmount = other.m_nOwnerAmount;
    m_nReferralFee = other.m_nReferralFee;
    m_nVendorAmount = other.m_nVendorAmount;
    m_strNote = other.m_strNote;
    return *this;
}

void CPayOutSource::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nState;
        m_dateBill.Serialize(ar);
        ar << m_nBuildingId << m_strPlace << m_strContent << m_strVendor << m_nOwnerAmount
           << m_nReferralFee << m_nVendorAmount << m_strNote;
    } else {
        // The version is read back but selects nothing: each image is expected to have this one
        // layout.
        ar >> m_nVersion >> m_nState;
        m_dateBill.Serialize(ar);
        ar >> m_nBuildingId >> m_strPlace >> m_strContent >> m_strVendor >> m_nOwnerAmount >>
            m_nReferralFee >> m_nVendorAmount >> m_strNote;
    }
}
