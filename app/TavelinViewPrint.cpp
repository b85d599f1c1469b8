// 請求書印刷 (ファイル > 印刷 > 請求書): the conditions, then the invoice run over the
// document's buildings under a progress box that can stop it, and a closing note naming the
// rooms another PC held.
#include "app/DemandCond.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "ledger/BillDocuments.h"
#include "ledger/BillPrintRun.h"
#include "model/Date.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "toolkit/JobProgress.h"
#include "toolkit/ProcessDlg.h"

namespace {

// The progress box of the run, with its Cancel; the main window takes no input meanwhile,
// as under a modal dialog, so no command changes the store under the run.
class CRunProgress : public CJobProgress {
public:
    explicit CRunProgress(CWnd* pOwner) : m_pOwner(pOwner), m_pBox(nullptr), m_bReenable(FALSE) {}
    ~CRunProgress() override { End(); }
    void Begin(int nSteps) override {
        if (m_pBox)
            return;
        m_pBox = new CProcessDlg(m_pOwner);
        m_pBox->m_nMax = nSteps > 0 ? nSteps : 1;
        m_pBox->m_strText = "請求書を印刷しています。しばらくお待ちください…";
        if (!m_pBox->Create()) {
            delete m_pBox;
            m_pBox = nullptr;
            return;
        }
        m_pBox->SetWindowText("請求書印刷");
        m_bReenable = m_pOwner && m_pOwner->IsWindowEnabled();
        if (m_bReenable)
            m_pOwner->EnableWindow(FALSE);
    }
    void Step(int nPos) override {
        if (m_pBox)
            m_pBox->SetPos(nPos);
    }
    BOOL IsCancelled() const override { return m_pBox && m_pBox->m_bCancel; }
    // Closes the box before the closing note.
    void End() {
        if (m_bReenable)
            m_pOwner->EnableWindow(TRUE);
        m_bReenable = FALSE;
        if (m_pBox)
            m_pBox->DestroyWindow(); // the box deletes itself
        m_pBox = nullptr;
    }

private:
    CWnd* m_pOwner;
    CProcessDlg* m_pBox;
    BOOL m_bReenable;
};

} // namespace

CBillDocuments* CTavelinView::s_pBillDocuments = nullptr;

void CTavelinView::OnPrintBills() {
    CTavelinDoc* pDoc = GetDocument();
    if (!pDoc || !s_pBillDocuments)
        return;
    CDemandCond dlg(this);
    dlg.LoadConditions();
    if (dlg.DoModal() != IDOK)
        return;
    dlg.SaveConditions();

    CWnd* pOwner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
    CRunProgress progress(pOwner);
    CDate today;
    today.SetToday();
    CBillPrintRun run(pDoc->m_buildingStore, *s_pBillDocuments, today, &progress);
    run.m_nFirst = dlg.m_nStart;
    run.m_nLast = dlg.m_nEnd;
    run.m_nSendTo = dlg.m_nSendTo;
    run.Run();
    progress.End();
    // The rows show the tenancies' new stages.
    FillTree();
    if (!run.m_arrSkipped.IsEmpty())
        AfxMessageBox(run.GetSkippedText(), MB_OK | MB_ICONEXCLAMATION);
}
