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
#include "toolkit/BoxProgress.h"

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
    CCancelProgress progress(pOwner, "請求書を印刷しています。しばらくお待ちください…",
                             "請求書印刷", TRUE);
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
