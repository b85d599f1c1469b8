/*
 * Builds and rechecks one row of a job list drawn from three arrays of a building's maintenance
 * record. Fill maps a complaint, an equipment change or a cleaning onto the same five values, then
 * colours the row by whether the job is done and how old its date is. The row holds copies and an
 * index, not a pointer, so Matches must confirm that the index still leads to the same job before
 * the row is acted on.
 */
#include "maintenance/MyClemeItem.h"

#include "model/Building.h"
#include "model/DateText.h"

namespace {

CString Reporter(const CString& strTenant, const CString& strRoom) {
    CString str;
    str.Format("%s(%s)", (LPCSTR)strTenant, (LPCSTR)strRoom);
    return str;
}

// Also refuses a null entry, so callers may dereference the element once this returns true.
template <class TArray> bool InRange(const TArray& arr, int nIndex) {
    return nIndex >= 0 && nIndex < arr.GetSize() && arr[nIndex];
}

} // namespace

CMyClemeItem::CMyClemeItem() : m_nBuilding(-1), m_nKind(-1), m_nIndex(-1), m_crBack(0xFFFFFF) {}

COLORREF ClemeAgeColour(BOOL bDone, const CDate& dateAge, const CDate& today) {
    if (bDone)
        return CMyClemeItem::kDone;
    // A job without a date has waited longer than any dated one.
    if (dateAge.GetYear() == 0)
        return CMyClemeItem::kOverdue;
    // Counts whole days: with today as day 100, a job of day 90 has age 10 and is kWaiting, one of
    // day 89 has age 11 and is kOverdue, one of day 95 is kRecent.
    const int nAge = today.GetDayNumber() - dateAge.GetDayNumber();
    if (nAge > 10)
        return CMyClemeItem::kOverdue;
    if (nAge >= 6)
        return CMyClemeItem::kWaiting;
    if (nAge == 0)
        return CMyClemeItem::kToday;
    return CMyClemeItem::kRecent;
}

LPCSTR CMyClemeItem::KindText(int nKind) {
    switch (nKind) {
    case CLEME_LIST_CLEME:
        return "クレーム";
    case CLEME_LIST_CHANGE:
        return "交換";
    case CLEME_LIST_CLEANING:
        return "清掃";
    default:
        return "";
    }
}

// An index out of range counts as not done. A complaint and a change are judged by a completion
// date of their own, a cleaning by the very date its row shows.
BOOL CMyClemeItem::IsJobDone(const CBuilding& building, int nKind, int nIndex) {
    const CMaintenance& m = building.m_maintenance;
    switch (nKind) {
    case CLEME_LIST_CLEME:
        return InRange(m.m_arrCleme, nIndex) && m.m_arrCleme[nIndex]->m_dateDone.GetYear() != 0;
    case CLEME_LIST_CHANGE:
        return InRange(m.m_arrChange, nIndex) &&
               m.m_arrChange[nIndex]->m_dateChanged.GetYear() != 0;
    case CLEME_LIST_CLEANING:
        return InRange(m.m_arrCleaning, nIndex) &&
               m.m_arrCleaning[nIndex]->m_dateCleaning.GetDay() != 0;
    default:
        return FALSE;
    }
}

// Each case checks the index before it assigns a member, which is what leaves the row unchanged on
// FALSE. m_nBuilding is not touched here; it stays the caller's to set.
BOOL CMyClemeItem::Fill(const CBuilding& building, int nKind, int nIndex, const CDate& today) {
    const CMaintenance& m = building.m_maintenance;
    switch (nKind) {
    case CLEME_LIST_CLEME: {
        if (!InRange(m.m_arrCleme, nIndex))
            return FALSE;
        const CCleme& job = *m.m_arrCleme[nIndex];
        m_strBuildingName = job.m_strBuildingName;
        m_strReporter = Reporter(job.m_strTenantName, job.m_strRoomNo);
        m_date = job.m_dateReceived;
        m_strSubject = job.m_strSubject;
        m_strStatus = job.m_strProgress;
        break;
    }
    case CLEME_LIST_CHANGE: {
        if (!InRange(m.m_arrChange, nIndex))
            return FALSE;
        const CChange& job = *m.m_arrChange[nIndex];
        m_strBuildingName = job.m_strBuildingName;
        m_strReporter = Reporter(job.m_strTenantName, job.m_strRoomNo);
        m_date = job.m_dateReceived;
        m_strSubject = job.m_strItem;
        m_strStatus = job.m_strDescription;
        break;
    }
    case CLEME_LIST_CLEANING: {
        if (!InRange(m.m_arrCleaning, nIndex))
            return FALSE;
        const CCleaning& job = *m.m_arrCleaning[nIndex];
        // Unlike the other two kinds, the name comes from the building itself, not from the job.
        m_strBuildingName = building.m_res.m_strBuildingName;
        m_strReporter = job.m_strCleaner;
        m_date = job.m_dateCleaning;
        m_strSubject = job.m_strPlace;
        m_strStatus = job.m_strDescription;
        break;
    }
    default:
        return FALSE;
    }
    m_nKind = nKind;
    m_nIndex = nIndex;
    // The age of every kind counts from the date the row shows.
    m_crBack = ClemeAgeColour(IsJobDone(building, nKind, nIndex), m_date, today);
    return TRUE;
}

BOOL CMyClemeItem::Matches(const CBuilding& building) const {
    CMyClemeItem now;
    // The row's own date stands in for today because the age colour of this copy is never
    // compared: a row made yesterday still matches although its colour would differ now. A row
    // never filled has kind -1 and fails here.
    if (!now.Fill(building, m_nKind, m_nIndex, m_date))
        return FALSE;
    // The completion date of a complaint or change is in none of the texts, so the last comparison
    // is what notices that a job was finished or reopened meanwhile.
    return now.m_strBuildingName == m_strBuildingName && now.m_strReporter == m_strReporter &&
           now.m_date.IsSame(m_date) && now.m_strSubject == m_strSubject &&
           now.m_strStatus == m_strStatus &&
           IsJobDone(building, m_nKind, m_nIndex) == (m_crBack == kDone);
}

CString CMyClemeItem::GetColumnText(int nCol) const {
    switch (nCol) {
    case 0:
        return KindText(m_nKind);
    case 1:
        return m_strBuildingName;
    case 2:
        return m_strReporter;
    case 3:
        return FormatDateText(m_date, FALSE);
    case 4:
        return m_strSubject;
    case 5:
        return m_strStatus;
    default:
        return CString();
    }
}
