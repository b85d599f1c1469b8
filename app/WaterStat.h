#pragma once
// "水道料金の集計": the monthly water usage of every metered tenant of every building, single
// and family layouts apart, with each tenant's score and deviation value (the figures are
// CWaterUsageStats'). Computed once when the dialog opens, through a walk that gives every
// tenancy back once past it: the list shows the rows' copies, and a tenancy is read again
// for its documents. Nothing is saved when it closes. A click on a column header sorts the
// list by that column, a second click the other way round; several rows can be selected for
// the documents of button 1029.
#include <vector>

#include "ledger/WaterUsageStats.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CTavelinDoc;
class CBuilding;
class CCust;

class CWaterStat : public CDialog {
    DECLARE_DYNAMIC(CWaterStat)
public:
    explicit CWaterStat(CTavelinDoc* pDoc = nullptr, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Orders the list by column nCol (0-4); the same column again reverses the order.
    void SortByColumn(int nCol);
    // The tenancies of the selected rows in list order, with their buildings (read when
    // given back; they stay held).
    void GetSelectedTenancies(std::vector<std::pair<CBuilding*, CCust*>>& chosen) const;

    CTavelinDoc* m_pDoc;
    CString m_strSingleAverage;
    CString m_strFamilyAverage;
    CString m_strSingleCount;
    CString m_strSingleTotal;
    CString m_strSingleMinimum;
    CString m_strSingleMaximum;
    CString m_strFamilyCount;
    CString m_strFamilyTotal;
    CString m_strFamilyMinimum;
    CString m_strFamilyMaximum;
    int m_nRowCount;
    // Per list row: the building's index in the store << 16 | the tenancy's index in it.
    CUIntArray m_arrRowMap;
    CFlxGrid m_list;
    CWaterUsageStats m_stats;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHeaderClick();
    afx_msg void OnDocuments();
    void FillList();
    // The selected list rows in list order, as indexes into m_stats.m_rows.
    std::vector<size_t> SelectedRows() const;

    std::vector<size_t> m_order; // list row - 1 -> index into m_stats.m_rows
    int m_nSortCol;
    BOOL m_bSortDown;

    DECLARE_MESSAGE_MAP()
};
