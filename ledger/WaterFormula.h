#pragma once
// The charge formulas as the ledger uses them: looking one up by its function name, and the
// formula picker the water subsystem offers when a room names a formula the store lacks.
// The picker lives above the ledger, so the ledger only holds a hook that the water dialogs
// install; with no hook installed the pick counts as cancelled.
#include <functional>

#include "toolkit/CalcRule.h"

// The first formula of "CALC.DAT" with that function name, the store read again when another
// PC changed it; NULL when there is none.
CCalcRule* FindCalcRuleByName(LPCSTR lpszName);

// Shows the picker for one utility ("上水道", "下水道") of a property; nCycle 0 is "毎月".
// Returns the chosen formula of the store, or NULL on cancel or no choice.
typedef std::function<CCalcRule*(LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle)> CalcRulePicker;

// Installs the picker (an empty function removes it) and returns the one it replaces.
CalcRulePicker SetCalcRulePicker(CalcRulePicker picker);
CCalcRule* PickCalcRule(LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle);
