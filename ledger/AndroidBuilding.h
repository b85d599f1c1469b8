#pragma once
// One building of the meter-reading app's "MERROW.DAT": its tenants to read, the parent
// meter as the last of them.
#include "ledger/AndroidCust.h"

typedef CTypedPtrArray<CObArray, CAndroidCust*> CAndroidCustArray;

class CAndroidBuilding : public CObject {
    DECLARE_SERIAL(CAndroidBuilding)
public:
    CAndroidBuilding();
    ~CAndroidBuilding() override;

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    DWORD m_nBuildingId;
    CString m_strMgmtNo;
    CString m_strName;
    CString m_strAddress;
    WORD m_nYear; // the reading month
    WORD m_nMonth;
    CAndroidCustArray m_arrCusts;

private:
    CAndroidBuilding(const CAndroidBuilding&) = delete;
    CAndroidBuilding& operator=(const CAndroidBuilding&) = delete;
};
