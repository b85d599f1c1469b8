#include "app/NextJob.h"

#include <cstdlib>

#include "model/Building.h"
#include "model/Date.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/backup_ids.h"

IMPLEMENT_DYNAMIC(CShowNextJob, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CShowNextJob, "tavelin")

BEGIN_MESSAGE_MAP(CShowNextJob, CDialog)
ON_BN_CLICKED(IDYES, OnYes)
ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CShowNextJob::CShowNextJob(CWnd* pParent) : CDialog(IDD_SHOW_NEXT_JOB, pParent) {}

void CShowNextJob::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEXT_JOB_PROMPT, m_strPrompt);
}

void CShowNextJob::OnYes() {
    EndDialog(IDYES);
}

void CShowNextJob::OnNo() {
    EndDialog(IDNO);
}

UINT NextTenancyJobPosition(UINT nCode) {
    // The last step of each category of the room processing window that has jobs.
    static const UINT kLastStep[] = {4, 3, 2, 3, 1, 1, 1, 1};
    const UINT nGroup = JobGroup(nCode);
    const UINT nStep = JobStep(nCode);
    if (nGroup > 7)
        return NEXT_JOB_NONE;
    if (nStep < kLastStep[nGroup])
        return MakeJobCode(nGroup, nStep + 1);
    return nGroup >= 6 ? NEXT_JOB_NONE : MakeJobCode(nGroup + 1, 0);
}

UINT CBuilding::GetNextSetupJob(CString& strText, UINT nStart) const {
    if (JobGroup(nStart) != 0 || JobStep(nStart) > 2)
        return NEXT_JOB_NONE;
    const UINT nStep = JobStep(nStart);
    if (nStep == 0) {
        if (m_owner.m_nOwnerId == 0) {
            strText = "家主の設定";
            return MakeJobCode(0, 0);
        }
        if (m_owner.m_account.IsIncomplete()) {
            strText = "家主の口座情報の設定";
            return MakeJobCode(0, 0);
        }
    }
    if (nStep <= 1) {
        if (m_res.m_arrMonthlyItems.GetSize() == 0) {
            strText = "家賃等の設定";
            return MakeJobCode(0, 1);
        }
        if (m_res.m_arrMonthlyItems[0]->m_nAmount == 0) {
            strText = "家賃の設定が行われていません。";
            return MakeJobCode(0, 1);
        }
    }
    // Utilities billed by meter reading need their charge formulas.
    if (m_res.m_nWaterMode > 1 &&
        (m_res.m_strWaterFormula.IsEmpty() || m_res.m_strSewerFormula.IsEmpty())) {
        strText = "水道料金の計算式の設定";
        return MakeJobCode(0, 2);
    }
    if (m_res.m_nGasMode > 1 && m_res.m_strGasFormula.IsEmpty()) {
        strText = "ガス料金の計算式の設定";
        return MakeJobCode(0, 2);
    }
    if (m_res.m_nElecMode > 1 && m_res.m_strElecFormula.IsEmpty()) {
        strText = "電気料金の計算式の設定";
        return MakeJobCode(0, 2);
    }
    return NEXT_JOB_NONE;
}

namespace {

// The date's month with the day a settlement day text names: its number, or the month's
// last day for a text ending in "末"; FALSE for any other text. A day past the month's end
// is its last day.
BOOL DayOfMonth(const CDate& month, const CString& strDay, CDate& result) {
    int nDay = atoi(strDay);
    if (nDay == 0) {
        if (strDay.GetLength() < 2 || strDay.Right(2) != "末")
            return FALSE;
        nDay = month.GetDaysInMonth();
    }
    if (nDay < 1)
        return FALSE;
    result = CDate(static_cast<short>(month.GetYear()), static_cast<short>(month.GetMonth()), 1);
    if (nDay > result.GetDaysInMonth())
        nDay = result.GetDaysInMonth();
    result.m_nDay = static_cast<short>(nDay);
    return TRUE;
}

// Whether `later` is `earlier` or at most three days after it.
BOOL WithinThreeDays(const CDate& earlier, const CDate& later) {
    const int nDays = later.GetDayNumber() - earlier.GetDayNumber();
    return nDays >= 0 && nDays <= 3;
}

} // namespace

UINT CBuilding::GetNextMonthlyJob(CString& strText) const {
    CDate today;
    today.SetToday();
    CDate statement;
    if (!DayOfMonth(today, m_res.m_strStatementDay, statement))
        return NEXT_JOB_NONE;
    // Always the settlement of today's month, whatever month the dates fall in.
    const CBillMonth* pMonth = FindSettlementMonth(today);
    const BYTE nState = pMonth ? pMonth->m_nState : 0;
    if (WithinThreeDays(today, statement) && !(nState & CBillMonth::stateSlipPaid)) {
        strText = "差引費用の入力";
        return MakeJobCode(11, 0);
    }
    if (WithinThreeDays(statement, today) && !(nState & CBillMonth::stateStatementsMade)) {
        strText = "支払明細書・清算書の作成";
        return MakeJobCode(11, 1);
    }
    CDate remit;
    if (!DayOfMonth(today, m_res.m_strRemitDay, remit))
        return NEXT_JOB_NONE;
    if (remit.IsBefore(statement)) {
        CDate next = remit;
        next.NextMonth();
        DayOfMonth(next, m_res.m_strRemitDay, remit);
    }
    if (WithinThreeDays(remit, today) && !(nState & CBillMonth::stateRemitted)) {
        strText = "送金処理";
        return MakeJobCode(11, 3);
    }
    return NEXT_JOB_NONE;
}
