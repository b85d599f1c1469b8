/*
 * Drives the water meter grid of one building: it supplies columns and texts for four kinds of
 * billing, edits one reading at a time and runs the commands over all rooms. Begin locks the
 * tenancy of a row and keeps it in m_pCust until Commit or Cancel lets it go. The commands that
 * lock rooms through the object call Cancel first, so no edit is open meanwhile. Changed tenancies
 * are flagged RECORD_MODIFIED before their unlock. Grid row 1 is room index 0, and the column
 * count, captions, row texts and total texts must agree for each kind.
 */
#include "ledger/WaterEntry.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ledger/LedgerStage.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/TenancyBatch.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"

namespace {

// One grid column. The tables below hold the six leading columns and then those of each kind;
// ColumnOf chooses among them, so a new column needs a matching change in GetColumnCount,
// GetRowTexts and GetTotalTexts.
struct Column {
    LPCSTR pszCaption;
    UINT nTwips;
    BYTE nAlign;
};

const BYTE kLeft = 1, kCentre = 4, kRight = 7;

const Column kHead[] = {{"部屋番号", 2000, kCentre}, {"入居者名", 2000, kLeft},
                        {"検針日", 2500, kCentre},   {"前回指針", 1500, kRight},
                        {"今回指針", 1500, kRight},  {"使用量", 1500, kRight}};
const Column kMonthly[] = {{"上水道料金", 1500, kRight}, {"下水道料金", 1500, kRight}};
const Column kAdjust = {"調整金", 1500, kRight};
const Column kMonthlyTotal = {"水道料合計", 1500, kRight};
const Column kBimonthly[] = {{"上水道料金１", 1500, kRight}, {"下水道料金１", 1500, kRight},
                             {"水道料合計１", 1500, kRight}, {"上水道料金２", 1500, kRight},
                             {"下水道料金２", 1500, kRight}, {"水道料合計２", 1500, kRight}};
const Column kFixed[] = {{"請求金額", 1500, kRight},
                         {"実際の水道料", 1500, kRight},
                         {"差額", 1500, kRight},
                         {"新水道料月額", 1500, kRight}};
const Column kAllocated = {"水道料", 1500, kRight};

const char kNoReading[] = "今月は水道料金の検針がありません";
const char kUnchanged[] = "料金は変更していません。";

double Usage(const CCust& cust) {
    return CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev);
}

CString Money(LONGLONG n) {
    return FormatMoney(n);
}

CString Decimal(double d) {
    return FormatDecimal4(d);
}

BOOL IsUsableDate(const CDate& d) {
    return d.m_nYear > 0 && d.m_nMonth >= 1 && d.m_nMonth <= 12 && d.m_nDay >= 1;
}

// A tenancy that can be changed and written: locked and not opened read-only.
CCust* LockForChange(CBuilding& building, int nRoom) {
    CCust* pCust = building.LockTenant(nRoom);
    if (pCust && pCust->m_bReadOnly) {
        // Let go here because the caller sees only null and could not unlock it. Callers treat a
        // busy room and a read-only one alike: they skip it.
        building.UnlockTenant(pCust);
        return nullptr;
    }
    return pCust;
}

// The shorter of the two lists, so an index below it is valid in both m_arrRooms and m_arrTenants.
// The tenancy at that index can still be null.
int RoomCount(const CBuilding& building) {
    const INT_PTR n = building.m_arrRooms.GetSize() < building.m_arrTenants.GetSize()
                          ? building.m_arrRooms.GetSize()
                          : building.m_arrTenants.GetSize();
    return static_cast<int>(n);
}

} // namespace

// Full-width input is folded first: "１２．５" becomes "12.5" and gives 12.5. "." fails for want of a
// digit, "1.2.3" for its second point and "-5" at the minus sign, so a reading is never negative.
// On FALSE dValue is not touched.
BOOL ReadMeterText(const CString& strText, double& dValue) {
    CString strFolded = strText;
    ToHalfWidthAlnum(strFolded);
    strFolded.Replace("．", ".");
    strFolded.Trim();
    int nDigits = 0, nPoints = 0;
    for (int i = 0; i < strFolded.GetLength(); ++i) {
        const char c = strFolded[i];
        if (c >= '0' && c <= '9')
            ++nDigits;
        else if (c == '.')
            ++nPoints;
        else
            return FALSE;
    }
    if (nDigits == 0 || nPoints > 1)
        return FALSE;
    dValue = atof(strFolded);
    return TRUE;
}

// The month worked on is the one after today. For the fixed kind the six-month sums are put into
// the tenancies in memory, without a lock and without RECORD_MODIFIED, as working figures for the
// grid.
CWaterEntry::CWaterEntry(CBuilding& building, Kind nKind, const CDate& today)
    : m_building(building), m_nKind(nKind), m_dateMonth(BillingMonth(today)), m_pCust(nullptr),
      m_nEditRow(0), m_nEditCol(0), m_dateToday(today) {
    if (m_nKind != kindFixed)
        return;
    for (int i = 0; i < RoomCount(m_building); ++i)
        if (CCust* pCust = m_building.m_arrTenants[i])
            pCust->m_nHalfYearWork = BilledSixMonths(*pCust, m_dateMonth);
}

// Releases the lock of a cell still open; what was typed there is not stored.
CWaterEntry::~CWaterEntry() {
    Cancel();
}

// The order of the tests decides when several settings apply: allocation comes before two-month
// reading, and that before the fixed kind, for which a single tenancy with m_bWaterHalfYear is
// enough.
CWaterEntry::Kind CWaterEntry::KindOf(const CBuilding& building) {
    if (building.m_res.m_nWaterMode == 3)
        return kindAllocated;
    if (building.m_res.m_bReadBimonthly)
        return kindBimonthly;
    for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i)
        if (const CCust* pCust = building.m_arrTenants[i])
            if (pCust->m_bWaterHalfYear)
                return kindFixed;
    return kindMonthly;
}

// The same day of the next month: 15 December 2024 gives 15 January 2025. The year is advanced
// before the days of the month are counted, so that February gets its right length: 31 January
// 2024 becomes 29 February 2024.
CDate CWaterEntry::BillingMonth(const CDate& today) {
    CDate month = today;
    if (month.m_nMonth >= 12) {
        month.m_nMonth = 1;
        ++month.m_nYear;
    } else {
        ++month.m_nMonth;
    }
    const int nLast = month.GetDaysInMonth();
    if (month.m_nDay > nLast)
        month.m_nDay = static_cast<short>(nLast);
    return month;
}

BOOL CWaterEntry::HasParentMeter(const CBuilding& building) {
    // The building's "水道料金の調整" check of its deduction page.
    return building.m_res.m_nFlag13h != 0;
}

// ---- grid figures ---------------------------------------------------------------------------

int CWaterEntry::GetColumnCount() const {
    // Six leading columns plus those of the kind: 6 + 6 for two months, 6 + 4 for fixed, 6 + 1 for
    // allocated. The monthly kind has 6 + 3, and one more for the adjustment when there is a
    // parent meter.
    switch (m_nKind) {
    case kindBimonthly:
        return 12;
    case kindFixed:
        return 10;
    case kindAllocated:
        return 7;
    case kindMonthly:
        break;
    }
    return HasParentMeter(m_building) ? 10 : 9;
}

namespace {

// Any column number gives an entry of a table: a negative one falls back to the first column, the
// remainders keep the index within the two-month and fixed tables, and the monthly kind ends in
// its total. Without a parent meter column 8 is therefore the total, with one it is the adjustment
// and column 9 the total.
const Column& ColumnOf(CWaterEntry::Kind nKind, BOOL bAdjust, int nCol) {
    if (nCol < 6 && !(nKind == CWaterEntry::kindAllocated && nCol == 5))
        return kHead[nCol < 0 ? 0 : nCol];
    switch (nKind) {
    case CWaterEntry::kindBimonthly:
        return kBimonthly[(nCol - 6) % 6];
    case CWaterEntry::kindFixed:
        return kFixed[(nCol - 6) % 4];
    case CWaterEntry::kindAllocated:
        return nCol == 5 ? kHead[5] : kAllocated;
    case CWaterEntry::kindMonthly:
        break;
    }
    if (nCol < 8)
        return kMonthly[nCol - 6];
    if (nCol == 8 && bAdjust)
        return kAdjust;
    return kMonthlyTotal;
}

} // namespace

LPCSTR CWaterEntry::GetColumnCaption(int nCol) const {
    return ColumnOf(m_nKind, HasParentMeter(m_building), nCol).pszCaption;
}

UINT CWaterEntry::GetColumnTwips(int nCol) const {
    return ColumnOf(m_nKind, HasParentMeter(m_building), nCol).nTwips;
}

BYTE CWaterEntry::GetColumnAlign(int nCol) const {
    return ColumnOf(m_nKind, HasParentMeter(m_building), nCol).nAlign;
}

int CWaterEntry::GetRowCount() const {
    return RoomCount(m_building);
}

// Row 0 is the heading. Null also comes back for a room without a tenancy, so callers must test
// the result.
CCust* CWaterEntry::TenancyOfRow(int nRow) const {
    if (nRow < 1 || nRow > GetRowCount())
        return nullptr;
    return m_building.m_arrTenants[nRow - 1];
}

// Both conditions are needed: a contract in force, and a bill in m_dateMonth that carries water.
// ShareParentBill applies the same test to the month it is given.
BOOL CWaterEntry::IsBillable(const CCust& cust) const {
    return cust.m_bContracted && cust.IsWaterBilledInMonth(m_dateMonth);
}

// Tax is worked out once on water and sewer together, not on each, so it is rounded once. The
// tenancy's monthly item of kind 1 decides whether tax is added; without such an item the plain
// sum is returned.
int CWaterEntry::ChargeWithTax(const CCust& cust, int nWater, int nSewer) {
    const int nSum = nWater + nSewer;
    const CItem* pItem = cust.FindMonthlyItemByKind(1);
    return pItem && pItem->m_bAddTax ? nSum + CalcConsumptionTax(nSum) : nSum;
}

// The adjustment is added after the tax and so is not taxed itself.
int CWaterEntry::RowTotal(const CCust& cust) const {
    const int nTotal = ChargeWithTax(cust, cust.m_nWaterCharge, cust.m_nSewerCharge);
    return HasParentMeter(m_building) ? nTotal + cust.m_nWaterAdjust : nTotal;
}

// Covers the six months before the given one, which is itself left out: for July it adds June back
// to January.
int CWaterEntry::BilledSixMonths(const CCust& cust, const CDate& month) {
    CDate step = month;
    step.PrevMonth();
    int nSum = 0;
    for (int i = 0; i < 6; ++i) {
        nSum += cust.GetWaterChargeOfMonth(step);
        step.PrevMonth();
    }
    return nSum;
}

// Texts are added strictly in column order, five common ones first and then those of the kind. A
// text added or left out shifts everything to its right under the wrong caption.
void CWaterEntry::GetRowTexts(const CCust& cust, CStringArray& arrTexts) const {
    arrTexts.RemoveAll();
    arrTexts.Add(cust.m_res.m_strRoomNo);
    arrTexts.Add(cust.m_strName);
    arrTexts.Add(FormatDateText(cust.m_dateWaterRead, FALSE));
    arrTexts.Add(Decimal(cust.m_dWaterPrev));
    arrTexts.Add(Decimal(cust.m_dWaterNow));
    switch (m_nKind) {
    case kindMonthly:
        arrTexts.Add(Decimal(Usage(cust)));
        arrTexts.Add(Money(cust.m_nWaterCharge));
        arrTexts.Add(Money(cust.m_nSewerCharge));
        if (HasParentMeter(m_building))
            arrTexts.Add(Money(cust.m_nWaterAdjust));
        arrTexts.Add(Money(RowTotal(cust)));
        break;
    case kindBimonthly:
        arrTexts.Add(Decimal(Usage(cust)));
        arrTexts.Add(Money(cust.m_nWaterChargeA));
        arrTexts.Add(Money(cust.m_nSewerChargeA));
        arrTexts.Add(Money(ChargeWithTax(cust, cust.m_nWaterChargeA, cust.m_nSewerChargeA)));
        arrTexts.Add(Money(cust.m_nWaterChargeB));
        arrTexts.Add(Money(cust.m_nSewerChargeB));
        arrTexts.Add(Money(ChargeWithTax(cust, cust.m_nWaterChargeB, cust.m_nSewerChargeB)));
        break;
    case kindFixed:
        arrTexts.Add(Decimal(Usage(cust)));
        arrTexts.Add(Money(cust.m_nHalfYearWork));
        arrTexts.Add(Money(cust.m_nWaterHalfAmount));
        // Widened before the subtraction, so that the difference of two int amounts cannot
        // overflow.
        arrTexts.Add(Money(static_cast<LONGLONG>(cust.m_nHalfYearWork) - cust.m_nWaterHalfAmount));
        arrTexts.Add(Money(cust.m_nWaterCharge));
        break;
    case kindAllocated: {
        // Rooms the bill is not shared over show blanks rather than zeros, and GetTotalTexts
        // leaves them out in the same way.
        const BOOL bBillable = IsBillable(cust);
        arrTexts.Add(bBillable ? Decimal(Usage(cust)) : CString());
        arrTexts.Add(bBillable ? Money(cust.m_nWaterCharge) : CString());
        break;
    }
    }
}

void CWaterEntry::GetTotalTexts(CStringArray& arrTexts) const {
    double dUsage = 0;
    // What a slot means depends on the kind: slot 2 is the adjustment for monthly, the first
    // month's total for two months and the difference for fixed. The second switch must read the
    // slots as the first one fills them.
    LONGLONG sums[6] = {};
    for (int i = 0; i < GetRowCount(); ++i) {
        const CCust* pCust = m_building.m_arrTenants[i];
        if (!pCust)
            continue;
        const CCust& cust = *pCust;
        switch (m_nKind) {
        case kindMonthly:
            dUsage += Usage(cust);
            sums[0] += cust.m_nWaterCharge;
            sums[1] += cust.m_nSewerCharge;
            sums[2] += cust.m_nWaterAdjust;
            // Adds up the totals of the rows, each with its own rounded tax, so the figure agrees
            // with the rows above it. Tax taken on the summed charges could differ by the
            // rounding.
            sums[3] += RowTotal(cust);
            break;
        case kindBimonthly:
            dUsage += Usage(cust);
            sums[0] += cust.m_nWaterChargeA;
            sums[1] += cust.m_nSewerChargeA;
            sums[2] += ChargeWithTax(cust, cust.m_nWaterChargeA, cust.m_nSewerChargeA);
            sums[3] += cust.m_nWaterChargeB;
            sums[4] += cust.m_nSewerChargeB;
            sums[5] += ChargeWithTax(cust, cust.m_nWaterChargeB, cust.m_nSewerChargeB);
            break;
        case kindFixed:
            dUsage += Usage(cust);
            sums[0] += cust.m_nHalfYearWork;
            sums[1] += cust.m_nWaterHalfAmount;
            sums[2] += static_cast<LONGLONG>(cust.m_nHalfYearWork) - cust.m_nWaterHalfAmount;
            sums[3] += cust.m_nWaterCharge;
            break;
        case kindAllocated:
            // Only the rooms the bill is shared over.
            if (IsBillable(cust)) {
                dUsage += Usage(cust);
                sums[0] += cust.m_nWaterCharge;
            }
            break;
        }
    }
    arrTexts.RemoveAll();
    // Five texts, only the second with a caption, fill the columns before the usage; dates and
    // meter readings are not added up.
    arrTexts.Add("");
    arrTexts.Add("合計");
    arrTexts.Add("");
    arrTexts.Add("");
    arrTexts.Add("");
    arrTexts.Add(Decimal(dUsage));
    switch (m_nKind) {
    case kindMonthly:
        arrTexts.Add(Money(sums[0]));
        arrTexts.Add(Money(sums[1]));
        if (HasParentMeter(m_building))
            arrTexts.Add(Money(sums[2]));
        arrTexts.Add(Money(sums[3]));
        break;
    case kindBimonthly:
        for (int i = 0; i < 6; ++i)
            arrTexts.Add(Money(sums[i]));
        break;
    case kindFixed:
        for (int i = 0; i < 4; ++i)
            arrTexts.Add(Money(sums[i]));
        break;
    case kindAllocated:
        arrTexts.Add(Money(sums[0]));
        break;
    }
}

// ---- one cell -------------------------------------------------------------------------------

CWaterEntry::BeginResult CWaterEntry::Begin(int nRow, int nCol) {
    // An edit still open is dropped first, since only one tenancy is held at a time. Only the
    // previous and current reading cells can be edited. Every refusal below unlocks what it
    // locked, so a caller has something to commit only after beginEditing.
    Cancel();
    if ((nCol != colPrev && nCol != colNow) || nRow < 1 || nRow > GetRowCount())
        return beginNoCell;
    const int nRoom = nRow - 1;
    CCust* pCust = m_building.LockTenant(nRoom);
    if (!pCust)
        return beginLockFailed;
    if (pCust->m_bReadOnly) {
        // A copy that is never written would show readings nobody keeps.
        m_building.UnlockTenant(pCust);
        AfxMessageBox("この部屋は他のパソコンで使用中のため、指針を変更できません。",
                      MB_OK | MB_ICONEXCLAMATION);
        return beginLockFailed;
    }
    if (!pCust->m_bContracted) {
        m_building.UnlockTenant(pCust);
        return beginNotBillable;
    }
    if (!pCust->IsWaterBilledInMonth(m_dateMonth)) {
        // The formula line says why the cell does not open, but only where the room has an item of
        // kind 1; otherwise it is emptied. The allocated kind leaves the line as it was.
        if (m_nKind != kindAllocated)
            m_strFormula = pCust->m_res.HasItemOfKind1() ? kNoReading : "";
        m_building.UnlockTenant(pCust);
        return beginNotBillable;
    }
    if (m_nKind != kindAllocated)
        m_strFormula = pCust->GetWaterFormulaTitle() + " / " + pCust->GetSewerFormulaTitle();
    // Set last, once nothing can refuse any more: a non-null m_pCust means both that an edit is
    // open and that its lock is held.
    m_pCust = pCust;
    m_nEditRow = nRow;
    m_nEditCol = nCol;
    return beginEditing;
}

// Commit compares the typed text with this one, so both the opening of the cell and that test
// depend on the same formatting.
CString CWaterEntry::GetEditText() const {
    if (!m_pCust)
        return CString();
    return Decimal(m_nEditCol == colPrev ? m_pCust->m_dWaterPrev : m_pCust->m_dWaterNow);
}

void CWaterEntry::ForgetEdit() {
    m_pCust = nullptr;
    m_nEditRow = 0;
    m_nEditCol = 0;
}

// Can be called at any time; without an open edit it does nothing. The members are cleared before
// the unlock, so that they never point to a tenancy already let go.
void CWaterEntry::Cancel() {
    if (!m_pCust)
        return;
    CCust* pCust = m_pCust;
    ForgetEdit();
    m_building.UnlockTenant(pCust);
}

// Each way out after the first test ends the edit and releases the lock, also when the answer is
// FALSE, so a caller that wants another try must call Begin again. The references to the tenancy
// must not be used after Cancel.
BOOL CWaterEntry::Commit(const CString& strText, const CString& strReadingDate) {
    if (!m_pCust)
        return FALSE;
    CCust& cust = *m_pCust;
    // A cell left as it opened (passed with Enter, or open when the window closes) changes
    // nothing: storing it would date an unread room's reading today.
    if (strText == GetEditText()) {
        Cancel();
        return TRUE;
    }
    double dValue = 0;
    if (!ReadMeterText(strText, dValue)) {
        // The message is put together while the tenancy is still held, because it needs the room
        // number; the lock is then let go before the message box waits for the user.
        CString strMessage;
        strMessage.Format("%s号室の指針「%s」は数字ではありません。\n数字だけで入力してください。"
                          "\n%s",
                          static_cast<LPCSTR>(cust.m_res.m_strRoomNo), static_cast<LPCSTR>(strText),
                          kUnchanged);
        Cancel();
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_nEditCol == colPrev) {
        // A previous reading above the current one is checked as a current reading below
        // the previous one is: a meter that went round, or a reading typed into the wrong
        // cell. A new previous reading waits for the current one before anything is charged.
        if (dValue > cust.m_dWaterNow && dValue != cust.m_dWaterPrev) {
            CString strMessage;
            strMessage.Format("%s号室の前回指針（%s）", static_cast<LPCSTR>(cust.m_res.m_strRoomNo),
                              FormatDecimal4(dValue));
            strMessage += CString("が今回指針（") + FormatDecimal4(cust.m_dWaterNow) +
                          "）より大きくなっています。\nメーターが一回りしたものとして計算しますか？"
                          "\n「いいえ」を選ぶと、指針も料金も変更しません。";
            // Asked while the lock is held, since the answer decides whether this tenancy is
            // changed. "No" is the default button, so a hasty Enter keeps the old reading.
            if (AfxMessageBox(strMessage, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
                Cancel();
                return FALSE;
            }
        }
        // The same number typed in another form, such as "12.0" for 12, passes the text comparison
        // above but changes nothing here and causes no write.
        if (cust.m_dWaterPrev != dValue) {
            cust.m_dWaterPrev = dValue;
            cust.m_dwFlags |= RECORD_MODIFIED;
        }
        Cancel();
        return TRUE;
    }
    const BOOL bStored = StoreCurrentReading(dValue, strReadingDate);
    Cancel();
    return bStored;
}

// Needs an open edit, as it works on m_pCust, and leaves the unlock to Commit. All checks and
// questions come before the first assignment, so FALSE means that the tenancy is unchanged.
BOOL CWaterEntry::StoreCurrentReading(double dValue, const CString& strReadingDate) {
    CCust& cust = *m_pCust;
    // The fixed kind keeps this stored date when none is typed; the other kinds replace it below.
    CDate dateRead = cust.m_dateWaterRead;
    CString strDate = strReadingDate;
    strDate.Trim();
    if (!strDate.IsEmpty()) {
        CDate parsed;
        ParseDateText(strDate, parsed, TRUE);
        if (!IsUsableDate(parsed))
            return FALSE; // the date message was shown
        dateRead = parsed;
    } else if (m_nKind != kindFixed) {
        // A reading without a date was taken today: the date decides the bill it goes on.
        dateRead = m_dateToday;
    }
    // Only a smaller reading raises the question. One equal to the previous reading is accepted as
    // it stands.
    if (dValue < cust.m_dWaterPrev) {
        CString strMessage;
        strMessage.Format("%s号室の今回指針（%s）", static_cast<LPCSTR>(cust.m_res.m_strRoomNo),
                          FormatDecimal4(dValue));
        strMessage += CString("が前回指針（") + FormatDecimal4(cust.m_dWaterPrev) +
                      "）より小さくなっています。\nメーターが一回りしたものとして計算しますか？"
                      "\n「いいえ」を選ぶと、指針も料金も変更しません。";
        if (AfxMessageBox(strMessage, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    // The reading and its date are stored before CalcWaterCharge runs on the tenancy, so that it
    // finds the new values.
    cust.m_dWaterNow = dValue;
    cust.m_dateWaterRead = dateRead;
    cust.m_dwFlags |= RECORD_MODIFIED;
    // The allocated bill charges every room at once, from "計算".
    if (m_nKind != kindAllocated)
        cust.CalcWaterCharge(FALSE);
    return TRUE;
}

// ---- commands -------------------------------------------------------------------------------

void CWaterEntry::Clear() {
    // Starts a new period: the current reading becomes the previous one, and the date and charges
    // are emptied. With readings of 100 and 130 both stand at 130 afterwards. Rooms that are busy
    // or read-only keep their old period.
    Cancel();
    for (int i = 0; i < RoomCount(m_building); ++i) {
        CCust* pCust = LockForChange(m_building, i);
        if (!pCust)
            continue;
        CCust& cust = *pCust;
        // Has to be taken before m_dWaterPrev is overwritten below; after that the two readings
        // are equal and the usage of the period could no longer be worked out.
        cust.m_dWaterUsage = Usage(cust);
        // The two-month window keeps the date of the reading before.
        if (m_nKind != kindBimonthly)
            cust.m_dateReserved1 = cust.m_dateWaterRead;
        cust.m_dateWaterRead = CDate();
        cust.m_dWaterPrev = cust.m_dWaterNow;
        cust.m_nWaterCharge = 0;
        cust.m_nSewerCharge = 0;
        // An allocated bill's adjustment outlives the period it was shared in.
        if (m_nKind != kindAllocated)
            cust.m_nWaterAdjust = 0;
        cust.m_dwFlags |= RECORD_MODIFIED;
        m_building.UnlockTenant(pCust);
    }
    // The building's own meter moves on in the same order: usage first, then the readings.
    m_building.m_dWaterUsage = CalcMeterUsage(m_building.m_dWaterNow, m_building.m_dWaterPrev);
    m_building.m_dateWaterRead = CDate();
    m_building.m_dWaterPrev = m_building.m_dWaterNow;
    m_building.m_dwFlags |= RECORD_MODIFIED;
}

// The building is flagged in any case, a tenancy only when its cycle really differs, which spares
// writing rooms that already have it. A room that cannot be locked for change keeps its own cycle.
void CWaterEntry::SetReadingCycle(int nCycle) {
    Cancel();
    m_building.m_res.m_nWaterCycle = static_cast<short>(nCycle);
    m_building.m_dwFlags |= RECORD_MODIFIED;
    for (int i = 0; i < RoomCount(m_building); ++i) {
        CCust* pCust = LockForChange(m_building, i);
        if (!pCust)
            continue;
        if (pCust->m_res.m_nWaterCycle != nCycle) {
            pCust->m_res.m_nWaterCycle = static_cast<short>(nCycle);
            pCust->m_dwFlags |= RECORD_MODIFIED;
        }
        m_building.UnlockTenant(pCust);
    }
}

// Two passes over the rooms: the first adds up the usage to find the unit price, the second
// charges it. nUnitPrice is set only when TRUE is returned, and the two refusals come before
// anything has been changed.
BOOL CWaterEntry::AllocateBill(const CString& strTotal, int& nUnitPrice) {
    Cancel();
    const int nTotal = ParseAmountText(strTotal);
    if (nTotal == 0) {
        AfxMessageBox("水道料金の合計額が入力されていません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    LONGLONG nSum = 0;
    for (int i = 0; i < RoomCount(m_building); ++i) {
        CCust* pCust = m_building.LockTenant(i);
        if (!pCust)
            continue;
        // Each usage is cut to whole units before it is added, just as the charge below cuts it.
        // Usages of 12.7 and 20.4 count as 12 + 20 = 32.
        if (IsBillable(*pCust))
            nSum += static_cast<LONGLONG>(Usage(*pCust));
        m_building.UnlockTenant(pCust);
    }
    if (nSum == 0) {
        AfxMessageBox("使用量の合計が0なので単価が計算できません", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Rounded half up to a whole amount: a bill of 10,000 over 32 units is 312.5 and gives 313.
    // The test above keeps the divisor from being zero.
    nUnitPrice = static_cast<int>(std::floor(static_cast<double>(nTotal) / nSum + 0.5));
    m_building.m_nWaterTotal = nTotal;
    m_building.m_nWaterUnitPrice = nUnitPrice;
    m_building.m_dwFlags |= RECORD_MODIFIED;
    m_building.LoadTenants();
    // In other modes only the total and the unit price are recorded on the building, and the
    // charges of the rooms stay as they are.
    if (m_building.m_res.m_nWaterMode != 3)
        return TRUE;
    // Every room under contract is charged, also one not read this month.
    for (int i = 0; i < RoomCount(m_building); ++i) {
        CCust* pCust = LockForChange(m_building, i);
        if (!pCust)
            continue;
        if (pCust->m_bContracted) {
            pCust->m_nSewerCharge = 0;
            // With a unit price of 313, a usage of 12.7 is charged as 12 units, 3,756. The sewer
            // charge is zeroed because this one amount stands for the whole water bill.
            pCust->m_nWaterCharge = nUnitPrice * static_cast<int>(Usage(*pCust));
            pCust->m_dwFlags |= RECORD_MODIFIED;
        }
        m_building.UnlockTenant(pCust);
    }
    return TRUE;
}

// Spreads the difference between the parent meter's bill and the rooms' charges over the rooms by
// usage. It is all or nothing: one room that cannot be locked, or a total usage of zero, ends it
// with no adjustment changed. It is static and so takes the building and month from its caller.
BOOL CWaterEntry::ShareParentBill(CBuilding& building, const CDate& month, int nBill) {
    auto counts = [&month](const CCust& cust) {
        return cust.m_bContracted && cust.IsWaterBilledInMonth(month);
    };
    // Every room is read again under its lock before anything is computed: the usages the
    // shares are taken from are those they are written to, even when another PC entered a
    // reading since the rooms were read. All are held together and written together.
    const int nRooms = RoomCount(building);
    CTenancyBatch batch(&building);
    // Indexed by room; a room without a tenancy stays null and both loops below pass over it.
    std::vector<CCust*> locked(static_cast<size_t>(nRooms), nullptr);
    for (int i = 0; i < nRooms; ++i) {
        if (!building.m_arrTenants[i])
            continue;
        BOOL bBusy = FALSE;
        locked[static_cast<size_t>(i)] = batch.Lock(i, FALSE, nullptr, &bBusy);
        if (!locked[static_cast<size_t>(i)]) {
            CString strMessage;
            strMessage.Format("%s号室が他のパソコンで使用中のため、調整金を計算できません。\n"
                              "調整金は変更していません。",
                              static_cast<LPCSTR>(building.m_arrRooms[i]->m_strRoomNo));
            AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
            return FALSE; // nothing was changed: the batch lets go without writing
        }
    }
    LONGLONG nCharges = 0;
    double dUsageTotal = 0;
    double dLargest = 0;
    CCust* pLargest = nullptr;
    for (CCust* pCust : locked) {
        if (!pCust || !counts(*pCust))
            continue;
        nCharges += ChargeWithTax(*pCust, pCust->m_nWaterCharge, pCust->m_nSewerCharge);
        const double dUsage = Usage(*pCust);
        dUsageTotal += dUsage;
        // Strictly greater, so among rooms of equal usage the first one is kept and will take the
        // rounding remainder.
        if (dUsage > dLargest) {
            dLargest = dUsage;
            pLargest = pCust;
        }
    }
    // Shares by usage need some usage to share by.
    if (dUsageTotal == 0) {
        AfxMessageBox("今月検針した部屋の使用量の合計が0なので、調整金を計算できません。\n"
                      "調整金は変更していません。",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Negative when the rooms were charged more than the bill; the shares are then negative too
    // and lower the row totals.
    const LONGLONG nDifference = nBill - nCharges;
    LONGLONG nShared = 0;
    for (CCust* pCust : locked) {
        if (!pCust || !counts(*pCust))
            continue;
        // Cut towards zero, so the shares never exceed the difference in either direction. A
        // difference of 1,000 over usages of 20 and 10 gives 666 and 333, together 999.
        const double dShare = static_cast<double>(nDifference) * Usage(*pCust) / dUsageTotal;
        const int nShare = static_cast<int>(std::trunc(dShare));
        pCust->m_nWaterAdjust = nShare;
        nShared += nShare;
        pCust->m_dwFlags |= RECORD_MODIFIED;
    }
    // The room with the largest usage takes what the cutting left over: in that example 1, making
    // 667 + 333 = 1,000, so the adjustments add up exactly to the difference.
    if (pLargest && nShared != nDifference)
        pLargest->m_nWaterAdjust += static_cast<int>(nDifference - nShared);
    // Only this call writes the batch, which is why it comes after the remainder has been placed.
    batch.Commit();
    return TRUE;
}

// Goes through the rooms in order, issues a missing bill, hands the tenancy to the print callback
// and marks the bill as issued. Returns how many bills were marked, which can differ from the
// number printed, because a bill of zero or less is marked without being printed.
int CWaterEntry::PrintBills(const CDate& today, const BillPrinter& print) {
    Cancel();
    int nMarked = 0;
    for (int i = 0; i < RoomCount(m_building); ++i) {
        CCust* pCust = LockForChange(m_building, i);
        if (!pCust)
            continue;
        CCust& cust = *pCust;
        if (cust.m_res.m_bBrokerageOnly || !cust.IsInvoiceIssued() || !cust.m_bContracted) {
            m_building.UnlockTenant(pCust);
            continue;
        }
        CBillMonth* pBill = cust.FindBillOfMonth(m_dateMonth);
        if (!pBill) {
            // A copy is passed, so m_dateMonth stays the same for the rooms that follow whatever
            // the call does with its argument.
            CDate month = m_dateMonth;
            cust.IssueMonthlyBill(today, month, TRUE);
            pBill = cust.FindBillOfMonth(m_dateMonth);
        }
        // No bill could be issued for the month, so the room is left out and the run goes on.
        if (!pBill) {
            m_building.UnlockTenant(pCust);
            continue;
        }
        // Set before the callback, which receives only the building and the tenancy and no month.
        cust.m_dateBillMonth = m_dateMonth;
        const BOOL bPrinted = print(m_building, cust) == 1;
        // The history line of the documents may have made the bill list grow: look again.
        pBill = cust.FindBillOfMonth(m_dateMonth);
        if (pBill && (bPrinted || pBill->GetTotal(CBillMonth::totalAll) <= 0)) {
            pBill->m_nState |= CBillMonth::stateIssued;
            // The next job of the tenancy is its debit on the debit day of the month, kept
            // where the rent account and the other invoice runs keep it.
            cust.m_nLedgerStart = kStageBilled;
            // Without a next date for the debit day the earlier ledger date is kept.
            if (const CDate* pNext = GetNextDateWithDay(m_dateMonth, cust.m_res.m_strDebitDay))
                cust.m_dateLedgerStart = *pNext;
            cust.m_dwFlags |= RECORD_MODIFIED;
            ++nMarked;
        }
        // Unlocked before the test below, so that a print that did not succeed ends the run
        // without leaving this room locked. Rooms already marked stay marked.
        m_building.UnlockTenant(pCust);
        if (!bPrinted)
            break;
    }
    return nMarked;
}
