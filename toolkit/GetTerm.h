#pragma once
// Asks for a period: two date texts, each with a calendar button. The texts are not
// checked; the caller reads them after OK.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CGetTerm : public CDialog {
    DECLARE_DYNAMIC(CGetTerm)
public:
    CGetTerm(CWnd* pParent = nullptr);

    CString m_strFrom;
    CString m_strTo;

protected:
    // For period dialogs of their own layout with the same four controls.
    CGetTerm(UINT nIDTemplate, CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFromButton();
    afx_msg void OnToButton();

    // The calendar picture of the two buttons; it lives as long as the dialog.
    CBitmap m_bmpCalendar;
    HBITMAP m_hCalendarBmp = nullptr;

    DECLARE_MESSAGE_MAP()
};
