/*
 * Turns what the user picks or types into a definition file and the template that goes with it.
 * The first line of a definition holds comma-separated fields and the rest its script; the
 * DocFileSteps functions open and write it through helpers that refuse anything but a plain name
 * in the template folder. The dialog pulls its controls into the members before each step and
 * pushes them back after a successful browse. On OK the template is worked out again from the file
 * name, so the one a browse returned is replaced.
 */
#include "documents/ReplaceData.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "documents/EditDefFile.h"
#include "documents/SelectDoc.h"
#include "model/Agency.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CReplaceData, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CReplaceData, "tavelin")

BEGIN_MESSAGE_MAP(CReplaceData, CDialog)
ON_BN_CLICKED(IDC_REPDATA_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_REPDATA_EDIT_DEF, OnEditDefinition)
END_MESSAGE_MAP()

namespace {

CString InTemplateFolder(const CString& strName) {
    CString strFolder = GetAgency() ? GetAgency()->m_strTemplateDir : CString();
    if (strFolder.IsEmpty() || strFolder.Right(1) != "\\")
        strFolder += "\\";
    return strFolder + strName;
}

BOOL EndsWithNoCase(const CString& strName, const char* pszEnd) {
    const int n = static_cast<int>(strlen(pszEnd));
    return strName.GetLength() >= n && strName.Right(n).CompareNoCase(pszEnd) == 0;
}

BOOL IsTemplateName(const CString& strName) {
    return EndsWithNoCase(strName, ".rtf") || EndsWithNoCase(strName, ".docx") ||
           EndsWithNoCase(strName, ".xlsx");
}

BOOL FileExists(const CString& strPath) {
    struct stat st;
    return stat(OsPathExisting(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One line without its line end, at most nMax bytes of it; FALSE at the end of the file.
BOOL ReadLine(FILE* fp, std::string& line, size_t nMax) {
    line.clear();
    // An int, so that the byte 0xFF stays distinct from EOF.
    int ch;
    BOOL bAny = FALSE;
    while ((ch = fgetc(fp)) != EOF) {
        bAny = TRUE;
        if (ch == '\n')
            break;
        // Bytes past nMax are still read but dropped, so the next call starts at the next line and
        // not in the middle of this one.
        if (line.size() < nMax)
            line += static_cast<char>(ch);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // An empty line still gives TRUE because its line feed was read, so blank lines in a script do
    // not end the loop in EditDefinition.
    return bAny;
}

// Names typed or chosen stay plain names inside the template folder.
FILE* OpenDefinition(const CString& strName) {
    if (!IsPlainNameInFolder(strName))
        return nullptr;
    const CString strPath = InTemplateFolder(strName);
    // The caller must fclose the result. A refused name, a missing file and a directory all come
    // back as nullptr.
    return FileExists(strPath) ? fopen(OsPathExisting(strPath).c_str(), "rbe") : nullptr;
}

BOOL WriteNewFile(const CString& strName, const CString& strText) {
    if (!IsPlainNameInFolder(strName))
        return FALSE;
    CFile file;
    // An existing file is emptied first; EditDefinition relies on this when it saves a shorter
    // text over a longer one.
    if (!file.Open(InTemplateFolder(strName),
                   CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return FALSE;
    file.Write(static_cast<LPCSTR>(strText), static_cast<UINT>(strText.GetLength()));
    file.Close();
    return TRUE;
}

CString StubLine(const CString& strTitle, const CString& strTemplate, const CString& strRemark) {
    CString strLine;
    // The fields stand in the order ParseDefFileHeader hands them back: title "契約", template
    // "契約.docx" and remark "契約" give "賃貸,契約,契約.docx,契約,0,0". A comma inside a field would shift
    // those after it.
    strLine.Format("賃貸,%s,%s,%s,0,0\r\n", (LPCSTR)strTitle, (LPCSTR)strTemplate,
                   (LPCSTR)strRemark);
    return strLine;
}

} // namespace

namespace DocFileSteps {

BOOL CheckNoComma(LPCSTR lpszField, const CString& strText) {
    if (strText.Find(',') < 0)
        return TRUE;
    CString strMsg;
    strMsg.Format("%sにカンマ（,）は使えません。\n「%s」\n"
                  "定義ファイルの1行目はカンマで区切られているため、"
                  "カンマを除いてから入力してください。",
                  lpszField, (LPCSTR)strText);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

CString TemplateOf(const CString& strFileName) {
    const CString strDef =
        EndsWithNoCase(strFileName, ".txt") ? strFileName : CString(MakeTxtPath(strFileName));
    if (FILE* fp = OpenDefinition(strDef)) {
        std::string line;
        ReadLine(fp, line, 1024);
        fclose(fp);
        CString strCategory, strTitle, strTemplate, strRemark;
        int nFirst = 0, nSecond = 0;
        ParseDefFileHeader(line.c_str(), strCategory, strTitle, strTemplate, strRemark, &nFirst,
                           &nSecond);
        if (!strTemplate.IsEmpty())
            return strTemplate;
    }
    // Reached when no definition opens or its first line names no template: "a.docx" is then
    // returned as it is, while "a.txt" falls through to the ".rtf" name.
    if (IsTemplateName(strFileName))
        return strFileName;
    return MakeRtfPath(strFileName);
}

BOOL Browse(CWnd* pParent, CString& strFileName, CString& strRemark, CString& strTemplate) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER,
                    "定義ﾌｧｲﾙ|*.TXT|RTFファイル|*.RTF|ワード文書|*.DOCX|エクセル文書|*.XLSX||",
                    pParent);
    CString strFolder = GetAgency() ? GetAgency()->m_strTemplateDir : CString();
    // The dialog structure points into strFolder's buffer, so the string must stay alive and
    // unchanged until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Only the name is kept, without its folder; the steps below look for it in the template
    // folder.
    const CString strChosen = dlg.GetFileName();

    if (!EndsWithNoCase(strChosen, ".txt")) {
        // A template: its definition of the same base name is made when there is none.
        const int nDot = strChosen.ReverseFind('.');
        const CString strBase = nDot >= 0 ? strChosen.Left(nDot) : strChosen;
        const CString strDef = MakeTxtPath(strChosen);
        // The stub is written only when no definition exists, so an existing one is never
        // overwritten here. The output parameters are set after this point, which leaves the
        // caller's fields untouched on failure.
        if (!FileExists(InTemplateFolder(strDef)) &&
            !WriteNewFile(strDef, StubLine(strBase, strChosen, strBase))) {
            CString strMsg;
            strMsg.Format("定義ファイル[%s]が作成できません", (LPCSTR)InTemplateFolder(strDef));
            AfxMessageBox(strMsg, MB_OK);
            return FALSE;
        }
        strRemark = strBase;
        strTemplate = strChosen;
        strFileName = strDef;
        return TRUE;
    }

    FILE* fp = OpenDefinition(strChosen);
    if (!fp) {
        AfxMessageBox("定義ファイルが存在しません", MB_OK);
        return FALSE;
    }
    std::string line;
    ReadLine(fp, line, 1024);
    fclose(fp);
    CString strCategory, strTitle, strDefTemplate, strDefRemark;
    int nFirst = 0, nSecond = 0;
    ParseDefFileHeader(line.c_str(), strCategory, strTitle, strDefTemplate, strDefRemark, &nFirst,
                       &nSecond);
    // The title is parsed but not handed back, so the document name the user typed stays.
    strFileName = strChosen;
    strRemark = strDefRemark;
    strTemplate = strDefTemplate;
    return TRUE;
}

void EditDefinition(CWnd* pParent, const CString& strDocName, const CString& strFileName,
                    const CString& strRemark) {
    CString strDef = strFileName;
    if (!EndsWithNoCase(strDef, ".txt")) {
        strDef = MakeTxtPath(strFileName);
        if (!FileExists(InTemplateFolder(strDef))) {
            // Commas matter here only because the name and remark are about to go into a new first
            // line; an existing definition is opened without this check.
            if (!CheckNoComma("書類の名称", strDocName) || !CheckNoComma("備考", strRemark))
                return;
            if (!WriteNewFile(strDef, StubLine(strDocName, strFileName, strRemark))) {
                AfxMessageBox("定義ファイルが作成できません", MB_OK);
                return;
            }
        }
    }

    FILE* fp = OpenDefinition(strDef);
    if (!fp) {
        AfxMessageBox("定義ファイルが存在しません", MB_OK);
        return;
    }
    CDefinitionText def;
    std::string line;
    ReadLine(fp, line, 1024);
    ParseDefFileHeader(line.c_str(), def.strCategory, def.strTitle, def.strTemplate, def.strRemark,
                       &def.nFullWidth, &def.nVertical);
    // The header line is already consumed, so the loop collects just the script. Each line gets
    // CRLF whatever its ending was, including a last line that had none.
    while (ReadLine(fp, line, 1 << 20)) {
        def.strScript += line.c_str();
        def.strScript += "\r\n";
    }
    // Closed before the dialog opens, since the same file is rewritten after OK.
    fclose(fp);
    CString strPath = InTemplateFolder(strDef);
    def.strFileName = GetFileNameOfPath(strPath);

    CEditDefFile dlg(pParent);
    dlg.SetFrom(def);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.CopyTo(def);
    // The text goes back to strDef, the file that was read, even if the dialog changed
    // def.strFileName.
    if (!WriteNewFile(strDef, CSelectDoc::FormatDefinition(def)))
        AfxMessageBox("定義ファイルが保存用に開けません。", MB_OK);
}

} // namespace DocFileSteps

CReplaceData::CReplaceData(CWnd* pParent) : CDialog(IDD, pParent), m_pEntry(nullptr) {}

void CReplaceData::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REPDATA_DOC_NAME, m_strDocName);
    DDX_Text(pDX, IDC_REPDATA_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_REPDATA_REMARK, m_strRemark);
}

// Each early return keeps the dialog open with the user's input; the members are complete for the
// caller only once EndDialog(IDOK) is reached.
void CReplaceData::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!DocFileSteps::CheckNoComma("書類の名称", m_strDocName) ||
        !DocFileSteps::CheckNoComma("備考", m_strRemark))
        return;
    m_strTemplate = DocFileSteps::TemplateOf(m_strFileName);
    EndDialog(IDOK);
}

void CReplaceData::OnBrowse() {
    // Typed text must be fetched first: UpdateData(FALSE) below rewrites all three controls from
    // the members and would otherwise undo an unsaved document name.
    UpdateData(TRUE);
    if (DocFileSteps::Browse(this, m_strFileName, m_strRemark, m_strTemplate))
        UpdateData(FALSE);
}

void CReplaceData::OnEditDefinition() {
    // Passes what is on screen now, as a missing definition is created from these values. Nothing
    // returns to the controls, even if the title or remark is edited.
    UpdateData(TRUE);
    DocFileSteps::EditDefinition(this, m_strDocName, m_strFileName, m_strRemark);
}
