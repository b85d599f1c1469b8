/*
 * Builds a tabbed dialog in memory, sized from the templates of its pages, and shows one page at a
 * time. DoModal and Create both go through BuildWindow; OnInitDialog then adds the tab control and
 * activates the start page. m_pages, the tab items and m_nActive share one index, so adding or
 * removing a page must keep the three in step. Page switches go through ActivatePage, which
 * creates a page's window on first use, and pages without a window are passed over when applying
 * or cancelling.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// The sheet's own layout, in model pixels (two per dialog unit).
const int kMargin = 14;
const int kButtonWidth = 100;
const int kButtonHeight = 28;
const int kButtonGap = 8;
} // namespace

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_COMMAND(IDOK, OnOKButton)
    ON_COMMAND(IDCANCEL, OnCancelButton)
    ON_COMMAND(ID_APPLY_NOW, OnApplyButton)
    ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabChanged)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { m_psh = PROPSHEETHEADER{sizeof(PROPSHEETHEADER), 0, nullptr, 0}; }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(nIDCaption, pParentWnd)
{
    AfxLoadString(nIDCaption, m_strCaption);
    // pszCaption points into m_strCaption, so the string has to be loaded first.
    m_psh = PROPSHEETHEADER{sizeof(PROPSHEETHEADER), 0, m_strCaption, iSelectPage};
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_strCaption(pszCaption)
{
    m_psh = PROPSHEETHEADER{sizeof(PROPSHEETHEADER), 0, m_strCaption, iSelectPage};
}

// The sheet keeps the bare pointer, and RemovePage destroys the page's window but not the object,
// so a page must stay alive while it is in the sheet.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (m_hWnd)
        m_tab.InsertItem(GetPageCount() - 1, pPage->GetTabCaption());
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (page->GetSafeHwnd())
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + nPage);
    if (m_hWnd) {
        m_tab.DeleteItem(nPage);
        if (m_nActive == nPage) {
            // After the erase the old index already names the next page. With pages A, B, C and B
            // active, index 1 is now C, and ActivatePage would take C for the current page and
            // return without showing it.
            m_nActive = -1;
            if (!m_pages.empty())
                ActivatePage(std::min(nPage, GetPageCount() - 1), FALSE);
        } else if (m_nActive > nPage) {
            // A page before the active one has gone, so the same page now has an index one lower.
            --m_nActive;
        }
    }
}

// A page that is not in the sheet gives index -1, which the range check turns into no action.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before the sheet exists the active page is the one it will start with.
    return GetPage(m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage));
}

// Before the window exists this only records the start page; afterwards the current page may
// refuse the change through OnKillActive.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!m_hWnd) {
        if (nPage < 0 || nPage >= GetPageCount())
            return FALSE;
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return ActivatePage(nPage, TRUE);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_tab.GetSafeHwnd() ? const_cast<CTabCtrl*>(&m_tab) : nullptr;
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    m_psh.pszCaption = m_strCaption;
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

BOOL CPropertySheet::BuildWindow(CWnd* pParentWnd, BOOL bModal, DWORD dwStyle)
{
    if (m_hWnd)
        return FALSE;
    // The sheet is as large as its largest page, with the tabs above and buttons below.
    CRect page(0, 0, 0, 0);
    for (CPropertyPage* p : m_pages) {
        if (const CResDialog* t = AfxGetResources().FindDialog(p->GetTemplateID())) {
            CRect r(0, 0, t->rect.Width(), t->rect.Height());
            DialogUnitsToPixels(&r);
            page.right = std::max(page.right, r.right);
            page.bottom = std::max(page.bottom, r.bottom);
        }
    }
    // In model pixels (two per dialog unit): a margin of 7 units all round, 7 between the
    // pages and the buttons, buttons of 50 x 14 units standing 4 apart.
    CRect tabRect(kMargin, kMargin, kMargin + page.Width() + 4, kMargin + page.Height() + 26);
    // For a largest page of 400 x 300 pixels tabRect is (14, 14, 418, 340), buttonsTop is 354 and
    // the sheet is 432 x 396, passed on as 216 x 198 units.
    int buttonsTop = tabRect.bottom + kMargin;
    CRect sheetRect(0, 0, tabRect.right + kMargin, buttonsTop + kButtonHeight + kMargin);

    CResDialog tmpl;
    tmpl.nID = m_nIDTemplate;
    tmpl.strCaption = m_strCaption;
    tmpl.dwStyle = dwStyle;
    tmpl.rect = CRect(0, 0, sheetRect.Width() / 2, sheetRect.Height() / 2); // pixels -> units
    struct Button {
        UINT id;
        const char* text;
        DWORD style;
    };
    std::vector<Button> buttons = {{IDOK, "OK", BS_DEFPUSHBUTTON}, {IDCANCEL, "キャンセル", 0}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        buttons.push_back({ID_APPLY_NOW, "適用(&A)", WS_DISABLED});
    int right = sheetRect.Width() - kMargin;
    // Placed from the right edge inwards but inserted at the front, so the tab order is still OK,
    // cancel, apply. In a sheet 432 pixels wide apply spans 318 to 418, cancel 210 to 310 and OK
    // 102 to 202.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        CResControl c;
        c.strClass = "Button";
        c.strText = it->text;
        c.nID = it->id;
        c.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | it->style;
        c.rect = CRect((right - kButtonWidth) / 2, buttonsTop / 2, right / 2,
                       (buttonsTop + kButtonHeight) / 2);
        right -= kButtonWidth + kButtonGap;
        tmpl.controls.insert(tmpl.controls.begin(), c);
    }
    // Reset before creation, since an index left from an earlier showing would count as the
    // current page when OnInitDialog activates the start page.
    m_nActive = -1;
    if (!CreateFromTemplate(tmpl, pParentWnd, bModal))
        return FALSE;
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog()
{
    CRect tabRect(kMargin, kMargin, kMargin, kMargin);
    CRect client;
    GetClientRect(&client);
    tabRect.right = client.right - kMargin;
    // Repeats the layout of BuildWindow from the bottom up: a client height of 396 gives 340
    // again. A change to the margins or buttons has to be made in both places.
    tabRect.bottom = client.bottom - kMargin - kButtonHeight - kMargin;
    m_tab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, tabRect, this, AFX_IDC_TAB_CONTROL);
    // The tabs come before the buttons in the tab order.
    auto& ch = m_hWnd->children;
    // Moves the last child to the front and keeps the order of the rest, so no other child may be
    // created between the tab control and this line.
    std::rotate(ch.begin(), ch.end() - 1, ch.end());
    for (int i = 0; i < GetPageCount(); ++i)
        m_tab.InsertItem(i, m_pages[static_cast<size_t>(i)]->GetTabCaption());
    int start = static_cast<int>(m_psh.nStartPage);
    if (start >= GetPageCount())
        start = 0;
    if (GetPageCount() > 0)
        ActivatePage(start, FALSE);
    return TRUE;
}

// Pass FALSE for bKill when the old page has already agreed to go or must not be asked, as after a
// tab click or when a page fails to apply. Returns FALSE for an index outside the list, a refusal
// by the current page, or a page that cannot be created.
BOOL CPropertySheet::ActivatePage(int nPage, BOOL bKill)
{
    CPropertyPage* target = GetPage(nPage);
    if (!target || !m_hWnd)
        return FALSE;
    CPropertyPage* current = GetPage(m_nActive);
    if (current == target)
        return TRUE;
    // Asked before anything is hidden, so a refusal leaves the sheet as it was.
    if (bKill && current && current->GetSafeHwnd() && !current->OnKillActive())
        return FALSE;
    if (current && current->GetSafeHwnd())
        current->ShowWindow(SW_HIDE);
    if (!target->GetSafeHwnd()) {
        // A page is made the first time it is shown, inside the tab's display area.
        const CResDialog* t = AfxGetResources().FindDialog(target->GetTemplateID());
        if (!t)
            return FALSE;
        CResDialog tmpl = *t;
        // The page becomes a child without a frame of its own and stays hidden until ShowWindow
        // below.
        tmpl.dwStyle = (tmpl.dwStyle & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD;
        tmpl.dwExStyle |= 0x00010000u; // WS_EX_CONTROLPARENT: its controls join the tab order
        CRect area;
        // Screen coordinates are turned into the sheet's client coordinates, AdjustRect with FALSE
        // reduces them to the display area of the tabs, and halving gives the template's units.
        m_tab.GetWindowRect(&area);
        ScreenToClient(&area);
        m_tab.AdjustRect(FALSE, &area);
        tmpl.rect = CRect(area.left / 2, area.top / 2, area.right / 2, area.bottom / 2);
        target->m_pSheet = this;
        // A new window has just been filled by OnInitDialog, so the first OnSetActive must skip
        // its UpdateData; this also holds for a page created again in a later showing.
        target->m_bFirstSetActive = TRUE;
        if (!target->CreateIndirect(tmpl, this))
            return FALSE;
    }
    m_nActive = nPage;
    m_tab.SetCurSel(nPage);
    target->ShowWindow(SW_SHOW);
    target->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::ApplyAll()
{
    CPropertyPage* current = GetPage(m_nActive);
    // Only the current page can hold input not yet taken over; the others passed theirs on when
    // they were left.
    if (current && current->GetSafeHwnd() && !current->OnKillActive())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[static_cast<size_t>(i)];
        if (!p->GetSafeHwnd())
            continue;
        if (!p->OnApply()) {
            // Brings the refusing page to the front without asking the current one again. Pages
            // before it have already been applied and stay so.
            ActivatePage(i, FALSE);
            return FALSE;
        }
    }
    // Null when PSH_NOAPPLYNOW left the button out.
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(FALSE);
    return TRUE;
}

void CPropertySheet::OnOKButton()
{
    if (ApplyAll())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancelButton()
{
    // Only the current page can veto, but then each page that has a window gets its OnReset.
    CPropertyPage* current = GetPage(m_nActive);
    if (current && current->GetSafeHwnd() && !current->OnQueryCancel())
        return;
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd())
            p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyButton() { ApplyAll(); }

// A nonzero result makes the tab control keep its selection. The old page's OnKillActive runs
// here, which is why OnTabChanged passes FALSE and does not validate a second time.
void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* pResult)
{
    CPropertyPage* current = GetPage(m_nActive);
    *pResult = current && current->GetSafeHwnd() && !current->OnKillActive();
}

void CPropertySheet::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ActivatePage(m_tab.GetCurSel(), FALSE);
    *pResult = 0;
}

// TRUE means the button is known, not that the pages accepted: a refused OK also returns TRUE and
// leaves the sheet open.
BOOL CPropertySheet::PressButton(int nButton)
{
    switch (nButton) {
    case PSBTN_OK:
    case PSBTN_FINISH:
        OnOKButton();
        return TRUE;
    case PSBTN_CANCEL:
        OnCancelButton();
        return TRUE;
    case PSBTN_APPLYNOW:
        OnApplyButton();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Enter, Esc and Tab of any page work for the sheet.
    return IsDialogMessage(pMsg);
}

INT_PTR CPropertySheet::DoModal()
{
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    if (pOwner && !pOwner->GetSafeHwnd())
        pOwner = nullptr;
    HWND hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    // An owner that was already disabled, for example by another modal dialog, is not enabled at
    // the end.
    BOOL bReenable = pOwner && pOwner->IsWindowEnabled();
    if (bReenable)
        pOwner->EnableWindow(FALSE);
    INT_PTR result = -1;
    if (BuildWindow(pOwner, TRUE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) {
        // EndDialog may already have been called during OnInitDialog; the modal loop is then
        // skipped and its result still returned.
        if (!m_bEnded && m_hWnd)
            AfxGetModalHandler()->RunModal(this);
        result = m_nModalResult;
        if (m_hWnd)
            DestroyWindow();
    }
    // The owner may have been destroyed while the sheet was open, so the saved handle is tested
    // before use.
    if (bReenable && IsWindow(hOwner))
        CWnd::FromHandle(hOwner)->EnableWindow(TRUE);
    return result;
}

// Returns as soon as the window is built, without a modal loop. A style of -1 selects the default,
// which includes WS_VISIBLE.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    m_pParentWnd = pParentWnd;
    return BuildWindow(pParentWnd, FALSE, dwStyle);
}
