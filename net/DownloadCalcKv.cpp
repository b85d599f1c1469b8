/*
 * Lets the user filter the offered formulas by kind and prefecture and pick some of them.
 * OnInitDialog fills the choices and the grid, OnFilterCloseUp reads the choices back, and both
 * end in FillList, which records the shown offers in m_arrShown. OnOK uses that array to turn
 * selected rows into indexes of m_arrKouho. The two free functions also serve the document
 * download list.
 */
#include "net/DownloadCalcKv.h"

#include "model/Agency.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/download_ids.h"

IMPLEMENT_DYNAMIC(CDownloadCalcKv, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDownloadCalcKv, "tavelin")

BEGIN_MESSAGE_MAP(CDownloadCalcKv, CDialog)
ON_CBN_CLOSEUP(IDC_DOWNLOAD_KIND, OnFilterCloseUp)
ON_CBN_CLOSEUP(IDC_DOWNLOAD_PREF, OnFilterCloseUp)
END_MESSAGE_MAP()

// The server's list numbers its kinds from 0 in this order; the resource lists none, so
// without these the kind filter could never be chosen.
const char* const CDownloadCalcKv::kKinds[] = {"上水道", "下水道"};
// Must match the array above, since OnInitDialog loops by this count.
const int CDownloadCalcKv::kKindCount = 2;

// FillList compares these texts exactly with an offer's m_strPref, so a changed spelling would
// hide that prefecture's offers.
const char* const CDownloadCalcKv::kPrefectures[] = {
    "北海道", "青森県", "岩手県", "秋田県",   "宮城県", "山形県",   "福島県",   "新潟県",
    "群馬県", "栃木県", "茨城県", "埼玉県",   "千葉県", "東京都",   "神奈川県", "山梨県",
    "長野県", "静岡県", "富山県", "石川県",   "福井県", "岐阜県",   "愛知県",   "三重県",
    "滋賀県", "京都府", "奈良県", "和歌山県", "大阪府", "兵庫県",   "鳥取県",   "岡山県",
    "島根県", "広島県", "山口県", "香川県",   "徳島県", "愛媛県",   "高知県",   "福岡県",
    "大分県", "佐賀県", "長崎県", "熊本県",   "宮崎県", "鹿児島県", "沖縄県"};
const int CDownloadCalcKv::kPrefectureCount = 47;

namespace {

int GridPoint() {
    const CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->m_nGridPoint : 12;
}

} // namespace

// Writes to the grid's current cell, so the caller sets row and column and calls ValidateCells
// first.
void SetDownloadPriceCell(CFlxGrid& grid, int nPrice) {
    if (nPrice == 0) {
        grid.SetText("無料");
        grid.GetCell()->m_nAlign = 4;
    } else {
        grid.SetText(FormatMoney(nPrice));
        grid.GetCell()->m_nAlign = 7;
    }
}

void SetUpDownloadGrid(CFlxGrid& grid, const CFlxColumn* pColumns, int nCount, COLORREF crBack) {
    grid.SetRedraw(FALSE);
    grid.SetCols(nCount);
    // Leaves the header row alone; FillList adds the data rows.
    grid.SetRows(1);
    grid.m_nRow = grid.m_nRowSel = 0;
    grid.ValidateCells();
    const int nPoint = GridPoint();
    grid.SetRowHeight(nPoint);
    const CAgency* pAgency = GetAgency();
    const int nSpace = pAgency ? pAgency->m_nGridSpace : 0;
    // A list view makes its rows at least as tall as its small image list. With a font size of 12
    // and a spacing of 3, the one-pixel-wide images are 17 high; from a spacing of 5 on, the list
    // is left as it is.
    if (nSpace < 5) {
        // Rows at least five pixels taller than the font, whatever the row spacing setting.
        grid.m_imlRowHeight.DeleteImageList();
        grid.m_imlRowHeight.Create(1, nPoint + 5, ILC_COLOR, 0, 1);
        grid.SetImageList(&grid.m_imlRowHeight, LVSIL_SMALL);
    }
    grid.m_nSelMode = 1;
    grid.m_bSelByList = TRUE;
    grid.SetBkColor(crBack);
    grid.SetHeaderColumns(pColumns, nCount);
    grid.SetRedraw(TRUE);
}

CDownloadCalcKv::CDownloadCalcKv(CWnd* pParent)
    : CDialog(IDD_DOWNLOAD_CALC, pParent), m_nSelected(0), m_nKind(0) {}

void CDownloadCalcKv::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOWNLOAD_LIST, m_grid);
    DDX_Control(pDX, IDC_DOWNLOAD_KIND, m_cboKind);
    DDX_Control(pDX, IDC_DOWNLOAD_PREF, m_cboPref);
    DDX_CBIndex(pDX, IDC_DOWNLOAD_KIND, m_nKind);
    DDX_CBString(pDX, IDC_DOWNLOAD_PREF, m_strPref);
}

BOOL CDownloadCalcKv::OnInitDialog() {
    // The choices must be there before the data exchange shows m_nKind and m_strPref.
    CWnd* pKind = GetDlgItem(IDC_DOWNLOAD_KIND);
    CWnd* pPref = GetDlgItem(IDC_DOWNLOAD_PREF);
    // The boxes are reached through GetDlgItem because m_cboKind and m_cboPref are not attached
    // until the data exchange in CDialog::OnInitDialog. The grid is attached there too, so its
    // set-up has to follow that call.
    if (pKind && pPref) {
        CComboBox* pKindBox = static_cast<CComboBox*>(pKind);
        CComboBox* pPrefBox = static_cast<CComboBox*>(pPref);
        pKindBox->ResetContent();
        for (int i = 0; i < kKindCount; ++i)
            pKindBox->AddString(kKinds[i]);
        pPrefBox->ResetContent();
        for (int i = 0; i < kPrefectureCount; ++i)
            pPrefBox->AddString(kPrefectures[i]);
    }
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {
        {1000, "計算式"}, {4500, "説明"}, {1000, "金額"}, {1000, "作成日"}, {3000, "備考"}};
    SetUpDownloadGrid(m_grid, kColumns, 5, RGB(128, 128, 128));
    FillList();
    return TRUE;
}

// Keeps m_arrShown and the grid in step: data row r shows m_arrKouho[m_arrShown[r - 1]]. If offers
// 0 and 2 of three match the filter, m_arrShown is {0, 2} and grid row 2 shows offer 2.
void CDownloadCalcKv::FillList() {
    CWaitCursor wait;
    m_arrShown.RemoveAll();
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i) {
        const CKouhoCalc* p = m_arrKouho[i];
        // With no kind chosen m_nKind is -1, which the cast turns into 255.
        if (p->m_strPref == m_strPref && p->m_nKind == static_cast<BYTE>(m_nKind))
            m_arrShown.Add(static_cast<UINT>(i));
    }
    const int nRows = static_cast<int>(m_arrShown.GetSize());
    m_grid.SetRedraw(FALSE);
    // Rows of another filter go whole, selection and all.
    m_grid.SetRows(1);
    m_grid.m_nMouseRow = 0;
    m_grid.SetRows(nRows + 1);
    for (int r = 1; r <= nRows; ++r) {
        const CKouhoCalc* p = m_arrKouho[m_arrShown[r - 1]];
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 5; ++c) {
            // SetText and GetCell work on the current cell, so the position is set and validated
            // before each one is written.
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            switch (c) {
            case 0:
                m_grid.SetText(p->m_strFuncName);
                m_grid.GetCell()->m_nAlign = 1;
                break;
            case 1:
                m_grid.SetText(p->m_strDescription);
                m_grid.GetCell()->m_nAlign = 1;
                break;
            case 2:
                SetDownloadPriceCell(m_grid, p->m_nPrice);
                break;
            // The date and remark columns stay blank.
            default:
                m_grid.SetText("");
                break;
            }
            m_grid.GetCell()->m_crBack = RGB(255, 255, 255);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CDownloadCalcKv::OnFilterCloseUp() {
    UpdateData(TRUE);
    FillList();
}

void CDownloadCalcKv::OnOK() {
    m_arrSelected.RemoveAll();
    m_nSelected = 0;
    // List items count from 0 without the header, so item i belongs to m_arrShown[i], not to grid
    // row i.
    for (int i = 0; i < m_grid.GetItemCount() && i < m_arrShown.GetSize(); ++i) {
        if (m_grid.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            m_arrSelected.Add(m_arrShown[i]);
            ++m_nSelected;
        }
    }
    // With nothing selected the dialog stays open and the user can choose again.
    if (m_nSelected == 0) {
        AfxMessageBox("選択されていません");
        return;
    }
    EndDialog(IDOK);
}
