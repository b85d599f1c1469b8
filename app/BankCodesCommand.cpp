// The command "銀行コード...": the bank list edits the application's bank master in place;
// closing it with 閉じる writes BANK.DAT when anything in the master changed. Esc writes
// nothing, but the changes stay in memory for a later 閉じる.
#include "app/BankEntry.h"
#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"

void CTavelinApp::OnBankCodes() {
    const DWORD kBankMasterModified = 0x20;
    CBankEntry dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK || !(m_dwModified & kBankMasterModified))
        return;
    // Once written the master is no longer ahead of the file: a later 閉じる with nothing
    // changed must not write this PC's copy over another PC's newer one.
    if (m_bankInfo.Save())
        m_dwModified &= ~kBankMasterModified;
    else
        AfxMessageBox(
            "銀行コードを保存できませんでした。\n変更は次に「閉じる」で閉じたときに保存します。",
            MB_OK | MB_ICONEXCLAMATION);
}
