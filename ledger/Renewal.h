#pragma once
// What a contract renewal adds to a tenancy's renewal charges ("更新料等"): the deposit
// top-up "敷金積増分" that keeps the deposits held at the same number of months of the new
// rent, and "更新月賃料日割", the rent difference for the rest of the month after the contract
// end date. Both compare the current rent (the first monthly item) with the new one (the
// first after-renewal item); what cannot be worked out returns its message and changes
// nothing. Reads the pro-rata method and the rounding of the settings through the toolkit.
#include "model/Cust.h"

class CRenewal {
public:
    static const char kTopUpName[];
    static const char kProRataName[];

    // The shortfall of the deposits held (agency and owner together) against the same number
    // of months of the new rent, never below 0. NULL when computed, else the message.
    static LPCSTR CalcDepositShortfall(const CCust& cust, int& nShortfall);
    // (new rent - current rent) for the days after the contract end date to the end of
    // that month, by the pro-rata method, rounded as computed charges are; negative when the
    // rent falls. NULL when computed, else the message.
    static LPCSTR CalcProRataDifference(const CCust& cust, int& nAmount);

    // The first renewal item of the name takes the amount; without one, a new item is
    // appended: the top-up made after the first move-in item (its nature, tax and fee),
    // the pro-rated difference after the first monthly item. FALSE when the list is full
    // (after the list's own message).
    static BOOL SetTopUpItem(CCust& cust, int nAmount);
    static BOOL SetProRataItem(CCust& cust, int nAmount);
    // Removes and deletes every renewal item of the name; the number removed.
    static int RemoveRenewalItems(CCust& cust, LPCSTR lpszName);

    // The renewal date as typed: an empty text is an empty date; TRUE with the date read.
    // FALSE for a text that gives no whole date, with the date left as it was.
    static BOOL ReadRenewalDate(const CString& strText, CDate& date);
};
