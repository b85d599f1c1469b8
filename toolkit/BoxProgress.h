#pragma once
// The progress boxes that long jobs over the buildings (CJobProgress) show over the program:
// one without Cancel for jobs that run to their end once asked, one whose Cancel the job polls.
// Each box opens at the job's Begin and closes with End (or the object), before the closing
// message.
#include "platform/core/String.h"
#include "toolkit/JobProgress.h"

class CWnd;
class CShowProcess;
class CProcessDlg;

class CShowProgress : public CJobProgress {
public:
    explicit CShowProgress(LPCSTR lpszText);
    ~CShowProgress() override;
    CShowProgress(const CShowProgress&) = delete;
    CShowProgress& operator=(const CShowProgress&) = delete;

    // A second Begin (a job of two passes) starts the bar again with its own count.
    void Begin(int nSteps) override;
    void Step(int nPos) override;
    void End();

private:
    CString m_strText;
    CShowProcess* m_pBox;
};

class CCancelProgress : public CJobProgress {
public:
    // bDisableOwner: the owner takes no input while the job runs, as under a modal dialog,
    // so that no command changes the store under the job.
    CCancelProgress(CWnd* pOwner, LPCSTR lpszText, LPCSTR lpszCaption, BOOL bDisableOwner);
    ~CCancelProgress() override;
    CCancelProgress(const CCancelProgress&) = delete;
    CCancelProgress& operator=(const CCancelProgress&) = delete;

    void Begin(int nSteps) override;
    void Step(int nPos) override;
    BOOL IsCancelled() const override;
    void End();

private:
    CWnd* m_pOwner;
    CString m_strText;
    CString m_strCaption;
    BOOL m_bDisableOwner;
    CProcessDlg* m_pBox;
    BOOL m_bReenable;
    int m_nStep;
};
