#pragma once
// "不要になった伝票データの整理": how many months old a closed slip must be to go into the
// archives (3 at the start).
#include "platform/ui/Dialog.h"

class CDietOption : public CDialog {
    DECLARE_DYNAMIC(CDietOption)
public:
    explicit CDietOption(CWnd* pParent = nullptr);

    int m_nMonths;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
