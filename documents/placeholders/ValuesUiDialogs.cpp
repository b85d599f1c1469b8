#include "documents/placeholders/ValuesUiDialogs.h"

#include "bank/SelAccount.h"
#include "platform/core/MessageBox.h"
#include "toolkit/InputSelect.h"

namespace {

// The candidate dialog opened on the first manager, as a list would open on its first line.
class CFirstCandidateSelect : public CInputSelect {
protected:
    BOOL OnInitDialog() override {
        CInputSelect::OnInitDialog();
        m_combo.SetCurSel(0);
        return TRUE;
    }
};

} // namespace

BOOL CValuesUiDialogs::ChooseManager(const CStringArray& arrNames, int& nIndex) {
    nIndex = -1;
    CString strCandidates;
    for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
        if (i > 0)
            strCandidates += "|";
        strCandidates += arrNames[i];
    }
    // The dialog also takes typed text: only a listed name is a manager.
    for (;;) {
        CFirstCandidateSelect dlg;
        dlg.m_strPrompt = "書類に入れる宅地建物取引主任者を選択してください。";
        dlg.m_strCandidates = strCandidates;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        for (INT_PTR i = 0; i < arrNames.GetSize(); ++i) {
            if (arrNames[i] == dlg.m_strValue) {
                nIndex = static_cast<int>(i);
                return TRUE;
            }
        }
        AfxMessageBox("候補の中から選択してください", MB_OK);
    }
}

BOOL CValuesUiDialogs::ChooseAccount(int& nIndex) {
    CSelAccount dlg;
    nIndex = -1;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nIndex = dlg.m_nSel;
    return nIndex >= 0;
}
