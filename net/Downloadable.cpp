/*
 * Lists the documents offered for one screen and one button, previews one on a double click and
 * returns the selected ones. m_strScreen and m_strButton are the filter; the two combo boxes
 * change them and FillList redraws. Grid rows store no index, so OnPreview and OnOK get from a row
 * to its offer through RowToCandidate, which repeats the filter. The results in m_arrSelected
 * index m_arrKouho.
 */
#include "net/Downloadable.h"

#include "model/TextFile.h"
#include "net/DownloadCalcKv.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/WebAddress.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/download_ids.h"

IMPLEMENT_DYNAMIC(CDownloadable, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDownloadable, "tavelin")

BEGIN_MESSAGE_MAP(CDownloadable, CDialog)
ON_CBN_CLOSEUP(IDC_DOWNLOAD_SCREEN, OnScreenCloseUp)
ON_CBN_CLOSEUP(IDC_DOWNLOAD_BUTTON, OnButtonCloseUp)
ON_NOTIFY(NM_DBLCLK, IDC_DOWNLOAD_LIST, OnPreview)
END_MESSAGE_MAP()

namespace {

const COLORREF kReservedBack = RGB(255, 255, 128);

// A name the server's template folder can hold: no folder, scheme or query in it.
BOOL IsPlainFileName(const CString& s) {
    if (!IsPlainNameInFolder(s) || s[0] == '.')
        return FALSE;
    // Letters, digits, "_", "-" and "." need no escaping in a web address. "form_01.pdf" passes;
    // "a/b.pdf", "a?x=1" and names with Japanese bytes fail.
    for (int i = 0; i < s.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

} // namespace

CDownloadable::CDownloadable(CWnd* pParent) : CDialog(IDD_DOWNLOADABLE, pParent), m_nSelected(0) {}

// The dialog owns its offers, so whoever reads m_arrSelected must use the objects it points at
// before the dialog goes away.
CDownloadable::~CDownloadable() {
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i)
        delete m_arrKouho[i];
    m_arrKouho.RemoveAll();
}

void CDownloadable::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOWNLOAD_LIST, m_grid);
    DDX_Control(pDX, IDC_DOWNLOAD_SCREEN, m_cboScreen);
    DDX_Control(pDX, IDC_DOWNLOAD_BUTTON, m_cboButton);
}

int CDownloadable::AddUnlessFound(CComboBox& combo, const CString& strName) {
    const int nFound = combo.FindString(-1, strName);
    return nFound >= 0 ? nFound : combo.AddString(strName);
}

BOOL CDownloadable::OnInitDialog() {
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {
        {3000, "書類名"}, {1000, "価格(税別)"}, {1000, "作成日"}, {1000, "備考"}};
    SetUpDownloadGrid(m_grid, kColumns, 4, RGB(192, 192, 192));
    m_cboScreen.ResetContent();
    m_cboButton.ResetContent();
    // The screen box gets the screens of all offers, the button box just those buttons that belong
    // to m_strScreen. If no offer has that screen, neither box has a selection and the list is
    // empty.
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i) {
        const CKouho* p = m_arrKouho[i];
        const int nScreen = AddUnlessFound(m_cboScreen, p->m_strScreen);
        if (p->m_strScreen != m_strScreen)
            continue;
        m_cboScreen.SetCurSel(nScreen);
        const int nButton = AddUnlessFound(m_cboButton, p->m_strButton);
        if (p->m_strButton == m_strButton)
            m_cboButton.SetCurSel(nButton);
    }
    FillList();
    return TRUE;
}

// Both FillList and RowToCandidate decide by this test; a filter applied in just one of them would
// make rows point at the wrong offers.
BOOL CDownloadable::Fits(const CKouho& kouho) const {
    return kouho.m_strScreen == m_strScreen && kouho.m_strButton == m_strButton;
}

void CDownloadable::FillList() {
    CWaitCursor wait;
    int nRows = 0;
    // Counted beforehand because the grid is sized before its cells are written.
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i)
        nRows += Fits(*m_arrKouho[i]) ? 1 : 0;
    m_grid.SetRedraw(FALSE);
    // Rows of another filter go whole, selection and all.
    m_grid.SetRows(1);
    m_grid.m_nMouseRow = 0;
    m_grid.SetRows(nRows + 1);
    int r = 0;
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i) {
        const CKouho* p = m_arrKouho[i];
        if (!Fits(*p))
            continue;
        ++r;
        // A reserved offer gets a coloured row, and the fixed text in the last column replaces its
        // own remark.
        const BOOL bReserved = (p->m_bFlag & CKouho::kReserved) != 0;
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < 4; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            switch (c) {
            case 0:
                m_grid.SetText(p->m_strName);
                m_grid.GetCell()->m_nAlign = 1;
                break;
            case 1:
                SetDownloadPriceCell(m_grid, p->m_nPrice);
                break;
            case 2:
                m_grid.SetText(p->m_strDate);
                m_grid.GetCell()->m_nAlign = 1;
                break;
            default:
                m_grid.SetText(bReserved ? CString("お客様専用") : p->m_strRemark);
                m_grid.GetCell()->m_nAlign = 1;
                break;
            }
            m_grid.GetCell()->m_crBack = bReserved ? kReservedBack : RGB(255, 255, 255);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Takes a list item number, counted from 0 without the header, and walks the offers in the order
// FillList shows them. If offers 0, 2 and 5 fit, row 1 gives 2 and row 3 gives -1.
int CDownloadable::RowToCandidate(int nRow) const {
    if (nRow < 0)
        return -1;
    int n = 0;
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i) {
        // n advances for fitting offers alone, because && skips the increment for the others.
        if (Fits(*m_arrKouho[i]) && n++ == nRow)
            return static_cast<int>(i);
    }
    return -1;
}

void CDownloadable::OnScreenCloseUp() {
    const int nSel = m_cboScreen.GetCurSel();
    if (nSel < 0)
        return;
    m_cboScreen.GetLBText(nSel, m_strScreen);
    m_cboButton.ResetContent();
    for (INT_PTR i = 0; i < m_arrKouho.GetSize(); ++i) {
        if (m_arrKouho[i]->m_strScreen == m_strScreen)
            AddUnlessFound(m_cboButton, m_arrKouho[i]->m_strButton);
    }
    // The old button may not exist on the new screen, so the first button listed takes its place
    // before the list is filled.
    m_strButton.Empty();
    if (m_cboButton.GetCount() > 0) {
        m_cboButton.SetCurSel(0);
        m_cboButton.GetLBText(0, m_strButton);
    }
    FillList();
}

void CDownloadable::OnButtonCloseUp() {
    const int nSel = m_cboButton.GetCurSel();
    if (nSel < 0)
        return;
    m_cboButton.GetLBText(nSel, m_strButton);
    FillList();
}

// Accepts a whole web address or a bare file name, which is looked up on the maker's server:
// "form1.pdf" becomes the path "/tavelin_kv/shorui/form1.pdf". On a refusal here rError holds the
// message and rUrl is left untouched.
BOOL CDownloadable::PreviewAddress(const CString& strPreview, CString& rUrl, CString& rError) {
    rError.Empty();
    if (strPreview.Left(4) == "http") {
        // Whatever begins like an address must be a whole web address, never a command.
        if (!AfxIsWebAddress(strPreview)) {
            rError.Format(
                "プレビューのアドレス「%s」は http または https のアドレスではないため開けません。",
                static_cast<LPCSTR>(strPreview));
            return FALSE;
        }
        rUrl = strPreview;
        return TRUE;
    }
    if (!IsPlainFileName(strPreview)) {
        rError.Format("プレビュー「%s」はファイル名として正しくないため開けません。",
                      static_cast<LPCSTR>(strPreview));
        return FALSE;
    }
    return MakeServerUrl(serverMakerWeb, "/tavelin_kv/shorui/" + strPreview, rUrl, rError);
}

void CDownloadable::OnPreview(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // A double click beside the rows arrives with iItem -1, which RowToCandidate passes on as -1.
    const int nIndex = RowToCandidate(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem);
    if (nIndex < 0)
        return;
    const CKouho* p = m_arrKouho[nIndex];
    if (p->m_strPreview.IsEmpty()) {
        AfxMessageBox("プレビューは現在用意されていません");
        return;
    }
    CString strUrl, strError;
    // The address is opened only if PreviewAddress succeeded, so strError comes from whichever
    // step failed.
    if (!PreviewAddress(p->m_strPreview, strUrl, strError) || !AfxOpenWebAddress(strUrl, &strError))
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
}

// Starts from an empty selection on each press, since a press with nothing selected leaves the
// dialog open for another try.
void CDownloadable::OnOK() {
    m_arrSelected.RemoveAll();
    m_nSelected = 0;
    for (int i = 0; i < m_grid.GetItemCount(); ++i) {
        const int nIndex = RowToCandidate(i);
        if (nIndex >= 0 && (m_grid.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) {
            m_arrSelected.Add(static_cast<UINT>(nIndex));
            ++m_nSelected;
        }
    }
    if (m_nSelected == 0) {
        AfxMessageBox("選択されていません");
        return;
    }
    EndDialog(IDOK);
}
