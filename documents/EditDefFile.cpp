/*
 * Moves a definition's fields from a CDefinitionText into members, through the controls, and back
 * again. SetFrom has to run before the dialog is shown, and CopyTo gives the result after OK. The
 * script has no control here: it stays in its member and changes only through OnScript.
 */
#include "documents/EditDefFile.h"

#include "documents/SelectDoc.h"
#include "model/Agency.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "toolkit/EditScript.h"

IMPLEMENT_DYNAMIC(CEditDefFile, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CEditDefFile, "tavelin")

BEGIN_MESSAGE_MAP(CEditDefFile, CDialog)
ON_BN_CLICKED(IDC_DEFFILE_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_DEFFILE_SCRIPT, OnScript)
END_MESSAGE_MAP()

CEditDefFile::CEditDefFile(CWnd* pParent)
    : CDialog(IDD, pParent), m_nFullWidth(0), m_nVertical(0) {}

void CEditDefFile::SetFrom(const CDefinitionText& def) {
    m_strDefFile = def.strFileName;
    m_strCategory = def.strCategory;
    m_strTitle = def.strTitle;
    m_strTemplate = def.strTemplate;
    m_strRemark = def.strRemark;
    // Any non-zero flag becomes 1, so a 5 still shows as a plain tick: a check box knows 0, 1 and,
    // for the undetermined state, 2.
    m_nFullWidth = def.nFullWidth ? 1 : 0;
    m_nVertical = def.nVertical ? 1 : 0;
    m_strScript = def.strScript;
}

void CEditDefFile::CopyTo(CDefinitionText& def) const {
    def.strFileName = m_strDefFile;
    def.strCategory = m_strCategory;
    def.strTitle = m_strTitle;
    def.strTemplate = m_strTemplate;
    def.strRemark = m_strRemark;
    def.nFullWidth = m_nFullWidth;
    def.nVertical = m_nVertical;
    def.strScript = m_strScript;
}

void CEditDefFile::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEFFILE_NAME, m_strDefFile);
    DDX_Text(pDX, IDC_DEFFILE_CATEGORY, m_strCategory);
    DDX_Text(pDX, IDC_DEFFILE_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_DEFFILE_TEMPLATE, m_strTemplate);
    DDX_Text(pDX, IDC_DEFFILE_REMARK, m_strRemark);
    DDX_Check(pDX, IDC_DEFFILE_FULL_WIDTH, m_nFullWidth);
    DDX_Check(pDX, IDC_DEFFILE_VERTICAL, m_nVertical);
}

void CEditDefFile::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The check runs on a temporary copy, so a refusal leaves the dialog open with the typed text
    // intact.
    CDefinitionText def;
    CopyTo(def);
    if (!CSelectDoc::CheckFirstLineFields(def))
        return;
    EndDialog(IDOK);
}

void CEditDefFile::OnBrowse() {
    // Takes in what was typed so far; without it the UpdateData(FALSE) below would put the old
    // member values back over it.
    UpdateData(TRUE);
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER,
                    "RTFファイル|*.RTF|ワード文書|*.DOCX|エクセル文書|*.XLSX|"
                    "全て|*.RTF;*.DOCX;*.XLSX||",
                    this);
    // A named variable, since lpstrInitialDir keeps only a pointer, which must stay valid until
    // DoModal returns.
    CString strFolder = GetAgency() ? GetAgency()->m_strTemplateDir : CString();
    dlg.m_ofn.lpstrInitialDir = strFolder;
    if (dlg.DoModal() != IDOK)
        return;
    // Only the name is kept: the template is looked for in the template folder.
    m_strTemplate = dlg.GetFileName();
    UpdateData(FALSE);
}

void CEditDefFile::OnScript() {
    CEditScript dlg(this);
    dlg.m_strScript = m_strScript;
    if (dlg.DoModal() == IDOK)
        m_strScript = dlg.m_strScript;
}
