/*
 * Shows a string-table text by handing it to the text-based AfxMessageBox.
 */
#include "platform/ui/ResourceMessageBox.h"

#include "platform/ui/ResourceSet.h"

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    AfxLoadString(nIDPrompt, text);
    return AfxMessageBox(static_cast<LPCSTR>(text), nType, 0);
}
