/*
 * Turns the invoice and arrears phrases of a template into text for one tenant. GetBillValue looks
 * up the bill of the month in m_dateBillMonth once and then tries the phrase groups in turn:
 * numbered lines, the total, the history table, the payment notes and the remaining single values,
 * with the line sums last. A recognised phrase with nothing to show yields an empty string instead
 * of an error. GetArrearsValue does not depend on that month and walks the whole bill array.
 */
#include "documents/placeholders/PlaceholderValues.h"

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/BillHistoryTable.h"
#include "documents/placeholders/UtilityFigures.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"

namespace {

// The bill lines the line phrases number: "請求の明細１" … "請求の明細９", "請求の明細Ａ", "Ｂ".
const char* const kLineWords[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "Ａ", "Ｂ"};
// Lines 1 to 4 of a month without a bill stand for the monthly items.
const int kItemLines = 4;

// The line number of "請求の明細Ｎの科目" / "…の金額" (0-based), -1 for other names.
int LineOfName(const CString& strName, BOOL& bAmount) {
    // The names are compared whole: "請求の明細３の金額" gives 2 with bAmount TRUE, and the lines "Ａ" and
    // "Ｂ" give 9 and 10. bAmount is left as it was when nothing matches.
    for (int i = 0; i < static_cast<int>(sizeof kLineWords / sizeof kLineWords[0]); ++i) {
        const CString strLine = CString("請求の明細") + kLineWords[i];
        if (strName == strLine + "の科目") {
            bAmount = FALSE;
            return i;
        }
        if (strName == strLine + "の金額") {
            bAmount = TRUE;
            return i;
        }
    }
    return -1;
}

BOOL IsOneOf(const CString& strName, std::initializer_list<LPCSTR> names) {
    for (LPCSTR name : names)
        if (strName == name)
            return TRUE;
    return FALSE;
}

// Sum of the lines a test picks: amount and tax apart.
template <class Pick>
void SumLines(const CBillMonth& bill, Pick pick, LONGLONG& nAmount, LONGLONG& nTax) {
    nAmount = nTax = 0;
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i) {
        const CBill& line = *bill.m_arrLines[i];
        if (pick(line.m_strName)) {
            nAmount += line.m_nAmount;
            nTax += line.m_nTax;
        }
    }
}

// Exact names only: a pro-rated line such as "日割家賃" is not counted here, although the rent column
// of the history table includes it.
BOOL IsRentLine(const CString& s) {
    return IsOneOf(s, {"家賃", "賃貸料", "賃料"});
}

BOOL IsWaterLine(const CString& s) {
    return IsOneOf(s, {"水道代", "水道料"});
}

// The line-sum phrases, "請求の滞納額" to "請求の水道外"; FALSE for other names.
BOOL GetLineSumText(const CBillMonth& bill, const CString& strName, CString& strValue) {
    LONGLONG nAmount = 0, nTax = 0;
    if (strName == "請求の滞納額") {
        strValue = FormatMoney(bill.GetTotal(CBillMonth::totalArrears));
        return TRUE;
    }
    // Rent is the one subject here whose tax has a phrase of its own: 100,000 with 10,000 tax
    // prints as two values, while the subjects below print amount and tax as one sum.
    if (strName == "請求の家賃" || strName == "請求の賃税額") {
        SumLines(bill, IsRentLine, nAmount, nTax);
        strValue = FormatMoney(strName == "請求の家賃" ? nAmount : nTax);
        return TRUE;
    }
    // Each branch only fills the two sums, and the formatting waits at the end. The parking test
    // compares the first four bytes, two characters, so every name starting with "駐車" counts.
    if (strName == "請求の共益費")
        SumLines(
            bill, [](const CString& s) { return s == "共益費"; }, nAmount, nTax);
    else if (strName == "請求の衛生費")
        SumLines(
            bill, [](const CString& s) { return s == "衛生費"; }, nAmount, nTax);
    else if (strName == "請求の駐車料金")
        SumLines(
            bill, [](const CString& s) { return s.Left(4) == "駐車"; }, nAmount, nTax);
    else if (strName == "請求の自振")
        SumLines(
            bill,
            [](const CString& s) {
                return IsOneOf(s, {"自振", "振込手数料", "引落手数料", "振替手数料", "自振手数料"});
            },
            nAmount, nTax);
    else if (strName == "請求の水道代")
        SumLines(bill, IsWaterLine, nAmount, nTax);
    else if (strName == "請求の水道外")
        SumLines(
            bill, [](const CString& s) { return !IsWaterLine(s); }, nAmount, nTax);
    else
        return FALSE;
    strValue = FormatMoney(nAmount + nTax);
    return TRUE;
}

// "bank branch type number holder", as the notes for several accounts list them.
CString AccountLine(const CAccount& account) {
    return account.m_strBankName + " " + account.m_strBranchName + " " + account.m_strAccountType +
           " " + account.m_strAccountNo + " " + account.m_strHolder;
}

// The meter-read utilities of the room: usages and charges summed.
void GetMeteredTotals(const CCust& cust, double& dUsage, LONGLONG& nCharge) {
    const CRes& res = cust.m_res;
    dUsage = 0;
    nCharge = 0;
    // A utility whose item flag is off adds neither usage nor charge, even if readings are stored
    // for it. The usages are added as bare numbers, whatever their units.
    if (res.m_bWaterItem) {
        dUsage += CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev);
        nCharge += cust.m_nWaterCharge;
    }
    if (res.m_bElecItem) {
        dUsage += CalcMeterUsage(cust.m_dElecNow, cust.m_dElecPrev);
        nCharge += cust.m_nElecCharge;
    }
    if (res.m_bGasItem) {
        dUsage += CalcMeterUsage(cust.m_dGasNow, cust.m_dGasPrev);
        nCharge += cust.m_nGasCharge;
    }
}

CString ManagementAccountText(CCust& cust) {
    CAgency* pAgency = GetAgency();
    const CBuilding* pBuilding = pAgency ? pAgency->FindBuildingOfCust(&cust, FALSE) : nullptr;
    // The text stays empty when there is no agency, no building for the tenant or no account of
    // the building's own.
    if (!pBuilding || !pBuilding->m_bHasAccount)
        return CString();
    const CAccount& account = pBuilding->m_account;
    CString s = account.m_strBankName + " " + account.m_strBranchName;
    // An ordinary deposit is shortened to "(普) ", and other types are written out between spaces.
    // The holder is left out, unlike in AccountLine.
    if (account.m_strAccountType == "普通預金")
        s += "(普) ";
    else
        s += " " + account.m_strAccountType + " ";
    return s + account.m_strAccountNo;
}

// The payment notes of invoices: a tenant paying by direct debit is told when the money
// goes, any other where to send it. FALSE for other names.
BOOL GetInvoiceNote(CPlaceholderValues& values, CReplaceDoc& doc, const CString& strName,
                    CString& strValue, CCust& cust) {
    const BOOL bDebit = cust.m_res.m_bAutoDebit != 0;
    const CString& strDay = cust.m_res.m_strDebitDay;
    const CEnv& env = GetAppEnv();
    const INT_PTR nAccounts = env.m_arrAccounts.GetSize();
    const CString strPrepare = strDay + "の前日までに御自分の口座に準備しておいて下さい。";

    // Every known note name ends in TRUE, even with nothing to print, so the caller stops there
    // and the value stays empty.
    if (strName == "請求の通信欄１") {
        if (bDebit) {
            strValue = strPrepare;
        } else if (nAccounts > 0) {
            const int n = values.PickAccount(doc);
            // The only account needs no choice, so none stays remembered.
            if (nAccounts == 1)
                doc.m_nAccountIndex = -1;
            // The picked index is checked against the array before use, so a result outside it
            // leaves the note empty.
            if (n >= 0 && n < nAccounts) {
                const CAccount& a = *env.m_arrAccounts[n];
                strValue = a.m_strBankName + " " + a.m_strBranchName + "\r\n" + a.m_strAccountType +
                           " " + a.m_strAccountNo + " " + a.m_strHolder;
            }
        }
    } else if (strName == "請求の通信欄２") {
        if (bDebit)
            strValue = strPrepare;
    } else if (strName == "請求の通信欄３") {
        if (bDebit) {
            strValue = strPrepare;
        } else if (nAccounts > 0) {
            strValue = AccountLine(*env.m_arrAccounts[0]);
            if (nAccounts > 1)
                strValue += "\r\n" + AccountLine(*env.m_arrAccounts[1]);
        }
    } else if (strName == "請求の通信欄４") {
        if (bDebit) {
            strValue = strPrepare;
        } else {
            // Carries on from note 3, which prints accounts 0 and 1: this takes indexes 2 and 3,
            // so three accounts give one line here and two give none.
            for (INT_PTR i = 2; i < 4 && i < nAccounts; ++i)
                strValue += AccountLine(*env.m_arrAccounts[i]) + "\r\n";
        }
    } else if (strName == "請求の通信欄５") {
        if (bDebit)
            strValue = "　お客様は自動引落になっておりますので振替期日に指定口座より引落しさせて"
                       "いただきます\r\n(" +
                       strDay + ")";
    } else if (strName == "請求の通信欄６") {
        if (!bDebit)
            strValue = "前日までにお支払いご指定口座にご入金下さいますようお願い申し上げます。\r\n";
    } else if (strName == "請求の通信欄７") {
        if (bDebit) {
            CDate today;
            today.SetToday();
            // Worked out from today, not from the bill month, so printing on another day can show
            // another date. A date of 27 April prints as "04/27".
            const CDate& due = cust.GetDueDate(today);
            strValue.Format("引落日(%02d/%02d)", due.m_nMonth, due.m_nDay);
        }
    } else if (strName == "請求の通信欄Ａ") {
        // Message 0 is for direct debit, message 2 for a tenant whose owner is the company itself,
        // and message 1 for the others.
        if (bDebit)
            strValue = env.m_strInvoiceMsg[0];
        else if (cust.m_owner.m_strName == env.m_strCompany)
            strValue = env.m_strInvoiceMsg[2];
        else
            strValue = env.m_strInvoiceMsg[1];
    } else {
        return FALSE;
    }
    return TRUE;
}

} // namespace

int CPlaceholderValues::GetBillValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                     CCust* pCust) {
    strValue.Empty();
    // Without a tenant the results match those further down: 0 for the history table, 1 for every
    // other name.
    if (!pCust)
        return strName == "請求の履歴" ? 0 : 1;
    CCust& cust = *pCust;
    const CDate month(cust.m_dateBillMonth.m_nYear, cust.m_dateBillMonth.m_nMonth, 1);
    // Null when the month has no bill, so each use below has to allow for that.
    const CBillMonth* pBill = cust.FindBillOfMonth(cust.m_dateBillMonth);

    BOOL bAmount = FALSE;
    const int nLine = LineOfName(strName, bAmount);
    if (nLine >= 0) {
        // A line past the end of the bill gives empty text, not a monthly item: the items stand in
        // only when the whole bill is absent.
        if (pBill) {
            if (nLine < pBill->m_arrLines.GetSize()) {
                const CBill& line = *pBill->m_arrLines[nLine];
                strValue = bAmount ? CString(FormatMoney(line.GetValue())) : line.m_strName;
            }
        } else if (nLine < kItemLines && nLine < cust.m_res.m_arrMonthlyItems.GetSize()) {
            strValue = bAmount ? CString(FormatMoney(cust.GetItemAmount(nLine)))
                               : cust.m_res.m_arrMonthlyItems[nLine]->m_strName;
        }
        ForgetPicks(doc);
        return 1;
    }
    if (strName == "請求の合計") {
        if (pBill)
            strValue = FormatMoney(pBill->GetTotal(CBillMonth::totalAll));
        ForgetPicks(doc);
        return 1;
    }
    if (strName == "請求の履歴") {
        RenderBillHistory(doc, cust);
        strValue = doc.m_strTableText;
        return 0;
    }
    // The notes depend on the tenant and the settings, not on a bill, so they also work in a month
    // without one.
    if (GetInvoiceNote(*this, doc, strName, strValue, cust))
        return 1;

    if (strName == "請求の年月") {
        strValue = FormatDateText(month, TRUE);
    } else if (strName == "請求の月") {
        strValue = FormatIntOrEmpty(month.m_nMonth, FALSE);
    } else if (strName == "請求の支払期日") {
        if (pBill)
            strValue = FormatDateText(pBill->m_dateDue, FALSE);
    } else if (strName == "請求の支払月" || strName == "請求の支払日") {
        // A debit needs no payment by the tenant.
        if (pBill && !cust.m_res.m_bAutoDebit)
            strValue = FormatIntOrEmpty(strName == "請求の支払月" ? pBill->m_dateDue.m_nMonth
                                                                  : pBill->m_dateDue.m_nDay,
                                        FALSE);
    } else if (strName == "請求の使用量合計" || strName == "請求の使用金額") {
        double dUsage = 0;
        LONGLONG nCharge = 0;
        GetMeteredTotals(cust, dUsage, nCharge);
        strValue = strName == "請求の使用量合計" ? FormatDecimal4(dUsage) : FormatMoney(nCharge);
    } else if (strName == "請求の管理口座") {
        strValue = ManagementAccountText(cust);
    } else if (pBill) {
        // The result is not looked at: a name unknown here too leaves strValue empty, and 1 is
        // returned all the same.
        GetLineSumText(*pBill, strName, strValue);
    }
    return 1;
}

int CPlaceholderValues::GetArrearsValue(CReplaceDoc& /*doc*/, const CString& strName,
                                        CString& strValue, CCust* pCust) {
    strValue.Empty();
    const BOOL bList = strName == "滞納の明細";
    if (!bList && strName != "滞納の合計")
        return 0;
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; pCust && i < pCust->m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *pCust->m_arrBills[i];
        // The state is tested as a bit, so other flags may be set beside it. A bill without the
        // paid bit counts in full, with no deduction for money received so far.
        if (bill.m_nState & CBillMonth::statePaid)
            continue;
        // Arrears carried into a bill are left out because an unpaid earlier bill is counted in
        // its own turn: bills of 80,000 and 85,000, the second also carrying the first, give
        // 165,000.
        const int nTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
        nSum += nTotal;
        if (bList) {
            if (!strValue.IsEmpty())
                strValue += "、";
            const CDate month(bill.m_dateMonth.m_nYear, bill.m_dateMonth.m_nMonth, 1);
            strValue += CString(FormatDateText(month, TRUE)) + "分" + FormatMoney(nTotal) + "円";
        }
    }
    // With no tenant or nothing unpaid this formats a sum of 0, whereas the list stays empty.
    if (!bList)
        strValue = FormatYen(nSum);
    return 1;
}
