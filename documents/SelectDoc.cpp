/*
 * Lists the documents assigned to one button of a screen and runs the commands that add, edit and
 * delete them. A list row is a position in the parallel arrays m_arrNames and m_arrCatalogIndex,
 * and the second leads to the entry in the agency's catalogue. Commands first copy the selection
 * with ReadSelection, then change the room's, the building's or the agency's assignment list, or a
 * file in the template folder. After a change to an assignment, ReloadAssigned rebuilds the
 * catalogue, both arrays and the list box, so row numbers and entry pointers from before it must
 * not be used again.
 */
#include "documents/SelectDoc.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "documents/DocAssignList.h"
#include "documents/DocCatalog.h"
#include "documents/DocPackage.h"
#include "documents/EditDefFile.h"
#include "documents/ReplaceDoc.h"
#include "documents/SearchDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/GenItem.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CSelectDoc, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectDoc, "tavelin")

BEGIN_MESSAGE_MAP(CSelectDoc, CDialog)
ON_BN_CLICKED(IDC_SELDOC_MORE, OnMoreMenu)
ON_COMMAND(IDC_SELDOC_RENORMALISE, OnReplaceAndOpen)
ON_BN_CLICKED(IDC_SELDOC_REGISTER, OnRegisterNew)
ON_BN_CLICKED(IDC_SELDOC_EDIT_TEMPLATE, OnEditTemplate)
ON_BN_CLICKED(IDC_SELDOC_EDIT_DEF, OnEditDefinition)
ON_BN_CLICKED(IDC_SELDOC_DELETE, OnDeleteDocument)
ON_UPDATE_COMMAND_UI(IDC_SELDOC_REGISTER, OnUpdateRegisterNew)
ON_UPDATE_COMMAND_UI(IDC_SELDOC_EDIT_DEF, OnUpdateEditDefinition)
END_MESSAGE_MAP()

namespace {

// Marks a row that has no catalogue entry; EntryOfRow answers null for it, so its callers must
// test the pointer.
const UINT kNoEntry = static_cast<UINT>(-1);

CString TemplateFolder() {
    return GetAgency() ? GetAgency()->m_strTemplateDir : CString();
}

CString InTemplateFolder(const CString& strName) {
    CString strFolder = TemplateFolder();
    if (strFolder.IsEmpty() || strFolder.Right(1) != "\\")
        strFolder += "\\";
    return strFolder + strName;
}

BOOL EndsWithNoCase(const CString& strName, const char* pszEnd) {
    int n = static_cast<int>(strlen(pszEnd));
    return strName.GetLength() >= n && strName.Right(n).CompareNoCase(pszEnd) == 0;
}

// Only a regular file counts: a folder of that name is treated as absent, which also keeps
// OpenText from opening one.
BOOL FileExists(const CString& strPath) {
    struct stat st;
    return stat(OsPathExisting(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One line without its line end, at most nMax bytes of it.
BOOL ReadLine(FILE* fp, std::string& line, size_t nMax) {
    // Bytes beyond nMax are still read up to the line end but dropped, so the next call starts at
    // the next line. An empty line gives TRUE with an empty string; FALSE comes only when the end
    // of the file is met before any byte.
    line.clear();
    int ch;
    BOOL bAny = FALSE;
    while ((ch = fgetc(fp)) != EOF) {
        bAny = TRUE;
        if (ch == '\n')
            break;
        if (line.size() < nMax)
            line += static_cast<char>(ch);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return bAny;
}

FILE* OpenText(const CString& strPath) {
    // The "e" in the mode closes the handle in any program started while the file is open, such as
    // one that edits a template.
    return FileExists(strPath) ? fopen(OsPathExisting(strPath).c_str(), "rbe") : nullptr;
}

// The definition file of an entry's template: the template itself when it is a ".txt",
// else the ".txt" of the same name beside it.
CString DefinitionPathOf(const CString& strTemplate) {
    CString strPath = InTemplateFolder(strTemplate);
    if (!EndsWithNoCase(strPath, ".txt"))
        strPath = MakeTxtPath(strPath);
    return strPath;
}

BOOL WriteWholeFile(const CString& strPath, const CString& strText) {
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return FALSE;
    file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
    file.Close();
    return TRUE;
}

// Only these open in the application that edits them; anything else (a script, a program) a
// downloaded package might name is never started.
BOOL IsEditableTemplate(const CString& strName) {
    return EndsWithNoCase(strName, ".rtf") || EndsWithNoCase(strName, ".docx") ||
           EndsWithNoCase(strName, ".xlsx");
}

// Null while no agency is running. Callers that have just made an entry for the list must then
// delete it themselves.
CDocAssignList* AgencyList() {
    return GetAgency() ? &GetAgency()->GetDocAssignList() : nullptr;
}

} // namespace

CSelectDoc::CSelectDoc(CWnd* pParent)
    : CDialog(IDD_SELECT_DOC, pParent), m_nSelRows{}, m_nSelCount(0), m_pBuilding(nullptr),
      m_pCust(nullptr), m_bCatalogChanged(FALSE), m_bSkipSingle(FALSE) {}

BOOL CSelectDoc::IsControlHeld() {
    // GetKeyState sets the high bit while a key is down, which makes the returned short negative.
    // The low toggle bit alone does not count.
    return GetKeyState(VK_CONTROL) < 0;
}

void CSelectDoc::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELDOC_LIST, m_list);
    DDX_Check(pDX, IDC_SELDOC_SKIP_SINGLE, m_bSkipSingle);
}

BOOL CSelectDoc::OnInitDialog() {
    // The base class runs the data exchange that attaches m_list to its control, so it has to come
    // before FillList.
    CDialog::OnInitDialog();
    FillList();
    UpdateCommandButtons();
    return TRUE;
}

void CSelectDoc::FillList() {
    m_list.ResetContent();
    // Two documents of one name under one button (the two standard contracts) are told
    // apart by their definition files.
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) {
        int nSame = 0;
        // The row also matches itself, so a unique name counts 1 and is shown plain. Two rows of
        // one name count 2 each, and both get their definition file added.
        for (INT_PTR k = 0; k < m_arrNames.GetSize(); ++k)
            nSame += m_arrNames[k] == m_arrNames[i];
        CString strShown = m_arrNames[i];
        const CGenItem* pItem = nSame > 1 ? EntryOfRow(static_cast<int>(i)) : nullptr;
        if (pItem)
            strShown += "（" + DocItemDefFile(*pItem) + "）";
        m_list.AddString(strShown);
    }
}

// Goes from a list row through m_arrCatalogIndex to the catalogue entry, and answers null for a
// row out of range, a row without an entry or an index beyond the catalogue. The index is valid
// only for the catalogue as last loaded, so the pointer must not be kept across ReloadAssigned.
CGenItem* CSelectDoc::EntryOfRow(int nRow) const {
    if (nRow < 0 || nRow >= m_arrCatalogIndex.GetSize() || !GetAgency())
        return nullptr;
    UINT nIndex = m_arrCatalogIndex[nRow];
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    if (nIndex == kNoEntry || nIndex >= static_cast<UINT>(catalog.GetSize()))
        return nullptr;
    return catalog[nIndex];
}

void CSelectDoc::ReloadAssigned() {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return;
    CReplaceDoc& gen = pAgency->GetReplaceDoc();
    // The catalogue is loaded before the collection, because the collected indexes point into it.
    // In the other order EntryOfRow would apply old indexes to a new catalogue.
    pAgency->LoadDocCatalog(m_pBuilding, m_pCust);
    gen.CollectAssignedDocs(m_strScreen, m_strButton);
    m_arrNames.RemoveAll();
    m_arrCatalogIndex.RemoveAll();
    // Names and indexes are added in pairs; FillList and EntryOfRow depend on both arrays having
    // the same order and length.
    for (INT_PTR i = 0; i < gen.m_arrAssignedNames.GetSize(); ++i) {
        m_arrNames.Add(gen.m_arrAssignedNames[i]);
        m_arrCatalogIndex.Add(gen.m_arrAssignedIndex[i]);
    }
    FillList();
}

// Copies the selected row numbers out of the list box, at most kMaxChosen of them, so they can
// still be read once the window is gone. The list box reports an error as a negative count, which
// becomes 0 here, so callers need only test for zero.
void CSelectDoc::ReadSelection() {
    m_nSelCount = m_list.GetSafeHwnd() ? m_list.GetSelItems(kMaxChosen, m_nSelRows) : 0;
    if (m_nSelCount < 0)
        m_nSelCount = 0;
}

void CSelectDoc::OnOK() {
    // Has to run before the base class ends the dialog, while the list box can still be asked.
    ReadSelection();
    CDialog::OnOK();
}

void CSelectDoc::OnCancel() {
    // The check box counts whichever way the dialog ends.
    UpdateData(TRUE);
    CDialog::OnCancel();
}

void CSelectDoc::OnReplaceAndOpen() {
    ReadSelection();
    // Ends with the command's own ID instead of IDOK, so whoever ran the dialog can tell this way
    // of opening from the plain one by the result of DoModal.
    EndDialog(IDC_SELDOC_RENORMALISE);
}

void CSelectDoc::OnMoreMenu() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_SELDOC_RENORMALISE, "置換文字列を再検索して開く");
    CRect rc;
    GetDlgItem(IDOK)->GetWindowRect(&rc);
    // The menu opens at the lower left corner of the OK button. The dialog is its owner, so the
    // chosen command comes back through the message map to OnReplaceAndOpen.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}

// Runs the ON_UPDATE_COMMAND_UI handlers for the two buttons by hand, since a modal dialog does
// not do this for its own controls. A button is touched only if its handler called Enable, which
// sets m_bEnableChanged. Another button with an update handler must be added to this ID list as
// well.
void CSelectDoc::UpdateCommandButtons() {
    for (UINT nID : {IDC_SELDOC_REGISTER, IDC_SELDOC_EDIT_DEF}) {
        CWnd* pButton = GetDlgItem(nID);
        if (!pButton)
            continue;
        CCmdUI state;
        state.m_nID = nID;
        state.m_pOther = pButton;
        state.DoUpdate(this, FALSE);
        if (state.m_bEnableChanged)
            pButton->EnableWindow(state.m_bEnabled);
    }
}

void CSelectDoc::OnUpdateRegisterNew(CCmdUI* pCmdUI) {
    pCmdUI->Enable(HasSearchDialog());
}

void CSelectDoc::OnUpdateEditDefinition(CCmdUI* pCmdUI) {
    pCmdUI->Enable(HasDefinitionEditor());
}

INT_PTR CSelectDoc::ShowSearchDialog(CSearchAnswer& answer) {
    CSearchDoc dlg(this);
    dlg.m_strScreen = m_strScreen;
    dlg.m_strButton = m_strButton;
    dlg.m_strPattern = m_strPattern;
    dlg.m_pBuilding = m_pBuilding;
    dlg.m_pCust = m_pCust;
    dlg.m_nLevel = 0;
    const INT_PTR nEnd = dlg.DoModal();
    // The answer is filled only on IDOK. After a cancel or a download it keeps what the caller put
    // in, and the caller has to go by the returned code.
    if (nEnd == IDOK) {
        answer.nLevel = dlg.m_nLevel;
        answer.strButton = dlg.m_strButton;
        answer.strDocName = dlg.m_strTitle;
        answer.strDefFile = dlg.m_strDefFile;
        answer.strRemark = dlg.m_strRemark;
        answer.strTemplate = dlg.m_strTemplate;
    }
    return nEnd;
}

// The editor works on its own copy: def changes only when the user confirms, so a cancelled edit
// leaves the caller's text as it was.
BOOL CSelectDoc::ShowDefinitionEditor(CDefinitionText& def) {
    CEditDefFile dlg(this);
    dlg.SetFrom(def);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    dlg.CopyTo(def);
    return TRUE;
}

// ---- register ---------------------------------------------------------------------------------

void CSelectDoc::OnRegisterNew() {
    if (!HasSearchDialog())
        return;
    CSearchAnswer answer;
    answer.strButton = m_strButton;
    if (ShowSearchDialog(answer) == IDOK) {
        RegisterDocument(answer);
    } else {
        // The search ends otherwise after a download too: the catalogue may hold more now.
        ReloadAssigned();
    }
    m_bCatalogChanged = TRUE;
}

// Turns the search answer into an "add" entry and puts it into exactly one list: level 1 goes to
// the building, level 2 to the room, anything else to the agency. The list that takes the entry
// owns it from then on; it is deleted here only when there is no agency list to take it.
void CSelectDoc::RegisterDocument(const CSearchAnswer& answer) {
    CString strButton = answer.strButton;
    // The button text may hold several parts separated by "|", and the entry is filed under the
    // first: "A|B" is stored as "A", while a text without a bar is stored whole.
    int nBar = strButton.Find('|');
    if (nBar >= 0)
        strButton = strButton.Left(nBar);
    auto* pItem = new CGenItem;
    pItem->m_strScreen = m_strScreen;
    pItem->m_strButton = strButton;
    pItem->m_strDocName = answer.strDocName;
    pItem->m_strDefFile = answer.strDefFile;
    pItem->m_strNote = answer.strRemark;
    pItem->m_strTemplate = answer.strTemplate;
    pItem->m_strPattern = m_strPattern;
    pItem->m_nOperation = CGenItem::opAdd;

    int nLevel = answer.nLevel;
    // A level whose record is not at hand cannot be stored there. Level 2 with no m_pCust, for
    // instance, brings up the message and falls back to 0, so the document is assigned to the
    // whole agency instead of being lost.
    if ((nLevel == 1 && !m_pBuilding) || (nLevel == 2 && !m_pCust)) {
        AfxMessageBox("この書類は部屋だけまたは建物だけの設定ができません。全体に割り当てます",
                      MB_OK);
        nLevel = 0;
    }
    if (nLevel == 1) {
        pItem->m_nLevel = CGenItem::levelBuilding;
        m_pBuilding->m_res.m_arrDocAssigns.Add(pItem);
        // The entry now sits in the building record itself, so that record has to be marked as
        // modified; the room branch below does the same for its own record.
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    } else if (nLevel == 2) {
        pItem->m_nLevel = CGenItem::levelRoom;
        m_pCust->m_res.m_arrDocAssigns.Add(pItem);
        m_pCust->m_dwFlags |= RECORD_MODIFIED;
    } else if (CDocAssignList* pList = AgencyList()) {
        pItem->m_nLevel = CGenItem::levelGlobal;
        pList->AddGrouped(pItem);
        GetAgency()->m_dwModified |= 0x40;
    } else {
        delete pItem;
    }
    ReloadAssigned();
    m_bCatalogChanged = TRUE;
}

// ---- the template -----------------------------------------------------------------------------

void CSelectDoc::OpenTemplateFile(const CString& strTemplate) {
    // The checks run in this order before anything is started: a plain name first, so that no path
    // leading out of the template folder is used, then the file type, then whether the file
    // exists. Each failure has its own message and ends the call.
    if (!IsPlainTemplateFolderName(strTemplate)) {
        CString strMsg;
        strMsg.Format("雛型'%s'はテンプレートフォルダの中のファイル名ではないため開けません",
                      (LPCSTR)strTemplate);
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString strPath = InTemplateFolder(strTemplate);
    if (!IsEditableTemplate(strTemplate)) {
        CString strMsg;
        strMsg.Format("雛型'%s'は開けない種類のファイルです。\n"
                      "雛型として開けるのは RTF（.rtf）、Word（.docx）、Excel（.xlsx）の"
                      "ファイルだけです。",
                      (LPCSTR)strTemplate);
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!FileExists(strPath)) {
        CString strMsg;
        strMsg.Format("%sがありません", (LPCSTR)UserPath(strPath));
        AfxMessageBox(strMsg, MB_OK);
        return;
    }
    // The desktop's opener, started without a shell; its failure is not reported.
    CString strReason;
    GetAgency()->GetReplaceDoc().Shell().Execute(FALSE, strPath, strReason);
}

void CSelectDoc::OnEditTemplate() {
    ReadSelection();
    if (m_nSelCount == 0) {
        AfxMessageBox("雛型を修正したい書類を選択してください", MB_OK);
        return;
    }
    // Only the first selected row is edited, even when several are selected.
    const CGenItem* pItem = EntryOfRow(m_nSelRows[0]);
    if (!pItem) {
        AfxMessageBox("見つかりません", MB_OK);
        return;
    }
    if (!EndsWithNoCase(pItem->m_strTemplate, ".txt")) {
        OpenTemplateFile(pItem->m_strTemplate);
        return;
    }
    // The entry names a definition: its first line names the template.
    if (!IsPlainTemplateFolderName(pItem->m_strTemplate)) {
        AfxMessageBox("定義ファイルが開けません", MB_OK);
        return;
    }
    FILE* fp = OpenText(InTemplateFolder(pItem->m_strTemplate));
    if (!fp) {
        AfxMessageBox("定義ファイルが開けません", MB_OK);
        return;
    }
    std::string line;
    // The header is the first line, so nothing else is read; at most 1024 bytes of it are kept.
    ReadLine(fp, line, 1024);
    fclose(fp);
    CString strCategory, strTitle, strTemplate, strRemark;
    int nFirst = 0, nSecond = 0;
    ParseDefFileHeader(line.c_str(), strCategory, strTitle, strTemplate, strRemark, &nFirst,
                       &nSecond);
    // This name comes from the content of a file and not from the entry, so it goes through all
    // the checks of OpenTemplateFile like a name given directly.
    OpenTemplateFile(strTemplate);
}

// ---- the definition ---------------------------------------------------------------------------

BOOL CSelectDoc::CheckFirstLineFields(const CDefinitionText& def) {
    // Tests the four text fields of the header and stops at the first one that holds a comma. A
    // title "A,B" would otherwise be read back as the title "A" with the template "B", and the
    // fields after it would move along too.
    struct Field {
        const char* pszName;
        const CString* pText;
    } fields[] = {{"分類", &def.strCategory},
                  {"書類名（タイトル）", &def.strTitle},
                  {"雛型ファイル名", &def.strTemplate},
                  {"備考", &def.strRemark}};
    for (const Field& f : fields) {
        if (f.pText->Find(',') >= 0) {
            CString strMsg;
            strMsg.Format("%sにカンマ（,）は使えません。\n「%s」\n"
                          "定義ファイルの1行目はカンマで区切られているため、"
                          "カンマを除いてから保存してください。",
                          f.pszName, (LPCSTR)*f.pText);
            AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return TRUE;
}

// Builds the whole file text: one comma-separated header line, then the script. The fields are
// written as they are, with no quoting, so CheckFirstLineFields has to pass first.
CString CSelectDoc::FormatDefinition(const CDefinitionText& def) {
    CString strText;
    strText.Format("%s,%s,%s,%s,%d,%d\r\n", (LPCSTR)def.strCategory, (LPCSTR)def.strTitle,
                   (LPCSTR)def.strTemplate, (LPCSTR)def.strRemark, def.nFullWidth, def.nVertical);
    const CString& s = def.strScript;
    for (int i = 0; i < s.GetLength(); ++i) {
        // Line ends are brought to CR LF without doubling: the CR of an existing pair is skipped
        // and its LF writes both bytes. "a\nb\r\nc" thus becomes "a\r\nb\r\nc", while a CR without
        // an LF after it is copied unchanged.
        if (s[i] == '\r' && i + 1 < s.GetLength() && s[i + 1] == '\n')
            continue;
        if (s[i] == '\n')
            strText += "\r\n";
        else
            strText += s[i];
    }
    return strText;
}

// Takes the category from the first document in the agency's list with the same screen and button
// whose definition file can be opened. Rows with an unsuitable template name or no readable
// definition are passed over; when none is left, the fixed default is returned.
CString CSelectDoc::GuessCategory() const {
    CDocAssignList* pList = AgencyList();
    for (INT_PTR i = 0; pList && i < pList->GetSize(); ++i) {
        const CGenItem* pRow = pList->GetAt(i);
        if (pRow->m_strScreen != m_strScreen || pRow->m_strButton != m_strButton ||
            !IsPlainTemplateFolderName(pRow->m_strTemplate))
            continue;
        FILE* fp = OpenText(DefinitionPathOf(pRow->m_strTemplate));
        if (!fp)
            continue;
        std::string line;
        ReadLine(fp, line, 1024);
        fclose(fp);
        CString strCategory, strTitle, strTemplate, strRemark;
        int nFirst = 0, nSecond = 0;
        ParseDefFileHeader(line.c_str(), strCategory, strTitle, strTemplate, strRemark, &nFirst,
                           &nSecond);
        // The category field holds at most 255 bytes, as the editor keeps it.
        return strCategory.Left(255);
    }
    return "その他";
}

void CSelectDoc::OnEditDefinition() {
    if (!HasDefinitionEditor())
        return;
    ReadSelection();
    if (m_nSelCount == 0) {
        AfxMessageBox("定義ファイルを修正したい書類を選択してください", MB_OK);
        return;
    }
    const int nRow = m_nSelRows[0];
    CGenItem* pEntry = nullptr;
    const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
    for (INT_PTR i = 0; i < catalog.GetSize() && !pEntry; ++i)
        if (catalog[i]->m_strDocName == m_arrNames[nRow])
            pEntry = catalog[i];
    if (!pEntry) {
        AfxMessageBox("見つかりません", MB_OK);
        return;
    }
    if (!IsPlainTemplateFolderName(pEntry->m_strTemplate)) {
        AfxMessageBox("定義ファイルが作成できません", MB_OK);
        return;
    }
    const CString strPath = DefinitionPathOf(pEntry->m_strTemplate);
    if (!FileExists(strPath)) {
        // An entry without a definition file gets a stub made from its own name, template and
        // note, so that the editor has something to load. A comma in one of these ends the command
        // before any file is created.
        CDefinitionText stub;
        stub.strCategory = "賃貸";
        stub.strTitle = pEntry->m_strDocName;
        stub.strTemplate = pEntry->m_strTemplate;
        stub.strRemark = pEntry->m_strNote;
        if (!CheckFirstLineFields(stub))
            return;
        if (!WriteWholeFile(strPath, FormatDefinition(stub))) {
            AfxMessageBox("定義ファイルが作成できません", MB_OK);
            return;
        }
    }

    CDefinitionText def;
    CString strPathCopy = strPath;
    def.strFileName = GetFileNameOfPath(strPathCopy);
    if (FILE* fp = OpenText(strPath)) {
        std::string line;
        ReadLine(fp, line, 1024);
        ParseDefFileHeader(line.c_str(), def.strCategory, def.strTitle, def.strTemplate,
                           def.strRemark, &def.nFullWidth, &def.nVertical);
        // The script is everything after the header, joined again with CR LF. The last line gains
        // a line end even if the file had none, and a line longer than 1,048,576 bytes is cut to
        // that length.
        while (ReadLine(fp, line, 1 << 20)) {
            def.strScript += line.c_str();
            def.strScript += "\r\n";
        }
        fclose(fp);
    } else {
        // Reached when the definition was found or just created but cannot be opened for reading;
        // the category is then guessed from the documents under the same button.
        def.strCategory = GuessCategory();
        CString strBase = pEntry->m_strTemplate.Left(pEntry->m_strTemplate.GetLength() - 4);
        def.strTitle = strBase;
        def.strRemark = strBase;
        def.strTemplate = strBase + ".rtf";
    }

    // What was typed stays in the editor until it can be written or the user gives up.
    for (;;) {
        // Giving up leaves the assignments unchanged, but a stub created above stays in the
        // template folder.
        if (!ShowDefinitionEditor(def))
            return;
        if (CheckFirstLineFields(def))
            break;
    }
    // The file is written before any entry is made, so a failed write leaves the assignment list
    // as it was.
    if (!WriteWholeFile(strPath, FormatDefinition(def))) {
        AfxMessageBox("定義ファイルが保存用に開けません。", MB_OK);
        return;
    }

    // The change is recorded as a "modify" row at agency level, starting from a copy of the entry
    // so that the fields not edited here are kept. The target fields hold the old name and the
    // others the new one: renaming "A" to "B" gives m_strTargetDoc "A" and m_strDocName "B".
    auto* pItem = new CGenItem;
    *pItem = *pEntry;
    pItem->m_nLevel = CGenItem::levelGlobal;
    pItem->m_nOperation = CGenItem::opModify;
    pItem->m_strTargetDoc = pEntry->m_strDocName;
    // Found again by its definition as well: by the name alone the catalogue would look for
    // the new title and miss it.
    pItem->m_strTargetDef = DocItemDefFile(*pEntry);
    pItem->m_strDocName = def.strTitle;
    pItem->m_strTemplate = def.strTemplate;
    pItem->m_strNote = def.strRemark;
    m_arrNames[nRow] = def.strTitle;
    if (CDocAssignList* pList = AgencyList()) {
        BOOL bLocked = pList->BeginChange();
        pList->Add(pItem);
        GetAgency()->m_dwModified |= 0x40;
        // The list is saved at once only if BeginChange succeeded, and EndChange is called only in
        // that case. Otherwise the row stays in memory, with the agency marked as modified either
        // way.
        if (bLocked) {
            pList->Save();
            pList->EndChange();
        }
    } else {
        delete pItem;
    }
    ReloadAssigned();
}

// ---- removing ---------------------------------------------------------------------------------

BOOL CSelectDoc::RemoveAssignment(const CString& strName) {
    // Removes one entry from a record's own list. The array holds plain pointers, so the object is
    // deleted before its slot is taken out. The search runs from the end, so the last entry of
    // that name goes first, and the record is marked as modified only on a hit.
    auto removeFrom = [&](CGenItemArray& arr, DWORD& dwFlags) {
        for (INT_PTR i = arr.GetSize() - 1; i >= 0; --i) {
            if (arr[i]->m_strDocName == strName) {
                delete arr[i];
                arr.RemoveAt(i);
                dwFlags |= RECORD_MODIFIED;
                return TRUE;
            }
        }
        return FALSE;
    };
    // The search goes from the narrowest list to the widest, room, building, then agency, and
    // stops at the first hit. One call therefore takes away at most one assignment, and the wider
    // lists keep theirs.
    if (m_pCust && removeFrom(m_pCust->m_res.m_arrDocAssigns, m_pCust->m_dwFlags))
        return TRUE;
    if (m_pBuilding && removeFrom(m_pBuilding->m_res.m_arrDocAssigns, m_pBuilding->m_dwFlags))
        return TRUE;
    CDocAssignList* pList = AgencyList();
    if (!pList)
        return FALSE;
    BOOL bLocked = pList->BeginChange();
    BOOL bDone = FALSE;
    for (INT_PTR i = 0; i < pList->GetSize() && !bDone; ++i) {
        if (pList->GetAt(i)->m_strDocName == strName) {
            delete pList->GetAt(i);
            pList->RemoveAt(i);
            bDone = TRUE;
        }
    }
    if (!bDone) {
        // A built-in document: a delete row takes it out of every catalogue built later.
        const CDocCatalog& catalog = GetAgency()->GetDocCatalog();
        for (INT_PTR i = 0; i < catalog.GetSize() && !bDone; ++i) {
            const CGenItem* pEntry = catalog[i];
            if (pEntry->m_strDocName != strName)
                continue;
            auto* pItem = new CGenItem;
            pItem->m_nOperation = CGenItem::opDelete;
            pItem->m_nLevel = CGenItem::levelBuiltIn;
            // The delete row names its target by document name and definition file together, since
            // two documents can share a name.
            pItem->m_strTargetDoc = pEntry->m_strDocName;
            pItem->m_strTargetDef = DocItemDefFile(*pEntry);
            pList->Add(pItem);
            bDone = TRUE;
        }
    }
    if (bDone)
        GetAgency()->m_dwModified |= 0x40;
    // Saving is needed only when something changed, but EndChange must follow every successful
    // BeginChange, also when nothing was found.
    if (bLocked) {
        if (bDone)
            pList->Save();
        pList->EndChange();
    }
    return bDone;
}

void CSelectDoc::OnDeleteDocument() {
    ReadSelection();
    if (m_nSelCount == 0) {
        AfxMessageBox("削除したい文書名を選択してください", MB_OK);
        return;
    }
    // The names are gathered before anything is removed, so the loop below works from names and
    // does not depend on row numbers.
    CStringArray arrChosen;
    for (int i = 0; i < m_nSelCount; ++i)
        arrChosen.Add(m_arrNames[m_nSelRows[i]]);
    for (INT_PTR i = 0; i < arrChosen.GetSize(); ++i) {
        CString strAsk;
        strAsk.Format("書類[%s]を候補から削除してもよろしいですか？", (LPCSTR)arrChosen[i]);
        // Answering No ends the whole run: with three documents chosen and No at the second, the
        // first stays deleted and the third is not asked about.
        if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
        RemoveAssignment(arrChosen[i]);
    }
    // Reloads once for all removals, and also after a No, since earlier documents may already be
    // gone.
    ReloadAssigned();
}
