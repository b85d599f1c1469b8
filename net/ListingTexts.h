#pragma once
// The texts of one room in the listing feed that do not depend on the message around them:
// whether the room is offered at all, its money, equipment and wishes, whether it counts as
// new, and from when it can be moved into. Kept apart from the sender so each rule can be
// checked over fixture rooms alone.
#include "model/Date.h"
#include "platform/core/String.h"

class CCust;
class CRes;

// Whether the room may be listed: monthly charges with a first amount, internet advertising
// allowed, a kind, and vacant, moving out with the contract confirmed, or recruiting.
BOOL IsListingCandidate(const CCust& cust);

// The money of the RENT element, each amount tax included where its item says so.
struct CListingMoney {
    int nRent = 0;    // Yachin
    int nCommon = 0;  // Kyouekihi
    int nParking = 0; // the parking charge when bParking
    BOOL bParking = FALSE;
    int nOther = 0;       // OtherCost
    int nDeposit = 0;     // Shikikin
    int nKeyMoney = 0;    // Reikin
    int nBrokerage = 0;   // Chukai
    int nMoveInOther = 0; // EtcCost
};
CListingMoney ComputeListingMoney(const CCust& cust);
// "%s円", "駐車場付き" or "無し", then the parking note in half-width brackets.
CString ListingParkingText(const CListingMoney& money, const CRes& res);

CString ListingEquipmentText(const CRes& res);
CString ListingWishText(const CRes& res);
// "TRUE" or "FALSE" for the completion date text, judged on `today`.
CString ListingNewText(const CString& strBuilt, const CDate& today);
CString ListingAvailableDate(const CCust& cust);
