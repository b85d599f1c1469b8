#pragma once
// The user's document assignment list "ASSIGN.LST" of the settings folder: which documents
// each screen and button offers. Held once by the application (`m_docAssignList`). Its
// reading, writing and the assignment table belong to the document generator and join it
// there; the application only holds the list from start to exit.
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/core/ObArray.h"

class CGenItem;

class CDocAssignList {
public:
    CDocAssignList();
    ~CDocAssignList();
    CDocAssignList(const CDocAssignList&) = delete;
    CDocAssignList& operator=(const CDocAssignList&) = delete;

    void RemoveAll();

    // The assignments, owned by the list.
    CTypedPtrArray<CObArray, CGenItem*> m_arrItems;
    // The time of the file last loaded; 1980-01-01 until the first load, so that the first
    // load always reads the file.
    CTime m_timeLoaded;
};
