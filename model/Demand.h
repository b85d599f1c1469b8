#pragma once
// An invoice or quotation (請求書または見積書) for work on a building, with its lines.
#include "model/DemandItem.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CDemandItem*> CDemandItemArray;

class CDemand : public CObject {
    DECLARE_SERIAL(CDemand)
public:
    CDemand();
    ~CDemand() override;
    CDemand& operator=(const CDemand& other);

    void Serialize(CArchive& ar) override;
    void RemoveAllItems();

    BYTE m_nVersion;
    CString m_strNumber; // "%08d" of the shared invoice counter
    CString m_strAddressee;
    CString m_strDeliveryDate;
    CString m_strDeliveryPlace;
    CString m_strValidUntil;
    CString m_strTerms;
    CString m_strInCharge;
    int m_nTotal; // with tax, as the dialog last computed it
    int m_nSpare;
    CDemandItemArray m_arrItems;

private:
    CDemand(const CDemand&) = delete;
};
