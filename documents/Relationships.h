#pragma once
// The relationships parts of Word and Excel packages: pictures are linked by file, drawings
// hang off their sheets.
#include "platform/core/String.h"

// One more than the largest number of the ids "rIdN" in the relationships text; 1 when none.
int GetNextRelationshipId(const CString& strRels);
// The number of the relationship that links the picture file (added when missing; an empty
// text becomes a new relationships part); 0 when the text is no relationships part.
int AddImageRelationship(CString& strRels, LPCSTR lpszFile);
// The number of the relationship to the drawing part (a target relative to the sheet).
int AddDrawingRelationship(CString& strRels, LPCSTR lpszTarget);
