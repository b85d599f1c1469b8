#pragma once
// The placeholder vocabulary: the fixed phrases that templates hold and the generator
// fills. The table lists words by depth; a phrase is the words from its category down to
// an emitting row, joined by "の". The walk order of the names is the table's order.
#include <vector>

#include "platform/core/String.h"

struct CPlaceholderWord {
    int nLevel;          // 0 (the category) to 5
    const char* pszWord; // NULL ends the table
    int bEmit;           // the phrase up to this word is a name
};

extern const CPlaceholderWord g_placeholderWords[];

// Every name in walk order, built once from the table.
const std::vector<CString>& GetPlaceholderNames();
// The names built from any table of the same form (the walk itself, for tests).
std::vector<CString> BuildPlaceholderNames(const CPlaceholderWord* pWords);
