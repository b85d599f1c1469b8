#pragma once
// The characters a bank takes in the names of a request file: digits, capital letters,
// half-width katakana without the small ones, the sound marks, space and ( ) - . / , \ 「 」.
// A file with anything else is refused by the bank as a whole, so the names are folded
// where a fold keeps their reading (small kana to full size, "ｰ" to "-") and the records
// whose names still do not fit are found before anything is written.
#include <vector>

#include "platform/core/String.h"

class CFbFile;
class CFbYubinFile;

// TRUE when every byte of the text is in the bank's character set.
BOOL IsBankText(LPCSTR lpszText);

// Folds the names of the header and of every record in place. Returns the indexes of the
// records whose holder, bank or branch name still does not fit, in file order; *pbHeader
// is set when the company's own names in the header do not fit.
std::vector<int> FoldBankNames(CFbFile& file, BOOL* pbHeader);
std::vector<int> FoldBankNames(CFbYubinFile& file, BOOL* pbHeader);
