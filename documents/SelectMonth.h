#pragma once
// "集計月の選択": one of the last twelve months, the current one first. On OK m_nYear and
// m_nMonth hold the month chosen; closing it otherwise leaves them as they were.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CSelectMonth : public CDialog {
    DECLARE_DYNAMIC(CSelectMonth)
public:
    explicit CSelectMonth(CWnd* pParent = nullptr);

    int m_nSel;
    int m_nYear;
    int m_nMonth;
    CComboBox m_cboMonth;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
