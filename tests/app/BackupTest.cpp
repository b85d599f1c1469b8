// The backup of the data folder to a removable drive, the restores from its archives and
// the rebuilding of a building file, on a started program.
#include "tests/app/BackupFixture.h"

#include <sstream>

#include "platform/ui/ScreenPump.h"

namespace {

using namespace BackupTesting;

// Runs backup, restore and rebuild through the dialogs and commands a user would use, then checks
// the messages shown and the bytes on disk. The first two tests call the naming and mount-table
// functions directly; the others share a fixture with a data folder, a drive folder and the list
// of drives the dialog will find. Message answers and dialog scripts are queued before the
// command, because the modal dialogs open and close inside that call. Folder snapshots taken
// before and after show what was written. The rebuild tests add helpers that write single tenancy
// files and read a building's rooms back.
TEST(BackupNameTest, TheGenerationIsTheWeekdayAndDataNamesAreBareHexNames) {
    // 2025-06-18 is a Wednesday; a week later the same archive is written again.
    EXPECT_EQ(3, BackupGeneration(CDate(2025, 6, 18)));
    EXPECT_EQ(3, BackupGeneration(CDate(2025, 6, 25)));
    // Sunday counts as 0, so the digit in the archive name runs from 0 to 6 and an eighth daily
    // backup meets the name of the first again.
    EXPECT_EQ(0, BackupGeneration(CDate(2025, 6, 22)));
    EXPECT_EQ(CString("\\media\\usb\\TavData3.zip"), BackupArchivePath("\\media\\usb", 3));

    // A stem of one to eight hex digits in either case, followed by .BLD or .TVL, makes a data
    // file name. Nine digits, an empty stem or a letter such as G fail. A slash, backslash or
    // drive letter fails even when the rest would pass, so an accepted name cannot point outside
    // the folder it is joined to.
    const struct {
        const char* name;
        BOOL bData;
    } cases[] = {{"5E000010.BLD", TRUE}, {"5e000011.tvl", TRUE}, {"A.TVL", TRUE},
                 {"123456789.TVL", FALSE}, {".TVL", FALSE}, {"5E00001G.BLD", FALSE},
                 {"../5E000010.BLD", FALSE}, {"/etc/5E.TVL", FALSE}, {"C:5E.TVL", FALSE},
                 {"BACKUP\\5E.TVL", FALSE}, {"5E.TVL.damaged", FALSE}, {"user.env", FALSE},
                 {"5E.DAT", FALSE}, {"", FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bData, IsDataFileName(c.name)) << c.name;
}

TEST(RemovableDrivesTest, WhatTheDesktopMountsUnderMediaIsListedOnce) {
    // Lines of /proc/self/mountinfo: the mount point is the fifth field, the type and the
    // source follow the " - ".
    std::istringstream table(
        "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "30 21 0:25 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "41 21 8:17 / /media/yamada/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
        "42 21 179:1 / /run/media/yamada/SDCARD rw - exfat /dev/mmcblk0p1 rw\n"
        "43 21 0:50 / /media/yamada/PHONE rw - fuse.jmtpfs jmtpfs rw\n"
        "44 21 8:17 / /media/yamada/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
        "45 21 8:33 / /mediaextra/disk rw - ext4 /dev/sdc1 rw\n"
        "broken line without the separator\n");
    CStringArray drives;
    RemovableDrivesOf(table, drives);
    // Three of the eight lines survive. The root, /run/user/1000 and /mediaextra/disk lie outside
    // the two media folders, the last one although its path starts with the letters "/media". The
    // second USB line repeats a mount point already listed, and the broken line is passed over.
    // The phone counts although its source is no block device.
    ASSERT_EQ(3, drives.GetSize());
    // The mount table writes a space as the octal escape \040, which has to be decoded before the
    // path can be opened. The result uses backslashes, the form in which the program keeps its
    // paths.
    EXPECT_EQ(CString("\\media\\yamada\\USB STICK"), drives[0]);
    EXPECT_EQ(CString("\\run\\media\\yamada\\SDCARD"), drives[1]);
    EXPECT_EQ(CString("\\media\\yamada\\PHONE"), drives[2]);
}

TEST_F(BackupTest, TheDialogPollsForADriveAndSelectsTheLastOneUsed) {
    // What the dialog shows at one moment: the prompt, whether the start button can be pressed and
    // the drive selected. The last stays empty when the combo box has no selection.
    struct Seen {
        CString prompt;
        BOOL bStart;
        CString selected;
    };
    // Opens the dialog once and records three moments: before the first tick, after a tick that
    // finds the drives in "first", and after one where "then" would be found. The script keeps
    // references to the arguments, which is sound because DoModal plays it before this function
    // returns.
    auto run = [&](const std::vector<CString>& first, const std::vector<CString>& then,
                   std::vector<Seen>& seen) {
        seen.clear();
        AfxGetDialogDriver().OnDialog(IDD_BACKUP_DIR, [&](CDialog& d) {
            auto look = [&] {
                Seen s;
                d.GetDlgItemText(IDC_BACKUP_PROMPT, s.prompt);
                s.bStart = d.GetDlgItem(IDOK)->IsWindowEnabled();
                CComboBox* pCombo = static_cast<CComboBox*>(d.GetDlgItem(IDC_BACKUP_DRIVE));
                // GetCurSel gives -1 when nothing is selected, and no text can be fetched for that
                // index.
                if (pCombo->GetCurSel() >= 0)
                    pCombo->GetLBText(pCombo->GetCurSel(), s.selected);
                seen.push_back(s);
            };
            look();
            m_drives = first;
            d.FireTimer(1000);
            look();
            m_drives = then;
            d.FireTimer(1000); // stopped once a drive was found: nothing changes
            look();
            d.EndDialog(IDCANCEL);
        });
        CBackupDir dlg;
        dlg.DoModal();
    };
    std::vector<Seen> seen;
    // With no drive on the first tick the prompt asks for one and polling goes on, so the second
    // tick still picks up /media/a, clears the prompt and enables the start button.
    run({}, {"\\media\\a"}, seen);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(CString(""), seen[0].prompt) << "the template's text goes when the dialog starts";
    EXPECT_FALSE(seen[0].bStart);
    EXPECT_EQ(CString("※ USBメモリをPCに差し込んでください"), seen[1].prompt);
    EXPECT_FALSE(seen[1].bStart);
    EXPECT_EQ(CString(""), seen[2].prompt) << "a drive found on the next tick";
    EXPECT_TRUE(seen[2].bStart);
    EXPECT_EQ(CString("/media/a"), seen[2].selected) << "shown as the user knows the path";

    theApp.WriteProfileString("env", "BACKUP", "\\media\\f");
    // Both drives are present on the first tick and the remembered one, /media/f, wins over the
    // first in the list. Polling ends there, so /media/g never replaces it although the drive list
    // has changed by the second tick.
    run({"\\media\\e", "\\media\\f"}, {"\\media\\g"}, seen);
    EXPECT_EQ(CString("/media/f"), seen[1].selected);
    EXPECT_EQ(CString("/media/f"), seen[2].selected) << "the timer stopped";

    // The last drive is none of them: nothing is chosen, and 開始 asks for one.
    theApp.WriteProfileString("env", "BACKUP", "\\media\\x");
    CString shown;
    AfxGetDialogDriver().OnDialog(IDD_BACKUP_DIR, [&](CDialog& d) {
        // The names "e" and "ee" share a beginning, so a drive taken by a partial match of its
        // path would show in the result. The remembered "x" matches neither and the selection
        // stays at -1.
        m_drives = {"\\media\\e", "\\media\\ee"};
        d.FireTimer(1000);
        CComboBox* pCombo = static_cast<CComboBox*>(d.GetDlgItem(IDC_BACKUP_DRIVE));
        EXPECT_EQ(-1, pCombo->GetCurSel());
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_FALSE(d.IsEnded()) << "no place, no backup";
        // Index 1 is /media/ee. The second press of the start button now ends the dialog, hands
        // the drive over in m_strDrive and stores it in the profile for the next time. Both hold
        // the backslash form, not the slashes shown in the list.
        pCombo->SetCurSel(1);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CBackupDir dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("\\media\\ee"), dlg.m_strDrive);
    EXPECT_EQ(CString("\\media\\ee"), theApp.GetProfileString("env", "BACKUP"));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(CString("バックアップ先のドライブを選んでください。"), Messages().back());
}

TEST_F(BackupTest, TheOneFileNameIsEditableOnlyWhileTickedAndMustBeADataFileName) {
    AfxGetDialogDriver().OnDialog(IDD_BACKUP_DIR, [&](CDialog& d) {
        d.FireTimer(1000);
        EXPECT_FALSE(d.GetDlgItem(IDC_BACKUP_FILE_NAME)->IsWindowEnabled());
        static_cast<CButton*>(d.GetDlgItem(IDC_BACKUP_ONE_FILE))->Click();
        EXPECT_TRUE(d.GetDlgItem(IDC_BACKUP_FILE_NAME)->IsWindowEnabled());
        CheckRadioButton(d, 1);
        // A path that climbs out of the folder is no bare hex name. The start button therefore
        // leaves the dialog open and shows a message with 1A2B3C4D.TVL as a sample of what is
        // accepted.
        d.SetDlgItemText(IDC_BACKUP_FILE_NAME, "..\\..\\.bashrc");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_FALSE(d.IsEnded());
        // Taking the tick away disables the name field again, even though the refused text was
        // just entered in it.
        static_cast<CButton*>(d.GetDlgItem(IDC_BACKUP_ONE_FILE))->Click();
        EXPECT_FALSE(d.GetDlgItem(IDC_BACKUP_FILE_NAME)->IsWindowEnabled());
        d.EndDialog(IDCANCEL);
    });
    CBackupDir dlg;
    dlg.DoModal();
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(-1, Messages().back().Find("1A2B3C4D.TVL"));
}

TEST_F(BackupTest, TheBackupHoldsBuildingsThenTenanciesAndPassesUnzip) {
    Backup();
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(CString("バックアップが完了しました"), Messages().back());
    const std::string archive = TodaysArchive();
    TestSupport::SaveArtifact(archive, "backup");
    // unzip is a separate implementation, so this shows that other tools can read the archive, not
    // merely the program's own reader. The -t option checks the stored checksums and gives exit
    // code 0 when they agree.
    EXPECT_EQ(0, Shell("unzip -tq '" + archive + "' >/dev/null"));
    std::vector<std::string> names = ArchiveNames(archive);
    // The count has to be asserted before the next step, which looks at the first two names and
    // would run past the end of a shorter list. Two .BLD entries there leave the three tenancies
    // for the rest.
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ(2, std::count_if(names.begin(), names.begin() + 2, [](const std::string& n) {
                  return n.size() > 4 && n.substr(n.size() - 4) == ".BLD";
              })) << "buildings first";
    for (const std::string& n : names) {
        EXPECT_EQ(std::string::npos, n.find('/')) << n;
        // The lambda is called on the spot and returns what unzip -p writes for this entry. It is
        // gathered with fread and explicit lengths, so zero bytes inside a record do not cut the
        // comparison short.
        EXPECT_EQ(Bytes(OsFile(n.c_str())), [&] {
            FILE* p = popen(("unzip -p '" + archive + "' '" + n + "'").c_str(), "r");
            std::string out;
            char buf[4096];
            size_t k;
            while ((k = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, k);
            pclose(p);
            return out;
        }()) << n;
    }
    EXPECT_EQ(m_strDrive, theApp.GetProfileString("env", "BACKUP"));
}

// A folder of 1,000 buildings: the archive passes unzip's test and gives back every file.
TEST_F(BackupTest, AThousandBuildingsAreBackedUpAndRestoredFileByFile) {
    const std::string osFixture = TestSupport::MakeTempSubdir("fixture");
    DataFixtureSize size;
    size.nBuildings = 1000;
    size.nTenancies = 3000;
    CString strError;
    ASSERT_TRUE(WriteDataFixture(ProgramPath(osFixture), size, &strError)) << strError;
    const CString archive = BackupArchivePath(m_strDrive, 2);
    BackupOutcome outcome;
    WriteBackup(ProgramPath(osFixture), archive, nullptr, outcome);
    ASSERT_TRUE(outcome.bMade) << outcome.strError;
    EXPECT_EQ(0, outcome.skipped.GetSize());
    // 1,000 buildings and 3,000 tenancies make 4,000 entries. With nothing skipped, the files the
    // restore must give back are known exactly.
    EXPECT_EQ(4000, outcome.nAdded);
    EXPECT_EQ(0, Shell("unzip -tq '" + OsPath(archive) + "' >/dev/null"));

    const std::string osEmpty = TestSupport::MakeTempSubdir("restored");
    // The progress box lets the screen through a few hundred times, not once per file.
    struct CCountingPump : CScreenPump {
        void PumpScreen() override {
            ++nPumps;
            AfxDispatchPostedUntilQuit();
        }
        int nPumps = 0;
    } pump;
    // The pump is a local object, so the old one must be put back before the test returns. That is
    // why the restore below is checked with EXPECT: an ASSERT that failed would leave the function
    // with the program still pointing at a destroyed pump.
    CScreenPump* pOld = AfxSetScreenPump(&pump);
    EXPECT_TRUE(RestoreAllFromArchive(archive, ProgramPath(osEmpty), nullptr));
    AfxSetScreenPump(pOld);
    EXPECT_GT(pump.nPumps, 0);
    // With 4,000 files, one pump for each file would go far beyond 510, so the bound shows that
    // progress is reported in steps.
    EXPECT_LE(pump.nPumps, 510);
    std::map<std::string, std::string> original = Snapshot(osFixture), restored = Snapshot(osEmpty);
    // The fixture folder may hold files that a backup does not take. They are dropped from the
    // expected side by the same name rule the backup uses; erase returns the next position, so the
    // loop needs no step of its own.
    for (auto it = original.begin(); it != original.end();)
        it = IsDataFileName(it->first.c_str()) ? std::next(it) : original.erase(it);
    EXPECT_EQ(4000u, restored.size());
    EXPECT_TRUE(original == restored) << "every file equal, byte by byte";
}

TEST_F(BackupTest, FilesThatCannotBeBackedUpAreCountedAndNamed) {
    // Two different reasons for being left out: the first name is not bare hex, while ABC.TVL is a
    // good name but a symbolic link, whose target must not be carried into the archive.
    PutBytes(OsFile("COPY OF 5E000010.BLD"), "x");
    ASSERT_EQ(0, symlink("/etc/passwd", OsFile("ABC.TVL").c_str()));
    Backup();
    ASSERT_FALSE(Messages().empty());
    const CString text = Messages().back();
    EXPECT_EQ(-1, text.Find("バックアップが完了しました"));
    EXPECT_NE(-1, text.Find("2個のファイル")) << text;
    EXPECT_NE(-1, text.Find("COPY OF 5E000010.BLD"));
    EXPECT_NE(-1, text.Find("ABC.TVL"));
    // The two files are left out without stopping the backup: the five good records are still in
    // the archive, and the message counts and names the others instead of reporting completion.
    EXPECT_EQ(5u, ArchiveNames(TodaysArchive()).size());
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenSaysSoAndKeepsTheLastGeneration) {
    // A drive folder that went away: nothing may be written anywhere else.
    m_drives = {ProgramPath(m_osDrive + "/gone")};
    Backup();
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(-1, Messages().back().Find("作成できませんでした")) << Messages().back();
    // The missing drive folder is not created. Otherwise a drive pulled out would leave a backup
    // on the PC's own disk under the mount path.
    EXPECT_FALSE(Exists(m_osDrive + "/gone"));

    // The archive's own name is a folder: the new archive cannot replace it, and the
    // temporary file does not stay behind.
    m_drives = {m_strDrive};
    // A file cannot be renamed over a folder, so the failure comes at the last step, after the new
    // archive has been written under its temporary name.
    mkdir(TodaysArchive().c_str(), 0700);
    Backup();
    EXPECT_NE(-1, Messages().back().Find("前回のバックアップはそのまま残っています"))
        << Messages().back();
    // The one entry left on the drive is the folder made above.
    EXPECT_EQ(1u, Snapshot(m_osDrive).size());
}

TEST_F(BackupTest, SevenGenerationsRotateByWeekday) {
    for (int day = 0; day < 8; ++day) {
        // Moves the frozen clock on by 86,400 seconds, one day. The eight backups run from Monday
        // to the next Monday and get the digits 1, 2, 3, 4, 5, 6, 0 and 1 again.
        Clock::Freeze(TestSupport::DefaultNow() + day * 86400);
        // The tenancy changes every day, so each archive tells its day.
        MakeTenancy(0xABCD, "メゾン青葉", std::to_string(day).c_str(), "");
        Backup();
        EXPECT_EQ(CString("バックアップが完了しました"), Messages().back()) << day;
    }
    std::map<std::string, std::string> files = Snapshot(m_osDrive);
    // Eight backups leave seven files. The listing is taken before the "out" folder is made on the
    // same drive, so that folder does not disturb the count.
    ASSERT_EQ(7u, files.size());
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(1u, files.count("TavData" + std::to_string(n) + ".zip")) << n;
    // Day 0 and day 7 are both Mondays: the later backup replaced the earlier one.
    const std::string monday = m_osDrive + "/TavData1.zip";
    std::string out = m_osDrive + "/out";
    mkdir(out.c_str(), 0700);
    ASSERT_EQ(0, Shell("cd '" + out + "' && unzip -q '" + monday + "' ABCD.TVL"));
    // The data folder holds the tenancy of day 7, with room number "7". Had the archive of day 0
    // stayed in place, the unpacked file would hold room "0" and differ.
    EXPECT_EQ(Bytes(OsFile("ABCD.TVL")), Bytes(out + "/ABCD.TVL"));
}

TEST_F(BackupTest, ARestoreIntoAnEmptyFolderGivesBackEveryFileAndReloadsTheBuildings) {
    Backup();
    const std::map<std::string, std::string> before = Snapshot(m_osData);
    // Another PC's empty data folder.
    const std::string osEmpty = TestSupport::MakeTempSubdir("empty");
    // Only the folder setting changes; the document still holds the old buildings until it is
    // reloaded. The check for zero buildings makes sure that those found after the restore were
    // read from the archive's files.
    theApp.m_strDataDir = ProgramPath(osEmpty);
    Doc()->ReloadAfterRestore();
    ASSERT_EQ(0, Doc()->m_buildingStore.m_arrBuildings.GetSize());

    Restore(TodaysArchive());
    EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
    std::map<std::string, std::string> after = Snapshot(osEmpty);
    for (const auto& f : before) {
        // The BACKUP folder of automatic copies does not go into the archive, so it is passed over
        // here and taken off the expected count below.
        if (f.first == "BACKUP")
            continue;
        ASSERT_EQ(1u, after.count(f.first)) << f.first;
        EXPECT_EQ(f.second, after[f.first]) << f.first;
    }
    EXPECT_EQ(before.size() - (before.count("BACKUP") ? 1 : 0), after.size())
        << "no staging folder is left";
    // Later commands work on the restored buildings, not on the ones in memory before.
    ASSERT_EQ(2, Doc()->m_buildingStore.m_arrBuildings.GetSize());
    EXPECT_EQ(CString("メゾン青葉"), Building(0)->m_res.m_strBuildingName);
    EXPECT_EQ(2, View()->GetListCtrl().GetItemCount());
}

TEST_F(BackupTest, HostileArchivesAreRefusedWithNothingWritten) {
    const std::string good = OsFile("5E000011.TVL");
    // Each case gives the archive's entries as name and source file, and the entry the message
    // must name. The text "->/etc/passwd" asks for a symbolic link instead of a file. In two cases
    // an acceptable entry comes first, so the refusal must cover the whole archive and not just
    // the entry at fault.
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* named;
    } cases[] = {
        {"parent folder", {{"5E000011.TVL", good}, {"../5E000011.TVL", good}}, "../5E000011.TVL"},
        {"absolute", {{"/tmp/5E000011.TVL", good}}, "/tmp/5E000011.TVL"},
        {"subfolder", {{"BACKUP/5E000011.TVL", good}}, "BACKUP/5E000011.TVL"},
        {"unexpected", {{"5E000011.TVL", good}, {"user.env", good}}, "user.env"},
        {"symbolic link", {{"5E000012.TVL", "->/etc/passwd"}}, "5E000012.TVL"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string archive = m_osDrive + "/hostile" + std::to_string(++n) + ".zip";
        WriteZip(archive, c.entries);
        TestSupport::SaveArtifact(archive, "hostile");
        const std::map<std::string, std::string> before = Snapshot(m_osData);
        // The messages of the earlier case are cleared, so its refusal cannot satisfy the checks
        // of this one.
        Box().ClearShown();
        Restore(archive);
        ASSERT_FALSE(Messages().empty()) << c.label;
        EXPECT_NE(-1, Messages().back().Find("何も戻しませんでした")) << c.label;
        EXPECT_NE(-1, Messages().back().Find(c.named)) << c.label;
        EXPECT_EQ(before, Snapshot(m_osData)) << c.label;
        // The snapshot covers the data folder alone, so the place that "../" would reach is looked
        // at separately.
        EXPECT_FALSE(Exists(m_osData + "/../5E000011.TVL")) << c.label;
    }
}

TEST_F(BackupTest, DamagedArchivesAreRefusedAndTheDataFolderStaysAsItWas) {
    Backup();
    const std::string archive = TodaysArchive();
    // A new content for one tenancy, so that a partial restore would show.
    MakeTenancy(kAoba101, "メゾン青葉", "101", "後から入居");
    const std::map<std::string, std::string> before = Snapshot(m_osData);

    // One byte of the last entry's compressed data flipped: the checksum fails there,
    // after the other entries were read.
    std::string bytes = Bytes(archive);
    // Finds the last entry by its signatures. The last central directory header comes after the
    // file data, and the nearest local header before it belongs to the last entry stored.
    const size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
    const size_t lastLocal = bytes.rfind(std::string("PK\x03\x04", 4), central);
    // A local header has 30 fixed bytes followed by the name and an extra field, whose lengths
    // stand at offsets 26 and 28. A 12-character name without an extra field puts the data at
    // offset 42. Just the low byte of each length is read, which is enough for lengths under 256.
    const size_t data = lastLocal + 30 + static_cast<unsigned char>(bytes[lastLocal + 26]) +
                        static_cast<unsigned char>(bytes[lastLocal + 28]);
    // An XOR with a value other than zero changes the byte whatever it was, and the file size
    // stays the same, so the archive's structure remains readable.
    bytes[data + 10] = static_cast<char>(bytes[data + 10] ^ 0x5A);
    const std::string damaged = m_osDrive + "/damaged.zip";
    PutBytes(damaged, bytes);
    Restore(damaged);
    std::vector<CString> shown = Messages();
    // Two messages are expected, the cause and then the notice that unpacking stopped. The size is
    // asserted first because size() - 2 would wrap round on a shorter list.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(0, shown[shown.size() - 2].Find("ZIPファイルの解凍でエラー（原因")) << shown[shown.size() - 2];
    EXPECT_EQ(CString("解凍を中止しました"), shown.back());
    EXPECT_EQ(before, Snapshot(m_osData));

    // Not an archive at all.
    const std::string junk = m_osDrive + "/junk.zip";
    PutBytes(junk, "this is no archive");
    Restore(junk);
    shown = Messages();
    EXPECT_EQ(CString("ZIPファイルの解凍でエラー（原因10000)"), shown[shown.size() - 2]);
    EXPECT_EQ(before, Snapshot(m_osData));

    // An entry that unpacks fine but is no record of its kind.
    const std::string notRecord = m_osDrive + "/text.zip";
    PutBytes(m_osDrive + "/text", "hello");
    // The zip itself is sound and the name is acceptable, so the refusal comes from looking at the
    // unpacked content. It has its own cause number, different from that of a file which is no
    // archive.
    WriteZip(notRecord, {{"5E000011.TVL", m_osDrive + "/text"}});
    Restore(notRecord);
    shown = Messages();
    EXPECT_EQ(CString("ZIPファイルの解凍でエラー（原因40000)"), shown[shown.size() - 2]);
    EXPECT_EQ(before, Snapshot(m_osData));
}

TEST_F(BackupTest, OneFileIsFoundInAnyCaseAndEmptyEntriesAreNeverRestored) {
    const std::string saved = m_osDrive + "/saved.TVL";
    PutBytes(saved, Bytes(OsFile("5E000011.TVL")));
    PutBytes(m_osDrive + "/empty", "");
    const std::string archive = m_osDrive + "/one.zip";
    // Both names are stored in lower case. The empty entry stands for a tenancy that would be
    // wiped out if it were written, the other for one worth restoring.
    WriteZip(archive, {{"5e000012.tvl", m_osDrive + "/empty"}, {"5e000011.tvl", saved}});
    MakeTenancy(kAoba101, "メゾン青葉", "101", "後から入居");

    Restore(archive, "5E000011.TVL");
    EXPECT_EQ(CString("指定したファイルを書庫から戻しました"), Messages().back());
    // The lower-case entry is written to the upper-case file asked for, and it replaces the
    // tenancy changed just above.
    EXPECT_EQ(Bytes(saved), Bytes(OsFile("5E000011.TVL")));

    const std::string before = Bytes(OsFile("5E000012.TVL"));
    Restore(archive, "5E000012.TVL");
    // The empty entry is there under the right name, yet it is reported as not found and the
    // existing file keeps its bytes.
    EXPECT_EQ(CString("指定したファイルは書庫にはありませんでした"), Messages().back());
    EXPECT_EQ(before, Bytes(OsFile("5E000012.TVL")));
}

TEST_F(BackupTest, ARoomRowIsRestoredFromTheArchiveAndFromItsAutomaticCopy) {
    Backup();
    const std::string original = Bytes(OsFile("5E000011.TVL"));
    // The tenancy is changed and saved after the backup.
    Building(0)->LoadTenants();
    CCust* pCust = Building(0)->m_arrTenants[0];
    ASSERT_NE(nullptr, pCust);
    pCust->m_strName = "後から入居";
    ASSERT_TRUE(pCust->SaveToFile());
    View()->FillTree();
    // The command works on the selected row, so the list is filled again after the change and the
    // row is selected before the answer and the archive choice are queued.
    SelectRow(Building(0)->m_arrTenants[0]);

    Box().Answer(IDYES);
    ScriptArchiveChoice(ProgramPath(TodaysArchive()));
    View()->OnRestoreFromZip();
    std::vector<CString> shown = Messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(CString("建物メゾン青葉(101号室)をバックアップ内のデータに置き換えますか？"),
              shown[shown.size() - 2]);
    EXPECT_EQ(CString("指定したファイルを書庫から戻しました"), shown.back());
    EXPECT_EQ(original, Bytes(OsFile("5E000011.TVL")));
    // The tenant is fetched from the array again instead of through pCust, since the restore
    // reloads the building and the old pointer may no longer be valid.
    EXPECT_EQ(CString("山田太郎"), Building(0)->m_arrTenants[0]->m_strName) << "reloaded";

    // The automatic copy of the building file.
    MakeBackupFolder();
    // The copy is made before the rename, so it holds the old name while the saved file and the
    // building in memory hold the new one.
    PutBytes(OsBackup("5E000020.BLD"), Bytes(OsFile("5E000020.BLD")));
    Building(1)->m_res.m_strBuildingName = "改名";
    ASSERT_EQ(1, Building(1)->SaveToFile());
    View()->FillTree();
    SelectRow(Building(1));
    Box().Answer(IDYES);
    View()->OnRestoreAutoBackup();
    // The question uses the name now in memory, 改名. Afterwards the building and its list row both
    // show the name from the copy.
    EXPECT_EQ(CString("建物改名を自動バックアップに置き換えますか？"), Messages().back());
    EXPECT_EQ(CString("けやき荘"), Building(1)->m_res.m_strBuildingName);
    EXPECT_EQ(CString("けやき荘"), View()->GetListCtrl().GetItemText(View()->FindRowByData(Building(1)), 1));
}

// Adds to the backup fixture what a rebuild needs: tenancy files with chosen numbers and
// addresses, and a building's rooms as a sorted list, so that the order in which files are met
// does not matter to a comparison.
class RebuildTest : public BackupTest {
protected:
    // A tenancy file of the management number, with its record number.
    void Tenancy(DWORD nFileId, DWORD nRecordId, const char* mgmtNo, const char* roomNo,
                 const char* address = "仙台市青葉区1-1") {
        CCust cust;
        cust.m_nCustId = nRecordId;
        cust.m_strMgmtNo = mgmtNo;
        cust.m_res.m_strRoomNo = roomNo;
        cust.m_res.m_strAddress = address;
        cust.m_strName = roomNo;
        ASSERT_TRUE(cust.SaveToFile());
        // A record is saved under its own number, so a file whose name disagrees with its content
        // is made by renaming it afterwards. The rename also replaces a file that already has the
        // target name.
        if (nFileId != nRecordId) {
            CString from = TenancyFileName(nRecordId), to = TenancyFileName(nFileId);
            ASSERT_EQ(0, rename(OsFile(from).c_str(), OsFile(to).c_str()));
        }
    }
    std::vector<CString> RoomsOf(CBuilding* pBuilding) {
        std::vector<CString> rooms;
        for (INT_PTR i = 0; i < pBuilding->m_arrRooms.GetSize(); ++i)
            rooms.push_back(pBuilding->m_arrRooms[i]->m_strRoomNo);
        std::sort(rooms.begin(), rooms.end());
        return rooms;
    }
    // A fresh read of the building's file.
    std::vector<CString> RoomsInFile(DWORD nBuildingId) {
        CBuilding building;
        building.m_nBuildingId = nBuildingId;
        // A new object knows nothing but its number, so the rooms it returns come from the disk
        // and not from the building the rebuild changed in memory.
        EXPECT_EQ(1, building.Reload());
        return RoomsOf(&building);
    }
    std::string OsFile(const CString& name) const {
        return m_osData + "/" + std::string(name);
    }
};

TEST_F(RebuildTest, TheFirstAcceptedManagementNumberFixesTheLength) {
    Building(0)->m_strMgmtNo = "12";
    ASSERT_EQ(1, Building(0)->SaveToFile());
    for (const char* name : {"5E000011.TVL", "5E000012.TVL", "5E000021.TVL"})
        unlink(OsFile(name).c_str());
    // The building's number is 12. 1201, 1202 and 12010 begin with it, 1300 does not, and the
    // record without a number cannot belong to it.
    Tenancy(0x1201, 0x1201, "1201", "1201");
    Tenancy(0x1202, 0x1202, "1202", "1202");
    Tenancy(0x12010, 0x12010, "12010", "12010");
    Tenancy(0x1300, 0x1300, "1300", "1300");
    Tenancy(0x1203, 0x1203, "", "empty");
    View()->FillTree();
    SelectRow(Building(0));
    for (int i = 0; i < 2; ++i)
        Box().Answer(IDYES);
    View()->OnRebuildBuilding();
    EXPECT_EQ(CString("完了"), Messages().back());
    const std::vector<CString> rooms = RoomsOf(Building(0));
    // 1201 and 1202 share a length; 12010 joins only when it is met first, and then alone.
    const bool fourDigits = rooms == std::vector<CString>{"1201", "1202"};
    const bool fiveDigits = rooms == std::vector<CString>{"12010"};
    EXPECT_TRUE(fourDigits || fiveDigits);
    EXPECT_EQ(rooms, RoomsInFile(Building(0)->m_nBuildingId)) << "written under the lock";
    EXPECT_TRUE(LockIsFree("5E000010.BLD"));
    // The tree was built again over the new rooms.
    POSITION pos = View()->m_listItems.GetHeadPosition();
    while (pos) {
        CTreeItem* pItem = View()->m_listItems.GetNext(pos);
        if (pItem->m_pData == Building(0)) {
            // A tree item left from before the rebuild would have children for the old rooms, so
            // the numbers would differ.
            EXPECT_EQ(Building(0)->m_arrRooms.GetSize(), pItem->m_listChildren.GetCount());
        }
    }
}

TEST_F(RebuildTest, ByAddressTakesRoomsOfOtherBuildingsOnlyOnceAndUndeletesRecords) {
    Building(1)->m_res.m_strAddress = "仙台市青葉区1-1";
    ASSERT_EQ(1, Building(1)->SaveToFile());
    // 5E000011 is a room of the first building already; a deleted record of the address.
    Tenancy(0x5E000011, 0x5E000011, "1", "101");
    CCust deleted;
    deleted.m_nCustId = 0x7000;
    deleted.m_dwFlags = RECORD_DELETED;
    deleted.m_res.m_strAddress = "仙台市青葉区1-1";
    deleted.m_res.m_strRoomNo = "301";
    ASSERT_TRUE(deleted.SaveToFile());
    View()->FillTree();
    SelectRow(Building(1));
    Box().Answer(IDYES);
    Box().Answer(IDNO); // by address
    View()->OnRebuildBuilding();
    // Room 101 has the same address but already belongs to the first building, so it is not taken
    // twice. Room 301 is taken although its record was marked as deleted.
    EXPECT_EQ((std::vector<CString>{"301"}), RoomsOf(Building(1)));
    CCust check;
    check.m_nCustId = 0x7000;
    ASSERT_TRUE(check.LoadFromFile());
    // The record is read from its file again: a room in use must not still carry the deleted mark
    // on disk.
    EXPECT_FALSE(IsDeletedFlags(check.m_dwFlags));
}

TEST_F(RebuildTest, AnInconsistentFileIsOfferedForRestoreAndSkippedOnNo) {
    Building(0)->m_strMgmtNo = "9";
    ASSERT_EQ(1, Building(0)->SaveToFile());
    Tenancy(0x5A1B2C3D, 0x5A1B2C3D, "91", "good");
    Backup();
    // The file now holds another record's number.
    Tenancy(0x5A1B2C3D, 0x5A1B2C3E, "91", "wrong");
    View()->FillTree();
    SelectRow(Building(0));
    Box().Answer(IDYES);
    Box().Answer(IDYES);
    Box().Answer(IDNO); // do not restore
    View()->OnRebuildBuilding();
    std::vector<CString> shown = Messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(CString("部屋のファイル'5A1B2C3D.TVL'は矛盾した内容を含んでいます。"
                      "バックアップファイルから戻しますか？"),
              shown[shown.size() - 2]);
    // Answering no leaves the contradictory file out, and as it was the sole match for number 9,
    // the building ends up without rooms.
    EXPECT_TRUE(RoomsOf(Building(0)).empty());

    // Yes: the copy in the archive is put back and read again.
    View()->FillTree();
    SelectRow(Building(0));
    Box().Answer(IDYES);
    Box().Answer(IDYES);
    Box().Answer(IDYES); // restore
    // The third answer opens the choice of archive within the rebuild, so its script must be
    // waiting before the command starts.
    ScriptArchiveChoice(ProgramPath(TodaysArchive()));
    View()->OnRebuildBuilding();
    EXPECT_EQ((std::vector<CString>{"good"}), RoomsOf(Building(0)));
}

} // namespace
