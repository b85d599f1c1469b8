/*
 * Builds the options tree and swaps one child page at a time. OnInitDialog fills the tree and
 * opens the first real page; later selections reach ShowPage, which closes the old page and makes
 * the new one through CreatePage. Pages write their values into this dialog's copies when they are
 * closed, the last one in DestroyWindow. A row's index in the table, its nPage, its tree item data
 * and the case labels of CreatePage are the same number, so a new row means renumbering all of
 * them.
 */
#include "app/OptionDlg.h"

#include "app/MyOptionDialog.h"
#include "app/OptionAppearance.h"
#include "app/OptionClemeItem.h"
#include "app/OptionListPages.h"
#include "app/OptionOutSource.h"
#include "app/OptionSettingsPages.h"
#include "model/MaintMaster.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/options_ids.h"

IMPLEMENT_DYNAMIC(CMyOptionDialog, CDialog)
IMPLEMENT_DYNAMIC(COptionDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionDlg, "tavelin")

OPTION_PAGE g_optionPages[19] = {
    {0, "全般", TRUE, 0, nullptr},
    {1, "フォルダ", FALSE, IDD_OPTION_DIR, nullptr},
    {2, "日割計算", FALSE, IDD_OPTION_HIWARI, nullptr},
    {3, "年号", FALSE, IDD_OPTION_DATE, nullptr},
    {4, "その他", FALSE, IDD_OPTION_INIT, nullptr},
    {5, "収支報告書", TRUE, 0, nullptr},
    {6, "設定", FALSE, IDD_OPTION_SEISAN, nullptr},
    {7, "退去", TRUE, 0, nullptr},
    {8, "初期項目", FALSE, IDD_OPTION_COSTITEM, nullptr},
    {9, "クレーム処理", TRUE, 0, nullptr},
    {10, "従業員登録", FALSE, IDD_OPTION_EMPLOYEE, nullptr},
    {11, "作業委託業者登録", FALSE, IDD_OPTION_OUTSOURCE, nullptr},
    {12, "新規登録の雛型", FALSE, IDD_OPTION_CLEMEITEM, nullptr},
    {13, "請求書発行", TRUE, 0, nullptr},
    {14, "通信欄", FALSE, IDD_OPTION_INFORMATION, nullptr},
    {15, "更新処理", TRUE, 0, nullptr},
    {16, "設定", FALSE, IDD_OPTION_UPDATE, nullptr},
    {17, "おまけ", TRUE, 0, nullptr},
    {18, "見栄え", FALSE, IDD_OPTION_APPEARANCE, nullptr},
};

namespace {
const int kPageCount = static_cast<int>(sizeof g_optionPages / sizeof g_optionPages[0]);
}

// ShowPage creates each page with the dialog as parent, which is what makes this cast succeed; a
// parent of another type gives null.
COptionDlg* CMyOptionDialog::GetOptionDlg() const {
    return dynamic_cast<COptionDlg*>(GetParent());
}

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_OPTION_TREE, OnSelChanged)
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* pParent)
    : CDialog(IDD_OPTIONS, pParent), m_nCurPage(0), m_pCurPage(nullptr), m_bNoVersionCheck(FALSE),
      m_bWaterAndroid(FALSE), m_bExportBilled(FALSE), m_bDueDebitDay(FALSE), m_bMyPrint(FALSE),
      m_nTimeWait(0), m_bCostItemsLoaded(FALSE), m_bEmployeesLoaded(FALSE),
      m_bClemeItemsLoaded(FALSE), m_bClemeItemsModified(FALSE), m_bOutSourcesLoaded(FALSE) {}

// The vendor array holds plain pointers, so the records are freed here. m_pCurPage is null once
// ClosePage has run, and deleting null does nothing.
COptionDlg::~COptionDlg() {
    delete m_pCurPage;
    CMaintMaster::DeleteOutSources(m_arrOutSources);
}

void COptionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPTION_TREE, m_tree);
}

// The caller owns the new page; ClosePage deletes it.
CMyOptionDialog* COptionDlg::CreatePage(int nPage) {
    switch (nPage) {
    case 1:
        return new COptionDir;
    case 2:
        return new COptionHiwari;
    case 3:
        return new COptionDate;
    case 4:
        return new COptionInit;
    case 6:
        return new COptionSeisan;
    case 8:
        return new COptionCostItem;
    case 10:
        return new COptionEmployee;
    case 11:
        return new COptionOutSource;
    case 12:
        return new COptionClemeItem;
    case 14:
        return new COptionInformation;
    case 16:
        return new COptionUpdate;
    case 18:
        return new COptionAppearance;
    default:
        return nullptr;
    }
}

BOOL COptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HTREEITEM hGroup = TVI_ROOT;
    for (OPTION_PAGE& row : g_optionPages) {
        // A page goes under the group inserted last, so in the table a group must stand before its
        // pages: row 1 lands under row 0.
        HTREEITEM hItem = m_tree.InsertItem(row.pszCaption, row.bGroup ? TVI_ROOT : hGroup);
        m_tree.SetItemData(hItem, static_cast<DWORD_PTR>(row.nPage));
        row.hItem = hItem;
        if (row.bGroup)
            hGroup = hItem;
    }
    m_nCurPage = 0;
    // Row 0 is a group, so this stops at 1.
    while (m_nCurPage < kPageCount && g_optionPages[m_nCurPage].bGroup)
        m_nCurPage++;
    // The notification this sends finds the page already current and does nothing.
    m_tree.SelectItem(g_optionPages[m_nCurPage].hItem);
    const int nFirst = m_nCurPage;
    // ShowPage returns at once for the page that is already current; -1 lets the first page
    // through.
    m_nCurPage = -1;
    ShowPage(nFirst);
    return TRUE;
}

void COptionDlg::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    NMTREEVIEW* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    // A negative page number means that no page has been shown yet.
    if (!pTree->itemNew.hItem || m_nCurPage < 0)
        return;
    ShowPage(static_cast<int>(m_tree.GetItemData(pTree->itemNew.hItem)));
}

void COptionDlg::ShowPage(int nPage) {
    // A group leads to the first page below it: 5 becomes 6, and 9 becomes 10.
    while (nPage >= 0 && nPage < kPageCount && g_optionPages[nPage].bGroup)
        nPage++;
    if (nPage < 0 || nPage >= kPageCount || nPage == m_nCurPage)
        return;
    ClosePage();
    m_nCurPage = nPage;
    m_pCurPage = CreatePage(nPage);
    if (!m_pCurPage)
        return;
    m_pCurPage->Create(g_optionPages[nPage].nIDTemplate, this);
    CRect rect;
    // The placeholder control marks where pages go. Its rectangle comes in screen coordinates,
    // while a child window is placed in its parent's client coordinates.
    GetDlgItem(IDC_OPTION_PLACE)->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_pCurPage->MoveWindow(&rect);
    // After Create, because the page writes to its controls, and before ShowWindow, so that it is
    // filled by the time it is shown.
    m_pCurPage->LoadPage();
    m_pCurPage->ShowWindow(SW_SHOW);
}

void COptionDlg::ClosePage() {
    if (!m_pCurPage)
        return;
    // StorePage reads the controls, so it must run while the window still exists. The pointer is
    // cleared at the end, which makes a second call harmless.
    m_pCurPage->StorePage();
    m_pCurPage->DestroyWindow();
    delete m_pCurPage;
    m_pCurPage = nullptr;
}

BOOL COptionDlg::DestroyWindow() {
    // OK and Cancel alike: the page shown last gives its values to the copies, which reach
    // the application only through the caller's OK branch.
    ClosePage();
    return CDialog::DestroyWindow();
}
