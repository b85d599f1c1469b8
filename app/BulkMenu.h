#pragma once
// The bulk-processing window "一括処理": three tabs over all buildings at once, the monthly
// billing, the remittance and the yearly income.
// The window changes no data itself; its place is kept in the profile section "MENU".
// The tabs hold copies of what they show, never the tenancies: what a command read of a
// building the main window did not hold goes back when the command is done, and whatever
// is still read when the window closes goes back then, with the heap's free pages.
//
// Reaches up to the application object for the profile.
#include <vector>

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
    // Stores the window's place, destroys the page and the window, and gives back the
    // tenancies read since the window opened (GiveBackWhatWasRead).
    BOOL DestroyWindow() override;
    // The tenancies of the buildings that held none when the window opened go back, but for
    // those the main window holds (an open tree row, a lock, unsaved changes); then the
    // heap's free pages. The number of buildings given back.
    int GiveBackWhatWasRead();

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
    std::vector<bool> m_heldNone; // per building: none of its tenancies in memory at the start
};
