/*
 * Asks for a remittance date and target, then runs owner remittance, closing of past months and
 * settlement updates over buildings named by store index. Ask opens the dialog and hands back a
 * date that OnOK has already checked. Each run takes a building's edit lock, leaves it alone when
 * the store reports read-only, changes it in memory and lets UnlockBuilding write it. Remittance
 * depends on that order, because the transfer request is queued only after the write has
 * succeeded.
 */
#include "ledger/SendOwner.h"

#include <memory>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "model/FurikomiData.h"
#include "model/FurikomiList.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/settle_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CSendOwner, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSendOwner, "tavelin")

BEGIN_MESSAGE_MAP(CSendOwner, CDialog)
ON_BN_CLICKED(IDC_SEND_DATE_CHOICE, OnDateChoice)
END_MESSAGE_MAP()

CSendOwner::CSendOwner(CWnd* pParent)
    : CDialog(IDD_SEND_OWNER, pParent), m_nTarget(targetSelected) {}

// DDX_Radio stores the zero-based position within the radio group that starts at IDC_SEND_ALL, so
// the order of the buttons in the dialog resource must match targetAll and targetSelected.
void CSendOwner::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SEND_ALL, m_nTarget);
    DDX_Text(pDX, IDC_SEND_DATE, m_strDate);
}

BOOL CSendOwner::OnInitDialog() {
    // The base call copies the members into the controls, so the values set by Ask before DoModal
    // show up here. The bitmap is a member because the button uses its handle without owning it.
    CDialog::OnInitDialog();
    // Without the picture the button keeps its mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_SEND_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    return TRUE;
}

namespace {

// A whole date: a text that stops before its day, or has none, reads as no date at all.
BOOL ReadDate(const CString& strText, CDate& date) {
    // Cleared first, so a failed parse cannot leave the caller's earlier date looking like a
    // result.
    date = CDate();
    ParseDateText(strText, date, FALSE);
    return date.m_nYear >= 1900 && date.m_nMonth >= 1 && date.m_nDay >= 1;
}

} // namespace

void CSendOwner::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Parsed only as a test; Ask reads the same text again once the dialog has closed.
    CDate date;
    if (!ReadDate(m_strDate, date)) {
        AfxMessageBox("日付の指定が不正です", MB_OK);
        if (CWnd* pEdit = GetDlgItem(IDC_SEND_DATE))
            pEdit->SetFocus();
        return;
    }
    CDialog::OnOK();
}

void CSendOwner::OnDateChoice() {
    RunDateChoice(this, m_strDate);
}

BOOL CSendOwner::Ask(CWnd* pParent, CDate& date, int& nTarget) {
    CSendOwner dlg(pParent);
    CDate today;
    today.SetToday();
    dlg.m_strDate = FormatDateText(today, FALSE);
    dlg.m_nTarget = targetSelected;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The result needs no check: OnOK lets the dialog end with IDOK only for a text ReadDate
    // accepts. After a cancel both outputs keep the caller's values.
    ReadDate(dlg.m_strDate, date);
    nTarget = dlg.m_nTarget;
    return TRUE;
}

// The tab shows this month's deduction slip from the moment it opens, but a lock re-reads
// the file: the slip is made again under the lock, so that it is written, and charged, with
// the building's next save.
void KeepMonthDeductions(CBuilding& building) {
    if (building.m_res.m_bBrokerageOnly)
        return;
    // One slip without statePaid, of whatever month, is enough to leave the list alone; an empty
    // list goes on to make one.
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i)
        if (!(building.m_arrSettlements[i]->m_nState & CBillMonth::statePaid))
            return;
    CDate today;
    today.SetToday();
    // Growth of the list tells whether a slip was made: 3 before and 4 after flags the building, 3
    // and 3 causes no write.
    const INT_PTR nBefore = building.m_arrSettlements.GetSize();
    building.MakeDeductions(today, today);
    if (building.m_arrSettlements.GetSize() != nBefore)
        building.m_dwFlags |= RECORD_MODIFIED;
}

int RemitBuildings(CBuildingStore& store, const std::vector<INT_PTR>& indexes, const CDate& date) {
    int nRemitted = 0;
    CStringArray arrSkipped;
    // An index outside the store has no name to report and is passed over silently.
    auto name = [&](INT_PTR nIndex) {
        if (nIndex >= 0 && nIndex < store.m_arrBuildings.GetSize())
            arrSkipped.Add(store.m_arrBuildings[nIndex]->m_res.m_strBuildingName);
    };
    for (INT_PTR nIndex : indexes) {
        CBuilding* pBuilding = store.LockBuilding(nIndex, TRUE, TRUE);
        if (!pBuilding) {
            name(nIndex);
            continue;
        }
        if (store.m_bReadOnly) {
            store.UnlockBuilding(pBuilding);
            name(nIndex);
            continue;
        }
        // Must come before the transfer is created, so that this month's slip is already in the
        // building when the remittance is worked out.
        KeepMonthDeductions(*pBuilding);
        CFurikomiData* pRequest = nullptr;
        pBuilding->CreateOwnerTransfer(date, TRUE, TRUE, &pRequest);
        // Owns the request from here, so the failed-write path below deletes it instead of queuing
        // it.
        std::unique_ptr<CFurikomiData> request(pRequest);
        if (!store.UnlockBuilding(pBuilding)) {
            // Not written: the remittance never happened. The file's own state comes back
            // into memory and the owner is not sent money the building does not show.
            pBuilding->Reload();
            // What was just reloaded equals the file; a flag left set would mark it as a change
            // still to be written.
            pBuilding->m_dwFlags &= ~RECORD_MODIFIED;
            name(nIndex);
            continue;
        }
        ++nRemitted;
        if (request)
            GetAgency()->GetFurikomiList().AddRequest(request.release());
    }
    if (arrSkipped.GetSize() > 0) {
        CString strText =
            "次の物件は他のパソコンで使用中か書き込めないため，送金処理をしませんでした。";
        for (INT_PTR i = 0; i < arrSkipped.GetSize(); ++i)
            strText += "\n" + arrSkipped[i];
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    }
    return nRemitted;
}

int SetPastAsRemittedIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes) {
    int nDone = 0;
    for (INT_PTR nIndex : indexes) {
        CBuilding* pBuilding = store.LockBuilding(nIndex, TRUE, TRUE);
        if (!pBuilding)
            continue;
        if (!store.m_bReadOnly) {
            pBuilding->SetPastAsRemitted();
            ++nDone;
        }
        store.UnlockBuilding(pBuilding);
    }
    return nDone;
}

BOOL UpdateSettlementIn(CBuildingStore& store, INT_PTR nIndex, BOOL bLockTenants) {
    CBuilding* pBuilding = store.LockBuilding(nIndex, TRUE, TRUE);
    if (!pBuilding)
        return FALSE;
    if (!store.m_bReadOnly) {
        KeepMonthDeductions(*pBuilding);
        pBuilding->UpdateSettlement(bLockTenants);
    }
    // The unlock stands first in the condition so that it runs even for a read-only store.
    return store.UnlockBuilding(pBuilding) && !store.m_bReadOnly;
}
