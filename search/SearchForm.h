#pragma once
// The search form "検索": a tab with the pages 空き物件, 入居者 and 建物, and 検索実行. Only
// the page in front counts: 検索実行 copies its values into the condition record (the
// form's own CSearchCond members) and closes. A page is built afresh with its defaults
// whenever its tab is chosen, so what was typed on another tab is gone.
#include "platform/gdi/Rect.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TabCtrl.h"
#include "search/SearchCond.h"

class CSearchForm : public CDialog, public CSearchCond {
    DECLARE_DYNAMIC(CSearchForm)
public:
    CSearchForm();
    ~CSearchForm() override;

    // Destroys the page before the form.
    BOOL DestroyWindow() override;
    // The page in front (tests read it).
    CDialog* GetPage() const { return m_pPage; }

    int m_nTab;
    static const UINT kPageIds[3];
    CDialog* m_pPage;
    CRect m_rectPage;
    CTabCtrl m_tab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    void CreatePage();
    void DestroyPage();
};
