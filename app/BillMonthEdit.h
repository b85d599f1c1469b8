#pragma once
// "支払明細書の詳細": one slip of a building's settlement, edited in place: its number,
// title, month and due date, and its lines through "請求明細". The lines change at once; the
// texts are copied into the slip on "閉じる", and only when both dates read (a date that
// does not read is named, the dialog stays open and the slip keeps its old dates).
// m_bLinesChanged tells the caller that the lines changed, whatever way the dialog ended.
// With m_bReadOnly the slip is only shown (a slip of a remittance, held by no lock).
#include "model/Date.h"
#include "platform/core/String.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CBillMonth;

// Reads a typed month ("令和7年5月", "2025/5", or a whole date) into its first day.
// Empty text: FALSE, the date untouched.
BOOL ReadMonthText(const CString& strText, CDate& month);

class CBillMonthEdit : public CDialog {
    DECLARE_DYNAMIC(CBillMonthEdit)
public:
    explicit CBillMonthEdit(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void FillLines();

    CBillMonth* m_pSlip; // not owned
    BOOL m_bReadOnly;
    BOOL m_bLinesChanged;
    CString m_strNumber;
    CString m_strTitle;
    CString m_strMonth;
    CString m_strDueDate;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnCloseSlip();
    afx_msg void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    int CurrentLine() const;
    // Copies the texts into the slip; FALSE (after the message) when a date does not read.
    BOOL StoreTexts();
};
