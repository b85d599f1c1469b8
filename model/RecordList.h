#pragma once
// Owned object lists of the records: a 32-bit count, then each element's own image without
// class information. The lists are typed pointer arrays whose elements belong to the record
// that holds the list.
#include <type_traits>

#include "platform/io/Archive.h"

// Deletes every element and empties the list.
template <class TArray> void DeleteRecords(TArray& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        delete arr.GetAt(i);
    arr.RemoveAll();
}

// Empties the list and reads a counted list into it. An element joins the list only once
// it has been read whole: when the stream ends or proves damaged half-way, the list holds
// the complete elements and no empty slot, and the exception goes on to the caller.
template <class TArray> void LoadRecords(CArchive& ar, TArray& arr) {
    using TRecord = std::remove_pointer_t<decltype(arr.GetAt(0))>;
    DeleteRecords(arr);
    DWORD nCount;
    ar >> nCount;
    // Every element begins with its version byte.
    ar.CheckCount(nCount, 1);
    arr.Reserve(static_cast<INT_PTR>(nCount));
    for (DWORD i = 0; i < nCount; ++i) {
        TRecord* pRecord = new TRecord;
        try {
            pRecord->Serialize(ar);
        } catch (...) {
            delete pRecord;
            throw;
        }
        arr.Add(pRecord);
    }
}

template <class TArray> void StoreRecords(CArchive& ar, const TArray& arr) {
    ar << static_cast<DWORD>(arr.GetSize());
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        arr.GetAt(i)->Serialize(ar);
}

// Replaces the list's elements with new copies of the source's, in order.
template <class TArray> void CopyRecords(TArray& arr, const TArray& src) {
    using TRecord = std::remove_pointer_t<decltype(arr.GetAt(0))>;
    if (&arr == &src)
        return;
    DeleteRecords(arr);
    for (INT_PTR i = 0; i < src.GetSize(); ++i) {
        TRecord* pRecord = new TRecord;
        *pRecord = *src.GetAt(i);
        arr.Add(pRecord);
    }
}

// A list file's image as the shared lists store it: a 32-bit count, then each record without
// class information. Handed to the record writer and reader in place of the list itself.
template <class TArray> class CRecordListImage : public CObject {
public:
    explicit CRecordListImage(TArray& list) : m_list(list) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreRecords(ar, m_list);
        else
            LoadRecords(ar, m_list);
    }

private:
    TArray& m_list;
};
