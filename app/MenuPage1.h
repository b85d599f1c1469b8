#pragma once
// The billing tab "請求および入金処理" of the bulk-processing window: every building and room
// with the billing state of one month (ledger/BillingRows), the bill of one room opened from
// its row, forced receipts, and bill states set by hand on the selected rows. Every change
// is made under the tenancy's edit lock and written when it is let go; a room whose lock is
// refused is named to the user, never skipped silently.
//
// Reaches up to the application object for the operator rights (m_nRights), the grid font
// size (m_nViewPoint) and the document generator of the invoice run.
#include <unordered_map>

#include "app/BulkTabLayout.h"
#include "editors/MenuHost.h"
#include "ledger/BillingRows.h"
#include "model/Date.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ComboBox.h"
#include "toolkit/FlxGrid.h"

class CBuilding;
class CBuildingStore;
class CCust;

class CMenuPage1 : public CMenuPage {
    DECLARE_DYNAMIC(CMenuPage1)
public:
    explicit CMenuPage1(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Every command writes what it changed at once; leaving the tab stores nothing.
    void SaveData() override {}

    // Rebuilds the rows of the period, the tenancies read through one walk and given back.
    void FillGrid();
    // The 1-based grid rows the user selected.
    void GetSelectedRows(CUIntArray& arrRows) const;
    // A receipt of everything the locked tenancy owes, with the date and method asked once
    // per page. FALSE when the user cancelled the date (the run stops).
    BOOL ForcedReceipt(CCust& cust);
    // The invoice of the period for one locked tenancy: its bill made when missing, the
    // documents printed and the bill flagged issued. FALSE when the user cancelled the
    // documents (the run stops, the bill stays unissued).
    BOOL IssueInvoice(CBuilding& building, CCust& cust);
    // The water entry of a building row, under the building's edit lock.
    void OpenWaterEntry(int nBuilding);
    // Places the grid and the right-hand buttons in a page of that client size.
    void Arrange(int cx, int cy);

    CBuildingStore* m_pStore;
    CUIntArray m_arrRowMap;
    CDate m_dateReceipt;
    CDate m_datePeriod;
    CStringArray m_arrPeriods;
    CString m_strMethod;
    BYTE m_nMethod;
    CString m_strLastJump;
    CComboBox m_period;
    CFlxGrid m_grid;
    CBillingRows m_rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPeriodCloseUp();
    afx_msg void OnCreateInvoices();
    afx_msg void OnJump();
    afx_msg void OnReconcile();
    afx_msg void OnCreateDebitData();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGridRClick();
    afx_msg void OnSetUnissued();
    afx_msg void OnSetIssued();
    afx_msg void OnSetDebitNotMade();
    afx_msg void OnSetPaid();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    enum Command { cmdUnissued, cmdIssued, cmdDebitNotMade, cmdPaid };
    // The default list: the month of the default period, then "その他".
    void DefaultPeriods();
    void ShowPeriods();
    // Runs a bill-state command over the selected room rows.
    void RunOnSelection(Command nCommand, int nRight);
    // One locked tenancy of a command; FALSE stops the run. bChanged says whether to write.
    BOOL ApplyCommand(Command nCommand, CCust& cust, BOOL& bChanged, CStringArray& arrRefused);
    void SetRow(int nRow, const CBillingRows::Row& row);
    // A room's row, or a building's rows, made again from the tenancies the building holds
    // now (read again for a command and just written).
    void RefreshRoomRow(const CBuilding& building, int nBuilding, int nRoom);
    void RefreshBuildingRows(const CBuilding& building, int nBuilding);
    // "建物名 101号室（山田太郎）" of a room of a building.
    static CString RoomLabel(const CBuilding& building, int nRoom);
    BOOL HasRight(int nBit) const;

    std::unordered_map<DWORD, int> m_rowOf; // a row's entry → its grid row
    CBitmap m_bmpLegend[5];
    CBulkTabLayout m_layout;
};
