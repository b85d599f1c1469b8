#pragma once
// The relationships parts of Word and Excel packages: pictures are linked by file, drawings
// hang off their sheets.
#include <string>

#include "platform/core/String.h"

// One more than the largest number of the ids "rIdN" in the relationships text; 1 when none.
int GetNextRelationshipId(const CString& strRels);
// The number of the relationship that links the picture file (added when missing; an empty
// text becomes a new relationships part); 0 when the text is no relationships part.
int AddImageRelationship(CString& strRels, LPCSTR lpszFile);
// The number of the relationship to the drawing part (a target relative to the sheet).
int AddDrawingRelationship(CString& strRels, LPCSTR lpszTarget);

// The file URI of a picture path of the program ("file:///home/…"): the OS path in UTF-8
// with every byte but the unreserved characters and "/" percent-encoded, so that it is
// plain ASCII in any part and in RTF.
std::string PictureFileUri(LPCSTR lpszFile);
// Declares the namespace prefix on the root element of the part unless it is declared there
// already: markup put in by the generator uses prefixes a template need not declare.
void EnsureRootNamespace(CString& strXml, LPCSTR lpszPrefix, LPCSTR lpszUri);
