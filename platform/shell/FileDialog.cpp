/*
 * Runs a file name prompt and turns what was typed into a full path. The constructor copies its
 * arguments and DoModal builds the template, after which OnInitDialog shows the bare name and OnOK
 * joins it to the starting folder and checks the result. Only OnOK sets m_strPath, which the name,
 * extension, title and folder getters then split, so they are meaningful after DoModal has
 * returned IDOK.
 */
#include "platform/shell/FileDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/ui/Styles.h"

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// A leading separator covers both rooted and network paths; a drive counts only with a separator
// after the colon, as in "C:\a".
bool IsAbsolute(const CString& s)
{
    return (!s.IsEmpty() && (s[0] == '\\' || s[0] == '/')) ||
           (s.GetLength() >= 3 && s[1] == ':' && (s[2] == '\\' || s[2] == '/'));
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                         DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpen(bOpenFileDialog)
{
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    m_strFileName = lpszFileName ? lpszFileName : "";
    m_strFilter = lpszFilter ? lpszFilter : "";
    // An open dialog has the must-exist flags whatever the caller passes. OnOK reads Flags from
    // m_ofn, so changes made before DoModal still count.
    m_ofn.Flags = dwFlags | (bOpenFileDialog ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0u);
    m_ofn.lpstrFilter = m_strFilter;
    m_ofn.lpstrDefExt = lpszDefExt;
}

CString CFileDialog::GetFilterText() const
{
    CString f = m_strFilter;
    while (f.Right(1) == "|")
        f = f.Left(f.GetLength() - 1);
    return f;
}

// A non-empty lpstrInitialDir wins over the folder part of the offered name. With neither, the
// result is empty and OnOK leaves a relative name as typed.
CString CFileDialog::GetInitialFolder() const
{
    if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir)
        return m_ofn.lpstrInitialDir;
    int n = FindLastPathSeparator(m_strFileName);
    return n >= 0 ? m_strFileName.Left(n) : CString();
}

CString CFileDialog::GetFileName() const
{
    int n = FindLastPathSeparator(m_strPath);
    return n >= 0 ? m_strPath.Mid(n + 1) : m_strPath;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int n = name.ReverseFind('.');
    return n >= 0 ? name.Mid(n + 1) : CString();
}

// Cuts at the last dot only: "a.tar.gz" gives the title "a.tar" and the extension "gz".
CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int n = name.ReverseFind('.');
    return n >= 0 ? name.Left(n) : name;
}

CString CFileDialog::GetFolderPath() const
{
    int n = FindLastPathSeparator(m_strPath);
    return n >= 0 ? m_strPath.Left(n) : CString();
}

INT_PTR CFileDialog::DoModal()
{
    CResDialog t;
    t.rect = CRect(0, 0, 260, 60);
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The title is read here rather than in the constructor, so it may be set in m_ofn up to this
    // call.
    t.strCaption = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle)
                                    : CString(m_bOpen ? "ファイルを開く" : "名前を付けて保存");
    t.strFont = "ＭＳ Ｐゴシック";
    t.nFontSize = 9;
    AddControl(t, "Static", "ファイル名(&N):", 0xFFFF, 8, 10, 56, 10, SS_LEFT);
    AddControl(t, "Edit", "", IDC_FILE_NAME, 66, 8, 186, 12,
               ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    AddControl(t, "Button", m_bOpen ? "開く(&O)" : "保存(&S)", IDOK, 146, 38, 50, 14,
               BS_DEFPUSHBUTTON | WS_TABSTOP);
    AddControl(t, "Button", "キャンセル", IDCANCEL, 202, 38, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return DoModalIndirect(t);
}

BOOL CFileDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    int n = FindLastPathSeparator(m_strFileName);
    SetDlgItemText(IDC_FILE_NAME, n >= 0 ? m_strFileName.Mid(n + 1) : m_strFileName);
    return TRUE;
}

void CFileDialog::OnOK()
{
    CString name;
    GetDlgItemText(IDC_FILE_NAME, name);
    name.Trim();
    if (name.IsEmpty())
        return;
    CString path = name;
    CString folder = GetInitialFolder();
    // Typing "report" with the folder "C:\data" and the default extension "txt" gives
    // "C:\data\report", then "C:\data\report.txt".
    if (!IsAbsolute(path) && !folder.IsEmpty())
        path = (folder.Right(1) == "\\" || folder.Right(1) == "/" ? folder : folder + "\\") + name;
    // The dot is looked for only after the last separator, so one in a folder name does not pass
    // for an extension. Adding the extension leaves sep valid for the checks below.
    int sep = FindLastPathSeparator(path);
    if (!m_strDefExt.IsEmpty() && path.Mid(sep + 1).Find('.') < 0)
        path += "." + m_strDefExt;
    DWORD attr = GetFileAttributes(path);
    // A directory of that name does not count as an existing file, so opening one is refused.
    bool bExists = attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
    CString text;
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !bExists) {
        text.Format("%s\nファイルが見つかりません。ファイル名を確認してください。",
                    (LPCSTR)UserPath(name));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!m_bOpen && sep > 0) {
        DWORD dir = GetFileAttributes(path.Left(sep));
        if (dir == INVALID_FILE_ATTRIBUTES || !(dir & FILE_ATTRIBUTE_DIRECTORY)) {
            text.Format("%s\nフォルダが見つかりません。", (LPCSTR)UserPath(path.Left(sep)));
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (!m_bOpen && bExists && (m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
        text.Format("%s は既に存在します。\n上書きしますか?", (LPCSTR)path.Mid(sep + 1));
        if (AfxMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    // Reached only when every check has passed; the earlier returns keep the dialog open and
    // m_strPath unchanged.
    m_strPath = path;
    EndDialog(IDOK);
}
