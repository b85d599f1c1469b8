/*
 * Lets the user choose rooms and an upload mode, runs the upload through m_sender and sums up the
 * outcome. m_pDoc has to be set before the dialog opens, as OnInitDialog lists its candidate
 * rooms; it also disables sending while the account is incomplete. The dialog and m_sender both
 * point to the progress window, so CloseProgress releases it and clears both pointers.
 * SaveListingChanges stands apart from the dialog and finds the records to write back by their
 * RECORD_MODIFIED flags.
 */
#include "app/SendWebKv.h"

#include "app/TavelinApp.h"
#include "editors/PictureDlg.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "net/ListingAccount.h"
#include "net/ListingTexts.h"
#include "net/SendProcessKv.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/listing_ids.h"
#include "resources/tavelin/picture_ids.h"

IMPLEMENT_DYNAMIC(CSendWebKv, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSendWebKv, "tavelin")

BEGIN_MESSAGE_MAP(CSendWebKv, CDialog)
ON_BN_CLICKED(IDC_SENDWEB_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_SENDWEB_SEND, OnSend)
ON_BN_CLICKED(IDC_SENDWEB_ACCOUNT, OnMailSettings)
ON_BN_CLICKED(IDC_SENDWEB_IMAGE, OnImageSettings)
END_MESSAGE_MAP()

namespace {

// The flags SaveListingChanges carries from memory onto the locked record; the record's other
// flags stay as the lock delivered them.
const DWORD kListingBits = CCust::LISTED | CCust::ADD | CCust::EDIT | CCust::REMOVE;
const char kNoPassword[] = "物件情報を送信するメールのパスワードがこのPCにありません"
                           "（キーリングが使えないときは保存されません）。"
                           "「送信設定...」でもう一度設定してください。";

CEnv& Env() {
    return static_cast<CTavelinApp*>(AfxGetApp())->m_env;
}

} // namespace

CSendWebKv::CSendWebKv(CWnd* pParent)
    : CDialog(IDD_SEND_WEB_KV, pParent), m_pDoc(nullptr), m_nMode(0), m_pProgress(nullptr) {}

CSendWebKv::~CSendWebKv() {
    // A failed preparation leaves the progress window open, so it may still exist here; m_sender
    // is still alive for its pointer to be cleared.
    CloseProgress();
}

void CSendWebKv::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SENDWEB_ROOMS, m_listRooms);
    DDX_Radio(pDX, IDC_SENDWEB_MODE_FULL, m_nMode);
}

BOOL CSendWebKv::OnInitDialog() {
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_listRooms.ResetContent();
    CBuildingArray* pBuildings = m_pDoc ? &m_pDoc->m_arrBuildings : nullptr;
    for (INT_PTR b = 0; pBuildings && b < pBuildings->GetSize(); ++b) {
        CBuilding* pBuilding = pBuildings->GetAt(b);
        pBuilding->LoadTenants();
        for (INT_PTR r = 0; r < pBuilding->m_arrTenants.GetSize(); ++r) {
            const CCust* pCust = pBuilding->m_arrTenants[r];
            if (pCust && IsListingCandidate(*pCust))
                m_listRooms.AddString(pCust->m_res.m_strBuildingName + " " +
                                      pCust->m_res.m_strRoomNo);
        }
    }
    // No account disables sending without a message; OnMailSettings enables it once an account has
    // been fetched.
    if (Env().m_strListingAccount.IsEmpty()) {
        GetDlgItem(IDC_SENDWEB_SEND)->EnableWindow(FALSE);
    } else if (Env().m_bListingAuth && Env().m_strListingPassword.IsEmpty()) {
        // The account logs in but its password is not known (no key ring kept it): a mail
        // without the login would be refused, or worse, taken by a server that asks none.
        GetDlgItem(IDC_SENDWEB_SEND)->EnableWindow(FALSE);
        AfxMessageBox(kNoPassword, MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

void CSendWebKv::OnSelectAll() {
    const int n = m_listRooms.GetCount();
    for (int i = 0; i < n; ++i)
        m_listRooms.SetSel(i, TRUE);
}

void CSendWebKv::CloseProgress() {
    // A live window frees its object on destruction, so a delete as well would free it twice. An
    // object without a window is deleted directly; for a null pointer that does nothing.
    if (m_pProgress && m_pProgress->GetSafeHwnd())
        m_pProgress->DestroyWindow(); // deletes itself
    else
        delete m_pProgress;
    m_pProgress = nullptr;
    m_sender.m_pProgress = nullptr;
}

void CSendWebKv::OnCancel() {
    CloseProgress();
    CDialog::OnCancel();
}

void CSendWebKv::OnSend() {
    if (!UpdateData(TRUE))
        return;
    // Checked again because OnMailSettings enables the button without looking at the password.
    if (Env().m_bListingAuth && Env().m_strListingPassword.IsEmpty()) {
        AfxMessageBox(kNoPassword, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Without a selection a full upload clears the service's list and a changed-rooms upload
    // removes every room: one click (or Enter on the defaults) must not empty the listing.
    if (m_listRooms.GetSelCount() == 0 &&
        (m_nMode == 0 || (m_nMode == 1 && m_listRooms.GetCount() > 0)) &&
        AfxMessageBox("選択がないため、掲載中の物件をすべて削除します。よろしいですか？",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Only the pictures this dialog's earlier upload made; the temporary folder holds
    // others' files too.
    m_sender.DeleteMadeFiles();
    CWaitCursor wait;
    // The log of an attempt whose preparation failed may still be open; it goes before the new one
    // is made.
    CloseProgress();
    m_pProgress = new CSendProcessKv(this);
    // A progress window that cannot be created does not stop the upload: the pointer becomes null,
    // and the later uses here test for that.
    if (!m_pProgress->Create()) {
        delete m_pProgress;
        m_pProgress = nullptr;
    }
    m_sender.m_pProgress = m_pProgress;
    m_sender.AddLog("物件データを送信します。");
    m_sender.InitDataPath();
    m_sender.m_pList = &m_listRooms;
    m_sender.m_nMode = m_nMode;
    m_sender.m_pDoc = m_pDoc;
    if (!m_sender.PrepareData())
        return; // the log stays beside the dialog; the user may try again
    m_sender.RunMailing();
    // Read before CloseProgress, which frees the object holding the flag.
    const BOOL bCancelled = m_pProgress && m_pProgress->m_bCancel;
    if (m_pProgress)
        m_pProgress->Wait(2000);
    CloseProgress();
    // The boxes speak of one less than m_nCount: 4 gives 3, and 0 stays 0 instead of becoming -1.
    const int nBlocks = m_sender.m_nCount > 0 ? m_sender.m_nCount - 1 : 0;
    CString strText;
    // Rooms sent without a picture that could not be converted, with the reason; they go
    // again on the next 高速更新.
    CString strLeftOut;
    if (m_sender.m_arrLeftOut.GetSize() > 0)
        strLeftOut = ListingFailureLines(m_sender.m_arrLeftOut) +
                     "\n画像を添付できなかった物件は、次回の高速更新でもう一度送信します。";
    // Success needs all three: no stop, no failure and enough accepted mails. With nBlocks 3 and 2
    // accepted, the dialog stays open and reports 1 unsent, even if m_nFailed is 0. Pictures left
    // out do not prevent success; they add their lines and turn the icon into a warning.
    if (!bCancelled && m_sender.m_nFailed == 0 && m_sender.m_nAccepted >= nBlocks) {
        strText.Format("物件情報の送信が完了しました。%d件を送信しました。", nBlocks);
        AfxMessageBox(strText + strLeftOut,
                      MB_OK | (strLeftOut.IsEmpty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        EndDialog(IDOK);
        return;
    }
    if (bCancelled)
        strText.Format("送信を中止しました。%d件中%d件を送信しました。", nBlocks,
                       m_sender.m_nAccepted);
    else
        strText.Format("%d件中%d件を送信しました。%d件は送信できませんでした。", nBlocks,
                       m_sender.m_nAccepted, nBlocks - m_sender.m_nAccepted);
    strText += ListingFailureLines(m_sender.m_arrFailures);
    strText += "\n送信できなかった物件の状態は変えていません。もう一度送信してください。";
    strText += strLeftOut;
    AfxMessageBox(strText);
}

CString ListingFailureLines(const CStringArray& arrFailures) {
    // A dead server refuses every mail: the box names the first few, the log holds them all.
    const INT_PTR kShown = 8;
    CString strLines;
    for (INT_PTR i = 0; i < arrFailures.GetSize() && i < kShown; ++i)
        strLines += "\n" + arrFailures[i];
    // Ten failures give eight lines and ほか2件; exactly eight give no such line.
    if (arrFailures.GetSize() > kShown) {
        CString strMore;
        strMore.Format("\nほか%d件（SendWebLog.txtに記録しました）",
                       static_cast<int>(arrFailures.GetSize() - kShown));
        strLines += strMore;
    }
    return strLines;
}

void CSendWebKv::OnMailSettings() {
    UpdateData(TRUE);
    if (FetchListingAccount(Env()))
        GetDlgItem(IDC_SENDWEB_SEND)->EnableWindow(TRUE);
}

void CSendWebKv::OnImageSettings() {
    CEnv& env = Env();
    CImageOption dlg(IDD_IMAGE_OPTION, this);
    dlg.m_bAutoLevel = env.m_bAutoLevel == 1 ? 1 : 0;
    // The setting holds tenths: 18 is shown as 1.8.
    dlg.m_fGamma = static_cast<float>(env.m_nGammaX10) / 10;
    dlg.m_nJpegQuality = env.m_nJpegQuality;
    dlg.m_bThumbnailIsFloorPlan = env.m_bThumbFloorPlan;
    if (dlg.DoModal() != IDOK)
        return;
    env.m_bAutoLevel = dlg.m_bAutoLevel ? 1 : 0;
    env.m_nGammaX10 = static_cast<int>(dlg.m_fGamma * 10);
    env.m_nJpegQuality = dlg.m_nJpegQuality;
    env.m_bThumbFloorPlan = dlg.m_bThumbnailIsFloorPlan;
    env.Save();
}

void SaveListingChanges(CBuildingStore& store) {
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        for (INT_PTR r = 0; r < pBuilding->m_arrTenants.GetSize(); ++r) {
            CCust* pCust = pBuilding->m_arrTenants[r];
            if (!pCust || !(pCust->m_dwFlags & RECORD_MODIFIED))
                continue;
            // Taken before LockTenant, since reading the record again would replace the bits the
            // upload set.
            const DWORD dwBits = pCust->m_dwFlags & kListingBits;
            // The lock reads the record again when another PC changed its file meanwhile;
            // the listing bits are then put onto what that PC saved.
            CCust* pLocked = pBuilding->LockTenant(static_cast<int>(r), TRUE);
            // A record that cannot be locked is skipped, and the loop goes on with the next.
            if (!pLocked)
                continue;
            // Clearing all four bits first also carries removals: a file with ADD and memory with
            // only LISTED end as LISTED alone, the other flags untouched. RECORD_MODIFIED is set
            // again because a freshly read record need not have it.
            pLocked->m_dwFlags = (pLocked->m_dwFlags & ~kListingBits) | dwBits | RECORD_MODIFIED;
            pBuilding->UnlockTenant(pLocked);
        }
        if (!(pBuilding->m_dwFlags & RECORD_MODIFIED))
            continue;
        // Copied before LockBuilding, which may read the record again; only the coordinates are
        // carried over, so other changes saved to the building meanwhile remain.
        const CString strLatitude = pBuilding->m_res.m_strLatitude;
        const CString strLongitude = pBuilding->m_res.m_strLongitude;
        CBuilding* pLocked = store.LockBuilding(b, TRUE, FALSE);
        if (!pLocked)
            continue;
        pLocked->m_res.m_strLatitude = strLatitude;
        pLocked->m_res.m_strLongitude = strLongitude;
        pLocked->m_dwFlags |= RECORD_MODIFIED;
        store.UnlockBuilding(pLocked);
    }
}
