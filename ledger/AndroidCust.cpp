/*
 * Carries one tenant and its bill lines through an archive, and converts readings between double
 * and the 16-bit field. Saving and loading list the fields in the same order, ending with a line
 * count and the lines, which the tenant owns. ToMeterField makes the field on the way out;
 * FromMeterField compares what comes back with that same conversion.
 */
#include "ledger/AndroidCust.h"

#include <cmath>

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CAndroidCust, CObject, 1)

namespace {

// The smallest bill line: an empty name and its amount.
const UINT kMinLineBytes = 1 + 4;

} // namespace

BOOL FitsMeterField(double dReading) {
    return std::isfinite(dReading) && dReading >= -32768.0 && dReading <= 32767.0 &&
           dReading == std::trunc(dReading);
}

short ToMeterField(double dReading) {
    // Casting NaN or infinity to an integer is undefined, so they become 0 first.
    if (!std::isfinite(dReading))
        return 0;
    // Whole numbers beyond 64 bits have no low bits worth keeping.
    const double dWhole = std::trunc(dReading);
    // The bound lies just under 2^63, about 9.22e18, so the cast to int64_t below stays in range.
    if (std::fabs(dWhole) >= 9.0e18)
        return 0;
    // The wrap of the low 16 bits, in unsigned arithmetic.
    const auto nBits = static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(dWhole)));
    // A reading of 40000 lies above 32767 and comes out as 40000 - 65536 = -25536.
    return static_cast<short>(nBits);
}

double FromMeterField(short nField, double dStored) {
    // A stored 123.5 goes out as 123: if 123 comes back, 123.5 is kept; if 124 comes back, 124 is
    // returned.
    if (!FitsMeterField(dStored) && nField == ToMeterField(dStored))
        return dStored;
    return nField;
}

CAndroidCust::CAndroidCust()
    : m_nVersion(1), m_nFlags(0), m_nCustId(0), m_nBore(0), m_nCurReading(0), m_nPrevReading(0),
      m_nReadYear(0), m_nReadMonth(0), m_nReadDay(0), m_nPrevYear(0), m_nPrevMonth(0),
      m_nPrevDay(0), m_nWaterCharge(0), m_nSewerCharge(0), m_nLastUsage(0) {}

CAndroidCust::~CAndroidCust() {
    for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i)
        delete m_arrLines[i];
}

void CAndroidCust::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nFlags << m_nCustId << m_strRoomNo << m_strName << m_strWaterOffice
           << m_strMeterNo << m_nBore << m_nCurReading << m_nPrevReading << m_nReadYear
           << m_nReadMonth << m_nReadDay << m_nPrevYear << m_nPrevMonth << m_nPrevDay
           << m_nWaterCharge << m_nSewerCharge << m_strWaterFormula << m_strSewerFormula
           << m_nLastUsage << m_strInvoiceMsg << static_cast<DWORD>(m_arrLines.GetSize());
        for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i)
            ar << m_arrLines[i]->m_strName << m_arrLines[i]->m_nAmount;
        return;
    }
    DWORD nLines;
    ar >> m_nVersion >> m_nFlags >> m_nCustId >> m_strRoomNo >> m_strName >> m_strWaterOffice >>
        m_strMeterNo >> m_nBore >> m_nCurReading >> m_nPrevReading >> m_nReadYear >> m_nReadMonth >>
        m_nReadDay >> m_nPrevYear >> m_nPrevMonth >> m_nPrevDay >> m_nWaterCharge >>
        m_nSewerCharge >> m_strWaterFormula >> m_strSewerFormula >> m_nLastUsage >>
        m_strInvoiceMsg >> nLines;
    ar.CheckCount(nLines, kMinLineBytes);
    for (DWORD i = 0; i < nLines; ++i) {
        CBill* pLine = new CBill;
        // Owned by the array before the read, which may throw.
        m_arrLines.Add(pLine);
        ar >> pLine->m_strName >> pLine->m_nAmount;
    }
}
