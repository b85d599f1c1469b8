/*
 * Copies and serializes one transfer request as a flat record of numbers and texts. Assignment and
 * the two branches of Serialize each list the whole set of fields by hand, so a new field has to
 * be entered in all three. A fresh request has no state bits set, owner id 0, amount 0 and empty
 * texts.
 */
#include "model/FurikomiData.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CFurikomiData, CObject, 1)

CFurikomiData::CFurikomiData() : m_nVersion(1), m_nState(0), m_nOwnerId(0), m_nAmount(0) {}

CFurikomiData::~CFurikomiData() = default;

CFurikomiData& CFurikomiData::operator=(const CFurikomiData& other) {
    m_nVersion = other.m_nVersion;
    m_nState = other.m_nState;
    m_nOwnerId = other.m_nOwnerId;
    m_strOwnerName = other.m_strOwnerName;
    m_nAmount = other.m_nAmount;
    m_strBankCode = other.m_strBankCode;
    m_strBankName = other.m_strBankName;
    m_strBankKana = other.m_strBankKana;
    m_strBranchCode = other.m_strBranchCode;
    m_strBranchName = other.m_strBranchName;
    m_strBranchKana = other.m_strBranchKana;
    m_strAccountType = other.m_strAccountType;
    m_strAccountNo = other.m_strAccountNo;
    m_strHolderKana = other.m_strHolderKana;
    m_strOwnerCode = other.m_strOwnerCode;
    m_strExtraCode = other.m_strExtraCode;
    return *this;
}

// Bank and branch are stored reading first, name second.
void CFurikomiData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The state byte is stored too, so the chosen and written marks survive a reload.
        ar << m_nVersion << m_nState << m_nOwnerId << m_strOwnerName << m_nAmount << m_strBankCode
           << m_strBankKana << m_strBankName << m_strBranchCode << m_strBranchKana
           << m_strBranchName << m_strAccountType << m_strAccountNo << m_strHolderKana
           << m_strOwnerCode << m_strExtraCode;
    } else {
        // Nothing in the archive names a field, so this order must mirror the storing branch
        // exactly. The version byte is kept but selects no layout.
        ar >> m_nVersion >> m_nState >> m_nOwnerId >> m_strOwnerName >> m_nAmount >>
            m_strBankCode >> m_strBankKana >> m_strBankName >> m_strBranchCode >> m_strBranchKana >>
            m_strBranchName >> m_strAccountType >> m_strAccountNo >> m_strHolderKana >>
            m_strOwnerCode >> m_strExtraCode;
    }
}
