/*
 * Runs the same browse, edit and OK steps as CReplaceData through DocFileSteps, with a screen path
 * and a button name as two more text fields. Those two are only exchanged with their controls; the
 * shared steps never see them.
 */
#include "documents/ReplaceDataSp.h"

#include "documents/ReplaceData.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CReplaceDataSp, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CReplaceDataSp, "tavelin")

BEGIN_MESSAGE_MAP(CReplaceDataSp, CDialog)
ON_BN_CLICKED(IDC_REPDATA_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_REPDATA_EDIT_DEF, OnEditDefinition)
END_MESSAGE_MAP()

CReplaceDataSp::CReplaceDataSp(CWnd* pParent) : CDialog(IDD, pParent) {}

void CReplaceDataSp::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REPDATA_SCREEN, m_strScreen);
    DDX_Text(pDX, IDC_REPDATA_BUTTON, m_strButton);
    DDX_Text(pDX, IDC_REPDATA_DOC_NAME, m_strDocName);
    DDX_Text(pDX, IDC_REPDATA_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_REPDATA_REMARK, m_strRemark);
}

void CReplaceDataSp::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The screen path and the button name are written into ASSIGN.LST's fields, the name and
    // the remark into a definition's first line.
    if (!DocFileSteps::CheckNoComma("書類の名称", m_strDocName) ||
        !DocFileSteps::CheckNoComma("備考", m_strRemark))
        return;
    // Derived last, from the file name as it now stands, so a name typed over after browsing still
    // gets its own template.
    m_strTemplate = DocFileSteps::TemplateOf(m_strFileName);
    EndDialog(IDOK);
}

void CReplaceDataSp::OnBrowse() {
    // Saves all five fields to the members first, because the refresh after a successful browse
    // writes every one of them back.
    UpdateData(TRUE);
    if (DocFileSteps::Browse(this, m_strFileName, m_strRemark, m_strTemplate))
        UpdateData(FALSE);
}

void CReplaceDataSp::OnEditDefinition() {
    UpdateData(TRUE);
    DocFileSteps::EditDefinition(this, m_strDocName, m_strFileName, m_strRemark);
}
