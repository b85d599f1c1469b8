#pragma once
// The starter documents that come with the program: a definition file and a template for
// each document the program offers under its buttons, so that a new agency can make them
// from the first day. They are written into the TEMPLATE folder where missing; a file of the
// same name already there (an agency's own edit) is never touched.
#include "platform/core/String.h"
#include "platform/core/StringArray.h"

struct CStarterFile {
    const char* pszName; // the file name in TEMPLATE
    const unsigned char* pData;
    unsigned nSize;
};

// Built from resources/templates; the table ends with a row of null name.
extern const CStarterFile g_starterFiles[];
extern const int g_nStarterFiles;

// Writes every starter file the folder lacks and returns the count written. A name that
// cannot be written (a dangling link stands there, the folder refuses) is passed over and
// the rest are still written; parrFailed gets one "name<TAB>why" line for each such file.
int InstallStarterTemplates(const CString& strFolder, CStringArray* parrFailed = nullptr);
// The one message that names the starters that could not be written and why, grouped by
// reason; empty when there is nothing to say.
CString StarterFailureMessage(const CString& strFolder, const CStringArray& arrFailed);
