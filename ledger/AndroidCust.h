#pragma once
// One tenant (or, with id 0, the building's parent meter) of the meter-reading app's
// "MERROW.DAT". The app keeps readings as signed 16-bit whole numbers; the conversions below
// say what survives that.
#include "model/Bill.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CBill*> CBillArray;

class CAndroidCust : public CObject {
    DECLARE_SERIAL(CAndroidCust)
public:
    // The bit of m_nFlags the app sets once the meter was read.
    enum { flagRead = 0x01 };

    CAndroidCust();
    ~CAndroidCust() override;

    // Bill lines are stored as {name, amount with tax} and loaded as lines with that name
    // and amount.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    BYTE m_nFlags;
    DWORD m_nCustId;
    CString m_strRoomNo;
    CString m_strName;
    CString m_strWaterOffice;
    CString m_strMeterNo;
    WORD m_nBore;
    short m_nCurReading;
    short m_nPrevReading;
    short m_nReadYear, m_nReadMonth, m_nReadDay;
    short m_nPrevYear, m_nPrevMonth, m_nPrevDay;
    int m_nWaterCharge; // the first charge field
    int m_nSewerCharge; // the second charge field
    CString m_strWaterFormula;
    CString m_strSewerFormula;
    short m_nLastUsage;
    CString m_strInvoiceMsg;
    CBillArray m_arrLines;

private:
    CAndroidCust(const CAndroidCust&) = delete;
    CAndroidCust& operator=(const CAndroidCust&) = delete;
};

// Whether a reading travels through the app's field unchanged: whole, -32768 to 32767.
BOOL FitsMeterField(double dReading);
// What the field holds for a reading: the fraction dropped, then the low 16 bits, as the app
// would keep it.
short ToMeterField(double dReading);
// The reading to keep when the app sends nField back for a stored reading: the stored one
// when the field is only its own conversion (nothing new was read), else the field.
double FromMeterField(short nField, double dStored);
