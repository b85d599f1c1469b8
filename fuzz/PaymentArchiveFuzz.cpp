// Feeds arbitrary bytes to the readers of the two slip archives. A damaged stream may only
// raise CArchiveException; nothing may read out of bounds, allocate beyond the input, leak
// or keep an empty slot in a list. An archive that loads stores an image that loads and
// stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "fuzz/driver/RecordImage.h"

namespace {

using namespace FuzzRecord;

void CheckSlots(const CBuildingArchive& a) {
    CheckNoEmptySlot(a.m_arrBuildings);
    for (INT_PTR i = 0; i < a.m_arrBuildings.GetSize(); ++i) {
        const CPayBuilding& b = *a.m_arrBuildings[i];
        CheckNoEmptySlot(b.m_arrFeeSlips);
        CheckNoEmptySlot(b.m_arrOwnerSlips);
        CheckNoEmptySlot(b.m_arrSettlementReceipts);
        CheckNoEmptySlot(b.m_arrRemittances);
        CheckNoEmptySlot(b.m_arrDeductionSlips);
        CheckNoEmptySlot(b.m_arrSettlements);
    }
}

void CheckSlots(const CCustArchive& a) {
    CheckNoEmptySlot(a.m_arrCusts);
    for (INT_PTR i = 0; i < a.m_arrCusts.GetSize(); ++i) {
        CheckNoEmptySlot(a.m_arrCusts[i]->m_arrBills);
        CheckNoEmptySlot(a.m_arrCusts[i]->m_arrReceipts);
    }
}

template <class TArchive> void Run(const std::string& bytes) {
    for (int nBufSize : {16, 4096}) {
        TArchive archive;
        bool bLoaded = LoadFrom(archive, bytes, nBufSize);
        CheckSlots(archive);
        if (!bLoaded)
            continue;
        std::string first = StoreOf(archive);
        TArchive again;
        Check(LoadFrom(again, first, nBufSize));
        Check(StoreOf(again) == first);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Run<CBuildingArchive>(bytes);
    Run<CCustArchive>(bytes);
    return 0;
}
