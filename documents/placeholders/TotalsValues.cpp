// 集計: the owner's remittance statement and receipts of one building — the totals of its
// open slips, the closing and remittance dates, the report month and period, the agency's
// debit account with the latest direct-debit date and a table of the debits' results.
#include <functional>
#include <utility>
#include <vector>

#include "documents/GenUi.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Account.h"
#include "model/Agency.h"
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/Obvention.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"

namespace {

BOOL IsOpen(const CBillMonth* pSlip) {
    return (pSlip->m_nState & CBillMonth::statePaid) == 0;
}

BOOL EndsWith(const CString& strText, LPCSTR lpszTail) {
    const int n = static_cast<int>(strlen(lpszTail));
    return strText.GetLength() >= n && strText.Right(n) == lpszTail;
}

// "管理手数料" itself or the fee of an item ("水道料金の管理手数料").
BOOL IsFeeName(const CString& strName) {
    return strName == "管理手数料" || EndsWith(strName, "の管理手数料");
}

// The settlement's deduction slips are the building's m_arrSettlements: one a month, with
// the fee and the costs charged to the owner.
const CBillMonthArray& DeductionSlips(const CBuilding& building) {
    return building.m_arrSettlements;
}

// The values of the lines of the open slips that pass the test.
int SumOpenLines(const CBillMonthArray& arrSlips, const std::function<bool(const CBill&)>& keep) {
    int nSum = 0;
    for (INT_PTR i = 0; i < arrSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = arrSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (keep(*pSlip->m_arrLines[k]))
                nSum += pSlip->m_arrLines[k]->GetValue();
    }
    return nSum;
}

int SumOpenTotals(const CBillMonthArray& arrSlips, BYTE nFilter) {
    int nSum = 0;
    for (INT_PTR i = 0; i < arrSlips.GetSize(); ++i)
        if (IsOpen(arrSlips[i]))
            nSum += arrSlips[i]->GetTotal(nFilter);
    return nSum;
}

int SumOpenStoredTotals(const CBillMonthArray& arrSlips) {
    int nSum = 0;
    for (INT_PTR i = 0; i < arrSlips.GetSize(); ++i)
        if (IsOpen(arrSlips[i]))
            nSum += arrSlips[i]->m_nTotal;
    return nSum;
}

// What the slips take from the owner (their lines of 0 or less), as a positive amount.
int NegativesOf(const CBillMonthArray& arrSlips) {
    return -SumOpenTotals(arrSlips, CBillMonth::totalNotPositive);
}

// The fee of the receipts and the sales list: the owner slips' deductions and every
// deduction line that names the fee, whatever else its name says.
int ReceiptFee(const CBuilding& building) {
    return NegativesOf(building.m_arrOwnerSlips) +
           SumOpenLines(DeductionSlips(building),
                        [](const CBill& line) { return line.m_strName.Find("管理手数料") >= 0; });
}

CString Money(LONGLONG n) {
    return FormatMoney(n);
}

CString FullDate(const CDate& date) {
    return FormatDateText(date, FALSE);
}

CString YmdText(const CDate& date) {
    CString s;
    s.Format("%d年%02d月%02d日", date.GetYear(), date.GetMonth(), date.GetDay());
    return s;
}

// The era word and year of the first day of the month ("令和02年"): the toolkit's eras.
CString EraYearText(int nYear, int nMonth) {
    static const struct {
        char cInitial;
        const char* pszName;
    } kEras[] = {{'M', "明治"}, {'T', "大正"}, {'S', "昭和"}, {'H', "平成"}, {'R', "令和"}};
    int nEraYear = 0;
    const char cInitial = GetEraInitial(nYear, nMonth, 1, &nEraYear);
    CString s;
    for (const auto& era : kEras)
        if (era.cInitial == cInitial)
            s.Format("%s%02d年", era.pszName, nEraYear);
    return s;
}

CBuildingStore* StoreOf(CReplaceDoc& doc) {
    if (doc.m_script.m_pStore)
        return doc.m_script.m_pStore;
    CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->GetBuildingStore() : nullptr;
}

// A tenancy whose rent the agency debits through this account of its own.
BOOL IsDebitedThrough(const CCust& cust, const CAccount& account) {
    if (!cust.m_account.m_bDebit)
        return FALSE;
    if (atoi(cust.m_account.m_strBankCode) != atoi(account.m_strBankCode))
        return FALSE;
    return cust.m_strDebitConsignor.IsEmpty() ||
           atoi(cust.m_strDebitConsignor) == atoi(account.m_strCustomerNo);
}

const CObvention* LastReceipt(const CCust& cust) {
    const INT_PTR n = cust.m_arrReceipts.GetSize();
    return n > 0 ? cust.m_arrReceipts[n - 1] : nullptr;
}

// Calls fn for every tenancy of every building of the store, in store order; what had been
// given back is read through the walk and given back again once its building is past.
void ForEachTenancy(CBuildingStore* pStore,
                    const std::function<void(INT_PTR, CBuilding&, CCust&)>& fn) {
    if (!pStore)
        return;
    CTenancyWalk walk(pStore->m_arrBuildings, CTenancyWalk::readGivenBack);
    for (INT_PTR b = 0; b < pStore->m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = pStore->m_arrBuildings[b];
        if (!pBuilding)
            continue;
        walk.Load(b);
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t)
            if (CCust* pCust = pBuilding->m_arrTenants[t])
                fn(b, *pBuilding, *pCust);
        walk.GiveBack(b);
    }
}

// The latest date on which a tenancy debited through the account last paid by debit; an
// empty date when none did.
CDate LatestDebitDate(CBuildingStore* pStore, const CAccount& account) {
    CDate latest;
    ForEachTenancy(pStore, [&](INT_PTR, CBuilding&, CCust& cust) {
        if (!IsDebitedThrough(cust, account))
            return;
        const CObvention* pLast = LastReceipt(cust);
        if (pLast && pLast->m_nMethod == CObvention::methodDebit && pLast->m_nAmount != 0 &&
            (latest.GetYear() == 0 || pLast->m_dateReceived.IsAfter(latest)))
            latest = pLast->m_dateReceived;
    });
    return latest;
}

// Item names with their amounts, in the order first met.
typedef std::vector<std::pair<CString, int>> CNamedAmounts;

void AddNamed(CNamedAmounts& items, const CString& strName, int nAmount) {
    for (auto& item : items)
        if (item.first == strName) {
            item.second += nAmount;
            return;
        }
    items.emplace_back(strName, nAmount);
}

struct CDebitRow {
    INT_PTR nBuilding = -1;
    int nDebited = 0;
    int nMain = 0;
    CNamedAmounts others;
};

// Adds one matched debit: the receipt and the bill it paid.
void AddDebit(CDebitRow& row, const CObvention& receipt, const CBillMonth& bill) {
    static const char* const kMainWords[] = {"賃料", "賃貸料", "家賃", "共益", "駐車", "水道"};
    row.nDebited += receipt.m_nAmount;
    for (INT_PTR k = 0; k < bill.m_arrLines.GetSize(); ++k) {
        const CBill& line = *bill.m_arrLines[k];
        if (line.m_nKind == CBill::kindArrears || line.m_nKind == CBill::kindOfficeFee)
            continue;
        bool bMain = false;
        for (const char* pszWord : kMainWords)
            bMain = bMain || line.m_strName.Find(pszWord) >= 0;
        if (bMain)
            row.nMain += line.GetValue();
        else
            AddNamed(row.others, line.m_strName, line.GetValue());
    }
    // What the debit took beyond the bill (or short of it) is held for the tenant.
    const int nBilled = bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    if (receipt.m_nAmount != nBilled)
        AddNamed(row.others, "預り金", receipt.m_nAmount - nBilled);
}

// The bill a debit paid: from the newest, the first paid bill whose number the receipt
// names.
const CBillMonth* DebitedBill(const CCust& cust, const CObvention& receipt) {
    for (INT_PTR i = cust.m_arrBills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth* pBill = cust.m_arrBills[i];
        if ((pBill->m_nState & CBillMonth::statePaid) && !pBill->m_strNumber.IsEmpty() &&
            receipt.m_strBillNumbers.Find(pBill->m_strNumber) >= 0)
            return pBill;
    }
    return nullptr;
}

void WriteDebitRow(CTableItem& table, int nRow, LPCSTR lpszCode, LPCSTR lpszName, BYTE nCodeAlign,
                   const CDebitRow& row, BYTE nTop, BYTE nBottom) {
    CString strNames, strAmounts;
    for (size_t i = 0; i < row.others.size(); ++i) {
        if (i > 0) {
            strNames += "\r\n";
            strAmounts += "\r\n";
        }
        strNames += row.others[i].first;
        strAmounts += Money(row.others[i].second);
    }
    table.SetCurRow(static_cast<short>(nRow));
    for (int nCol = 0; nCol < 6; ++nCol) {
        table.SetCurCol(static_cast<short>(nCol));
        BYTE nAlign = 1;
        switch (nCol) {
        case 0:
            table.SetText(lpszCode);
            nAlign = nCodeAlign;
            break;
        case 1:
            table.SetText(lpszName);
            nAlign = 0;
            break;
        case 2:
            table.SetNumber(row.nDebited);
            break;
        case 3:
            table.SetNumber(row.nMain);
            break;
        case 4:
            table.SetText(strNames);
            nAlign = 0;
            break;
        default:
            table.SetText(strAmounts);
            break;
        }
        table.SetAlign(nAlign);
        table.SetFontSize(20);
        table.SetBorders(nTop, 0, nBottom, 0);
    }
}

// "集計の振替結果詳細": per building the debits of the latest debit day through the account,
// the rent-like part of the bills they paid and the other items, and the totals.
CString DebitResultTable(CReplaceDoc& doc, const CAccount& account) {
    CTableItem& table = doc.m_tableItem;
    table.SetNewBook();
    CBuildingStore* pStore = StoreOf(doc);
    const CDate latest = LatestDebitDate(pStore, account);

    std::vector<CDebitRow> rows;
    ForEachTenancy(pStore, [&](INT_PTR nBuilding, CBuilding&, CCust& cust) {
        if (latest.GetYear() == 0 || !IsDebitedThrough(cust, account))
            return;
        const CObvention* pLast = LastReceipt(cust);
        if (!pLast || pLast->m_nAmount == 0 || !pLast->m_dateReceived.IsSame(latest) ||
            (pLast->m_nMethod != CObvention::methodDebit && pLast->m_strMemo.Find("口座引落") < 0))
            return;
        const CBillMonth* pBill = DebitedBill(cust, *pLast);
        if (!pBill)
            return;
        if (rows.empty() || rows.back().nBuilding != nBuilding) {
            rows.emplace_back();
            rows.back().nBuilding = nBuilding;
        }
        AddDebit(rows.back(), *pLast, *pBill);
    });

    table.Reset(doc.m_nOutputKind);
    table.Create(6, static_cast<int>(rows.size()) + 2);
    table.SetCellGap(99);
    table.SetRowIndent(-5);
    static const UINT kRight[6] = {1134, 4145, 5653, 7161, 10013, 10977};
    for (int i = 0; i < 6; ++i)
        table.SetColumnRight(i, kRight[i]);
    table.SetFont(static_cast<short>(doc.m_nDefaultFont));

    static const char* const kHeader[6] = {"物件",         "",           "振替金額",
                                           "[家共水駐]計", "その他明細", ""};
    table.SetCurRow(0);
    for (int nCol = 0; nCol < 6; ++nCol) {
        table.SetCurCol(static_cast<short>(nCol));
        table.SetText(kHeader[nCol]);
        table.SetAlign(0);
        table.SetFontSize(20);
        table.SetBorders(1, 0, 1, 0);
    }

    CDebitRow total;
    const INT_PTR nLastBuilding = pStore ? pStore->m_arrBuildings.GetSize() - 1 : -1;
    int nRow = 1;
    for (const CDebitRow& row : rows) {
        const CBuilding* pBuilding = pStore->m_arrBuildings[row.nBuilding];
        WriteDebitRow(table, nRow++, pBuilding->m_strMgmtNo, pBuilding->m_res.m_strBuildingName, 1,
                      row, row.nBuilding == 0 ? 1 : 5, row.nBuilding == nLastBuilding ? 1 : 5);
        total.nDebited += row.nDebited;
        total.nMain += row.nMain;
        for (const auto& item : row.others)
            AddNamed(total.others, item.first, item.second);
    }
    WriteDebitRow(table, nRow, "TOTAL", "合計", 1, total, 1, 1);

    doc.m_strTableText.Empty();
    table.Render(doc.m_strTableText, doc.m_nOutputKind);
    table.CloseXlsxBook();
    return doc.m_strTableText;
}

// Replaces the name, as the RTF of the copy spells it, wherever it stands.
void ReplaceInText(CReplaceDoc& doc, CString& strCopy, LPCSTR lpszName, LPCSTR lpszValue) {
    if (strCopy.Find(EscapeRtfText(lpszName)) >= 0)
        doc.ReplaceAll(strCopy, lpszName, lpszValue, 1);
}

// One receipt: a filled copy of the template's cut-out block.
CString FillReceiptTemplate(CReplaceDoc& doc, const CString& strSummary, int nAmount,
                            const CBuilding& building) {
    const CEnv& env = GetAgency()->m_env;
    CDate today;
    today.SetToday();
    const CDate closing =
        *GetNextDateWithDay(doc.m_script.m_dateReport, building.m_res.m_strStatementDay);
    const std::pair<const char*, CString> fields[] = {
        {"日付の今日", YmdText(today)},
        {"集計の計算日", YmdText(closing)},
        {"物件の管理番号", building.m_strMgmtNo},
        {"物件の名称", building.m_res.m_strBuildingName},
        {"家主の氏名", building.m_owner.m_strName},
        {"領収金額", Money(nAmount)},
        {"領収摘要", strSummary},
        {"利用者の会社名", env.m_strCompany},
        {"利用者の郵便番号", env.m_strPostCode},
        {"利用者の住所", env.m_strAddress},
        {"利用者の電話番号", env.m_strTel},
        {"利用者のファックス番号", env.m_strFax},
    };
    CString strCopy = doc.m_strSubTemplate;
    for (const auto& field : fields)
        ReplaceInText(doc, strCopy, field.first, field.second);
    return strCopy;
}

// "集計の領収書タイプ１": one receipt for the fee, one per positive deduction line.
CString Receipts(CReplaceDoc& doc, const CBuilding& building) {
    CString strValue;
    int nYear = 0, nMonth = 0;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i)
        if (IsOpen(building.m_arrOwnerSlips[i])) {
            nYear = building.m_arrOwnerSlips[i]->m_dateMonth.GetYear();
            nMonth = building.m_arrOwnerSlips[i]->m_dateMonth.GetMonth();
        }
    const int nFee = ReceiptFee(building);
    if (nFee != 0) {
        CString strSummary;
        strSummary.Format("%d年%d月分　管理手数料", nYear, nMonth);
        strValue += FillReceiptTemplate(doc, strSummary, nFee, building);
    }
    const CBillMonthArray& arrDeductions = DeductionSlips(building);
    for (INT_PTR i = 0; i < arrDeductions.GetSize(); ++i) {
        const CBillMonth* pSlip = arrDeductions[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            if (line.m_nAmount <= 0 || line.m_nKind == CBill::kindAdvance ||
                line.m_strName.Find("管理手数料") >= 0)
                continue;
            CString strSummary;
            strSummary.Format("%d年%d月分 %s", pSlip->m_dateMonth.GetYear(),
                              pSlip->m_dateMonth.GetMonth(), static_cast<LPCSTR>(line.m_strName));
            strValue += FillReceiptTemplate(doc, strSummary, line.m_nAmount, building);
        }
    }
    return strValue;
}

// "集計の管理売上明細": the fee first, then each positive deduction line by its name.
CString SalesItems(const CBuilding& building) {
    CString strText = ReceiptFee(building) != 0 ? "管理手数料" : "";
    const CBillMonthArray& arrDeductions = DeductionSlips(building);
    for (INT_PTR i = 0; i < arrDeductions.GetSize(); ++i) {
        const CBillMonth* pSlip = arrDeductions[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            if (line.m_nAmount <= 0 || line.m_nKind == CBill::kindAdvance)
                continue;
            if (!strText.IsEmpty())
                strText += "・";
            strText += line.m_strName;
        }
    }
    return strText;
}

CString WaterMonths(const CBuilding& building) {
    CDate t;
    t.SetToday();
    t.PrevMonth();
    CDate u = t;
    u.PrevMonth();
    CString s;
    if (building.m_res.m_nWaterCycle == 0)
        s.Format("%d,%d月", u.GetMonth(), t.GetMonth());
    else
        s.Format("%d月", t.GetMonth());
    return s;
}

// The amounts of the building's open slips, by name; FALSE for a name not among them.
BOOL BuildingAmount(const CString& strName, const CBuilding& building, int& nAmount) {
    const CBillMonthArray& arrDeductions = DeductionSlips(building);
    const int nOwnerNeg = NegativesOf(building.m_arrOwnerSlips);
    auto named = [&](LPCSTR lpszName) {
        return SumOpenLines(arrDeductions,
                            [&](const CBill& line) { return line.m_strName == lpszName; });
    };
    if (strName == "集計の管理手数料")
        nAmount = nOwnerNeg + NegativesOf(arrDeductions) +
                  SumOpenLines(arrDeductions,
                               [](const CBill& line) { return IsFeeName(line.m_strName); });
    else if (strName == "集計の税込管理手数料")
        nAmount = nOwnerNeg + SumOpenLines(arrDeductions, [](const CBill& line) {
                      return IsFeeName(line.m_strName) || line.m_strName == "管理手数料の消費税";
                  });
    else if (strName == "集計の消費税")
        nAmount = named("管理手数料の消費税");
    else if (strName == "集計の支払額")
        nAmount =
            SumOpenStoredTotals(building.m_arrOwnerSlips) - SumOpenStoredTotals(arrDeductions);
    else if (strName == "集計の収入合計")
        nAmount = SumOpenLines(arrDeductions, [](const CBill& line) { return line.m_nAmount > 0; });
    else if (strName == "集計の立替金")
        nAmount = SumOpenLines(arrDeductions, [](const CBill& line) {
            return line.m_strName != "管理手数料の消費税" && line.m_strName != "管理手数料" &&
                   line.m_strName != "送金手数料";
        });
    else if (strName == "集計の送金手数料")
        nAmount = named("送金手数料");
    else if (strName == "集計の管理売上額")
        nAmount =
            nOwnerNeg + SumOpenTotals(arrDeductions, CBillMonth::totalPositiveWithoutAdvances);
    else
        return FALSE;
    return TRUE;
}

// "集計の送金日" and "集計の清算日": the day a directive chose, else the building's own.
int DayValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
             const CBuilding* pBuilding) {
    const BOOL bSend = strName == "集計の送金日";
    if (doc.m_script.m_nSummaryDay != 0) {
        strValue.Format("%2d日", doc.m_script.m_nSummaryDay);
        return 1;
    }
    if (!pBuilding) {
        AfxMessageBox(bSend ? "集計の送金日を置き換えることができません。#SEND_DATEを指定してく"
                              "ださい。"
                            : "集計の清算日を置き換えることができません。#CLOSE_DATEを指定して"
                              "ください。");
        return 1;
    }
    if (bSend) {
        // The money goes out on the first remittance day once the statement is calculated:
        // counted from the report date, a remittance day earlier in the month than the
        // calculation day would fall before it. A building without a calculation day counts
        // from the report date.
        const CString& strClosingDay = pBuilding->m_res.m_strStatementDay;
        CDate from = doc.m_script.m_dateReport;
        if (strClosingDay == "月末" || atoi(strClosingDay) > 0)
            from = *GetNextDateWithDay(from, strClosingDay);
        strValue = FullDate(*GetNextDateWithDay(from, pBuilding->m_res.m_strRemitDay));
    } else {
        strValue = pBuilding->m_res.m_strStatementDay;
        if (!EndsWith(strValue, "日"))
            strValue += "日";
    }
    return 1;
}

} // namespace

// Every value here is plain text but the receipts and the table: plain texts go back as such
// in every output kind, so that the engine escapes them (a CP932 trail byte 0x5C, as in
// "ソ", would otherwise be read as an RTF control).
int CPlaceholderValues::GetTotalsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "集計の年月") {
        strValue = FormatDateText(doc.m_script.m_dateReport, TRUE);
        return 1;
    }
    if (strName == "集計の送金日" || strName == "集計の清算日")
        return DayValue(doc, strName, strValue, pBuilding);
    if (strName == "集計の期間") {
        // A period chosen in this run holds; else the month the statement is of, when it is
        // known, from its first day to its last, so that no second question is put.
        const CDate& month = doc.m_script.m_dateReport;
        if (doc.m_script.m_dateFrom.GetYear() == 0 && doc.m_script.m_bMonthAsked &&
            month.GetYear() != 0 && month.GetMonth() >= 1 && month.GetMonth() <= 12) {
            const CDate first(month.m_nYear, month.m_nMonth, 1);
            const CDate last(month.m_nYear, month.m_nMonth,
                             static_cast<short>(first.GetDaysInMonth()));
            strValue = FullDate(first) + "～" + FullDate(last);
            return 1;
        }
        EnsureTermSelected(doc);
        if (doc.m_script.m_dateFrom.GetYear() != 0)
            strValue = FullDate(doc.m_script.m_dateFrom) + "～" + FullDate(doc.m_script.m_dateTo);
        return 1;
    }
    if (strName == "集計の集計年" || strName == "集計の集計月") {
        if (m_nTotalsYear == 0 || m_nTotalsMonth == 0) {
            int nYear = 0, nMonth = 0;
            // Leaving the question ends the document, as the monthly tables do.
            if (!doc.Ui().AskTotalsMonth(nYear, nMonth))
                throw CDocumentCancelled();
            m_nTotalsYear = nYear;
            m_nTotalsMonth = nMonth;
        }
        if (strName == "集計の集計年")
            strValue = EraYearText(m_nTotalsYear, m_nTotalsMonth);
        else
            strValue.Format("%d月", m_nTotalsMonth);
        return 1;
    }

    static const struct {
        const char* pszName;
        CString CAccount::*pField;
    } kAccountFields[] = {
        {"集計の口座の銀行名", &CAccount::m_strBankName},
        {"集計の口座の支店名", &CAccount::m_strBranchName},
        {"集計の口座の種別", &CAccount::m_strAccountType},
        {"集計の口座の番号", &CAccount::m_strAccountNo},
        {"集計の口座の名義", &CAccount::m_strHolder},
        {"集計の口座の読み", &CAccount::m_strHolderKana},
    };
    const CEnv& env = GetAgency()->m_env;
    for (const auto& field : kAccountFields) {
        if (strName == field.pszName) {
            const int nIndex = PickAccount(doc);
            if (nIndex >= 0)
                strValue = env.m_arrAccounts[nIndex]->*field.pField;
            return 1;
        }
    }
    if (strName == "集計の振替日") {
        const int nIndex = PickAccount(doc);
        CDate latest;
        if (nIndex >= 0)
            latest = LatestDebitDate(StoreOf(doc), *env.m_arrAccounts[nIndex]);
        strValue =
            latest.GetYear() != 0 ? CString(FullDate(latest)) : CString("データがありません");
        return 1;
    }
    if (strName == "集計の振替結果詳細") {
        // Asked every time, whatever the run answered: the table is made for one account on
        // purpose.
        doc.m_nAccountIndex = doc.m_nRunAccount = -1;
        const int nIndex = PickAccount(doc);
        if (nIndex < 0)
            return 1;
        strValue = DebitResultTable(doc, *env.m_arrAccounts[nIndex]);
        return 0;
    }

    // The rest reads the building's slips and terms; without one there is nothing to say.
    if (!pBuilding) {
        static const char* const kBuildingNames[] = {
            "集計の管理手数料", "集計の税込管理手数料", "集計の消費税",
            "集計の支払額",     "集計の計算日",         "集計の収入合計",
            "集計の立替金",     "集計の送金手数料",     "集計の水道月",
            "集計の管理売上額", "集計の管理売上明細",   "集計の領収書タイプ１",
        };
        for (const char* pszName : kBuildingNames)
            if (strName == pszName)
                return 1;
        return 0;
    }
    int nAmount = 0;
    if (BuildingAmount(strName, *pBuilding, nAmount)) {
        strValue = Money(nAmount);
        return 1;
    }
    if (strName == "集計の水道月") {
        strValue = WaterMonths(*pBuilding);
        return 1;
    }
    if (strName == "集計の計算日") {
        strValue = FullDate(
            *GetNextDateWithDay(doc.m_script.m_dateReport, pBuilding->m_res.m_strStatementDay));
        return 1;
    }
    if (strName == "集計の管理売上明細") {
        strValue = SalesItems(*pBuilding);
        return 1;
    }
    if (strName == "集計の領収書タイプ１") {
        if (doc.m_strSubTemplate.IsEmpty()) {
            strValue = "雛形がありません";
            return 1;
        }
        strValue = Receipts(doc, *pBuilding);
        return 0;
    }
    return 0;
}
