/*
 * Lets the user add document templates to the program by one of three routes. The dialog lists
 * definition files of the template folder that are not yet registered, takes a file picked
 * directly, or fetches documents from the maker's server. The first two routes leave their result
 * in the dialog's string members and end with IDOK, for the caller to use. The server route
 * registers what it fetched itself and ends with the download button's id. The chosen level, read
 * from the combo box, accompanies each route, and the list rows are kept in parallel arrays that
 * share one index.
 */
#include "documents/SearchDoc.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/DocAssignList.h"
#include "documents/DocPackage.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"
#include "net/ConnectShorui.h"
#include "net/Downloadable.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/WinApp.h"
#include "print/CsvFile.h"
#include "resources/tavelin/download_ids.h"

IMPLEMENT_DYNAMIC(CSearchDoc, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchDoc, "tavelin")

BEGIN_MESSAGE_MAP(CSearchDoc, CDialog)
ON_BN_CLICKED(IDC_SEARCHDOC_DOWNLOAD, OnDownload)
ON_BN_CLICKED(IDC_SEARCHDOC_SPECIFY, OnSpecifyFile)
END_MESSAGE_MAP()

namespace {

CString WithBackslash(CString strFolder) {
    if (strFolder.IsEmpty() || strFolder.Right(1) != "\\")
        strFolder += "\\";
    return strFolder;
}

CString TemplateFolder() {
    return GetAgency() ? GetAgency()->m_strTemplateDir : CString();
}

// The separator is added only when the folder lacks one, so callers pass a bare file name or a
// search pattern.
CString InTemplateFolder(const CString& strName) {
    return WithBackslash(TemplateFolder()) + strName;
}

// The length test comes first because Right(n) of a shorter name returns the whole name.
BOOL EndsWithNoCase(const CString& strName, const char* pszEnd) {
    const int n = static_cast<int>(strlen(pszEnd));
    return strName.GetLength() >= n && strName.Right(n).CompareNoCase(pszEnd) == 0;
}

BOOL IsRegularFile(const CString& strPath) {
    struct stat st;
    return stat(OsPathExisting(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first line of a text file without its line end, at most 1024 bytes of it; FALSE when
// the file does not open.
BOOL ReadFirstLine(const CString& strPath, CString& rLine) {
    // The result is emptied first, so a caller that gets FALSE never sees the previous file's
    // line.
    rLine.Empty();
    // Checked before opening because fopen on a named pipe could block the screen, and a directory
    // can be opened for reading too.
    if (!IsRegularFile(strPath))
        return FALSE;
    FILE* fp = fopen(OsPathExisting(strPath).c_str(), "rbe");
    if (!fp)
        return FALSE;
    std::string line;
    int ch;
    // The size limit keeps a file without line breaks from being read whole into memory.
    while ((ch = fgetc(fp)) != EOF && ch != '\n' && line.size() < 1024)
        line += static_cast<char>(ch);
    fclose(fp);
    // Reading stops at LF, so a CR LF file still has its CR here; left in, it would end up in the
    // last field of the header.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    rLine = line.c_str();
    return TRUE;
}

struct CDefHeader {
    CString strCategory, strTitle, strTemplate, strRemark;
};

// Splits a definition's first line into the four texts this dialog needs; the two numbers the
// parser also returns are dropped. FALSE means the line is no definition header, which is how the
// folder scan skips ordinary text files.
BOOL SplitHeader(const CString& strLine, CDefHeader& h) {
    int nFirst = 0, nSecond = 0;
    return ParseDefFileHeader(strLine, h.strCategory, h.strTitle, h.strTemplate, h.strRemark,
                              &nFirst, &nSecond);
}

// A new definition file, never over one that exists.
BOOL CreateDefinition(const CString& strPath, const CString& strLine) {
    const std::string os = OsPath(strPath);
    FILE* fp = nullptr;
    // O_EXCL makes the existence test and the creation one step, so a file that appears after the
    // caller's own check is still not overwritten. O_NOFOLLOW refuses a symbolic link as the last
    // part of the path.
    const int fd = open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0)
        fp = fdopen(fd, "wb");
    if (!fp) {
        // When fdopen fails no stream owns the descriptor, so it is closed by hand.
        if (fd >= 0)
            close(fd);
        return FALSE;
    }
    const size_t n = static_cast<size_t>(strLine.GetLength());
    const BOOL bOk = fwrite(static_cast<LPCSTR>(strLine), 1, n, fp) == n;
    // The data may still sit in the stream's buffer after fwrite, so a full disk can show up only
    // in fclose. The stream is closed whether or not the write succeeded.
    return fclose(fp) == 0 && bOk;
}

// A file name as one segment of a URL path: every byte but the unreserved ones escaped, so
// that a name in CP932 reaches the server as the bytes it is.
CString UrlSegment(const CString& strName) {
    // The bytes 0x95 0xA8 become "%95%A8" and a slash becomes "%2F", so the name cannot add a path
    // level. The cast to unsigned keeps bytes from 0x80 up from turning into negative numbers,
    // which would format as more than two digits.
    CString s;
    for (int i = 0; i < strName.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strName[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            strchr("-._~", c))
            s += static_cast<char>(c);
        else
            s.AppendFormat("%%%02X", c);
    }
    return s;
}

// Customer number 123 gives "?A=123"; without an agency or a number the parameter is still sent,
// with an empty value.
CString CustomerQuery() {
    CString s("?A=");
    const int nCustomer = GetAgency() ? GetAgency()->m_env.m_nCustomerNo : 0;
    if (nCustomer != 0)
        s.AppendFormat("%d", nCustomer);
    return s;
}

// Does nothing when the main window is not a frame window.
void SetStatusText(LPCSTR lpszText) {
    if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        pFrame->SetMessageText(lpszText);
}

} // namespace

CSearchDoc::CSearchDoc(CWnd* pParent)
    : CDialog(IDD_SEARCH_DOC, pParent), m_pNotice(nullptr), m_pBuilding(nullptr), m_pCust(nullptr),
      m_nLevel(0) {}

// Takes down a notice that is still up, since its stop state is read through this dialog's
// pointer.
CSearchDoc::~CSearchDoc() {
    CloseNotice();
}

void CSearchDoc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEARCHDOC_LIST, m_list);
    DDX_Control(pDX, IDC_SEARCHDOC_LEVEL, m_cboLevel);
    // The index is 0 for all properties, 1 for this building and 2 for this room; OnDownload tests
    // these numbers, so the order of the combo's strings must match them.
    DDX_CBIndex(pDX, IDC_SEARCHDOC_LEVEL, m_nLevel);
}

BOOL CSearchDoc::OnInitDialog() {
    // The combo's three levels come before the exchange that selects one.
    if (CComboBox* pLevel = static_cast<CComboBox*>(GetDlgItem(IDC_SEARCHDOC_LEVEL))) {
        pLevel->ResetContent();
        pLevel->AddString("全物件");
        pLevel->AddString("この建物だけ");
        pLevel->AddString("この部屋だけ");
    }
    // The base call runs DoDataExchange, which also attaches m_list; FillList must therefore come
    // after it.
    CDialog::OnInitDialog();
    CString strRest = m_strPattern;
    // The pattern may hold several parts divided by bars: "A*.txt|B*.txt" scans twice, and
    // "A*.txt|" once, because an empty rest after the last bar is skipped. A wholly empty pattern
    // still gets one scan.
    for (;;) {
        const int nBar = strRest.Find('|');
        if (nBar < 0) {
            if (!strRest.IsEmpty() || m_strPattern.IsEmpty())
                ScanTemplateFolder(strRest);
            break;
        }
        ScanTemplateFolder(strRest.Left(nBar));
        strRest = strRest.Mid(nBar + 1);
    }
    FillList();
    return TRUE;
}

void CSearchDoc::ScanTemplateFolder(const CString& strPattern) {
    CFileFind find;
    BOOL bMore = find.FindFile(InTemplateFolder(strPattern));
    while (bMore) {
        // FindNextFile loads the current entry and tells whether another follows. The entry must
        // be handled even when it returns FALSE, and the "continue" lines below are harmless
        // because the search has already moved on.
        bMore = find.FindNextFile();
        const CString strName = find.GetFileName();
        if (find.IsDots() || find.IsDirectory() || !EndsWithNoCase(strName, ".TXT"))
            continue;
        const CString strPath = find.GetFilePath();
        SetStatusText(strPath);
        CString strLine;
        CDefHeader h;
        if (!ReadFirstLine(strPath, strLine) || !SplitHeader(strLine, h))
            continue;
        // A definition already in the agency's own assignment list is not offered again. The names
        // are compared with case, unlike the extension above.
        BOOL bRegistered = FALSE;
        if (GetAgency()) {
            const CDocAssignList& list = GetAgency()->GetDocAssignList();
            for (INT_PTR i = 0; i < list.GetSize() && !bRegistered; ++i)
                bRegistered = list[i]->m_strDefFile == strName;
        }
        if (!bRegistered)
            AddRow(strName, h.strTitle, h.strRemark, h.strTemplate);
    }
    SetStatusText("調査完了");
}

// The only place that grows the four arrays; adding to one alone would pair titles with the wrong
// files.
void CSearchDoc::AddRow(const CString& strDefFile, const CString& strTitle,
                        const CString& strRemark, const CString& strTemplate) {
    m_arrDefFiles.Add(strDefFile);
    m_arrTitles.Add(strTitle);
    m_arrRemarks.Add(strRemark);
    m_arrTemplates.Add(strTemplate);
}

// Rebuilds the list box from the arrays. OnOK uses the selected row as an array index, so the rows
// must stay in the order they are added here.
void CSearchDoc::FillList() {
    m_list.ResetContent();
    for (INT_PTR i = 0; i < m_arrDefFiles.GetSize(); ++i) {
        CString s;
        s.Format("%s (%s)", (LPCSTR)m_arrTitles[i], (LPCSTR)m_arrDefFiles[i]);
        m_list.AddString(s);
    }
}

void CSearchDoc::OnOK() {
    const int nRow = m_list.GetCurSel();
    if (nRow < 0 || nRow >= m_arrDefFiles.GetSize()) {
        AfxMessageBox("選択されていません。", MB_OK);
        return;
    }
    // The results are copied before the base OnOK, which reads the controls, including the level,
    // and closes the dialog.
    m_strDefFile = m_arrDefFiles[nRow];
    m_strTitle = m_arrTitles[nRow];
    m_strRemark = m_arrRemarks[nRow];
    m_strTemplate = m_arrTemplates[nRow];
    CDialog::OnOK();
}

// ---- a file chosen directly -------------------------------------------------------------------

CString CSearchDoc::MakeFileFilter(const CString& strPattern) {
    // The filter is made of pairs of a label and a pattern, closed by a double bar. A single
    // pattern gets an unnumbered label; "A*.txt|B*.txt" gives
    // "推奨定義ファイル1|A*.txt|推奨定義ファイル2|B*.txt|", followed by the fixed entries.
    CString strFilter;
    if (strPattern.Find('|') < 0) {
        if (!strPattern.IsEmpty())
            strFilter = "推奨定義ファイル|" + strPattern + "|";
    } else {
        CString strRest = strPattern;
        for (int n = 1;; ++n) {
            const int nBar = strRest.Find('|');
            const CString strPart = nBar < 0 ? strRest : strRest.Left(nBar);
            // A bar at the end leaves an empty rest, which must not become an entry with an empty
            // pattern.
            if (nBar < 0 && strPart.IsEmpty())
                break;
            strFilter.AppendFormat("推奨定義ファイル%d|", n);
            strFilter += strPart + "|";
            if (nBar < 0)
                break;
            strRest = strRest.Mid(nBar + 1);
        }
    }
    return strFilter + "全ての定義ファイル|*.txt|RTFファイル|*.rtf|ワード文書|*.docx|"
                       "エクセル文書|*.xlsx||";
}

void CSearchDoc::OnSpecifyFile() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER,
                    MakeFileFilter(m_strPattern), this);
    const CString strFolder = TemplateFolder();
    // The structure keeps only a pointer to the text, so strFolder has to live until DoModal
    // returns.
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strName = dlg.GetFileName();
    // The name goes into a comma-separated header line, where a comma of its own would shift the
    // fields after it.
    if (strName.Find(',') >= 0) {
        AfxMessageBox("ファイル名にカンマ（,）が含まれているファイルは登録できません。\n"
                      "ファイル名を変更してから登録してください。",
                      MB_OK);
        return;
    }
    if (!IsPlainTemplateFolderName(strName))
        return;

    if (EndsWithNoCase(strName, ".txt")) {
        CString strLine;
        if (!ReadFirstLine(InTemplateFolder(strName), strLine))
            return;
        CDefHeader h;
        SplitHeader(strLine, h);
        // "標準" says nothing about which document this is, so the file name without its extension
        // serves as the title.
        if (h.strTitle == "標準") {
            const int nDot = strName.ReverseFind('.');
            h.strTitle = nDot >= 0 ? strName.Left(nDot) : strName;
        }
        m_strDefFile = strName;
        m_strTitle = h.strTitle;
        m_strRemark = h.strRemark;
        m_strTemplate = h.strTemplate;
    } else {
        const int nDot = strName.ReverseFind('.');
        const CString strBase = nDot >= 0 ? strName.Left(nDot) : strName;
        // A template chosen without a definition gets one of the same base name: "a.rtf" leads to
        // "a.txt" with the line "賃貸,a,a.rtf,a,0,0". A definition that already exists is left
        // untouched.
        m_strDefFile = strBase + ".txt";
        m_strTitle = strBase;
        m_strRemark.Empty();
        m_strTemplate = strName;
        const CString strDef = InTemplateFolder(m_strDefFile);
        struct stat st;
        if (stat(OsPathExisting(strDef).c_str(), &st) != 0) {
            CString strLine;
            strLine.Format("賃貸,%s,%s,%s,0,0\r\n", (LPCSTR)strBase, (LPCSTR)strName,
                           (LPCSTR)strBase);
            if (!CreateDefinition(strDef, strLine)) {
                AfxMessageBox("定義ファイルが作成できません", MB_OK);
                return;
            }
        }
    }
    AddRow(m_strDefFile, m_strTitle, m_strRemark, m_strTemplate);
    FillList();
    // Fetches the level from the combo, because EndDialog is called directly and the exchange done
    // by the base OnOK does not take place. OnOK itself would demand a selected row.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

// ---- the maker's server -----------------------------------------------------------------------

BOOL CSearchDoc::IsServerFileName(LPCSTR lpszName) {
    const CString strName(lpszName ? lpszName : "");
    return IsPackageFileName(strName) ||
           (IsPlainTemplateFolderName(strName) && EndsWithNoCase(strName, ".UDC"));
}

BOOL CSearchDoc::ReadServerList(const CString& strPath, CKouhoArray& rOffers,
                                CStringArray& rRefused) {
    CCsvFile csv;
    if (!IsRegularFile(strPath) || !csv.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    while (csv.ReadLine()) {
        // An accepted offer is handed to rOffers and a refused one is deleted here, after its name
        // and file have been noted for the message.
        CKouho* pOffer = new CKouho;
        pOffer->ReadFields(csv);
        if (IsServerFileName(pOffer->m_strFile)) {
            rOffers.Add(pOffer);
        } else {
            rRefused.Add(pOffer->m_strName + "（" + pOffer->m_strFile + "）");
            delete pOffer;
        }
    }
    return TRUE;
}

void CSearchDoc::ShowNotice() {
    if (m_pNotice)
        return;
    m_pNotice = new CConnectShorui(this);
    // If the window cannot be created the transfer still runs, only without a stop button;
    // TransferOptions and CloseNotice both cope with a null m_pNotice.
    if (!m_pNotice->Create(IDD_CONNECT_SHORUI, this)) {
        delete m_pNotice;
        m_pNotice = nullptr;
        return;
    }
    // The screen breathes for the notice's "中止"; this dialog takes no click meanwhile.
    EnableWindow(FALSE);
    m_pNotice->ShowWindow(SW_SHOW);
    m_pNotice->UpdateWindow();
}

// May be called at any time and more than once, with or without a notice. The dialog is enabled
// before the notice goes, so that Windows can give the activation back to it rather than to
// another window.
void CSearchDoc::CloseNotice() {
    if (GetSafeHwnd())
        EnableWindow(TRUE);
    if (m_pNotice) {
        // The member is cleared before the window is destroyed, so nothing that runs during the
        // destruction can reach the dying object through it.
        CConnectShorui* pNotice = m_pNotice;
        m_pNotice = nullptr;
        pNotice->DestroyWindow(); // the notice deletes itself
    }
}

CHttpOptions CSearchDoc::TransferOptions(unsigned long long nMaxBytes) const {
    CHttpOptions options = ProgramHttpOptions();
    // Only ever tightens the program's limit: 0 counts as no limit and is replaced, a larger one
    // is lowered, a smaller one stays.
    if (options.nMaxBytes == 0 || options.nMaxBytes > nMaxBytes)
        options.nMaxBytes = nMaxBytes;
    const CSearchDoc* pThis = this;
    // Pumping messages here is what lets the click on the stop button arrive during a transfer;
    // returning FALSE then ends it. The callback holds a pointer to this dialog, so the options
    // must not outlive it.
    options.pfnContinue = [pThis]() -> BOOL {
        AfxPumpScreen();
        return !(pThis->m_pNotice && pThis->m_pNotice->IsStopped());
    };
    return options;
}

// Fetches and reads the server's list, then lets the user choose from it. TRUE means that at least
// one offer is selected; after a failure or a cancel the caller simply stops, since any message
// has been shown here.
BOOL CSearchDoc::ChooseOffers(CDownloadable& dlg) {
    CString strUrl, strError;
    if (!MakeServerUrl(serverMakerWeb, "/tavelin_kv/shorui.php" + CustomerQuery(), strUrl,
                       strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ShowNotice();
    DeleteUdcFiles();
    const CString strList =
        WithBackslash(GetAgency() ? GetAgency()->m_strOtherDir : CString()) + "shorui.csv";
    CHttpError error;
    // Drops a cached copy so that the list comes from the server as it stands now.
    DeleteUrlCacheEntry(strUrl);
    const BOOL bGot = AfxHttpDownload(strUrl, strList, &error, TransferOptions(kMaxListBytes));
    // Closed before the messages and the choice dialog below, so that the notice is gone and this
    // dialog is enabled again when they open.
    CloseNotice();
    if (!bGot) {
        // A transfer the user stopped needs no error message.
        if (!error.m_bCancelled)
            AfxMessageBox("情報の取得に失敗しました。\n" + error.GetMessage(),
                          MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CStringArray arrRefused;
    if (!ReadServerList(strList, dlg.m_arrKouho, arrRefused)) {
        AfxMessageBox("情報が正しく読めませんでした。", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (arrRefused.GetSize() > 0) {
        CString strMsg = "サーバーの書類一覧に、テンプレートフォルダの中に置けないファイル名の"
                         "書類がありました。次の書類はダウンロードできません：";
        // At most ten names are shown, to keep the box on the screen: thirteen refusals give ten
        // lines and "ほか3件".
        for (INT_PTR i = 0; i < arrRefused.GetSize() && i < 10; ++i)
            strMsg += "\n" + arrRefused[i];
        if (arrRefused.GetSize() > 10)
            strMsg.AppendFormat("\nほか%d件", static_cast<int>(arrRefused.GetSize() - 10));
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    }
    dlg.m_strScreen = m_strScreen;
    dlg.m_strButton = m_strButton.Find("ユーザー定義") >= 0 ? CString("その他") : m_strButton;
    return dlg.DoModal() == IDOK && dlg.m_nSelected > 0;
}

// Fetches one offer into the template folder. On success the notice stays up for the next file;
// each failure path closes it first, so that its message appears over an enabled dialog.
BOOL CSearchDoc::DownloadOffer(const CKouho& offer) {
    // Checked as the list was read; asked again here because this is where a name would write.
    if (!IsServerFileName(offer.m_strFile)) {
        CloseNotice();
        CString strMsg;
        strMsg.Format("書類「%s」のファイル名「%s」はテンプレートフォルダの中のファイル名では"
                      "ないため、ダウンロードしません。",
                      (LPCSTR)offer.m_strName, (LPCSTR)offer.m_strFile);
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString strUrl, strError;
    if (!MakeServerUrl(serverMakerWeb, "/tavelin_kv/shorui/" + UrlSegment(offer.m_strFile), strUrl,
                       strError)) {
        CloseNotice();
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CHttpError error;
    DeleteUrlCacheEntry(strUrl);
    if (AfxHttpDownload(strUrl, InTemplateFolder(offer.m_strFile), &error,
                        TransferOptions(kMaxFileBytes)))
        return TRUE;
    CloseNotice();
    if (!error.m_bCancelled) {
        CString strMsg;
        // The code shown is the fixed E_FAIL, 80004005; the actual cause is in the error's own
        // text on the next line.
        strMsg.Format("ダウンロードに失敗しました(理由%X)", static_cast<unsigned>(E_FAIL));
        AfxMessageBox(strMsg + "\n" + error.GetMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
}

void CSearchDoc::OnDownload() {
    // The level must be read before the transfers, as the registration below depends on it.
    if (!UpdateData(TRUE))
        return;
    // The list dialog owns the offers; it stays until the chosen ones are fetched.
    CDownloadable offers(this);
    if (!ChooseOffers(offers))
        return;
    ShowNotice();
    // m_arrSelected holds indexes into m_arrKouho. The first failure ends the run before anything
    // is registered and leaves this dialog open.
    for (int i = 0; i < offers.m_nSelected; ++i)
        if (!DownloadOffer(*offers.m_arrKouho[offers.m_arrSelected[i]]))
            return; // told, the notice closed
    if (CAgency* pAgency = GetAgency()) {
        // Without a building or a room the list pointer is null, and the level decides which list
        // is meant.
        CGenItemArray* pBuildingList = m_pBuilding ? &m_pBuilding->m_res.m_arrDocAssigns : nullptr;
        CGenItemArray* pRoomList = m_pCust ? &m_pCust->m_res.m_arrDocAssigns : nullptr;
        RegisterUdcFiles(pAgency->GetDocAssignList(), m_strScreen, m_strButton, pBuildingList,
                         pRoomList, m_nLevel);
        // A building's or room's own rows are saved with its record.
        if (m_nLevel == 1 && m_pBuilding)
            m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        if (m_nLevel == 2 && m_pCust)
            m_pCust->m_dwFlags |= RECORD_MODIFIED;
    }
    CloseNotice();
    // An id other than IDOK tells the caller that the registration is done and that the result
    // strings were not filled by this route.
    EndDialog(IDC_SEARCHDOC_DOWNLOAD);
}
