/*
 * Turns the jobs stored in the buildings into a flat list of owned row objects, and keeps that
 * list usable while it is sorted and jobs are deleted. A row finds its job by building index, kind
 * and position in that kind's list, not by pointer. Deleting is therefore done in two steps that
 * must follow each other: the jobs leave the building first, then the rows are corrected, because
 * the remaining positions have shifted.
 */
#include "maintenance/ClemeRows.h"

#include <algorithm>
#include <set>

#include "model/Building.h"

CSortParameter::CSortParameter() : m_nColumn(0) {
    std::fill(std::begin(m_abDescending), std::end(m_abDescending), 0);
}

CSortParameter::~CSortParameter() = default;

CClemeRows::~CClemeRows() {
    RemoveAll();
}

// The array holds bare pointers, so the rows are deleted before it is emptied. Any row pointer
// kept elsewhere is invalid afterwards.
void CClemeRows::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

namespace {

// An empty search lets every job through; finished jobs are dropped before the text is looked at.
template <class TJob> BOOL Takes(const TJob& job, BOOL bDone, const CClemeFilter& filter) {
    if (bDone && !filter.bShowDone)
        return FALSE;
    return filter.strSearch.IsEmpty() || job.MatchesAllKeywords(filter.strSearch);
}

} // namespace

// Starts from an empty list each time and leaves the rows in store order; an earlier sort is not
// applied again.
void CClemeRows::Build(const CBuildingArray& buildings, const CClemeFilter& filter,
                       const CDate& today) {
    RemoveAll();
    auto add = [&](const CBuilding& building, int nBuilding, int nKind, int nIndex) {
        CMyClemeItem* pItem = new CMyClemeItem;
        pItem->m_nBuilding = nBuilding;
        pItem->Fill(building, nKind, nIndex, today);
        m_arrItems.Add(pItem);
    };
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        const CBuilding* pBuilding = buildings[b];
        if (!pBuilding)
            continue;
        const CMaintenance& m = pBuilding->m_maintenance;
        // The index counts null entries of the store too, so it can be used directly on the
        // store's array.
        const int nBuilding = static_cast<int>(b);
        if (filter.bShowCleme)
            for (int i = 0; i < m.m_arrCleme.GetSize(); ++i)
                if (m.m_arrCleme[i] &&
                    Takes(*m.m_arrCleme[i], m.m_arrCleme[i]->m_dateDone.GetYear() != 0, filter))
                    add(*pBuilding, nBuilding, CLEME_LIST_CLEME, i);
        if (filter.bShowChange)
            for (int i = 0; i < m.m_arrChange.GetSize(); ++i)
                if (m.m_arrChange[i] &&
                    Takes(*m.m_arrChange[i], m.m_arrChange[i]->m_dateChanged.GetYear() != 0,
                          filter))
                    add(*pBuilding, nBuilding, CLEME_LIST_CHANGE, i);
        if (filter.bShowCleaning)
            for (int i = 0; i < m.m_arrCleaning.GetSize(); ++i)
                if (m.m_arrCleaning[i] &&
                    Takes(*m.m_arrCleaning[i], m.m_arrCleaning[i]->m_dateCleaning.GetDay() != 0,
                          filter))
                    add(*pBuilding, nBuilding, CLEME_LIST_CLEANING, i);
    }
}

int CClemeRows::CompareItems(const CMyClemeItem* p1, const CMyClemeItem* p2,
                             const CSortParameter& sort) {
    // Every branch yields -1, 0 or 1, so the direction can be applied at the end by a change of
    // sign.
    int n = 0;
    switch (sort.m_nColumn) {
    case 0:
        n = (p1->m_nKind > p2->m_nKind) - (p1->m_nKind < p2->m_nKind);
        break;
    case 3:
        n = p1->m_date.IsSame(p2->m_date) ? 0 : p1->m_date.IsAfter(p2->m_date) ? 1 : -1;
        break;
    default: {
        // Byte order of the CP932 texts, which is also their character order. The texts are
        // compared where they stand: a sort of many rows makes many comparisons.
        auto text = [&sort](const CMyClemeItem* p) -> const CString& {
            switch (sort.m_nColumn) {
            case 1:
                return p->m_strBuildingName;
            case 2:
                return p->m_strReporter;
            case 4:
                return p->m_strSubject;
            default:
                return p->m_strStatus;
            }
        };
        const int c = text(p1).Compare(text(p2));
        n = (c > 0) - (c < 0);
        break;
    }
    }
    const int nCol = sort.m_nColumn;
    if (nCol >= 0 && nCol < CMyClemeItem::kColumns && sort.m_abDescending[nCol])
        n = -n;
    return n;
}

// Columns outside the list are ignored, so a click position can be passed in unchecked. Each
// column remembers its own direction, whichever others are sorted in between.
void CClemeRows::Sort(int nColumn) {
    if (nColumn < 0 || nColumn >= CMyClemeItem::kColumns)
        return;
    m_sort.m_nColumn = nColumn;
    std::vector<CMyClemeItem*> rows(m_arrItems.GetSize());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = m_arrItems[static_cast<INT_PTR>(i)];
    const CSortParameter& sort = m_sort;
    std::stable_sort(rows.begin(), rows.end(),
                     [&sort](const CMyClemeItem* a, const CMyClemeItem* b) {
                         return CompareItems(a, b, sort) < 0;
                     });
    for (size_t i = 0; i < rows.size(); ++i)
        m_arrItems[static_cast<INT_PTR>(i)] = rows[i];
    // Turned after sorting, so the flag describes the next sort: the first click on a column sorts
    // upwards and the second downwards.
    m_sort.m_abDescending[nColumn] = !m_sort.m_abDescending[nColumn];
}

// The rows must all belong to the given building, since m_nBuilding is not checked here. The rows
// themselves are only read; ForgetDeleted disposes of them.
int CClemeRows::DeleteJobs(CBuilding& building, const std::vector<const CMyClemeItem*>& rows) {
    // Sets drop repeated indices and keep the rest in order, so no job is deleted twice.
    std::set<int> indices[3];
    for (const CMyClemeItem* p : rows)
        if (p->m_nKind >= 0 && p->m_nKind < 3)
            indices[p->m_nKind].insert(p->m_nIndex);
    CMaintenance& m = building.m_maintenance;
    int nRemoved = 0;
    auto remove = [&nRemoved](auto& arr, const std::set<int>& which) {
        // Goes from the highest index down, so a removal does not move the jobs still to be
        // removed. For 1 and 3 out of five jobs, 3 goes first and 1 still points at the right one.
        for (auto it = which.rbegin(); it != which.rend(); ++it) {
            if (*it < 0 || *it >= arr.GetSize())
                continue;
            delete arr[*it];
            arr.RemoveAt(*it);
            ++nRemoved;
        }
    };
    remove(m.m_arrCleme, indices[CLEME_LIST_CLEME]);
    remove(m.m_arrChange, indices[CLEME_LIST_CHANGE]);
    remove(m.m_arrCleaning, indices[CLEME_LIST_CLEANING]);
    return nRemoved;
}

void CClemeRows::ForgetDeleted(const std::vector<const CMyClemeItem*>& deleted) {
    std::set<const CMyClemeItem*> gone(deleted.begin(), deleted.end());
    CMyClemeItemArray kept;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        CMyClemeItem* pItem = m_arrItems[i];
        if (gone.count(pItem))
            continue;
        // If the jobs at 1 and 3 were deleted, the row at 4 has two before it and becomes 2, the
        // row at 2 becomes 1, and the row at 0 stays.
        int nBefore = 0;
        for (const CMyClemeItem* pGone : deleted)
            if (pGone->m_nBuilding == pItem->m_nBuilding && pGone->m_nKind == pItem->m_nKind &&
                pGone->m_nIndex < pItem->m_nIndex)
                ++nBefore;
        pItem->m_nIndex -= nBefore;
        kept.Add(pItem);
    }
    // Freed only after the loop above, which still reads the deleted rows' fields. Each pointer
    // may appear once in the argument, or it would be deleted twice.
    for (const CMyClemeItem* pGone : deleted)
        delete pGone;
    // This empties the array alone; the kept rows stay alive and are put back in their former
    // order.
    m_arrItems.RemoveAll();
    m_arrItems.Append(kept);
}
