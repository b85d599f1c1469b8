/*
 * Hooks a check into the base folder dialog that shortens the folder in view for the status line
 * and tells whether an entry fits the filter.
 */
#include "toolkit/MyFolderDialog.h"

#include "platform/io/FileFind.h"

IMPLEMENT_DYNAMIC(CMyFolderDialog, CFolderDialog)

namespace {

const int kStatusBytes = 35;

} // namespace

CMyFolderDialog::CMyFolderDialog(LPCSTR lpszInitialFolder, UINT /*nFlags*/, CWnd* pOwner,
                                 LPCSTR lpszFilter)
    : CFolderDialog("選択状態", lpszInitialFolder, pOwner),
      m_strInitialFolder(lpszInitialFolder ? lpszInitialFolder : ""),
      m_strFilter(lpszFilter ? lpszFilter : "*.*")
{
    // The check keeps a pointer to this object, so it must not be called after the object is gone.
    SetCheck([this](const CString& strFolder, CString* pStatus) {
        return OnSelChanged(strFolder, pStatus);
    });
}

CString CMyFolderDialog::StatusText(const CString& strFolder)
{
    if (strFolder.GetLength() <= kStatusBytes)
        return strFolder;
    // Cut before a double-byte character that would straddle the limit.
    int n = 0;
    // With 34 single bytes before a double-byte character, 34 + 2 passes 35, so 34 bytes are kept.
    while (n < kStatusBytes) {
        int len = IsDBCSLeadByte(static_cast<BYTE>(strFolder[n])) ? 2 : 1;
        if (n + len > kStatusBytes)
            break;
        n += len;
    }
    return strFolder.Left(n) + "...";
}

BOOL CMyFolderDialog::OnSelChanged(const CString& strFolder, CString* pStatus) const
{
    if (pStatus)
        *pStatus = StatusText(strFolder);
    CFileFind find;
    BOOL bFound = find.FindFile(strFolder + "\\" + m_strFilter);
    find.Close();
    return bFound;
}

INT_PTR CMyFolderDialog::DoModal()
{
    // Set anew for each showing, so a dialog used twice starts from the initial folder and not
    // from the last choice.
    m_strStart = m_strInitialFolder;
    m_strFolder = m_strInitialFolder;
    return CFolderDialog::DoModal();
}
