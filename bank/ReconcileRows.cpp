/*
 * Turns a loaded bank file and the store's tenancies into display rows, and those rows into a
 * printable list. Records and Tenants empty and refill a vector with text already formatted.
 * FillPrint takes the rows of Records back, reads the amounts out of their text again and looks up
 * a tenancy for each through a CResultMatcher. It pairs row and file record by index, so the rows
 * must come from the same result and still be in file order. The functions share no state between
 * calls.
 */
#include "bank/ReconcileRows.h"

#include "bank/ListPrint.h"
#include "bank/ResultMatcher.h"
#include "bank/ResultPoster.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/Room.h"
#include "model/TenancyWalk.h"

namespace {

const COLORREF kPosted = RGB(0x80, 0x80, 0x80);
const COLORREF kFailed = RGB(0x7F, 0x40, 0x40);
const COLORREF kSucceeded = RGB(0x40, 0xFF, 0xC0);
const COLORREF kSettled = RGB(0x99, 0xFF, 0xFF);
const COLORREF kOwing = RGB(0xFF, 0x99, 0x99);
const int kStageRunning = 3;
// Written by ResultText and compared by Sum, which tells success from failure by this text alone;
// both must go on using the one constant.
const char kSuccess[] = "振替成功";

// Whether a customer-code field says nothing: blank or zeros.
BOOL IsEmptyCode(const CString& strCode) {
    for (int i = 0; i < strCode.GetLength(); ++i)
        if (strCode[i] != ' ' && strCode[i] != '0')
            return FALSE;
    return TRUE;
}

} // namespace

CString CReconcileRows::ResultText(int nResult) {
    switch (nResult) {
    case 0:
        return kSuccess;
    case 1:
        return "振替不能：残高不足";
    case 2:
        return "振替不能：口座なし";
    case 3:
        return "振替不能：預金者の都合";
    case 4:
        return "振替不能：依頼書なし";
    case 8:
        return "振替不能：委託者の申し出";
    case 9:
        return "振替不能：その他";
    // A code without a text of its own stays visible as its number: 5 becomes "その他(5)".
    default: {
        CString strText;
        strText.Format("その他(%d)", nResult);
        return strText;
    }
    }
}

void CReconcileRows::Records(const CBankResult& result, std::vector<Record>& rows) {
    rows.clear();
    // With nothing loaded the list ends up empty, and neither file pointer below is touched.
    if (!result.IsLoaded())
        return;
    if (result.m_nMode == CBankResult::modeResult) {
        const CFbFile& file = *result.m_pFile;
        for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
            const CFbDataRecord& r = *file.m_arrRecords[i];
            // The posted mark is tested before the result code, so a record already marked "D" is
            // grey even when its debit failed.
            const COLORREF cr = r.m_strPosted == "D" ? kPosted
                                : r.m_nResult != 0   ? kFailed
                                                     : kSucceeded;
            // Some banks give the customer number in the first half of its field and leave
            // the second blank: the code is shown wherever it stands.
            const CString& strCode =
                IsEmptyCode(r.m_strCustomerCode2) && !IsEmptyCode(r.m_strCustomerCode1)
                    ? r.m_strCustomerCode1
                    : r.m_strCustomerCode2;
            rows.push_back(
                {r.m_strName, strCode, FormatMoney(r.m_nAmount), ResultText(r.m_nResult), cr});
        }
        return;
    }
    // Any loaded mode other than modeResult is read as a deposit notice. Its records carry no
    // result code, so the colour depends on the posted mark alone.
    const CFbObvFile& notice = *result.m_pNotice;
    for (INT_PTR i = 0; i < notice.m_arrRecords.GetSize(); ++i) {
        const CFbObvDataRecord& r = *notice.m_arrRecords[i];
        rows.push_back({r.m_strRemitterName, "", FormatMoney(r.m_nAmount), "",
                        r.m_strPosted == "D" ? kPosted : kSucceeded});
    }
}

void CReconcileRows::Tenants(CBuildingStore& store, std::vector<Tenant>& rows) {
    rows.clear();
    // The rows carry what the list shows; the tenancies go back building by building.
    ForEachBuildingThroughWalk(
        store.m_arrBuildings, CTenancyWalk::readEmpty, [&](CBuilding& building) {
            for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
                const CCust* pCust = building.m_arrTenants[t];
                // The deleted mark is the top bit of the flags, which makes the value negative as
                // a signed int. Tenants and rooms are parallel arrays; a tenant slot beyond the
                // last room is skipped because the room is read at the same index.
                if (!pCust || static_cast<int>(pCust->m_dwFlags) < 0 ||
                    t >= building.m_arrRooms.GetSize())
                    continue;
                const CRoom& room = *building.m_arrRooms[t];
                // The processing state sits in bits 24 to 27: flags of 0x03000000 shift to 3 and
                // pass. The mask drops the bits above, so 0x13000000 passes as well.
                if (static_cast<int>(room.m_dwFlags) < 0 ||
                    ((room.m_dwFlags >> 24) & 0x0F) != kStageRunning)
                    continue;
                const int nUnpaid = GetUnpaidForMatch(*pCust);
                // The amount owed may be negative when the deposit balance exceeds the unpaid
                // bills; zero and below take the settled colour. It is kept as a number beside its
                // formatted text.
                rows.push_back({pCust->m_strName, pCust->m_account.m_strCustomerNo,
                                FormatMoney(nUnpaid), building.m_res.m_strBuildingName,
                                room.m_strRoomNo, nUnpaid, nUnpaid > 0 ? kOwing : kSettled});
            }
        });
}

CReconcileRows::Totals CReconcileRows::Sum(const std::vector<Record>& rows) {
    Totals totals;
    for (const Record& row : rows) {
        // The amount is recovered from the formatted text, so ParseAmountText has to read back
        // whatever FormatMoney writes.
        const LONGLONG nAmount = ParseAmountText(row.strAmount);
        ++totals.nCount;
        totals.nTotal += nAmount;
        if (row.strResult == kSuccess) {
            ++totals.nSuccess;
            totals.nSuccessTotal += nAmount;
        } else {
            ++totals.nFailure;
            totals.nFailureTotal += nAmount;
        }
    }
    return totals;
}

void CReconcileRows::FillPrint(const CBankResult& result, const std::vector<Record>& rows,
                               CBuildingStore& store, BOOL bByHolder, CListPrint& print) {
    // Taken from the mode even when nothing is loaded, so the title is still chosen; the heading
    // lines and the bank code then stay empty.
    const BOOL bNotice = result.m_nMode == CBankResult::modeNotice;
    CString strBank, strLine2, strLine3, strBankCode;
    if (result.IsLoaded() && bNotice) {
        const CFbObvHeaderRecord& h = result.m_pNotice->m_header;
        strBankCode = h.m_strBankCode;
        strBank.Format("取引銀行：%s(%s) 支店：%s(%s) 口座番号：%s %s", (LPCSTR)h.m_strBankName,
                       (LPCSTR)h.m_strBankCode, (LPCSTR)h.m_strBranchName,
                       (LPCSTR)h.m_strBranchCode, h.m_nAccountType == 1 ? "普通" : "当座",
                       (LPCSTR)h.m_strAccountNumber);
        strLine2.Format("契約者：%s", (LPCSTR)h.m_strAccountName);
        const CString strFirst = FormatDateText(h.m_dateFirst, FALSE);
        strLine3.Format("勘定日：%s ～ %s", (LPCSTR)strFirst, FormatDateText(h.m_dateLast, FALSE));
    } else if (result.IsLoaded()) {
        const CFbHeaderRecord& h = result.m_pFile->m_header;
        strBankCode = h.m_strBankCode;
        strBank.Format("取引銀行：%s(%s) 支店：%s(%s) 口座番号：%s %s", (LPCSTR)h.m_strBankName,
                       (LPCSTR)h.m_strBankCode, (LPCSTR)h.m_strBranchName,
                       (LPCSTR)h.m_strBranchCode, h.m_nAccountType == 1 ? "普通" : "当座",
                       (LPCSTR)h.m_strAccountNumber);
        strLine2.Format("契約者：%s(%s)", (LPCSTR)h.m_strRequesterName,
                        (LPCSTR)h.m_strRequesterCode);
        strLine3.Format("振替日：%s", FormatDateText(h.m_date, FALSE));
    }
    CDate today;
    today.SetToday();
    print.m_strDocName = "振替結果";
    print.m_strDate = FormatDateText(today, FALSE);
    print.m_strTitle = bNotice ? "振込入金結果" : "口座振替結果";
    print.m_arrHeadLines = {strBank, strLine2, strLine3};
    print.m_arrHeadings = {"　顧客名　",   "　顧客番号　",       " 引落/入金額(円) ",
                           "　振替結果　", "物件名　　　　　　", "室番号　"};
    // Counted from zero, this is the amount column of the headings above.
    print.m_nRightColumn = 2;
    print.m_rows.clear();
    // Built once before the loop because its constructor walks every building; each row then costs
    // only lookups.
    CResultMatcher matcher(store);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Record& row = rows[i];
        // The number posting finds the tenancy by, which the row may not show.
        CString strNumber = row.strNumber;
        // Row i stands for record i, as Records pushes one row per record. When code 2 is blank
        // and the row shows code 1, the search still gets the blank code 2 and so goes by name. A
        // notice has no such code and keeps the row's empty number.
        if (!bNotice && result.IsLoaded() &&
            static_cast<INT_PTR>(i) < result.m_pFile->m_arrRecords.GetSize())
            strNumber = result.m_pFile->m_arrRecords[static_cast<INT_PTR>(i)]->m_strCustomerCode2;
        int nBuilding = -1, nTenancy = -1;
        CStringArray arrIgnored;
        // An empty number makes FindTenancy match by the holder's reading, which is how bByHolder
        // takes effect. Its messages about shared contract numbers are collected and dropped here.
        // The two indexes are meaningful only when a tenancy is returned.
        const CResultMatcher::Tenancy* pFound =
            matcher.FindTenancy(row.strName, strBankCode, bByHolder ? "" : (LPCSTR)strNumber,
                                ParseAmountText(row.strAmount), nBuilding, nTenancy, &arrIgnored);
        CString strBuilding = "該当なし", strRoom = "---";
        if (pFound) {
            // Both are positions, not ids: the building's index in the store and the slot that
            // tenant and room share.
            strBuilding = store.m_arrBuildings[nBuilding]->m_res.m_strBuildingName;
            strRoom = store.m_arrBuildings[nBuilding]->m_arrRooms[nTenancy]->m_strRoomNo;
        }
        // The number printed is the one shown in the list, not the one the search used.
        print.m_rows.push_back(
            {row.strName, row.strNumber, row.strAmount, row.strResult, strBuilding, strRoom});
    }
    const Totals totals = Sum(rows);
    CString strLine;
    print.m_arrTotalLines.clear();
    strLine.Format("合計件数 %d 　合計金額 %s円", totals.nCount, FormatMoney(totals.nTotal));
    print.m_arrTotalLines.push_back(strLine);
    strLine.Format("振替成功　件数%d　合計金額%s円", totals.nSuccess,
                   FormatMoney(totals.nSuccessTotal));
    print.m_arrTotalLines.push_back(strLine);
    strLine.Format("振替失敗　件数%d　合計金額%s円", totals.nFailure,
                   FormatMoney(totals.nFailureTotal));
    print.m_arrTotalLines.push_back(strLine);
}
