#pragma once
// The library of charge formulas (dialog 475 "計算式"): lists the formulas of the
// application's store and edits, adds, deletes and imports them, directly on the store in
// memory. Edits, additions and deletions are written with "閉じる"; an import writes the
// store at once, and so does a download of formulas from the maker's server. Reads
// the agency's m_calcData, m_strOtherDir, m_dwModified, m_nGridPoint and m_env (customer
// number, company address).
#include "platform/core/TypedPtrArray.h"
#include "platform/net/Http.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CCalcData;
class CConnectServer;
class CKouhoCalc;

class CViewCalc : public CDialog {
    DECLARE_DYNAMIC(CViewCalc)
public:
    CViewCalc(CWnd* pParent = nullptr);

    CFlxGrid m_grid;
    BOOL m_bModified; // the store in memory differs from what this dialog found or saved

    // One row per formula, in store order; quick tables on their own colour.
    void FillGrid();
    // The notice on the screen while a download waits on the server, else NULL.
    CConnectServer* GetNotice() const { return m_pNotice; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnEdit();
    afx_msg void OnDblClickGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnImportFile();
    afx_msg void OnDownload();

private:
    CCalcData& Store() const;
    // The formula of the row last clicked: its index in the store, or -1.
    int ClickedRule() const;
    // Empty when the name may be used by the rule at nIndex (-1 for a new one), else why not.
    CString NameFault(const CString& strName, int nIndex) const;
    BOOL SaveStore();
    // The download steps; each says what went wrong and returns FALSE, silently when the
    // user stopped the transfer with "中止".
    BOOL FetchOffers(CTypedPtrArray<CObArray, CKouhoCalc*>& arrOffers);
    BOOL InstallOffer(const CKouhoCalc& offer, BOOL& rbInstalled);
    CHttpOptions TransferOptions() const;
    // The notice shown while the server is asked (NULL when none is up); it stops the
    // transfer when the user presses "中止".
    void ShowNotice();
    void CloseNotice();
    CConnectServer* m_pNotice;

    DECLARE_MESSAGE_MAP()
};
