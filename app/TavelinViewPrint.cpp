// 請求書印刷 (ファイル > 印刷 > 請求書): the conditions, then the invoice run over the
// document's buildings under a progress box that can stop it, and a closing note naming the
// rooms another PC held.
#include <memory>

#include "app/DemandCond.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "documents/ReplaceDoc.h"
#include "ledger/BillDocuments.h"
#include "ledger/BillPrintRun.h"
#include "model/Agency.h"
#include "model/Date.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "toolkit/BoxProgress.h"

CBillDocuments* CTavelinView::s_pBillDocuments = nullptr;

namespace {

// The invoices through the program's document generator: the screen's 請求書 documents,
// chosen once for the whole run and printed for each tenancy.
class CGeneratorBillDocuments : public CBillDocuments {
public:
    explicit CGeneratorBillDocuments(CReplaceDoc& gen) : m_gen(gen) {}
    void BeginRun() override {
        m_pRun.reset();
        m_pRun = std::make_unique<CDocumentRun>(m_gen, TRUE);
    }
    int PrintInvoices(CBuilding& building, CCust& cust) override {
        return m_gen.GenerateForButton("処理/家賃管理/未処理請求", "請求書", "*請求書*.*",
                                       &building, &cust, 1, 0);
    }
    void EndRun() override { m_pRun.reset(); }

private:
    CReplaceDoc& m_gen;
    std::unique_ptr<CDocumentRun> m_pRun;
};

} // namespace

void CTavelinView::OnPrintBills() {
    CTavelinDoc* pDoc = GetDocument();
    CAgency* pAgency = GetAgency();
    if (!pDoc || (!s_pBillDocuments && !pAgency))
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
    // Tests hand in their own documents; the program makes them with its generator.
    std::unique_ptr<CGeneratorBillDocuments> pGenerated;
    CBillDocuments* pDocuments = s_pBillDocuments;
    if (!pDocuments) {
        pGenerated = std::make_unique<CGeneratorBillDocuments>(pAgency->GetReplaceDoc());
        pDocuments = pGenerated.get();
    }
    CBillPrintRun run(pDoc->m_buildingStore, *pDocuments, today, &progress);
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
