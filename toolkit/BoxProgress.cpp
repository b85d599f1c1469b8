/*
 * Puts a progress box on the screen in Begin, moves it in Step and takes it down in End, which the
 * destructors call too. m_pBox is null whenever no box is up; Step and End check it, so a job runs
 * on when its box could not be created.
 */
#include "toolkit/BoxProgress.h"

#include "platform/ui/ScreenPump.h"
#include "platform/ui/WinApp.h"
#include "toolkit/ProcessDlg.h"
#include "toolkit/ShowProcess.h"

CShowProgress::CShowProgress(LPCSTR lpszText) : m_strText(lpszText), m_pBox(nullptr) {}

CShowProgress::~CShowProgress() {
    End();
}

void CShowProgress::Begin(int nSteps) {
    if (m_pBox) {
        m_pBox->m_progress.SetRange32(0, nSteps > 0 ? nSteps : 1);
        m_pBox->m_progress.SetPos(0);
        return;
    }
    m_pBox = new CShowProcess(AfxGetMainWnd());
    m_pBox->m_nMax = nSteps > 0 ? nSteps : 1;
    m_pBox->m_strText = m_strText;
    if (!m_pBox->Create()) {
        // No window came up that could delete the object, so it is freed here.
        delete m_pBox;
        m_pBox = nullptr;
    }
}

void CShowProgress::Step(int nPos) {
    if (!m_pBox)
        return;
    m_pBox->m_progress.SetPos(nPos);
    AfxPumpScreenNowAndThen();
}

void CShowProgress::End() {
    if (m_pBox)
        m_pBox->DestroyWindow(); // the box deletes itself
    m_pBox = nullptr;
}

CCancelProgress::CCancelProgress(CWnd* pOwner, LPCSTR lpszText, LPCSTR lpszCaption,
                                 BOOL bDisableOwner)
    : m_pOwner(pOwner), m_strText(lpszText), m_strCaption(lpszCaption),
      m_bDisableOwner(bDisableOwner), m_pBox(nullptr), m_bReenable(FALSE), m_nStep(1) {}

CCancelProgress::~CCancelProgress() {
    End();
}

void CCancelProgress::Begin(int nSteps) {
    if (m_pBox)
        return;
    m_pBox = new CProcessDlg(m_pOwner);
    m_pBox->m_nMax = nSteps > 0 ? nSteps : 1;
    m_pBox->m_strText = m_strText;
    if (!m_pBox->Create()) {
        delete m_pBox;
        m_pBox = nullptr;
        return;
    }
    m_pBox->SetWindowText(m_strCaption);
    // The screen is let through a few hundred times, whatever the number of steps.
    m_nStep = nSteps > 300 ? nSteps / 300 : 1;
    // Set only if the owner was enabled until now, so that End leaves an owner disabled by others
    // as it was.
    m_bReenable = m_bDisableOwner && m_pOwner && m_pOwner->IsWindowEnabled();
    if (m_bReenable)
        m_pOwner->EnableWindow(FALSE);
}

void CCancelProgress::Step(int nPos) {
    // 1000 steps give an m_nStep of 3: positions 0, 3, 6 and so on reach the box.
    if (m_pBox && nPos % m_nStep == 0)
        m_pBox->SetPos(nPos);
}

BOOL CCancelProgress::IsCancelled() const {
    return m_pBox && m_pBox->m_bCancel;
}

void CCancelProgress::End() {
    // The owner is enabled before the box goes; otherwise Windows could activate another program's
    // window.
    if (m_bReenable)
        m_pOwner->EnableWindow(TRUE);
    m_bReenable = FALSE;
    if (m_pBox)
        m_pBox->DestroyWindow(); // the box deletes itself
    m_pBox = nullptr;
}
