#pragma once
// The program's answers to the placeholder values' questions: the agency's accounts through
// the account dialog of the bank files, the managers through the manager chooser.
#include "documents/placeholders/ValuesUi.h"

class CValuesUiDialogs : public IValuesUi {
public:
    BOOL ChooseManager(const CStringArray& arrNames, int& nIndex) override;
    BOOL ChooseAccount(int& nIndex) override;
};
