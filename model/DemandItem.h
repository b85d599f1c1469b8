#pragma once
// One priced line of an invoice or quotation.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CDemandItem : public CObject {
    DECLARE_SERIAL(CDemandItem)
public:
    CDemandItem();
    ~CDemandItem() override;
    CDemandItem& operator=(const CDemandItem& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strProduct;
    int m_nQuantity; // 0 shows as an empty cell
    CString m_strUnit;
    int m_nUnitPrice;
    int m_nAmount;
    CString m_strMemo;
};
