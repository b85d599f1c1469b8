#pragma once
// Asks how far to extend a quick table and at which unit price: the previous one, or a new
// one typed while the check box is clear.
#include "platform/ui/Dialog.h"

class CHayamiAdd : public CDialog {
    DECLARE_DYNAMIC(CHayamiAdd)
public:
    // A table row per usage: more would only hang the editor on a mistyped number.
    enum { MAX_END_USAGE = 99999 };

    CHayamiAdd(CWnd* pParent = nullptr);

    UINT m_nEndUsage;
    BOOL m_bKeepPrice;
    int m_nNewPrice; // yen

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnKeepPrice();

    DECLARE_MESSAGE_MAP()
};
