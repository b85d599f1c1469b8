#pragma once
// The owner's charge voucher of a maintenance job, without its dialogs: the vendor's payment
// slip goes into the pending vendor payments "PAYMENT.LST", and a charge line of the same
// amount into the building's open deduction slip (差引費用), so the owner pays for the work
// at the next remittance.
//
// The slip that takes the line is found, or made for the current month, before anything is
// stored: a payment without its charge line would pay the vendor with nobody charged.
#include "model/Date.h"
#include "platform/core/String.h"

class CBillMonth;
class CBuilding;
class CManagePayOutSource;
class CPayOutSource;

class CChargeVoucher {
public:
    enum Result { voucherStored, voucherNoSlip };

    // The first deduction slip not yet taken into a remittance; when there is none, the
    // current month's slip is made (with its deduction items) and looked for once more.
    // NULL when even that leaves none open (the current month's slip is remitted already).
    static CBillMonth* FindOpenSlip(CBuilding& building, const CDate& today);

    // Stores a voucher: the open slip first (voucherNoSlip, nothing stored, when none can
    // take the line); then the payment, a copy of `payment` with the building's number, into
    // the book, which is read again when another PC wrote it and then written; then the
    // charge line (kind 6, the content, the owner charge, no tax, the vendor as note) and
    // the building's modified bit. *pbListWritten says whether "PAYMENT.LST" was written; a
    // payment that was not stays in the book for its next save.
    static Result Store(CBuilding& building, CManagePayOutSource& book,
                        const CPayOutSource& payment, const CDate& today, BOOL* pbListWritten);

    // The line the job's text gets: the date, the content and the owner charge, CR LF; and
    // when the list was not written, a second line that says so.
    static CString FormatNote(const CDate& today, const CPayOutSource& payment, BOOL bListWritten);
    // Appends the note to a job's text on a line of its own.
    static void AppendNote(CString& strText, const CString& strNote);
};
