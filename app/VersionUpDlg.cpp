/*
 * Asks the server which newer builds exist and shows their descriptions for the user to accept or
 * decline. OnInitDialog calls QueryUpdateInfo, which sends the running build and has
 * ParseUpdateInfo turn the tagged reply into a count and a list of items. The count decides the
 * text and which buttons work, while the items supply the descriptions. The dialog owns the items
 * and frees them when its window is destroyed or, failing that, in the destructor.
 */
#include "app/VersionUpDlg.h"

#include <cstdlib>

#include "app/TavelinApp.h"
#include "app/VersionCheck.h"
#include "model/DateText.h"
#include "net/HttpPostRequest.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/versionup_ids.h"

IMPLEMENT_DYNAMIC(CVerupItem, CObject)
IMPLEMENT_DYNAMIC(CVersionUpDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CVersionUpDlg, "tavelin")

CVerupItem::CVerupItem() : m_nBuild(0), m_timeUpdate(2000, 1, 1, 0, 0, 0) {}

namespace {

BOOL StartsWithNoCase(const CString& strLine, LPCSTR lpszTag) {
    int n = static_cast<int>(strlen(lpszTag));
    return strLine.GetLength() >= n && strLine.Left(n).CompareNoCase(lpszTag) == 0;
}

// The text between the opening tag at the start and its closing tag; empty when the
// closing tag is missing.
CString TagValue(const CString& strLine, LPCSTR lpszOpen, LPCSTR lpszClose) {
    // The caller must have checked that the line starts with the opening tag, since only its
    // length is cut off here. The closing tag is sought in a lower-case copy, but the value is
    // taken from the original, so its case survives.
    CString rest = strLine.Mid(static_cast<int>(strlen(lpszOpen)));
    CString lower(rest), close(lpszClose);
    lower.MakeLower();
    close.MakeLower();
    int nEnd = lower.Find(close);
    return nEnd < 0 ? CString() : rest.Left(nEnd);
}

// A description line cut at "</Content>" when that occurs.
CString ContentText(const CString& strText) {
    CString lower(strText);
    lower.MakeLower();
    int nEnd = lower.Find("</content>");
    return nEnd < 0 ? strText : strText.Left(nEnd);
}

} // namespace

// Works line by line, with pOpen holding the block being filled. A block is handed to rItems only
// when the next one starts or the reading ends, which is why the last one is added after the loop.
// The returned count is the number on the result line, not the number of items read.
int ParseUpdateInfo(LPCSTR lpszReply, CVerupItemArray& rItems) {
    int nCount = -1;
    CString reply(lpszReply ? lpszReply : "");
    CVerupItem* pOpen = nullptr;
    int nStart = 0;
    for (;;) {
        int nLf = reply.Find('\n', nStart);
        if (nLf < 0)
            break; // text after the last line end is not read
        CString line = reply.Mid(nStart, nLf - nStart);
        nStart = nLf + 1;
        // Carriage returns are stripped before the test, so a line of just CR LF also counts as
        // empty and ends the reading.
        line.TrimRight("\r\n");
        line.TrimLeft("\r\n");
        if (line.IsEmpty())
            break;
        if (StartsWithNoCase(line, "<result>")) {
            nCount = atoi(TagValue(line, "<result>", "</result>"));
        } else if (StartsWithNoCase(line, "<BuildNum>")) {
            if (pOpen)
                rItems.Add(pOpen);
            pOpen = new CVerupItem;
            pOpen->m_nBuild = atoi(TagValue(line, "<BuildNum>", "</BuildNum>"));
        } else if (!pOpen) {
            continue; // block lines before any block
        } else if (StartsWithNoCase(line, "<VersionNum>")) {
            pOpen->m_strVersion = TagValue(line, "<VersionNum>", "</VersionNum>");
        } else if (StartsWithNoCase(line, "<UpdateDate>")) {
            CString strDate = TagValue(line, "<UpdateDate>", "</UpdateDate>");
            CTime when = ParseDateTimeText(strDate);
            // An unreadable date leaves the constructor's 1 January 2000 in place.
            if (when.GetTime() > 0)
                pOpen->m_timeUpdate = when;
        } else if (StartsWithNoCase(line, "<Content>")) {
            // The 9 skips the characters of "<Content>".
            pOpen->m_strContent = ContentText(line.Mid(9));
        } else {
            // A line with no known tag continues the description: "<Content>a" followed by
            // "b</Content>" gives "a", CR LF, "b".
            pOpen->m_strContent += "\r\n" + ContentText(line);
        }
    }
    if (pOpen)
        rItems.Add(pOpen);
    return nCount;
}

BEGIN_MESSAGE_MAP(CVersionUpDlg, CDialog)
ON_BN_CLICKED(IDC_VERSIONUP_MORE, OnMoreInfo)
END_MESSAGE_MAP()

CVersionUpDlg::CVersionUpDlg(CWnd* pParent)
    : CDialog(IDD_VERSION_UP, pParent), m_nUpdateCount(-1), m_bFailureTold(FALSE) {}

CVersionUpDlg::~CVersionUpDlg() {
    DeleteItems();
}

void CVersionUpDlg::DeleteItems() {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    // Emptying the array lets this run twice, from DestroyWindow and again from the destructor,
    // without deleting an item a second time.
    m_arrItems.RemoveAll();
}

void CVersionUpDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VERSIONUP_INFO, m_strInfo);
}

// The count starts at -1 and changes only when a reply is parsed. Failures that showed a message
// set m_bFailureTold as well, which makes OnInitDialog close the dialog.
void CVersionUpDlg::QueryUpdateInfo() {
    m_nUpdateCount = -1;
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    if (app.m_nBuildNumber == 0)
        GetBuildNumber();
    if (app.m_nBuildNumber == 0) {
        AfxMessageBox("別のパソコンでバージョンアップを実行してください",
                      MB_OK | MB_ICONEXCLAMATION);
        m_bFailureTold = TRUE;
        return;
    }
    CHttpPostRequest request;
    request.SetServerUrl(serverMakerWeb, "/admin/update_info.php");
    CString strBuild;
    strBuild.Format("%d", app.m_nBuildNumber);
    request.AddParam("K", "16");
    request.AddParam("B", strBuild);
    request.m_bRawReply = 1;
    if (!request.Send()) {
        CString text;
        text.Format("送信できませんでした(%d)(%s)", request.m_nStatus, (LPCSTR)request.m_strResult);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        m_bFailureTold = TRUE;
        return;
    }
    // No message here: the count stays -1, and the window itself then shows the failure text.
    if (request.m_nStatus != 200 || request.m_strResult.Find('\n') < 0)
        return;
    m_nUpdateCount = ParseUpdateInfo(request.m_strResult, m_arrItems);
}

CString CVersionUpDlg::Descriptions(INT_PTR nCount) const {
    CString text;
    // Both limits are needed because the server's count and the number of blocks received may
    // differ; asking for 3 with 2 items gives 2.
    for (INT_PTR i = 0; i < nCount && i < m_arrItems.GetSize(); ++i)
        text += m_arrItems[i]->m_strContent + "\r\n\r\n";
    return text;
}

BOOL CVersionUpDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QueryUpdateInfo();
    if (m_bFailureTold) {
        // The message said it all: a window with nothing to update would only pretend.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (m_nUpdateCount == -1) {
        m_strInfo = "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。";
        // With nothing to install, agreeing is disabled and only cancelling remains.
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    } else if (m_nUpdateCount == 0) {
        m_strInfo = "現在お使いのバージョンは最新バージョンです。";
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    } else {
        m_strInfo = Descriptions(3);
    }
    // Three descriptions are shown at first, so a count of 3 leaves this button off and 4 turns it
    // on.
    GetDlgItem(IDC_VERSIONUP_MORE)->EnableWindow(m_nUpdateCount > 3);
    UpdateData(FALSE);
    return TRUE;
}

void CVersionUpDlg::OnMoreInfo() {
    m_strInfo = Descriptions(m_arrItems.GetSize());
    GetDlgItem(IDC_VERSIONUP_MORE)->EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CVersionUpDlg::OnCancel() {
    // Without items no build was offered, so the settings are not touched. Otherwise the first
    // item in reply order is the one recorded as declined.
    if (m_arrItems.GetSize() > 0) {
        // Another PC may have changed the shared settings since they were read.
        CEnv& env = static_cast<CTavelinApp*>(AfxGetApp())->m_env;
        env.ReloadIfChanged();
        env.m_nSkipBuild = m_arrItems[0]->m_nBuild;
        env.Save();
    }
    CDialog::OnCancel();
}

// The items are gone after this, so code that runs once the window is destroyed cannot read
// m_arrItems; m_nUpdateCount keeps its value.
BOOL CVersionUpDlg::DestroyWindow() {
    DeleteItems();
    return CDialog::DestroyWindow();
}
