#include "app/TavelinApp.h"

#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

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

} // namespace

CTavelinApp theApp;

CTavelinApp::CTavelinApp()
    : CWinApp("Tavelin"), m_nEnvVersion(0), m_nViewPoint(16), m_nGridPoint(12), m_nGridSpace(8),
      m_hMutex(nullptr), m_nRights(1023), m_nMySetting(0), m_dwModified(0), m_strImagePrefix("VQ"),
      m_bSmtpLog(FALSE), m_strLocalAddress("localhost"), m_bStartMax(0), m_timeStart(0),
      m_bIdleDone(0), m_nBuildNumber(0), m_bMyPrint(0), m_nTimeWait(5) {
    SetAppID("Halverd.Tavelin.Main.2");
}

CTavelinApp::~CTavelinApp() {
    if (m_hMutex)
        CloseHandle(m_hMutex);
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
    m_calcData.SetFolder(m_strOtherDir);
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
    return TRUE;
}

int CTavelinApp::ExitInstance() {
    // The name is free again as soon as this run ends, not only when the process does.
    if (m_hMutex) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    // A second start that ended at once never reached the profile and writes nothing.
    if (m_bStarted) {
        WriteProfileInt(kSection, "MySetting", m_nMySetting);
        WriteProfileString(kSection, "IMAGE", m_strImagePrefix);
        WriteProfileInt(kSection, "MyPrint", m_bMyPrint ? 1 : 0);
        WriteProfileInt(kSection, "TimeWait", m_nTimeWait);
        m_bStarted = FALSE;
    }
    return CWinApp::ExitInstance();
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
