#pragma once
// The words the collection statements show for a receipt by direct debit, by the bank code of
// the tenancy's debit account. They are the agency's own (its local banks' short names), so
// they are kept as a list in the settings folder, "DEBITLABEL.TXT", one "code,word" a line;
// without the file only the post office's code has a word.
#include "platform/core/String.h"

// The word for the bank code; empty when the list has none.
CString GetDebitLabel(const CString& strBankCode);
