#pragma once
// The owner transfer requests "FURIKOMI.LST" of the data folder, held once by the
// application (`m_furikomiList`). Queuing, reading and writing the list come with the
// remittance; until then the application holds an empty list.
#include "model/FurikomiData.h"
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

class CFurikomiList {
public:
    CFurikomiList() = default;
    ~CFurikomiList() { RemoveAll(); }
    CFurikomiList(const CFurikomiList&) = delete;
    CFurikomiList& operator=(const CFurikomiList&) = delete;

    void RemoveAll() {
        for (INT_PTR i = 0; i < m_arrData.GetSize(); ++i)
            delete m_arrData[i];
        m_arrData.RemoveAll();
    }

    CTypedPtrArray<CObArray, CFurikomiData*> m_arrData; // owned
};
