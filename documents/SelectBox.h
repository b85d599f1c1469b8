#pragma once
// "選択": one candidate of a definition's #SELECT or #SEL_REPLACE. The caller sets the
// prompt and the "|"-separated candidates (a backslash and "n" in one is a line break), runs
// it and on OK reads the chosen candidate, full text, and its position. The list shows each
// candidate masked (MaskCandidateText), so a candidate's half-width text is not read off the
// screen; the value handed back is the candidate as written.
#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CSelectBox : public CDialog {
    DECLARE_DYNAMIC(CSelectBox)
public:
    explicit CSelectBox(CWnd* pParent = nullptr);

    CStringArray m_arrCandidates; // the candidates after splitting, line breaks expanded
    CString m_strCandidates;      // in: used up while the dialog opens
    CString m_strChosen;          // out: the chosen candidate
    CString m_strPrompt;
    int m_nChosen; // out: its position, -1 when none
    CComboBox m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// How a candidate is listed: its first line only, with every half-width character above the
// blank but "(" and ")" shown as "*"; double-byte characters and half-width kana as they are.
CString MaskCandidateText(const CString& strText);
