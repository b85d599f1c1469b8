// Feeds arbitrary bytes to the readers of the two slip archives. A damaged stream may only
// raise CArchiveException; nothing may read out of bounds, allocate beyond the input, leak
// or keep an empty slot in a list. An archive that loads stores an image that loads and
// stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

void Check(bool ok) {
    if (!ok)
        abort();
}

std::string StoreOf(CObject& record) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    ULONGLONG n = file.GetLength();
    std::string bytes(static_cast<size_t>(n), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

bool LoadFrom(CObject& record, const std::string& bytes, int nBufSize) {
    std::string copy = bytes;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, nBufSize);
        record.Serialize(ar);
        ar.Close();
    } catch (CArchiveException* e) {
        Check(e->m_cause == CArchiveException::endOfFile ||
              e->m_cause == CArchiveException::badIndex ||
              e->m_cause == CArchiveException::badClass);
        e->Delete();
        return false;
    }
    return true;
}

template <class TArray> void CheckNoEmptySlot(const TArray& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        Check(arr.GetAt(i) != nullptr);
}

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
