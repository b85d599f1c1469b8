#pragma once
// What the record fuzz targets share: storing a record to its image, loading an image with
// the only failure a damaged stream may give, and the checks that abort on a fault.
#include <cstdlib>
#include <string>

#include "platform/core/Exception.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace FuzzRecord {

inline void Check(bool ok) {
    if (!ok)
        abort();
}

inline std::string StoreOf(CObject& record) {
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

// Runs load on an archive over the bytes; false when the archive reports damage, which is
// the one exception a damaged stream may raise.
template <class TLoad> bool LoadImage(const std::string& bytes, int nBufSize, TLoad load) {
    std::string copy = bytes;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, nBufSize);
        load(ar);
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

inline bool LoadFrom(CObject& record, const std::string& bytes, int nBufSize) {
    return LoadImage(bytes, nBufSize, [&](CArchive& ar) { record.Serialize(ar); });
}

template <class TArray> void CheckNoEmptySlot(const TArray& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        Check(arr.GetAt(i) != nullptr);
}

} // namespace FuzzRecord
