#pragma once
// "強制入金の状態": the date and method of the forced receipts of the billing tab, asked once
// per tab. A date that cannot be read is refused with a message and the dialog stays open.
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CDefaultNyukin : public CDialog {
    DECLARE_DYNAMIC(CDefaultNyukin)
public:
    explicit CDefaultNyukin(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strDate;
    int m_nMethodIndex; // 0 持参, 1 振込, 2 口座引落, 3 保証会社
    // Set by OK.
    CDate m_date;
    CString m_strMethodText;
    BYTE m_nMethodCode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDateButton();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bmpCalendar;
};
