// The rows of the complaint reception list without its window, over a store of 1,000
// buildings in memory: what is listed by default and with each filter, the colours by age,
// sorting by each column both ways, and rows that stay on their jobs after deletions
// (today is 2025-06-16).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "maintenance/ClemeRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

namespace {

// The day is handed to Build as an argument, so ages and colours do not depend on the clock.
const CDate kToday(2025, 6, 16);

CDate DaysAgo(int n) {
    return *kToday.SubtractDays(n);
}

// The building name is stored in the complaint itself, so callers pass the name of the building
// they add it to. A finished one gets its reception date as the date done, since these tests only
// need the date to be there.
CCleme* Complaint(const char* building, const char* subject, const CDate& received,
                  BOOL bDone = FALSE) {
    CCleme* p = new CCleme;
    p->m_strBuildingName = building;
    p->m_strTenantName = "山田太郎";
    p->m_strRoomNo = "101";
    p->m_strSubject = subject;
    p->m_strProgress = "業者手配中";
    p->m_dateReceived = received;
    if (bDone)
        p->m_dateDone = received;
    return p;
}

// The counterpart of Complaint for a change; here m_dateChanged is the date that marks the job as
// finished.
CChange* Change(const char* building, const char* item, const CDate& received, BOOL bDone = FALSE) {
    CChange* p = new CChange;
    p->m_strBuildingName = building;
    p->m_strTenantName = "佐藤花子";
    p->m_strRoomNo = "202";
    p->m_strItem = item;
    p->m_dateReceived = received;
    if (bDone)
        p->m_dateChanged = received;
    return p;
}

// Takes no building name, because the row has to get it from the building that holds the cleaning.
// An empty date makes the cleaning an open job.
CCleaning* Cleaning(const char* place, const CDate& date) {
    CCleaning* p = new CCleaning;
    p->m_strCleaner = "清掃太郎";
    p->m_strPlace = place;
    p->m_dateCleaning = date;
    return p;
}

// Holds a store filled in memory and the rows built over it. Changing the store does not change
// the rows: a test has to call Build again, or ForgetDeleted after a deletion.
class ClemeRowsTest : public ::testing::Test {
protected:
    ~ClemeRowsTest() override { m_store.RemoveAll(); }

    // Appends straight to the store's array, so the order of the calls is the store order that the
    // rows follow until they are sorted.
    CBuilding* AddBuilding(const CString& name) {
        CBuilding* p = new CBuilding;
        p->m_res.m_strBuildingName = name;
        m_store.m_arrBuildings.Add(p);
        return p;
    }
    // 1,000 buildings; every tenth holds one open complaint aged by its number, every
    // hundredth a finished one, a change and an undated cleaning besides.
    void MakeThousand() {
        for (int b = 0; b < 1000; ++b) {
            CString name;
            // Names run against the store order, from コーポ0999 down to コーポ0000, so a list sorted by
            // name cannot be mistaken for an unsorted one.
            name.Format("コーポ%04d", 999 - b);
            CBuilding* p = AddBuilding(name);
            // Gives 100 open complaints. As b is a multiple of ten here, their ages are 0, 10 or
            // 20 days.
            if (b % 10 == 0)
                p->m_maintenance.m_arrCleme.Add(Complaint(name, "水漏れ", DaysAgo(b % 30)));
            // Ten buildings, 0 to 900, get the extra jobs: 10 finished complaints, 10 open changes
            // aged 0 to 9 days and 10 undated cleanings. With the open complaints that makes 130
            // jobs, 120 of them open.
            if (b % 100 == 0) {
                p->m_maintenance.m_arrCleme.Add(Complaint(name, "騒音", DaysAgo(40), TRUE));
                p->m_maintenance.m_arrChange.Add(Change(name, "給湯器", DaysAgo(b / 100)));
                p->m_maintenance.m_arrCleaning.Add(Cleaning("階段", CDate()));
            }
        }
    }
    int Count(int nKind) const {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of rows of that kind.
        for (INT_PTR i = 0; i < m_rows.m_arrItems.GetSize(); ++i)
            n += m_rows.m_arrItems[i]->m_nKind == nKind;
        return n;
    }

    CBuildingStore m_store;
    CClemeRows m_rows;
};

// Each case starts from a default filter, changes one setting and gives the number of rows
// expected for each kind. By default the 10 finished complaints are hidden, which gives 100
// instead of 110.
TEST_F(ClemeRowsTest, OpenJobsOfEveryKindAreListedAndEachFilterNarrowsThem) {
    MakeThousand();
    struct Case {
        const char* what;
        std::function<void(CClemeFilter&)> set;
        int nCleme, nChange, nCleaning;
    } const cases[] = {
        {"at opening: open jobs only", [](CClemeFilter&) {}, 100, 10, 10},
        {"finished ones too", [](CClemeFilter& f) { f.bShowDone = TRUE; }, 110, 10, 10},
        {"no complaints", [](CClemeFilter& f) { f.bShowCleme = FALSE; }, 0, 10, 10},
        {"no changes", [](CClemeFilter& f) { f.bShowChange = FALSE; }, 100, 0, 10},
        {"no cleanings", [](CClemeFilter& f) { f.bShowCleaning = FALSE; }, 100, 10, 0},
        {"one keyword", [](CClemeFilter& f) { f.strSearch = "給湯器"; }, 0, 10, 0},
        // Two words split by a full-width space: a job must hold both.
        {"both words", [](CClemeFilter& f) { f.strSearch = "コーポ0999　水漏れ"; }, 1, 0, 0},
        {"a word no job holds", [](CClemeFilter& f) { f.strSearch = "水漏れ　給湯器"; }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CClemeFilter filter;
        c.set(filter);
        // Build replaces the rows of the case before; if it added to them, the counts would grow
        // from case to case.
        m_rows.Build(m_store.m_arrBuildings, filter, kToday);
        EXPECT_EQ(c.nCleme, Count(CLEME_LIST_CLEME)) << c.what;
        EXPECT_EQ(c.nChange, Count(CLEME_LIST_CHANGE)) << c.what;
        EXPECT_EQ(c.nCleaning, Count(CLEME_LIST_CLEANING)) << c.what;
    }
    // Store order, and within a building complaints, changes, cleanings.
    m_rows.Build(m_store.m_arrBuildings, CClemeFilter(), kToday);
    // The first building, b = 0, holds a job of each kind, so rows 0 to 2 show the order within a
    // building. Its finished complaint is hidden by the default filter and takes no row.
    const CMyClemeItem& first = *m_rows.m_arrItems[0];
    EXPECT_EQ(0, first.m_nBuilding);
    EXPECT_EQ(CLEME_LIST_CLEME, first.m_nKind);
    EXPECT_EQ(CString("コーポ0999"), first.m_strBuildingName);
    // The reporter is put together from the tenant's name and the room number in brackets; a
    // cleaning shows its cleaner instead.
    EXPECT_EQ(CString("山田太郎(101)"), first.m_strReporter);
    EXPECT_EQ(CLEME_LIST_CHANGE, m_rows.m_arrItems[1]->m_nKind);
    EXPECT_EQ(CLEME_LIST_CLEANING, m_rows.m_arrItems[2]->m_nKind);
    EXPECT_EQ(CString("清掃太郎"), m_rows.m_arrItems[2]->m_strReporter);
    EXPECT_EQ(CString("コーポ0999"), m_rows.m_arrItems[2]->m_strBuildingName)
        << "a cleaning shows its building's name";
}

TEST_F(ClemeRowsTest, RowsAreColouredByTheDaysTheJobHasWaited) {
    // A COLORREF holds blue, green, red from the high byte down, so 0xC0FFC0 is light green,
    // 0xC0FFFF light yellow and 0xC0C0FF light red. The cases stand on both sides of each limit:
    // day 0 nearly white, 1 to 5 green, 6 to 10 yellow, 11 red. Finished is grey whatever the age.
    struct Case {
        CDate date;
        BOOL bDone;
        COLORREF crBack;
    } const cases[] = {
        {DaysAgo(0), FALSE, 0xF8F8F8},         {DaysAgo(1), FALSE, 0xC0FFC0},
        {DaysAgo(3), FALSE, 0xC0FFC0},         {DaysAgo(5), FALSE, 0xC0FFC0},
        {DaysAgo(6), FALSE, 0xC0FFFF},         {DaysAgo(8), FALSE, 0xC0FFFF},
        {DaysAgo(10), FALSE, 0xC0FFFF},        {DaysAgo(11), FALSE, 0xC0C0FF},
        {*kToday.AddDays(2), FALSE, 0xC0FFC0}, // taken in for a day to come
        {DaysAgo(30), TRUE, 0xC0C0C0},
    };
    CBuilding* p = AddBuilding("メゾン青葉");
    for (const Case& c : cases)
        p->m_maintenance.m_arrCleme.Add(Complaint("メゾン青葉", "水漏れ", c.date, c.bDone));
    CClemeFilter filter;
    // Without this the finished complaint, and below the dated cleaning, would have no row to
    // check.
    filter.bShowDone = TRUE;
    m_rows.Build(m_store.m_arrBuildings, filter, kToday);
    // The rows are not sorted, so row i belongs to case i as long as the counts agree.
    ASSERT_EQ(static_cast<INT_PTR>(std::size(cases)), m_rows.m_arrItems.GetSize());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].crBack, m_rows.m_arrItems[static_cast<INT_PTR>(i)]->m_crBack) << i;

    // A cleaning is done once dated; one without a date has waited longest.
    p->m_maintenance.m_arrCleaning.Add(Cleaning("廊下", CDate()));
    p->m_maintenance.m_arrCleaning.Add(Cleaning("階段", kToday));
    m_rows.Build(m_store.m_arrBuildings, filter, kToday);
    // Cleanings follow the complaints of their building, so the two just added are the last two
    // rows: the undated one red, the one dated today grey.
    const INT_PTR n = m_rows.m_arrItems.GetSize();
    EXPECT_EQ(0xC0C0FFu, m_rows.m_arrItems[n - 2]->m_crBack);
    EXPECT_EQ(0xC0C0C0u, m_rows.m_arrItems[n - 1]->m_crBack);
}

TEST_F(ClemeRowsTest, EachColumnSortsUpOnTheFirstClickAndDownOnTheSecond) {
    MakeThousand();
    CClemeFilter filter;
    filter.bShowDone = TRUE;
    m_rows.Build(m_store.m_arrBuildings, filter, kToday);
    ASSERT_EQ(130, m_rows.m_arrItems.GetSize());
    // True if no neighbouring pair is out of order. The comparison is always made ascending and
    // nWay, 1 or -1, turns its sign, so one check serves both directions. Equal neighbours pass,
    // which is needed because many rows share a subject or a date.
    auto ordered = [this](int nCol, int nWay) {
        CSortParameter ascending;
        ascending.m_nColumn = nCol;
        for (INT_PTR i = 1; i < m_rows.m_arrItems.GetSize(); ++i)
            if (nWay * CClemeRows::CompareItems(m_rows.m_arrItems[i - 1], m_rows.m_arrItems[i],
                                                ascending) >
                0)
                return false;
        return true;
    };
    // Sort is called twice running for each column, as two clicks on its header would do; a click
    // on another column starts ascending again.
    for (int nCol = 0; nCol < CMyClemeItem::kColumns; ++nCol) {
        m_rows.Sort(nCol);
        EXPECT_TRUE(ordered(nCol, 1)) << "column " << nCol << " ascending";
        m_rows.Sort(nCol);
        EXPECT_TRUE(ordered(nCol, -1)) << "column " << nCol << " descending";
    }
    // Named ends of the orders: kinds, names in byte order, dates.
    m_rows.Sort(0);
    EXPECT_EQ(CLEME_LIST_CLEME, m_rows.m_arrItems[0]->m_nKind);
    EXPECT_EQ(CLEME_LIST_CLEANING, m_rows.m_arrItems[129]->m_nKind);
    m_rows.Sort(1);
    // Only every tenth building has jobs; the last of them, b = 990, is named 999 - 990 = 0009,
    // the lowest name in the list.
    EXPECT_EQ(CString("コーポ0009"), m_rows.m_arrItems[0]->m_strBuildingName);
    m_rows.Sort(3);
    EXPECT_EQ(0, m_rows.m_arrItems[0]->m_date.GetYear()) << "an undated cleaning comes first";
    EXPECT_TRUE(m_rows.m_arrItems[129]->m_date.IsSame(kToday));
}

// A row finds its job by building and by index in that building's list. Deleting 二 and 四 moves 三
// from index 2 to 1 and 五 from 4 to 2, so their rows have to be renumbered. The change of the same
// building and the complaint of the other one must keep their index.
TEST_F(ClemeRowsTest, AfterDeletingTwoJobsOfABuildingTheOtherRowsStillPointAtTheirJobs) {
    CBuilding* pAoba = AddBuilding("メゾン青葉");
    CBuilding* pKeyaki = AddBuilding("けやき荘");
    for (const char* subject : {"一", "二", "三", "四", "五"})
        pAoba->m_maintenance.m_arrCleme.Add(Complaint("メゾン青葉", subject, kToday));
    pAoba->m_maintenance.m_arrChange.Add(Change("メゾン青葉", "蛇口", kToday));
    pKeyaki->m_maintenance.m_arrCleme.Add(Complaint("けやき荘", "六", kToday));
    m_rows.Build(m_store.m_arrBuildings, CClemeFilter(), kToday);
    ASSERT_EQ(7, m_rows.m_arrItems.GetSize());
    m_rows.Sort(4); // by subject: the rows no longer stand in list order

    // These point at rows owned by m_rows. ForgetDeleted takes those rows out of the list, so the
    // pointers are not used after it.
    std::vector<const CMyClemeItem*> chosen;
    for (INT_PTR i = 0; i < m_rows.m_arrItems.GetSize(); ++i)
        if (m_rows.m_arrItems[i]->m_strSubject == "二" ||
            m_rows.m_arrItems[i]->m_strSubject == "四")
            chosen.push_back(m_rows.m_arrItems[i]);
    ASSERT_EQ(2u, chosen.size());
    // Has to run before ForgetDeleted, as it needs the chosen rows to find the jobs. Removing
    // index 1 first would bring 四 from 3 to 2, so the order of removal matters inside it.
    EXPECT_EQ(2, CClemeRows::DeleteJobs(*pAoba, chosen));
    m_rows.ForgetDeleted(chosen);

    ASSERT_EQ(5, m_rows.m_arrItems.GetSize());
    ASSERT_EQ(3, pAoba->m_maintenance.m_arrCleme.GetSize());
    for (INT_PTR i = 0; i < m_rows.m_arrItems.GetSize(); ++i) {
        const CMyClemeItem& row = *m_rows.m_arrItems[i];
        // The building is looked up through the row's own index, so the check covers the way from
        // a row to its job.
        const CBuilding& building = *m_store.m_arrBuildings[row.m_nBuilding];
        EXPECT_TRUE(row.Matches(building)) << row.m_strSubject;
    }
    EXPECT_EQ(CString("五"), pAoba->m_maintenance.m_arrCleme[2]->m_strSubject);
}

// The rows are built once and then left alone while the store changes beneath them, as when
// something else edits the jobs. Matches must notice that the job at the row's index is no longer
// the one listed.
TEST_F(ClemeRowsTest, ARowNoLongerMatchesWhenItsJobMovedOrChanged) {
    CBuilding* p = AddBuilding("メゾン青葉");
    p->m_maintenance.m_arrCleme.Add(Complaint("メゾン青葉", "一", kToday));
    p->m_maintenance.m_arrCleme.Add(Complaint("メゾン青葉", "二", kToday));
    m_rows.Build(m_store.m_arrBuildings, CClemeFilter(), kToday);
    const CMyClemeItem& second = *m_rows.m_arrItems[1];
    EXPECT_TRUE(second.Matches(*p));
    p->m_maintenance.m_arrCleme.Add(Complaint("メゾン青葉", "三", kToday));
    EXPECT_TRUE(second.Matches(*p)) << "a job added behind it moves nothing";
    p->m_maintenance.m_arrCleme[1]->m_dateDone = kToday;
    EXPECT_FALSE(second.Matches(*p)) << "finished elsewhere";
    // Undoes the finish, so the next mismatch can only come from the shifted index.
    p->m_maintenance.m_arrCleme[1]->m_dateDone = CDate();
    // The array holds plain pointers, so the job is deleted first and its slot removed after. The
    // list is then 二, 三 and the row's index 1 leads to 三.
    delete p->m_maintenance.m_arrCleme[0];
    p->m_maintenance.m_arrCleme.RemoveAt(0);
    EXPECT_FALSE(second.Matches(*p)) << "the job before it was deleted";
    // Deletes 三. One job is left and index 1 lies past the end, which must give FALSE and not an
    // access outside the array.
    delete p->m_maintenance.m_arrCleme[1];
    p->m_maintenance.m_arrCleme.RemoveAt(1);
    EXPECT_FALSE(second.Matches(*p)) << "no job at its index";
}

} // namespace
