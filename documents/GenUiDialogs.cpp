/*
 * Answers a definition's questions with modal dialogs. A method fills a dialog's fields from its
 * arguments, runs DoModal, and copies the result out after an OK, so a cancelled question leaves
 * the caller's value as it came in. Answer holds that pattern for the dialogs with one text
 * result. AskMonth goes through AskAmong, which repeats its dialog until the text matches a
 * candidate. ChooseDocuments differs, as some of its results are copied back even after a cancel.
 */
#include "documents/GenUiDialogs.h"

#include "documents/ReplaceDoc.h"
#include "documents/SelectBox.h"
#include "documents/SelectDoc.h"
#include "documents/SelectMonth.h"
#include "documents/SelectShimebi.h"
#include "model/Agency.h"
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
    // Has to be set before DoModal, as it is read once while the dialog opens.
    CString m_strPreset;

protected:
    BOOL OnInitDialog() override {
        CInputSelect::OnInitDialog();
        // Runs after the base class's OnInitDialog, since the list must be there to be searched. A
        // preset that is not found gives -1, and SetCurSel(-1) leaves no row selected.
        if (!m_strPreset.IsEmpty())
            m_combo.SetCurSel(m_combo.FindStringExact(-1, m_strPreset));
        return TRUE;
    }
};

// Shows a question dialog with its prompt (and the value shown first) and takes its answer:
// FALSE when cancelled, the value unchanged.
template <class TDlg> BOOL Answer(TDlg& dlg, const CString& strPrompt, CString& strValue) {
    // Fits a dialog type that has m_strPrompt, m_strValue and DoModal. Presets and candidates are
    // the caller's to fill in beforehand.
    dlg.m_strPrompt = strPrompt;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strValue = dlg.m_strValue;
    return TRUE;
}

CString JoinCandidates(const CStringArray& arr) {
    CString text;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        // The bar goes between parts only: "6月" and "7月" give "6月|7月".
        if (i > 0)
            text += "|";
        text += arr[i];
    }
    return text;
}

// Asks until the answer is one of the candidates: its index, -1 when cancelled.
int AskAmong(const CString& strPrompt, const CStringArray& arr, const CString& strPreset) {
    for (;;) {
        // A new dialog for each round, so a refused text is dropped and the preset is shown again.
        CPresetSelect dlg;
        dlg.m_strPrompt = strPrompt;
        dlg.m_strCandidates = JoinCandidates(arr);
        dlg.m_strPreset = strPreset;
        if (dlg.DoModal() != IDOK)
            return -1;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
            // The whole text must match; of two equal candidates the first index is returned.
            if (arr[i] == dlg.m_strValue)
                return static_cast<int>(i);
        }
        AfxMessageBox("候補の中から選択してください", MB_OK);
    }
}

} // namespace

BOOL CGenUiDialogs::AskText(const CString& strPrompt, const CString& strCandidates,
                            CString& strValue) {
    // With candidates the incoming strValue is not handed to the dialog; it only receives the
    // answer.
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
    CSelectDoc dlg;
    dlg.m_strScreen = selection.strScreen;
    dlg.m_strButton = selection.strButton;
    dlg.m_strPattern = selection.strPattern;
    dlg.m_pBuilding = selection.pBuilding;
    dlg.m_pCust = selection.pCust;
    dlg.m_bSkipSingle = selection.bSkipSingle;
    dlg.m_arrNames.Copy(selection.arrNames);
    // The generator has just collected the button's documents: their catalogue entries.
    const CReplaceDoc* pGen = GetAgency() ? &GetAgency()->GetReplaceDoc() : nullptr;
    // The indexes are matched to the names by position, so they are used only when both lists have
    // the same length. Otherwise each row gets -1 as an unsigned number.
    const BOOL bIndexed =
        pGen && pGen->m_arrAssignedIndex.GetSize() == selection.arrNames.GetSize();
    for (INT_PTR i = 0; i < selection.arrNames.GetSize(); ++i)
        dlg.m_arrCatalogIndex.Add(bIndexed ? pGen->m_arrAssignedIndex[i] : static_cast<UINT>(-1));
    const INT_PTR nEnd = dlg.DoModal();
    // Copied before the result is looked at: the check box and a changed catalogue count even when
    // the user then cancels.
    selection.bSkipSingle = dlg.m_bSkipSingle;
    selection.bCatalogChanged = dlg.m_bCatalogChanged;
    selection.chosen.clear();
    if (nEnd == IDOK || nEnd == IDC_SELDOC_RENORMALISE) {
        // The first m_nSelCount entries of m_nSelRows are the choice; after other endings the list
        // stays empty.
        selection.chosen.assign(dlg.m_nSelRows, dlg.m_nSelRows + dlg.m_nSelCount);
        return static_cast<int>(nEnd);
    }
    return IDCANCEL;
}

BOOL CGenUiDialogs::IsControlHeld() {
    return CSelectDoc::IsControlHeld();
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
    // Both ends of the period change together or not at all.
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
    // n came from a match in arr, so it is a valid index here.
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
