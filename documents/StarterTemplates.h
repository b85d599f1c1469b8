#pragma once
// The starter documents that come with the program: a definition file and a template for
// each document the program offers under its buttons, so that a new agency can make them
// from the first day. They are written into the TEMPLATE folder where missing; a file of the
// same name already there (an agency's own edit) is never touched.
#include "platform/core/String.h"

struct CStarterFile {
    const char* pszName; // the file name in TEMPLATE
    const unsigned char* pData;
    unsigned nSize;
};

// Built from resources/templates; the table ends with a row of null name.
extern const CStarterFile g_starterFiles[];
extern const int g_nStarterFiles;

// Writes every starter file the folder lacks; the count written, or -1 when one could not
// be written (strError names it, and the files before it stay).
int InstallStarterTemplates(const CString& strFolder, CString* pstrError = nullptr);
