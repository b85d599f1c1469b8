/*
 * Stores and loads one tenant and its charge items in a flat sequence of fields, with the shared
 * helpers for the exchange file's dates. The two branches of Serialize must name the same fields
 * in the same order, because nothing in the data marks where a field begins. The tenant owns its
 * items and deletes them.
 */
#include "ledger/PocketCust.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CPocketCust, CObject, 1)

namespace {

// The smallest stored charge item: version, empty name, amount, kind, tax flag, nature,
// fee mode, ratio, fixed fee, empty memo.
const UINT kMinItemBytes = 1 + 1 + 4 + 1 + 4 + 1 + 1 + 8 + 4 + 1;

} // namespace

void StoreMeterDate(CArchive& ar, const CDate& date) {
    ar << static_cast<BYTE>(1) << date.m_nYear << date.m_nMonth << date.m_nDay;
}

void LoadMeterDate(CArchive& ar, CDate& date) {
    BYTE bValid;
    ar >> bValid >> date.m_nYear >> date.m_nMonth >> date.m_nDay;
    date.m_bValid = 1;
}

CPocketCust::CPocketCust()
    : m_nVersion(1), m_nFlags(0), m_nCustId(0), m_nBore(0), m_dNewReading(0), m_dLastReading(0),
      m_nWaterCharge(0), m_nSewerCharge(0), m_dLastUsage(0) {}

CPocketCust::~CPocketCust() {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
}

void CPocketCust::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nFlags << m_nCustId << m_strRoomNo << m_strName << m_nBore
           << m_dNewReading << m_dLastReading;
        StoreMeterDate(ar, m_dateReading);
        ar << m_nWaterCharge << m_nSewerCharge << m_strWaterFormula << m_strSewerFormula
           << m_dLastUsage << static_cast<DWORD>(m_arrItems.GetSize());
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
            m_arrItems[i]->Serialize(ar);
        return;
    }
    ar >> m_nVersion >> m_nFlags >> m_nCustId >> m_strRoomNo >> m_strName >> m_nBore >>
        m_dNewReading >> m_dLastReading;
    LoadMeterDate(ar, m_dateReading);
    DWORD nItems;
    ar >> m_nWaterCharge >> m_nSewerCharge >> m_strWaterFormula >> m_strSewerFormula >>
        m_dLastUsage >> nItems;
    // Checked before the loop, so that a damaged count is caught before it drives any allocation.
    ar.CheckCount(nItems, kMinItemBytes);
    for (DWORD i = 0; i < nItems; ++i) {
        CItem* pItem = new CItem;
        // The array takes the item before its fields are read; if reading throws, the destructor
        // still finds and deletes it.
        m_arrItems.Add(pItem);
        pItem->Serialize(ar);
    }
}
