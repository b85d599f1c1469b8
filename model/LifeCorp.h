#pragma once
// The shared list of electricity companies, water authorities and gas companies that the
// building utilities page offers, kept in "LIFE.LST" of the settings folder.
#include "model/LifeLine.h"
#include "model/SharedList.h"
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

    // The file is "LIFE.LST" in the agency's OTHER folder (m_strOtherDir). Load: 1
    // when the whole file was read, 0 on any failure, without a message; the lists then hold
    // the entries read whole before it. Save: 1 when written; 0 with the message
    // "LIFE.LSTが作成できません" when the file cannot be created. A failure while writing
    // keeps the old file and throws the framework's exception.
    BOOL Load();
    BOOL Save();

    // Teaches the shared file the companies of taught that it lacks: under the list's lock,
    // reads the file again when another PC wrote it since this list last read or wrote it,
    // appends each entry of taught that has both a name and a telephone and that no entry of
    // its utility has exactly, and saves when anything was appended or there is no file yet
    // (an unchanged file keeps its bytes). FALSE, with "LIFE.LSTが作成できません", when the
    // lock or the file could not be had; the entries are then in this list only.
    BOOL TeachAndSave(const CLifeCorp& taught);
    // TRUE when a utility's list has an entry of exactly this name and telephone.
    static BOOL Contains(const CLifeLineArray& arr, const CString& strName, const CString& strTel);

    BYTE m_nVersion;
    CLifeLineArray m_arrElec;
    CLifeLineArray m_arrWater;
    CLifeLineArray m_arrGas;

private:
    // Who wrote the file when this list last read or wrote it.
    CListFileStamp m_stamp;

    CLifeCorp(const CLifeCorp&) = delete;
};
