// The walks over every building and tenancy of a data folder: two buildings (メゾン青葉 with
// rooms 101 and 102, けやき荘 with 201) written to files, changed through the walks and read
// back from the files. The clock stands at 2025-06-16.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <map>
#include <memory>

#include "ledger/AllBuildingJobs.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/CustArchive.h"
#include "model/PaymentArchive.h"
#include "model/PenaltyFee.h"
#include "model/SharedList.h"
#include "model/TenancyWalk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/store_ids.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// A tenancy's file is named by its id in hex, so kAoba102 is 5E000012.TVL and kKeyaki201 is
// 5E000021.TVL, names some tests open directly. SetUp makes no record for kAoba103; the one test
// that needs room 103 creates it itself.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012, kAoba103 = 0x5E000013;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;
// One bit of m_nState, so the tests check it with & rather than comparing the whole state. A slip
// built with state 0 is open.
const BYTE kPaid = CBillMonth::statePaid;

// Returns a new slip that the caller passes straight to a list's Add; nothing in this file deletes
// it. The bill date is set to the first day of the given month. A tenancy's own bills leave custNo
// at 0, while owner and fee slips carry the tenancy's id, since a building's lists mix the slips
// of several rooms.
CBillMonth* Slip(const char* number, CDate month, CDate due, BYTE state, DWORD custNo = 0,
                 int total = 53000) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_dateMonth = month;
    p->m_dateBill = CDate(month.m_nYear, month.m_nMonth, 1);
    p->m_dateDue = due;
    p->m_nState = state;
    p->m_nCustNo = static_cast<int>(custNo);
    p->m_nTotal = total;
    return p;
}

// The bills text is a comma-separated list of bill numbers, such as "B1,B2", and may be empty. The
// method and the amount applied to bills are not set here, so the tests that cancel receipts fill
// in what they need afterwards.
CObvention* Receipt(CDate date, const char* bills, int amount) {
    CObvention* p = new CObvention;
    p->m_dateReceived = date;
    p->m_strBillNumbers = bills;
    p->m_nAmount = amount;
    return p;
}

// Copies the numbers in list order into plain strings, so one comparison checks which slips are
// left, how many and in what order.
std::vector<std::string> Numbers(const CBillMonthArray& list) {
    std::vector<std::string> numbers;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        numbers.push_back(static_cast<LPCSTR>(list[i]->m_strNumber));
    return numbers;
}

// Gives month and day without padding or year, so 2025-02-01 becomes "2/1". Two receipts a year
// apart would look the same, which does not matter here because the receipts in these tests are
// all of 2025.
std::vector<std::string> Dates(const CObventionArray& list) {
    std::vector<std::string> dates;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CDate& d = list[i]->m_dateReceived;
        dates.push_back(std::to_string(d.m_nMonth) + "/" + std::to_string(d.m_nDay));
    }
    return dates;
}

// A test first edits record files with EditBuilding or EditTenancy, then calls Load, runs a job on
// m_store and reads the records back through Building and Tenancy. Edits made after Load leave the
// store behind the files, which one test does on purpose.
class AllBuildingJobsTest : public StoreTest::Fixture {
protected:
    // The base comes first because the buildings are made through it. The numbers "1" and "2"
    // decide the order after sorting. The store is not loaded here, so that a test can still
    // change the files before the store reads them.
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        MakeBuilding(kAoba, "メゾン青葉", "1",
                     {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", "佐藤花子"}});
        MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
    }

    // Sorting puts メゾン青葉 at index 0 and けやき荘 at index 1, and the tests that index m_arrBuildings
    // rely on that.
    void Load() {
        m_store.LoadAll();
        m_store.SortByNumber();
    }
    // Every file of the data folder and of BACKUP with its bytes.
    std::map<std::string, std::string> Files() {
        // The keys are full paths, so a file and its copy of the same name in BACKUP get separate
        // entries. Two snapshots are equal only if no file was added, removed or altered in its
        // bytes.
        std::map<std::string, std::string> files;
        for (const std::string& folder : {m_osData, m_osData + "/BACKUP"}) {
            DIR* pDir = opendir(folder.c_str());
            if (!pDir)
                continue;
            while (dirent* pEntry = readdir(pDir)) {
                // The side files that shared files are locked by hold no data.
                const std::string name = pEntry->d_name;
                // The size check has to come before the compare: for a name shorter than four
                // characters, size() - 4 would wrap round to a huge position and compare would
                // throw.
                if (pEntry->d_type == DT_REG && name.size() > 4 &&
                    name.compare(name.size() - 4, 4, ".lck") == 0)
                    continue;
                if (pEntry->d_type == DT_REG)
                    files[folder + "/" + name] = Bytes(folder + "/" + name);
            }
            closedir(pDir);
        }
        return files;
    }
    // Each pair is days and fee. The rules are built in a separate CRes and brought over with
    // CopyPenaltyFees, so an empty list is passed on the same way as a filled one.
    static void SetRules(CRes& res, std::initializer_list<std::pair<int, int>> rules) {
        CRes source;
        for (const auto& rule : rules) {
            CPenaltyFee* pFee = new CPenaltyFee;
            pFee->m_nDays = rule.first;
            pFee->m_nFee = rule.second;
            source.m_arrPenaltyFees.Add(pFee);
        }
        CopyPenaltyFees(res, source);
    }
    // Keeps the order of the list instead of sorting by days, so a comparison also fails when the
    // rules are right but rearranged.
    static std::vector<std::pair<int, int>> Rules(const CRes& res) {
        std::vector<std::pair<int, int>> rules;
        for (INT_PTR i = 0; i < res.m_arrPenaltyFees.GetSize(); ++i)
            rules.emplace_back(res.m_arrPenaltyFees[i]->m_nDays, res.m_arrPenaltyFees[i]->m_nFee);
        return rules;
    }
    // The busy prompt of a record another PC holds, given up.
    void GiveUpWhenBusy() {
        // The answer is scripted before the job runs, because the prompt appears in the middle of
        // it. The name is read before Cancel is clicked, while the dialog is still up, and is kept
        // so a test can check which record was asked about and how often.
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [this](CDialog& d) {
            CString name;
            d.GetDlgItemText(IDC_CHECK_RETRY_NAME, name);
            m_busyNames.push_back(name);
            static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
    }

    // Empty until Load is called. The job objects work on this store by reference, so it has to
    // outlive them.
    CBuildingStore m_store;
    std::vector<CString> m_busyNames;
};

TEST_F(AllBuildingJobsTest, RuleListsAreCopiedIntoEveryBuildingAndTenancyInTheirOrder) {
    // The records start with lists of different lengths, one rule in the building and two in room
    // 101, so the copy has to replace what is there and not merely add to it.
    EditBuilding(kAoba, [](CBuilding& b) { SetRules(b.m_res, {{5, 500}}); });
    EditTenancy(kAoba101, [](CCust& c) { SetRules(c.m_res, {{5, 500}, {40, 4000}}); });
    Load();
    // The cases run one after another on the same files, so each starts from what the last one
    // left: three rules, then one, then none. A leftover rule from an earlier case would show up
    // as a mismatch.
    const struct {
        const char* title;
        std::initializer_list<std::pair<int, int>> rules;
    } kCases[] = {
        {"three rules, not in day order", {{30, 3000}, {10, 1000}, {20, 2000}}},
        {"a rule of 0 days", {{0, 500}}},
        {"every rule deleted", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        CRes source;
        SetRules(source, c.rules);
        // A new object for each case, so the skipped list checked below belongs to this run alone.
        CAllBuildingJobs jobs(m_store);
        jobs.CopyPenaltyRules(source);
        EXPECT_TRUE(jobs.m_arrSkipped.IsEmpty());
        const std::vector<std::pair<int, int>> expected(c.rules);
        for (DWORD nId : {kAoba, kKeyaki})
            EXPECT_EQ(expected, Rules(Building(nId)->m_res)) << std::hex << nId;
        for (DWORD nId : {kAoba101, kAoba102, kKeyaki201})
            EXPECT_EQ(expected, Rules(Tenancy(nId)->m_res)) << std::hex << nId;
    }
}

// Copying the list every record holds already locks nothing and writes no file, not even
// the copies in BACKUP.
TEST_F(AllBuildingJobsTest, AnUnchangedRuleListWritesNoFile) {
    Load();
    CRes source;
    SetRules(source, {{10, 1000}});
    CAllBuildingJobs first(m_store);
    first.CopyPenaltyRules(source);
    // All 2 buildings and 3 tenancies are written the first time. This shows that the rules really
    // differed before, so the zeros of the second run come from comparing the lists and not from a
    // walk that reached nothing.
    EXPECT_EQ(2, first.m_nBuildingsChanged);
    EXPECT_EQ(3, first.m_nTenanciesChanged);

    // Taken after the first run, so the comparison at the end covers the second run alone.
    const auto before = Files();
    CAllBuildingJobs again(m_store);
    again.CopyPenaltyRules(source);
    EXPECT_EQ(0, again.m_nBuildingsChanged);
    EXPECT_EQ(0, again.m_nTenanciesChanged);
    EXPECT_EQ(before, Files());
}

TEST_F(AllBuildingJobsTest, RenameReachesTheThreeItemListsOfBuildingsAndTenancies) {
    // Puts the item in all three lists, next to a different name in one and a near match with a
    // trailing space in another. This shows both that each list is reached and that other names
    // are left alone.
    auto give = [](CRes& res) {
        res.m_arrMonthlyItems.Add(new CItem("駐輪場代"));
        res.m_arrMonthlyItems.Add(new CItem("共益費"));
        res.m_arrMoveInItems.Add(new CItem("駐輪場代"));
        res.m_arrRenewalItems.Add(new CItem("駐輪場代"));
        res.m_arrRenewalItems.Add(new CItem("駐輪場代 "));
    };
    // けやき荘 and rooms 101 and 201 are not given the item, which is why one building and one tenancy
    // are expected as changed below.
    EditBuilding(kAoba, [&](CBuilding& b) { give(b.m_res); });
    EditTenancy(kAoba102, [&](CCust& c) {
        give(c.m_res);
        c.m_arrBills.Add(Slip("00000101", CDate(2025, 6, 1), CDate(2025, 6, 30), 0));
        // The bill line carries the same name as the item, to show that renaming works on the
        // terms and not on bills already made.
        c.m_arrBills[0]->m_arrLines.Add(new CBill);
        c.m_arrBills[0]->m_arrLines[0]->m_strName = "駐輪場代";
    });
    Load();
    CAllBuildingJobs jobs(m_store);
    jobs.RenameItem("駐輪場代", "駐車場代");
    EXPECT_EQ(1, jobs.m_nBuildingsChanged);
    EXPECT_EQ(1, jobs.m_nTenanciesChanged) << "only the tenancy with the item is written";

    // The last n items: those added here, after the defaults new terms come with.
    auto last = [](const CItemArray& items, INT_PTR n) {
        // Counts back from the end, so with five items and n = 2 it returns items 3 and 4. The
        // list must hold at least n items, or the start index would be negative.
        std::vector<std::string> v;
        for (INT_PTR i = items.GetSize() - n; i < items.GetSize(); ++i)
            v.push_back(static_cast<LPCSTR>(items[i]->m_strName));
        return v;
    };
    const std::unique_ptr<CBuilding> pBuilding = Building(kAoba);
    const std::unique_ptr<CCust> pCust = Tenancy(kAoba102);
    for (const CRes* pRes : {&pBuilding->m_res, &pCust->m_res}) {
        EXPECT_EQ((std::vector<std::string>{"駐車場代", "共益費"}),
                  last(pRes->m_arrMonthlyItems, 2));
        EXPECT_EQ(std::vector<std::string>{"駐車場代"}, last(pRes->m_arrMoveInItems, 1));
        // Only the exact name: the one with a trailing space stays.
        EXPECT_EQ((std::vector<std::string>{"駐車場代", "駐輪場代 "}),
                  last(pRes->m_arrRenewalItems, 2));
    }
    EXPECT_EQ(CString("駐輪場代"), pCust->m_arrBills[0]->m_arrLines[0]->m_strName)
        << "a bill already made keeps its line";
}

// Each run reads the tenancies the start gave back and gives them back as it goes; a
// building that held its tenancies before (its rows are open) keeps them.
TEST_F(AllBuildingJobsTest, EveryRunGivesBackWhatItReadAndKeepsWhatWasHeld) {
    Load();
    CRes source;
    SetRules(source, {{10, 1000}});
    // The expected count says how many of the three tenancies the job should write. It makes sure
    // that the jobs with work to do really reached the records before the held tenancies are
    // counted.
    struct Case {
        const char* what;
        std::function<void(CAllBuildingJobs&)> run;
        int nTenanciesChanged;
    };
    // The cases share the same files and run in this order. The rename is expected to change all 3
    // tenancies although this test adds no item, so 共益費 is already in the terms the fixture gives
    // them. No bills or receipts are added, hence 0 for the last three.
    const Case cases[] = {
        {"rules", [&](CAllBuildingJobs& jobs) { jobs.CopyPenaltyRules(source); }, 3},
        {"rename", [](CAllBuildingJobs& jobs) { jobs.RenameItem("共益費", "管理費"); }, 3},
        {"receipts", [](CAllBuildingJobs& jobs) { jobs.CancelReceiptsOfDay(CDate(2025, 6, 1)); },
         0},
        {"bills", [](CAllBuildingJobs& jobs) { jobs.CancelNextMonthBills(CDate(2025, 7, 1)); }, 0},
        {"archive", [](CAllBuildingJobs& jobs) { jobs.ArchiveOldSlips(CDate(2025, 3, 16)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBuilding& aoba = *m_store.m_arrBuildings[0];
        CBuilding& keyaki = *m_store.m_arrBuildings[1];
        // Both buildings are loaded and メゾン青葉 is then released, so each case starts from the same
        // mix whatever the case before left: one building given back and one held.
        aoba.LoadTenants();
        keyaki.LoadTenants();
        ASSERT_TRUE(aoba.ReleaseTenants());
        // Of the three tenancies loaded, the two of メゾン青葉 have gone back, which leaves 201 as the
        // only one held.
        const INT_PTR nHeld = CountTenanciesHeld(m_store.m_arrBuildings);
        ASSERT_EQ(1, nHeld);
        {
            // The job lives in its own block, so the held tenancies are counted after its
            // destructor has run.
            CAllBuildingJobs jobs(m_store);
            c.run(jobs);
            EXPECT_EQ(c.nTenanciesChanged, jobs.m_nTenanciesChanged);
            EXPECT_TRUE(jobs.m_arrSkipped.IsEmpty());
        }
        EXPECT_EQ(nHeld, CountTenanciesHeld(m_store.m_arrBuildings));
        // The total alone could hide a swap between the buildings, so each one's state is checked
        // as well: the released one is released again and the held one is still held.
        EXPECT_TRUE(aoba.m_arrTenants.IsReleased());
        EXPECT_FALSE(keyaki.m_arrTenants.IsReleased());
    }
}

// Another PC changed the folder after the store was read: メゾン青葉 lists its rooms the
// other way round with a room 103 in front, and every tenancy file is edited, 201's while
// its older copy is held in memory. The run reads ahead in the order the store knew; each
// room still gets its own record as its file holds it now, and what the run read goes back.
TEST_F(AllBuildingJobsTest, ARunWorksOnTheFilesAsTheyAreNowWhateverOrderTheStoreKnew) {
    Load();
    // Only けやき荘 is loaded, so one tenancy is held. メゾン青葉 stays unread, and the store knows no more
    // of it than the room list from Load.
    m_store.m_arrBuildings[1]->LoadTenants();
    const INT_PTR nHeld = CountTenanciesHeld(m_store.m_arrBuildings);
    ASSERT_EQ(1, nHeld);
    // Writes the tenancy's own record. The building does not list room 103 until the edit that
    // follows.
    MakeTenancy(kAoba103, "メゾン青葉", "103", "高橋");
    EditBuilding(kAoba, [](CBuilding& b) {
        CRoom* pNew = new CRoom;
        pNew->m_nCustId = kAoba103;
        pNew->m_strRoomNo = "103";
        pNew->m_strName = "高橋";
        // The two old rooms are kept by pointer before the list is emptied and are then added
        // again, so this relies on RemoveAll leaving the objects alive. The file ends up with 103,
        // 102, 101 while the store still has 101, 102.
        CRoom* p101 = b.m_arrRooms[0];
        CRoom* p102 = b.m_arrRooms[1];
        b.m_arrRooms.RemoveAll();
        for (CRoom* pRoom : {pNew, p102, p101})
            b.m_arrRooms.Add(pRoom);
    });
    // The names are compared after the run. If a record read for one room were written to another
    // room's file, the item would still look renamed, but the tenant's name would be wrong.
    const std::map<DWORD, CString> tenants = {{kAoba101, "山田太郎"},
                                              {kAoba102, "佐藤花子"},
                                              {kAoba103, "高橋"},
                                              {kKeyaki201, "鈴木一郎"}};
    for (const auto& t : tenants)
        EditTenancy(t.first,
                    [](CCust& c) { c.m_res.m_arrMonthlyItems.Add(new CItem("町内会費")); });
    // Saved within the second the held copy was read in: its time is put later, as another
    // PC's save a moment after would leave it.
    const timespec later[2] = {{time(nullptr) + 10, 0}, {time(nullptr) + 10, 0}};
    // The array sets the access time and the modification time, both ten seconds ahead, so the
    // file counts as newer than the held copy of 201.
    ASSERT_EQ(0, utimensat(AT_FDCWD, OsFile("5E000021.TVL").c_str(), later, 0));

    {
        CAllBuildingJobs jobs(m_store);
        jobs.RenameItem("町内会費", "自治会費");
        EXPECT_TRUE(jobs.m_arrSkipped.IsEmpty());
        // The fourth is room 103, which the store did not know when it was loaded. Room 201 counts
        // as well although its held copy lacks 町内会費, which is possible only if its file is read
        // again.
        EXPECT_EQ(4, jobs.m_nTenanciesChanged);
    }
    for (const auto& t : tenants) {
        const std::unique_ptr<CCust> pCust = Tenancy(t.first);
        const CItemArray& items = pCust->m_res.m_arrMonthlyItems;
        ASSERT_GT(items.GetSize(), 0);
        // The item was appended by the edit above, so it is the last one in the list.
        EXPECT_EQ(CString("自治会費"), items[items.GetSize() - 1]->m_strName)
            << std::hex << t.first;
        EXPECT_EQ(t.second, pCust->m_strName) << std::hex << t.first;
    }
    EXPECT_EQ(nHeld, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_TRUE(m_store.m_arrBuildings[0]->m_arrTenants.IsReleased());
}

// Another PC holds room 102: it is named, left as it was, and the rest is done.
TEST_F(AllBuildingJobsTest, ATenancyAnotherPcHoldsIsNamedAndLeftWhileTheRestIsDone) {
    // All three tenancies get the item, so the one left out below is left out because of the lock
    // and not for want of anything to rename.
    for (DWORD nId : {kAoba101, kAoba102, kKeyaki201})
        EditTenancy(nId, [](CCust& c) { c.m_res.m_arrMonthlyItems.Add(new CItem("町内会費")); });
    // The peer has a store of its own and sends L once it holds the room, or F if any step failed.
    // It then waits in Hear, which keeps the lock in place while the test runs the job.
    StoreTest::CPeer peer([](StoreTest::CPeer& self) {
        CBuildingStore store;
        store.LoadAll();
        store.SortByNumber();
        CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
        int nRoom = -1;
        // LockTenant takes an index into the room list, so the room is looked up by its tenancy
        // id. If the building could not be locked, the loop does not run and nRoom stays -1, which
        // leads to F.
        for (INT_PTR i = 0; pBuilding && i < pBuilding->m_arrRooms.GetSize(); ++i)
            if (pBuilding->m_arrRooms[i]->m_nCustId == kAoba102)
                nRoom = static_cast<int>(i);
        if (pBuilding)
            pBuilding->LoadTenants();
        self.Tell(pBuilding && nRoom >= 0 && pBuilding->LockTenant(nRoom) ? 'L' : 'F');
        self.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    // Read once the peer has its lock and before the job runs, so the comparison below shows
    // whether the job touched this file.
    const std::string held = Bytes(OsFile("5E000012.TVL"));

    Load();
    GiveUpWhenBusy();
    CAllBuildingJobs jobs(m_store);
    jobs.RenameItem("町内会費", "自治会費");
    // The record is named as building, colon, room. Exactly one entry means that the user was
    // asked once and for this room alone.
    EXPECT_EQ(std::vector<CString>{"メゾン青葉:102"}, m_busyNames);
    ASSERT_EQ(1, jobs.m_arrSkipped.GetSize());
    EXPECT_EQ(CString("メゾン青葉:102"), jobs.m_arrSkipped[0]);
    EXPECT_NE(-1, jobs.GetSkippedText().Find("メゾン青葉:102"));
    // Rooms 101 and 201. The walk therefore goes on past the busy room and into the next building.
    EXPECT_EQ(2, jobs.m_nTenanciesChanged);
    EXPECT_EQ(held, Bytes(OsFile("5E000012.TVL")));
    for (DWORD nId : {kAoba101, kKeyaki201})
        EXPECT_EQ(CString("自治会費"), Tenancy(nId)->m_res.m_arrMonthlyItems.GetAt(
                                          Tenancy(nId)->m_res.m_arrMonthlyItems.GetSize() - 1)
                                          ->m_strName);
    EXPECT_EQ(0, peer.Exit());
}

// Today is 2025-06-16: next month is July.
TEST_F(AllBuildingJobsTest, NextMonthsUnpaidNewestBillGoesWithItsSlips) {
    const CDate june(2025, 6, 1), july(2025, 7, 1), august(2025, 8, 1);
    // The one room whose bill should go: its newest bill is the unpaid one of July. The June slip
    // A-6 sits beside A-7 to show that only the slips of the cancelled bill go with it.
    EditTenancy(kAoba101, [&](CCust& c) {
        c.m_arrBills.Add(Slip("A-6", june, CDate(2025, 6, 30), kPaid));
        c.m_arrBills.Add(Slip("A-7", july, CDate(2025, 7, 31), 0));
        c.m_arrOwnerSlips.Add(Slip("A-7", july, CDate(2025, 7, 31), 0, kAoba101));
        c.m_arrFeeSlips.Add(Slip("A-7", july, CDate(2025, 7, 31), 0, kAoba101));
        c.m_arrFeeSlips.Add(Slip("A-6", june, CDate(2025, 6, 30), 0, kAoba101));
    });
    // Paid already: it stays.
    EditTenancy(kAoba102, [&](CCust& c) {
        c.m_arrBills.Add(Slip("B-7", july, CDate(2025, 7, 31), kPaid));
    });
    // Unpaid, but not the newest: it stays.
    EditTenancy(kKeyaki201, [&](CCust& c) {
        c.m_arrBills.Add(Slip("K-7", july, CDate(2025, 7, 31), 0));
        c.m_arrBills.Add(Slip("K-8", august, CDate(2025, 8, 31), 0));
    });
    // The building's lists hold slips of both rooms. B-7 has the same month and due date as A-7
    // but belongs to room 102, whose paid bill stays, so the slips cannot be picked by month
    // alone.
    EditBuilding(kAoba, [&](CBuilding& b) {
        b.m_arrOwnerSlips.Add(Slip("A-7", july, CDate(2025, 7, 31), 0, kAoba101));
        b.m_arrOwnerSlips.Add(Slip("B-7", july, CDate(2025, 7, 31), 0, kAoba102));
        b.m_arrFeeSlips.Add(Slip("A-7", july, CDate(2025, 7, 31), 0, kAoba101));
        b.m_arrFeeSlips.Add(Slip("A-6", june, CDate(2025, 6, 30), 0, kAoba101));
    });
    Load();
    CAllBuildingJobs jobs(m_store);
    jobs.CancelNextMonthBills(july);
    EXPECT_TRUE(jobs.m_arrSkipped.IsEmpty());
    EXPECT_EQ(1, jobs.m_nTenanciesChanged);

    const std::unique_ptr<CCust> pA = Tenancy(kAoba101);
    EXPECT_EQ(std::vector<std::string>{"A-6"}, Numbers(pA->m_arrBills));
    EXPECT_TRUE(Numbers(pA->m_arrOwnerSlips).empty());
    EXPECT_EQ(std::vector<std::string>{"A-6"}, Numbers(pA->m_arrFeeSlips));
    // The cancellation also leaves a note in the history of the tenancy.
    EXPECT_NE(-1, pA->m_strHistory.Find("一括で請求書を取り消しました"));
    const std::unique_ptr<CBuilding> pBuilding = Building(kAoba);
    // A-7 has left both lists of the building as well, so the job writes the building's record and
    // not just the tenancy's.
    EXPECT_EQ(std::vector<std::string>{"B-7"}, Numbers(pBuilding->m_arrOwnerSlips));
    EXPECT_EQ(std::vector<std::string>{"A-6"}, Numbers(pBuilding->m_arrFeeSlips));
    EXPECT_EQ(std::vector<std::string>{"B-7"}, Numbers(Tenancy(kAoba102)->m_arrBills));
    EXPECT_EQ((std::vector<std::string>{"K-7", "K-8"}), Numbers(Tenancy(kKeyaki201)->m_arrBills));
}

// Two receipts of 2025-06-16 in room 101 (by two methods) count once, its bill opens again
// and the owner slip the settlement had taken comes back from the building; room 201's
// receipt of the day before stays.
TEST_F(AllBuildingJobsTest, EveryReceiptOfTheDayIsCancelledAndEachTenancyCountsOnce) {
    const CDate day(2025, 6, 16);
    EditTenancy(kAoba101, [&](CCust& c) {
        c.m_arrBills.Add(Slip("A-5", CDate(2025, 5, 1), CDate(2025, 5, 31), kPaid));
        c.m_arrReceipts.Add(Receipt(day, "A-5", 26500));
        c.m_arrReceipts.Add(Receipt(day, "A-5", 26500));
        // Each receipt covers half of the bill, 2 x 26500 = 53000. They differ only in their
        // method, 1 and 2, so a job that grouped by method would count this tenancy twice.
        for (INT_PTR r = 0; r < 2; ++r) {
            c.m_arrReceipts[r]->m_nAppliedBills = 26500;
            c.m_arrReceipts[r]->m_nMethod = static_cast<BYTE>(r + 1);
        }
    });
    EditBuilding(kAoba, [&](CBuilding& b) {
        // The owner slip starts in the building, marked with the id of room 101, and not in the
        // tenancy. This is the state after a settlement that cancelling has to undo.
        b.m_arrOwnerSlips.Add(Slip("A-5", CDate(2025, 5, 1), CDate(2025, 5, 31), 0, kAoba101));
    });
    EditTenancy(kKeyaki201, [&](CCust& c) {
        c.m_arrBills.Add(Slip("K-5", CDate(2025, 5, 1), CDate(2025, 5, 31), kPaid));
        c.m_arrReceipts.Add(Receipt(CDate(2025, 6, 15), "K-5", 53000));
        c.m_arrReceipts[0]->m_nAppliedBills = 53000;
    });
    Load();
    // The hooks below are lambdas without captures and cannot reach m_store through this, so they
    // go through a static pointer. It is set anew on every run because the fixture, and its store
    // with it, is a new object each time.
    static CBuildingStore* s_pStore;
    s_pStore = &m_store;
    ledgertest::BuildingHooks hooks;
    // Finds the building by looking for the tenancy's id in the room lists of the store under
    // test, and returns null if no room has it. The pointer is into the store, so the job and the
    // hook work on the same object.
    CCust::s_pfnFindBuilding = [](const CCust& cust) -> CBuilding* {
        for (INT_PTR b = 0; b < s_pStore->m_arrBuildings.GetSize(); ++b)
            for (INT_PTR r = 0; r < s_pStore->m_arrBuildings[b]->m_arrRooms.GetSize(); ++r)
                if (s_pStore->m_arrBuildings[b]->m_arrRooms[r]->m_nCustId == cust.m_nCustId)
                    return s_pStore->m_arrBuildings[b];
        return nullptr;
    };
    // Looks the building up again and locks it by its index in the same store, so the edit lock
    // belongs to the store the job is walking.
    CCust::s_pfnLockBuilding = [](const CCust& cust) {
        return s_pStore->LockBuilding(s_pStore->IndexOf(CCust::s_pfnFindBuilding(cust)), TRUE,
                                      TRUE);
    };
    CCust::s_pfnUnlockBuilding = [](CBuilding* p) { s_pStore->UnlockBuilding(p); };

    CAllBuildingJobs jobs(m_store);
    jobs.CancelReceiptsOfDay(day);
    // Counts tenancies and not receipts: two receipts were cancelled, both in room 101.
    EXPECT_EQ(1, jobs.m_nCounted);
    EXPECT_TRUE(jobs.m_arrSkipped.IsEmpty());
    const std::unique_ptr<CCust> pA = Tenancy(kAoba101);
    EXPECT_EQ(0, pA->m_arrReceipts.GetSize());
    EXPECT_FALSE(pA->m_arrBills[0]->m_nState & kPaid) << "the bill is open again";
    EXPECT_EQ(std::vector<std::string>{"A-5"}, Numbers(pA->m_arrOwnerSlips))
        << "the owner slip came back from the building";
    // Together with the check above this shows a move: the slip is in the tenancy and no longer in
    // the building, so it exists once.
    EXPECT_TRUE(Numbers(Building(kAoba)->m_arrOwnerSlips).empty());
    const std::unique_ptr<CCust> pK = Tenancy(kKeyaki201);
    EXPECT_EQ(std::vector<std::string>{"6/15"}, Dates(pK->m_arrReceipts));
    // The receipt of 6/15 stays, and so its bill must stay paid.
    EXPECT_TRUE(pK->m_arrBills[0]->m_nState & kPaid);
}

// A building whose edit lock is refused keeps the room's receipt, and the room is named with
// the others the run left, not only in a box of its own.
TEST_F(AllBuildingJobsTest, AReceiptWhoseBuildingCannotBeEditedStaysAndItsRoomIsNamed) {
    const CDate day(2025, 6, 16);
    EditTenancy(kAoba101, [&](CCust& c) {
        c.m_arrBills.Add(Slip("A-5", CDate(2025, 5, 1), CDate(2025, 5, 31), kPaid));
        c.m_arrReceipts.Add(Receipt(day, "A-5", 53000));
        c.m_arrReceipts[0]->m_nAppliedBills = 53000;
    });
    Load();
    static CBuildingStore* s_pStore;
    s_pStore = &m_store;
    ledgertest::BuildingHooks hooks;
    // The building is found, so the run fails at the lock and not at the lookup. A fixed answer is
    // enough because room 101 is the only one with a receipt.
    CCust::s_pfnFindBuilding = [](const CCust&) { return s_pStore->m_arrBuildings[0]; };
    // Another PC keeps the building: the user gave up waiting for it.
    CCust::s_pfnLockBuilding = [](const CCust&) -> CBuilding* { return nullptr; };
    CCust::s_pfnUnlockBuilding = [](CBuilding*) {};
    AfxGetScriptedMessageBox().ClearShown();

    CAllBuildingJobs jobs(m_store);
    jobs.CancelReceiptsOfDay(day);
    // The receipt was found but not cancelled, so the tenancy must not be counted.
    EXPECT_EQ(0, jobs.m_nCounted);
    ASSERT_EQ(1, jobs.m_arrSkipped.GetSize());
    EXPECT_NE(-1, jobs.m_arrSkipped[0].Find("101")) << (LPCSTR)jobs.m_arrSkipped[0];
    EXPECT_NE(-1, jobs.GetSkippedText().Find(jobs.m_arrSkipped[0]));
    const std::unique_ptr<CCust> pA = Tenancy(kAoba101);
    // Receipt and bill are checked together: dropping the receipt while the bill stays paid, or
    // opening the bill while the receipt stays, would leave the record contradicting itself.
    EXPECT_EQ(1, pA->m_arrReceipts.GetSize());
    EXPECT_TRUE(pA->m_arrBills[0]->m_nState & kPaid);
}

// The day is cut to the length of each month on the way and does not grow back: from 31 May it
// becomes 30 in April, stays 30 in March and ends as 28 in February. The other cases cover a leap
// year, the step from January into the year before, and 0 or negative months, which give today.
TEST(ArchiveCutoffTest, MonthsBackLowerTheDayToEachMonthPassed) {
    const struct {
        CDate today;
        int months;
        CDate cutoff;
    } kCases[] = {
        {CDate(2025, 5, 31), 3, CDate(2025, 2, 28)}, // 30 April, 30 March, 28 February
        {CDate(2024, 3, 31), 1, CDate(2024, 2, 29)},
        {CDate(2025, 1, 15), 1, CDate(2024, 12, 15)},
        {CDate(2025, 6, 16), 0, CDate(2025, 6, 16)},
        {CDate(2025, 6, 16), -2, CDate(2025, 6, 16)},
    };
    for (const auto& c : kCases) {
        const CDate got = ArchiveCutoff(c.today, c.months);
        EXPECT_TRUE(got.IsSame(c.cutoff)) << c.months << ": " << got.m_nYear << "/"
                                          << got.m_nMonth << "/" << got.m_nDay;
    }
}

TEST(ReadDayTextTest, AnUnreadableDateIsRefusedWithAMessage) {
    // A known starting value, which shows that a refused text leaves the caller's date as it was.
    CDate date(2000, 1, 1);
    for (const char* text : {"", "あした", "令和"}) {
        // Cleared for each text, so the count of one below means one message for each refusal.
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_FALSE(ReadDayText(text, date)) << text;
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("日付の指定が不正です"), AfxGetScriptedMessageBox().GetShown()[0].text);
        EXPECT_TRUE(date.IsSame(CDate(2000, 1, 1)));
    }
    EXPECT_TRUE(ReadDayText("2025/6/16", date));
    EXPECT_TRUE(date.IsSame(CDate(2025, 6, 16)));
}

// The cutoff is 2025-03-16 (three months before today).
class ArchiveTest : public AllBuildingJobsTest {
protected:
    // The slips and the older archive are written before Load at the end, so every test of this
    // class starts with a store that has read them.
    void SetUp() override {
        AllBuildingJobsTest::SetUp();
        EditBuilding(kAoba, [](CBuilding& b) {
            // One slip for each side of the rule: before the cutoff and closed, before it but
            // open, closed but after it. Only the first may move. The remittances name no bill, so
            // for them the date decides: 10 February goes and 10 April stays.
            b.m_arrFeeSlips.Add(Slip("old closed", CDate(2025, 1, 1), CDate(2025, 1, 31), kPaid));
            b.m_arrFeeSlips.Add(Slip("old open", CDate(2025, 1, 1), CDate(2025, 1, 31), 0));
            b.m_arrFeeSlips.Add(Slip("new closed", CDate(2025, 5, 1), CDate(2025, 5, 31), kPaid));
            b.m_arrRemittances.Add(Receipt(CDate(2025, 2, 10), "", 40000));
            b.m_arrRemittances.Add(Receipt(CDate(2025, 4, 10), "", 40000));
        });
        EditTenancy(kAoba101, [](CCust& c) {
            // B1 is paid and B2 is open. The receipt of 1 February names only B1 and can move with
            // it, while that of 20 February also names B2 and has to stay despite its date. The
            // one of 1 May names no bill but is later than the cutoff.
            c.m_arrBills.Add(Slip("B1", CDate(2025, 1, 1), CDate(2025, 1, 31), kPaid));
            c.m_arrBills.Add(Slip("B2", CDate(2025, 2, 1), CDate(2025, 2, 28), 0));
            c.m_arrReceipts.Add(Receipt(CDate(2025, 2, 1), "B1", 53000));
            c.m_arrReceipts.Add(Receipt(CDate(2025, 2, 20), "B1,B2", 1000));
            c.m_arrReceipts.Add(Receipt(CDate(2025, 5, 1), "", 1000));
        });
        // An archive that holds another building's group already.
        CBuildingArchive archive;
        // The group is for けやき荘, which has nothing to move in these tests, so it should come
        // through a run unchanged and still be first in the archive.
        CPayBuilding* pOther = new CPayBuilding;
        pOther->m_nBuildingId = kKeyaki;
        pOther->m_arrFeeSlips.Add(Slip("archived", CDate(2024, 1, 1), CDate(2024, 1, 31), kPaid));
        archive.m_arrBuildings.Add(pOther);
        EXPECT_TRUE(archive.Save());
        Load();
    }
    const CDate m_cutoff = CDate(2025, 3, 16);
};

TEST_F(ArchiveTest, OldClosedSlipsMoveAndWhatStillNamesAnOpenBillStays) {
    CAllBuildingJobs jobs(m_store);
    ASSERT_TRUE(jobs.ArchiveOldSlips(m_cutoff));
    // けやき荘 and rooms 102 and 201 have no slips that could move, so one building and one tenancy
    // are counted.
    EXPECT_EQ(1, jobs.m_nBuildingsChanged);
    EXPECT_EQ(1, jobs.m_nTenanciesChanged);

    const std::unique_ptr<CBuilding> pBuilding = Building(kAoba);
    // The slips left in the record and those in the archive below add up to what SetUp wrote, so
    // nothing is lost and nothing is in both places.
    EXPECT_EQ((std::vector<std::string>{"old open", "new closed"}),
              Numbers(pBuilding->m_arrFeeSlips));
    EXPECT_EQ(std::vector<std::string>{"4/10"}, Dates(pBuilding->m_arrRemittances));
    const std::unique_ptr<CCust> pCust = Tenancy(kAoba101);
    EXPECT_EQ(std::vector<std::string>{"B2"}, Numbers(pCust->m_arrBills));
    EXPECT_EQ((std::vector<std::string>{"2/20", "5/1"}), Dates(pCust->m_arrReceipts));

    CBuildingArchive buildings;
    ASSERT_TRUE(buildings.Load());
    ASSERT_EQ(2, buildings.m_arrBuildings.GetSize());
    EXPECT_EQ(kKeyaki, buildings.m_arrBuildings[0]->m_nBuildingId);
    const CPayBuilding& aoba = *buildings.m_arrBuildings[1]; // appended at the end
    EXPECT_EQ(kAoba, aoba.m_nBuildingId);
    EXPECT_EQ(std::vector<std::string>{"old closed"}, Numbers(aoba.m_arrFeeSlips));
    EXPECT_EQ(std::vector<std::string>{"2/10"}, Dates(aoba.m_arrRemittances));
    CCustArchive custs;
    ASSERT_TRUE(custs.Load());
    // Tenancies from which nothing moved get no group of their own in the archive.
    ASSERT_EQ(1, custs.m_arrCusts.GetSize());
    EXPECT_EQ(kAoba101, custs.m_arrCusts[0]->m_nCustId);
    EXPECT_EQ(std::vector<std::string>{"B1"}, Numbers(custs.m_arrCusts[0]->m_arrBills));
    EXPECT_EQ(std::vector<std::string>{"2/1"}, Dates(custs.m_arrCusts[0]->m_arrReceipts));

    // A second run finds nothing to move and archives nothing twice.
    const auto before = Files();
    CAllBuildingJobs again(m_store);
    ASSERT_TRUE(again.ArchiveOldSlips(m_cutoff));
    EXPECT_EQ(0, again.m_nBuildingsChanged);
    EXPECT_EQ(0, again.m_nTenanciesChanged);
    EXPECT_EQ(before, Files());
}

// The archive cannot be written: every slip stays in its record, and nothing else is
// written either.
TEST_F(ArchiveTest, AFailingArchiveWriteLeavesEverySlipInPlace) {
    const auto before = Files();
    {
        // The limit ends with this block, before the files are read for the comparison.
        StoreTest::CWriteLimit limit(64);
        CAllBuildingJobs jobs(m_store);
        EXPECT_FALSE(jobs.ArchiveOldSlips(m_cutoff));
        // The archive has to be written before the slips leave their records. The other way round,
        // a failed write would lose them, and the counters and files checked here would show
        // records already cut.
        EXPECT_EQ(0, jobs.m_nBuildingsChanged);
        EXPECT_EQ(0, jobs.m_nTenanciesChanged);
    }
    EXPECT_EQ(before, Files());
    EXPECT_EQ(3, Building(kAoba)->m_arrFeeSlips.GetSize());
    EXPECT_EQ(2, Tenancy(kAoba101)->m_arrBills.GetSize());
}


// Another PC is archiving too: it holds an archive from its reading to its writing back, so
// this run waits for it; given up, nothing is archived and every slip stays in its record.
TEST_F(ArchiveTest, AnArchiveAnotherPcIsFillingIsWaitedFor) {
    // Each archive file is blocked in turn. The snapshot is taken anew in every round, so a round
    // is compared only with its own starting point.
    for (const char* name : {"ARCHIVE.DAT", "ARCHIVE.CUT"}) {
        SCOPED_TRACE(name);
        const auto before = Files();
        // The peer takes the lock, reports it and waits in Hear. The lock is a local of the
        // lambda, so it is held until the peer is let go.
        StoreTest::CPeer peer([name](StoreTest::CPeer& self) {
            CSharedListLock lock;
            self.Tell(lock.Acquire(ArchiveFilePath(name), "") ? 'L' : 'x');
            self.Hear();
        });
        ASSERT_EQ('L', peer.Hear());
        // The names collected in the round before would otherwise still be there, and the check
        // for exactly one prompt would fail.
        m_busyNames.clear();
        GiveUpWhenBusy();
        AfxGetScriptedMessageBox().ClearShown();
        CAllBuildingJobs jobs(m_store);
        EXPECT_FALSE(jobs.ArchiveOldSlips(m_cutoff));
        ASSERT_EQ(1u, m_busyNames.size());
        EXPECT_EQ(CString("伝票の保管ファイル(") + name + ")", m_busyNames[0]);
        // The last message shown is the one checked, so other messages before it would not disturb
        // the test.
        ASSERT_FALSE(AfxGetScriptedMessageBox().GetShown().empty());
        EXPECT_EQ(CString("伝票の保管ファイル(") + name + ")を使えないため、伝票を保管できませんでした。",
                  AfxGetScriptedMessageBox().GetShown().back().text);
        peer.Exit();
        // With ARCHIVE.DAT held, the run must stop before any file changes, so the whole folder is
        // compared. With ARCHIVE.CUT held, only the tenancy's bills are checked, since that round
        // does not compare the building's side.
        if (CString(name) == "ARCHIVE.DAT") {
            EXPECT_EQ(before, Files());
            EXPECT_EQ(3, Building(kAoba)->m_arrFeeSlips.GetSize());
        }
        EXPECT_EQ(2, Tenancy(kAoba101)->m_arrBills.GetSize());
    }
}

} // namespace
