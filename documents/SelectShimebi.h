#pragma once
// "集計の日の指定": the day of the month whose buildings a report covers, among the
// settlement days (or, with m_bPaymentDay, the payment days) of the buildings. The caller
// fills m_arrDays in ascending order; on OK m_nDay is the day chosen.
#include "platform/core/UIntArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CSelectShimebi : public CDialog {
    DECLARE_DYNAMIC(CSelectShimebi)
public:
    explicit CSelectShimebi(CWnd* pParent = nullptr);

    CComboBox m_combo;
    CUIntArray m_arrDays;
    BYTE m_bPaymentDay;
    int m_nDay;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
