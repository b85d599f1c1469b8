// "水道検針端末" of the tool bar: the exchange file "MERROW.DAT" of the meter rounds, made
// before them and read back after them.
#include "app/PocketDir.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "ledger/MeterExchange.h"
#include "model/Building.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "toolkit/ProcessDlg.h"
#include "toolkit/ShortMessage.h"

namespace {

// Makes the meter data file from the store or reads a filled-in one back, depending on the choice
// in the first dialog. Both directions share one exchange object, which holds the records, the
// layout and the texts on what was left out. The app layout asks for the path through a file
// dialog, while the other uses the fixed name in the configured folder. Making collects first and
// saves afterwards; reading opens first, applies the results and then redraws the views.
const char kFilter[] = "検針データ|*.DAT||";
const char kFileName[] = "MERROW.DAT";

// The progress box of the collection, naming the building at hand in its caption; its
// Cancel stops the collection before anything is written.
class CMeterProgressBox : public CMeterProgress {
public:
    explicit CMeterProgressBox(CWnd* pOwner) : m_pOwner(pOwner), m_pBox(nullptr) {}
    // Closes the box on every way out of the owner's scope, including the early return after a
    // failed or cancelled collection.
    ~CMeterProgressBox() override { End(); }
    // A copy would hold the same box pointer, and both destructors would then destroy one window.
    CMeterProgressBox(const CMeterProgressBox&) = delete;
    CMeterProgressBox& operator=(const CMeterProgressBox&) = delete;

    void Begin(int nSteps) override {
        if (m_pBox)
            return;
        m_pBox = new CProcessDlg(m_pOwner);
        // The maximum is kept at 1 or more, so a run with 0 steps still gets a valid range.
        m_pBox->m_nMax = nSteps > 0 ? nSteps : 1;
        m_pBox->m_strText = "水道検針用のデータを作成中です・・・";
        if (!m_pBox->Create()) {
            // Without a window there is no DestroyWindow to make the box delete itself, so it is
            // freed by hand. The collection goes on without a box: the other methods test the
            // pointer, and IsCancelled then stays FALSE.
            delete m_pBox;
            m_pBox = nullptr;
            return;
        }
        m_pBox->SetWindowText("水道検針用データ作成");
    }
    void ShowBuilding(const CString& strName, int nIndex, int nCount) override {
        if (!m_pBox)
            return;
        CString strCaption;
        // Building 3 of 12 named "A" gives the caption "A(3/12)".
        strCaption.Format("%s(%d/%d)", static_cast<LPCSTR>(strName), nIndex, nCount);
        m_pBox->SetWindowText(strCaption);
    }
    void Step(int nPos) override {
        if (m_pBox)
            m_pBox->SetPos(nPos);
    }
    BOOL IsCancelled() const override { return m_pBox && m_pBox->m_bCancel; }
    void End() {
        if (m_pBox)
            m_pBox->DestroyWindow(); // the box deletes itself
        // Cleared because the object is gone; a second End, such as the destructor's, then does
        // nothing.
        m_pBox = nullptr;
    }

private:
    CWnd* m_pOwner;
    // Null before Begin, after End and when the window could not be created.
    CProcessDlg* m_pBox;
};

CString OtherFolderFile() {
    const CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    return (pApp ? pApp->m_strOtherDir : CString(".")) + "\\" + kFileName;
}

CString OtherFolder() {
    const CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    return pApp ? pApp->m_strOtherDir : CString(".");
}

void Tell(const CString& strText, UINT nType) {
    // An empty text shows nothing, so callers can pass the left-out and skipped texts without
    // testing them.
    if (!strText.IsEmpty())
        AfxMessageBox(strText, MB_OK | nType);
}

} // namespace

CBuilding* CTavelinDoc::FindBuildingById(int nId) {
    // Linear search; the pointer returned still belongs to the store, and an unknown id gives
    // null.
    for (INT_PTR i = 0; i < m_buildingStore.m_arrBuildings.GetSize(); ++i)
        if (m_buildingStore.m_arrBuildings[i]->m_nBuildingId == static_cast<DWORD>(nId))
            return m_buildingStore.m_arrBuildings[i];
    return nullptr;
}

void CTavelinDoc::OnWaterMeter() {
    CPocketDir dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    CDate today;
    today.SetToday();
    CMeterExchange exchange(m_buildingStore, CMeterExchange::LayoutOfSettings(), today);
    const BOOL bApp = exchange.m_nLayout == CMeterExchange::layoutApp;

    if (dlg.m_nChoice == 0) {
        {
            // The inner block ends the progress box before the save dialog or a message appears.
            CMeterProgressBox progress(AfxGetMainWnd());
            if (!exchange.Collect(&progress))
                return;
        }
        CString strPath = OtherFolderFile();
        if (bApp) {
            CFileDialog save(FALSE, "DAT", kFileName,
                             OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER, kFilter,
                             AfxGetMainWnd());
            const CString strFolder = OtherFolder();
            // The dialog structure keeps only the pointer, so strFolder must be a named variable
            // that outlives DoModal.
            save.m_ofn.lpstrInitialDir = strFolder;
            if (save.DoModal() != IDOK)
                return;
            strPath = save.GetPathName();
        }
        if (!exchange.Save(strPath))
            return;
        CString strDone;
        strDone.Format("水道検針用のデータを作成しました（%d棟）",
                       static_cast<int>(exchange.m_arrRecords.GetSize()));
        Tell(strDone, MB_ICONINFORMATION);
        Tell(exchange.GetLeftOutText(), MB_ICONEXCLAMATION);
        Tell(exchange.GetSkippedText(), MB_ICONEXCLAMATION);
        return;
    }

    CString strPath = OtherFolderFile();
    if (bApp) {
        CFileDialog open(TRUE, "DAT", kFileName,
                         OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER, kFilter,
                         AfxGetMainWnd());
        if (open.DoModal() != IDOK)
            return;
        strPath = open.GetPathName();
    }
    if (!exchange.Open(strPath))
        return;
    CShortMessage* pMessage = new CShortMessage(AfxGetMainWnd());
    pMessage->m_strText = "データ読込中です...";
    if (!pMessage->Create()) {
        // The message is only a courtesy: if its window fails, the results are applied without it.
        delete pMessage;
        pMessage = nullptr;
    }
    exchange.Apply();
    if (pMessage)
        pMessage->DestroyWindow();
    // Runs after Apply so the views draw the new readings; a null sender means no view is left
    // out.
    UpdateAllViews(nullptr);
    CString strDone;
    strDone.Format("検針結果を読み込みました（%d件）", exchange.m_nApplied);
    Tell(strDone, MB_ICONINFORMATION);
    Tell(exchange.GetSkippedText(), MB_ICONEXCLAMATION);
}
