#pragma once
// A house number in three levels (chōme, banchi, gō); 0 means the level is not given.
#include "platform/core/Types.h"

class CNumAddress {
public:
    CNumAddress() = default;
    CNumAddress(int n1, int n2, int n3) : m_n1(n1), m_n2(n2), m_n3(n3) {}

    // Every level the entry gives equals the address's.
    BOOL Matches(const CNumAddress& w) const;
    // The address w lies at or above (at or below) this entry, level by level as the
    // notes' ranges read them.
    BOOL AddressAtLeast(const CNumAddress& w) const;
    BOOL AddressAtMost(const CNumAddress& w) const;

    int m_n1 = 0;
    int m_n2 = 0;
    int m_n3 = 0;
};
