#pragma once
// The current-bill page "未処理請求" of the rent-account host: the month to bill, that month's
// bill or, while it has none, the bill it would get; issuing it, setting it billed, entering a
// payment, the arrears office fee, editing an issued bill's lines; and below, the meter
// readings and utility charges of the month without a bill.
//
// Works on the room window's tenancy in memory and writes no file. Reaches up to the
// application object for the operator rights (m_nRights) and the grid font size.
#include "editors/MenuHost.h"
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/FlxGrid.h"

class CBillMonth;

class CMenuAccountsDetail : public CMenuPage {
    DECLARE_DYNAMIC(CMenuAccountsDetail)
public:
    explicit CMenuAccountsDetail(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Enter and Esc do nothing on the page.
    void OnOK() override {}
    void OnCancel() override {}

    // Stores the page into the tenancy: the bill's due date and number, or the meter charges
    // of a month without a bill. A page that stopped during its start stores nothing.
    void SaveData() override;
    void FillMonthCombo();
    BOOL HasBillOfMonth(const CDate& month) const;
    void RefreshList();
    void UpdateMeterBlock();
    // Whether the page finished its start (a contract and something to bill).
    BOOL IsReady() const { return m_bReady; }

    CDate m_dateMonth;
    CCust* m_pCust;
    BOOL m_bAlone;

    CString m_strMonth;
    CString m_strNumber;
    CString m_strDue;
    CString m_strStatus;
    CString m_strTotal;
    CString m_strDeposit;
    CString m_strDebit;
    CString m_strTitle;
    // Meter block, by utility: 0 water, 1 electricity, 2 gas.
    CString m_strDate[3];
    CString m_strPrev[3];
    CString m_strNow[3];
    CString m_strUsage[3];
    CString m_strCharge[3];
    CString m_strSewer;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnMonthChange();
    afx_msg void OnRefresh();
    afx_msg void OnDblClkGrid(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnIssue();
    afx_msg void OnDocuments();
    afx_msg void OnSetBilled();
    afx_msg void OnPayment();
    afx_msg void OnArrearsFee();
    afx_msg void OnWaterCalendar();
    afx_msg void OnElecCalendar();
    afx_msg void OnGasCalendar();
    afx_msg void OnWaterCalc();
    afx_msg void OnElecCalc();
    afx_msg void OnGasCalc();
    afx_msg void OnWaterPrev();
    afx_msg void OnElecPrev();
    afx_msg void OnGasPrev();
    DECLARE_MESSAGE_MAP()

private:
    // The bill of the shown month; the move-in bill for the empty month of "契約金".
    CBillMonth* ShownBill() const;
    // Status, due date and bill number of the shown month.
    void ShowBillFields();
    // The meter texts from the tenancy (at the start).
    void LoadMeterTexts();
    void SetReadingTexts(int nUtility);
    // The meter texts into the tenancy before a preview, and at the store.
    void StoreMetersOnRefresh();
    void StoreMetersOnSave();
    // Reads the typed readings of one utility into the tenancy; FALSE after telling the user
    // when a reading or date is not readable.
    BOOL StoreReadings(int nUtility);
    // A charge text into a charge field; a text that is not an amount is told and left out.
    BOOL StoreCharge(const CString& strText, int& nField);
    // The bill of the shown month, made when missing (the bill-making step).
    CBillMonth* MakeBill(const CDate& issueDate, LPCSTR lpszRefusal);
    // The documents of the unsettled bills' button for the tenancy and its building.
    void MakeDocuments(LPCSTR lpszButton, LPCSTR lpszPattern);
    void AfterBilled(CBillMonth* pBill);
    void OnCalendar(int nUtility);
    void OnElecOrGasCalc(int nUtility);
    void OnPrevReading(int nUtility);
    void EnableGroup(int nUtility, BOOL bEnable);
    BOOL MayEnterReadings() const;
    BOOL MayBill() const;
    void Mark();

    BOOL m_bReady;
    CBitmap m_bmpCalendar;
};
