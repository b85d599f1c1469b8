#pragma once
// The questions the placeholder values put to the user themselves: which licensed manager
// and which of the agency's accounts a document names. The program answers with its
// dialogs, tests with a script.
#include "platform/core/StringArray.h"

class IValuesUi {
public:
    virtual ~IValuesUi() = default;
    // One of the managers' names: FALSE when the user left without choosing.
    virtual BOOL ChooseManager(const CStringArray& arrNames, int& nIndex) = 0;
    // One of the agency's accounts, as listed in the settings: FALSE when none was chosen.
    virtual BOOL ChooseAccount(int& nIndex) = 0;
};
