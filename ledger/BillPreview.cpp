/*
 * Works out bill figures, receipt notes and line edits from a tenancy and its bills. Build runs
 * the shared bill builder on a copy and hands back only the bill; the text functions just read
 * their arguments. An edit changes the tenancy itself: ApplyLineEdit writes the line, then
 * FollowLineEdits renews the bill's total, brings the slips along and flags the tenancy.
 * ApplyLineEdit does not consult LineEditRefusal, so the caller has to ask it first.
 */
#include "ledger/BillPreview.h"

#include <climits>
#include <memory>

#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"

namespace {

// This table and the three below are indexed by the method enum of CBillPreview, so their order
// must follow it.
const char* const kMethodWords[] = {"持参", "振込み", "口座引落", "代弁", "家主徴収"};
const char* const kMethodBracketed[] = {"（持参）", "（振込み）", "（口座引落）", "（代弁）",
                                        "（家主徴収）"};
// What the opening note may already say of each method.
const char* const kMethodMarks[] = {"持参", "振込", "口座引落", "代弁", "家主徴収"};
const BYTE kMethodCodes[] = {1, 5, 2, 3, 4};

BOOL IsPaid(const CBillMonth& bill) {
    return (bill.m_nState & CBillMonth::statePaid) != 0;
}

int SumOfLines(const CBillMonth& record) {
    return record.GetTotal(CBillMonth::totalAll);
}

} // namespace

CBillMonth* CBillPreview::Build(const CCust& cust, const CDate& month) {
    if (cust.m_res.m_bBrokerageOnly || !cust.m_bContracted)
        return nullptr;
    if (month.m_nYear == 0 || month.m_nMonth < 1 || month.m_nMonth > 12)
        return nullptr;
    CDate dateContract;
    ParseDateText(cust.m_strContractDate, dateContract, FALSE);
    if (!cust.m_strContractDate.IsEmpty() && month.IsBefore(dateContract))
        return nullptr;
    // The builder touches working fields of the tenancy (money held, the renewal's items):
    // a scratch copy keeps the page's tenancy as it was.
    CCust scratch;
    scratch = cust;
    CDate today;
    today.SetToday();
    // The builder moves the day to the month's end, so it gets a copy of the caller's month.
    CDate shown = month;
    std::unique_ptr<CBillMonth> pBill(new CBillMonth);
    // The builder fills all three records; the two slips are dropped when this function returns.
    CBillMonth feeSlip, ownerSlip;
    BuildMonthlyBill(scratch, today, shown, TRUE, TRUE, *pBill, feeSlip, ownerSlip);
    return pBill.release();
}

CString CBillPreview::DebitAmountText(const CCust& cust, const CBillMonth& bill) {
    if (!cust.m_res.m_bAutoDebit)
        return CString();
    int nAmount;
    if (GetAppEnv().m_dwOptions & ENV_DEBIT_ARREARS) {
        nAmount = bill.GetTotal(CBillMonth::totalAll);
    } else {
        // With 80,000 on the bill apart from arrears and fees, and 5,000 held, the debit is
        // 75,000; with an arrears line it stays 80,000.
        nAmount = bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
        // A carried-arrears line already counts the money held.
        if (!bill.HasArrears())
            nAmount -= cust.m_nDepositBalance;
    }
    return FormatMoney(nAmount);
}

CString CBillPreview::ProposeReceiptNote(const CCust& cust, int nAmount) {
    LONGLONG nUnpaid = 0;
    CString strTitles;
    CDate latest(1970, 1, 1);
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (IsPaid(bill))
            continue;
        // Arrears lines repeat money owed for earlier bills, which this loop adds as bills of
        // their own, so they are left out.
        nUnpaid += bill.GetTotal(CBillMonth::totalWithoutArrears);
        if (!strTitles.IsEmpty())
            strTitles += ",";
        strTitles += bill.m_strTitle;
        if (bill.m_dateMonth.IsAfter(latest))
            latest = bill.m_dateMonth;
    }
    const LONGLONG nHeld = cust.m_nDepositBalance;
    // With 150,000 unpaid and 20,000 held, a payment of 130,000 gives the titles. A payment of
    // 100,000 gives a part payment towards 130,000 with 30,000 remaining.
    if (nHeld + nAmount >= nUnpaid)
        return strTitles;
    CString strNote = FormatDateText(latest, TRUE);
    strNote += "分家賃迄\\";
    strNote += FormatMoney(nUnpaid - nHeld);
    strNote += "の内金として(残金\\";
    strNote += FormatMoney(nUnpaid - nAmount - nHeld);
    strNote += ")";
    return strNote;
}

CString CBillPreview::ComposeReceiptNote(const CString& strNote, const CString& strOpenedWith,
                                         int nMethod) {
    if (nMethod < 0 || nMethod >= methodCount)
        nMethod = methodBrought;
    if (strNote.IsEmpty())
        return kMethodWords[nMethod];
    // The note as opened is searched, not the edited one. The mark 振込 is shorter than the word
    // 振込み, so both spellings are found.
    if (strOpenedWith.Find(kMethodMarks[nMethod]) >= 0)
        return strNote;
    return strNote + kMethodBracketed[nMethod];
}

BYTE CBillPreview::MethodCode(int nMethod) {
    if (nMethod < 0 || nMethod >= methodCount)
        nMethod = methodBrought;
    return kMethodCodes[nMethod];
}

int CBillPreview::TaxOfAmount(int nAmount) {
    return CalcConsumptionTax(nAmount);
}

CString CBillPreview::LineEditRefusal(const CCust& cust, const CBillMonth& bill, int nLine) {
    if (nLine < 0 || nLine >= bill.m_arrLines.GetSize())
        return CString();
    // Only the counts are compared. When they agree, a line of whatever kind may be edited.
    if (bill.m_arrLines.GetSize() == cust.m_res.m_arrMonthlyItems.GetSize())
        return CString();
    switch (bill.m_arrLines[nLine]->m_nKind) {
    case CBill::kindOfficeFee:
        return CString();
    case CBill::kindArrears:
        return "滞納金額は書き換えられません";
    default:
        return "基本情報/賃料の項目が変更されているため、変更できません";
    }
}

BOOL CBillPreview::LineTaxEnabled(const CCust& cust, const CBillMonth& bill, int nLine) {
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i) {
        if (bill.m_arrLines[i]->m_nKind != CBill::kindMonthly)
            return TRUE;
    }
    // All lines are monthly here, so line n of the bill is taken as item n of the room.
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    if (nLine < 0 || nLine >= items.GetSize())
        return TRUE;
    return items[nLine]->m_bAddTax;
}

void CBillPreview::ApplyLineEdit(CCust& cust, CBillMonth& bill, int nLine, const CBill& edited) {
    if (nLine < 0 || nLine >= bill.m_arrLines.GetSize())
        return;
    // Judged before the edit: a bill that no longer matches the room's items keeps its slips
    // and only its office fee follows.
    const BOOL bOfficeFeeOnly =
        bill.m_arrLines.GetSize() != cust.m_res.m_arrMonthlyItems.GetSize() &&
        bill.m_arrLines[nLine]->m_nKind == CBill::kindOfficeFee;
    CBill& line = *bill.m_arrLines[nLine];
    line.m_strName = edited.m_strName;
    line.m_nAmount = edited.m_nAmount;
    line.m_nTax = edited.m_nTax;
    line.m_strMemo = edited.m_strMemo;
    line.m_nKind = edited.m_nKind;
    FollowLineEdits(cust, bill, bOfficeFeeOnly);
}

void CBillPreview::FollowLineEdits(CCust& cust, CBillMonth& bill, BOOL bOfficeFeeOnly) {
    bill.m_nTotal = SumOfLines(bill);
    const CBill* pLine = nullptr;
    for (INT_PTR j = 0; j < bill.m_arrLines.GetSize() && !pLine; ++j) {
        if (bill.m_arrLines[j]->m_nKind == CBill::kindOfficeFee)
            pLine = bill.m_arrLines[j];
    }
    // When the flag is set but the bill has no office-fee line left, for example because the edit
    // changed its kind, neither branch runs and the slips stay as they are.
    if (bOfficeFeeOnly && pLine) {
        // The fee slip carries the management fees of the bill besides its office fee: only
        // its office-fee line changes, and its total stays the sum of what it holds.
        for (INT_PTR i = 0; i < cust.m_arrFeeSlips.GetSize(); ++i) {
            CBillMonth& slip = *cust.m_arrFeeSlips[i];
            // There is no break after a match: every slip with this number that has lines is
            // updated.
            if (slip.m_strNumber != bill.m_strNumber || slip.m_arrLines.GetSize() == 0)
                continue;
            CBill* pFee = nullptr;
            for (INT_PTR j = 0; j < slip.m_arrLines.GetSize() && !pFee; ++j) {
                if (slip.m_arrLines[j]->m_nKind == CBill::kindOfficeFee)
                    pFee = slip.m_arrLines[j];
            }
            if (!pFee) {
                pFee = new CBill;
                slip.m_arrLines.Add(pFee);
            }
            *pFee = *pLine;
            slip.m_nTotal = SumOfLines(slip);
        }
    } else if (!bOfficeFeeOnly) {
        cust.ReformBillSlips(&bill);
    }
    cust.m_dwFlags |= RECORD_MODIFIED;
}

BOOL CBillPreview::ReadAmountText(const CString& strText, int& nAmount) {
    CString strWork = strText;
    ToHalfWidthAlnum(strWork);
    strWork.Trim();
    if (strWork.GetLength() >= 2 && strWork.Right(2) == CString("円"))
        strWork = strWork.Left(strWork.GetLength() - 2);
    // Trimmed again because a space may stand before 円, as in "1,000 円".
    strWork.Trim();
    int i = 0;
    bool bNegative = false;
    if (i < strWork.GetLength() && strWork.GetAt(i) == '\\')
        ++i;
    // The yen sign is looked for before the minus: \-500 reads as -500, while -\500 is refused at
    // the backslash.
    if (i < strWork.GetLength() && strWork.GetAt(i) == '-') {
        bNegative = true;
        ++i;
    }
    LONGLONG nValue = 0;
    BOOL bDigit = FALSE;
    for (; i < strWork.GetLength(); ++i) {
        const char ch = strWork.GetAt(i);
        if (ch == ',' || ch == ' ')
            continue;
        if (ch < '0' || ch > '9')
            return FALSE;
        bDigit = TRUE;
        nValue = nValue * 10 + (ch - '0');
        // Checked after each digit, so nValue cannot outgrow LONGLONG however long the text is.
        if (nValue > INT_MAX)
            return FALSE;
    }
    // An empty field is nothing typed: 0 yen.
    if (!bDigit && i > 0)
        return FALSE;
    // Reached without a digit only when no text is left, which gives 0; a lone minus or yen sign
    // was refused just above.
    nAmount = static_cast<int>(bNegative ? -nValue : nValue);
    return TRUE;
}

LPCSTR CBillPreview::BadAmountMessage() {
    return "金額は数字で入力してください（カンマと全角数字も使えます）";
}
