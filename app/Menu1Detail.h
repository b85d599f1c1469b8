#pragma once
// "請求の明細": the current-bill page of one tenancy on its own, opened from a room row of the
// billing tab, which holds the tenancy's edit lock around it. "閉じる" is the only way out;
// it stores the page when the page could start, and the tenancy is flagged for writing only
// when the store changed something.
#include "platform/ui/Dialog.h"

class CCust;
class CMenuAccountsDetail;

class CMenu1Detail : public CDialog {
    DECLARE_DYNAMIC(CMenu1Detail)
public:
    explicit CMenu1Detail(CWnd* pParent = nullptr);
    ~CMenu1Detail() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Esc and the close box leave the window open.
    void OnCancel() override {}
    BOOL DestroyWindow() override;

    CMenuAccountsDetail* GetPage() const { return m_pPage; }

    CCust* m_pCust;

private:
    CMenuAccountsDetail* m_pPage;
    CRect m_rcPage;
};
