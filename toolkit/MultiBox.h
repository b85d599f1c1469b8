#pragma once
// Lets the user pick any number of candidates: m_strCandidates holds them separated by "|",
// "\n" in a candidate standing for a line break. The list shows each candidate's first line
// with its ASCII letters, digits and signs masked by "*"; the read-only edit shows the whole
// texts of the picked ones, which are the value.
#include "platform/core/StringArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CMultiBox : public CDialog {
    DECLARE_DYNAMIC(CMultiBox)
public:
    CMultiBox(CWnd* pParent = nullptr);

    CStringArray m_arrItems;
    CString m_strCandidates; // used up when the dialog opens
    CString m_strPrompt;
    CListBox m_list;
    CString m_strValue;

    // What the list shows of a candidate.
    static CString DisplayText(const CString& strItem);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelChange();

    DECLARE_MESSAGE_MAP()
};
