#pragma once
// The questions a definition file may put to the user, as one small port: the program
// answers them with its dialogs (documents/GenUiDialogs.h), tests with a script. Each
// question returns FALSE when the user left it with anything but OK.
#include <vector>

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CCust;

// The choice of documents under one button: what is offered, and what the user chose.
struct CDocSelection {
    CString strScreen, strButton, strPattern;
    CBuilding* pBuilding = nullptr;
    CCust* pCust = nullptr;
    // The document names offered, in catalogue order, and their definition files.
    CStringArray arrNames;
    CStringArray arrDefFiles;
    // The check box "登録されている書類がひとつの場合は、この画面を出さない。", in and out.
    BOOL bSkipSingle = FALSE;
    // Out: the rows chosen, in list order, and whether the user changed the assignments
    // from the selection (the rows then count in the list collected again).
    std::vector<int> chosen;
    BOOL bCatalogChanged = FALSE;
};

class IGenUi {
public:
    virtual ~IGenUi() = default;

    // A line of text; strValue comes in as the preset text. With candidates ("|"-separated)
    // the user may pick one of them or type another text, and the text starts empty.
    virtual BOOL AskText(const CString& strPrompt, const CString& strCandidates,
                         CString& strValue) = 0;
    // A number, as typed; strValue comes in as the preset text.
    virtual BOOL AskNumber(const CString& strPrompt, CString& strValue) = 0;
    // Exactly one of the candidates: its index.
    virtual BOOL AskChoice(const CString& strPrompt, const CStringArray& arrCandidates,
                           int& nChosen) = 0;
    // Any number of the "|"-separated candidates: the text of those picked.
    virtual BOOL AskSeveral(const CString& strPrompt, const CString& strCandidates,
                            CString& strValue) = 0;
    // A period as two date texts, both coming in preset.
    virtual BOOL AskTerm(CString& strFrom, CString& strTo) = 0;
    // One of the days of the month (ascending), settlement days or, with bPayment, payment
    // days of the buildings.
    virtual BOOL AskDay(const std::vector<int>& days, BOOL bPayment, int& nDay) = 0;
    // One of the "|"-separated months ("6月"); strValue comes in as the preset choice.
    virtual BOOL AskMonth(const CString& strPrompt, const CString& strCandidates,
                          CString& strValue) = 0;

    // The documents to make under a button: IDOK, the re-normalising command 1744, or
    // IDCANCEL (nothing chosen) as the selection ended.
    virtual int ChooseDocuments(CDocSelection& selection);
    // Whether Ctrl is held as the button is pressed: it always shows the selection.
    virtual BOOL IsControlHeld();
    // The month the remittance totals are for, one of the last twelve; a port without the
    // dialog answers as if it had been closed.
    virtual BOOL AskTotalsMonth(int& /*nYear*/, int& /*nMonth*/) { return FALSE; }
};
