#pragma once
// The contract renewal of a tenancy: the monthly charge items that replace the room's once
// the contract period is renewed, and whether the tenant has been told.
#include "model/Item.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CItem*> CItemArray;

class CUpdating : public CObject {
    DECLARE_SERIAL(CUpdating)
public:
    CUpdating();
    ~CUpdating() override;
    CUpdating& operator=(const CUpdating& other);

    void Serialize(CArchive& ar) override;
    void RemoveAllItems();

    BYTE m_nVersion;
    CItemArray m_arrItems;
    BOOL m_bNotified; // from version 2

private:
    CUpdating(const CUpdating&) = delete;
};
