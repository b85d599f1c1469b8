#pragma once
// The updater's window (dialog 102). Its timer waits until the main program has ended,
// then fetches the new program beside the old one, checks its signature, swaps the two by
// renaming and starts the main program. Whatever fails, and whenever the user cancels after
// the main program has ended, the old program stays in place and is the one started. The
// window stays live throughout: the download lets it breathe, and the rename is retried
// from a timer.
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
    // The version of the installed program when no update has recorded one yet.
    CString m_strBaseVersion;

    // The download address of a site (1 ... 4) from the profile; "" when it is not set.
    static CString SiteUrl(int nSite);

protected:
    HICON m_hIcon;

    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnSysCommandMessage(WPARAM wParam, LPARAM lParam);
    // Cancel (and closing the window) while the download or the rename runs stops it and
    // starts the old program; while the main program still runs it ends the updater.
    void OnCancel() override;

    // Fetches and checks the new program once the main program has ended; TRUE when the
    // swap may begin.
    BOOL DownloadProgram();
    // Prepares the swap; FALSE when the old one stays.
    BOOL BeginSwap();
    // One try of the rename; the timer tries again while the old program is still held.
    void TryRename();
    // Puts the download in place after the rename; FALSE when the old one stays.
    BOOL FinishSwap(BOOL* pbKeepWindow);
    // The end of every path after the main program has ended: the download is removed unless
    // it was put in place, the program in the folder is started and the window closes.
    void StartAndClose();

    enum Phase { waitingForMain, downloading, renaming, done };
    Phase m_phase = waitingForMain;
    BOOL m_bCancelled = FALSE;
    int m_nRenameTry = 0;
    CString m_strNewVersion;

    DECLARE_MESSAGE_MAP()
};

// Starts the program in the folder, as the desktop opens it: no arguments, the folder as
// working folder, detached from the updater. FALSE when it could not be started.
BOOL StartProgram(const CString& strProgram, const CString& strFolder);

// Without a display nothing can be shown or confirmed: the update is skipped, and once the
// main program has ended (waiting at most the time given) it is started again from the
// updater's folder. Says why on standard error; the exit status for the updater, non-zero
// when the main program could not be started.
int RunWithoutDisplay(LPCSTR lpszWhy, DWORD dwWaitMs);
