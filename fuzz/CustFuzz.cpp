// Feeds arbitrary bytes to the tenancy record's loader. A damaged stream may only raise
// CArchiveException and must leave the record exactly as it was; nothing may read out of
// bounds, leak, or keep an empty slot in a list. A record that loads stores an image that
// loads and stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/Cust.h"
#include "fuzz/driver/RecordImage.h"

namespace {

using namespace FuzzRecord;

// Loads with a log, as the building's bulk load does, so that nothing is shown.
bool LoadFrom(CCust& record, const std::string& bytes, int nBufSize, CString& log) {
    return LoadImage(bytes, nBufSize, [&](CArchive& ar) { record.Load(ar, &log); });
}

// A record that is not new, so that a failed load that touched it would show.
void FillPrevious(CCust& record) {
    record.m_nCustId = 0x1A2B;
    record.m_strName = "前の入居者";
    record.m_arrBills.Add(new CBillMonth);
    record.m_updating.m_arrItems.Add(new CItem("更新料"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int nBufSize : {16, 4096}) {
        CCust record;
        FillPrevious(record);
        CCust previous;
        FillPrevious(previous);
        const std::string before = StoreOf(previous);
        CString log;
        if (!LoadFrom(record, bytes, nBufSize, log)) {
            Check(StoreOf(record) == before);
            continue;
        }
        CheckNoEmptySlot(record.m_arrRoommates);
        CheckNoEmptySlot(record.m_arrBills);
        CheckNoEmptySlot(record.m_arrFeeSlips);
        CheckNoEmptySlot(record.m_arrOwnerSlips);
        CheckNoEmptySlot(record.m_arrReceipts);
        std::string first = StoreOf(record);
        CCust again;
        Check(LoadFrom(again, first, nBufSize, log));
        Check(StoreOf(again) == first);
    }
    return 0;
}
