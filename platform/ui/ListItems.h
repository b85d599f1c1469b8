#pragma once
// The string list that list boxes and combo boxes keep: texts with item data, sorted
// insertion and the prefix and exact searches (case-blind, wrapping after the start item).
#include <vector>

#include "platform/core/String.h"

class CListItems {
public:
    struct Item {
        CString text;
        DWORD_PTR data = 0;
        BOOL bSelected = FALSE; // multiple-selection list boxes
    };

    int Add(LPCSTR lpsz, BOOL bSorted);
    int Insert(int nIndex, LPCSTR lpsz);
    // Returns the count left, or -1 for a bad index.
    int Delete(int nIndex);
    void Reset() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    BOOL Valid(int nIndex) const { return nIndex >= 0 && nIndex < Count(); }
    Item& At(int nIndex) { return m_items[static_cast<size_t>(nIndex)]; }
    const Item& At(int nIndex) const { return m_items[static_cast<size_t>(nIndex)]; }
    int FindPrefix(int nStartAfter, LPCSTR lpsz) const;
    int FindExact(int nStartAfter, LPCSTR lpsz) const;

private:
    int Find(int nStartAfter, LPCSTR lpsz, BOOL bExact) const;
    std::vector<Item> m_items;
};
