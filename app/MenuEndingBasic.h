#pragma once
// The move-out page "退出業務": the settlement statement on the left (rows made from the
// tenancy and the conditions below it, and rows typed through the two item dialogs), the
// move-out dates, where the leaving tenant can be reached, the refund account, the
// confirmation of the cancellation (the ledger's move-out slips made, or taken back when it
// is withdrawn) and the completion of the payment. The page changes the tenancy in memory;
// the room window writes it.
//
// Reaches up to the application object for the operator rights (`CTavelinApp::m_nRights`:
// 0x4 the refund account, 0x40 the generated rows, 0x100 the move-out itself), the cost-item
// master list (`m_maintMaster`), the grid font size and the postal dictionary.
#include <vector>

#include "editors/AddressFields.h"
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/FlxGrid.h"

class CCust;
class CDate;

class CMenuEndingBasic : public CMenuPage {
    DECLARE_DYNAMIC(CMenuEndingBasic)
public:
    explicit CMenuEndingBasic(CMenuHost* pHost = nullptr);

    // Stores the page into the tenancy. Without the move-out right nothing is stored and the
    // user is told once. An unreadable date is told and keeps the stored date.
    void SaveData() override;
    BOOL DestroyWindow() override;
    void OnOK() override {}
    void OnCancel() override {}

    // Creates or updates the generated rows from the page's values last taken.
    void BuildSettlementRows();
    // Shows the statement in the list and maps its rows to the items.
    void FillStatementList();

    CCust* m_pCust;
    CFlxGrid m_grid;
    CAddressPickerHost m_picker;
    CBitmap m_bmpCalendar;
    // List row to the index of its item in the statement; -1 for the other rows.
    std::vector<int> m_rowMap;

    CString m_strAddress;
    CString m_strAddress2;
    CString m_strRemark;
    BOOL m_bPaid;
    BOOL m_bRefund;
    BOOL m_bCharge;
    BOOL m_bConfirmed;
    CString m_strWriteOff;
    CString m_strName;
    CString m_strAvailable;
    CString m_strPostCode;
    int m_nPayMethod;
    CString m_strPercent;
    BOOL m_bWriteOff;
    CString m_strInspection;
    CString m_strMoveOut;
    CString m_strTel;
    CString m_strMobile;
    CString m_strNotice;
    BOOL m_bRecruit;
    CString m_strAccount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnEditItem();
    afx_msg void OnDocuments();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnAddItem();
    afx_msg void OnDeleteItem();
    afx_msg void OnRebuild();
    afx_msg void OnRefund();
    afx_msg void OnCharge();
    afx_msg void OnWriteOff();
    afx_msg void OnKillFocusPercent();
    afx_msg void OnKillFocusRebuilding();
    afx_msg void OnConfirmCancellation();
    afx_msg void OnPaymentCompleted();
    afx_msg void OnNoticeDate();
    afx_msg void OnMoveOutDate();
    afx_msg void OnInspectionDate();
    afx_msg void OnAvailableDate();
    afx_msg void OnPostCodeButton();
    afx_msg void OnAddressButton();
    afx_msg void OnPickerChosen();
    afx_msg void OnPickerClosed();
    afx_msg void OnKillFocusPostCode();
    afx_msg void OnAccount();
    afx_msg void OnClear();
    afx_msg void OnWater();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    BOOL HasRight(DWORD dwRight) const;
    // Takes the contact fields from the settlement.
    void LoadContact();
    // The statement's item of a list row, or -1.
    int ItemOfRow(int nRow) const;
    void EditRow(int nRow);
    void EnableForState();
    // A date typed into the page: TRUE with the date, FALSE (told) when it cannot be read.
    static BOOL ReadDate(const CString& strText, CDate& date);

    BOOL m_bRefusalTold;
};
