#pragma once
// The printer of direct printing (labels, debit lists, reconciliation): the page set-up
// dialog with the profile's printer preselected, and a printer context for what was chosen.
//
//     CPrinterDC* pDC = GetPageSetupPrinterDC(this);
//     if (!pDC)
//         return; // cancelled; the user has been told
//     pDC->StartDoc("宛名ラベル"); ... pDC->EndDoc();
//     delete pDC;
//
// The context prints on the chosen printer with the chosen paper and orientation (its page
// size is the paper's); with the profile's print folder set, the pages land there as a PDF.
// The margins of the dialog are not handed on: each printout keeps its own.
#include "platform/shell/PrinterDC.h"

class CWnd;

// NULL after "印刷を中止しました。" when the user cancels; otherwise the caller's, to delete
// after printing (an unfinished job is then abandoned).
CPrinterDC* GetPageSetupPrinterDC(CWnd* pParent = nullptr);
