// The next-job runner of the main view: proposes the pending work of every building and
// tenancy one item at a time, and opens the window where the item is done.
#include "app/NextJob.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"

namespace {

// The answer to one question; anything but はい and キャンセル counts as いいえ.
INT_PTR Ask(CShowNextJob& dlg, const CString& strPrompt) {
    dlg.m_strPrompt = strPrompt;
    const INT_PTR nAnswer = dlg.DoModal();
    return nAnswer == IDYES || nAnswer == IDCANCEL ? nAnswer : IDNO;
}

} // namespace

void CTavelinView::OnNextJob() {
    CTavelinDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CBuildingStore& store = pDoc->m_buildingStore;
    CShowNextJob dlg(this);
    CString strText;
    CString strPrompt;

    // Every building is read afresh first; the reads replace the room entries that rows
    // point at, so the rows go first and come back after.
    DeleteAllItems();
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
        store.m_arrBuildings[b]->Reload();
    FillTree();

    // A building job opens the building menu window under the building's lock and ends
    // the run.
    auto openBuilding = [&](INT_PTR nIndex) {
        DeleteAllItems();
        if (CBuilding* pLocked = store.LockBuilding(nIndex, TRUE, TRUE)) {
            OpenBuildingMenu(pLocked);
            store.UnlockBuilding(pLocked);
        }
        FillTree();
    };

    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        UINT nCode = pBuilding->GetNextSetupJob(strText, 0);
        while (nCode != NEXT_JOB_NONE) {
            strPrompt.Format("%sの%sを行いますか？", (LPCSTR)pBuilding->m_res.m_strBuildingName,
                             (LPCSTR)strText);
            const INT_PTR nAnswer = Ask(dlg, strPrompt);
            if (nAnswer == IDCANCEL)
                return;
            if (nAnswer == IDYES) {
                openBuilding(b);
                return;
            }
            nCode = pBuilding->GetNextSetupJob(strText, nCode + 1);
        }
    }

    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
            CCust* pCust = pBuilding->m_arrTenants[i];
            if (!pCust || IsDeletedFlags(pCust->m_dwFlags))
                continue;
            UINT nCode = pCust->CheckReadyForBilling(strText, 0);
            while (nCode != NEXT_JOB_NONE) {
                strPrompt.Format("%s(%s)の%sを行いますか？", (LPCSTR)pCust->m_res.m_strBuildingName,
                                 (LPCSTR)pCust->m_res.m_strRoomNo, (LPCSTR)strText);
                const INT_PTR nAnswer = Ask(dlg, strPrompt);
                if (nAnswer == IDCANCEL)
                    return;
                if (nAnswer == IDYES) {
                    CCust* pLocked = pBuilding->LockTenant(static_cast<int>(i));
                    if (!pLocked)
                        return;
                    if (RunRoomWindowForJob(this, pBuilding, pLocked, nCode) == IDOK) {
                        StoreCustAfterMenu(pLocked, pBuilding);
                        SaveChangedDocAssignments();
                    } else {
                        pBuilding->UnlockTenant(pLocked);
                    }
                    pCust = pLocked;
                }
                const UINT nNext = NextTenancyJobPosition(nCode);
                nCode = nNext == NEXT_JOB_NONE ? NEXT_JOB_NONE
                                               : pCust->CheckReadyForBilling(strText, nNext);
            }
        }
    }

    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        if (pBuilding->GetNextMonthlyJob(strText) == NEXT_JOB_NONE)
            continue;
        strPrompt.Format("%sの%sを行いますか？", (LPCSTR)pBuilding->m_res.m_strBuildingName,
                         (LPCSTR)strText);
        const INT_PTR nAnswer = Ask(dlg, strPrompt);
        if (nAnswer == IDCANCEL)
            return;
        if (nAnswer == IDYES) {
            openBuilding(b);
            return;
        }
    }
    AfxMessageBox("特にありません", MB_OK);
}
