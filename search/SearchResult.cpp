/*
 * Turns the hits of a finished search into a CSV file, a printed list or address labels. For the
 * first two the user chooses columns, then WriteCsv or PrintList takes the rows from CollectRows,
 * gets each tenancy through ReadRow and asks GetColumnTextAt for one cell at a time. Besides its
 * text, a cell leaves its alignment, value and total flag in members, which the caller must read
 * before the next cell. m_bCsv has to be set before cells are made, and m_nCarry at the start of
 * each row. Labels go through CollectAddresses instead. Records that cannot be read are counted in
 * m_nUnread.
 */
#include "search/SearchResult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "documents/Atena.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/Room.h"
#include "model/TextFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/shell/PrinterDC.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "print/CsvFile.h"
#include "print/PageSetupPrinter.h"
#include "print/RuledList.h"
#include "resources/tavelin/search_ids.h"
#include "search/SearchEval.h"
#include "search/SearchHits.h"
#include "search/SelectPrintItem.h"
#include "toolkit/PrintFit.h"

IMPLEMENT_DYNAMIC(CSearchResult, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchResult, "tavelin")

BEGIN_MESSAGE_MAP(CSearchResult, CDialog)
ON_BN_CLICKED(IDC_RESULT_FILE, OnFileOutput)
ON_BN_CLICKED(IDC_RESULT_PRINT, OnPrint)
ON_BN_CLICKED(IDC_RESULT_LABELS, OnLabelPrint)
END_MESSAGE_MAP()

namespace {

// The values are indexes into m_columns, so the order here must match kResultColumns entry by
// entry. A column added in one place only would shift each later heading onto the wrong data.
// colMonth1 to colMonth5 must stay together, because RelabelMonthColumns renames them as one run
// from kFirstMonthColumn.
enum Column {
    colPostCode,
    colDistrict,
    colStaff,
    colAddress,
    colBuildingName,
    colBuildingNo,
    colRoomNo,
    colTenantNo,
    colName,
    colReading,
    colTel,
    colMobile,
    colWork,
    colWorkTel,
    colBirth,
    colAge,
    colContract,
    colAccount,
    colRenewal,
    colMoveOut,
    colVacantDays,
    colRent,
    colDeposit,
    colMonthly,
    colArea,
    colTsuboPrice,
    colMonth1,
    colMonth2,
    colMonth3,
    colMonth4,
    colMonth5,
    colThisMonthPaid,
    colArrears,
    colUnpaid,
    colUnpaidDetail,
    colDepositBalance,
    colCommonFee,
    colSanitation,
    colParking,
    colParkingNote,
    colPayMethod,
    colType,
    colOwnerName,
    colOwnerAddress,
    colOwnerTel,
    colOwnerMobile,
    colGuarantee,
    colInsurer,
    colInsuranceEnd,
    colInsuranceAmount,
    colInsuranceKind,
    colVacantDate,
    colGuarantor1Name,
    colGuarantor1Reading,
    colGuarantor1Tel,
    colGuarantor1Mobile,
    colGuarantor2Name,
    colGuarantor2Reading,
    colGuarantor2Tel,
    colGuarantor2Mobile,
    colKind,
    colStructure,
    colStation,
    colWalk,
    colBuilt,
    colFloor,
    colLayout,
    colEquipment,
    colAvailable,
    colKeyMoney,
    colGuaranteeMoney,
    colDealing,
    colSalesPoint,
    colCatch,
    colPeriod,
    colNote,
    colRoomCount,
    colOwnerBank,
    colOwnerBankKana,
    colOwnerBankCode,
    colOwnerBranch,
    colOwnerBranchKana,
    colOwnerBranchCode,
    colOwnerAccountType,
    colOwnerAccountNo,
    colOwnerHolder,
    colOwnerHolderKana,
    colBillPostCode,
    colBillAddress,
    colBillBuilding,
    colBankName,
    colBranchName,
    colAccountType,
    colAccountNo,
    colHolder,
};

// An empty text stays empty instead of becoming two blanks. WriteCsv relies on this to leave the
// field bare.
CString Framed(const CString& str) {
    return str.IsEmpty() ? CString() : " " + str + " ";
}

// Numbers the months without a gap, so that they compare and subtract as plain integers across a
// year's end. January 2024 gives 2024 * 12 + 0 = 24288 and December 2023 gives 24287.
int MonthKey(const CDate& date) {
    return date.GetYear() * 12 + date.GetMonth() - 1;
}

CDate MonthFrom(const CDate& today, int nMonths) {
    // The key is split back into year and month: two months before January 2024 is 24286, and
    // 24286 / 12 = 2023 with remainder 10, so November 2023. The date starts on day 1, which every
    // month has, so that GetDaysInMonth can be asked; from 31 January the day then becomes 30.
    const int nKey = MonthKey(today) + nMonths;
    CDate date(static_cast<short>(nKey / 12), static_cast<short>(nKey % 12 + 1), 1);
    // The day of today, as far as the other month has it.
    date.m_nDay = static_cast<short>(std::min(today.GetDay(), date.GetDaysInMonth()));
    return date;
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

BOOL IsUnpaid(const CBillMonth& bill) {
    return !(bill.m_nState & CBillMonth::statePaid);
}

// The whole name must match. The first of several items with the same name wins, and null means
// that there is no such item, which the caller turns into an amount of 0.
const CItem* FirstItemNamed(const CItemArray& items, LPCSTR lpszName) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_strName == lpszName)
            return items[i];
    return nullptr;
}

// The later entry wins and nothing is added up: 敷金 100000 followed by 保証金 50000 gives 50000 when
// both names are asked for. Without a match the result is 0, the same as for an item that costs
// nothing.
int LastAmountNamed(const CItemArray& items, LPCSTR lpszName1, LPCSTR lpszName2 = nullptr) {
    int nAmount = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_strName == lpszName1 || (lpszName2 && items[i]->m_strName == lpszName2))
            nAmount = items[i]->m_nAmount;
    return nAmount;
}

CString Spaced(LPCSTR lpszFormat, int n) {
    CString str;
    str.Format(lpszFormat, n);
    return str;
}

} // namespace

// The columns as a new dialog names them; the month columns are named after today's months
// when an output starts.
const char* const kResultColumns[CSearchResult::kColumnCount + 1] = {"郵便番号",
                                                                     "地区コード",
                                                                     "担当者",
                                                                     "住所",
                                                                     "物件名",
                                                                     "物件番号",
                                                                     "室番号",
                                                                     "入居者番号",
                                                                     "入居者",
                                                                     "読み",
                                                                     "電話番号",
                                                                     "携帯電話",
                                                                     "勤務先",
                                                                     "勤務先電話番号",
                                                                     "生年月日",
                                                                     "年齢",
                                                                     "契約日",
                                                                     "口座",
                                                                     "更新日",
                                                                     "退去日",
                                                                     "空室日数",
                                                                     "賃料",
                                                                     "敷金",
                                                                     "月額",
                                                                     "面積",
                                                                     "坪単価",
                                                                     "先々月分",
                                                                     "先月分以前",
                                                                     "先月分",
                                                                     "今月分",
                                                                     "来月分",
                                                                     "当月入金",
                                                                     "滞納額合計",
                                                                     "未収額",
                                                                     "未収明細",
                                                                     "未処理入金",
                                                                     "共益費",
                                                                     "衛生費",
                                                                     "駐車場",
                                                                     "駐車場補足",
                                                                     "支払方法",
                                                                     "タイプ",
                                                                     "家主名",
                                                                     "家主住所",
                                                                     "家主電話",
                                                                     "家主携帯",
                                                                     "家賃保証",
                                                                     "火災保険会社名",
                                                                     "保険満了日",
                                                                     "保険額",
                                                                     "保険種類",
                                                                     "空室日",
                                                                     "保証人１氏名",
                                                                     "保証人１読み",
                                                                     "保証人１電話番号",
                                                                     "保証人１携帯電話",
                                                                     "保証人２氏名",
                                                                     "保証人２読み",
                                                                     "保証人２電話番号",
                                                                     "保証人２携帯電話",
                                                                     "種別",
                                                                     "構造",
                                                                     "バス停",
                                                                     "徒歩",
                                                                     "築年月",
                                                                     "階数",
                                                                     "間取り",
                                                                     "設備",
                                                                     "入居可能日",
                                                                     "礼金",
                                                                     "保証金",
                                                                     "取引様態",
                                                                     "セールスポイント",
                                                                     "キャッチ",
                                                                     "契約期間",
                                                                     "備考",
                                                                     "戸数",
                                                                     "家主口座銀行名",
                                                                     "家主口座銀行読み",
                                                                     "家主口座銀行コード",
                                                                     "家主口座支店名",
                                                                     "家主口座支店読み",
                                                                     "家主口座支店コード",
                                                                     "家主口座種別",
                                                                     "家主口座番号",
                                                                     "家主口座名",
                                                                     "家主口座読み",
                                                                     "請求郵便番号",
                                                                     "請求住所",
                                                                     "請求建物名",
                                                                     "口座銀行名",
                                                                     "口座支店名",
                                                                     "口座種別",
                                                                     "口座番号",
                                                                     "口座名義",
                                                                     nullptr};

CSearchResult::CSearchResult(CWnd* pParent)
    : CDialog(IDD_SEARCH_RESULT, pParent), m_pStore(nullptr), m_pHits(nullptr), m_nUnread(0),
      m_bBuildingSearch(FALSE), m_bCsv(FALSE), m_nCarry(0), m_nValue(0), m_nAlign(alignLeft),
      m_bTotalled(FALSE) {
    // The copy takes the closing nullptr along, which ends the search in GetColumnText. The dialog
    // needs its own pointers because RelabelMonthColumns replaces the month entries, while
    // kResultColumns stays as it is.
    std::copy(std::begin(kResultColumns), std::end(kResultColumns), m_columns);
}

BOOL CSearchResult::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_RESULT_MESSAGE, m_strMessage);
    return TRUE;
}

// Gives the month columns headings for the months around today. Each entry pairs with a test in
// MonthCell: in May they stand for March and before, April and before, April, May and June.
// Changing one without the other would put sums under the wrong month.
void CSearchResult::RelabelMonthColumns(const CDate& today) {
    static const struct {
        int nMonths;
        const char* pszSuffix;
    } months[kMonthColumns] = {{-2, "分以前"}, {-1, "分以前"}, {-1, "分"}, {0, "分"}, {1, "分"}};
    for (int i = 0; i < kMonthColumns; ++i) {
        m_monthNames[i] = CString(FormatDateText(MonthFrom(today, months[i].nMonths), TRUE)) +
                          months[i].pszSuffix;
        // m_columns keeps only a pointer into the m_monthNames string, so the string must be
        // assigned first and live as long as the heading is used. A later call ends the earlier
        // pointers and sets new ones.
        m_columns[kFirstMonthColumn + i] = m_monthNames[i];
    }
}

// Makes the usual amount cell: right-aligned and added to the column's total through m_nValue, not
// through the text. For CSV it writes bare digits, leaves zero empty and drops lpszAfter; in print
// zero is shown as an amount and lpszAfter follows it.
void CSearchResult::MoneyCell(CString& rOut, int nAmount, LPCSTR lpszAfter) {
    m_nAlign = alignRight;
    m_nValue = nAmount;
    m_bTotalled = TRUE;
    if (m_bCsv)
        rOut = nAmount ? Spaced("%d", nAmount) : CString();
    else
        rOut = CString(" ") + FormatMoney(nAmount) + lpszAfter;
}

// Adds up the unpaid bills that fall in the column's span and takes off what is left of m_nCarry.
// The result depends on the cells asked for earlier in the same row, so the caller must set
// m_nCarry to the deposit balance at the row's start and ask for each cell once, from left to
// right.
void CSearchResult::MonthCell(CString& rOut, const CCust& cust, int nColumn) {
    const CDate today = Today();
    const int nThis = MonthKey(today);
    int nSum = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (!IsUnpaid(bill))
            continue;
        const int nMonth = MonthKey(bill.m_dateMonth);
        // The spans overlap: with today in May, a March bill counts in both colMonth1 and
        // colMonth2, and an April bill in both colMonth2 and colMonth3. colMonth4 takes May alone
        // and the last case June alone; bills from July on appear in none.
        const bool bFits = nColumn == colMonth1   ? nMonth <= nThis - 2
                           : nColumn == colMonth2 ? nMonth <= nThis - 1
                           : nColumn == colMonth3 ? nMonth == nThis - 1
                           : nColumn == colMonth4 ? nMonth == nThis
                                                  : nMonth == nThis + 1;
        if (bFits)
            nSum += bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    }
    // Money held in advance pays the oldest columns of the row first.
    const int nCell = std::max(0, nSum - m_nCarry);
    // Lowered only after nCell has used it. With 50000 in hand, 30000 owed in the first cell gives
    // 0 and leaves 20000; 40000 in the next cell then shows 20000 and leaves 0. A negative balance
    // raises the first cell instead, -5000 turning 30000 into 35000, and is then used up as well.
    m_nCarry = std::max(0, m_nCarry - nSum);
    MoneyCell(rOut, nCell);
}

// Reads the typed area as tsubo. Text with a square metre sign is divided by 3.3, so 33㎡ gives 10;
// anything else is taken as tsubo already. Full-width digits are folded first because atof does
// not read them. Text that does not start with a number gives 0, which callers must test before
// dividing by it.
double CSearchResult::GetAreaTsubo(const CCust& cust) const {
    CString strArea = cust.m_res.m_strArea;
    const bool bSquareMetres =
        strArea.Find("㎡") >= 0 || strArea.Find("平方メートル") >= 0 || strArea.Find("平米") >= 0;
    ToHalfWidthAlnum(strArea);
    const double dArea = atof(strArea);
    return bSquareMetres ? dArea / 3.3 : dArea;
}

void CSearchResult::GetColumnText(LPCSTR lpszColumn, CString& rOut, const CCust& cust,
                                  const CBuilding* pBuilding) {
    // Finds the column by its present heading. Month headings change with RelabelMonthColumns, so
    // a name kept from an earlier month may no longer be found. An unknown name leaves nColumn at
    // -1, for which GetColumnTextAt returns an empty text.
    int nColumn = -1;
    for (int i = 0; m_columns[i] && nColumn < 0; ++i)
        if (strcmp(m_columns[i], lpszColumn) == 0)
            nColumn = i;
    GetColumnTextAt(nColumn, rOut, cust, pBuilding);
}

// Makes the text of one cell and sets m_nAlign, m_nValue and m_bTotalled to go with it. pBuilding
// may be null, in which case the tenancy is asked for its building. The month columns also read
// and lower m_nCarry, so asking twice for the same cell can give two different amounts.
void CSearchResult::GetColumnTextAt(int nColumn, CString& rOut, const CCust& cust,
                                    const CBuilding* pBuilding) {
    // Set back first, because a case sets only what differs and would otherwise pass on the
    // alignment or amount of the cell before.
    m_nAlign = alignLeft;
    m_nValue = 0;
    m_bTotalled = FALSE;
    rOut.Empty();
    if (nColumn < 0 || nColumn >= kColumnCount)
        return;
    // There may be no building even after this, so each case that uses pBuilding has to allow for
    // null.
    if (!pBuilding)
        pBuilding = cust.FindBuilding();
    const CRes& res = cust.m_res;
    const CItemArray& monthly = res.m_arrMonthlyItems;
    const CItemArray& moveIn = res.m_arrMoveInItems;
    const CAccount& account = cust.m_account;
    const CAccount& ownerAccount = cust.m_owner.m_account;
    const BOOL bContracted = cust.m_bContracted != 0;
    auto text = [&](const CString& str) { rOut = Framed(str); };
    auto date = [&](const CDate& d) { rOut = Framed(FormatDateText(d, FALSE)); };
    auto centred = [&](const CString& str) {
        m_nAlign = alignCenter;
        rOut = Framed(str);
    };
    auto unpaidTotal = [&](BYTE nFilter) {
        int nSum = 0;
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
            if (IsUnpaid(*cust.m_arrBills[i]))
                nSum += cust.m_arrBills[i]->GetTotal(nFilter);
        return nSum;
    };
    switch (nColumn) {
    case colPostCode:
        return text(res.m_strPostCode);
    case colDistrict:
        return text(pBuilding ? pBuilding->m_res.m_strExtra11 : CString());
    case colStaff:
        return text(pBuilding ? pBuilding->m_res.m_strStaff : CString());
    case colAddress:
        return text(res.m_strAddress);
    case colBuildingName:
        return text(res.m_strBuildingName);
    case colBuildingNo:
        return text(pBuilding ? pBuilding->m_strMgmtNo : CString());
    case colRoomNo:
        return centred(res.m_strRoomNo);
    case colTenantNo:
        return centred(cust.m_strMgmtNo);
    case colName:
        return text(cust.m_strName);
    case colReading:
        return text(cust.m_strReading);
    case colTel:
        return text(cust.m_strTel);
    case colMobile:
        return text(cust.m_strMobile);
    case colWork:
        return text(cust.m_corp.m_strName);
    case colWorkTel:
        return text(cust.m_corp.m_strTel);
    case colBirth:
        return date(cust.m_dateBirth);
    case colAge:
        return text(GetAgeText(cust.m_dateBirth));
    case colContract:
        return date(cust.m_dateStart);
    case colAccount:
        if (account.m_strBankName.IsEmpty() && account.m_strBranchName.IsEmpty() &&
            account.m_strAccountType.IsEmpty() && account.m_strAccountNo.IsEmpty() &&
            account.m_strHolder.IsEmpty())
            return;
        rOut = account.m_strBankName + " " + account.m_strBranchName + " " +
               account.m_strAccountType + " " + account.m_strAccountNo + " " + account.m_strHolder +
               " ";
        return;
    // colRenewal and colMoveOut exclude each other: once the move-out is confirmed, the contract's
    // end is hidden and the settlement's date appears; before that it is the reverse.
    case colRenewal:
        if (!cust.IsMoveOutConfirmed())
            date(cust.m_dateEnd);
        return;
    case colMoveOut:
        if (cust.IsMoveOutConfirmed())
            date(cust.m_settlement.m_dateMoveOut);
        return;
    case colVacantDays: {
        if (cust.IsMoveOutConfirmed()) {
            rOut = "0";
            return;
        }
        if (cust.m_dateVacant.GetYear() == 0)
            return;
        // The first vacant day counts as day 1: vacant since today gives 0 + 1 = 1. A vacancy that
        // starts tomorrow gives 0 and leaves the cell empty, whereas a confirmed move-out above
        // writes an explicit 0. A year of 0 marks a date that is not set.
        const int nDays = Today().GetDayNumber() - cust.m_dateVacant.GetDayNumber() + 1;
        if (nDays != 0)
            rOut = Spaced("%d", nDays);
        return;
    }
    case colRent:
        // The rent is the first monthly item by position, not by name, so the order of
        // m_arrMonthlyItems matters. Without items the cell is empty but still right-aligned and
        // totalled, adding 0.
        if (monthly.GetSize() == 0) {
            m_nAlign = alignRight;
            m_bTotalled = TRUE;
            return;
        }
        return MoneyCell(rOut, monthly[0]->m_nAmount);
    case colDeposit:
        return MoneyCell(rOut, moveIn.GetSize() ? moveIn[0]->m_nAmount : 0);
    case colMonthly: {
        int nSum = 0;
        for (INT_PTR i = 0; i < monthly.GetSize(); ++i)
            nSum += monthly[i]->m_nAmount;
        return MoneyCell(rOut, nSum);
    }
    // Print rounds to whole tsubo, so 9.6 shows as 10, while CSV keeps the fraction. The cell is
    // right-aligned but not marked for a total, so the areas are not summed.
    case colArea: {
        m_nAlign = alignRight;
        const double dArea = GetAreaTsubo(cust);
        if (dArea == 0)
            rOut = " --- ";
        else if (m_bCsv)
            rOut = FormatDecimal4(dArea);
        else
            rOut = Spaced(" %d", static_cast<int>(RoundHalfAway(dArea)));
        return;
    }
    case colTsuboPrice: {
        m_nAlign = alignRight;
        if (monthly.GetSize() == 0)
            return;
        const double dArea = GetAreaTsubo(cust);
        if (dArea == 0) {
            rOut = " --- ";
            return;
        }
        // A rent of 60000 for 10 tsubo gives 6000. The zero test above keeps the division defined,
        // and as a price per area the value stays out of the totals.
        const int nPrice = static_cast<int>(RoundHalfAway(monthly[0]->m_nAmount / dArea));
        rOut = m_bCsv ? Spaced("%d", nPrice) : CString(" ") + FormatMoney(nPrice) + "円 ";
        return;
    }
    case colMonth1:
    case colMonth2:
    case colMonth3:
    case colMonth4:
    case colMonth5:
        if (bContracted)
            return MonthCell(rOut, cust, nColumn);
        m_nAlign = alignRight;
        return;
    case colThisMonthPaid: {
        const CDate today = Today();
        const CDate first(static_cast<short>(today.GetYear()), static_cast<short>(today.GetMonth()),
                          1);
        int nSum = 0;
        // Walks back from the last receipt and stops at the first one dated before this month,
        // which needs m_arrReceipts in date order. The month test inside still leaves out receipts
        // dated in a later month.
        for (INT_PTR i = cust.m_arrReceipts.GetSize() - 1; i >= 0; --i) {
            const CDate& received = cust.m_arrReceipts[i]->m_dateReceived;
            if (received.IsBefore(first))
                break;
            if (MonthKey(received) == MonthKey(today))
                nSum += cust.m_arrReceipts[i]->m_nAmount;
        }
        m_nValue = nSum;
        if (m_bCsv)
            rOut = nSum ? Spaced("%d", nSum) : CString();
        else
            rOut = CString(" ") + FormatMoney(nSum) + "円";
        return;
    }
    case colArrears:
    case colUnpaid:
        if (!bContracted) {
            m_nAlign = alignRight;
            return;
        }
        // The deposit balance is taken off after summing, so 60000 unpaid with 10000 in hand gives
        // 50000, and a balance of -5000 gives 65000. Unlike in MonthCell nothing stops at 0: a
        // balance larger than the debt gives a negative amount, and m_nCarry plays no part.
        return MoneyCell(rOut,
                         unpaidTotal(nColumn == colArrears ? CBillMonth::totalWithoutArrearsAndFees
                                                           : CBillMonth::totalWithoutArrears) -
                             cust.m_nDepositBalance);
    case colUnpaidDetail: {
        if (!bContracted)
            return;
        CString strTitles;
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            if (!IsUnpaid(*cust.m_arrBills[i]))
                continue;
            // The deposit balance belongs to the tenancy and not to one bill, so it is noted once,
            // after the first title. The test has to come before the title is added, since
            // strTitles is then no longer empty.
            const bool bFirst = strTitles.IsEmpty();
            if (!bFirst)
                strTitles += ",";
            strTitles += cust.m_arrBills[i]->m_strTitle;
            if (bFirst && cust.m_nDepositBalance > 0)
                strTitles += CString("（預り金:") + FormatMoney(cust.m_nDepositBalance) + "円）";
            else if (bFirst && cust.m_nDepositBalance < 0)
                strTitles += CString("(滞納分:") + FormatMoney(-cust.m_nDepositBalance) + "円）";
        }
        return text(strTitles);
    }
    case colDepositBalance:
        if (!bContracted) {
            m_nAlign = alignRight;
            return;
        }
        return MoneyCell(rOut, cust.m_nDepositBalance);
    case colCommonFee:
    case colSanitation: {
        const CItem* pItem = FirstItemNamed(monthly, nColumn == colCommonFee ? "共益費" : "衛生費");
        return MoneyCell(rOut, pItem ? pItem->m_nAmount : 0);
    }
    case colParking: {
        if (!res.m_bParking && !res.m_bParkingTwo)
            return;
        const CItem* pItem = nullptr;
        // The name only has to begin with 駐車, so 駐車場 and 駐車料 both match and the first one is used.
        // Without a parking flag on the room such an item is not shown at all.
        for (INT_PTR i = 0; i < monthly.GetSize() && !pItem; ++i)
            if (strncmp(monthly[i]->m_strName, "駐車", strlen("駐車")) == 0)
                pItem = monthly[i];
        if (!pItem)
            return;
        if (pItem->m_nAmount == 0) {
            // Parking that comes with the rent: no amount to add up.
            m_nAlign = alignCenter;
            rOut = Spaced(" %d台付 ", res.m_bParkingTwo ? 2 : 1);
            return;
        }
        return MoneyCell(rOut, pItem->m_nAmount, res.m_bParkingTwo ? "円 （２台）" : "円 ");
    }
    case colParkingNote:
        return text(res.m_strParkingNote);
    case colPayMethod:
        m_nAlign = alignCenter;
        rOut = res.m_bAutoDebit ? "自振 " : "自振以外 ";
        return;
    case colType:
        return centred(res.m_strLayoutType);
    case colOwnerName:
        return text(cust.m_owner.m_strName);
    case colOwnerAddress:
        return text(cust.m_owner.m_strAddress);
    case colOwnerTel:
        return text(cust.m_owner.m_strTel);
    case colOwnerMobile:
        return text(cust.m_owner.m_strMobile);
    case colGuarantee:
        return text(cust.m_strGuaranteeCompany);
    case colInsurer:
        return text(cust.m_strInsurer);
    case colInsuranceEnd:
        return date(cust.m_dateInsuranceEnd);
    case colInsuranceAmount:
        rOut = FormatMoney(cust.m_nInsurancePremium);
        return;
    case colInsuranceKind:
        return text(cust.m_strInsuranceKind);
    case colVacantDate:
        return date(cust.m_dateVacant);
    case colGuarantor1Name:
        return text(cust.m_comaker1.m_strName);
    case colGuarantor1Reading:
        return text(cust.m_comaker1.m_strReading);
    case colGuarantor1Tel:
        return text(cust.m_comaker1.m_strTel);
    case colGuarantor1Mobile:
        return text(cust.m_comaker1.m_strMobile);
    case colGuarantor2Name:
        return text(cust.m_comaker2.m_strName);
    case colGuarantor2Reading:
        return text(cust.m_comaker2.m_strReading);
    case colGuarantor2Tel:
        return text(cust.m_comaker2.m_strTel);
    case colGuarantor2Mobile:
        return text(cust.m_comaker2.m_strMobile);
    case colKind:
        return text(res.m_strPropertyKind);
    case colStructure:
        return text(res.m_strStructure);
    case colStation:
        return text(res.m_strStation);
    case colWalk:
        return text(res.m_strWalkMinutes);
    case colBuilt:
        return text(res.m_strBuilt);
    // A floor that already holds a slash is taken as complete; otherwise the building's own floor
    // text is put behind it, so 3 in a building with 10 becomes 3/10.
    case colFloor:
        if (res.m_strFloor.Find('/') >= 0 || !pBuilding)
            return text(res.m_strFloor);
        rOut = " " + res.m_strFloor + "/" + pBuilding->m_res.m_strFloor + " ";
        return;
    case colLayout:
        return text(res.m_strLayoutDetail);
    case colEquipment: {
        const struct {
            BOOL CRes::*pFlag;
            const char* pszLabel;
        } equipment[] = {
            {&CRes::m_bBathtub, "浴槽"},
            {&CRes::m_bHotWater, "給湯"},
            {&CRes::m_bWasherSpace, "洗濯機置場"},
            {&CRes::m_bSeparateBath, "バス・トイレ別"},
            {&CRes::m_bSystemKitchen, "システムキッチン"},
            {&CRes::m_bHeating, "暖房"},
            {&CRes::m_bCooling, "冷房"},
            {&CRes::m_bCatv, "CATV"},
            {&CRes::m_bFloorStorage, "床下収納庫"},
            {&CRes::m_bBsAntenna, "BSアンテナ"},
            {&CRes::m_bFlooring, "フローリング"},
            {&CRes::m_bAutoLock, "オートロック"},
            {&CRes::m_bElevator, "エレベータ"},
            {&CRes::m_bLoft, "ロフト"},
            {&CRes::m_bParkingTwo, "駐車場２台"},
            {&CRes::m_bFibre, "インターネット対応物件"},
            {&CRes::m_bStoreNearby, "コンビニまで３分以内"},
            {&CRes::m_bSpecialOffer, "特典付"},
            {&CRes::m_bInternetFree, "インターネット無料"},
            {&CRes::m_bBarrierFree, "バリアフリー"},
        };
        for (const auto& e : equipment)
            if (res.*e.pFlag)
                rOut += CString(e.pszLabel) + " ";
        rOut += res.m_strOtherEquipment;
        return;
    }
    case colAvailable:
        // An empty tenant name marks a vacant room: it shows its typed date, or 即入居可 when none is
        // given. An occupied room shows the settlement's date if the tenant is leaving, otherwise
        // the date of moving in.
        if (cust.m_strName.IsEmpty()) {
            rOut = cust.m_strAvailableDate.IsEmpty() ? CString(" 即入居可 ")
                                                     : Framed(cust.m_strAvailableDate);
        } else if (cust.IsTenantLeaving()) {
            // The tenant's move-out is confirmed: the room is free from the settlement's day.
            date(cust.m_settlement.m_dateAvailable);
        } else {
            date(cust.m_dateMoveIn);
        }
        return;
    case colKeyMoney:
        rOut = Spaced(" %d ", LastAmountNamed(moveIn, "礼金"));
        return;
    case colGuaranteeMoney:
        rOut = Spaced(" %d ", LastAmountNamed(moveIn, "敷金", "保証金"));
        return;
    case colDealing:
        rOut = res.m_bBrokerageOnly ? " 一般 " : " 管理 ";
        return;
    case colSalesPoint:
        return text(res.m_strSalesPoint);
    case colCatch:
        return text(res.m_strCatchCopy);
    case colPeriod:
        rOut = " " + res.m_strContractPeriod + " ";
        return;
    case colNote:
        rOut = cust.m_strNote.IsEmpty() ? CString("　　　　　　　　　　") : Framed(cust.m_strNote);
        return;
    case colRoomCount:
        if (pBuilding && pBuilding->m_arrRooms.GetSize())
            rOut = Framed(Spaced("%d", static_cast<int>(pBuilding->m_arrRooms.GetSize())));
        return;
    case colOwnerBank:
        return text(ownerAccount.m_strBankName);
    case colOwnerBankKana:
        return text(ownerAccount.m_strBankKana);
    case colOwnerBankCode:
        return text(ownerAccount.m_strBankCode);
    case colOwnerBranch:
        return text(ownerAccount.m_strBranchName);
    case colOwnerBranchKana:
        return text(ownerAccount.m_strBranchKana);
    case colOwnerBranchCode:
        return text(ownerAccount.m_strBranchCode);
    case colOwnerAccountType:
        return text(ownerAccount.m_strAccountType);
    case colOwnerAccountNo:
        return text(ownerAccount.m_strAccountNo);
    case colOwnerHolder:
        return text(ownerAccount.m_strHolder);
    case colOwnerHolderKana:
        return text(ownerAccount.m_strHolderKana);
    case colBillPostCode:
        // Each billing field falls back to the room's data separately. A billing address without a
        // billing building is therefore shown with the room's building name and number, whereas
        // CollectAddresses decides both lines by the address alone.
        return text(cust.m_strBillPostCode.IsEmpty() ? res.m_strPostCode : cust.m_strBillPostCode);
    case colBillAddress:
        return text(cust.m_strBillAddress.IsEmpty() ? res.m_strAddress : cust.m_strBillAddress);
    case colBillBuilding:
        return text(cust.m_strBillBuilding.IsEmpty() ? res.m_strBuildingName + " " + res.m_strRoomNo
                                                     : cust.m_strBillBuilding);
    case colBankName:
    case colBranchName:
    case colAccountType:
    case colAccountNo: {
        // The account's parts stand apart by two blanks, as a bank form has them.
        const CString& str = nColumn == colBankName      ? account.m_strBankName
                             : nColumn == colBranchName  ? account.m_strBranchName
                             : nColumn == colAccountType ? account.m_strAccountType
                                                         : account.m_strAccountNo;
        if (!str.IsEmpty())
            rOut = " " + str + "  ";
        return;
    }
    case colHolder:
        return text(account.m_strHolder);
    default:
        return;
    }
}

namespace {

// The tenancy of room nRoom when the building holds it; nothing is read.
const CCust* HeldTenancy(const CBuilding& building, INT_PTR nRoom) {
    const CCustArray& cache = building.m_arrTenants.Raw();
    // The cache may be shorter than the room list or hold another tenancy in the slot, so both the
    // index and the number are checked. Null does not mean an empty room, only that ReadRow has to
    // load the record.
    const CCust* pCust = nRoom < cache.GetSize() ? cache.GetAt(nRoom) : nullptr;
    return pCust && pCust->m_nCustId == building.m_arrRooms[nRoom]->m_nCustId ? pCust : nullptr;
}

} // namespace

// Builds the output rows in one of three ways. A building search gives one row for each marked
// building with rooms; otherwise the hit list decides if there is one, and without it the marks on
// tenancies in memory do. The rows point into the store and own nothing, so the store must stay
// unchanged while they are used.
std::vector<CSearchResult::Row> CSearchResult::CollectRows() const {
    std::vector<Row> rows;
    if (!m_pStore)
        return rows;
    const CBuildingArray& buildings = m_pStore->m_arrBuildings;
    if (m_pHits && !m_bBuildingSearch) {
        std::unordered_map<DWORD, const CBuilding*> byNumber;
        for (INT_PTR b = 0; b < buildings.GetSize(); ++b)
            byNumber.emplace(buildings[b]->m_nBuildingId, buildings[b]);
        for (const CSearchHits::Building& found : m_pHits->GetBuildings()) {
            auto pos = byNumber.find(found.nBuildingId);
            if (pos == byNumber.end())
                continue; // deleted since the search
            const CBuilding& building = *pos->second;
            // In the building's room order, as the tree shows them.
            for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
                // Asking the hits about each present room, and not looking up a room for each hit,
                // keeps the building's order and drops hits whose room is gone. The tenancy may
                // not be loaded, so its number goes along in the row for ReadRow.
                const DWORD nCustId = building.m_arrRooms[r]->m_nCustId;
                if (m_pHits->Find(found.nBuildingId, nCustId))
                    rows.push_back({&building, HeldTenancy(building, r), nCustId});
            }
        }
        return rows;
    }
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        const CBuilding* pBuilding = buildings[b];
        if (m_bBuildingSearch) {
            // Room 0 stands for the building here, which is why a building without rooms gives no
            // row: m_arrRooms[0] would not exist.
            if ((pBuilding->m_dwFlags & hitBuilding) && pBuilding->m_arrRooms.GetSize())
                rows.push_back(
                    {pBuilding, HeldTenancy(*pBuilding, 0), pBuilding->m_arrRooms[0]->m_nCustId});
            continue;
        }
        // Only a tenancy in memory can carry a hit bit.
        const CCustArray& cache = pBuilding->m_arrTenants.Raw();
        for (INT_PTR r = 0; r < cache.GetSize(); ++r) {
            const CCust* pCust = cache.GetAt(r);
            if (pCust && (pCust->m_dwFlags & hitTenant))
                rows.push_back({pBuilding, pCust, pCust->m_nCustId});
        }
    }
    return rows;
}

// Returns the tenancy of a row, loading it when the row brings none. pRead owns a loaded record
// and is emptied at each call, so a returned pointer must not be used after the next call with the
// same pRead. Null means the record could not be loaded; it is then counted in m_nUnread and the
// caller leaves it out.
const CCust* CSearchResult::ReadRow(const Row& row, std::unique_ptr<CCust>& pRead) {
    pRead.reset();
    if (row.pCust)
        return row.pCust;
    pRead.reset(new CCust);
    pRead->m_nCustId = row.nCustId;
    if (pRead->LoadFromFile())
        return pRead.get();
    pRead.reset();
    ++m_nUnread;
    return nullptr;
}

void CSearchResult::TellUnread() {
    if (m_nUnread == 0)
        return;
    CString strText;
    strText.Format("入居者データを読み込めなかった%d件は出力していません。", m_nUnread);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    m_nUnread = 0;
}

// Appends one new CAddress for each hit; the caller owns them and must delete them. Records that
// cannot be read add no label.
void CSearchResult::CollectAddresses(CAddressArray& rows) const {
    if (!m_pStore)
        return;
    if (m_bBuildingSearch) {
        for (INT_PTR b = 0; b < m_pStore->m_arrBuildings.GetSize(); ++b) {
            const CBuilding* pBuilding = m_pStore->m_arrBuildings[b];
            if (!(pBuilding->m_dwFlags & hitBuilding))
                continue;
            // A building search finds owners: the labels go to them.
            CAddress* pRow = new CAddress;
            pRow->m_strPostCode = pBuilding->m_owner.m_strPostCode;
            pRow->m_strAddress1 = pBuilding->m_owner.m_strAddress;
            pRow->m_strAddress2 = pBuilding->m_owner.m_strAddress2;
            pRow->m_strName = pBuilding->m_owner.m_strName;
            rows.Add(pRow);
        }
        return;
    }
    // ReadRow counts failures in m_nUnread and so is not const. The cast lets this const method
    // use it, which requires that the dialog object itself was not created const.
    CSearchResult& self = const_cast<CSearchResult&>(*this);
    std::unique_ptr<CCust> pRead;
    for (const Row& row : CollectRows()) {
        const CCust* pCust = self.ReadRow(row, pRead);
        if (!pCust)
            continue;
        CAddress* pRow = new CAddress;
        pRow->m_strPostCode = pCust->m_strBillPostCode.IsEmpty() ? pCust->m_res.m_strPostCode
                                                                 : pCust->m_strBillPostCode;
        // The billing address decides both lines together, so that an address from one place is
        // not joined to a building from the other.
        if (pCust->m_strBillAddress.IsEmpty()) {
            pRow->m_strAddress1 = pCust->m_res.m_strAddress;
            pRow->m_strAddress2 = pCust->m_res.m_strBuildingName + pCust->m_res.m_strRoomNo;
        } else {
            pRow->m_strAddress1 = pCust->m_strBillAddress;
            pRow->m_strAddress2 = pCust->m_strBillBuilding;
        }
        pRow->m_strName = pCust->m_strName;
        rows.Add(pRow);
    }
}

// Writes a heading line, one line for each readable row and, if a right-aligned cell occurred, a
// line of totals. It gives up with FALSE at the first failed write. The indexes in pColumns must
// be valid, because the headings are read from m_columns without a range test.
BOOL CSearchResult::WriteCsv(LPCSTR lpszPath, const int* pColumns, int nColumns) {
    CCsvWriter file;
    if (!file.Open(lpszPath))
        return FALSE;
    CString strLine;
    for (int k = 0; k < nColumns; ++k)
        strLine += (k ? "," : "") + QuoteCsvField(m_columns[pColumns[k]]);
    if (!file.WriteLine(strLine))
        return FALSE;
    // The sums are 64-bit because a column of int amounts can pass 2147483647: 3000 rows of
    // 1000000 already make 3000000000. summed tells columns that hold amounts from those that are
    // only right-aligned.
    std::vector<long long> totals(static_cast<size_t>(nColumns), 0);
    std::vector<bool> summed(static_cast<size_t>(nColumns), false);
    bool bAnyNumber = false;
    std::unique_ptr<CCust> pRead;
    for (const Row& row : CollectRows()) {
        const CCust* pCust = ReadRow(row, pRead);
        if (!pCust)
            continue;
        // Set for each row before its first cell, so that the month cells start from this
        // tenancy's balance and not from what the row before left over.
        m_nCarry = pCust->m_nDepositBalance;
        strLine.Empty();
        for (int k = 0; k < nColumns; ++k) {
            CString str;
            GetColumnTextAt(pColumns[k], str, *pCust, row.pBuilding);
            if (k)
                strLine += ",";
            // Alignment decides how a field is written: right-aligned cells go in bare as numbers,
            // the others are quoted. An empty text of either kind leaves nothing between its
            // commas.
            if (m_nAlign == alignRight) {
                bAnyNumber = true;
                if (m_bTotalled) {
                    summed[k] = true;
                    totals[k] += m_nValue;
                }
                strLine += str;
            } else if (!str.IsEmpty()) {
                strLine += QuoteCsvField(str);
            }
        }
        if (!file.WriteLine(strLine))
            return FALSE;
    }
    // The label takes the first field, so the sums begin with the second column. A sum of 0 stays
    // empty, like a zero amount in the rows. The line also appears when right-aligned cells were
    // found but none was marked for a total.
    if (bAnyNumber) {
        strLine = QuoteCsvField("合計");
        for (int k = 1; k < nColumns; ++k) {
            strLine += ",";
            if (summed[k] && totals[k] != 0) {
                CString str;
                str.Format("%I64d", totals[k]);
                strLine += str;
            }
        }
        if (!file.WriteLine(strLine))
            return FALSE;
    }
    return file.Close();
}

// Hands the rows to CRuledList, which asks back for headings and cells through CResultList. As a
// class inside this method it may use CSearchResult's private members. It keeps a reference to the
// dialog and the bare pointer pColumns, so both must last until Print returns.
BOOL CSearchResult::PrintList(CDC* pDC, const int* pColumns, int nColumns) {
    class CResultList : public CRuledList {
    public:
        CResultList(CSearchResult& result, const int* pColumns)
            : m_result(result), m_rows(result.CollectRows()), m_pColumns(pColumns) {}
        int GetRowCount() override { return static_cast<int>(m_rows.size()); }
        CString GetHeader(int nColumn) override { return m_result.m_columns[m_pColumns[nColumn]]; }
        CString GetCell(int nRow, int nColumn, int& nAlign, bool& bTotalled,
                        long long& nValue) override {
            const Row& row = m_rows[static_cast<size_t>(nRow)];
            // The list asks a row's cells one after another: its record is read once.
            if (nRow != m_nRow) {
                // The row is noted before the reading, so a record that failed is not tried again
                // for the row's other cells and is not counted once per cell.
                m_nRow = nRow;
                m_pCust = m_result.ReadRow(row, m_pRead);
            }
            CString str;
            // The number of rows is fixed before any record is read here, so an unreadable one
            // still takes its row, with empty cells that stay out of the totals. WriteCsv leaves
            // such a row out.
            if (!m_pCust) {
                nAlign = alignLeft;
                bTotalled = false;
                nValue = 0;
                return str;
            }
            // The month columns carry the deposit along the row from its first cell.
            if (nColumn == 0)
                m_result.m_nCarry = m_pCust->m_nDepositBalance;
            m_result.GetColumnTextAt(m_pColumns[nColumn], str, *m_pCust, row.pBuilding);
            nAlign = m_result.m_nAlign;
            bTotalled = m_result.m_nAlign == alignRight && m_result.m_bTotalled;
            nValue = m_result.m_nValue;
            return str;
        }

    private:
        CSearchResult& m_result;
        const std::vector<Row> m_rows;
        const int* m_pColumns;
        int m_nRow = -1;
        const CCust* m_pCust = nullptr;
        std::unique_ptr<CCust> m_pRead;
    };
    CResultList list(*this, pColumns);
    return list.Print(pDC, nColumns, "Velquist：一覧印刷");
}

// Lets the user pick columns and copies their indexes out. pColumns needs room for
// CSelectPrintItem::kMaxSelected entries. On FALSE neither pColumns nor nColumns has been changed;
// on TRUE nColumns is at least 1. The month headings are renewed first, because the dialog and the
// output both take them from m_columns.
BOOL CSearchResult::ChooseColumns(int* pColumns, int& nColumns) {
    RelabelMonthColumns(Today());
    CSelectPrintItem dlg(this);
    dlg.m_ppszItems = m_columns;
    if (dlg.DoModal() != IDOK || dlg.m_nSelected <= 0)
        return FALSE;
    nColumns = dlg.m_nSelected;
    std::copy(dlg.m_arrSelected, dlg.m_arrSelected + nColumns, pColumns);
    return TRUE;
}

void CSearchResult::OnFileOutput() {
    // The flag stays in the dialog after this output, so OnPrint must set it back itself.
    m_bCsv = TRUE;
    int columns[CSelectPrintItem::kMaxSelected];
    int nColumns = 0;
    if (!ChooseColumns(columns, nColumns))
        return;
    CFileDialog dlg(FALSE, "csv", "result.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                    this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    m_nUnread = 0;
    WriteCsv(dlg.GetPathName(), columns, nColumns);
    TellUnread();
}

void CSearchResult::OnPrint() {
    m_bCsv = FALSE;
    int columns[CSelectPrintItem::kMaxSelected];
    int nColumns = 0;
    if (!ChooseColumns(columns, nColumns))
        return;
    std::unique_ptr<CPrinterDC> pDC(GetPageSetupPrinterDC(this));
    if (!pDC)
        return;
    CWaitCursor wait;
    m_nUnread = 0;
    PrintList(pDC.get(), columns, nColumns);
    TellUnread();
}

void CSearchResult::OnLabelPrint() {
    CAddressArray rows;
    m_nUnread = 0;
    CollectAddresses(rows);
    TellUnread();
    {
        // The dialog is given the address of rows, so it gets a block of its own: it is destroyed
        // before the entries it may refer to are deleted.
        CAtena dlg(&rows, "選択", "未利用", "未利用", TRUE, this);
        dlg.DoModal();
    }
    // The array holds bare pointers and CollectAddresses created the entries with new, so they are
    // deleted one by one before RemoveAll drops the pointers.
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        delete rows[i];
    rows.RemoveAll();
}
