/*
 * Holds one charge item, copies and serializes it, and works out its taxed amount on request. The
 * tax is never stored: m_nAmount stays net and GetAmountWithTax adds to it at each call.
 */
#include "model/Item.h"

#include "model/Money.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CItem, CObject, 1)
IMPLEMENT_FIXED_ALLOC(CItem)

CItem::CItem()
    : m_nVersion(1), m_nKind(0), m_nNature(0), m_nFeeMode(0), m_nAmount(0), m_bAddTax(FALSE),
      m_nFixedFee(0), m_dRatio(0.0) {}

// Delegates to the default constructor so that the numbers start at zero and only the name
// differs.
CItem::CItem(LPCSTR lpszName) : CItem() {
    m_strName = lpszName;
}

CItem::~CItem() = default;

CItem& CItem::operator=(const CItem& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_nAmount = other.m_nAmount;
    m_nKind = other.m_nKind;
    m_bAddTax = other.m_bAddTax;
    m_nNature = other.m_nNature;
    m_nFeeMode = other.m_nFeeMode;
    m_dRatio = other.m_dRatio;
    m_nFixedFee = other.m_nFixedFee;
    m_strMemo = other.m_strMemo;
    return *this;
}

void CItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strName << m_nAmount << m_nKind << m_bAddTax << m_nNature
           << m_nFeeMode << m_dRatio << m_nFixedFee << m_strMemo;
    } else {
        // The ratio is capped once all fields are in: a stored 120.0 becomes 100.0 in memory, and
        // 100.0 is what the next store writes.
        ar >> m_nVersion >> m_strName >> m_nAmount >> m_nKind >> m_bAddTax >> m_nNature >>
            m_nFeeMode >> m_dRatio >> m_nFixedFee >> m_strMemo;
        // A fee can never exceed the amount it is taken from.
        if (m_dRatio > 100.0)
            m_dRatio = 100.0;
    }
}

int CItem::GetAmountWithTax() const {
    if (!m_bAddTax)
        return m_nAmount;
    return m_nAmount + CalcConsumptionTax(m_nAmount);
}
