#pragma once
// "検針月の設定": the reading cycle of a building's water. The opener sets m_nCycle (the
// cycle word) and reads it back after IDOK: 0 monthly, 1 every two months billed in even
// months, 2 billed in odd months; -1 when the word named none of them and nothing was chosen.
#include "platform/ui/Dialog.h"

class CKenshin : public CDialog {
    DECLARE_DYNAMIC(CKenshin)
public:
    explicit CKenshin(CWnd* pParent = nullptr);

    int m_nCycle;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};
