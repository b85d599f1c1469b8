#pragma once
// "請求書印刷": the range of building management numbers whose invoices are printed and
// whom they go to. The last conditions are kept in the profile for the next run.
#include "platform/ui/Dialog.h"

class CDemandCond : public CDialog {
    DECLARE_DYNAMIC(CDemandCond)
public:
    explicit CDemandCond(CWnd* pParent = nullptr);

    // The conditions of the last run, kept in the profile section "DemandCond".
    void LoadConditions();
    void SaveConditions() const;

    int m_nStart;
    int m_nEnd;
    int m_nSendTo; // 0 気にしない, 1 物件住所と同じ, 2 物件住所と違う

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
