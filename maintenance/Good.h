#pragma once
// One entry of the goods price list: a product, its unit and its unit price in yen.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CGood : public CObject {
public:
    CGood();
    CGood& operator=(const CGood& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName; // the key of the list, compared byte for byte
    CString m_strUnit;
    int m_nPrice;
};
