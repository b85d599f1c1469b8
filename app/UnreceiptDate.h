#pragma once
// "指定日の入金の取消": the day whose receipts are cancelled in every tenancy. The method
// radio is shown as on the default-receipt dialog; every receipt of the day goes whatever
// its method.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CUnreceiptDate : public CDialog {
    DECLARE_DYNAMIC(CUnreceiptDate)
public:
    explicit CUnreceiptDate(CWnd* pParent = nullptr);

    CString m_strDate; // today's date text at the start
    int m_nMethod;     // 0 持参, 1 振込, 2 口座引落

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDateButton();
    DECLARE_MESSAGE_MAP()

    CBitmap m_bmpCalendar;
};
