#pragma once
// "書類の指定": document name, definition file and remark of one catalogue row, as the
// assignment editors add or modify it. Browsing to a template makes its definition file when
// there is none; "定義ファイル..." edits the definition file in place. Neither changes the
// catalogue row: the caller reads the members after OK.
//
// Asks the running agency (model/Agency.h) for the template folder.
#include "platform/ui/Dialog.h"
#include "resources/tavelin/assign_ids.h"

class CGenItem;

// The steps both document dialogs share, on their own members.
namespace DocFileSteps {
// The browse command: FALSE when cancelled or failed (the user was told).
BOOL Browse(CWnd* pParent, CString& strFileName, CString& strRemark, CString& strTemplate);
// The definition command: makes the definition beside a template when missing, then edits it.
void EditDefinition(CWnd* pParent, const CString& strDocName, const CString& strFileName,
                    const CString& strRemark);
// The template a row of this definition file uses: the one its first line names, else the
// file itself when it is a template, else the base name with ".rtf".
CString TemplateOf(const CString& strFileName);
// The name and the remark go into a definition's first line, which commas divide: a comma is
// refused with a message naming the field.
BOOL CheckNoComma(LPCSTR lpszField, const CString& strText);
} // namespace DocFileSteps

class CReplaceData : public CDialog {
    DECLARE_DYNAMIC(CReplaceData)
public:
    enum { IDD = IDD_REPLACE_DATA };

    explicit CReplaceData(CWnd* pParent = nullptr);

    CString m_strDocName;
    CString m_strFileName;
    CString m_strRemark;
    CString m_strTemplate;
    // The catalogue row being modified or added beside; not owned, may be NULL.
    const CGenItem* m_pEntry;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnEditDefinition();

    DECLARE_MESSAGE_MAP()
};
