#pragma once
// Full-width and half-width forms of Japanese text, names and addresses.
#include "platform/core/String.h"

// In place: full-width digits, Latin letters and spaces to ASCII, and the punctuation that
// follows a full-width digit or letter (so "１，０００" reads as "1,000").
void ToHalfWidthAlnum(CString& strText);
