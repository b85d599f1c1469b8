#pragma once
// The renewal page "更新情報": the monthly items that replace the room's once the contract
// end date has passed, the renewal charges with the deposit top-up and the pro-rated rent
// difference of the renewal month, the contract end date ("更新日"), the fire-insurance text
// and, for a fixed-term lease, whether the tenant was told; the guarantee company and the
// guarantors shown for reference.
//
// List edits go into the tenancy at once; the texts and the notified box through SaveData.
// Reaches up to the application object for the grid font size (m_nGridPoint).
#include "editors/MenuHost.h"
#include "model/Updating.h"
#include "platform/ui/Edit.h"
#include "toolkit/FlxGrid.h"

class CCust;
class CItem;
class CItemDetail;

class CMenuUpdateBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuUpdateBasic)
public:
    explicit CMenuUpdateBasic(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    void SaveData() override;
    // Enter and Esc do nothing on the page.
    void OnOK() override {}
    void OnCancel() override {}

    void FillAfterGrid();
    void FillFeeGrid();

    CCust* m_pCust;
    CString m_strGuarantor1;
    CString m_strGuarantor2;
    CString m_strGuaranteeCompany;
    CString m_strRenewalDate;
    CString m_strShortfall;
    // A plain edit: a typed amount is checked by the page, so letters are reported rather
    // than dropped.
    CEdit m_editShortfall;
    int m_bCollectShortfall;
    int m_bCollectProRata;
    CString m_strFireInsurance;
    int m_bNotified;
    CFlxGrid m_gridAfter;
    CFlxGrid m_gridFees;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCopyCurrent();
    afx_msg void OnDocument();
    afx_msg void OnEditItem();
    afx_msg void OnDblClkAfter(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddItem();
    afx_msg void OnDeleteItem();
    afx_msg void OnCollectShortfall();
    afx_msg void OnCollectProRata();
    afx_msg void OnShortfallKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpGrid(CFlxGrid& grid);
    void FillGrid(CFlxGrid& grid, const CItemArray& items);
    // The after-renewal item of the grid's clicked row, or NULL.
    CItem* ClickedItem();
    // Runs the editor until it ends with Cancel or with amounts that read as amounts; TRUE
    // for the latter.
    BOOL RunItemEditor(CItemDetail& dlg);
    void NoteChange();
    void SetCheck(UINT nID, int& bField, int bValue);
};
