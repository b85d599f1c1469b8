#pragma once
// One building of the hand-held terminal's "MERROW.DAT": its tenants to read, the parent
// meter as the last of them.
#include "ledger/PocketCust.h"

typedef CTypedPtrArray<CObArray, CPocketCust*> CPocketCustArray;

class CPocketBuilding : public CObject {
    DECLARE_SERIAL(CPocketBuilding)
public:
    CPocketBuilding();
    ~CPocketBuilding() override;

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    DWORD m_nBuildingId;
    CString m_strName;
    CDate m_dateMonth; // the reading month
    CPocketCustArray m_arrCusts;

private:
    CPocketBuilding(const CPocketBuilding&) = delete;
    CPocketBuilding& operator=(const CPocketBuilding&) = delete;
};
