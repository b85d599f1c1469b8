// Feeds arbitrary bytes to the building and room-index readers. A damaged stream may only
// raise CArchiveException and must leave a building exactly as it was before the read; a
// building that loads stores an image that loads and stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/Building.h"
#include "model/Room.h"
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

// A building with something in every list, so that a half-taken read would show.
void Fill(CBuilding& building) {
    building.m_nBuildingId = 0x1234;
    building.m_strMgmtNo = "0001";
    building.m_arrItems.Add(new CItem("管理費"));
    building.m_arrSettlements.Add(new CBillMonth);
    building.m_arrRemittances.Add(new CObvention);
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = 0x1235;
    pRoom->m_strRoomNo = "101";
    building.m_arrRooms.Add(pRoom);
    building.m_arrDemands.Add(new CDemand);
    building.m_bHasAccount = 1;
}

template <class TRecord> void RoundTrip(TRecord& record, int nBufSize) {
    std::string first = StoreOf(record);
    TRecord again;
    Check(LoadFrom(again, first, nBufSize));
    Check(StoreOf(again) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int nBufSize : {16, 4096}) {
        CBuilding building;
        Fill(building);
        std::string before = StoreOf(building);
        if (LoadFrom(building, bytes, nBufSize)) {
            for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
                Check(building.m_arrRooms.GetAt(i) &&
                      static_cast<LONG>(building.m_arrRooms.GetAt(i)->m_dwFlags) >= 0);
            RoundTrip(building, nBufSize);
        } else {
            Check(StoreOf(building) == before);
        }

        CRoom room;
        if (LoadFrom(room, bytes, nBufSize))
            RoundTrip(room, nBufSize);
    }
    return 0;
}
