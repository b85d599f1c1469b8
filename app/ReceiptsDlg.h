#pragma once
// "入金": one payment of a tenancy (date, amount, method, note) before the caller posts it.
// The caller sets the texts, the tenancy and the flags before DoModal; after OK it reads the
// texts, the method index and m_strNote, which then holds the note as composed at OK.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CCust;

class CReceiptsDlg : public CDialog {
    DECLARE_DYNAMIC(CReceiptsDlg)
public:
    explicit CReceiptsDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strNote;      // in: the last note; out: the note composed at OK
    CCust* m_pCust;         // the tenancy whose unpaid bills the proposed note names, or NULL
    BOOL m_bAmountLocked;   // the amount cannot be changed
    BOOL m_bMakeReceipt;    // 領収書を作成する
    CString m_strNoteText;  // the note field
    CString m_strDate;
    int m_nMethod;          // 0 持参, 1 振込, 2 口座引落, 3 家賃保証会社の代弁, 4 家主徴収
    CString m_strAmount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDateButton();
    afx_msg void OnAmountKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strOpenedWith; // the note the dialog was opened with
    CBitmap m_bmpCalendar;
};
