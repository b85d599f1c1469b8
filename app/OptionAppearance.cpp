/*
 * Runs the options page that picks a picture set and the display sizes, and downloads the chosen
 * set's pictures. LoadPage copies the options dialog's values into the page and builds the set
 * list from a CSV fetched from the web server or left by an earlier fetch; StorePage copies the
 * choices back. The update button first posts a request for the set, then fetches its numbered
 * pictures into the dialog's list folder. Transfers share one progress box, whose Cancel flag is
 * polled through the callback in TransferOptions. Set codes pass IsValidCode before they enter a
 * URL or a file name.
 */
#include "app/OptionAppearance.h"

#include <cstdlib>

#include "app/OptionDlg.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/net/Http.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/WinApp.h"
#include "print/CsvFile.h"
#include "resources/tavelin/options_ids.h"
#include "toolkit/ProcessDlg.h"

IMPLEMENT_DYNAMIC(COptionAppearance, CMyOptionDialog)
IMPLEMENT_DIALOG_RESOURCES(COptionAppearance, "tavelin")

namespace {

// Serves as the only list entry when no CSV can be opened, and is the one set whose pictures are
// fetched as JPG rather than GIF.
const char kDefaultSet[] = "VQ";
const int kPicturesPerSet = 5;

// Joins by plain concatenation, so the path must bring its own leading slash.
CString ServerUrl(LPCSTR lpszPath) {
    return COptionAppearance::WebServer() + lpszPath;
}

} // namespace

BEGIN_MESSAGE_MAP(COptionAppearance, CMyOptionDialog)
ON_BN_CLICKED(IDC_OPT_UPDATEIMAGES, OnUpdateImages)
END_MESSAGE_MAP()

COptionAppearance::COptionAppearance()
    : CMyOptionDialog(IDD_OPTION_APPEARANCE), m_bStartMax(FALSE) {}

// An empty result means no server is set: LoadPage then skips the download and OnUpdateImages
// stops with a message.
CString COptionAppearance::WebServer() {
    return MakerWebServerBase();
}

// Accepts only characters that need no escaping in a query and cannot form a path. "VQ" passes;
// "../a" fails at its first dot, and a byte of 0x80 or above, as in Japanese text, fails too. An
// empty code is refused.
BOOL COptionAppearance::IsValidCode(const CString& strCode) {
    if (strCode.IsEmpty())
        return FALSE;
    for (int i = 0; i < strCode.GetLength(); i++) {
        const unsigned char c = static_cast<unsigned char>(strCode[i]);
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

BOOL COptionAppearance::OnInitDialog() {
    CMyOptionDialog::OnInitDialog();
    // The resource script carries no list items, so the page gives them; the lists are
    // sorted as text.
    struct {
        int nID;
        std::initializer_list<LPCSTR> items;
    } lists[] = {{IDC_OPT_VIEWPOINT, {"16", "18", "20", "24"}},
                 {IDC_OPT_GRIDPOINT, {"12", "14", "16", "18"}},
                 {IDC_OPT_GRIDSPACE, {"4", "6", "8", "10", "12"}}};
    // The items must be in place before LoadPage's UpdateData(FALSE) looks for the stored sizes
    // among them. Sorted as text, the spacing list reads 10, 12, 4, 6, 8, so a position in it says
    // nothing about the size; the values travel as strings.
    for (const auto& list : lists) {
        CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(list.nID));
        for (LPCSTR item : list.items)
            pCombo->AddString(item);
    }
    return TRUE;
}

void COptionAppearance::DoDataExchange(CDataExchange* pDX) {
    CMyOptionDialog::DoDataExchange(pDX);
    // Only the control is bound here; the selection is read and set by index in LoadPage,
    // StorePage and OnUpdateImages.
    DDX_Control(pDX, IDC_OPT_IMAGESET, m_cbImageSet);
    DDX_CBString(pDX, IDC_OPT_VIEWPOINT, m_strViewPoint);
    DDX_Check(pDX, IDC_OPT_STARTMAX, m_bStartMax);
    DDX_CBString(pDX, IDC_OPT_GRIDPOINT, m_strGridPoint);
    DDX_CBString(pDX, IDC_OPT_GRIDSPACE, m_strGridSpace);
}

void COptionAppearance::LoadPage() {
    COptionDlg* pDlg = GetOptionDlg();
    m_strCode = pDlg->m_strImagePrefix;

    // Fetched anew each time; when the download fails, the copy of an earlier one is read.
    CString strLocal;
    strLocal.Format("%s\\images.csv", static_cast<LPCSTR>(pDlg->m_strListFolder));
    if (!WebServer().IsEmpty()) {
        const CString strUrl = ServerUrl("/tavelin_kv/images.csv");
        // Drops the cached copy so that the download asks the server again.
        DeleteUrlCacheEntry(strUrl);
        OpenProgress("画像セットの一覧をダウンロードしています・・・", 1);
        AfxHttpDownload(strUrl, strLocal, nullptr, TransferOptions());
        CloseProgress();
    }

    // The combo and both arrays are emptied and filled together, because a combo index is used
    // directly as an index into m_arrCodes. A combo that reordered its entries would pair captions
    // with the wrong codes.
    m_cbImageSet.ResetContent();
    m_arrCaptions.RemoveAll();
    m_arrCodes.RemoveAll();
    int nSelect = -1;
    CCsvFile file;
    if (file.Open(strLocal, CFile::modeRead | CFile::shareDenyNone)) {
        while (file.ReadLine()) {
            CString strCaption, strCode;
            file.GetField(strCaption, 0);
            file.GetField(strCode, 1);
            // The code becomes part of file names and of a request: a set whose code is
            // anything but letters, digits, '_' and '-' is not offered.
            if (!IsValidCode(strCode))
                continue;
            m_arrCaptions.Add(strCaption);
            m_arrCodes.Add(strCode);
            const int nIndex = m_cbImageSet.AddString(strCaption);
            if (strCode == m_strCode)
                nSelect = nIndex;
        }
        file.Close();
        // If no entry matches the stored code, nothing is selected and StorePage leaves the stored
        // prefix as it is.
        if (nSelect >= 0)
            m_cbImageSet.SetCurSel(nSelect);
    } else {
        m_arrCaptions.Add("日本の諺集");
        m_arrCodes.Add(kDefaultSet);
        m_cbImageSet.AddString("日本の諺集");
        m_strCode = kDefaultSet;
    }

    m_strViewPoint = pDlg->m_strViewPoint;
    m_strGridPoint = pDlg->m_strGridPoint;
    m_strGridSpace = pDlg->m_strGridSpace;
    m_bStartMax = pDlg->m_bStartMax;
    UpdateData(FALSE);
}

void COptionAppearance::StorePage() {
    COptionDlg* pDlg = GetOptionDlg();
    const int nSel = m_cbImageSet.GetCurSel();
    // No selection gives -1, which must not reach the array.
    if (nSel >= 0 && nSel < m_arrCodes.GetSize())
        pDlg->m_strImagePrefix = m_arrCodes[nSel];
    UpdateData(TRUE);
    pDlg->m_strViewPoint = m_strViewPoint;
    pDlg->m_strGridPoint = m_strGridPoint;
    pDlg->m_strGridSpace = m_strGridSpace;
    pDlg->m_bStartMax = m_bStartMax;
}

// Closes any earlier box first, so at most one exists. If creation fails the pointer goes back to
// null and the transfer runs without a box; the users of m_pProgress therefore test it.
void COptionAppearance::OpenProgress(LPCSTR lpszText, int nMax) {
    CloseProgress();
    m_pProgress = new CProcessDlg(this);
    m_pProgress->m_nMax = nMax;
    m_pProgress->m_strText = lpszText;
    if (m_pProgress->Create()) {
        m_pProgress->SetWindowText("画像の更新");
        m_pProgress->SetPos(0);
    } else {
        delete m_pProgress;
        m_pProgress = nullptr;
    }
}

void COptionAppearance::CloseProgress() {
    if (m_pProgress) {
        CProcessDlg* pBox = m_pProgress;
        // Cleared before the window is destroyed, so nothing reached during destruction can use a
        // box that is deleting itself.
        m_pProgress = nullptr;
        pBox->DestroyWindow(); // the box deletes itself
    }
}

// Without a box this is FALSE, so the answer is lost once CloseProgress has run.
BOOL COptionAppearance::IsCancelled() const {
    return m_pProgress && m_pProgress->m_bCancel;
}

CHttpOptions COptionAppearance::TransferOptions() {
    CHttpOptions options = ProgramHttpOptions();
    // Called several times a second however slow the server: the box repaints and its
    // Cancel is seen at once.
    options.pfnContinue = [this]() -> BOOL {
        AfxPumpScreen();
        return !IsCancelled();
    };
    return options;
}

// Needs a valid m_strCode, since it is appended to the query unescaped. Returns TRUE only for
// status 200; other failures are reported here, except a cancel, so the caller just stops.
BOOL COptionAppearance::RequestImageUpdate() {
    CWaitCursor wait;
    // A multipart body without parts: only its closing boundary.
    const char kBoundary[] = "TavelinImageUpdate";
    CString strBody;
    // Gives "--TavelinImageUpdate--" and a line break, 24 bytes; the boundary must match the one
    // named in the content type.
    strBody.Format("--%s--\r\n", kBoundary);
    CString strType;
    strType.Format("multipart/form-data; boundary=%s", kBoundary);
    CHttpReply reply;
    CHttpError error;
    const CString strUrl = ServerUrl("/tavelin_kv/update.php?P=") + m_strCode;
    if (!AfxHttpPost(strUrl, strType, static_cast<LPCSTR>(strBody), strBody.GetLength(), reply,
                     &error, TransferOptions())) {
        // A cancelled request needs no message: the user asked for it.
        if (!error.m_bCancelled)
            AfxMessageBox(error.GetMessage(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (reply.m_nStatus != 200) {
        CString strMessage;
        strMessage.Format("サーバーと通信ができません(%d)", reply.m_nStatus);
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void COptionAppearance::OnUpdateImages() {
    if (WebServer().IsEmpty()) {
        AfxMessageBox("画像の配信サーバーが設定されていません。", MB_ICONEXCLAMATION);
        return;
    }
    const int nSel = m_cbImageSet.GetCurSel();
    const BOOL bSelected = nSel >= 0 && nSel < m_arrCodes.GetSize();
    // A code from the profile that is no set code is not sent; the chosen set's is.
    if (!IsValidCode(m_strCode)) {
        if (!bSelected) {
            AfxMessageBox("画像セットを選んでください", MB_ICONEXCLAMATION);
            return;
        }
        m_strCode = m_arrCodes[nSel];
    }
    OpenProgress("画像をダウンロードしています・・・", kPicturesPerSet);
    BOOL bRequested = RequestImageUpdate();
    if (!bRequested) {
        CloseProgress();
        return;
    }
    if (bSelected)
        m_strCode = m_arrCodes[nSel];
    // The names follow from code, number and extension: the default set's first picture is
    // VQ_IMAGE1.JPG.
    const LPCSTR lpszExt = m_strCode == kDefaultSet ? "JPG" : "GIF";

    COptionDlg* pDlg = GetOptionDlg();
    int nDownloaded = 0;
    CHttpError error;
    // Stops at the first failure, so nDownloaded is also the number of the last picture that
    // arrived. Pictures already fetched stay in the folder, whether or not the options are stored
    // later.
    for (int n = 1; n <= kPicturesPerSet; n++) {
        CString strName;
        strName.Format("%s_IMAGE%d.%s", static_cast<LPCSTR>(m_strCode), n, lpszExt);
        CString strLocal;
        strLocal.Format("%s\\%s", static_cast<LPCSTR>(pDlg->m_strListFolder),
                        static_cast<LPCSTR>(strName));
        // Each picture lands in a temporary file that replaces the old one only when whole.
        if (!AfxHttpDownload(ServerUrl("/tavelin_kv/") + strName, strLocal, &error,
                             TransferOptions()))
            break;
        nDownloaded++;
        if (m_pProgress)
            m_pProgress->SetPos(nDownloaded);
    }
    // Must be read before CloseProgress, which drops the box holding the flag. The transfer's own
    // flag covers a cancel that ended a download.
    const BOOL bCancelled = IsCancelled() || error.m_bCancelled;
    CloseProgress();
    if (bCancelled) {
        CString strMessage;
        strMessage.Format("画像のダウンロードを中止しました。（%d枚更新済み）", nDownloaded);
        AfxMessageBox(strMessage, MB_OK);
        return;
    }
    // A set of fewer than five pictures ends at its first missing number; the user learns
    // how many came, and why the rest did not.
    CString strMessage;
    if (nDownloaded == kPicturesPerSet) {
        strMessage = "画像を更新しました";
    } else if (nDownloaded == 0) {
        strMessage = "画像をダウンロードできませんでした。\n" + error.GetMessage();
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
        return;
    } else {
        // If pictures 1 and 2 arrive and 3 fails, nDownloaded is 2 and the message names picture 3
        // with the transfer's error text.
        strMessage.Format("画像を%d枚更新しました。%d枚目はダウンロードできませんでした。\n%s",
                          nDownloaded, nDownloaded + 1, static_cast<LPCSTR>(error.GetMessage()));
    }
    AfxMessageBox(strMessage, MB_OK);
}
