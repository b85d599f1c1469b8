#pragma once
// "滞納時の事務手数料": one arrears rule, read "up to so many days overdue, so much office
// fee". The caller sets both values before DoModal and reads them after OK; a text that is
// not a whole number is refused and the dialog stays open.
#include "platform/ui/Dialog.h"

class CPenaltyDlg : public CDialog {
    DECLARE_DYNAMIC(CPenaltyDlg)
public:
    explicit CPenaltyDlg(CWnd* pParent = nullptr);

    int m_nDays; // 滞納日数
    int m_nFee;  // 事務手数料, yen

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
