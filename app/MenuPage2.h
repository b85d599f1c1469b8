#pragma once
// The remittance tab "差引費用および送金処理" of the bulk-processing window: every building with
// the figures of its open settlement (ledger/RemitRows), filtered by closing day and area,
// and the settlement commands: bring up to date, remit (and then the owner transfer file),
// the deductions and the payment statements of one building, closing past months,
// reopening this month, rebuilding this month's slips and remaking the deduction slip.
// Every command works on a building under its edit lock and writes it when it lets go; a
// building whose lock is refused is skipped.
//
// Reaches up to the application object for the settings (the transfer option), the
// transfer list and the grid font size.
#include "app/BulkTabLayout.h"
#include "editors/MenuHost.h"
#include "ledger/RemitRows.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ComboBox.h"
#include "toolkit/FlxGrid.h"

class CBuildingStore;

class CMenuPage2 : public CMenuPage {
    DECLARE_DYNAMIC(CMenuPage2)
public:
    explicit CMenuPage2(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Every command writes what it changed at once; leaving the tab stores nothing.
    void SaveData() override {}

    // Rebuilds the rows of the chosen closing day and area, the tenancies read through one
    // walk and given back.
    void FillGrid();
    // The rows of these buildings made again after a command wrote them (their tenancies
    // read again where the command did not hold them).
    void RefreshRows(const std::vector<INT_PTR>& indexes);
    // The store indexes of the selected rows, in row order.
    void GetSelectedBuildings(std::vector<INT_PTR>& indexes) const;
    void Arrange(int cx, int cy);

    CBuildingStore* m_pStore;
    CUIntArray m_arrRowMap; // entry r: the store index of grid row r (entry 0 the header)
    CUIntArray m_arrDays;
    int m_nDay;
    CStringArray m_arrAreas;
    CString m_strArea;
    CComboBox m_day;
    CComboBox m_area;
    CFlxGrid m_grid;
    CRemitRows m_rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDayCloseUp();
    afx_msg void OnAreaCloseUp();
    afx_msg void OnRefresh();
    afx_msg void OnRemit();
    afx_msg void OnDocuments();
    afx_msg void OnJump();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridRClick();
    afx_msg void OnPastRemitted();
    afx_msg void OnMonthUnremitted();
    afx_msg void OnRecalc();
    afx_msg void OnRemake();
    afx_msg void OnStatements();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The store index of the current row (the one last clicked, else the first selected);
    // -1 when none.
    INT_PTR CurrentBuilding() const;
    int CurrentRow() const;
    // After the transfer file dialog: the requests written to a file leave the list.
    static void DropWrittenRequests();
    void SetRow(int nRow, const CRemitRows::Row& row);

    CBitmap m_bmpLegend[4];
    CBulkTabLayout m_layout;
};
