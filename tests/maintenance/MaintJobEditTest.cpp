// The three job editors run through EditMaintenanceJob on a locked building: every field from
// the job into its control and, typed over, back into the job; a new job added at the end;
// bad dates refused with the job unchanged; the master lists written on OK, and kept pending
// (with the error shown) when they cannot be written.
#include <gtest/gtest.h>

#include "maintenance/ClemeDetail.h"
#include "maintenance/MaintJobEdit.h"
#include "model/Building.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "resources/tavelin/maintenance_ids.h"
#include "tests/maintenance/MaintJobFixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using MaintTest::Fixture;

// Builds the expected text with the same formatter that is used on the stored dates, so the
// comparisons do not depend on how a date is written out.
CString Date(int y, int m, int d) {
    return FormatDateText(
        CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d)), FALSE);
}

// One control of an editor: what it shows of the stored job, what the user types over it,
// and what the job then holds.
struct FieldCase {
    int nID;
    CString shown;
    const char* typed;
    CString stored;
};

class MaintJobEditTest : public Fixture {
protected:
    // Shows every case's text, types every case's new text, then OK.
    static void CheckAndType(CDialog& d, const std::vector<FieldCase>& cases) {
        // Each control is checked just before it is typed over. If typing into one control changed
        // a later one, the later check would show it.
        for (const FieldCase& c : cases) {
            EXPECT_EQ(c.shown, Text(d, c.nID)) << "control " << c.nID;
            Type(d, c.nID, c.typed);
        }
    }
    static std::vector<CString> Shown() { return Messages(); }
};

TEST_F(MaintJobEditTest, ComplaintFieldsTravelIntoTheEditorAndBack) {
    // The array takes the pointer below, and the test does not delete it.
    CCleme* pJob = new CCleme;
    pJob->m_dateReceived = CDate(2025, 4, 3);
    pJob->m_strRoomNo = "101";
    pJob->m_strTenantName = "山田太郎";
    pJob->m_strTel = "022-111-2222";
    pJob->m_strMobile = "090-1111-2222";
    pJob->m_strReceivedBy = "佐藤　花子";
    pJob->m_strSubject = "水漏れ";
    pJob->m_strDetail = "台所の天井から";
    pJob->m_strSiteState = "天井に染み";
    pJob->m_strSiteChecker = "鈴木　一郎";
    pJob->m_strProgress = "業者に連絡";
    pJob->m_strVendor = "青葉設備工業";
    pJob->m_dateDone = CDate(2025, 4, 10);
    // The slip number and the building name have no row in the table: they are not typed over, and
    // OK must hand them back unchanged.
    pJob->m_strDemandNo = "00000012";
    pJob->m_strBuildingName = "コーポ桜";
    m_pBuilding->m_maintenance.m_arrCleme.Add(pJob);

    // The rows stand in the same order as the stored[] array further down, which is matched to
    // them by index. A row added here needs its partner there.
    const std::vector<FieldCase> cases = {
        {IDC_CLMD_RECEIVED, Date(2025, 4, 3), "2025/5/6", Date(2025, 5, 6)},
        {IDC_CLMD_RECEIVER, "佐藤　花子", "受付　次郎", "受付　次郎"},
        {IDC_CLMD_NAME, "", "山田花子", "山田花子"}, // the vacant room's close-up emptied it
        {IDC_CLMD_TEL, "", "022-333-4444", "022-333-4444"},
        {IDC_CLMD_MOBILE, "", "080-5555-6666", "080-5555-6666"},
        {IDC_CLMD_CONTENT, "水漏れ", "鍵の故障", "鍵の故障"},
        {IDC_CLMD_DETAIL, "台所の天井から", "玄関の鍵が回らない", "玄関の鍵が回らない"},
        {IDC_CLMD_SITE_STATE, "天井に染み", "シリンダー摩耗", "シリンダー摩耗"},
        {IDC_CLMD_SITE_CHECKER, "鈴木　一郎", "現場　三郎", "現場　三郎"},
        {IDC_CLMD_VENDOR, "青葉設備工業", "未登録の錠前店", "未登録の錠前店"},
        {IDC_CLMD_PROCESS, "業者に連絡", "交換済み", "交換済み"},
        {IDC_CLMD_DONE, Date(2025, 4, 10), "2025/5/20", Date(2025, 5, 20)},
    };
    // The script is registered first and runs when EditMaintenanceJob opens the dialog with this
    // ID. It has to end the dialog itself, here with the click on OK.
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        auto* pRoom = static_cast<CComboBox*>(d.GetDlgItem(IDC_CLMD_ROOM));
        // Inside the lambda a failed ASSERT leaves only the script, not the test, so the checks
        // after EditMaintenanceJob would still run.
        ASSERT_EQ(3, pRoom->GetCount()) << "two rooms and the owner";
        EXPECT_EQ(0, pRoom->GetCurSel());
        EXPECT_TRUE(Enabled(d, IDC_MJOB_VOUCHER));
        EXPECT_TRUE(Enabled(d, IDC_CLMD_DOCUMENT));
        // Room 102 is chosen before the table is checked. It is vacant, so the tenant's name and
        // both telephone numbers are emptied, and the table expects them blank although the job
        // had them filled.
        Pick(d, IDC_CLMD_ROOM, 1);
        CheckAndType(d, cases);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    const CCleme& job = *m_pBuilding->m_maintenance.m_arrCleme[0];
    // Read from the job after OK, in the order of the table above.
    const CString stored[] = {FormatDateText(job.m_dateReceived, FALSE),
                              job.m_strReceivedBy,
                              job.m_strTenantName,
                              job.m_strTel,
                              job.m_strMobile,
                              job.m_strSubject,
                              job.m_strDetail,
                              job.m_strSiteState,
                              job.m_strSiteChecker,
                              job.m_strVendor,
                              job.m_strProgress,
                              FormatDateText(job.m_dateDone, FALSE)};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].stored, stored[i]) << "control " << cases[i].nID;
    // The room comes from the choice made in the list, no longer the "101" the job started with.
    EXPECT_EQ(CString("102"), job.m_strRoomNo);
    EXPECT_EQ(CString("00000012"), job.m_strDemandNo);
    EXPECT_EQ(CString("コーポ桜"), job.m_strBuildingName);
    // Vendor and site state are filled as well, but the date of completion comes first among the
    // rules for the state.
    EXPECT_EQ(CCleme::stateDone, job.m_nState);
    EXPECT_TRUE(m_pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MaintJobEditTest, CleaningFieldsTravelIntoTheEditorAndBack) {
    CCleaning* pJob = new CCleaning;
    pJob->m_dateCleaning = CDate(2025, 4, 1);
    pJob->m_strCleaner = "佐藤　花子";
    pJob->m_strPlace = "共用廊下";
    pJob->m_strDescription = "月例清掃";
    // With this flag set the editor opens with the box checked and the next date enabled.
    pJob->m_bNextPlanned = TRUE;
    pJob->m_dateNext = CDate(2025, 5, 1);
    pJob->m_strVendor = "みどり清掃サービス";
    pJob->m_strDemandNo = "00000013";
    m_pBuilding->m_maintenance.m_arrCleaning.Add(pJob);

    // Paired by index with stored[] below, as in the complaint test.
    const std::vector<FieldCase> cases = {
        {IDC_CLND_DATE, Date(2025, 4, 1), "2025/6/2", Date(2025, 6, 2)},
        {IDC_CLND_CLEANER, "佐藤　花子", "外注　四郎", "外注　四郎"},
        {IDC_CLND_PLACE, "共用廊下", "駐輪場", "駐輪場"},
        {IDC_CLND_NOTE, "月例清掃", "落ち葉の除去", "落ち葉の除去"},
        {IDC_CLND_NEXT, Date(2025, 5, 1), "2025/7/2", Date(2025, 7, 2)},
        {IDC_CLND_VENDOR, "みどり清掃サービス", "青葉設備工業", "青葉設備工業"},
    };
    OnDialog(IDD_CLEANING_DETAIL, [&](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_CLND_NEXT_CHECK));
        EXPECT_TRUE(Enabled(d, IDC_CLND_NEXT));
        EXPECT_TRUE(Enabled(d, IDC_CLND_NEXT_BUTTON));
        // The box turns the date and its calendar off and on; the date keeps its text.
        Click(d, IDC_CLND_NEXT_CHECK);
        EXPECT_FALSE(Enabled(d, IDC_CLND_NEXT));
        EXPECT_FALSE(Enabled(d, IDC_CLND_NEXT_BUTTON));
        // Checked again, so that the next date can be typed and the flag is still set after OK.
        Click(d, IDC_CLND_NEXT_CHECK);
        EXPECT_TRUE(Enabled(d, IDC_CLND_NEXT));
        CheckAndType(d, cases);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEANING, 0));
    const CCleaning& job = *m_pBuilding->m_maintenance.m_arrCleaning[0];
    const CString stored[] = {FormatDateText(job.m_dateCleaning, FALSE),
                              job.m_strCleaner,
                              job.m_strPlace,
                              job.m_strDescription,
                              FormatDateText(job.m_dateNext, FALSE),
                              job.m_strVendor};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].stored, stored[i]) << "control " << cases[i].nID;
    // The box was switched twice and ends as it began, so the flag is unchanged.
    EXPECT_TRUE(job.m_bNextPlanned);
    EXPECT_EQ(CString("00000013"), job.m_strDemandNo);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MaintJobEditTest, ChangeFieldsTravelIntoTheEditorAndBack) {
    CChange* pJob = new CChange;
    pJob->m_dateReceived = CDate(2025, 3, 1);
    pJob->m_dateChanged = CDate(2025, 3, 5);
    pJob->m_strRoomNo = "101";
    pJob->m_strTenantName = "山田太郎";
    pJob->m_strTel = "022-111-2222";
    pJob->m_strReceivedBy = "佐藤　花子";
    pJob->m_strItem = "給湯器";
    pJob->m_strDescription = "経年劣化";
    pJob->m_strInCharge = "鈴木　一郎";
    pJob->m_strVendor = "青葉設備工業";
    // The flag is off while a date is present. The date must still be shown, in a disabled
    // control, and not be lost.
    pJob->m_bNextPlanned = FALSE;
    pJob->m_dateNext = CDate(2035, 3, 5);
    m_pBuilding->m_maintenance.m_arrChange.Add(pJob);

    // Name and telephone are expected to be the owner's, not those stored in the job, because the
    // script picks the owner entry before the table is checked.
    const std::vector<FieldCase> cases = {
        {IDC_CHGD_RECEIVED, Date(2025, 3, 1), "2025/5/1", Date(2025, 5, 1)},
        {IDC_CHGD_RECEIVER, "佐藤　花子", "鈴木　一郎", "鈴木　一郎"},
        {IDC_CHGD_NAME, "桜井　家主", "臨時　五郎", "臨時　五郎"},
        {IDC_CHGD_TEL, "022-999-0000", "022-777-8888", "022-777-8888"},
        {IDC_CHGD_STAFF, "鈴木　一郎", "外注　四郎", "外注　四郎"},
        {IDC_CHGD_ITEM, "給湯器", "換気扇", "換気扇"},
        {IDC_CHGD_NOTE, "経年劣化", "異音", "異音"},
        {IDC_CHGD_CHANGED, Date(2025, 3, 5), "2025/5/9", Date(2025, 5, 9)},
        {IDC_CHGD_NEXT, Date(2035, 3, 5), "2035/5/9", Date(2035, 5, 9)},
        {IDC_CHGD_VENDOR, "青葉設備工業", "みどり清掃サービス", "みどり清掃サービス"},
    };
    OnDialog(IDD_CHANGE_DETAIL, [&](CDialog& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(IDC_CHGD_NEXT_CHECK));
        EXPECT_FALSE(Enabled(d, IDC_CHGD_NEXT));
        // The stored room "101" is found in the list and selected on opening.
        EXPECT_EQ(0, static_cast<CComboBox*>(d.GetDlgItem(IDC_CHGD_ROOM))->GetCurSel());
        // The owner entry: the owner's name and telephone, and the room text at once.
        Pick(d, IDC_CHGD_ROOM, 2);
        // Checking the box enables the next date before it is typed over, and it is also what sets
        // the flag expected after OK.
        Click(d, IDC_CHGD_NEXT_CHECK);
        EXPECT_TRUE(Enabled(d, IDC_CHGD_NEXT));
        CheckAndType(d, cases);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CHANGE, 0));
    const CChange& job = *m_pBuilding->m_maintenance.m_arrChange[0];
    const CString stored[] = {FormatDateText(job.m_dateReceived, FALSE),
                              job.m_strReceivedBy,
                              job.m_strTenantName,
                              job.m_strTel,
                              job.m_strInCharge,
                              job.m_strItem,
                              job.m_strDescription,
                              FormatDateText(job.m_dateChanged, FALSE),
                              FormatDateText(job.m_dateNext, FALSE),
                              job.m_strVendor};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].stored, stored[i]) << "control " << cases[i].nID;
    // The owner entry is stored as this text in place of a room number.
    EXPECT_EQ(CString("家主"), job.m_strRoomNo);
    EXPECT_TRUE(job.m_bNextPlanned);
    // A new item joins the change items, written at once.
    ASSERT_EQ(1, TestSupport::Agency().GetMaintMaster().m_arrChangeItems.GetSize());
    EXPECT_EQ(CString("換気扇"), TestSupport::Agency().GetMaintMaster().m_arrChangeItems[0]);
    // The list is read back from the file, since the one in memory would look right even if
    // nothing had been written.
    CStringArray onDisk;
    ASSERT_EQ(CMaintMaster::readDone,
              CMaintMaster::ReadStringList(TestSupport::Agency().m_strOtherDir + "\\CHANGEITEM.TXT",
                                           onDisk));
    ASSERT_EQ(1, onDisk.GetSize());
    EXPECT_TRUE(Shown().empty());
}

// A new job is appended; a new complaint starts with today's date, and picking a room brings
// its tenant, while the room text is taken from the choice only on OK.
TEST_F(MaintJobEditTest, ANewComplaintIsAppendedWithTheRoomsTenant) {
    // One job is already there, so that appending (index 1) can be told from overwriting or
    // inserting at the front.
    m_pBuilding->m_maintenance.m_arrCleme.Add(new CCleme);
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        // The expected date is a fixed one, so the test relies on the fixture's idea of today.
        EXPECT_EQ(Date(2025, 6, 16), Text(d, IDC_CLMD_RECEIVED));
        // Nothing is chosen for a new complaint, so the tenant's data can only come from the
        // choice made below.
        EXPECT_EQ(-1, static_cast<CComboBox*>(d.GetDlgItem(IDC_CLMD_ROOM))->GetCurSel());
        Pick(d, IDC_CLMD_ROOM, 0);
        EXPECT_EQ(CString("山田太郎"), Text(d, IDC_CLMD_NAME));
        EXPECT_EQ(CString("022-111-2222"), Text(d, IDC_CLMD_TEL));
        EXPECT_EQ(CString("090-1111-2222"), Text(d, IDC_CLMD_MOBILE));
        // The choice has filled the tenant's controls, but the member with the room text stays
        // empty until OK. The cast holds because this script runs only for the complaint editor.
        EXPECT_EQ(CString(), static_cast<CClemeDetail&>(d).m_strRoom);
        Type(d, IDC_CLMD_CONTENT, "騒音");
        Type(d, IDC_CLMD_SITE_STATE, "深夜の足音");
        Click(d, IDOK);
    });
    // Index -1 asks for a new job; an index from 0 up edits an existing one.
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, -1));
    ASSERT_EQ(2, m_pBuilding->m_maintenance.m_arrCleme.GetSize());
    const CCleme& job = *m_pBuilding->m_maintenance.m_arrCleme[1];
    EXPECT_EQ(CString("101"), job.m_strRoomNo);
    EXPECT_EQ(CString("騒音"), job.m_strSubject);
    EXPECT_EQ(CString("コーポ桜"), job.m_strBuildingName);
    // A site state was typed but neither vendor nor completion date, so the third of the rules
    // applies.
    EXPECT_EQ(CCleme::stateSiteChecked, job.m_nState);
    EXPECT_EQ(Date(2025, 6, 16), CString(FormatDateText(job.m_dateReceived, FALSE)));

    // Cancel adds nothing and reports no change.
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) { Click(d, IDCANCEL); });
    // The new job may enter the array only after OK, or a cancelled one would be left behind as an
    // empty complaint.
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, -1));
    EXPECT_EQ(2, m_pBuilding->m_maintenance.m_arrCleme.GetSize());
    // An index beyond the two jobs and an unknown kind are both refused with FALSE, and no script
    // is registered because no editor should open.
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 5));
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, 7, 0));
}

// A complaint of the owner's: no room chosen on opening, the room text kept by OK; choosing the
// owner entry brings the owner's name and telephone and keeps the mobile.
TEST_F(MaintJobEditTest, AnOwnersComplaintKeepsItsRoomTextAndMobile) {
    // The pointer is used again after both edits, so the editor has to change this job in place
    // and not swap in another object.
    CCleme* pJob = new CCleme;
    pJob->m_strRoomNo = "家主";
    pJob->m_strMobile = "080-1234-5678";
    m_pBuilding->m_maintenance.m_arrCleme.Add(pJob);
    OnDialog(IDD_CLEME_DETAIL, [](CDialog& d) {
        // The owner's text does not select the owner entry, although the list has one. OK must
        // therefore not take "no choice" as "no room" and wipe the stored text.
        EXPECT_EQ(-1, static_cast<CComboBox*>(d.GetDlgItem(IDC_CLMD_ROOM))->GetCurSel());
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(CString("家主"), pJob->m_strRoomNo);
    OnDialog(IDD_CLEME_DETAIL, [](CDialog& d) {
        // Entries 0 and 1 are the rooms, entry 2 is the owner.
        Pick(d, IDC_CLMD_ROOM, 2);
        EXPECT_EQ(CString("桜井　家主"), Text(d, IDC_CLMD_NAME));
        EXPECT_EQ(CString("022-999-0000"), Text(d, IDC_CLMD_TEL));
        // Unlike a vacant room, which empties the mobile number, the owner entry leaves it alone.
        EXPECT_EQ(CString("080-1234-5678"), Text(d, IDC_CLMD_MOBILE));
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(CString("家主"), pJob->m_strRoomNo);
    EXPECT_EQ(CString("桜井　家主"), pJob->m_strTenantName);
}

// The rules are tried in order: completion date, vendor, site state, otherwise open. The second
// row fills both vendor and site state and must come out as asked of the vendor.
TEST_F(MaintJobEditTest, ComplaintStateFollowsTheFirstRuleThatHolds) {
    struct Case {
        bool bDone;
        const char* vendor;
        const char* site;
        int nState;
        const char* text;
    } cases[] = {
        {true, "", "", CCleme::stateDone, "処理済"},
        {false, "青葉設備工業", "染み", CCleme::stateVendorAsked, "業者依頼"},
        {false, "", "染み", CCleme::stateSiteChecked, "現場確認"},
        {false, "", "", CCleme::stateOpen, "未処理"},
    };
    for (const Case& c : cases) {
        // A fresh job in each round, so that a date or text from an earlier row cannot decide a
        // later one.
        CCleme job;
        if (c.bDone)
            job.m_dateDone = CDate(2025, 6, 1);
        job.m_strVendor = c.vendor;
        job.m_strSiteState = c.site;
        EXPECT_EQ(c.nState, ComputeComplaintState(job));
        EXPECT_EQ(CString(c.text), CString(ComplaintStateText(c.nState)));
    }
    // 4 is not one of the states, and gives an empty text instead of failing.
    EXPECT_EQ(CString(), CString(ComplaintStateText(4)));
}

// A date that is no day is named and refused; the editor stays open with what was typed,
// and Cancel then leaves the job byte for byte.
TEST_F(MaintJobEditTest, BadDatesAreRefusedAndTheJobStaysUnchanged) {
    // One date control of each editor, with the start of the message that names it.
    struct Case {
        int nKind;
        UINT nDialog;
        int nDateID;
        const char* message;
    } cases[] = {
        {MAINT_KIND_CLEME, IDD_CLEME_DETAIL, IDC_CLMD_DONE, "処理完了日の指定が不正です"},
        {MAINT_KIND_CLEANING, IDD_CLEANING_DETAIL, IDC_CLND_DATE, "清掃日の指定が不正です"},
        {MAINT_KIND_CHANGE, IDD_CHANGE_DETAIL, IDC_CHGD_CHANGED, "交換日の指定が不正です"},
    };
    m_pBuilding->m_maintenance.m_arrCleme.Add(new CCleme);
    m_pBuilding->m_maintenance.m_arrCleaning.Add(new CCleaning);
    m_pBuilding->m_maintenance.m_arrChange.Add(new CChange);
    // The image covers all three kinds of job at once, so a change to the wrong kind would be
    // noticed as well.
    const std::string before =
        StoreImage([&](CArchive& ar) { m_pBuilding->m_maintenance.Serialize(ar); });
    for (const Case& c : cases) {
        // The messages add up over the rounds, and the count of two below is meant for one round.
        Box().ClearShown();
        OnDialog(c.nDialog, [&](CDialog& d) {
            // Two different ways to be wrong: 2025/2/30 has the form of a date but no such day
            // exists, while 来週 is no date at all.
            Type(d, c.nDateID, "2025/2/30");
            Click(d, IDOK);
            // The refused OK must leave the dialog open, with the typed text still in place for
            // correction.
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(CString("2025/2/30"), Text(d, c.nDateID));
            Type(d, c.nDateID, "来週");
            Click(d, IDOK);
            EXPECT_FALSE(d.IsEnded());
            // Only Cancel can end the dialog here, as both dates were refused; the edit then
            // reports no change.
            Click(d, IDCANCEL);
        });
        EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, c.nKind, 0));
        const auto shown = Shown();
        // One message for each refused OK.
        ASSERT_EQ(2u, shown.size());
        // The message has to begin with this text; more may follow it.
        EXPECT_EQ(0, shown[0].Find(c.message)) << shown[0];
    }
    EXPECT_EQ(before, StoreImage([&](CArchive& ar) { m_pBuilding->m_maintenance.Serialize(ar); }));
}

// The register buttons add to the lists in memory and OK writes them; a list that cannot be
// written keeps its pending bit, the failure is shown, and the next OK writes it.
TEST_F(MaintJobEditTest, PendingListsStayPendingWhenTheyCannotBeWritten) {
    // Both jobs exist from the start, so the two editors open them at index 0 and the test is
    // about the lists alone.
    m_pBuilding->m_maintenance.m_arrCleaning.Add(new CCleaning);
    m_pBuilding->m_maintenance.m_arrCleme.Add(new CCleme);
    const CString goodFolder = TestSupport::Agency().m_strOtherDir;
    // A folder that does not exist, so writing a list into it fails while the job itself can still
    // be edited.
    TestSupport::Agency().m_strOtherDir = goodFolder + "\\missing";
    OnDialog(IDD_CLEANING_DETAIL, [&](CDialog& d) {
        Type(d, IDC_CLND_PLACE, "ゴミ置場");
        Click(d, IDC_CLND_REGISTER);
        EXPECT_EQ(1, static_cast<CComboBox*>(d.GetDlgItem(IDC_CLND_PLACE))->GetCount());
        // The same place a second time: it is refused with the first of the messages checked
        // below, and is not added twice.
        Click(d, IDC_CLND_REGISTER);
        Click(d, IDOK);
    });
    // Both scripts are registered before either editor runs; the dialog ID decides which one is
    // used.
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        Type(d, IDC_CLMD_CONTENT, "騒音");
        Type(d, IDC_CLMD_DETAIL, "夜間の騒音についての苦情");
        Click(d, IDC_CLMD_REGISTER);
        Click(d, IDOK);
    });
    // TRUE although the list could not be written: the job's own change counts, and a failed list
    // must not undo it.
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEANING, 0));
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    auto shown = Shown();
    // In order: the duplicate place, then one failed write for each editor.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(CString("同一の清掃場所が登録されているので登録しません。"), shown[0]);
    EXPECT_NE(-1, shown[1].Find("CLEANITEM.TXT"));
    EXPECT_NE(-1, shown[2].Find("CLEMEITEM.TXT"));
    // Each list has its own bit, so one failure does not hide or clear the other.
    EXPECT_EQ(static_cast<DWORD>(CMaintMaster::pendingCleanItems | CMaintMaster::pendingClemeItems),
              TestSupport::Agency().m_dwModified);

    // The folder is back: the next OK of each kind writes its list and clears its bit only.
    TestSupport::Agency().m_strOtherDir = goodFolder;
    // A further bit that neither of the two editors below may touch; it must be all that remains
    // at the end.
    TestSupport::Agency().m_dwModified |= 0x4;
    // Nothing is typed or registered this time. The pending bit alone must make OK write the list.
    OnDialog(IDD_CLEANING_DETAIL, [&](CDialog& d) { Click(d, IDOK); });
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        // A template's subject brings its text.
        Pick(d, IDC_CLMD_CONTENT, 0);
        EXPECT_EQ(CString("夜間の騒音についての苦情"), Text(d, IDC_CLMD_DETAIL));
        Click(d, IDOK);
    });
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEANING, 0));
    EXPECT_TRUE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    EXPECT_EQ(0x4u, TestSupport::Agency().m_dwModified);
    // Read from the files, which proves that the entries registered while the folder was missing
    // were kept in memory and not lost with the failed write.
    CStringArray places, subjects, contents;
    ASSERT_EQ(CMaintMaster::readDone,
              CMaintMaster::ReadStringList(goodFolder + "\\CLEANITEM.TXT", places));
    // One entry only, so the refused duplicate has not reached the file either.
    ASSERT_EQ(1, places.GetSize());
    EXPECT_EQ(CString("ゴミ置場"), places[0]);
    ASSERT_EQ(CMaintMaster::readDone,
              CMaintMaster::ReadClemeItems(goodFolder + "\\CLEMEITEM.TXT", subjects, contents));
    ASSERT_EQ(1, subjects.GetSize());
    EXPECT_EQ(CString("騒音"), subjects[0]);
    // Still the three messages from before: the second pair of edits went through without an
    // error.
    EXPECT_EQ(3u, Shown().size());
}

} // namespace
