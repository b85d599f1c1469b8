#pragma once
// Asks for a text with candidates to pick from: m_strCandidates holds them separated by
// "|"; the user picks one or types anything. The dialog opens with an empty text.
#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CInputSelect : public CDialog {
    DECLARE_DYNAMIC(CInputSelect)
public:
    CInputSelect(CWnd* pParent = nullptr);

    CString m_strCandidates; // used up when the dialog opens
    CString m_strPrompt;
    CString m_strValue;
    CComboBox m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Cuts a "|"-separated candidate text into its parts: every part before a "|", and the part
// after the last one unless it is empty. The text is used up.
void SplitCandidates(CString& strCandidates, CStringArray& arrParts);
