#pragma once
// "定義ファイルの編集": the first line and the directive lines of one definition file. The
// caller reads the file into the members, shows the dialog and writes the members back after
// OK; the dialog itself writes nothing.
#include "platform/ui/Dialog.h"
#include "resources/tavelin/assign_ids.h"

struct CDefinitionText;

class CEditDefFile : public CDialog {
    DECLARE_DYNAMIC(CEditDefFile)
public:
    enum { IDD = IDD_EDIT_DEF_FILE };

    explicit CEditDefFile(CWnd* pParent = nullptr);

    void SetFrom(const CDefinitionText& def);
    void CopyTo(CDefinitionText& def) const;

    CString m_strScript; // every line ended by CR LF
    CString m_strDefFile;
    CString m_strCategory;
    CString m_strTitle;
    CString m_strTemplate;
    CString m_strRemark;
    int m_nFullWidth;
    int m_nVertical;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A comma would split the first line into other fields: refused with a message.
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnScript();

    DECLARE_MESSAGE_MAP()
};
