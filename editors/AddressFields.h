#pragma once
// The postal code and address pair that owner, workplace, building and tenant forms share:
// the postal-code button looks up the code of the typed address, and leaving the postal
// code fills an empty address from it. The dialog keeps the two texts; this does the look-ups
// on them with the application's postal dictionary (a reach-up to AfxGetApp()).
#include "platform/core/String.h"

class CPostCodeBook;

namespace AddressFields {

// The dictionary the forms share.
CPostCodeBook& Book();
// Postal-code button: "住所を先に入力してください" without an address (nothing changes);
// otherwise the code found and the normalised address in half-width letters and digits.
// FALSE when nothing was changed.
BOOL FindPostCode(CString& strPostCode, CString& strAddress);
// Leaving the postal code: an empty address becomes the address of a non-empty code.
BOOL FillAddress(const CString& strPostCode, CString& strAddress);

} // namespace AddressFields
