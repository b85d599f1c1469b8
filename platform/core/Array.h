#pragma once
// CArray: a growable array with the framework's interface. Every index is checked: an
// index outside the array throws CInvalidArgException, so a wrong index found in a damaged
// record or a stale row map never reads or writes outside the storage.
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Exception.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    // Collections are copied with Copy(), never implicitly: an owning pointer array copied
    // by value would delete its elements twice.
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised: 0, NULL, or an empty string. nGrowBy is accepted
    // for compatibility; the storage grows geometrically anyway.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        Resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }
    // Trades contents with another array of the same kind, copying nothing: a list read
    // aside whole is taken over this way.
    void Swap(CArray& other) noexcept { m_data.swap(other.m_data); }
    // Room for nCount elements in all: a list whose count is known (read from a file) is
    // filled without regrowing and keeps no slack.
    void Reserve(INT_PTR nCount)
    {
        if (nCount > GetSize())
            Guarded([&] { m_data.reserve(static_cast<size_t>(nCount)); });
    }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement); // may refer into this array, which may move
        if (nIndex >= GetSize())
            Resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = std::move(value);
    }

    INT_PTR Add(ARG_TYPE newElement)
    {
        TYPE value(newElement);
        Guarded([&] { m_data.push_back(std::move(value)); });
        return GetSize() - 1;
    }

    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        INT_PTR nOldSize = GetSize();
        std::vector<TYPE> items(src.m_data); // src may be this array
        Guarded([&] { m_data.insert(m_data.end(), items.begin(), items.end()); });
        return nOldSize;
    }

    void Copy(const CArray& src)
    {
        if (&src != this)
            Guarded([&] { m_data = src.m_data; });
    }

    // An index past the end first grows the array to that index, as the framework does.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement);
        if (nIndex >= GetSize()) {
            Resize(static_cast<size_t>(nIndex) + static_cast<size_t>(nCount));
            for (INT_PTR i = 0; i < nCount; ++i)
                m_data[static_cast<size_t>(nIndex + i)] = value;
        } else {
            Guarded([&] {
                m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
            });
        }
    }

    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (nStartIndex < 0 || !pNewArray)
            AfxThrowInvalidArgException();
        std::vector<TYPE> items(pNewArray->m_data); // pNewArray may be this array
        if (items.empty())
            return;
        if (nStartIndex > GetSize())
            Resize(static_cast<size_t>(nStartIndex));
        Guarded([&] { m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end()); });
    }

    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() || nCount > GetSize() - nIndex)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    size_t Checked(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }
    void Resize(size_t n)
    {
        Guarded([&] { m_data.resize(n); });
    }
    // Running out of memory is reported the framework's way.
    template <class F>
    static void Guarded(F f)
    {
        try {
            f();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }

    std::vector<TYPE> m_data;
};
