#pragma once
// What the current-bill page of a room shows and changes, without the page: the bill a month
// would get before it is issued, the amount a direct debit takes, the note a receipt
// proposes, the tax of a typed amount, and the edits of an issued bill's lines with the
// slips that follow them. The page only shows these; the tests drive them.
#include "model/BillMonth.h"
#include "platform/core/String.h"

class CCust;

// Fills the three empty records with the bill of the month and its fee and owner slips,
// without numbering them or adding them to the tenancy: CCust::CreateMonthlyBill numbers and
// keeps them, the preview shows them. month's day becomes its month's last day. Changes
// only working fields of the tenancy (money held, the renewal's item list when it is empty).
void BuildMonthlyBill(CCust& cust, const CDate& issueDate, CDate& month, BOOL bRegular,
                      BOOL bPrimary, CBillMonth& bill, CBillMonth& feeSlip, CBillMonth& ownerSlip);

class CBillPreview {
public:
    // Method words of the receipt dialog's radio buttons, by index.
    enum { methodBrought, methodTransfer, methodDebit, methodGuarantor, methodOwner, methodCount };

    // The bill that issuing the month today would make, line for line, built on a scratch
    // copy so that the tenancy and the bill counter stay as they were. NULL when no bill
    // would be made (brokerage only, no confirmed contract, a month before the contract or
    // without a month). The caller owns the result.
    static CBillMonth* Build(const CCust& cust, const CDate& month);

    // The amount a direct debit takes for the bill, "" for a tenant who pays otherwise.
    static CString DebitAmountText(const CCust& cust, const CBillMonth& bill);

    // The note proposed for a payment of nAmount: the titles of the unpaid bills when the
    // payment and the money held cover them, else a part payment with what remains.
    static CString ProposeReceiptNote(const CCust& cust, int nAmount);
    // The note as stored at OK: the method word alone for an empty note, else the note with
    // the bracketed method word unless the note the dialog opened with names the method.
    static CString ComposeReceiptNote(const CString& strNote, const CString& strOpenedWith,
                                      int nMethod);
    // The ledger's method code of a radio index (持参 1, 振込 5, 口座引落 2, 代弁 3, 家主徴収 4).
    static BYTE MethodCode(int nMethod);

    // The consumption tax of an amount at the settings' rate and rounding.
    static int TaxOfAmount(int nAmount);

    // Why line nLine (0 first) of the bill may not be edited, "" when it may. When the bill's
    // line count differs from the room's monthly items only the office fee may change.
    static CString LineEditRefusal(const CCust& cust, const CBillMonth& bill, int nLine);
    // Whether the dialog offers tax for line nLine: the room's item at that place decides
    // while every line of the bill is a monthly line; otherwise TRUE.
    static BOOL LineTaxEnabled(const CCust& cust, const CBillMonth& bill, int nLine);
    // Puts the edited values into line nLine, the bill's total to the sum of its lines, and
    // brings the slips along: an office fee edited on a changed bill updates (or adds) the
    // office-fee line of each fee slip of the bill's number, whose total becomes the sum of
    // its lines; any other edit forms both slips anew. Marks the tenancy modified.
    static void ApplyLineEdit(CCust& cust, CBillMonth& bill, int nLine, const CBill& edited);
    // What follows edits of the bill's lines: its total the sum of its lines, and its slips;
    // bOfficeFeeOnly (the bill no longer matched the room's items) brings only the fee slips'
    // office-fee line along, else both slips are formed anew. Marks the tenancy modified.
    static void FollowLineEdits(CCust& cust, CBillMonth& bill, BOOL bOfficeFeeOnly);

    // An amount as typed: digits, full-width digits, separators, a leading sign or yen sign and
    // a trailing "円". Anything else (letters) is refused with FALSE and nAmount unchanged.
    static BOOL ReadAmountText(const CString& strText, int& nAmount);
    // The message for an amount ReadAmountText refused.
    static LPCSTR BadAmountMessage();
};
