/*
 * Chooses the drive or folder for a backup or restore. A one-second timer runs PollDrives, which
 * gets the mounted drives from a replaceable lister and fills the combo until at least one is
 * found; picking a folder by hand ends the polling too. m_arrDrives runs parallel to the combo's
 * items, so an item's index leads from the path shown to the program's own spelling. OnOK checks
 * the drive and the file name, remembers the drive in the profile and closes with the choices left
 * in the members.
 */
#include "app/BackupDir.h"

#include <fstream>
#include <sstream>
#include <string>

#include "app/BackupArchive.h"
#include "app/DriveType.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "platform/shell/FolderDialog.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/backup_ids.h"

IMPLEMENT_DYNAMIC(CBackupDir, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBackupDir, "tavelin")

BEGIN_MESSAGE_MAP(CBackupDir, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_BACKUP_ONE_FILE, OnOneFile)
ON_BN_CLICKED(IDC_BACKUP_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

// Identifies the timer. The interval is the other 1000, the milliseconds passed to SetTimer.
const UINT_PTR kPollTimer = 1000;

// mountinfo escapes blanks and backslashes as \ooo.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs three characters after its backslash; a backslash closer to the end is
        // copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string oct = text.substr(i + 1, 3);
            if (oct.size() == 3 && oct.find_first_not_of("01234567") == std::string::npos) {
                // "my\040stick" becomes "my stick": octal 040 is 32, a blank. Skipping three
                // digits plus the loop's own step passes the whole escape.
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

void RemovableDrivesOf(std::istream& mountInfo, CStringArray& drives) {
    drives.RemoveAll();
    std::string line;
    while (std::getline(mountInfo, line)) {
        // The number of optional fields before the lone dash varies, so type and source can only
        // be found by counting from the dash.
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        // For "36 35 8:17 / /media/u/my\040stick rw - vfat /dev/sdb1 rw" the head yields the mount
        // point as its fifth word, the tail "vfat" and "/dev/sdb1".
        std::istringstream head(line.substr(0, dash));
        std::istringstream tail(line.substr(dash + 3));
        std::string id, parent, devno, root, point, type, source;
        if (!(head >> id >> parent >> devno >> root >> point) || !(tail >> type >> source))
            continue;
        // Must follow the splitting into words: an unescaped blank would cut the mount point in
        // two.
        point = Unescape(point);
        // The desktop mounts what is plugged in under /media/<user> or /run/media/<user>,
        // whatever the device reports of itself (card readers often call themselves fixed).
        const bool bMediaFolder = point.compare(0, 7, "/media/") == 0 ||
                                  point.compare(0, 11, "/run/media/") == 0;
        const CString strFolder = ProgramPath(point);
        // Elsewhere only file systems on a block device can be a memory stick or a card.
        if (!bMediaFolder &&
            (source.compare(0, 5, "/dev/") != 0 || DriveTypeOfFolder(strFolder) != DRIVE_REMOVABLE))
            continue;
        // Two mounts on the same folder give two lines in the table; the folder is listed once.
        BOOL bSeen = FALSE;
        for (INT_PTR i = 0; i < drives.GetSize(); ++i)
            bSeen |= drives[i] == strFolder;
        if (!bSeen)
            drives.Add(strFolder);
    }
}

// If the table cannot be opened, no line is read and the list comes back empty, which the dialog
// treats as no drive plugged in yet.
void ListRemovableDrives(CStringArray& drives) {
    std::ifstream mounts("/proc/self/mountinfo");
    RemovableDrivesOf(mounts, drives);
}

// Returns a reference to the one shared lister, so assigning to Lister() changes where later polls
// get their drives.
CBackupDir::DriveLister& CBackupDir::Lister() {
    static DriveLister lister = ListRemovableDrives;
    return lister;
}

CBackupDir::CBackupDir(CWnd* pParent)
    : CDialog(IDD_BACKUP_DIR, pParent), m_nMode(0), m_bOneFile(FALSE), m_bTimer(FALSE) {}

void CBackupDir::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BACKUP_MODE_SAVE, m_nMode);
    // The list shows each drive as the user knows its path; the program keeps its own
    // spelling of it, by the item's place.
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BACKUP_DRIVE));
    if (!pCombo) {
        DDX_CBString(pDX, IDC_BACKUP_DRIVE, m_strDrive); // reports the missing control
    } else if (pDX->m_bSaveAndValidate) {
        // Without a selection the index is -1 and m_strDrive becomes empty, which is what OnOK
        // tests for.
        const int nSel = pCombo->GetCurSel();
        m_strDrive = nSel >= 0 && nSel < m_arrDrives.GetSize() ? m_arrDrives[nSel] : CString();
    } else {
        // Stays -1 when m_strDrive is not in the list, and SetCurSel(-1) then clears the
        // selection.
        int nSel = -1;
        for (INT_PTR i = 0; i < m_arrDrives.GetSize() && nSel < 0; ++i)
            if (m_arrDrives[i] == m_strDrive)
                nSel = static_cast<int>(i);
        pCombo->SetCurSel(nSel);
    }
    DDX_Text(pDX, IDC_BACKUP_PROMPT, m_strPrompt);
    DDX_Check(pDX, IDC_BACKUP_ONE_FILE, m_bOneFile);
    DDX_Text(pDX, IDC_BACKUP_FILE_NAME, m_strFileName);
}

BOOL CBackupDir::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kPollTimer, 1000);
    m_bTimer = TRUE;
    // OK stays disabled until PollDrives finds a drive or OnBrowse takes a folder. The first poll
    // comes a second after opening, when the timer first fires.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_BACKUP_FILE_NAME)->EnableWindow(m_bOneFile);
    return TRUE;
}

// May be called repeatedly: OnDestroy calls it even when a successful poll or OnBrowse has already
// stopped the timer.
void CBackupDir::StopTimer() {
    if (m_bTimer)
        KillTimer(kPollTimer);
    m_bTimer = FALSE;
}

void CBackupDir::OnDestroy() {
    StopTimer();
    CDialog::OnDestroy();
}

void CBackupDir::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPollTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    PollDrives();
}

void CBackupDir::PollDrives() {
    // Fetches the mode, check box and file name first, because UpdateData(FALSE) below writes
    // every member back and would undo what the user entered since the last poll.
    UpdateData(TRUE);
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BACKUP_DRIVE));
    // Combo and m_arrDrives are emptied and refilled together; otherwise an index would lead to
    // the wrong drive.
    pCombo->ResetContent();
    m_arrDrives.RemoveAll();
    const CString strLast = AfxGetApp()->GetProfileString("env", "BACKUP", "C:");
    CStringArray found;
    Lister()(found);
    int nLast = -1;
    for (INT_PTR i = 0; i < found.GetSize(); ++i) {
        const int nIndex = pCombo->AddString(UserPath(found[i]));
        m_arrDrives.Add(found[i]);
        if (found[i] == strLast)
            nLast = nIndex;
    }
    // The timer keeps running here, so the next tick looks again.
    if (found.GetSize() == 0) {
        m_strPrompt = "※ USBメモリをPCに差し込んでください";
        UpdateData(FALSE);
        return;
    }
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    m_strPrompt.Empty();
    // A single drive is taken whatever was used last. Among several, the remembered one is chosen
    // if present; with two drives and neither of them remembered, nothing is selected and the user
    // has to pick.
    m_strDrive = found.GetSize() == 1 ? found[0] : nLast >= 0 ? strLast : CString();
    UpdateData(FALSE);
    // Another poll would refill the list and override the user's selection.
    StopTimer();
}

void CBackupDir::OnOneFile() {
    GetDlgItem(IDC_BACKUP_FILE_NAME)->EnableWindow(IsDlgButtonChecked(IDC_BACKUP_ONE_FILE));
}

void CBackupDir::OnBrowse() {
    // Brings the selected drive into m_strDrive, where the folder dialog starts.
    UpdateData(TRUE);
    CFolderDialog dlg("バックアップ先のフォルダ", m_strDrive, this);
    if (dlg.DoModal() != IDOK)
        return;
    const CString strFolder = dlg.GetFolderPath();
    // A folder of the user's choice stays; the poll would empty the list again.
    StopTimer();
    CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_BACKUP_DRIVE));
    int nIndex = -1;
    for (INT_PTR i = 0; i < m_arrDrives.GetSize() && nIndex < 0; ++i)
        if (m_arrDrives[i] == strFolder)
            nIndex = static_cast<int>(i);
    // A folder already listed is just selected; a new one goes into the combo and m_arrDrives
    // alike to keep their indexes in step.
    if (nIndex < 0) {
        nIndex = pCombo->AddString(UserPath(strFolder));
        m_arrDrives.Add(strFolder);
    }
    pCombo->SetCurSel(nIndex);
    m_strPrompt.Empty();
    // Sets this one control directly: UpdateData(FALSE) would select by m_strDrive, which still
    // holds the drive from before browsing. The next UpdateData(TRUE) picks up the new selection.
    SetDlgItemText(IDC_BACKUP_PROMPT, m_strPrompt);
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CBackupDir::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Without a place the archive would land in the root of whatever drive is current.
    if (m_strDrive.IsEmpty()) {
        AfxMessageBox("バックアップ先のドライブを選んでください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The typed name becomes a file of the data folder: only a data file's own name.
    if (m_nMode == 1 && m_bOneFile && !IsDataFileName(m_strFileName)) {
        AfxMessageBox("戻すファイルの名前は，建物ファイル（例：1A2B3C4D.BLD）か部屋のファイル"
                      "（例：1A2B3C4D.TVL）の名前を入力してください。",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached only after both checks pass, so a refused choice is not remembered. PollDrives reads
    // this entry as the last drive.
    AfxGetApp()->WriteProfileString("env", "BACKUP", m_strDrive);
    EndDialog(IDOK);
}
