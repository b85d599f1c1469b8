#pragma once
// The contract page of the contract host: the details that go into the contract documents
// (parking, keys, sub-meter readings at move-in, the contract date and period) and the
// check "契約確定", which turns the applicant into a tenant in the rent ledger. Confirming
// bills the move-in money and the first months through the ledger's own operations and,
// for a contract month in the past, every month up to this one, set paid, with the owner's
// deductions and remittances of those months made in the building under its edit lock.
// Unchecking discards the tenancy's ledger.
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Static.h"

class CCust;

class CMenuContractPrint : public CMenuPage {
    DECLARE_DYNAMIC(CMenuContractPrint)
public:
    explicit CMenuContractPrint(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Needs operator right 0x8 (contract data); without it stores nothing.
    void SaveData() override;
    // Enter moves to the next field; the page never closes.
    void OnOK() override;

    // The bills of the contract month (and the next, by the option), and for a contract
    // month before this one every month up to this one, set paid, with the owner's
    // deductions and remittances.
    void BuildPastLedger();

    CCust* m_pCust;
    CString m_strCarModel;
    CString m_strCarNumber;
    CString m_strParkingNo;
    CString m_strGarageDeposit;
    CString m_strDepositDate;
    CString m_strWater;
    CString m_strElectric;
    CString m_strGas;
    CString m_strKeys;
    CString m_strContractDate;
    int m_bConfirmed;
    CString m_strStart;
    CString m_strEnd;
    CProgressCtrl m_progress;
    CStatic m_status;
    CBitmap m_bmpCalendar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnConfirmClicked();
    afx_msg void OnContractDateButton();
    afx_msg void OnDepositDateButton();
    afx_msg void OnDestroy();
    afx_msg void OnDocumentButton();

private:
    void EnableContractDate(BOOL bEnable);

    DECLARE_MESSAGE_MAP()
};
