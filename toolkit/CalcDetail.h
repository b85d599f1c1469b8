#pragma once
// Edits one charge formula in its text form: function name, description and source. The
// caller fills the members, runs the dialog modally and takes them back by its end code:
// IDOK (the three texts), IDCANCEL (nothing), or IDC_CALC_TO_HAYAMI when the user turned
// the formula into a quick table (m_arrQuickTable holds it, and the caller switches the
// rule to table form). The store itself is never read or written here.
#include "platform/core/DWordArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

class CCalcDetail : public CDialog {
    DECLARE_DYNAMIC(CCalcDetail)
public:
    CCalcDetail(CWnd* pParent = nullptr);

    CDWordArray m_arrQuickTable; // filled when the user converts the formula
    CString m_strFuncName;
    CString m_strDescription;
    CString m_strSource;
    CEdit m_edtSource;

    // The table of the formula for every usage from 0 to nLastUsage. A run that fails stops
    // the conversion (the interpreter has told the user why): FALSE, and arrTable is empty.
    // A run that only showed a message gives whatever result it left, and the table goes on.
    static BOOL BuildQuickTable(const CString& strSource, const CString& strFuncName,
                                int nLastUsage, int nDiameter, CDWordArray& arrTable);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCheck();
    afx_msg void OnToHayami();

    DECLARE_MESSAGE_MAP()
};
