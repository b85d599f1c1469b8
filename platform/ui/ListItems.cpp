/*
 * Keeps list texts in one vector whose order is the index order callers see. Insertions shift
 * later indexes, and searches compare through ControlText.
 */
#include "platform/ui/ListItems.h"

#include "platform/ui/ControlText.h"

int CListItems::Add(LPCSTR lpsz, BOOL bSorted)
{
    Item item;
    item.text = lpsz;
    size_t pos = m_items.size();
    // The scan stops at the first greater text, so equal texts keep their order of arrival: adding
    // "b" to a, B, c gives index 2.
    if (bSorted) {
        pos = 0;
        while (pos < m_items.size() && ControlText::CompareNoCase(m_items[pos].text, item.text) <= 0)
            ++pos;
    }
    m_items.insert(m_items.begin() + static_cast<long>(pos), item);
    return static_cast<int>(pos);
}

int CListItems::Insert(int nIndex, LPCSTR lpsz)
{
    // A negative index appends; an index equal to the count does too.
    if (nIndex < 0)
        nIndex = Count();
    if (nIndex > Count())
        return -1;
    Item item;
    item.text = lpsz;
    m_items.insert(m_items.begin() + nIndex, item);
    return nIndex;
}

int CListItems::Delete(int nIndex)
{
    if (!Valid(nIndex))
        return -1;
    m_items.erase(m_items.begin() + nIndex);
    return Count();
}

int CListItems::Find(int nStartAfter, LPCSTR lpsz, BOOL bExact) const
{
    int n = Count();
    if (n == 0)
        return -1;
    CString key(lpsz);
    // With 5 items and nStartAfter 3 the order is 4, 0, 1, 2, 3: the start item is tried last.
    int start = nStartAfter < 0 || nStartAfter >= n ? 0 : nStartAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        const CString& t = m_items[static_cast<size_t>(i)].text;
        if (bExact ? ControlText::CompareNoCase(t, key) == 0 : ControlText::StartsWithNoCase(t, key))
            return i;
    }
    return -1;
}

int CListItems::FindPrefix(int nStartAfter, LPCSTR lpsz) const { return Find(nStartAfter, lpsz, FALSE); }
int CListItems::FindExact(int nStartAfter, LPCSTR lpsz) const { return Find(nStartAfter, lpsz, TRUE); }
