#pragma once
// The next-job runner's pieces: the question dialog, the job codes and the order in which a
// tenancy's jobs are walked. A job code is 32 bits: the high word the job group (the room
// processing window's category for tenancy jobs, 0 building set-up, 11 monthly
// settlement), the low word the step in it (the tab for tenancy jobs).
#include "platform/ui/Dialog.h"

class CBuilding;
class CCust;
class CTavelinView;

const UINT NEXT_JOB_NONE = 0x630000; // group 99: nothing to do

inline UINT MakeJobCode(UINT nGroup, UINT nStep) {
    return (nGroup << 16) | (nStep & 0xFFFF);
}
inline UINT JobGroup(UINT nCode) {
    return nCode >> 16;
}
inline UINT JobStep(UINT nCode) {
    return nCode & 0xFFFF;
}

// The tenancy job position after nCode: the next step of its group while the group has
// one, else step 0 of the next group; after the last step of group 6 or 7 (and for any
// code outside groups 0-7) NEXT_JOB_NONE.
UINT NextTenancyJobPosition(UINT nCode);

// Dialog 382: one question with はい, いいえ and キャンセル, each ending it with its id.
class CShowNextJob : public CDialog {
    DECLARE_DYNAMIC(CShowNextJob)
public:
    explicit CShowNextJob(CWnd* pParent = nullptr);

    CString m_strPrompt;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

// Runs the room processing window over a tenancy the caller has locked, opened at the
// job's category (group) and tab (step). IDOK when it closed with its OK button.
INT_PTR RunRoomWindowForJob(CTavelinView* pView, CBuilding* pBuilding, CCust* pCust, UINT nJob);
