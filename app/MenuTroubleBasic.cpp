/*
 * Lists the definition files of the template folder by category and makes the chosen document for
 * one tenancy. ScanDefinitions fills m_arrKinds when the page opens; the two lists only show it,
 * so the row selected in each is the index by which the handlers find the definition. The notes
 * typed on the page are stored in the tenancy before the generator runs and read back after it.
 * The page owns the CDocMain objects and frees them when its window goes.
 */
#include "app/MenuTroubleBasic.h"

#include "app/TavelinApp.h"
#include "documents/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"
#include "platform/io/FileFind.h"
#include "platform/io/StdioFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/trouble_ids.h"

IMPLEMENT_DYNAMIC(CMenuTroubleBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuTroubleBasic, "tavelin")

BEGIN_MESSAGE_MAP(CMenuTroubleBasic, CMenuPage)
ON_LBN_SELCHANGE(IDC_TROUBLE_KINDS, OnKindChange)
ON_LBN_SELCHANGE(IDC_TROUBLE_DOCS, OnDocChange)
ON_BN_CLICKED(IDC_TROUBLE_MAKE, OnMakeDocument)
ON_BN_CLICKED(IDC_TROUBLE_MENU, OnMenuButton)
ON_COMMAND(IDC_TROUBLE_RESEARCH, OnResearchAndMake)
END_MESSAGE_MAP()

CMenuTroubleBasic::CMenuTroubleBasic(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_TROUBLE_BASIC, pHost), m_pCust(nullptr), m_bResearch(0) {}

// Frees the kinds when DestroyWindow has not run; after it the array is empty and nothing is
// deleted twice.
CMenuTroubleBasic::~CMenuTroubleBasic() {
    RemoveKinds();
}

void CMenuTroubleBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TROUBLE_KINDS, m_listKinds);
    DDX_Control(pDX, IDC_TROUBLE_DOCS, m_listDocs);
    DDX_Text(pDX, IDC_TROUBLE_HINT, m_strHint);
    DDX_Text(pDX, IDC_TROUBLE_ARREARS, m_strArrears);
    DDX_Text(pDX, IDC_TROUBLE_OTHER, m_strOther);
}

void CMenuTroubleBasic::RemoveKinds() {
    for (INT_PTR i = 0; i < m_arrKinds.GetSize(); ++i) {
        delete m_arrKinds[i];
    }
    m_arrKinds.RemoveAll();
}

// Three files naming the categories X, Y and X in that order give kind X with the first and third
// file and kind Y with the second. Starting with RemoveKinds lets a second scan replace the first;
// pointers taken from m_arrKinds before it are then dead.
void CMenuTroubleBasic::ScanDefinitions(LPCSTR lpszFolder) {
    RemoveKinds();
    CString strPattern;
    strPattern.Format("%s\\*.TXT", lpszFolder);
    CFileFind find;
    BOOL bMore = find.FindFile(strPattern);
    while (bMore) {
        // FindNextFile makes the next file current and tells whether another follows, so the body
        // still handles the last file when bMore is already FALSE.
        bMore = find.FindNextFile();
        if (find.IsDirectory())
            continue;
        CString strPath;
        strPath.Format("%s\\%s", lpszFolder, (LPCSTR)find.GetFileName());
        CStdioFile file;
        // Opened without denying others access, so the scan does not get in the way of a program
        // using the file; one that cannot be opened is left out and the scan goes on.
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
            continue;
        CString strLine;
        const BOOL bRead = file.ReadString(strLine);
        file.Close();
        if (!bRead)
            continue;
        // The generator reads no more of a first line than this.
        strLine = strLine.Left(1024);
        CString strCategory, strTitle, strTemplate, strRemark;
        int nFirst = 0, nSecond = 0;
        ParseDefFileHeader(strLine, strCategory, strTitle, strTemplate, strRemark, &nFirst,
                           &nSecond);
        // All four texts are needed; the two numbers may stay 0.
        if (strCategory.IsEmpty() || strTitle.IsEmpty() || strTemplate.IsEmpty() ||
            strRemark.IsEmpty())
            continue;
        CDocMain* pKind = nullptr;
        for (INT_PTR i = 0; i < m_arrKinds.GetSize() && !pKind; ++i)
            if (m_arrKinds[i]->m_strCategory == strCategory)
                pKind = m_arrKinds[i];
        if (!pKind) {
            pKind = new CDocMain;
            pKind->m_strCategory = strCategory;
            m_arrKinds.Add(pKind);
        }
        auto* pDoc = new CDocSub;
        pDoc->m_strTitle = strTitle;
        pDoc->m_strRemark = strRemark;
        pDoc->m_strTemplate = strTemplate;
        pDoc->m_strDefFile = find.GetFileName();
        pDoc->m_nFullWidth = nFirst;
        pDoc->m_nVertical = nSecond;
        pKind->m_arrDocs.Add(pDoc);
    }
}

BOOL CMenuTroubleBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (!m_pCust && m_pHost)
        m_pCust = m_pHost->m_pCust;
    SetGuide("何か紛争があった場合の書類を作成します。");
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    if (pApp)
        ScanDefinitions(pApp->m_strTemplateDir);
    // Row i must stay m_arrKinds[i]: a list that sorted its entries would lead OnKindChange to
    // another category.
    for (INT_PTR i = 0; i < m_arrKinds.GetSize(); ++i)
        m_listKinds.AddString(m_arrKinds[i]->m_strCategory);
    m_listDocs.ResetContent();
    m_strHint = "トラブルの種類を選択してください";
    if (m_pCust) {
        m_strArrears = m_pCust->m_strArrearsNote;
        m_strOther = m_pCust->m_strTroubleNote;
    }
    UpdateData(FALSE);
    // A document is made once one is chosen.
    GetDlgItem(IDC_TROUBLE_MAKE)->EnableWindow(FALSE);
    if (!m_pCust) {
        GetDlgItem(IDC_TROUBLE_ARREARS)->EnableWindow(FALSE);
        GetDlgItem(IDC_TROUBLE_OTHER)->EnableWindow(FALSE);
    }
    return TRUE;
}

void CMenuTroubleBasic::OnKindChange() {
    const int nKind = m_listKinds.GetCurSel();
    if (nKind < 0 || nKind >= m_arrKinds.GetSize())
        return;
    m_listDocs.ResetContent();
    const CDocMain* pKind = m_arrKinds[nKind];
    for (INT_PTR k = 0; k < pKind->m_arrDocs.GetSize(); ++k)
        m_listDocs.AddString(pKind->m_arrDocs[k]->m_strTitle);
    GetDlgItem(IDC_TROUBLE_MAKE)->EnableWindow(FALSE);
}

void CMenuTroubleBasic::OnDocChange() {
    const int nKind = m_listKinds.GetCurSel();
    const int nDoc = m_listDocs.GetCurSel();
    if (nKind < 0 || nKind >= m_arrKinds.GetSize() || nDoc < 0 ||
        nDoc >= m_arrKinds[nKind]->m_arrDocs.GetSize())
        return;
    m_strHint = m_arrKinds[nKind]->m_arrDocs[nDoc]->m_strRemark;
    // Sets this one control; UpdateData(FALSE) would also put the members' notes back over what
    // has been typed but not saved.
    SetDlgItemText(IDC_TROUBLE_HINT, m_strHint);
    GetDlgItem(IDC_TROUBLE_MAKE)->EnableWindow(TRUE);
}

// Checks both selections again, since the menu command can arrive with no document chosen while
// the make button is still disabled.
void CMenuTroubleBasic::OnMakeDocument() {
    const int nKind = m_listKinds.GetCurSel();
    const int nDoc = m_listDocs.GetCurSel();
    CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    if (!pApp || !m_pCust || nKind < 0 || nKind >= m_arrKinds.GetSize() || nDoc < 0 ||
        nDoc >= m_arrKinds[nKind]->m_arrDocs.GetSize())
        return;
    // A reference into m_arrKinds: the kinds must not be rebuilt before the title is used for the
    // history entry below.
    const CDocSub& doc = *m_arrKinds[nKind]->m_arrDocs[nDoc];
    // The course of the dispute as typed is what the document reads.
    SaveData();
    CBuilding* pBuilding = pApp->FindBuildingOfCust(m_pCust, FALSE);
    CReplaceDoc& gen = pApp->GetReplaceDoc();
    gen.m_bBuildingLevel = 0;
    if (!gen.LoadDefinition(doc.m_strDefFile, pBuilding, m_pCust))
        return;
    // The generator reports its own failures; the page then keeps everything as it was.
    gen.m_bForceNormalise = m_bResearch ? TRUE : FALSE;
    const BOOL bMade = gen.Generate(pBuilding, m_pCust, 0);
    // The generator belongs to the application and other pages use it too, so the setting is taken
    // back before the result is looked at.
    gen.m_bForceNormalise = FALSE;
    if (!bMade)
        return;
    m_pCust->AddHistory(doc.m_strTitle + "を作成しました");
    // If the run changed the notes, the next SaveData would otherwise write the page's older text
    // back over them.
    m_strArrears = m_pCust->m_strArrearsNote;
    m_strOther = m_pCust->m_strTroubleNote;
    SetDlgItemText(IDC_TROUBLE_ARREARS, m_strArrears);
    SetDlgItemText(IDC_TROUBLE_OTHER, m_strOther);
    m_bResearch = 0;
}

void CMenuTroubleBasic::OnMenuButton() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_TROUBLE_RESEARCH, "置換文字列を再検索して開く");
    CRect rc;
    GetDlgItem(IDC_TROUBLE_MAKE)->GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}

void CMenuTroubleBasic::OnResearchAndMake() {
    m_bResearch = 1;
    OnMakeDocument();
}

// Does nothing without a window, as UpdateData reads the controls.
void CMenuTroubleBasic::SaveData() {
    if (!m_pCust || !m_hWnd)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    // Only a change is written with the tenancy.
    if (cust.m_strArrearsNote != m_strArrears || cust.m_strTroubleNote != m_strOther) {
        cust.m_strArrearsNote = m_strArrears;
        cust.m_strTroubleNote = m_strOther;
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
}

BOOL CMenuTroubleBasic::DestroyWindow() {
    RemoveKinds();
    return CMenuPage::DestroyWindow();
}
