#pragma once
// The one application object: the per-PC settings of the profile (section "env") and the
// shared records and lists that every subsystem reaches through AfxGetApp().
#include "documents/ReplaceDoc.h"
#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "model/Date.h"
#include "model/Env.h"
#include "model/OwnerList.h"
#include "platform/core/StringArray.h"
#include "platform/io/SingleInstance.h"
#include "platform/ui/WinApp.h"
#include "toolkit/CalcData.h"

class CTavelinApp : public CWinApp {
public:
    CTavelinApp();
    ~CTavelinApp() override;

    // Start-up up to and including the profile settings; the document template, the
    // command line and the main window join here with their own classes.
    BOOL InitInstance() override;
    int ExitInstance() override;

    // First-run defaults: DATA, TEMPLATE and the OTHER folder from the program folder
    // ($TAVELIN_HOME, else $XDG_DATA_HOME/Tavelin), documents in the temporary folder.
    // Creates no folder.
    void SetDefaultFolders();

    // The shared number counters "BILL.TXT" and "DEMAND.TXT" of the data folder: the next
    // number, never issued twice by any PC of the folder. 0 when the counter file stays
    // unavailable (the user was told); callers then issue nothing.
    int NextBillNumber();
    int NextDemandNumber();

    // Members in the order the other subsystems know them. Members whose classes come with
    // later subsystems take their places as those arrive: m_postCodeBook, m_bankInfo,
    // m_docAssignList, m_docCatalog, m_maintMaster, m_insureList, m_userMail, m_pDocRecord,
    // m_payOutSource, m_furikomiList, m_arrDriveTypes; with them FindBuildingOfCust, the
    // idle work and the application's commands.
    int m_nEnvVersion;            // "VERSION": 0 on a PC's first run
    int m_nViewPoint;             // "ViewPoint": font height of the main tree and some lists
    int m_nGridPoint;             // "GridPoint": font size of the grid tables
    int m_nGridSpace;             // "GridSpace": pixels added to a grid row's height
    HANDLE m_hMutex;              // the single-instance name, held from start-up to exit
    CString m_strDataDir;         // "DATA": buildings, tenancies, BACKUP; no trailing backslash
    CString m_strOtherDir;        // "OTHER": the shared lists; no trailing backslash
    CString m_strTemplateDir;     // "TEMPLATE"
    CString m_strDocDir;          // "DOC": generated documents
    CString m_strUser;            // "USER": operator name of this PC
    int m_nRights;                // "ENABLE": operator permission bits of this PC
    int m_nMySetting;             // "MySetting": 0x1 no version check at start-up
    DWORD m_dwModified;           // shared lists changed in memory (0x2 the owner list ...)
    CCalcData m_calcData;         // the charge formulas "CALC.DAT" of the OTHER folder
    CDate m_dateDocument;         // reference date of document generation
    CStringArray m_arrMenuImages; // picture files of the chosen picture set
    CString m_strImagePrefix;     // "IMAGE": code of the picture set
    BOOL m_bSmtpLog;              // the SMTP trace is on
    CString m_strLocalAddress;    // this PC's private address, "localhost" until found
    CString m_strImageError;      // last failure of the listing's picture conversion
    CString m_strFbDir;           // "FB_DIR": last folder of bank files
    int m_bStartMax;              // "StartMax": main window maximised
    __time64_t m_timeStart;       // when start-up began
    BYTE m_bIdleDone;             // the idle work of this run is done
    int m_nBuildNumber;           // running build (yyyymmddnn), 0 until read
    BYTE m_bMyPrint;              // "MyPrint": print documents through the external command
    int m_nTimeWait;              // "TimeWait": seconds between two document prints
    CEnv m_env;                   // the agency's settings, "user.env"; never saved at exit
    CReplaceDoc m_replaceDoc;     // the document generator; the money formatters read its kind
    COwnerList m_ownerList;       // the owners, "OOYA.LST" of the OTHER folder
    CBuildingArchive m_buildingArchive; // slips taken out of buildings, "ARCHIVE.DAT"
    CCustArchive m_custArchive;         // slips taken out of tenancies, "ARCHIVE.CUT"

private:
    int NextCounterNumber(LPCSTR lpszFileName, LPCSTR lpszWhat, int& nMemory);

    BOOL m_bStarted = FALSE; // this run got past the single-instance test
};

// The application object, constructed before the program's entry.
extern CTavelinApp theApp;
