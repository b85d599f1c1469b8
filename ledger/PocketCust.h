#pragma once
// One tenant (or, with id 0, the building's parent meter) of the hand-held terminal's
// "MERROW.DAT": what the rounds need to read the meter and what the terminal writes back.
#include "model/Date.h"
#include "model/Item.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CItem*> CItemArray;

class CPocketCust : public CObject {
    DECLARE_SERIAL(CPocketCust)
public:
    // Bits of m_nFlags that the terminal sets.
    enum { flagIssueBill = 0x01, flagNoBill = 0x02 };

    CPocketCust();
    ~CPocketCust() override;

    // Every field is read whatever the version byte says; counts are checked against the
    // bytes left before anything is made for them.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    BYTE m_nFlags;
    DWORD m_nCustId;
    CString m_strRoomNo;
    CString m_strName;
    WORD m_nBore; // meter diameter in mm
    double m_dNewReading;
    double m_dLastReading;
    CDate m_dateReading;
    int m_nWaterCharge;
    int m_nSewerCharge;
    CString m_strWaterFormula;
    CString m_strSewerFormula;
    double m_dLastUsage;
    CItemArray m_arrItems;

private:
    CPocketCust(const CPocketCust&) = delete;
    CPocketCust& operator=(const CPocketCust&) = delete;
};

// A date field of the exchange file: the valid byte is always written as 1, and whatever a
// file holds there is read over.
void StoreMeterDate(CArchive& ar, const CDate& date);
void LoadMeterDate(CArchive& ar, CDate& date);
