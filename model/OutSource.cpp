/*
 * Copies one vendor record and moves it to and from an archive, with the layout chosen by the
 * record's own version byte.
 */
#include "model/OutSource.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(COutSource, CObject, 1)

COutSource::COutSource() : m_nVersion(1), m_nFeeMode(feeRatio), m_dFeeRatio(0.0), m_nFeeFixed(0) {}

COutSource::~COutSource() = default;

COutSource& COutSource::operator=(const COutSource& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_strField = other.m_strField;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strTel = other.m_strTel;
    m_strFax = other.m_strFax;
    m_strContact = other.m_strContact;
    m_strMobile = other.m_strMobile;
    m_strFeatures = other.m_strFeatures;
    m_account = other.m_account;
    m_nFeeMode = other.m_nFeeMode;
    m_dFeeRatio = other.m_dFeeRatio;
    m_nFeeFixed = other.m_nFeeFixed;
    return *this;
}

void COutSource::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Raised to carry a fee, never lowered below the version the record was read with.
        if ((m_dFeeRatio != 0.0 || m_nFeeFixed != 0) && m_nVersion < 2)
            m_nVersion = 2;
        ar << m_nVersion << m_strName << m_strField << m_strPostCode << m_strAddress << m_strTel
           << m_strFax << m_strContact << m_strMobile << m_strFeatures;
        m_account.Serialize(ar);
        // Tests the version just written, so a reader finds the fee fields exactly when the byte
        // says 2 or more: a version 1 record given a ratio of 5 goes out as version 2 with all
        // three.
        if (m_nVersion >= 2)
            ar << m_nFeeMode << m_dFeeRatio << m_nFeeFixed;
        return;
    }
    ar >> m_nVersion >> m_strName >> m_strField >> m_strPostCode >> m_strAddress >> m_strTel >>
        m_strFax >> m_strContact >> m_strMobile >> m_strFeatures;
    m_account.Serialize(ar);
    // A version 1 record ends at the account; its fee fields keep what the object held, which for
    // a new one is ratio mode with zero fees.
    if (m_nVersion >= 2)
        ar >> m_nFeeMode >> m_dFeeRatio >> m_nFeeFixed;
}
