#pragma once
// Where printed output goes. The profile of the application (section "Print") names the
// printer ("Printer", empty: the CUPS default) and may name a folder ("Folder"): with a
// folder set, nothing goes to a printer and every print job is written there as a PDF
// instead (for a PC without a printer, and for tests).
#include <string>
#include <vector>

#include "platform/core/String.h"

#define AFX_PRINT_SECTION "Print"
#define AFX_PRINT_PRINTER "Printer"
#define AFX_PRINT_FOLDER "Folder"

// The printer chosen in the profile (CP932), empty for the system's default.
CString AfxGetPrinterName();
// The folder that takes print jobs instead of a printer (program spelling), or empty.
CString AfxGetPrintFolder();
// The CUPS printers known here (lpstat), the default one first; empty without CUPS.
std::vector<CString> AfxEnumPrinters();
// A free file name in the folder for a document: the document name made a plain file name,
// with " (2)", " (3)" ... added when it is taken. OS spelling.
std::string AfxUniqueFileIn(const std::string& osFolder, const CString& strDocName,
                            const char* pszExtension);
// The path made absolute against the current folder, so that no program reads it as an
// option.
std::string AfxAbsolutePath(const std::string& osPath);
// Hands a finished PDF to the printer (lp, waiting for the spooler to take it) or, with a
// print folder set, copies it there. Copies below 1 count as 1. FALSE with a message in
// Japanese in *pError when it could not be delivered; the PDF itself is left alone.
BOOL AfxDeliverPdf(const std::string& osPdf, const CString& strDocName, const CString& strPrinter,
                   int nCopies, CString* pError);
