/*
 * Lets the user type a folder and judges it at every change. Edits arrive in OnCommand, which
 * passes the trimmed text to Accepts, shows the status and enables or disables OK. OnOK runs the
 * same test again before it stores m_strFolder, so the result does not rest on the button's state.
 */
#include "platform/shell/FolderDialog.h"

#include "platform/io/FileSystem.h"
#include "platform/ui/Styles.h"

IMPLEMENT_DYNAMIC(CFolderDialog, CCommonDialog)

namespace {

// Strips repeated separators but keeps a root whole: "C:\data\\" becomes "C:\data", while "C:\"
// and "\" stay as they are.
CString WithoutTrailingSeparator(CString s)
{
    while (s.GetLength() > 1 && (s.Right(1) == "\\" || s.Right(1) == "/") &&
           !(s.GetLength() == 3 && s[1] == ':'))
        s = s.Left(s.GetLength() - 1);
    return s;
}

} // namespace

CFolderDialog::CFolderDialog(LPCSTR lpszTitle, LPCSTR lpszStartFolder, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_strTitle(lpszTitle ? lpszTitle : "フォルダの選択"),
      m_strStart(lpszStartFolder ? lpszStartFolder : "")
{
}

// Existence is tested first, so the caller's check sees only existing directories. Without a
// check, any such directory is accepted.
BOOL CFolderDialog::Accepts(const CString& strFolder, CString* pStatus) const
{
    DWORD attr = GetFileAttributes(strFolder);
    if (strFolder.IsEmpty() || attr == INVALID_FILE_ATTRIBUTES ||
        !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        if (pStatus)
            *pStatus = "フォルダが見つかりません。";
        return FALSE;
    }
    // The folder itself is the default status, which stays if the check writes nothing. The check
    // must cope with a null pStatus, because OnOK passes one.
    if (pStatus)
        *pStatus = strFolder;
    return m_check ? m_check(strFolder, pStatus) : TRUE;
}

INT_PTR CFolderDialog::DoModal()
{
    CResDialog t;
    t.rect = CRect(0, 0, 260, 70);
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.strCaption = m_strTitle;
    t.strFont = "ＭＳ Ｐゴシック";
    t.nFontSize = 9;
    AddControl(t, "Static", "フォルダ(&F):", 0xFFFF, 8, 10, 50, 10, SS_LEFT);
    AddControl(t, "Edit", "", IDC_FOLDER_NAME, 60, 8, 192, 12,
               ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AddControl(t, "Static", "", IDC_FOLDER_STATUS, 8, 28, 244, 10, SS_LEFT);
    AddControl(t, "Button", "OK", IDOK, 146, 48, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AddControl(t, "Button", "キャンセル", IDCANCEL, 202, 48, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return DoModalIndirect(t);
}

BOOL CFolderDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    // Setting the text runs the check through EN_CHANGE.
    SetDlgItemText(IDC_FOLDER_NAME, WithoutTrailingSeparator(m_strStart));
    return TRUE;
}

BOOL CFolderDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FOLDER_NAME && HIWORD(wParam) == EN_CHANGE) {
        CString folder, status;
        GetDlgItemText(IDC_FOLDER_NAME, folder);
        BOOL bOK = Accepts(WithoutTrailingSeparator(folder), &status);
        SetDlgItemText(IDC_FOLDER_STATUS, status);
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(bOK);
        return TRUE;
    }
    // Everything else goes to the base class, including the OK and Cancel buttons.
    return CCommonDialog::OnCommand(wParam, lParam);
}

void CFolderDialog::OnOK()
{
    CString folder;
    GetDlgItemText(IDC_FOLDER_NAME, folder);
    folder = WithoutTrailingSeparator(folder);
    if (!Accepts(folder, nullptr))
        return;
    m_strFolder = folder;
    EndDialog(IDOK);
}
