#include "maintenance/MaintJobEdit.h"

#include "maintenance/ChangeDetail.h"
#include "maintenance/ChargeVoucher.h"
#include "maintenance/CleaningDetail.h"
#include "maintenance/ClemeDetail.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/RecordFile.h"

namespace {

// What a cancelled editor still owes the job: a voucher or an invoice made in it cannot be
// taken back, so the job must say it is billed and which invoice is its own.
template <class TJob, class TDetail>
BOOL KeepAfterCancel(TJob* pJob, const TDetail& dlg, CString TJob::*pText) {
    const BOOL bDemandChanged = dlg.m_strDemandNo != pJob->m_strDemandNo;
    if (!dlg.m_bVoucherMade && !bDemandChanged)
        return FALSE;
    if (dlg.m_bVoucherMade) {
        pJob->m_bInvoiced = 1;
        CChargeVoucher::AppendNote(pJob->*pText, dlg.m_strVoucherNote);
    }
    pJob->m_strDemandNo = dlg.m_strDemandNo;
    return TRUE;
}

// Runs one editor over job nIndex of list (a new job for nIndex < 0). fill/store copy the
// job's fields in and out; pText is the job text a voucher writes its line into.
template <class TJob, class TDetail, class TArray, class TPrepare, class TFinish>
BOOL RunEditor(CWnd* pParent, CBuilding* pBuilding, TArray& list, int nIndex, CString TJob::*pText,
               TPrepare prepare, TFinish finish) {
    if (nIndex >= list.GetSize())
        return FALSE;
    TJob* pJob = nIndex >= 0 ? list[nIndex] : nullptr;
    TDetail dlg(pParent);
    dlg.m_pBuilding = pBuilding;
    if (pJob)
        dlg.FillFrom(*pJob);
    else
        prepare(dlg);
    const BOOL bOK = dlg.DoModal() == IDOK;
    if (pJob) {
        if (bOK)
            dlg.CopyTo(*pJob);
        else if (!KeepAfterCancel(pJob, dlg, pText))
            return FALSE;
        finish(*pJob, FALSE);
    } else {
        // A new job cancelled after its voucher is kept as it was typed: the voucher names it.
        if (!bOK && !dlg.m_bVoucherMade && dlg.m_strDemandNo.IsEmpty())
            return FALSE;
        pJob = new TJob;
        dlg.CopyTo(*pJob);
        finish(*pJob, TRUE);
        list.Add(pJob);
    }
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

} // namespace

int ComputeComplaintState(const CCleme& job) {
    if (job.m_dateDone.m_nYear != 0)
        return CCleme::stateDone;
    if (!job.m_strVendor.IsEmpty())
        return CCleme::stateVendorAsked;
    if (!job.m_strSiteState.IsEmpty())
        return CCleme::stateSiteChecked;
    return CCleme::stateOpen;
}

const char* ComplaintStateText(int nState) {
    static const char* const kTexts[] = {"未処理", "現場確認", "業者依頼", "処理済"};
    return nState >= 0 && nState < 4 ? kTexts[nState] : "";
}

BOOL EditMaintenanceJob(CWnd* pParent, CBuilding* pBuilding, int nKind, int nIndex) {
    if (!pBuilding)
        return FALSE;
    CMaintenance& log = pBuilding->m_maintenance;
    switch (nKind) {
    case MAINT_KIND_CLEME:
        return RunEditor<CCleme, CClemeDetail>(
            pParent, pBuilding, log.m_arrCleme, nIndex, &CCleme::m_strProgress,
            [](CClemeDetail& dlg) {
                CDate today;
                today.SetToday();
                dlg.m_strReceived = FormatDateText(today, FALSE);
            },
            [pBuilding](CCleme& job, BOOL bNew) {
                if (bNew)
                    job.m_strBuildingName = pBuilding->m_res.m_strBuildingName;
                job.m_nState = static_cast<BYTE>(ComputeComplaintState(job));
            });
    case MAINT_KIND_CHANGE:
        return RunEditor<CChange, CChangeDetail>(
            pParent, pBuilding, log.m_arrChange, nIndex, &CChange::m_strDescription,
            [](CChangeDetail&) {},
            [pBuilding](CChange& job, BOOL bNew) {
                if (bNew)
                    job.m_strBuildingName = pBuilding->m_res.m_strBuildingName;
            });
    case MAINT_KIND_CLEANING:
        return RunEditor<CCleaning, CCleaningDetail>(
            pParent, pBuilding, log.m_arrCleaning, nIndex, &CCleaning::m_strDescription,
            [](CCleaningDetail&) {}, [](CCleaning&, BOOL) {});
    default:
        return FALSE;
    }
}
