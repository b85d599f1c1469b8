#pragma once
// The folder chooser. The model holds the folder in an edit (IDC_FOLDER_NAME) and a status
// line (IDC_FOLDER_STATUS); a check given by the caller decides, for every folder the user
// comes to, whether OK may take it and what the status line says (a folder must exist in
// any case). The screen shows the desktop's folder chooser and offers its choice to the
// same check. Paths are in the program's spelling, without a trailing separator.
#include <functional>

#include "platform/shell/CommonDialog.h"

#define IDC_FOLDER_NAME 14145
#define IDC_FOLDER_STATUS 14146

class CFolderDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFolderDialog)
public:
    // TRUE when the folder may be chosen; pStatus gets the text for the status line.
    typedef std::function<BOOL(const CString& strFolder, CString* pStatus)> Check;

    CFolderDialog(LPCSTR lpszTitle, LPCSTR lpszStartFolder, CWnd* pParentWnd = nullptr);

    void SetCheck(Check check) { m_check = std::move(check); }
    INT_PTR DoModal() override;
    CString GetFolderPath() const { return m_strFolder; }
    CString GetStartFolder() const { return m_strStart; }
    // What the check says of a folder (also used by the screen).
    BOOL Accepts(const CString& strFolder, CString* pStatus) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strTitle;
    CString m_strStart;
    CString m_strFolder;
    Check m_check;
};
