#include "documents/DocAssignList.h"

#include "model/GenItem.h"

CDocAssignList::CDocAssignList() : m_timeLoaded(1980, 1, 1, 0, 0, 0) {}

CDocAssignList::~CDocAssignList() {
    RemoveAll();
}

void CDocAssignList::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}
