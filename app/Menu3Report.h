#pragma once
// "送金伝票の詳細" of a building and a year: its remittances of that year, archived ones
// first, each with the owner slips and deduction slips it paid out (ledger/RemitSlipPairs);
// a double click shows one remittance. Only the slips' transient pairing bit changes.
//
// Reaches up to the application object for the settlement archive, unless the caller
// gives one.
#include "ledger/RemitSlipPairs.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBuilding;
class CBuildingArchive;

class CMenu3Report : public CDialog {
    DECLARE_DYNAMIC(CMenu3Report)
public:
    explicit CMenu3Report(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void Fill();

    CBuilding* m_pBuilding;       // not owned
    CBuildingArchive* m_pArchive; // not owned; NULL: the application's
    int m_nYear;
    CFlxGrid m_grid;
    CRemitSlipPairs m_pairs; // row r is m_pairs.m_rows[r - 1]

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
