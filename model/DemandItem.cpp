/*
 * Copies and stores one line as seven plain values.
 */
#include "model/DemandItem.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CDemandItem, CObject, 1)

CDemandItem::CDemandItem() : m_nVersion(1), m_nQuantity(0), m_nUnitPrice(0), m_nAmount(0) {}

CDemandItem::~CDemandItem() = default;

CDemandItem& CDemandItem::operator=(const CDemandItem& other) {
    m_nVersion = other.m_nVersion;
    m_strProduct = other.m_strProduct;
    m_nQuantity = other.m_nQuantity;
    m_strUnit = other.m_strUnit;
    m_nUnitPrice = other.m_nUnitPrice;
    m_nAmount = other.m_nAmount;
    m_strMemo = other.m_strMemo;
    return *this;
}

void CDemandItem::Serialize(CArchive& ar) {
    // The archive holds bare values without names, so both branches must list the members in the
    // same order. The version byte is read back but has no say in what follows it.
    if (ar.IsStoring())
        ar << m_nVersion << m_strProduct << m_nQuantity << m_strUnit << m_nUnitPrice << m_nAmount
           << m_strMemo;
    else
        ar >> m_nVersion >> m_strProduct >> m_nQuantity >> m_strUnit >> m_nUnitPrice >> m_nAmount >>
            m_strMemo;
}
