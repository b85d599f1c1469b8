// The meter-reading file "MERROW.DAT" in both layouts on arbitrary bytes: a file reads whole
// or is refused with no record kept, and what reads stores to an image that reads back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/driver/RecordImage.h"
#include "ledger/MeterExchange.h"
#include "model/BuildingStore.h"

namespace {

using namespace FuzzRecord;

std::string StoreOf(const CMeterExchange& exchange) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        exchange.Store(ar);
        ar.Close();
    }
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CBuildingStore store;
    CDate today(2025, 6, 16);
    for (auto layout : {CMeterExchange::layoutTerminal, CMeterExchange::layoutApp}) {
        for (int nBufSize : {16, 4096}) {
            CMeterExchange exchange(store, layout, today);
            if (!LoadImage(bytes, nBufSize, [&](CArchive& ar) { exchange.Load(ar); })) {
                Check(exchange.m_arrRecords.IsEmpty());
                continue;
            }
            CheckNoEmptySlot(exchange.m_arrRecords);
            const std::string image = StoreOf(exchange);
            CMeterExchange again(store, layout, today);
            Check(LoadImage(image, nBufSize, [&](CArchive& ar) { again.Load(ar); }));
            Check(StoreOf(again) == image);
        }
    }
    return 0;
}
