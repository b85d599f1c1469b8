#pragma once
// The backup dialog: backup to or restore from a removable drive of this PC. The drives are
// the mounted removable devices (memory sticks, cards); the dialog polls for them once a
// second until it finds one, and "参照..." takes any other folder instead.
#include <functional>
#include <istream>

#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"

class CBackupDir : public CDialog {
    DECLARE_DYNAMIC(CBackupDir)
public:
    explicit CBackupDir(CWnd* pParent = nullptr);

    // Fills the list with the folders where removable devices are mounted, in program
    // spelling. Tests and the screen test put their own list here.
    typedef std::function<void(CStringArray& drives)> DriveLister;
    static DriveLister& Lister();

    int m_nMode; // 0 backup, 1 restore
    CString m_strDrive;
    CString m_strPrompt;
    BOOL m_bOneFile;
    CString m_strFileName;
    CStringArray m_arrDrives; // the texts put into the combo

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnOneFile();
    afx_msg void OnBrowse();
    afx_msg void OnDestroy();
    void PollDrives();
    void StopTimer();

    BOOL m_bTimer;
    DECLARE_MESSAGE_MAP()
};

// The mount folders of the removable devices of this PC, in program spelling.
void ListRemovableDrives(CStringArray& drives);
// The same from the text of a mount table in the form of /proc/self/mountinfo.
void RemovableDrivesOf(std::istream& mountInfo, CStringArray& drives);
