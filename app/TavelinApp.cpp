#include "app/TavelinApp.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/BackupArchive.h"
#include "app/MainFrame.h"
#include "app/RecordClasses.h"
#include "app/Tantousha.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "documents/StarterTemplates.h"
#include "editors/BldMenu.h"
#include "ledger/WaterFormula.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SingleDocTemplate.h"
#include "resources/tavelin/resource.h"
#include "water/SelectCalc.h"
#include "water/ViewCalc.h"

namespace {

const char kSection[] = "env";
const char kMutexName[] = "Velquist Ver 2.0";

// Where a first run puts its folders, standing in for the program's own folder.
CString ProgramFolder() {
    const char* home = getenv("TAVELIN_HOME");
    if (home && *home)
        return ProgramPath(home);
    const char* data = getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data) {
        base = data;
    } else {
        const char* user = getenv("HOME");
        base = std::string(user ? user : "") + "/.local/share";
    }
    return ProgramPath(base + "/Tavelin");
}

// The About box: the program's name, our version line and where to get support.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

} // namespace

CTavelinApp theApp;

BEGIN_MESSAGE_MAP(CTavelinApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_OPERATOR, OnOperator)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_COMPANY_INFO, OnCompanyInfo)
ON_COMMAND(ID_DOC_ASSIGN_TABLE, OnDocAssignTable)
ON_COMMAND(ID_FORMULAS, OnFormulas)
ON_COMMAND(ID_BANK_CODES, OnBankCodes)
ON_COMMAND(ID_SMTP_LOG, OnSmtpLog)
END_MESSAGE_MAP()

CTavelinApp::CTavelinApp()
    : CWinApp("Tavelin"), m_nEnvVersion(0), m_hMutex(nullptr), m_nMySetting(0),
      m_strImagePrefix("VQ"), m_bSmtpLog(FALSE), m_strLocalAddress("localhost"), m_bTestUpload(0),
      m_bStartMax(0), m_timeStart(0), m_bIdleDone(0), m_nBuildNumber(0) {
    SetAppID("Halverd.Tavelin.Main.2");
    // The floors below the windows ask this object for folders, settings and lists from
    // here on.
    m_pAgencyBefore = SetAgency(this);
    m_replaceDoc.SetPlaceholderSource(&m_placeholderValues);
    // Links every record class with the application object, registered before any read.
    int nClasses = 0;
    GetRecordClasses(&nClasses);
    // The ledger finds a tenancy's building in the document's store, without locking.
    CCust::s_pfnFindBuilding = [](const CCust& cust) {
        return theApp.FindBuildingOfCust(&cust, FALSE);
    };
    // "新規物件..." registers a building through the building menu window, run over the new
    // building before it has a file.
    CTavelinView::s_pfnNewPropertyMenu = [](CBuilding* pBuilding) -> INT_PTR {
        CBldMenu dlg;
        dlg.m_pBuilding = pBuilding;
        return dlg.DoModal();
    };
}

CTavelinApp::~CTavelinApp() {
    // The document goes before the members it reaches (the tenancy index), not after them
    // with the framework's part of the object.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
        m_pMainWnd->DestroyWindow();
    m_pMainWnd = nullptr;
    for (CDocTemplate* pTemplate : m_templates)
        delete pTemplate;
    m_templates.clear();
    ClearDocCatalog();
    DeleteDriveTypes();
    if (m_hMutex)
        CloseHandle(m_hMutex);
    if (GetAgency() == this)
        SetAgency(m_pAgencyBefore);
}

BOOL CTavelinApp::InitInstance() {
    // A second start ends at once, touching no file.
    if (HANDLE hOther = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kMutexName)) {
        CloseHandle(hOther);
        m_bStarted = FALSE;
        return FALSE;
    }
    m_bStarted = TRUE;
    m_timeStart = _time64(nullptr);
    m_bIdleDone = 0;
    m_hMutex = CreateMutex(nullptr, FALSE, kMutexName);

    CWinApp::InitInstance();
    EnableTaskbarInteraction(FALSE);
    SetRegistryKey("VOR");

    m_nEnvVersion = static_cast<int>(GetProfileInt(kSection, "VERSION", 0));
    if (m_nEnvVersion != 0) {
        m_strDataDir = GetProfileString(kSection, "DATA", "");
        m_strOtherDir = GetProfileString(kSection, "OTHER", "");
        m_strTemplateDir = GetProfileString(kSection, "TEMPLATE", "");
        m_strDocDir = GetProfileString(kSection, "DOC", "");
    } else {
        SetDefaultFolders();
        WriteProfileInt(kSection, "VERSION", 2);
        WriteProfileString(kSection, "DATA", m_strDataDir);
        WriteProfileString(kSection, "OTHER", m_strOtherDir);
        WriteProfileString(kSection, "TEMPLATE", m_strTemplateDir);
        WriteProfileString(kSection, "DOC", m_strDocDir);
    }
    MakeProgramFolders(m_nEnvVersion == 0);
    // The starter documents the folder lacks; an agency's own files of the same names stay.
    // Those that cannot be written are named once the main window is up: until a start can
    // write them, the documents they belong to cannot be made.
    CString strStarters;
    if (GetFileAttributes(m_strTemplateDir) != INVALID_FILE_ATTRIBUTES) {
        CStringArray arrFailed;
        InstallStarterTemplates(m_strTemplateDir, &arrFailed);
        strStarters = StarterFailureMessage(m_strTemplateDir, arrFailed);
    }
    m_calcData.SetFolder(m_strOtherDir);
    // From now on a room whose formula is not in the store asks which one to use.
    SetCalcRulePicker(SelectCalcRule);
    m_nViewPoint = static_cast<int>(GetProfileInt(kSection, "ViewPoint", 16));
    m_bStartMax = static_cast<int>(GetProfileInt(kSection, "StartMax", 0));
    m_nGridPoint = static_cast<int>(GetProfileInt(kSection, "GridPoint", 12));
    m_nGridSpace = static_cast<int>(GetProfileInt(kSection, "GridSpace", 8));
    m_nRights = static_cast<int>(GetProfileInt(kSection, "ENABLE", 1023));
    m_nMySetting = static_cast<int>(GetProfileInt(kSection, "MySetting", 0));
    m_strUser = GetProfileString(kSection, "USER", "");
    m_strImagePrefix = GetProfileString(kSection, "IMAGE", "VQ");
    m_bMyPrint = GetProfileInt(kSection, "MyPrint", 0) != 0 ? 1 : 0;
    m_nTimeWait = static_cast<int>(GetProfileInt(kSection, "TimeWait", 5));

    // The one document template (a start repeated in the same process keeps it).
    if (m_templates.empty()) {
        CSingleDocTemplate* pTemplate =
            new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTavelinDoc),
                                   RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTavelinView));
        AddDocTemplate(pTemplate);
    }

    // A restore from an archive that was killed among its renames is finished or undone
    // before anything of the data folder is read; the user is told which once the main
    // window is up, over the restored data.
    const CString strRestore = FinishInterruptedRestores(m_strDataDir);

    // A plain start makes the document, which loads every building; a file named on the
    // command line opens the document without loading anything.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    if (!m_pMainWnd)
        return FALSE;

    m_pMainWnd->ShowWindow(m_bStartMax ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles();
    if (!strRestore.IsEmpty())
        AfxMessageBox(strRestore, MB_OK | MB_ICONINFORMATION);
    if (!strStarters.IsEmpty())
        AfxMessageBox(strStarters, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

int CTavelinApp::ExitInstance() {
    // The name is free again as soon as this run ends, not only when the process does.
    if (m_hMutex) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    ClearDocCatalog();
    // A second start that ended at once never reached the profile and writes nothing.
    if (m_bStarted) {
        WriteProfileInt(kSection, "MySetting", m_nMySetting);
        WriteProfileString(kSection, "IMAGE", m_strImagePrefix);
        WriteProfileInt(kSection, "MyPrint", m_bMyPrint ? 1 : 0);
        WriteProfileInt(kSection, "TimeWait", m_nTimeWait);
        m_bStarted = FALSE;
    }
    DeleteDriveTypes();
    return CWinApp::ExitInstance();
}

void CTavelinApp::MakeProgramFolders(BOOL bFirstRun) {
    // The first run makes the folders it has just chosen, so the first building has a
    // place to go. Later a missing folder is made again only inside the program folder: a
    // data folder elsewhere is the user's (a share not mounted yet must not be replaced by
    // an empty local folder).
    // The folders are looked for under exactly the names the program writes to: a "data"
    // beside a missing "DATA" is no place for the first building.
    CString strHome = ProgramFolder();
    const CString* folders[] = {&m_strDataDir, &m_strOtherDir, &m_strTemplateDir};
    for (const CString* pFolder : folders) {
        CFileStatus status;
        if (pFolder->IsEmpty() || (CFile::GetStatus(*pFolder, status, CFile::modeExactName) &&
                                   (status.m_attribute & CFile::directory)))
            continue;
        BOOL bInside = pFolder->GetLength() >= strHome.GetLength() &&
                       pFolder->Left(strHome.GetLength()).CompareNoCase(strHome) == 0;
        if (!bFirstRun && !bInside)
            continue;
        if (!CreateFolderPath(*pFolder)) {
            CString text = "フォルダを作成できませんでした。\n" +
                           CFileException::ErrnoMessage(errno, *pFolder);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }
}

void CTavelinApp::SetDefaultFolders() {
    CString folder = ProgramFolder();
    m_strDataDir = folder + "\\DATA";
    m_strOtherDir = folder;
    m_strTemplateDir = folder + "\\TEMPLATE";
    char temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPath(sizeof temp, temp);
    m_strDocDir = n > 0 && n < sizeof temp ? CString(temp) : CString();
}

void CTavelinApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CTavelinApp::OnFormulas() {
    m_calcData.ReloadIfChanged();
    CViewCalc dlg(m_pMainWnd);
    dlg.DoModal();
}

void CTavelinApp::ClearDocCatalog() {
    for (INT_PTR i = 0; i < m_docCatalog.GetSize(); ++i)
        delete m_docCatalog[i];
    m_docCatalog.RemoveAll();
}

const CStringArray& CTavelinApp::GetMenuImages() {
    if (m_arrMenuImages.IsEmpty())
        LoadMenuImages();
    return m_arrMenuImages;
}

void CTavelinApp::LoadMenuImages() {
    m_arrMenuImages.RemoveAll();
    CFileFind finder;
    BOOL bMore = finder.FindFile(m_strOtherDir + "\\" + m_strImagePrefix + "_*.*");
    while (bMore) {
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() || !finder.IsArchived())
            continue;
        m_arrMenuImages.Add(m_strOtherDir + "\\" + finder.GetFileName());
    }
}
