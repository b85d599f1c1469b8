#pragma once
// The folder choice of the options: OK takes only a folder that holds at least one entry
// fitting m_strFilter ("*.*" lets any folder through, since the entries for the folder
// itself and its parent fit it). The status line shows the folder in view, shortened.
#include "platform/shell/FolderDialog.h"

class CMyFolderDialog : public CFolderDialog {
    DECLARE_DYNAMIC(CMyFolderDialog)
public:
    // NULL stands for an empty start folder and for the filter "*.*"; nFlags is unused.
    CMyFolderDialog(LPCSTR lpszInitialFolder = nullptr, UINT nFlags = 0, CWnd* pOwner = nullptr,
                    LPCSTR lpszFilter = nullptr);

    // IDOK with m_strFolder set to the chosen folder; IDCANCEL leaves it the start folder.
    INT_PTR DoModal() override;

    // What the status line shows for a folder: at most 35 bytes, then "...".
    static CString StatusText(const CString& strFolder);

    CString m_strInitialFolder;
    using CFolderDialog::m_strFolder;
    CString m_strFilter;

protected:
    BOOL OnSelChanged(const CString& strFolder, CString* pStatus) const;
};
