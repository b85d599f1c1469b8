// The money collected for the owner of a building, room by room, one row per owner slip,
// on the fixed income-list forms. The simple lists sum each slip by name lists of their own;
// the merged lists split each slip into the eleven income columns and put a tenancy's
// move-in money on one row with its first month. The body has a row for every slip (and
// for every room without one), so the table always holds what it lists; the forms' row
// counts are only the least a table gets.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/FixedStatementGrid.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/WidthFold.h"

using namespace FixedStatementGrid;

namespace {

using Slips = std::vector<const CBillMonth*>;

// The rent to water name lists of the simple lists.
const char* const kSimpleNames[] = {
    "賃料|賃貸料|家賃",
    "日割賃料|日割賃貸料|日割家賃|日割り家賃",
    "共益費",
    "日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金",
    "日割駐車場|日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割駐車場料金|日割り駐車料",
    "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料",
};

// The names of the income columns 0-8 with deposits and guarantee money together, as the
// merged lists split a slip: a line that none of them names is "その他".
const char* const kIncomeColumnNames[] = {
    "敷金|保証金",
    "礼金",
    "賃料|賃貸料|家賃",
    "日割賃料|日割賃貸料|日割家賃|日割り賃料|日割り賃貸料|日割り家賃",
    "共益費",
    "日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金",
    "日割駐車場|日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割り駐車場|日割り駐車代|"
    "日割り駐車場代|日割り駐車料|日割り駐車料金",
    "水道代|水道料|水道料金|日割水道代|日割水道料|日割水道料金|日割り水道料",
};

// Cuts the list at each bar and hands the pieces one by one to CompareNames, so a name is held
// against whole entries and not searched for inside the list. For "敷金|保証金" the pieces are "敷金" and
// "保証金", and the first match ends the search.
bool NamedIn(const CString& strName, const char* pszNames) {
    CString strList(pszNames);
    int nStart = 0;
    while (nStart <= strList.GetLength()) {
        int nBar = strList.Find('|', nStart);
        // The last entry has no bar after it, so it ends at the end of the list; nStart then
        // becomes the length plus one, which ends the loop.
        if (nBar < 0)
            nBar = strList.GetLength();
        if (CompareNames(strName, strList.Mid(nStart, nBar - nStart)) == 0)
            return true;
        nStart = nBar + 1;
    }
    return false;
}

// The owner's slips of the building read from copies: folding the move-out refunds into
// the items they pay back must never reach the slips that the building menu or the
// settlement window may write later.
class WorkingSlips {
public:
    // Merging has to come before indexing, because the index keeps pointers to the slips that
    // stand in the building's list at that moment. A constructor that throws gets no destructor
    // call, so the catch block itself has to put the stored slips back.
    WorkingSlips(CBuilding& building, bool bMergeRefunds) : m_building(building) {
        try {
            if (bMergeRefunds)
                CopyAndMerge();
            Index();
        } catch (...) {
            Restore();
            throw;
        }
    }
    ~WorkingSlips() { Restore(); }
    WorkingSlips(const WorkingSlips&) = delete;
    WorkingSlips& operator=(const WorkingSlips&) = delete;

    // The open slips of one tenancy record, in list order.
    const Slips& Of(DWORD nCustId) const {
        // A tenancy without open slips gets this shared empty list, so callers can loop over the
        // result without a check. The returned references and the slips in them are good only
        // while this object lives.
        static const Slips kNone;
        const auto it = m_byTenancy.find(nCustId);
        return it == m_byTenancy.end() ? kNone : it->second;
    }

private:
    // Works in two stages. All copies are made first in a local array, so a failure there leaves
    // the building's list as it was; only then does each copy take the place of its stored slip,
    // which moves to m_saved.
    void CopyAndMerge() {
        CBillMonthArray& slips = m_building.m_arrOwnerSlips;
        CBillMonthArray copies;
        try {
            for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                CBillMonth* pCopy = new CBillMonth;
                copies.Add(pCopy);
                *pCopy = *slips[i];
            }
        } catch (...) {
            // The building does not hold the copies yet, so nothing else would delete them.
            for (INT_PTR i = 0; i < copies.GetSize(); ++i)
                delete copies[i];
            throw;
        }
        for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
            m_saved.Add(slips[i]);
            slips[i] = copies[i];
        }
        // Set before the merge runs: if the merge throws, the constructor's catch calls Restore,
        // which does nothing unless this flag is set.
        m_bCopied = true;
        MergeStatementRefunds(m_building);
    }
    // Each tenancy's open slips, gathered once: a building may hold thousands of slips.
    void Index() {
        // Reads the building's list, which holds the copies after a merge and the stored slips
        // otherwise. Closed slips are left out here, so they appear in neither the row counts nor
        // the sums.
        const CBillMonthArray& all = m_building.m_arrOwnerSlips;
        for (INT_PTR i = 0; i < all.GetSize(); ++i)
            if (!IsClosed(*all[i]))
                m_byTenancy[static_cast<DWORD>(all[i]->m_nCustNo)].push_back(all[i]);
    }
    // Puts the stored slips back in place of the copies.
    void Restore() {
        // Without copies the list still holds the stored slips themselves, and deleting them would
        // destroy the building's data.
        if (!m_bCopied)
            return;
        m_bCopied = false;
        CBillMonthArray& slips = m_building.m_arrOwnerSlips;
        // Goes by the present size of the list and not by that of m_saved, so the two need not
        // agree after the merge.
        for (INT_PTR i = 0; i < slips.GetSize(); ++i)
            delete slips[i];
        slips.RemoveAll();
        for (INT_PTR i = 0; i < m_saved.GetSize(); ++i)
            slips.Add(m_saved[i]);
        m_saved.RemoveAll();
    }

    // Held by reference and changed for the time of the listing, so the building must outlive this
    // object.
    CBuilding& m_building;
    // The stored slips while the copies stand in for them; empty when nothing was copied.
    CBillMonthArray m_saved;
    // True only while the building's list holds copies, which are this object's to delete.
    bool m_bCopied = false;
    // Points to slips in the building's list without owning them. After a merge these are copies,
    // and Restore deletes them.
    std::unordered_map<DWORD, Slips> m_byTenancy;
};

// The tenancy of a room's slot; NULL when it is not loaded.
CCust* TenancyOf(CBuilding& building, INT_PTR nRoom) {
    // Tenancies are matched to rooms by position, so the same index serves both arrays; a tenant
    // array shorter than the room array also gives null.
    return nRoom < building.m_arrTenants.GetSize() ? building.m_arrTenants.GetAt(nRoom) : nullptr;
}

// The name kept in the settlement of the room's tenancy, or an empty string when the room has no
// tenancy loaded.
CString MovedOutName(CBuilding& building, INT_PTR nRoom) {
    const CCust* pCust = TenancyOf(building, nRoom);
    return pCust ? pCust->m_settlement.m_strName : CString();
}

// Each room needs as many rows as it has open slips, but at least one. Rooms with 0, 2 and 1 slips
// need 1 + 2 + 1 = 4 rows, and a minimum of 28 raises that to 28. The heading and total rows are
// not counted; callers add 2 for them.
int BodyRows(CBuilding& building, const WorkingSlips& slips, int nMinimum) {
    int nRows = 0;
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
        nRows +=
            std::max<int>(1, static_cast<int>(slips.Of(building.m_arrRooms[i]->m_nCustId).size()));
    return std::max(nRows, nMinimum);
}

// Sets up the document's shared table item afresh. pEdges gives the right edge of each column, not
// its width, and must hold at least nCols rising values.
void StartTable(CReplaceDoc& doc, int nCols, int nRows, const UINT* pEdges) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.SetDefaultFontSize(21);
    t.Reset(doc.m_nOutputKind);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.Create(nCols, nRows);
    t.SetCellGap(57);
    t.SetRowIndent(-57);
    for (int c = 0; c < nCols; ++c)
        t.SetColumnRight(c, pEdges[c]);
}

void Headings(Grid& g, const char* const* ppszHeadings, int nCols) {
    for (int c = 0; c < nCols; ++c)
        g.Text(c, 0, ppszHeadings[c], kCentre);
}

// --- the simple lists: Ｂ４ and Ｅ４ -------------------------------------------------------

void SimpleList(CReplaceDoc& doc, CString& strValue, CBuilding& building, bool bE4) {
    // Has to outlive every use of the slips below: its destructor puts the stored slips back when
    // the function ends, also when it ends by an exception.
    const WorkingSlips slips(building, (GetAppEnv().m_dwOptions & ENV_PRORATA_COLLECTED) != 0);
    static const UINT kB4Edges[] = {709,   1560,  6096,  7327,  8558,  9790,  11021,
                                    12253, 13484, 14716, 15947, 17179, 18410, 19642};
    static const UINT kE4Edges[] = {623,  4275,  5364,  6453,  7542,  8631,
                                    9720, 10809, 11898, 12987, 14076, 15165};
    static const char* const kB4Headings[] = {
        "コード",   "ルーム№",  "入　　居　　者　　名", "敷　　金", "保 証 金",   "賃　　料",
        "日割賃料", "共 益 費", "日割共益費",           "駐 車 料", "日割駐車料", "水道料",
        "そ の 他", "合　　計"};
    static const char* const kE4Headings[] = {
        "ルーム№",  "入　　居　　者　　名", "敷　　金", "礼　　金",   "賃　　料", "日割賃料",
        "共 益 費", "日割共益費",           "駐 車 料", "日割駐車料", "水道料",   "合　　計"};
    const int nCols = bE4 ? 12 : 14;
    const int nBody = BodyRows(building, slips, bE4 ? 14 : 28);
    // Row 0 is the heading, rows 1 to nBody are the body, and the total stands in the bottom row
    // nBody + 1 even when the body is not full.
    const int nRows = nBody + 2;
    StartTable(doc, nCols, nRows, bE4 ? kE4Edges : kB4Edges);
    CTableItem& t = doc.m_tableItem;
    Grid g(t);
    Headings(g, bE4 ? kE4Headings : kB4Headings, nCols);
    if (bE4) {
        for (int c = 0; c < nCols; ++c) {
            g.At(c, 0);
            t.SetFontSize(c == 0 ? 17 : 18);
            t.GetCell(c, 0)->m_nLineSpacing = -311;
        }
        g.At(0, 0);
        t.SetCharScale(80);
    } else {
        g.At(1, 0);
        t.SetFontSize(18);
    }
    // Columns of the amounts: deposits, then rent to water; Ｂ４ has "その他" before the
    // total.
    const int nFirst = bE4 ? 2 : 3;
    // Two deposit columns, the seven of kSimpleNames and the total make 10; Ｂ４ adds "その他" and has
    // 11. With nFirst this fills the table exactly: 2 + 10 = 12 and 3 + 11 = 14 columns.
    const int nAmountCols = bE4 ? 10 : 11;
    std::vector<LONGLONG> totals(static_cast<size_t>(nAmountCols), 0);
    int nRow = 1;
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i) {
        const CRoom& room = *building.m_arrRooms[i];
        if (!bE4) {
            g.Text(0, nRow, room.m_strMgmtNo, kCentre);
            t.SetFontSize(18);
        }
        g.Text(nFirst - 2, nRow, room.m_strRoomNo, kCentre);
        // The name falls back in steps: the room's present tenant, then whoever moved out, then
        // the word for a vacant room.
        CString strName = room.m_strName;
        if (strName.IsEmpty())
            strName = MovedOutName(building, i);
        if (strName.IsEmpty())
            strName = "空室";
        g.Text(nFirst - 1, nRow, strName, kLeft);
        const Slips& mine = slips.Of(room.m_nCustId);
        for (size_t k = 0; k < mine.size(); ++k) {
            const CBillMonth& slip = *mine[k];
            // The first slip shares the row that already carries the room's name, and the step
            // after the loop closes the room. A room with three slips that starts on row 5 fills
            // rows 5 to 7 and the next room starts on row 8; a room without slips still takes one
            // row.
            if (k > 0)
                ++nRow;
            std::vector<LONGLONG> sums;
            // Ｅ４ puts deposit and guarantee money in one column and gives the next to "礼金". Ｂ４
            // keeps the two apart and has no column for "礼金", so that money ends up in its "その他".
            sums.push_back(slip.GetTotalOfNamesText(bE4 ? "敷金|保証金" : "敷金"));
            sums.push_back(slip.GetTotalOfNamesText(bE4 ? "礼金" : "保証金"));
            for (const char* pszNames : kSimpleNames)
                sums.push_back(slip.GetTotalOfNamesText(pszNames));
            const LONGLONG nTotal = slip.GetTotal(CBillMonth::totalPositive);
            if (!bE4) {
                // "その他" is what the named columns leave of the total, so it must be worked out
                // before it and the total join sums. With a total of 100,000, rent of 80,000 and
                // "共益費" of 5,000 it comes to 15,000. Ｅ４ has no such column, so its total can be
                // more than its columns show.
                LONGLONG nOther = nTotal;
                for (LONGLONG n : sums)
                    nOther -= n;
                sums.push_back(nOther);
            }
            sums.push_back(nTotal);
            for (size_t c = 0; c < sums.size(); ++c) {
                // sums must have exactly nAmountCols entries here, since c indexes totals as well.
                // A zero amount leaves its cell unwritten, except in the last column, where the
                // slip's total is written even when it is zero.
                totals[c] += sums[c];
                if (sums[c] != 0 || c + 1 == sums.size())
                    g.Money(nFirst + static_cast<int>(c), nRow, sums[c]);
            }
        }
        ++nRow;
    }
    const int nLast = nBody + 1;
    if (bE4) {
        g.Text(0, nLast, "", kCentre);
        g.Text(1, nLast, "＊＊＊合　　計＊＊＊", kCentre);
    } else {
        g.Text(0, nLast, "", kCentre);
        g.Text(1, nLast, "", kCentre);
        g.Text(2, nLast, "合　　計", kCentre);
    }
    for (int c = 0; c < nAmountCols; ++c)
        g.Money(nFirst + c, nLast, totals[static_cast<size_t>(c)]);
    if (bE4)
        for (int r = 1; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c) {
                g.At(c, r);
                t.SetFontSize(18);
                t.GetCell(c, r)->m_nLineSpacing = -595;
            }
    g.Finish(doc, strValue);
}

// --- the merged lists: Ｃ４, Ｄ４, Ｆ４, Ｆ５ and Ｇ４ -------------------------------------

enum Merged { kC4, kD4, kF4, kF5, kG4 };

// Everything in which the merged lists differ by data, so that MergedList can serve them all.
// pEdges and ppszHeadings must each hold at least nCols entries.
struct MergedForm {
    int nCols;
    const UINT* pEdges;
    // The least number of body rows, without heading and total.
    int nMinimum;
    // Handed on to AddIncomeColumns. Where it is true the headings of the first two amount columns
    // are deposit and "礼金"; where it is false they are deposit and guarantee money.
    bool bDepositWithGuarantee;
    bool bMovedOutName; // a vacant room shows who moved out
    bool bOtherLines;   // Ｆ４ and Ｆ５ list the other lines by name
    const char* const* ppszHeadings;
    const char* pszVacant;
    const char* pszTotal;
};

const UINT kC4Edges[] = {709,   1560,  5400,  6643,  7887,  9130,  10374,
                         11618, 12861, 14105, 15349, 16592, 17836, 19086};
const UINT kF4Edges[] = {986,   1859,  4937,  6116,  7295,  8474,  9653, 10832,
                         12011, 13190, 14369, 15548, 17759, 18666, 19913};
const UINT kF5Edges[] = {850,   1699,  4532,  5807,  6940,  8216,  9350,  10484,
                         11618, 12610, 13744, 14878, 16364, 17357, 18632, 19908};
const UINT kG4Edges[] = {850,   1757,  4592,  5896,  7200,  8503,  9807,
                         11111, 12415, 13719, 15023, 16157, 17291, 18651};
const char* const kC4Headings[] = {
    "コード",   "ルーム№",  "入　　居　　者　　名", "敷　　金", "保 証 金",   "賃　　料",
    "日割賃料", "共 益 費", "日割共益費",           "駐 車 料", "日割駐車料", "水道料",
    "そ の 他", "合　　計"};
// Ｆ４ and Ｆ５: "その他" stands over columns 12 and 13.
const char* const kF4Headings[] = {"コード",     "ルーム№",    "入　　居　　者　　名",
                                   "敷　　　金", "礼　　　金", "賃　　料",
                                   "日割賃料",   "共 益 費",   "日割共益費",
                                   "駐 車 料",   "日割駐車料", "水道料",
                                   "",           "そ の 他",   "合　　計"};
const char* const kF5Headings[] = {"コード",   "ルーム№",    "入　　居　　者　　名",
                                   "敷　　金", "礼　　金",   "賃　　料",
                                   "日割賃料", "共 益 費",   "日割共益費",
                                   "駐 車 料", "日割駐車料", "水道料",
                                   "",         "そ の 他",   "合　　計",
                                   "退去予定"};
const char* const kG4Headings[] = {
    "ｺｰﾄﾞ",     "ﾙｰﾑNo",   "入　　居　　者　　名", "敷　　金", "礼　　金",   "家　　賃",
    "日割家賃", "共益費",  "日割共益費",           "駐車料",   "日割駐車料", "水 道 料",
    "その他",   "合　　計"};

// Ｃ４ is the default case. Ｄ４ shares its edges, headings and minimum and differs only in showing
// the moved-out name for a vacant room.
MergedForm FormOf(Merged member) {
    const char* const kVacant = "　　＊空　　　室＊";
    const char* const kTotal = "＊＊＊合　計＊＊＊";
    switch (member) {
    case kD4:
        return {14, kC4Edges, 28, false, true, false, kC4Headings, kVacant, kTotal};
    case kF4:
        return {15, kF4Edges, 28, true, true, true, kF4Headings, kVacant, kTotal};
    case kF5:
        return {16, kF5Edges, 28, true, false, true, kF5Headings, kVacant, kTotal};
    case kG4:
        return {14, kG4Edges, 22, true, true, false, kG4Headings, "＊＊ 空家空室 ＊＊", "合　計"};
    default:
        return {14, kC4Edges, 28, false, false, false, kC4Headings, kVacant, kTotal};
    }
}

// The other lines of the slips of one row: exactly those that income column 9 sums, so
// that the amounts listed add up to it.
void OtherLines(const Slips& slips, CString& strNames, CString& strAmounts) {
    // Names and amounts are built in step, with a line break added to both at once, so the nth
    // amount stands beside the nth name. The caller passes both strings in empty.
    for (const CBillMonth* pSlip : slips)
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            // Lines of zero or less are not listed.
            if (line.GetValue() <= 0)
                continue;
            bool bNamed = false;
            // These names take deposit and guarantee money together, which fits only forms with
            // bDepositWithGuarantee set, as Ｆ４ and Ｆ５ have.
            for (const char* pszNames : kIncomeColumnNames)
                bNamed = bNamed || NamedIn(line.m_strName, pszNames);
            if (bNamed)
                continue;
            if (!strNames.IsEmpty()) {
                strNames += "\r\n";
                strAmounts += "\r\n";
            }
            strNames += line.m_strName;
            strAmounts += FormatMoney(line.GetValue());
        }
}

// Each room gets its row first, then its slips are written, the first of them on that same row.
// The move-in slip and the first month's slip are added up into one row, so a room may use fewer
// rows than BodyRows reserved, never more.
void MergedList(CReplaceDoc& doc, CString& strValue, CBuilding& building, Merged member) {
    const MergedForm form = FormOf(member);
    const WorkingSlips slips(building, (GetAppEnv().m_dwOptions & ENV_PRORATA_COLLECTED) != 0);
    const int nBody = BodyRows(building, slips, form.nMinimum);
    const int nRows = nBody + 2;
    const int nCols = form.nCols;
    StartTable(doc, nCols, nRows, form.pEdges);
    CTableItem& t = doc.m_tableItem;
    Grid g(t);
    Headings(g, form.ppszHeadings, nCols);
    g.At(1, 0);
    t.SetFontSize(18);
    if (form.bOtherLines) {
        g.At(12, 0);
        t.SetMerged();
    }

    CDate today;
    today.SetToday();
    // Limit for the first month's slip: one that is not dated before this is not paired with the
    // move-in money.
    CDate nextMonth = today;
    nextMonth.NextMonth();
    // Whole-building sums by income column: 0 to 8 are the named columns, 9 the other lines and 10
    // the total. They are wider than the int sums of a single row.
    LONGLONG totals[11] = {};
    int nRow = 1;
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i) {
        const CRoom& room = *building.m_arrRooms[i];
        // Takes the room's row and moves nRow on to the next free one, which further slips of the
        // room will use.
        const int nRoomRow = nRow++;
        g.Text(0, nRoomRow, room.m_strMgmtNo, kCentre);
        t.SetFontSize(18);
        g.Text(1, nRoomRow, room.m_strRoomNo, kCentre);
        CString strShown = room.m_strName;
        if (strShown.IsEmpty() && form.bMovedOutName)
            strShown = MovedOutName(building, i);
        g.Text(2, nRoomRow, strShown.IsEmpty() ? CString(form.pszVacant) : strShown, kLeft);
        // Starts from the room's own name and not from strShown, which may be the moved-out name
        // or the vacancy text. The name cell is written again only when a slip's name differs from
        // this.
        CString strLastName = room.m_strName;
        if (member == kF5) {
            const CCust* pCust = TenancyOf(building, i);
            // Only a move-out still ahead is shown; one that is today or past leaves the cell
            // unwritten.
            if (pCust && pCust->m_settlement.m_dateMoveOut.IsAfter(today)) {
                const CDate& d = pCust->m_settlement.m_dateMoveOut;
                CString strDate;
                strDate.Format("%d-%02d-%02d", d.m_nYear, d.m_nMonth, d.m_nDay);
                g.Text(15, nRoomRow, strDate, kCentre);
            }
        }

        const Slips& mine = slips.Of(room.m_nCustId);
        const CBillMonth* pMoveIn = nullptr;
        // Only the first move-in slip in list order can be paired; a further one gets a row of its
        // own.
        for (const CBillMonth* p : mine)
            if (!pMoveIn && p->m_strTitle == "入居契約金")
                pMoveIn = p;
        const CBillMonth* pFirstMonth = nullptr;
        if (pMoveIn)
            for (const CBillMonth* p : mine) {
                // Not candidates for the first month: move-in and move-out settlement slips, slips
                // without a month (year 0) and those not before nextMonth. The earliest of the
                // rest wins, and on equal dates the one that comes first in the list.
                if (p->m_strTitle == "入居契約金" || p->m_strTitle == "退去清算" ||
                    p->m_dateMonth.m_nYear == 0 || !p->m_dateMonth.IsBefore(nextMonth))
                    continue;
                if (!pFirstMonth || p->m_dateMonth.IsBefore(pFirstMonth->m_dateMonth))
                    pFirstMonth = p;
            }
        bool bPaired = false;
        bool bFirstWritten = false;
        for (const CBillMonth* p : mine) {
            Slips written{p};
            // Whichever of the pair comes first in the list writes the row for both, and the other
            // is skipped when its turn comes. Slips in the order first month, move-in, second
            // month thus give two rows. Without a first month the move-in slip stands alone.
            if (pFirstMonth && (p == pMoveIn || p == pFirstMonth)) {
                if (bPaired)
                    continue; // shown with its partner
                written.push_back(p == pMoveIn ? pFirstMonth : pMoveIn);
                bPaired = true;
            }
            // The first row written goes beside the room number; later ones take the next free
            // row.
            const int nAt = bFirstWritten ? nRow++ : nRoomRow;
            bFirstWritten = true;
            // Starts at zero for each row; AddIncomeColumns adds to it, so a pair comes out as one
            // set of sums.
            int sums[11] = {};
            for (const CBillMonth* q : written)
                AddIncomeColumns(const_cast<CBillMonth*>(q), sums, form.bDepositWithGuarantee);
            const CString strName =
                p->m_strTitle == "退去清算" ? MovedOutName(building, i) : room.m_strName;
            // A settlement slip goes under the name of whoever moved out. With tenant A, former
            // tenant B and the slips month, settlement, month, the name cells read A, B, A; two
            // months running under A show the name once.
            if (strName != strLastName) {
                g.Text(2, nAt, strName, kLeft);
                strLastName = strName;
            }
            for (int c = 0; c < 11; ++c) {
                // Added before the skips below, so columns 9 and 10 reach the totals on Ｆ４ and Ｆ５
                // too, where this loop does not print them.
                totals[c] += sums[c];
                if (sums[c] == 0)
                    continue;
                // On these forms table columns 12 and 13 hold the names and amounts of the other
                // lines, and the row total moves to column 14.
                if (form.bOtherLines && c >= 9)
                    continue;
                g.Money(3 + c, nAt, sums[c]);
            }
            if (form.bOtherLines) {
                CString strNames, strAmounts;
                OtherLines(written, strNames, strAmounts);
                if (!strNames.IsEmpty()) {
                    g.Text(12, nAt, strNames, kLeft);
                    g.Text(13, nAt, strAmounts, kRight);
                }
                if (sums[10] != 0)
                    g.Money(14, nAt, sums[10]);
            }
        }
    }

    // Unlike in the simple lists, the total comes right under the last row used, and spare rows
    // follow it. nRow is at most nBody + 1 here, so the row is always inside the table.
    const int nTotalRow = nRow;
    g.Text(0, nTotalRow, "", kCentre);
    g.Text(1, nTotalRow, "", kCentre);
    g.Text(2, nTotalRow, form.pszTotal, kCentre);
    for (int c = 0; c < 9; ++c)
        g.Money(3 + c, nTotalRow, totals[c]);
    // The column for the names of the other lines shifts "その他" and the total one place to the
    // right; column 12 of the total row gets no text.
    if (form.bOtherLines) {
        g.Money(13, nTotalRow, totals[9]);
        g.Money(14, nTotalRow, totals[10]);
    } else {
        g.Money(12, nTotalRow, totals[9]);
        g.Money(13, nTotalRow, totals[10]);
    }

    const int nLast = nRows - 1;
    if (form.bOtherLines) {
        for (int c = 0; c < nCols; ++c) {
            g.At(c, 0);
            t.SetTopBorder(kThick);
            t.SetBottomBorder(kThick);
            g.At(c, nLast);
            t.SetBottomBorder(kThick);
        }
        for (int r = 0; r < nRows; ++r) {
            g.At(0, r);
            t.SetLeftBorder(kThick);
            g.At(nCols - 1, r);
            t.SetRightBorder(kThick);
            // Takes away the line between the names and the amounts of the other lines, so that
            // they read as one column under their common heading.
            g.At(12, r);
            t.SetRightBorder(0);
        }
    }
    if (member == kG4) {
        for (int r = 0; r < nRows; ++r) {
            g.At(0, r);
            t.SetRowHeight(r == 0 ? -340 : -484);
            t.SetLeftBorder(kThick);
            g.At(nCols - 1, r);
            t.SetRightBorder(kThick);
        }
        for (int c = 0; c < nCols; ++c) {
            g.At(c, 0);
            t.SetTopBorder(kThick);
            g.At(c, nLast);
            t.SetBottomBorder(kThick);
            // Puts empty text into the spare rows below the total; when the body is full the total
            // is the last row and the loop does nothing.
            for (int r = nTotalRow + 1; r < nRows; ++r) {
                g.At(c, r);
                t.SetText("");
            }
        }
    }
    g.Finish(doc, strValue);
}

} // namespace

// Picks the list by its exact placeholder name, full-width letters and digits included. strValue
// is emptied first, so a missing building or a name not listed here leaves it empty. The return
// value is 0 in every case and does not tell whether a list was made.
int GetFixedIncomeLists(CReplaceDoc& doc, const CString& strName, CString& strValue,
                        CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の収入Ｂ４")
        SimpleList(doc, strValue, *pBuilding, false);
    else if (strName == "明細表の収入Ｅ４")
        SimpleList(doc, strValue, *pBuilding, true);
    else if (strName == "明細表の収入Ｃ４")
        MergedList(doc, strValue, *pBuilding, kC4);
    else if (strName == "明細表の収入Ｆ４")
        MergedList(doc, strValue, *pBuilding, kF4);
    else if (strName == "明細表の収入Ｆ５")
        MergedList(doc, strValue, *pBuilding, kF5);
    else if (strName == "明細表の収入Ｄ４")
        MergedList(doc, strValue, *pBuilding, kD4);
    else if (strName == "明細表の収入Ｇ４")
        MergedList(doc, strValue, *pBuilding, kG4);
    return 0;
}
