#pragma once
// The arrears and over-payment ledgers over every building: one row per tenancy whose bill
// of the coming month carries a line of the kind word ("滞納分" or "預り金").
#include "platform/core/String.h"

class CReplaceDoc;

// Replaces the value with the ledger rendered in the generator's output kind. A tenancy's
// missing bill of that month is issued (and saved) under its lock on the way; a tenancy
// that cannot be locked is left out and named under the table.
void GetLedgerTable(CReplaceDoc& doc, CString& strValue, const char* pszKindWord);
