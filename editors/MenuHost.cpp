/*
 * Nests dialogs two deep: a window swaps category hosts over its placeholder, and a host swaps tab
 * pages over its own. The record pointers pass from window to host before the host's window is
 * created, because its initialisation already builds a page. Saving is a separate step that has to
 * come before destruction, since tearing down a page or host stores nothing. Guide text runs the
 * other way, from page through host to window.
 */
#include "editors/MenuHost.h"

#include <cstdlib>
#include <ctime>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/menu_ids.h"

#ifndef WM_POWERBROADCAST
#define WM_POWERBROADCAST 0x0218
#endif
#ifndef PBT_APMSUSPEND
#define PBT_APMSUSPEND 4
#endif

IMPLEMENT_DYNAMIC(CMenuPage, CDialog)
IMPLEMENT_DYNAMIC(CMenuHost, CDialog)
IMPLEMENT_DYNAMIC(CMenuWindow, CDialog)

// ---- pages -------------------------------------------------------------------------------

CMenuPage::CMenuPage(UINT nIDTemplate, CMenuHost* pHost)
    : CDialog(nIDTemplate, pHost), m_pHost(pHost) {}

void CMenuPage::SetGuide(LPCSTR lpszText) {
    if (m_pHost && m_pHost->m_pWindow)
        m_pHost->m_pWindow->SetGuideText(lpszText);
}

// ---- tab hosts ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuHost, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_MENU_TAB, OnTabChange)
END_MESSAGE_MAP()

CMenuHost::CMenuHost(UINT nIDTemplate, CMenuWindow* pWindow, const MENU_TAB* pTabs, int nTabs)
    : CDialog(nIDTemplate, pWindow), m_pWindow(pWindow), m_pBuilding(nullptr), m_pCust(nullptr),
      m_nStartTab(0), m_pTabs(pTabs), m_nTabs(nTabs), m_nCurTab(0), m_pPage(nullptr),
      m_pEmpty(nullptr) {}

CMenuHost::~CMenuHost() {
    // DestroyPage leaves both pointers null, so these deletes matter only for a host that is
    // deleted without its DestroyWindow having run.
    delete m_pPage;
    delete m_pEmpty;
}

void CMenuHost::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MENU_TAB, m_tab);
}

BOOL CMenuHost::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < m_nTabs; ++i)
        m_tab.InsertItem(i, m_pTabs[i].pszCaption);
    m_tab.SetCurSel(0);
    m_nCurTab = 0;
    CreatePage();
    // Selecting a tab in code sends no TCN_SELCHANGE, so the handler is called by hand. With a
    // start tab of 2, page 0 is built, stored by its rule and destroyed, then page 2 is built. A
    // start tab out of range leaves tab 0 in front.
    if (m_nStartTab > 0 && m_nStartTab < m_nTabs) {
        m_tab.SetCurSel(m_nStartTab);
        LRESULT result = 0;
        OnTabChange(nullptr, &result);
    }
    return TRUE;
}

void CMenuHost::OnTabChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nSel = m_tab.GetCurSel();
    // Choosing the tab already in front keeps its page and whatever was typed there. GetCurSel
    // gives -1 when no tab is selected.
    if (nSel == m_nCurTab || nSel < 0 || nSel >= m_nTabs)
        return;
    // The order matters: SaveVisiblePage looks up the store rule through m_nCurTab, which must
    // still name the old tab, while CreatePage needs it to name the new one.
    SaveVisiblePage();
    m_nCurTab = nSel;
    DestroyPage();
    CreatePage();
}

void CMenuHost::CreatePage() {
    const MENU_TAB& tab = m_pTabs[m_nCurTab];
    CDialog* pShown = nullptr;
    if (tab.pfnCreate) {
        m_pPage = tab.pfnCreate(this);
        // After a failed creation the pointer goes back to null, so SaveVisiblePage and
        // DestroyPage treat the tab as having no page.
        if (!m_pPage->Create(tab.nIDTemplate, this)) {
            delete m_pPage;
            m_pPage = nullptr;
            return;
        }
        pShown = m_pPage;
    } else {
        m_pEmpty = new CDialog(IDD_MENU_PAGE_NOT_YET, this);
        if (!m_pEmpty->Create(IDD_MENU_PAGE_NOT_YET, this)) {
            delete m_pEmpty;
            m_pEmpty = nullptr;
            return;
        }
        m_pEmpty->EnableWindow(FALSE);
        pShown = m_pEmpty;
    }
    CRect rect;
    // GetWindowRect answers in screen coordinates, but a child is moved in its parent's client
    // coordinates.
    GetDlgItem(IDC_MENU_PLACE)->GetWindowRect(&rect);
    ScreenToClient(&rect);
    pShown->MoveWindow(&rect, TRUE);
    pShown->ShowWindow(SW_SHOW);
}

void CMenuHost::DestroyPage() {
    if (m_pPage) {
        m_pPage->DestroyWindow();
        delete m_pPage;
        m_pPage = nullptr;
    }
    if (m_pEmpty) {
        m_pEmpty->DestroyWindow();
        delete m_pEmpty;
        m_pEmpty = nullptr;
    }
}

BOOL CMenuHost::DestroyWindow() {
    DestroyPage();
    return CDialog::DestroyWindow();
}

void CMenuHost::SaveVisiblePage() {
    if (!m_pPage)
        return;
    switch (m_pTabs[m_nCurTab].nStore) {
    case MENU_STORE_PAGE:
        m_pPage->SaveData();
        break;
    case MENU_STORE_EXCHANGE:
        // The flag is set whether or not a value differed. The tenancy comes first, so a host
        // holding both records flags only the tenancy.
        m_pPage->UpdateData(TRUE);
        if (m_pCust)
            m_pCust->m_dwFlags |= RECORD_MODIFIED;
        else if (m_pBuilding)
            m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        break;
    case MENU_STORE_NONE:
        break;
    }
}

// ---- processing windows ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuWindow, CDialog)
ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
END_MESSAGE_MAP()

CMenuWindow::CMenuWindow(UINT nIDTemplate, CWnd* pParent, const MENU_CATEGORY* pCategories,
                         int nCategories)
    : CDialog(nIDTemplate, pParent), m_nCategory(0), m_bCheck(FALSE), m_pHost(nullptr),
      m_nHostStartTab(0), m_pCategories(pCategories), m_nCategories(nCategories) {}

CMenuWindow::~CMenuWindow() {
    delete m_pHost;
}

void CMenuWindow::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_MENU_CAT_FIRST, m_nCategory);
    DDX_Check(pDX, IDC_MENU_CHECK, m_bCheck);
}

BOOL CMenuWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // Category buttons are recognised by the table here, ahead of the base class's command
        // handling. m_nCategory is not updated on this path, so OnCategoryChange still finds the
        // former category in it until it reads the controls.
        for (int i = 0; i < m_nCategories; ++i) {
            if (m_pCategories[i].nButton == nID) {
                OnCategoryChange();
                return TRUE;
            }
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMenuWindow::InitGuideAndPicture() {
    // SetGuideText drops its text until this control is attached, so this has to run before the
    // first host is created or the first page's guide sentence is lost.
    m_guide.SubclassDlgItem(IDC_MENU_GUIDE, this);
    m_picture.SubclassDlgItem(IDC_MENU_PICTURE, this);
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return;
    const CStringArray& arrImages = pAgency->GetMenuImages();
    const INT_PTR n = arrImages.GetSize();
    // An empty list must stop here, as the remainder below would divide by zero. With 5 pictures a
    // random value of 13 picks index 3.
    if (n <= 0)
        return;
    srand(static_cast<unsigned>(time(nullptr)));
    m_picture.LoadPicture(arrImages[rand() % n]);
    m_picture.Invalidate();
}

BOOL CMenuWindow::IsCategoryBuilt(int nCategory) const {
    return nCategory >= 0 && nCategory < m_nCategories &&
           m_pCategories[nCategory].pfnCreateHost != nullptr;
}

void CMenuWindow::EnableCategory(int nCategory, BOOL bEnable) {
    if (nCategory < 0 || nCategory >= m_nCategories)
        return;
    if (CWnd* pButton = GetDlgItem(static_cast<int>(m_pCategories[nCategory].nButton)))
        pButton->EnableWindow(bEnable && IsCategoryBuilt(nCategory));
}

BOOL CMenuWindow::IsCategoryEnabled(int nCategory) const {
    if (nCategory < 0 || nCategory >= m_nCategories)
        return FALSE;
    CWnd* pButton = GetDlgItem(static_cast<int>(m_pCategories[nCategory].nButton));
    return pButton && pButton->IsWindowEnabled();
}

void CMenuWindow::CreateCategoryHost() {
    if (!IsCategoryBuilt(m_nCategory))
        return;
    // The pointer is simply overwritten, so the former host must have gone through
    // DestroyCategoryHost first. The records and start tab are set before Create, whose
    // OnInitDialog uses them.
    m_pHost = m_pCategories[m_nCategory].pfnCreateHost(this);
    m_pHost->m_pBuilding = GetHostBuilding();
    m_pHost->m_pCust = GetHostCust();
    m_pHost->m_nStartTab = m_nHostStartTab;
    // Cleared even if Create then fails, so a start tab serves one attempt and the next host opens
    // on tab 0.
    m_nHostStartTab = 0;
    if (!m_pHost->Create(m_pHost->GetTemplateID(), this)) {
        delete m_pHost;
        m_pHost = nullptr;
        return;
    }
    CRect rect;
    GetDlgItem(IDC_MENU_PLACE)->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_pHost->MoveWindow(&rect, TRUE);
    m_rcHost = rect;
    m_pHost->ShowWindow(SW_SHOW);
}

void CMenuWindow::DestroyCategoryHost() {
    if (!m_pHost)
        return;
    m_pHost->DestroyWindow();
    delete m_pHost;
    m_pHost = nullptr;
}

BOOL CMenuWindow::DestroyWindow() {
    DestroyCategoryHost();
    return CDialog::DestroyWindow();
}

void CMenuWindow::OnOK() {
    // Refreshes m_nCategory and m_bCheck from the controls first, because the category is passed
    // to the store routine on the next line.
    UpdateData(TRUE);
    SaveCurrentPage(m_nCategory);
    EndDialog(IDOK);
}

void CMenuWindow::SetGuideText(LPCSTR lpszText) {
    if (m_guide.GetSafeHwnd())
        m_guide.SetStatusText(lpszText);
}

void CMenuWindow::StoreCheckFlag(DWORD& dwFlags, BOOL bCheck) {
    const DWORD kCheck = 0x20000000;
    // Starting from 0x5, a set check gives 0x20000005 plus RECORD_MODIFIED. Repeating the call
    // with the same check leaves the word as it is, so an unchanged flag does not mark the record.
    const DWORD dwNew = bCheck ? (dwFlags | kCheck) : (dwFlags & ~kCheck);
    if (dwNew != dwFlags)
        dwFlags = dwNew | RECORD_MODIFIED;
}

LRESULT CMenuWindow::OnPowerBroadcast(WPARAM wParam, LPARAM) {
    // Other power events skip the cancel and get only the default handling.
    if (wParam == PBT_APMSUSPEND)
        OnCancel();
    return Default();
}
