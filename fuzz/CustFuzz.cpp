// Feeds arbitrary bytes to the tenancy record's loader. A damaged stream may only raise
// CArchiveException and must leave the record exactly as it was; nothing may read out of
// bounds, leak, or keep an empty slot in a list. A record that loads stores an image that
// loads and stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/Cust.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

void Check(bool ok) {
    if (!ok)
        abort();
}

std::string StoreOf(CCust& record) {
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

// Loads with a log, as the building's bulk load does, so that nothing is shown.
bool LoadFrom(CCust& record, const std::string& bytes, int nBufSize, CString& log) {
    std::string copy = bytes;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, nBufSize);
        record.Load(ar, &log);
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
