#pragma once
// The rows of the complaint reception list without a window: every complaint, change and
// cleaning of the store's buildings that the filters let through, their order by a column,
// and keeping the rows on their jobs when jobs are deleted. The dialog shows these rows.
#include <vector>

#include "maintenance/MyClemeItem.h"
#include "model/BuildingStore.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CMyClemeItem*> CMyClemeItemArray;

// The sort state of the list: the column sorted last and, per column, whether its next sort
// runs downwards.
class CSortParameter {
public:
    CSortParameter();
    virtual ~CSortParameter();

    int m_abDescending[CMyClemeItem::kColumns];
    int m_nColumn;
};

struct CClemeFilter {
    BOOL bShowDone = FALSE;
    CString strSearch;
    BOOL bShowCleme = TRUE;
    BOOL bShowChange = TRUE;
    BOOL bShowCleaning = TRUE;
};

class CClemeRows {
public:
    CClemeRows() = default;
    ~CClemeRows();
    CClemeRows(const CClemeRows&) = delete;
    CClemeRows& operator=(const CClemeRows&) = delete;

    // Every job of the buildings in store order (complaints, changes, cleanings, each list in
    // its order) that the filter takes.
    void Build(const CBuildingArray& buildings, const CClemeFilter& filter, const CDate& today);
    void RemoveAll();
    // Orders the rows by a column, this column's way, and turns its way for the next sort.
    // Rows that compare equal keep their order.
    void Sort(int nColumn);
    // Kind order for "種類", byte order of the texts, date order for "受付日"; negated when
    // the column sorts downwards. The context is the CSortParameter.
    static int CompareItems(const CMyClemeItem* p1, const CMyClemeItem* p2,
                            const CSortParameter& sort);

    // Removes the building's jobs that the rows point at from its lists (complaints, changes,
    // cleanings, each from its end) and deletes them; the number removed.
    static int DeleteJobs(CBuilding& building, const std::vector<const CMyClemeItem*>& rows);
    // After DeleteJobs: drops the deleted rows and lowers the index of every other row of the
    // same building and kind by the deleted jobs that stood before it. The rows are deleted.
    void ForgetDeleted(const std::vector<const CMyClemeItem*>& deleted);

    CMyClemeItemArray m_arrItems;
    CSortParameter m_sort;
};
