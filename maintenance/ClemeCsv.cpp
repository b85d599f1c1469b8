/*
 * Builds the CSV text of one kind of maintenance job in a single pass over the buildings. The kind
 * picks a header row and one of three loops; each loop tests a job's date against the period,
 * streams its values through a line builder that quotes and separates them, and appends the
 * finished line to the result. Nothing is kept between calls, and the text is returned for the
 * caller to write out.
 */
#include "maintenance/ClemeCsv.h"

#include "model/Building.h"
#include "model/DateText.h"
#include "model/TextFile.h"

namespace {

// The order here is matched by position, not by name: the 17 titles must stay in step with the 17
// values streamed in the complaint loop.
const char* const kClemeHeader[] = {
    "送金日",   "受付日",   "状態",           "アパート名", "地区コード",   "管理番号",
    "部屋番号", "入居者名", "連絡先電話番号", "受付者",     "クレーム内容", "クレーム補足",
    "現場状況", "処理状況", "外注先",         "作業完了日", "請求書発行"};
const char* const kCleaningHeader[] = {"清掃日",     "アパート名",   "清掃者",
                                       "清掃場所",   "説明",         "外注",
                                       "請求書発行", "次回清掃予定", "次回清掃予定日"};
const char* const kChangeHeader[] = {
    "受付日", "交換日", "アパート名", "部屋番号", "入居者名",     "連絡先電話番号", "受付者",
    "品名",   "説明",   "担当",       "購入先",   "次回交換予定", "次回交換予定日", "請求書発行"};

// Collects one line without its line end. Every value passes through the CString operator, so
// literals and texts are quoted alike.
class CLine {
public:
    CLine& operator<<(const CString& str) {
        // The flag, not the text collected so far, tells whether a comma is due, so the comma
        // stands before every field but the first.
        if (m_bAny)
            m_str += ",";
        m_str += QuoteCsvField(str);
        m_bAny = true;
        return *this;
    }
    CLine& operator<<(LPCSTR psz) { return *this << CString(psz); }
    CString m_str;

private:
    bool m_bAny = false;
};

CString Date(const CDate& date) {
    return FormatDateText(date, FALSE);
}

CString Plain(const CString& str) {
    return RemoveControlChars(str);
}

LPCSTR Billed(BOOL b) {
    return b ? "済み" : "";
}

// A state outside 0 to 3 gives an empty field instead of reading past the table.
LPCSTR StateText(int nState) {
    static const char* const kStates[] = {"未処理", "現場確認", "外注", "処理済"};
    return nState >= 0 && nState < 4 ? kStates[nState] : "";
}

// Both ends belong to the period.
BOOL Within(const CDate& date, const CDate& from, const CDate& to) {
    return date.IsAfterOrSame(from) && date.IsBeforeOrSame(to);
}

template <size_t N> CString Header(const char* const (&names)[N]) {
    CLine line;
    for (const char* p : names)
        line << p;
    return line.m_str + "\r\n";
}

} // namespace

CString BuildClemeCsv(const CBuildingArray& buildings, int nKind, const CDate& from,
                      const CDate& to) {
    // Any kind other than the first two counts as changes, here and in the final branch below; the
    // two choices must agree or the header would not fit its lines.
    CString strText = nKind == CLEME_CSV_CLEME      ? Header(kClemeHeader)
                      : nKind == CLEME_CSV_CLEANING ? Header(kCleaningHeader)
                                                    : Header(kChangeHeader);
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b) {
        const CBuilding* pBuilding = buildings[b];
        if (!pBuilding)
            continue;
        const CBuilding& building = *pBuilding;
        const CMaintenance& m = building.m_maintenance;
        if (nKind == CLEME_CSV_CLEME) {
            for (INT_PTR i = 0; i < m.m_arrCleme.GetSize(); ++i) {
                const CCleme* p = m.m_arrCleme[i];
                if (!p)
                    continue;
                // A year of 0 marks a complaint as unfinished. For 1 to 30 April, one received on
                // 10 March and still open is taken, while one received in April but finished on 5
                // May is left out, because a finished complaint is judged by its finishing date
                // alone.
                const BOOL bTake = p->m_dateDone.GetYear() != 0 ? Within(p->m_dateDone, from, to)
                                                                : !p->m_dateReceived.IsAfter(to);
                if (!bTake)
                    continue;
                CLine line;
                line << building.m_res.m_strRemitDay << Date(p->m_dateReceived)
                     << StateText(p->m_nState) << p->m_strBuildingName
                     << building.m_res.m_strExtra11 << building.m_strMgmtNo << p->m_strRoomNo
                     << p->m_strTenantName << p->m_strTel << p->m_strReceivedBy << p->m_strSubject
                     << Plain(p->m_strDetail) << Plain(p->m_strSiteState) << Plain(p->m_strProgress)
                     << p->m_strVendor << Date(p->m_dateDone) << Billed(p->m_bInvoiced);
                strText += line.m_str + "\r\n";
            }
        } else if (nKind == CLEME_CSV_CLEANING) {
            for (INT_PTR i = 0; i < m.m_arrCleaning.GetSize(); ++i) {
                const CCleaning* p = m.m_arrCleaning[i];
                if (!p || !Within(p->m_dateCleaning, from, to))
                    continue;
                CLine line;
                // The building name comes from the building here, while complaints and changes
                // carry their own. The next date is written only when one is planned, so a date
                // left in an unplanned job does not appear.
                line << Date(p->m_dateCleaning) << building.m_res.m_strBuildingName
                     << p->m_strCleaner << Plain(p->m_strPlace) << Plain(p->m_strDescription)
                     << p->m_strVendor << Billed(p->m_bInvoiced)
                     << (p->m_bNextPlanned ? "あり" : "なし")
                     << (p->m_bNextPlanned ? Date(p->m_dateNext) : CString());
                // Cleaning lines have always ended with a comma; readers of the file expect it.
                strText += line.m_str + ",\r\n";
            }
        } else {
            for (INT_PTR i = 0; i < m.m_arrChange.GetSize(); ++i) {
                const CChange* p = m.m_arrChange[i];
                if (!p || !Within(p->m_dateChanged, from, to))
                    continue;
                CLine line;
                line << Date(p->m_dateReceived) << Date(p->m_dateChanged) << p->m_strBuildingName
                     << p->m_strRoomNo << p->m_strTenantName << p->m_strTel << p->m_strReceivedBy
                     << p->m_strItem << Plain(p->m_strDescription) << p->m_strInCharge
                     << p->m_strVendor << (p->m_bNextPlanned ? "あり" : "なし")
                     << (p->m_bNextPlanned ? Date(p->m_dateNext) : CString())
                     << Billed(p->m_bInvoiced);
                strText += line.m_str + "\r\n";
            }
        }
    }
    return strText;
}
