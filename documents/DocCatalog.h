#pragma once
// The document catalogue: which documents each screen and button offers. It is rebuilt
// before every use from four layers, each adding, modifying or deleting entries of the
// layers before it: the built-in documents, the agency's list "ASSIGN.LST", the building's
// own list and the room's own list. The agency holds the catalogue (`CDocCatalog`,
// model/Agency.h; rebuilt by its LoadDocCatalog); these functions work on any catalogue, so
// that the layers are tested without the application.
#include "model/Agency.h"
#include "model/GenItem.h"

class CBuilding;
class CCust;
class CDocAssignList;

// One built-in document: its name, definition file and the button it belongs to.
struct CDefaultDocAssign {
    const char* pszDocName;
    const char* pszDefFile;
    const char* pszScreen;
    const char* pszButton;
};
extern const CDefaultDocAssign g_defaultDocAssigns[];
extern const int g_nDefaultDocAssigns;

// The entry of a built-in row: template = the definition's base name with ".rtf", definition
// = the same with ".txt", remark = the document name.
CGenItem* MakeDefaultDocItem(const CDefaultDocAssign& row);

// Appends the built-in entries to the (empty) catalogue and applies the agency's list, then
// the building's and the tenancy's lists when given. A building-level modify row with no
// target is taken out of the building's list and the building marked modified.
void BuildDocCatalog(CDocCatalog& catalog, const CDocAssignList& list, CBuilding* pBuilding,
                     CCust* pCust);
// Deletes every entry.
void ClearDocItems(CDocCatalog& catalog);

// The first entry with the document name and screen path; NULL when none.
CGenItem* FindDocItemIn(const CDocCatalog& catalog, LPCSTR lpszScreen, LPCSTR lpszDocName,
                        int* pnIndex);
// The one entry of that document name; when there are none or several, the first entry
// whose definition file names the same ".txt" file (case ignored). NULL when none.
CGenItem* FindDocItemByNameIn(const CDocCatalog& catalog, LPCSTR lpszDocName, LPCSTR lpszDefFile,
                              int* pnIndex);
// The first entry with exactly this document name and a definition file naming the same
// ".txt" file: how a chosen document is found again after the catalogue was rebuilt.
CGenItem* FindChosenDocItem(const CDocCatalog& catalog, LPCSTR lpszDocName, LPCSTR lpszDefFile,
                            int* pnIndex);

// The definition file an entry stands for: its own, else its template's name with ".txt".
CString DocItemDefFile(const CGenItem& item);
