#pragma once
// The shared list of electricity companies, water authorities and gas companies that the
// building utilities page offers, kept in "LIFE.LST" of the settings folder.
#include "model/LifeLine.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CLifeLine*> CLifeLineArray;

class CLifeCorp : public CObject {
    DECLARE_SERIAL(CLifeCorp)
public:
    CLifeCorp();
    ~CLifeCorp() override;
    CLifeCorp& operator=(const CLifeCorp& other);

    // Loading drops entries without a name.
    void Serialize(CArchive& ar) override;
    void RemoveAll();

    // The file is "LIFE.LST" in the application's OTHER folder (m_strOtherDir). Load: 1
    // when the whole file was read, 0 on any failure, without a message; the lists then hold
    // the entries read whole before it. Save: 1 when written; 0 with the message
    // "LIFE.LSTが作成できません" when the file cannot be created. A failure while writing
    // keeps the old file and throws the framework's exception.
    BOOL Load();
    BOOL Save();

    BYTE m_nVersion;
    CLifeLineArray m_arrElec;
    CLifeLineArray m_arrWater;
    CLifeLineArray m_arrGas;

private:
    CLifeCorp(const CLifeCorp&) = delete;
};
