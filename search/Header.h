#pragma once
// The whole postal-code index: the municipality count, 47 prefectures and 3400 municipality
// entries, always all of them, with no counts of their own in the file.
#include "search/Index1.h"
#include "search/Index2.h"

class CHeader : public CObject {
    DECLARE_SERIAL(CHeader)
public:
    enum { nPrefectures = 47, nMunicipalities = 3400 };

    CHeader() = default;
    // Loading fills the members in file order as it goes, so a damaged file leaves what
    // came before the damage.
    void Serialize(CArchive& ar) override;

    CIndex1 m_index1[nPrefectures];
    CIndex2 m_index2[nMunicipalities];
    WORD m_wCount = 0;
};
