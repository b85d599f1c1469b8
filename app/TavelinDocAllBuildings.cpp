// The document's commands of 補助 > 全建物に対して and the contract-number check: each asks
// through its dialog, then walks the store through CAllBuildingJobs under the progress box
// and says at the end what it changed and what it had to leave.
#include "app/DietOption.h"
#include "app/ReplaceItemName.h"
#include "app/SetPenalty.h"
#include "app/TavelinDoc.h"
#include "app/UnreceiptDate.h"
#include "bank/DebitContractCheck.h"
#include "ledger/AllBuildingJobs.h"
#include "model/Building.h"
#include "model/Res.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/WinApp.h"
#include "toolkit/BoxProgress.h"

// Guards the menu commands below against an empty store and runs them over the buildings in it.
// Input and confirmation come first, so a No or a cancelled dialog returns before a jobs object
// exists and the store stays untouched. The jobs object then does the work in one call and keeps
// its counts and its text on skipped records, which the command reads afterwards for the closing
// message. The contract-number check differs: it hands the store straight to a separate function
// and reports nothing here.
BOOL CTavelinDoc::CheckHasBuildings() const {
    if (m_buildingStore.m_arrBuildings.GetSize() > 0)
        return TRUE;
    AfxMessageBox("先に物件登録を行ってください", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CTavelinDoc::OnArrearsFeeRules() {
    if (!CheckHasBuildings())
        return;
    // The first building's rules are where the editing starts; it edits a copy.
    CRes rules;
    // Index 0 is valid only because CheckHasBuildings has just turned away an empty store, so keep
    // that check first.
    rules = m_buildingStore.m_arrBuildings[0]->m_res;
    CSetPenalty dlg;
    dlg.m_pRes = &rules;
    if (dlg.DoModal() != IDOK)
        return;
    // Asked after the dialog because the rules just edited go to all buildings; a No drops the
    // edited copy along with the local variable.
    if (AfxMessageBox("全ての建物の滞納事務手数料の設定をこの設定にしてもよろしいですか？",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CShowProgress progress("滞納事務手数料を設定しています。しばらくお待ちください…");
    CAllBuildingJobs jobs(m_buildingStore, &progress);
    jobs.CopyPenaltyRules(rules);
    // The progress box is ended before the result is shown, so that it does not stay up behind the
    // message.
    progress.End();
    CString strText;
    strText.Format("滞納事務手数料の設定を建物%d件，部屋%d件で変更しました。",
                   jobs.m_nBuildingsChanged, jobs.m_nTenanciesChanged);
    AfxMessageBox(strText + jobs.GetSkippedText(), MB_OK | MB_ICONINFORMATION);
}

void CTavelinDoc::OnCancelReceiptsOfDay() {
    if (!CheckHasBuildings())
        return;
    if (AfxMessageBox("指定した日の入金を取り消します。よろしいですか？",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CUnreceiptDate dlg;
    dlg.m_nMethod = 0;
    if (dlg.DoModal() != IDOK)
        return;
    CDate day;
    // Text that gives no day ends the command here, before any receipt is touched.
    if (!ReadDayText(dlg.m_strDate, day))
        return;
    CShowProgress progress("入金を取り消しています。しばらくお待ちください…");
    CAllBuildingJobs jobs(m_buildingStore, &progress);
    jobs.CancelReceiptsOfDay(day);
    progress.End();
    CString strText;
    // A count of zero gets its own sentence, but the skipped text is still appended: no receipt
    // cancelled may also mean that some records were left out.
    if (jobs.m_nCounted > 0)
        strText.Format("%d件の入金伝票を取り消しました", jobs.m_nCounted);
    else
        strText = "指定された日の入金はありません";
    AfxMessageBox(strText + jobs.GetSkippedText(), MB_OK | MB_ICONINFORMATION);
}

void CTavelinDoc::OnCancelNextMonthBills() {
    if (!CheckHasBuildings())
        return;
    if (AfxMessageBox("来月分の未入金の請求書を取り消しますか？", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    CDate nextMonth;
    nextMonth.SetToday();
    // The target month is counted from today's date on this PC, so a wrong clock would select
    // other bills.
    nextMonth.NextMonth();
    CShowProgress progress("請求書を取り消しています。しばらくお待ちください…");
    CAllBuildingJobs jobs(m_buildingStore, &progress);
    jobs.CancelNextMonthBills(nextMonth);
    progress.End();
    CString strText;
    strText.Format("終了しました\n\n%d件の請求書を取り消しました。", jobs.m_nTenanciesChanged);
    AfxMessageBox(strText + jobs.GetSkippedText(), MB_OK | MB_ICONINFORMATION);
}

void CTavelinDoc::OnRenameItem() {
    if (!CheckHasBuildings())
        return;
    CReplaceItemName dlg;
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    CShowProgress progress("項目名を変更しています。しばらくお待ちください…");
    CAllBuildingJobs jobs(m_buildingStore, &progress);
    jobs.RenameItem(dlg.m_strOld, dlg.m_strNew);
    progress.End();
    CString strText;
    // The casts matter: Format takes variable arguments, and %s needs a plain character pointer
    // there.
    strText.Format("項目名「%s」を「%s」に，建物%d件，部屋%d件で変更しました。",
                   (LPCSTR)dlg.m_strOld, (LPCSTR)dlg.m_strNew, jobs.m_nBuildingsChanged,
                   jobs.m_nTenanciesChanged);
    AfxMessageBox(strText + jobs.GetSkippedText(), MB_OK | MB_ICONINFORMATION);
}

void CTavelinDoc::OnArchiveOldSlips() {
    if (!CheckHasBuildings())
        return;
    CDietOption dlg;
    if (dlg.DoModal() != IDOK)
        return;
    CDate today;
    today.SetToday();
    const CDate cutoff = ArchiveCutoff(today, dlg.m_nMonths);
    CWaitCursor wait;
    CShowProgress progress("伝票を書庫に移動しています。しばらくお待ちください…");
    CAllBuildingJobs jobs(m_buildingStore, &progress);
    const BOOL bDone = jobs.ArchiveOldSlips(cutoff);
    // Ended before bDone is tested, so the box closes on the failure path too.
    progress.End();
    // A failed archive has said why; the records keep their slips.
    if (!bDone)
        return;
    CString strText;
    strText.Format("建物%d件，部屋%d件の伝票を書庫に移動しました。", jobs.m_nBuildingsChanged,
                   jobs.m_nTenanciesChanged);
    AfxMessageBox(strText + jobs.GetSkippedText(), MB_OK | MB_ICONINFORMATION);
}

void CTavelinDoc::OnCheckDebitContractNo() {
    if (!CheckHasBuildings())
        return;
    CheckDebitContractNumbers(m_buildingStore);
}
