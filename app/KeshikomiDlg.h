#pragma once
// "入金消し込み": the bank's answer to a debit request (a result file) or a deposit notice
// read from a file, its records matched to tenancies and entered as receipts
// (CResultPoster), the redo of a result file, and every residing tenancy with what it
// still owes. Records left for a later run (their tenancy held by another PC) are named
// with their rooms; nothing is skipped without a word.
//
// Reaches up to the application object for the grid font size (m_nGridPoint), the match
// option (m_env.m_dwOptions2) and the remembered bank-file folder (m_strFbDir).
#include <vector>

#include "bank/ReconcileRows.h"
#include "bank/ResultPoster.h"
#include "model/Date.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/Grippie.h"

class CBuildingStore;
class CDC;

class CKeshikomiDlg : public CDialog {
    DECLARE_DYNAMIC(CKeshikomiDlg)
public:
    explicit CKeshikomiDlg(CBuildingStore* pStore = nullptr, CWnd* pParent = nullptr);

    // The first member, so the last to go: when the window is gone with its rows, its result
    // and its grids, the heap's free pages go back to the system (the tenancy list and the
    // matcher made and freed a building's records at a time).
    struct CFreePagesOnClose {
        ~CFreePagesOnClose();
    } m_freePagesOnClose;

    BOOL OnInitDialog() override;
    void FillRecordList();
    void FillDebitTenantList();
    // Reads a result file or a deposit notice; what the file says about itself is shown,
    // a file of neither kind is refused with nothing changed. FALSE when refused.
    BOOL LoadFile(LPCSTR lpszPath);
    // The printout of the record list on a printer context; FALSE when it failed.
    BOOL PrintTo(CDC* pDC);
    // The folder the open dialog starts in when none was remembered.
    static CString DefaultFolder();

    CBuildingStore* m_pStore;
    CDate m_datePeriod; // the billing month of the tab, as the caller passes it
    CBankResult m_result;
    std::vector<CReconcileRows::Record> m_records;
    std::vector<CReconcileRows::Tenant> m_tenants;
    CFlxGrid m_listRecords;
    CFlxGrid m_listTenants;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnLoadFile();
    afx_msg void OnPrintMenu();
    afx_msg void OnPrintDirect();
    afx_msg void OnPrintWord();
    afx_msg void OnReconcile();
    afx_msg void OnRedo();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Posts or redoes, then tells the user in one box what happened.
    void Run(BOOL bRedo);

    CGrippie m_grip;
    CRect m_rcWindow;
    CRect m_rcRecords;
    CRect m_rcCaption;
    CRect m_rcTenants;
    CRect m_rcClose;
    BOOL m_bLaidOut;
};
