/*
 * Entries hang in singly linked chains, one chain per bucket of a vector, and the map owns each
 * node through raw pointers. Lookup, RemoveKey and operator[] pick a chain by the key's hash
 * modulo the table size, so no bucket exists until the first insertion or InitHashTable. Growing
 * relinks the nodes instead of copying them, so references to values stay valid until their entry
 * is removed.
 */
#pragma once
// CMap: a hash map with the framework's interface and POSITION iteration (in hash order,
// which callers must not rely on). Keys are hashed by HashKey: integers and pointers by
// value, strings (CString or LPCSTR) by their bytes.
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Position.h"

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using K = std::decay_t<ARG_KEY>;
    // Text pointers are kept out of this branch, since equal strings at different addresses must
    // hash alike.
    if constexpr (std::is_pointer_v<K> && !std::is_same_v<K, LPCSTR> && !std::is_same_v<K, LPSTR>) {
        // Drops the low four bits, which alignment tends to make equal: 0x1000 and 0x1010 become
        // 0x100 and 0x101.
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        return static_cast<UINT>(std::hash<ULONGLONG>()(static_cast<ULONGLONG>(key)));
    } else {
        LPCSTR psz = key;
        // A null string hashes like an empty one.
        return static_cast<UINT>(std::hash<std::string_view>()(psz ? psz : ""));
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext;
        // The full hash, kept so that Rehash and GetNextAssoc find the bucket without hashing the
        // key again.
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        CAssoc* p = Find(key);
        if (!p)
            return FALSE;
        // Written only on a hit; after a miss the caller's variable keeps its old value.
        rValue = p->value;
        return TRUE;
    }
    // The value under key, added value-initialised when missing.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* p = Find(key))
            return p->value;
        // Allows two entries per bucket on average: with 17 buckets the 35th new key first grows
        // the table to 35. An empty table passes too (0 >= 0), and the bucket must be chosen after
        // this, as the size may change.
        if (m_nCount >= static_cast<INT_PTR>(m_table.size()) * 2)
            Rehash(m_table.empty() ? kDefaultHashSize : m_table.size() * 2 + 1);
        UINT nHash = HashKey<ARG_KEY>(key);
        CAssoc*& head = m_table[nHash % m_table.size()];
        head = new CAssoc{head, nHash, KEY(key), VALUE()};
        ++m_nCount;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_table.empty())
            return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key);
        // Walks the links rather than the nodes, so the first entry of a chain is unlinked like
        // any other.
        for (CAssoc** pp = &m_table[nHash % m_table.size()]; *pp; pp = &(*pp)->pNext) {
            if ((*pp)->nHashValue == nHash && (*pp)->key == key) {
                CAssoc* p = *pp;
                *pp = p->pNext;
                delete p;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // By reference, so each bucket ends up null; the table keeps its size for reuse.
        for (CAssoc*& head : m_table) {
            while (CAssoc* p = head) {
                head = p->pNext;
                delete p;
            }
        }
        m_nCount = 0;
    }

    // NULL for an empty map; otherwise hand it to GetNextAssoc until it becomes NULL.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (!rNextPosition)
            AfxThrowInvalidArgException();
        CAssoc* p = rNextPosition == BEFORE_START_POSITION
                        ? FirstFrom(0)
                        : reinterpret_cast<CAssoc*>(rNextPosition);
        if (!p)
            AfxThrowInvalidArgException();
        // The successor is found before returning, so the caller may remove the entry just
        // received, but not the one the position now names.
        CAssoc* pNext = p->pNext ? p->pNext : FirstFrom(p->nHashValue % m_table.size() + 1);
        rNextPosition = reinterpret_cast<POSITION>(pNext);
        rKey = p->key;
        rValue = p->value;
    }

    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.size()); }
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        // Also works on a filled map, whose entries are redistributed.
        if (nHashSize > 0)
            Rehash(nHashSize);
    }

private:
    static constexpr size_t kDefaultHashSize = 17;

    CAssoc* Find(ARG_KEY key) const
    {
        if (m_table.empty())
            return nullptr;
        UINT nHash = HashKey<ARG_KEY>(key);
        for (CAssoc* p = m_table[nHash % m_table.size()]; p; p = p->pNext) {
            if (p->nHashValue == nHash && p->key == key)
                return p;
        }
        return nullptr;
    }
    CAssoc* FirstFrom(size_t nBucket) const
    {
        for (; nBucket < m_table.size(); ++nBucket) {
            if (m_table[nBucket])
                return m_table[nBucket];
        }
        return nullptr;
    }
    void Rehash(size_t nSize)
    {
        // Allocated before any node moves, so a failed allocation leaves the map as it was. nSize
        // must not be zero.
        std::vector<CAssoc*> table(nSize, nullptr);
        for (CAssoc* head : m_table) {
            while (CAssoc* p = head) {
                head = p->pNext;
                CAssoc*& slot = table[p->nHashValue % nSize];
                p->pNext = slot;
                slot = p;
            }
        }
        m_table.swap(table);
    }

    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
};
