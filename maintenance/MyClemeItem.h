#pragma once
// One row of the complaint reception list: where its job lives (the building's place in the
// document's store, the kind and the index in the building's list of that kind), the texts
// the list shows and the row's colour by the job's age.
#include "model/Date.h"
#include "platform/core/Types.h"

class CBuilding;

// The kinds of job the list shows, in the order its "種類" column sorts them.
enum ClemeListKind { CLEME_LIST_CLEME = 0, CLEME_LIST_CHANGE = 1, CLEME_LIST_CLEANING = 2 };

class CMyClemeItem : public CObject {
public:
    enum { kColumns = 6 };
    // Row colours: a finished job, one taken in today, within five days, six to ten days
    // ago, and older.
    static const COLORREF kDone = 0xC0C0C0;
    static const COLORREF kToday = 0xF8F8F8;
    static const COLORREF kRecent = 0xC0FFC0;
    static const COLORREF kWaiting = 0xC0FFFF;
    static const COLORREF kOverdue = 0xC0C0FF;

    CMyClemeItem();

    // Takes the texts and the colour of the building's job of kind nKind at nIndex, as of
    // today. FALSE, with the row unchanged, when the building has no such job.
    BOOL Fill(const CBuilding& building, int nKind, int nIndex, const CDate& today);
    // Whether the building's job at the row's kind and index still shows as this row: another
    // PC may have removed or changed jobs of the building since the row was made.
    BOOL Matches(const CBuilding& building) const;
    // The text of a column (0 "種類" .. 5 "処理状況"); the date in the settings' style.
    CString GetColumnText(int nCol) const;
    BOOL IsDone() const { return m_crBack == kDone; }

    // A job is finished when its completion date is set (a cleaning: when it is dated).
    static BOOL IsJobDone(const CBuilding& building, int nKind, int nIndex);
    static LPCSTR KindText(int nKind);

    int m_nBuilding;
    int m_nKind;
    int m_nIndex;
    CString m_strBuildingName;
    CString m_strReporter;
    CDate m_date;
    CString m_strSubject;
    CString m_strStatus;
    COLORREF m_crBack;
};

// The background of a job's row: finished grey, else by the days since its age date.
COLORREF ClemeAgeColour(BOOL bDone, const CDate& dateAge, const CDate& today);
