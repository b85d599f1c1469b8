#pragma once
// The bulk-processing window "一括処理": three tabs over all buildings at once, the monthly
// billing, the remittance and the yearly income.
// The window changes no data itself; its place is kept in the profile section "MENU".
//
// Reaches up to the application object for the profile.
#include "editors/MenuHost.h"
#include "platform/gdi/Rect.h"

class CBuildingStore;

class CBulkMenu : public CMenuHost {
    DECLARE_DYNAMIC(CBulkMenu)
public:
    explicit CBulkMenu(CBuildingStore* pStore = nullptr);

    BOOL OnInitDialog() override;
    // "閉じる", Enter, Esc and the close box all close the window: the pages wrote as they
    // went.
    void OnOK() override;
    void OnCancel() override;
    // Stores the window's place, then destroys the page and the window.
    BOOL DestroyWindow() override;

    CBuildingStore* m_pStore;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void PlacePage();

    CRect m_rcInitial;
    CRect m_rcTab;
    CRect m_rcFrame;
    CRect m_rcClose;
    CRect m_rcNextJob;
    CRect m_rcClientStart;
    BOOL m_bStarted;
};
