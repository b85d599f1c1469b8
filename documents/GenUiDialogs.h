#pragma once
// The program's answers to a definition's questions: the toolkit's input dialogs, and the
// generator's own dialogs for the choice of one candidate (CSelectBox) and the day of the
// month (CSelectShimebi). The month uses the candidate dialog, where an answer outside the
// candidates is refused.
#include "documents/GenUi.h"

class CGenUiDialogs : public IGenUi {
public:
    BOOL AskText(const CString& strPrompt, const CString& strCandidates,
                 CString& strValue) override;
    BOOL AskNumber(const CString& strPrompt, CString& strValue) override;
    BOOL AskChoice(const CString& strPrompt, const CStringArray& arrCandidates,
                   int& nChosen) override;
    BOOL AskSeveral(const CString& strPrompt, const CString& strCandidates,
                    CString& strValue) override;
    BOOL AskTerm(CString& strFrom, CString& strTo) override;
    BOOL AskDay(const std::vector<int>& days, BOOL bPayment, int& nDay) override;
    BOOL AskMonth(const CString& strPrompt, const CString& strCandidates,
                  CString& strValue) override;
    // The documents to make, through "書類の選択" (documents/SelectDoc.h).
    int ChooseDocuments(CDocSelection& selection) override;
    BOOL IsControlHeld() override;
    // "集計月の選択" (CSelectMonth).
    BOOL AskTotalsMonth(int& nYear, int& nMonth) override;
};
