#pragma once
// The two-line captions of the coming month's billing ledger ("明細表の請求のタイプ４"),
// columns 4 to 13: each agency names its own subjects there, so they are settings kept in
// the application profile (section "BillingCaptions", values "Column4" … "Column13") with
// neutral defaults that say what the classification puts in each line.
#include "platform/core/String.h"

enum { kFirstCaptionColumn = 4, kLastCaptionColumn = 13 };

// The caption of the column (its two lines joined by "\r\n"); empty outside 4-13.
CString BillingLedgerCaption(int nColumn);
// The built-in caption of the column, whatever the profile says.
LPCSTR DefaultBillingLedgerCaption(int nColumn);
