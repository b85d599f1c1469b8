/*
 * Takes one company account through a direct-debit run: the account is picked, CDebitRun builds
 * the records, a window shows them, and bills are marked only when that window reports a save.
 * Bank code "9900" selects the postal file type, build call and window; every other code takes the
 * bank path. Both paths keep one order: build, end the progress box, tell the messages, stop on
 * failure, show, mark.
 */
#include "app/DebitDataCommand.h"

#include "app/PullDownDetail.h"
#include "app/PullDownYubin.h"
#include "app/TavelinApp.h"
#include "bank/DebitRun.h"
#include "bank/SelAccount.h"
#include "model/Account.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ScreenPump.h"
#include "toolkit/BoxProgress.h"

namespace {


// What the run says about single tenancies, in one box.
void Tell(const CStringArray& arrMessages) {
    if (arrMessages.GetSize() == 0)
        return;
    CString strText;
    for (INT_PTR i = 0; i < arrMessages.GetSize(); ++i) {
        if (!strText.IsEmpty())
            strText += "\n";
        strText += arrMessages[i];
    }
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void RunDebitDataCommand(CBuildingStore& store, const CDate& period, CWnd* pParent) {
    // The file's records are gone once the command ends: their pages go back with them.
    struct GiveBackPagesAtEnd {
        // Must stay the first local of the function: locals are destroyed in reverse order, so the
        // run and the file are gone before this gives the pages back.
        ~GiveBackPagesAtEnd() { AfxGiveFreePagesBack(); }
    } pagesBack;
    CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    CEnv& env = pApp->m_env;
    const INT_PTR nAccounts = env.m_arrAccounts.GetSize();
    if (nAccounts == 0) {
        AfxMessageBox("会社の口座情報が入力されていません。\n補助メニュー・会社情報から口座情報を"
                      "入力してください",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int nAccount = 0;
    if (nAccounts > 1) {
        CSelAccount dlg(pParent);
        // The index is checked before it reaches m_arrAccounts. With a single account no dialog
        // appears and index 0 stands.
        if (dlg.DoModal() != IDOK || dlg.m_nSel < 0 || dlg.m_nSel >= nAccounts)
            return;
        nAccount = dlg.m_nSel;
    }
    const CAccount account = *env.m_arrAccounts[nAccount];
    const BOOL bPostal = account.m_strBankCode == "9900";

    CShowProgress progress("引落データを作成しています");
    CDebitRun run(store, period, account, env, &progress);
    if (!bPostal) {
        CFbFile file;
        BOOL bBuilt;
        {
            CWaitCursor wait;
            bBuilt = run.Build(file);
        }
        progress.End();
        Tell(run.m_arrMessages);
        if (!bBuilt) {
            AfxMessageBox(run.m_strError, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CPullDownDetail dlg(pParent);
        dlg.m_pFbFile = &file;
        dlg.m_pStore = &store;
        {
            // The inner braces end the record together with the window, while file, whose address
            // it holds, is still alive.
            CDocRecordScope record(pApp, docRecordDebitFile, &file);
            dlg.DoModal();
        }
        if (dlg.m_bSaved) {
            // The messages of the build have already been told; the second box is for what
            // MarkWritten adds.
            run.m_arrMessages.RemoveAll();
            run.MarkWritten(file);
            Tell(run.m_arrMessages);
        }
        return;
    }
    CFbYubinFile file;
    BOOL bBuilt;
    {
        CWaitCursor wait;
        bBuilt = run.BuildPostal(file);
    }
    progress.End();
    Tell(run.m_arrMessages);
    if (!bBuilt) {
        AfxMessageBox(run.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CPullDownYubin dlg(pParent);
    dlg.m_pYubinFile = &file;
    dlg.m_pStore = &store;
    {
        CDocRecordScope record(pApp, docRecordPostalDebitFile, &file);
        dlg.DoModal();
    }
    if (dlg.m_bSaved) {
        run.m_arrMessages.RemoveAll();
        run.MarkWritten(file);
        Tell(run.m_arrMessages);
    }
}
