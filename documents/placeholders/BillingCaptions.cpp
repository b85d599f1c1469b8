/*
 * Looks up the two-line heading of a billing ledger column, first in the application profile and
 * otherwise in a built-in table, and gives empty text for columns outside the range.
 */
#include "documents/placeholders/BillingCaptions.h"

#include "platform/ui/WinApp.h"

namespace {

// First line and second line of each column, as ClassifySubject fills its slots: 0/6,
// 1/7, 2/8, 3/9, 4/10, 5/11, 12/16, 13/17, 14/18, 15/19.
const char* const kDefaults[kLastCaptionColumn - kFirstCaptionColumn + 1] = {
    "家　賃\r\n倉庫・地代", "共益費\r\n月額他",  "駐車料\r\nその他",   "水道料\r\n保険料",
    "衛生費\r\n振替料",     "消費税\r\n延滞料",  "敷　金\r\n日割家賃", "保証金\r\n日割共益",
    "\r\n日割駐車",         "日割衛生\r\n日割他"};

} // namespace

LPCSTR DefaultBillingLedgerCaption(int nColumn) {
    if (nColumn < kFirstCaptionColumn || nColumn > kLastCaptionColumn)
        return "";
    // Column 4 is entry 0 and column 13 is entry 9.
    return kDefaults[nColumn - kFirstCaptionColumn];
}

CString BillingLedgerCaption(int nColumn) {
    if (nColumn < kFirstCaptionColumn || nColumn > kLastCaptionColumn)
        return CString();
    // Without an application object there is no profile to read, so the built-in caption serves.
    CWinApp* pProgram = AfxGetApp();
    if (!pProgram)
        return DefaultBillingLedgerCaption(nColumn);
    CString strEntry;
    strEntry.Format("Column%d", nColumn);
    return pProgram->GetProfileString("BillingCaptions", strEntry,
                                      DefaultBillingLedgerCaption(nColumn));
}
