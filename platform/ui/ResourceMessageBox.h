#pragma once
// The message box with a text of the program's string table.
#include "platform/core/MessageBox.h"

// Shows string nIDPrompt of the resources (an empty box when the table lacks it).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
