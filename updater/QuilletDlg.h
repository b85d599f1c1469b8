#pragma once
// The updater's window (dialog 102). Its timer waits until the main program has ended,
// then fetches the new program beside the old one, checks its signature, swaps the two by
// renaming and starts the main program. Whatever fails, the old program stays in place
// and is the one started.
#include <string>

#include "platform/ui/Dialog.h"
#include "resources/quillet/updater_ids.h"

class CQuilletDlg : public CDialog {
public:
    enum { IDD = IDD_QUILLET_DIALOG };
    explicit CQuilletDlg(CWnd* pParent = nullptr);

    // The folder of both programs, with its trailing separator: the updater's own folder.
    CString m_strProgramDir;
    // How often the old program is tried to be renamed, a second apart, before giving up.
    int m_nRenameTries;

    // The download address of a site (1 ... 4) from the profile; "" when it is not set.
    static CString SiteUrl(int nSite);

protected:
    HICON m_hIcon;

    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);

    // The update once the main program has ended; FALSE when nothing may be started.
    BOOL UpdateProgram();
    // Puts the checked download in place of the program; FALSE when the old one stays.
    BOOL SwapPrograms(const CString& strNew, const CString& strProgram, const CString& strOld,
                      BOOL* pbKeepWindow);

    DECLARE_MESSAGE_MAP()
};

// Starts the program in the folder, as the desktop opens it: no arguments, the folder as
// working folder, detached from the updater. FALSE when it could not be started.
BOOL StartProgram(const CString& strProgram, const CString& strFolder);
