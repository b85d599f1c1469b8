/*
 * Starts the program on two made-up buildings and runs its backup command against a temporary
 * folder that plays the removable drive. The dialogs are modal, so Backup and Restore first
 * register scripts for them and then send the command to the main frame, which returns when all is
 * done. SetUp replaces the program's drive lister and TearDown puts it back. Snapshot and
 * ArchiveNames let a test compare folders and archives, and WriteZip builds archives the program
 * did not write.
 */
#pragma once
// The started program with two buildings, a removable drive folder and the helpers the
// backup and restore tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Backup.h"
#include "app/BackupArchive.h"
#include "app/BackupDir.h"
#include "app/MainFrame.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "platform/core/Clock.h"
#include "platform/io/Profile.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/backup_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tools/fixture/DataFixture.h"

namespace BackupTesting {

const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;
const DWORD kKeyaki = 0x5E000020, kKeyaki201 = 0x5E000021;
const UINT ID_BACKUP_COMMAND = 32793;

// Runs a command line; its exit status.
inline int Shell(const std::string& command) {
    // system() gives a wait status and not the exit code: a command that exits with 1 comes back
    // as 256 on Linux, which WEXITSTATUS turns into 1.
    return WEXITSTATUS(system(command.c_str()));
}

// name -> bytes of every plain file of a folder (no subfolders).
inline std::map<std::string, std::string> Snapshot(const std::string& osFolder) {
    std::map<std::string, std::string> files;
    if (DIR* dir = opendir(osFolder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            const std::string path = osFolder + "/" + name;
            // lstat does not follow links, so a symbolic link is recorded as "<other>" and not
            // with the bytes of its target. A subfolder gets the same mark under its name, and its
            // contents are not read.
            if (lstat(path.c_str(), &st) == 0)
                files[name] = S_ISREG(st.st_mode) ? TestSupport::ReadFileBytes(path) : "<other>";
        }
        closedir(dir);
    }
    return files;
}

// Writes a ZIP archive with Python's zipfile: entries (name, content); a content starting
// with "->" makes a symbolic link entry to the rest.
inline void WriteZip(const std::string& osPath,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    for (const auto& e : entries) {
        // The names and paths below go into the Python source between single quotes just as they
        // are, so they must hold no quote or backslash. For a link, system 3 means Unix and the
        // upper 16 bits of external_attr carry the file mode, here that of a symbolic link;
        // "->../x" stores "../x" as its target.
        if (e.second.compare(0, 2, "->") == 0) {
            script += "i=zipfile.ZipInfo('" + e.first +
                      "')\ni.create_system=3\n"
                      "i.external_attr=0o120777<<16\nz.writestr(i,'" +
                      e.second.substr(2) + "')\n";
        } else {
            // For a plain entry the second string is the path of a file whose bytes are stored,
            // not the bytes themselves.
            script += "z.writestr('" + e.first + "',open('" + e.second + "','rb').read())\n";
        }
    }
    script += "z.close()\n";
    const std::string osScript = osPath + ".py";
    // The unnamed stream is destroyed at the end of this statement, which writes the script out
    // before Python opens it. The script stays beside the archive as osPath plus ".py", so a later
    // Snapshot of that folder lists it.
    std::ofstream(osScript) << script;
    ASSERT_EQ(0, Shell("/usr/bin/python3 '" + osScript + "' '" + osPath + "'"));
}

class BackupTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        MakeBuilding(kAoba, "メゾン青葉", "1",
                     {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", ""}});
        MakeBuilding(kKeyaki, "けやき荘", "2", {{kKeyaki201, "201", "鈴木一郎"}});
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
        m_osDrive = TestSupport::MakeTempSubdir("usb");
        m_strDrive = ProgramPath(m_osDrive);
        // The lister reads m_drives at each call, so a test can change the drives after SetUp. It
        // holds this fixture's pointer and must not outlive it, which is why TearDown starts by
        // replacing it.
        CBackupDir::Lister() = [this](CStringArray& drives) {
            drives.RemoveAll();
            for (const CString& d : m_drives)
                drives.Add(d);
        };
        m_drives = {m_strDrive};
    }
    void TearDown() override {
        CBackupDir::Lister() = ListRemovableDrives;
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    CTavelinDoc* Doc() { return theApp.GetTavelinDoc(); }
    CMainFrame* Frame() { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }
    CTavelinView* View() { return static_cast<CTavelinView*>(Frame()->GetActiveView()); }

    // The backup dialog finds the drives, takes the mode and presses 開始.
    void ScriptBackupDialog(int nMode, const char* oneFile = nullptr) {
        // The script runs later, when the command opens the dialog. oneFile is captured as a
        // pointer, so its text has to live until then.
        AfxGetDialogDriver().OnDialog(IDD_BACKUP_DIR, [nMode, oneFile](CDialog& d) {
            // The timer is fired by hand so that the drives are found before the start button is
            // clicked, without waiting for real time to pass.
            d.FireTimer(1000);
            CheckRadioButton(d, nMode);
            if (oneFile) {
                static_cast<CButton*>(d.GetDlgItem(IDC_BACKUP_ONE_FILE))->Click();
                d.SetDlgItemText(IDC_BACKUP_FILE_NAME, oneFile);
            }
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
    }
    static void CheckRadioButton(CDialog& d, int nMode) {
        d.CheckDlgButton(IDC_BACKUP_MODE_SAVE, nMode == 0);
        d.CheckDlgButton(IDC_BACKUP_MODE_RESTORE, nMode == 1);
    }
    // The open-file dialog is given the archive.
    static void ScriptArchiveChoice(const CString& strArchive) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [strArchive](CDialog& d) {
            d.SetDlgItemText(IDC_FILE_NAME, strArchive);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
    }
    void Backup() {
        ScriptBackupDialog(0);
        Frame()->SendMessage(WM_COMMAND, ID_BACKUP_COMMAND, 0);
    }
    void Restore(const std::string& osArchive, const char* oneFile = nullptr) {
        // Both scripts are in place before the command is sent: one for the backup dialog and one
        // for the file dialog that asks for the archive.
        ScriptBackupDialog(1, oneFile);
        ScriptArchiveChoice(ProgramPath(osArchive));
        Frame()->SendMessage(WM_COMMAND, ID_BACKUP_COMMAND, 0);
    }
    // Today's archive: 2025-06-16 is a Monday.
    std::string TodaysArchive() const { return m_osDrive + "/TavData1.zip"; }
    // The names of the archive in order, as unzip lists them.
    std::vector<std::string> ArchiveNames(const std::string& osArchive) {
        std::vector<std::string> names;
        FILE* p = popen(("unzip -Z1 '" + osArchive + "'").c_str(), "r");
        char line[512];
        while (p && fgets(line, sizeof line, p)) {
            std::string s = line;
            // Cuts the line end: for "a.txt\n" the last other character is at 4, so erasing begins
            // at 5. For a line of nothing but line ends npos + 1 wraps to 0 and the text becomes
            // empty.
            s.erase(s.find_last_not_of("\r\n") + 1);
            names.push_back(s);
        }
        if (p)
            pclose(p);
        return names;
    }
    // Selects the row of a building or of one of its rooms.
    void SelectRow(const void* pData) {
        CTavelinView* pView = View();
        // Opens the closed buildings first, because a room has a row only while its building is
        // open. The count is read anew at each step as the list grows: opening the first building
        // adds its two rooms and moves the second building from row 1 to row 3.
        for (int i = 0; i < pView->GetListCtrl().GetItemCount(); ++i)
            if (CTreeItem* pItem = pView->GetRowItem(i);
                pItem && pItem->m_bExpanded == FALSE && pItem->m_pOwner == nullptr)
                pView->OnToggleItem(pItem);
        const int nRow = pView->FindRowByData(pData);
        // When the row is not found, the helper returns here and m_nCurRow keeps its old value.
        ASSERT_GE(nRow, 0);
        pView->m_nCurRow = nRow;
    }
    CBuilding* Building(int i) { return Doc()->m_buildingStore.m_arrBuildings[i]; }

    std::string m_osDrive;
    CString m_strDrive;
    std::vector<CString> m_drives;
};

} // namespace BackupTesting
