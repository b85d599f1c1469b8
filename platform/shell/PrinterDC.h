#pragma once
// A printer device context. Pages are drawn into a PDF in the temporary folder; EndDoc
// hands it to the printer with lp or, with the profile's print folder set, leaves it in
// that folder (PrintTarget.h). What cannot be delivered is said in a message that names
// where the PDF was kept, so the printout is not lost.
//
// The HDC of a printer context is the CPrinterDC itself (as every HDC here is its CDC);
// ::DeleteDC frees a context that CreatePrinterDC of a print dialog handed out.
#include <memory>
#include <string>

#include "platform/gdi/DC.h"

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_JAPANESE_POSTCARD 43

#define CCHDEVICENAME 32

// The settings of a printer, as the dialogs hand them over.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME] = {};
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmCopies = 1;
    short dmCollate = 1;
};
typedef DEVMODE* LPDEVMODE;

// The sheet of a paper size (tenths of a millimetre), turned for landscape.
CPaperFormat AfxPaperFormat(int nPaperSize, int nOrientation);

class CPrinterDC : public CDC {
    DECLARE_DYNAMIC(CPrinterDC)
public:
    explicit CPrinterDC(const DEVMODE& devMode);
    ~CPrinterDC() override;

    const DEVMODE& GetDevMode() const { return m_devMode; }

private:
    DEVMODE m_devMode;
};

// Frees a printer context (the HDC of CreatePrinterDC); an unfinished job is abandoned.
BOOL DeleteDC(HDC hDC);
