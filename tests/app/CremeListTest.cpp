// The complaint reception list over buildings on the disk: what it opens on, the filters and
// a header click, deleting with the question, editing and deleting while another PC changes
// the building's jobs, a new job for one of two buildings of one name, the export through
// the period dialog, the window's place, and the payment book left alone when nothing was
// paid (the clock stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bank/ManagePayOutSource.h"
#include "maintenance/CremeList.h"
#include "maintenance/MaintJobEdit.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "resources/tavelin/cremelist_ids.h"
#include "resources/tavelin/maintenance_ids.h"
#include "resources/tavelin/picker_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"

// Drives the list dialog through scripts queued with the dialog driver, then checks three things:
// the grid, the messages shown and the building files read back through a new store. Run loads the
// store and opens the list through the document, so rows reflect the disk as it was at that
// moment. CPeer plays the second PC, and one-letter messages between the two sides fix the order
// of their steps. Scripts and answers have to be queued before the click that needs them, because
// the dialogs open inside that click.
extern CTavelinApp theApp;

namespace {

using StoreTest::CPeer;

// Received dates are counted back from this day, so it has to agree with the test clock: the today
// colour and the export's default period are both checked against it.
const CDate kToday(2025, 6, 16);

// The caller owns the new job until it is added to a building's array. A job three days old is
// received on 2025-06-13; done date, vendor and state keep the defaults of CCleme.
CCleme* Complaint(const char* building, const char* subject, int nDaysAgo) {
    CCleme* p = new CCleme;
    p->m_strBuildingName = building;
    p->m_strTenantName = "山田太郎";
    p->m_strRoomNo = "101";
    p->m_strSubject = subject;
    p->m_dateReceived = *kToday.SubtractDays(nDaysAgo);
    return p;
}

// The job editor the list is given: edits set the subject, a new job is a complaint handed to
// a vendor under a wrong building name.
struct EditorCalls {
    // The start values are ones TestEditor never leaves behind: a new job arrives with index -1,
    // so -2 still means that the editor was not called.
    int nCalls = 0;
    int nKind = -1;
    int nIndex = -2;
} g_editor;

// Stands in for the real editor through CCremeList::s_pfnEditJob and works directly on the
// building it is handed. A negative index appends a job, any other index changes that job in
// place. The new job carries a vendor but no state, and a building name that is wrong on purpose,
// so a test can see what the list itself fills in afterwards.
BOOL TestEditor(CWnd*, CBuilding* pBuilding, int nKind, int nIndex) {
    ++g_editor.nCalls;
    g_editor.nKind = nKind;
    g_editor.nIndex = nIndex;
    CClemeArray& list = pBuilding->m_maintenance.m_arrCleme;
    if (nIndex < 0) {
        CCleme* p = Complaint("ちがう建物", "新規の水漏れ", 0);
        p->m_strVendor = "水道屋";
        list.Add(p);
        return TRUE;
    }
    list[nIndex]->m_strSubject += "（済）";
    list[nIndex]->m_dateDone = kToday;
    return TRUE;
}

// Gives each test the same three buildings: five open complaints in the first two and one finished
// complaint in the third. That is where the counts of 5 and 6 rows in the tests come from.
class CremeListTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxResetUiState();
        // Strict mode is set after the reset, and the test that resets between its cases sets it
        // again in the same order.
        AfxGetDialogDriver().SetStrict(TRUE);
        // The editor is a static pointer, so it outlives the fixture; TearDown puts
        // EditMaintenanceJob back for the tests that follow.
        CCremeList::s_pfnEditJob = TestEditor;
        g_editor = EditorCalls();
        // Two buildings share a name; the third is older work, all of it finished.
        WriteBuilding(1, "メゾン青葉", {{"一", 0}, {"二", 3}, {"三", 8}, {"四", 11}});
        WriteBuilding(2, "メゾン青葉", {{"五", 1}});
        WriteBuilding(3, "けやき荘", {{"六", 20}}, TRUE);
    }
    void TearDown() override {
        CCremeList::s_pfnEditJob = EditMaintenanceJob;
        AfxResetUiState();
        StoreTest::Fixture::TearDown();
    }

    struct Job {
        const char* subject;
        int nDaysAgo;
    };
    // Builds the building in memory and saves it under its id, which lets a test write building 1
    // again to undo what an earlier case did to it. With bDone set, each job is finished today,
    // whatever its age.
    void WriteBuilding(DWORD nId, const char* name, std::initializer_list<Job> jobs,
                       BOOL bDone = FALSE) {
        CBuilding building;
        building.m_nBuildingId = nId;
        building.m_res.m_strBuildingName = name;
        for (const Job& job : jobs) {
            CCleme* p = Complaint(name, job.subject, job.nDaysAgo);
            if (bDone)
                p->m_dateDone = kToday;
            building.m_maintenance.m_arrCleme.Add(p);
        }
        ASSERT_EQ(1, building.SaveToFile());
    }
    // The subjects of a building's complaints as its file holds them.
    std::vector<CString> OnDisk(DWORD nId) {
        // A store of its own reads the files again, so the result does not depend on what m_doc
        // still holds in memory.
        CBuildingStore store;
        store.LoadAll();
        std::vector<CString> subjects;
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
            const CBuilding* p = store.m_arrBuildings[b];
            if (p->m_nBuildingId != nId)
                continue;
            for (INT_PTR i = 0; i < p->m_maintenance.m_arrCleme.GetSize(); ++i)
                subjects.push_back(p->m_maintenance.m_arrCleme[i]->m_strSubject);
        }
        return subjects;
    }
    // LockBuilding and m_arrBuildings take a position in the store, not a building id. This turns
    // the id into that position, or -1 when the building is not there.
    static int IndexOf(CBuildingStore& store, DWORD nId) {
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            if (store.m_arrBuildings[b]->m_nBuildingId == nId)
                return static_cast<int>(b);
        return -1;
    }
    // Another PC: on 'g' it locks building 1 and runs the change, then answers 'd'.
    static void OtherPc(CPeer& peer, void (*change)(CMaintenance&)) {
        if (peer.Hear() != 'g')
            return;
        // Loaded after the signal, so this side starts from the file as it stands then, while the
        // list under test already has its rows.
        CBuildingStore store;
        store.LoadAll();
        CBuilding* p = store.LockBuilding(IndexOf(store, 1), TRUE, TRUE);
        // The exit codes tell the failures apart when the test checks other.Exit(): 2 means the
        // lock was not obtained, 3 that unlocking failed.
        if (!p)
            _exit(2);
        change(p->m_maintenance);
        // The flag has to be set before UnlockBuilding, which is the step that puts the change on
        // the disk; 'd' is sent after it, so whoever hears it can rely on the new file.
        p->m_dwFlags |= RECORD_MODIFIED;
        if (!store.UnlockBuilding(p))
            _exit(3);
        peer.Tell('d');
    }

    // Opens the list by way of OnClemeList and runs the script inside it. A script that does not
    // close the dialog has it closed with IDOK, since the modal call would not return otherwise.
    // The last check fails if a queued dialog script was never used, which catches a dialog that
    // should have opened and did not.
    void Run(const std::function<void(CCremeList&)>& script) {
        m_doc.m_buildingStore.LoadAll();
        AfxGetDialogDriver().OnDialog(IDD_CREME_LIST, [script](CDialog& d) {
            script(static_cast<CCremeList&>(d));
            if (!d.IsEnded())
                d.EndDialog(IDOK);
        });
        m_doc.OnClemeList();
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    static std::vector<CString> Column(CCremeList& d, int nCol) {
        std::vector<CString> texts;
        for (int i = 0; i < d.m_grid.GetItemCount(); ++i)
            texts.push_back(d.m_grid.GetItemText(i, nCol));
        return texts;
    }
    // Column 4 holds the subject. The result counts data rows from 0, without the header row.
    static int RowOf(CCremeList& d, const char* subject) {
        for (int i = 0; i < d.m_grid.GetItemCount(); ++i)
            if (d.m_grid.GetItemText(i, 4) == subject)
                return i;
        return -1;
    }
    // The assertion returns from Click alone: after a failed click the calling script still runs
    // on.
    static void Click(CWnd& d, int nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click()) << nID;
    }
    static void Select(CCremeList& d, std::initializer_list<const char*> subjects) {
        for (const char* s : subjects)
            d.m_grid.SetItemState(RowOf(d, s), LVIS_SELECTED, LVIS_SELECTED);
    }
    // Edits the row under the mouse, as the list does. Mouse rows count the header as row 0, so
    // the first job, item 0, is mouse row 1.
    static void Edit(CCremeList& d, const char* subject) {
        d.m_grid.m_nMouseRow = RowOf(d, subject) + 1;
        Click(d, IDC_CREME_EDIT);
    }

    CTavelinDoc m_doc;
};

TEST_F(CremeListTest, OpensOnTheOpenJobsAndFiltersAndSortsThem) {
    Run([](CCremeList& d) {
        EXPECT_EQ(CString("クレーム受付一覧"), [&] {
            CString s;
            d.GetWindowText(s);
            return s;
        }());
        EXPECT_EQ((std::vector<CString>{"一", "二", "三", "四", "五"}), Column(d, 4));
        EXPECT_EQ(CString("山田太郎(101)"), d.m_grid.GetItemText(0, 2));
        Click(d, IDC_CREME_SHOW_DONE);
        EXPECT_EQ(6, d.m_grid.GetItemCount()) << "finished jobs too";
        // A building name and a subject joined by a full-width space: the one row left fits both
        // words, each in a different column.
        d.SetDlgItemText(IDC_CREME_SEARCH, "けやき荘　六");
        Click(d, IDC_CREME_RUN);
        EXPECT_EQ((std::vector<CString>{"六"}), Column(d, 4));
        // The search button is not clicked after the field is emptied. The five rows further down
        // show that the check boxes read the field again themselves.
        d.SetDlgItemText(IDC_CREME_SEARCH, "");
        // All jobs on the disk are complaints, so switching that kind off leaves an empty grid.
        Click(d, IDC_CREME_SHOW_CLEME);
        EXPECT_EQ(0, d.m_grid.GetItemCount());
        Click(d, IDC_CREME_SHOW_CLEME);
        Click(d, IDC_CREME_SHOW_DONE);
        EXPECT_EQ(5, d.m_grid.GetItemCount());
        // A header click sorts by the date, up; the second click down.
        d.m_grid.m_nMouseCol = 3;
        d.SendMessage(WM_COMMAND, IDC_CREME_SORT, 0);
        // Ages of 11, 8, 3, 1 and 0 days give the oldest first. 五 belongs to building 2 and lands
        // between jobs of building 1, so the sort runs across buildings.
        EXPECT_EQ((std::vector<CString>{"四", "三", "二", "五", "一"}), Column(d, 4));
        d.SendMessage(WM_COMMAND, IDC_CREME_SORT, 0);
        EXPECT_EQ((std::vector<CString>{"一", "五", "二", "三", "四"}), Column(d, 4));
        // GetCell reads the current cell. Row 1 is the first row under the header, which after the
        // descending sort is 一, received today.
        d.m_grid.m_nRow = d.m_grid.m_nRowSel = 1;
        d.m_grid.m_nCol = d.m_grid.m_nColSel = 0;
        EXPECT_EQ(0xF8F8F8u, d.m_grid.GetCell()->m_crBack) << "taken in today";
    });
}

TEST_F(CremeListTest, DeletingAsksFirstAndTheOtherRowsStayOnTheirJobs) {
    // Answers are used in the order queued: No for the first click on delete, Yes for the second.
    AfxGetScriptedMessageBox().Answer(IDNO);
    AfxGetScriptedMessageBox().Answer(IDYES);
    Run([](CCremeList& d) {
        Select(d, {"一", "三"});
        Click(d, IDC_CREME_DELETE);
        EXPECT_EQ(5, d.m_grid.GetItemCount()) << "No keeps them";
        // Nothing is selected again here, so the rows have to stay selected after a No.
        Click(d, IDC_CREME_DELETE);
        EXPECT_EQ((std::vector<CString>{"二", "四", "五"}), Column(d, 4));
        // The fourth job is now the second of its building: editing its row edits it.
        Edit(d, "四");
        // 四 was at index 3 of its building; with 一 and 三 gone it is at index 1. A row that kept
        // its old index would point past the end of the array.
        EXPECT_EQ(1, g_editor.nIndex);
    });
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("クレーム メゾン青葉:一,クレーム メゾン青葉:三を削除しますか？"),
              shown[0].text);
    EXPECT_EQ((std::vector<CString>{"二", "四（済）"}), OnDisk(1));
}

// The row for 三 remembers index 2. A job appended by the other PC leaves it there, so the action
// goes ahead. When the first job is deleted, 三 moves to index 1 and index 2 holds 四, so acting on
// the old index would hit the wrong job; the list has to refuse and read the buildings again.
TEST_F(CremeListTest, EditAndDeleteFollowAJobAnotherPcAddedAndRefuseOneItMoved) {
    struct Case {
        const char* what;
        void (*change)(CMaintenance&);
        BOOL bDelete;
        std::vector<CString> onDisk;
        BOOL bRefused;
    } const cases[] = {
        {"a job added: the edit lands on its job",
         [](CMaintenance& m) { m.m_arrCleme.Add(Complaint("メゾン青葉", "追加", 0)); },
         FALSE,
         {"一", "二", "三（済）", "四", "追加"},
         FALSE},
        {"a job added: the delete takes its job",
         [](CMaintenance& m) { m.m_arrCleme.Add(Complaint("メゾン青葉", "追加", 0)); },
         TRUE,
         {"一", "二", "四", "追加"},
         FALSE},
        {"the first job deleted: the edit is refused",
         [](CMaintenance& m) {
             // The array holds plain pointers, so the job is deleted before its slot is removed.
             delete m.m_arrCleme[0];
             m.m_arrCleme.RemoveAt(0);
         },
         FALSE,
         {"二", "三", "四"},
         TRUE},
        {"the first job deleted: the delete is refused",
         [](CMaintenance& m) {
             delete m.m_arrCleme[0];
             m.m_arrCleme.RemoveAt(0);
         },
         TRUE,
         {"二", "三", "四"},
         TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has changed building 1 on the disk; the messages, scripts and editor
        // calls are started afresh below for the same reason.
        WriteBuilding(1, "メゾン青葉", {{"一", 0}, {"二", 3}, {"三", 8}, {"四", 11}});
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        g_editor = EditorCalls();
        auto change = c.change;
        CPeer other([change](CPeer& peer) { OtherPc(peer, change); });
        if (c.bDelete)
            AfxGetScriptedMessageBox().Answer(IDYES);
        Run([&](CCremeList& d) {
            other.Tell('g');
            // Waiting for 'd' puts the other PC's change between the loading of the rows and the
            // click, which is the order the case is about.
            ASSERT_EQ('d', other.Hear());
            if (c.bDelete) {
                Select(d, {"三"});
                Click(d, IDC_CREME_DELETE);
            } else {
                Edit(d, "三");
            }
            if (c.bRefused) {
                EXPECT_EQ(0, g_editor.nCalls);
                EXPECT_EQ((std::vector<CString>{"二", "三", "四", "五"}), Column(d, 4))
                    << "the list was read again";
            }
        });
        EXPECT_EQ(0, other.Exit());
        EXPECT_EQ(c.onDisk, OnDisk(1));
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        // An action that goes through may show the delete question and nothing else; an edit shows
        // no message at all.
        ASSERT_FALSE(!c.bRefused && shown.size() > (c.bDelete ? 1u : 0u)) << shown.back().text;
        if (c.bRefused) {
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(-1, shown.back().text.Find("他のパソコン"));
        }
    }
}

TEST_F(CremeListTest, ABuildingOpenedReadOnlyKeepsItsJobsAndItsRows) {
    CPeer other([](CPeer& peer) {
        if (peer.Hear() != 'g')
            return;
        CBuildingStore store;
        store.LoadAll();
        CBuilding* p = store.LockBuilding(IndexOf(store, 1), TRUE, TRUE);
        peer.Tell(p ? 'l' : 'x');
        peer.Hear(); // holds the lock until told
        store.UnlockBuilding(p);
    });
    AfxGetScriptedMessageBox().Answer(IDYES);
    // One script for the delete and one for the edit: each try meets the lock and asks anew.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY,
                                  [](CDialog& busy) { Click(busy, IDC_OPEN_READONLY); });
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY,
                                  [](CDialog& busy) { Click(busy, IDC_OPEN_READONLY); });
    Run([&](CCremeList& d) {
        other.Tell('g');
        ASSERT_EQ('l', other.Hear());
        Select(d, {"一"});
        Click(d, IDC_CREME_DELETE);
        EXPECT_EQ(5, d.m_grid.GetItemCount());
        Edit(d, "二");
        EXPECT_EQ(0, g_editor.nCalls);
        // Sent after both tries, so the other PC holds the lock through the delete and the edit
        // alike.
        other.Tell('u');
    });
    EXPECT_EQ(0, other.Exit());
    EXPECT_EQ((std::vector<CString>{"一", "二", "三", "四"}), OnDisk(1));
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(3u, shown.size()) << "the question, then the refusal twice";
    EXPECT_NE(-1, shown[1].text.Find("読み取り専用"));
}

TEST_F(CremeListTest, ANewJobGoesToTheBuildingPickedAmongTwoOfOneName) {
    Run([](CCremeList& d) {
        AfxGetDialogDriver().OnDialog(IDD_SELECT_BUILD, [](CDialog& pick) {
            pick.SetDlgItemText(IDC_FIND_TEXT, "メゾン青葉");
            Click(pick, IDC_BUILD_SEARCH);
            auto* pList = static_cast<CListBox*>(pick.GetDlgItem(IDC_FIND_LIST));
            ASSERT_EQ(2, pList->GetCount());
            // The second match is building 2. Both entries have the same name, so the job reaches
            // the right file only if the choice is carried by something other than the name.
            ASSERT_TRUE(pList->DoubleClickItem(1));
        });
        AfxGetDialogDriver().OnDialog(IDD_SELECT_CLEME_KIND, [](CDialog& kind) {
            EXPECT_EQ(BST_CHECKED, kind.IsDlgButtonChecked(IDC_CKIND_CLEME));
            Click(kind, IDOK);
        });
        Click(d, IDC_CREME_NEW);
        EXPECT_EQ(-1, g_editor.nIndex);
        ASSERT_EQ(6, d.m_grid.GetItemCount());
        EXPECT_EQ(CString("新規の水漏れ"), d.m_grid.GetItemText(5, 4));
        // The editor wrote another building name into the job; the list shows the name of the
        // building picked, and the file checked below holds it too.
        EXPECT_EQ(CString("メゾン青葉"), d.m_grid.GetItemText(5, 1));
    });
    EXPECT_EQ((std::vector<CString>{"五", "新規の水漏れ"}), OnDisk(2));
    EXPECT_EQ(4u, OnDisk(1).size());
    CBuildingStore store;
    store.LoadAll();
    const CCleme& job = *store.m_arrBuildings[IndexOf(store, 2)]->m_maintenance.m_arrCleme[1];
    EXPECT_EQ(CString("メゾン青葉"), job.m_strBuildingName);
    // TestEditor never set a state: it was derived from the vendor after the editor returned.
    EXPECT_EQ(CCleme::stateVendorAsked, job.m_nState);
}

TEST_F(CremeListTest, TheMaintenanceEditorsEditAndAddThroughTheList) {
    // Puts the real editor back in place of TestEditor, so the detail dialogs open and are
    // scripted here.
    CCremeList::s_pfnEditJob = EditMaintenanceJob;
    Run([](CCremeList& d) {
        AfxGetDialogDriver().OnDialog(IDD_CLEME_DETAIL, [](CDialog& e) {
            CString text;
            e.GetDlgItemText(IDC_CLMD_CONTENT, text);
            EXPECT_EQ(CString("二"), text) << "the editor opens on the row's job";
            e.SetDlgItemText(IDC_CLMD_VENDOR, "水道屋");
            Click(e, IDOK);
        });
        // A double click on a row edits its job, as 修正 does.
        d.m_grid.m_nMouseRow = RowOf(d, "二") + 1;
        // The double click is sent as the notification a list control gives its parent; the row
        // comes from m_nMouseRow, not from the message.
        NMHDR nm{d.m_grid.GetSafeHwnd(), IDC_CREME_LIST, static_cast<UINT>(NM_DBLCLK)};
        d.SendMessage(WM_NOTIFY, IDC_CREME_LIST, reinterpret_cast<LPARAM>(&nm));

        AfxGetDialogDriver().OnDialog(IDD_SELECT_BUILD, [](CDialog& pick) {
            pick.SetDlgItemText(IDC_FIND_TEXT, "けやき");
            Click(pick, IDC_BUILD_SEARCH); // one match: taken at once
        });
        AfxGetDialogDriver().OnDialog(IDD_SELECT_CLEME_KIND, [](CDialog& kind) {
            kind.CheckRadioButton(IDC_CKIND_CLEME, IDC_CKIND_CLEANING, IDC_CKIND_CLEANING);
            Click(kind, IDOK);
        });
        AfxGetDialogDriver().OnDialog(IDD_CLEANING_DETAIL, [](CDialog& e) {
            e.SetDlgItemText(IDC_CLND_PLACE, "受水槽");
            Click(e, IDOK);
        });
        Click(d, IDC_CREME_NEW);
        // Five open complaints and the new cleaning job; 六 stays hidden because it is finished.
        // The cleaning job is kept in m_arrCleaning, apart from the complaints.
        EXPECT_EQ(6, d.m_grid.GetItemCount());
        EXPECT_EQ(CString("清掃"), d.m_grid.GetItemText(5, 0));
        EXPECT_EQ(CString("けやき荘"), d.m_grid.GetItemText(5, 1));
    });
    CBuildingStore store;
    store.LoadAll();
    const CCleme& job = *store.m_arrBuildings[IndexOf(store, 1)]->m_maintenance.m_arrCleme[1];
    EXPECT_EQ(CString("水道屋"), job.m_strVendor);
    EXPECT_EQ(CCleme::stateVendorAsked, job.m_nState) << "the state follows the vendor";
    const CMaintenance& keyaki = store.m_arrBuildings[IndexOf(store, 3)]->m_maintenance;
    ASSERT_EQ(1, keyaki.m_arrCleaning.GetSize());
    EXPECT_EQ(CString("受水槽"), keyaki.m_arrCleaning[0]->m_strPlace);
}

TEST_F(CremeListTest, TheExportRefusesAnUnreadableDateAndWritesTheChosenKind) {
    const std::string osPath = m_osData + "/out.csv";
    const CString path = ProgramPath(osPath);
    Run([&](CCremeList& d) {
        AfxGetDialogDriver().OnDialog(IDD_GET_TERM_CREME, [](CDialog& term) {
            CString from, to;
            term.GetDlgItemText(IDC_CREME_TERM_FROM, from);
            term.GetDlgItemText(IDC_CREME_TERM_TO, to);
            // The period offered runs from one month before today up to today.
            EXPECT_EQ(CString(FormatDateText(CDate(2025, 5, 16), FALSE)), from);
            EXPECT_EQ(CString(FormatDateText(kToday, FALSE)), to);
            term.SetDlgItemText(IDC_CREME_TERM_FROM, "いつか");
            Click(term, IDOK);
        });
        // No file dialog is queued for this first export, as the bad date has to end it before a
        // file name is asked for.
        Click(d, IDC_CREME_CSV);
        // The second export accepts the dates as offered, so the unreadable text typed before must
        // not have been kept.
        AfxGetDialogDriver().OnDialog(IDD_GET_TERM_CREME, [](CDialog& term) { Click(term, IDOK); });
        AfxGetDialogDriver().OnDialog("CFileDialog", [path](CDialog& save) {
            EXPECT_EQ(CString("クレーム一覧.csv"),
                      static_cast<CFileDialog&>(save).GetInitialName());
            save.SetDlgItemText(IDC_FILE_NAME, path);
            Click(save, IDOK);
        });
        Click(d, IDC_CREME_CSV);
    });
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("日付の指定が不正です"), shown[0].text);
    const std::string csv = TestSupport::ReadFileBytes(osPath);
    TestSupport::SaveArtifact(osPath, "csv");
    // The header, the five open complaints and the one finished today.
    size_t nLines = 0;
    // Each step moves past the two characters just found, so every line end is counted once.
    for (size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2)
        ++nLines;
    EXPECT_EQ(7u, nLines);
    // Position 0 means that the file begins with this heading, with no byte order mark before it.
    EXPECT_EQ(0u, csv.find("\"送金日\""));
}

TEST_F(CremeListTest, TheWindowKeepsItsPlaceAndThePaymentsAreNotWrittenWhenNoneWasAdded) {
    const CString strList = theApp.m_strOtherDir + "\\PAYMENT.LST";
    Run([](CCremeList& d) { d.MoveWindow(30, 40, 700, 500); });
    EXPECT_EQ(30, static_cast<int>(theApp.GetProfileInt("CLEME_MENU", "LEFT", -1)));
    // The edges are stored, not the size: top 40 plus height 500 gives bottom 540. The default of
    // -1 would show that nothing was saved.
    EXPECT_EQ(540, static_cast<int>(theApp.GetProfileInt("CLEME_MENU", "BOTTOM", -1)));
    CFileStatus status;
    EXPECT_FALSE(CFile::GetStatus(strList, status)) << "nothing written over other PCs' list";
    // A second opening has to read the saved edges back: left 30 plus width 700 gives right 730.
    Run([](CCremeList& d) {
        CRect rc;
        d.GetWindowRect(&rc);
        EXPECT_EQ(CRect(30, 40, 730, 540), rc);
    });
}

} // namespace
