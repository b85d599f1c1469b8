#include "documents/GenUiDialogs.h"

#include "documents/SelectBox.h"
#include "documents/SelectMonth.h"
#include "documents/SelectShimebi.h"
#include "platform/core/MessageBox.h"
#include "toolkit/GetTerm.h"
#include "toolkit/InputBox.h"
#include "toolkit/InputNum.h"
#include "toolkit/InputSelect.h"
#include "toolkit/MultiBox.h"

namespace {

// The candidate dialog opened on a preset candidate.
class CPresetSelect : public CInputSelect {
public:
    CString m_strPreset;

protected:
    BOOL OnInitDialog() override {
        CInputSelect::OnInitDialog();
        if (!m_strPreset.IsEmpty())
            m_combo.SetCurSel(m_combo.FindStringExact(-1, m_strPreset));
        return TRUE;
    }
};

// Shows a question dialog with its prompt (and the value shown first) and takes its answer:
// FALSE when cancelled, the value unchanged.
template <class TDlg> BOOL Answer(TDlg& dlg, const CString& strPrompt, CString& strValue) {
    dlg.m_strPrompt = strPrompt;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strValue = dlg.m_strValue;
    return TRUE;
}

CString JoinCandidates(const CStringArray& arr) {
    CString text;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (i > 0)
            text += "|";
        text += arr[i];
    }
    return text;
}

// Asks until the answer is one of the candidates: its index, -1 when cancelled.
int AskAmong(const CString& strPrompt, const CStringArray& arr, const CString& strPreset) {
    for (;;) {
        CPresetSelect dlg;
        dlg.m_strPrompt = strPrompt;
        dlg.m_strCandidates = JoinCandidates(arr);
        dlg.m_strPreset = strPreset;
        if (dlg.DoModal() != IDOK)
            return -1;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
            if (arr[i] == dlg.m_strValue)
                return static_cast<int>(i);
        }
        AfxMessageBox("候補の中から選択してください", MB_OK);
    }
}

} // namespace

BOOL CGenUiDialogs::AskText(const CString& strPrompt, const CString& strCandidates,
                            CString& strValue) {
    if (!strCandidates.IsEmpty()) {
        CInputSelect dlg;
        dlg.m_strCandidates = strCandidates;
        return Answer(dlg, strPrompt, strValue);
    }
    CInputBox dlg;
    dlg.m_strValue = strValue;
    return Answer(dlg, strPrompt, strValue);
}

BOOL CGenUiDialogs::AskNumber(const CString& strPrompt, CString& strValue) {
    CInputNum dlg;
    dlg.m_strValue = strValue;
    return Answer(dlg, strPrompt, strValue);
}

BOOL CGenUiDialogs::AskChoice(const CString& strPrompt, const CStringArray& arrCandidates,
                              int& nChosen) {
    CSelectBox dlg;
    dlg.m_strPrompt = strPrompt;
    // Every part ends in "|", so that an empty last candidate is not lost to the split.
    for (INT_PTR i = 0; i < arrCandidates.GetSize(); ++i)
        dlg.m_strCandidates += arrCandidates[i] + "|";
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nChosen = dlg.m_nChosen;
    return TRUE;
}

int CGenUiDialogs::ChooseDocuments(CDocSelection& selection) {
    const CStringArray& names = selection.arrNames;
    if (names.GetSize() == 0)
        return IDCANCEL;
    // Two documents of one name are told apart by their definition files.
    CStringArray shown;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        int nSame = 0;
        for (INT_PTR k = 0; k < names.GetSize(); ++k)
            nSame += names[k] == names[i];
        CString strDef = i < selection.arrDefFiles.GetSize() ? selection.arrDefFiles[i] : "";
        shown.Add(nSame > 1 ? names[i] + "（" + strDef + "）" : names[i]);
    }
    int nChosen = AskAmong("作成する書類を選んでください", shown, "");
    if (nChosen < 0)
        return IDCANCEL;
    selection.chosen.assign(1, nChosen);
    return IDOK;
}

BOOL CGenUiDialogs::AskSeveral(const CString& strPrompt, const CString& strCandidates,
                               CString& strValue) {
    CMultiBox dlg;
    dlg.m_strCandidates = strCandidates;
    return Answer(dlg, strPrompt, strValue);
}

BOOL CGenUiDialogs::AskTerm(CString& strFrom, CString& strTo) {
    CGetTerm dlg;
    dlg.m_strFrom = strFrom;
    dlg.m_strTo = strTo;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strFrom = dlg.m_strFrom;
    strTo = dlg.m_strTo;
    return TRUE;
}

BOOL CGenUiDialogs::AskDay(const std::vector<int>& days, BOOL bPayment, int& nDay) {
    CSelectShimebi dlg;
    for (int day : days)
        dlg.m_arrDays.Add(static_cast<UINT>(day));
    dlg.m_bPaymentDay = bPayment ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nDay = dlg.m_nDay;
    return TRUE;
}

BOOL CGenUiDialogs::AskMonth(const CString& strPrompt, const CString& strCandidates,
                             CString& strValue) {
    CString candidates = strCandidates;
    CStringArray arr;
    SplitCandidates(candidates, arr);
    int n = AskAmong(strPrompt, arr, strValue);
    if (n < 0)
        return FALSE;
    strValue = arr[n];
    return TRUE;
}

BOOL CGenUiDialogs::AskTotalsMonth(int& nYear, int& nMonth) {
    CSelectMonth dlg;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nYear = dlg.m_nYear;
    nMonth = dlg.m_nMonth;
    return TRUE;
}
