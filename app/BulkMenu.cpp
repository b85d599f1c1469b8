/*
 * Runs a resizable window of three tabs whose pages are made and destroyed as the tab changes.
 * OnInitDialog first notes which buildings hold no tenancies and where the template put the
 * controls; only then may the window be resized, since OnSize and PlacePage compute each position
 * from those starting rectangles. Closing goes through DestroyWindow, which stores the place,
 * destroys the window and then uses the notes in m_heldNone to give back what was read meanwhile.
 */
#include "app/BulkMenu.h"

#include "app/MenuPage1.h"
#include "app/MenuPage2.h"
#include "app/MenuPage3.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"
#include "platform/core/FixedAlloc.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "toolkit/WindowPlace.h"

IMPLEMENT_DYNAMIC(CBulkMenu, CMenuHost)
IMPLEMENT_DIALOG_RESOURCES(CBulkMenu, "tavelin")

BEGIN_MESSAGE_MAP(CBulkMenu, CMenuHost)
ON_WM_SIZE()
ON_NOTIFY(TCN_SELCHANGE, IDC_MENU_TAB, OnTabChange)
END_MESSAGE_MAP()

namespace {

const MENU_TAB kBulkTabs[] = {
    {"請求および入金処理", IDD_MENU_PAGE1, CreateMenuPage<CMenuPage1>, MENU_STORE_NONE},
    {"差引費用および送金処理", IDD_MENU_PAGE2, CreateMenuPage<CMenuPage2>, MENU_STORE_NONE},
    {"収益計算", IDD_MENU_PAGE3, CreateMenuPage<CMenuPage3>, MENU_STORE_NONE},
};

const char kSection[] = "MENU";

CRect ChildRect(CWnd* pParent, UINT nID) {
    CRect rc;
    if (CWnd* pChild = pParent->GetDlgItem(nID)) {
        pChild->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

} // namespace

CBulkMenu::CBulkMenu(CBuildingStore* pStore)
    : CMenuHost(IDD_BULK_MENU, nullptr, kBulkTabs,
                static_cast<int>(sizeof(kBulkTabs) / sizeof(kBulkTabs[0]))),
      m_pStore(pStore), m_bStarted(FALSE) {}

BOOL CBulkMenu::OnInitDialog() {
    m_heldNone.clear();
    // One entry per building, a NULL one included (as false), so that an index means the same
    // building in m_heldNone and m_arrBuildings.
    if (m_pStore)
        for (INT_PTR b = 0; b < m_pStore->m_arrBuildings.GetSize(); ++b)
            m_heldNone.push_back(m_pStore->m_arrBuildings[b] &&
                                 HoldsNoTenancies(*m_pStore->m_arrBuildings[b]));
    GetWindowRect(&m_rcInitial);
    GetClientRect(&m_rcClientStart);
    m_rcTab = ChildRect(this, IDC_MENU_TAB);
    m_rcFrame = ChildRect(this, IDC_MENU_PLACE);
    m_rcClose = ChildRect(this, IDOK);
    m_rcNextJob = ChildRect(this, IDC_BULK_NEXT_JOB);
    CMenuHost::OnInitDialog();
    // Until now OnSize ignored every size, as the starting rectangles might not be taken yet. It
    // must be set before the window is placed below, so that this resize moves the controls too.
    m_bStarted = TRUE;
    // A place stored by an earlier close, unless Shift is held; otherwise the desktop less a
    // margin, so that a first start shows every column of the pages.
    CWinApp* pApp = AfxGetApp();
    const int nLeft = pApp ? static_cast<int>(pApp->GetProfileInt(kSection, "LEFT", -1)) : -1;
    BOOL bKept = FALSE;
    if (nLeft != -1 && !(GetKeyState(VK_SHIFT) & 0x8000)) {
        const int nTop = static_cast<int>(pApp->GetProfileInt(kSection, "TOP", 0));
        const int nRight = static_cast<int>(pApp->GetProfileInt(kSection, "RIGHT", 0));
        const int nBottom = static_cast<int>(pApp->GetProfileInt(kSection, "BOTTOM", 0));
        // A stored place smaller than the template is refused: with a template 800 wide, 100 to
        // 800 is only 700, and the desktop placement below is used instead.
        if (nRight - nLeft >= m_rcInitial.Width() && nBottom - nTop >= m_rcInitial.Height()) {
            MoveWindow(nLeft, nTop, nRight - nLeft, nBottom - nTop, TRUE);
            bKept = TRUE;
        }
    }
    RECT work;
    // A work area of 0, 0, 1920, 1040 gives the place 16, 16, 1904, 992.
    if (!bKept && AfxGetWorkArea(&work))
        AfxPlaceOnDesktop(this, {work.left + 16, work.top + 16, work.right - 16, work.bottom - 48});
    return TRUE;
}

void CBulkMenu::OnTabChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nSel = m_tab.GetCurSel();
    if (nSel == m_nCurTab || nSel < 0 || nSel >= m_nTabs)
        return;
    // The pages write as they work: the old one goes without a store.
    m_nCurTab = nSel;
    DestroyPage();
    CreatePage();
    // The new page knows nothing of earlier resizing, so it is fitted to the frame's present size.
    PlacePage();
}

void CBulkMenu::OnOK() {
    CDialog::OnOK();
}

// Ends with IDOK like OnOK, so the caller cannot tell the two ways of closing apart.
void CBulkMenu::OnCancel() {
    CDialog::OnOK();
}

// The place can be read only while the window exists, and the records go back only after the page
// is gone.
BOOL CBulkMenu::DestroyWindow() {
    StoreWindowPlace(this, kSection);
    const BOOL bDone = CMenuHost::DestroyWindow();
    GiveBackWhatWasRead();
    return bDone;
}

int CBulkMenu::GiveBackWhatWasRead() {
    int nGiven = 0;
    if (m_pStore) {
        CTenancyReaper reaper;
        CBuildingArray& buildings = m_pStore->m_arrBuildings;
        // Buildings added past the end of the notes are left alone; once the notes are cleared, a
        // second call gives back no building.
        for (INT_PTR b = 0; b < buildings.GetSize() && static_cast<size_t>(b) < m_heldNone.size();
             ++b) {
            CBuilding* pBuilding = buildings[b];
            // Only a building that went from none to some qualifies: 0 tenancies at the start and
            // 12 now goes on, 3 at the start does not.
            if (!pBuilding || !m_heldNone[static_cast<size_t>(b)] || HoldsNoTenancies(*pBuilding))
                continue;
            // A row opened in the tree meanwhile keeps its building's records.
            if (pBuilding->m_dwFlags & CBuilding::flagSearchMark)
                continue;
            nGiven += reaper.GiveBack(*pBuilding) ? 1 : 0;
        }
    }
    m_heldNone.clear();
    // The rows the tabs made and the records they read left holes in the heap.
    AfxGiveFreePagesBack();
    return nGiven;
}

// Stretches the frame by the client area's growth since the start: from 800 by 600 to 1000 by 700,
// right moves by 200 and bottom by 100. Working from the starting rectangle, not the last one,
// keeps repeated resizing from adding up.
void CBulkMenu::PlacePage() {
    CRect rcClient;
    GetClientRect(&rcClient);
    const int dx = rcClient.Width() - m_rcClientStart.Width();
    const int dy = rcClient.Height() - m_rcClientStart.Height();
    CRect rcFrame = m_rcFrame;
    rcFrame.right += dx;
    rcFrame.bottom += dy;
    if (CWnd* pFrame = GetDlgItem(IDC_MENU_PLACE))
        pFrame->MoveWindow(&rcFrame, FALSE);
    if (CDialog* pPage = m_pPage ? static_cast<CDialog*>(m_pPage) : m_pEmpty)
        pPage->MoveWindow(&rcFrame, TRUE);
}

void CBulkMenu::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A minimized window reports 0 by 0, which would give the controls negative sizes.
    if (!m_bStarted || cx <= 0 || cy <= 0)
        return;
    const int dx = cx - m_rcClientStart.Width();
    const int dy = cy - m_rcClientStart.Height();
    if (CWnd* pTab = GetDlgItem(IDC_MENU_TAB))
        pTab->MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dx, m_rcTab.Height() + dy,
                         TRUE);
    // These keep their size and their distance from the bottom right corner.
    const CRect* rects[] = {&m_rcClose, &m_rcNextJob};
    const UINT ids[] = {IDOK, IDC_BULK_NEXT_JOB};
    for (int i = 0; i < 2; ++i) {
        if (CWnd* pButton = GetDlgItem(ids[i]))
            pButton->MoveWindow(rects[i]->left + dx, rects[i]->top + dy, rects[i]->Width(),
                                rects[i]->Height(), TRUE);
    }
    PlacePage();
}
