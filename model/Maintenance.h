#pragma once
// The upkeep log of a building: its cleaning jobs, complaints and exchanges.
#include "model/Change.h"
#include "model/Cleaning.h"
#include "model/Cleme.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CCleaning*> CCleaningArray;
typedef CTypedPtrArray<CObArray, CCleme*> CClemeArray;
typedef CTypedPtrArray<CObArray, CChange*> CChangeArray;

class CMaintenance : public CObject {
    DECLARE_SERIAL(CMaintenance)
public:
    CMaintenance();
    ~CMaintenance() override;
    CMaintenance& operator=(const CMaintenance& other);

    // A stream that ends or proves damaged inside the lists leaves the jobs read whole and
    // raises the archive's exception to the building's loader.
    void Serialize(CArchive& ar) override;
    void RemoveAll();

    BYTE m_nVersion;
    CCleaningArray m_arrCleaning;
    CClemeArray m_arrCleme;
    CChangeArray m_arrChange;

private:
    CMaintenance(const CMaintenance&) = delete;
};
