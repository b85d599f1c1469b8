#pragma once
// The export of one kind of job of every building for a period: CP932 text, every field
// quoted with quotes inside doubled, lines ending with CR LF, one header line first.
#include "model/BuildingStore.h"
#include "model/Date.h"

// The kinds as the period dialog offers them.
enum { CLEME_CSV_CLEME = 0, CLEME_CSV_CLEANING = 1, CLEME_CSV_CHANGE = 2 };

// The whole file for the buildings in store order and each building's list in order:
// complaints finished within from..to or still open and received by `to`; cleanings and
// changes done within from..to.
CString BuildClemeCsv(const CBuildingArray& buildings, int nKind, const CDate& from,
                      const CDate& to);
