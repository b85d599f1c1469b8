#pragma once
// CList: a doubly linked list with the framework's POSITION iteration. A POSITION is the
// address of a node of this list; passing NULL where an element is expected throws
// CInvalidArgException, as does taking the head or tail of an empty list.
#include "platform/core/Exception.h"
#include "platform/core/Position.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonEmpty(m_pHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pTail)->data; }

    TYPE RemoveHead()
    {
        CNode* p = NonEmpty(m_pHead);
        TYPE value = p->data;
        FreeNode(p);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* p = NonEmpty(m_pTail);
        TYPE value = p->data;
        FreeNode(p);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    void AddHead(const CList* pNewList)
    {
        if (!pNewList)
            AfxThrowInvalidArgException();
        // Walk backwards so the order is kept; safe when pNewList is this list, since
        // the walk starts from the old tail and inserting at the head never reaches it.
        INT_PTR n = pNewList->m_nCount;
        CNode* p = pNewList->m_pTail;
        for (INT_PTR i = 0; i < n; ++i, p = p->pPrev)
            AddHead(p->data);
    }
    void AddTail(const CList* pNewList)
    {
        if (!pNewList)
            AfxThrowInvalidArgException();
        INT_PTR n = pNewList->m_nCount;
        CNode* p = pNewList->m_pHead;
        for (INT_PTR i = 0; i < n; ++i, p = p->pNext)
            AddTail(p->data);
    }
    void RemoveAll()
    {
        while (m_pHead)
            FreeNode(m_pHead);
    }

    POSITION GetHeadPosition() const { return ToPos(m_pHead); }
    POSITION GetTailPosition() const { return ToPos(m_pTail); }
    // The element at rPosition; rPosition moves on (NULL after the last one).
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = ToPos(p->pNext);
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = ToPos(p->pNext);
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = ToPos(p->pPrev);
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = ToPos(p->pPrev);
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position) { FreeNode(Node(position)); }

    // NULL inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position ? Node(position) : m_pHead;
        CNode* p = new CNode{pOld, pOld ? pOld->pPrev : nullptr, newElement};
        Link(p);
        return ToPos(p);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position ? Node(position) : m_pTail;
        CNode* p = new CNode{pOld ? pOld->pNext : nullptr, pOld, newElement};
        Link(p);
        return ToPos(p);
    }

    // The first element equal to searchValue after startAfter (from the head when NULL).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* p = startAfter ? Node(startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext) {
            if (p->data == searchValue)
                return ToPos(p);
        }
        return nullptr;
    }
    // The position of the nIndex-th element, NULL when there is none.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pHead;
        while (nIndex--)
            p = p->pNext;
        return ToPos(p);
    }

private:
    static POSITION ToPos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    static CNode* Node(POSITION pos)
    {
        if (!pos || pos == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(pos);
    }
    static CNode* NonEmpty(CNode* p)
    {
        if (!p)
            AfxThrowInvalidArgException();
        return p;
    }
    // Links a node whose pNext and pPrev already name its neighbours.
    void Link(CNode* p)
    {
        if (p->pPrev)
            p->pPrev->pNext = p;
        else
            m_pHead = p;
        if (p->pNext)
            p->pNext->pPrev = p;
        else
            m_pTail = p;
        ++m_nCount;
    }
    void FreeNode(CNode* p)
    {
        if (p->pPrev)
            p->pPrev->pNext = p->pNext;
        else
            m_pHead = p->pNext;
        if (p->pNext)
            p->pNext->pPrev = p->pPrev;
        else
            m_pTail = p->pPrev;
        --m_nCount;
        delete p;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};
