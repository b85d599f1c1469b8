#pragma once
// The one application object: the per-PC settings of the profile (section "env") and the
// shared records and lists of the run. It is the running agency (model/Agency.h) that the
// floors below the application ask for folders, settings, counters and lists.
#include "app/CustIndex.h"
#include "app/DriveType.h"
#include "app/OptionValues.h"
#include "bank/BankInfo.h"
#include "bank/ManagePayOutSource.h"
#include "documents/DocAssignList.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Agency.h"
#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "model/Date.h"
#include "model/Env.h"
#include "model/FurikomiList.h"
#include "model/GenItem.h"
#include "model/InsureList.h"
#include "model/MaintMaster.h"
#include "model/OwnerList.h"
#include "net/ManageUserMail.h"
#include "net/SmtpHost.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/io/SingleInstance.h"
#include "platform/ui/WinApp.h"
#include "search/PostCodeBook.h"
#include "toolkit/CalcData.h"

class CBuilding;
class CBuildingStore;
class CCmdUI;
class CCust;
class CTavelinDoc;

class CTavelinApp : public CWinApp, public CSmtpHost, public CAgency {
public:
    CTavelinApp();
    ~CTavelinApp() override;

    // Start-up: single instance, profile, document template, main window. FALSE ends the
    // program (a second start, or the document could not be made).
    BOOL InitInstance() override;
    // Once per run, an hour after start-up: this PC's record in "drives.dat".
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    // First-run defaults: DATA, TEMPLATE and the OTHER folder from the program folder
    // ($TAVELIN_HOME, else $XDG_DATA_HOME/Tavelin), documents in the temporary folder.
    // Creates no folder.
    void SetDefaultFolders();
    // Makes the data, settings and template folders that are missing (every one on the
    // first run, later those inside the program folder); a folder that cannot be made is
    // named in a message.
    void MakeProgramFolders(BOOL bFirstRun);

    // The building whose tenancy cache holds a record of the tenancy's number (records are
    // matched by number, not identity); with bLock the building is reloaded, checked, backed
    // up and held as the edit lock, to be ended with CloseBuildingInAllDocs. NULL when no
    // building caches the tenancy, or the lock could not be taken.
    CBuilding* FindBuildingOfCust(const CCust* pCust, BOOL bLock) override;
    // Writes the building when it is modified and ends its edit lock.
    void CloseBuildingInAllDocs(CBuilding* pBuilding) override;
    // The program's document, NULL before start-up made it.
    CTavelinDoc* GetTavelinDoc() const;
    // Deletes the document catalogue.
    void ClearDocCatalog();
    // Rebuilds the document catalogue: the built-in documents, then ASSIGN.LST (read again
    // when another PC wrote it), the building's and the tenancy's own lists when given.
    void LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) override;
    // The first catalogue entry of the screen path and document name; NULL when none.
    CGenItem* FindDocItem(LPCSTR lpszScreen, LPCSTR lpszDocName, int* pnIndex);
    // The one entry of the document name, or when there are none or several, the first
    // whose definition file names the same ".txt" file; NULL when none.
    CGenItem* FindDocItemByName(LPCSTR lpszDocName, LPCSTR lpszDefFile, int* pnIndex);
    // The picture files of the chosen set: "<OTHER>\<prefix>_*.*".
    void LoadMenuImages();

    // The options dialog's copies of the settings, and what its OK writes back. The
    // options command (32807) that runs the dialog joins with the dialog.
    void FillOptionValues(COptionValues& values) const;
    void ApplyOptionValues(const COptionValues& values);
    // The options command (32807): runs the options dialog on copies and applies them on OK.
    afx_msg void OnOptions();
    // The command "会社情報..." (32805): the company information sheet over the live settings.
    afx_msg void OnCompanyInfo();
    // "書類の割当表..." (32803): the documents of every property and the agency's list.
    afx_msg void OnDocAssignTable();
    // "銀行コード...": the bank list; 閉じる saves the bank master when it was changed.
    afx_msg void OnBankCodes();
    // The command "計算式..." (32816): the formula library over the store, read again first
    // when another PC saved it.
    afx_msg void OnFormulas();

    // Idle work: this PC's private address ("localhost" when none qualifies); FALSE when
    // the interfaces cannot be listed.
    BOOL DetectLanAddress();
    void LoadDriveTypes();
    void SaveDriveTypes();

    // CAgency: the document's store and the members below.
    CBuildingStore* GetBuildingStore() override;
    COwnerList& GetOwnerList() override { return m_ownerList; }
    CBankInfo& GetBankInfo() override { return m_bankInfo; }
    CCalcData& GetCalcData() override { return m_calcData; }
    CFurikomiList& GetFurikomiList() override { return m_furikomiList; }
    CManagePayOutSource& GetPayOutSource() override { return m_payOutSource; }
    CMaintMaster& GetMaintMaster() override { return m_maintMaster; }
    CInsureList& GetInsureList() override { return m_insureList; }
    CBuildingArchive& GetBuildingArchive() override { return m_buildingArchive; }
    CCustArchive& GetCustArchive() override { return m_custArchive; }
    CPostCodeBook& GetPostCodeBook() override { return m_postCodeBook; }
    const CStringArray& GetMenuImages() override;
    CReplaceDoc& GetReplaceDoc() override { return m_replaceDoc; }
    int GetDocOutputKind() const override { return m_replaceDoc.m_nOutputKind; }
    CDocCatalog& GetDocCatalog() override { return m_docCatalog; }
    CDocAssignList& GetDocAssignList() override { return m_docAssignList; }

    // CSmtpHost: the mail client's name for this PC and its trace "SMTP.TXT".
    CString GetSmtpLocalAddress() const override { return m_strLocalAddress; }
    void WriteSmtpLog(LPCSTR lpszText) override;

    // Members in the order the other subsystems know them; the folders, the agency's settings
    // ("user.env", never saved at exit), this PC's rights, font sizes and print settings,
    // the modified-lists word, the document's record and date, the picture conversion's last
    // failure and the bank-file folder are the agency's (CAgency).
    int m_nEnvVersion;              // "VERSION": 0 on a PC's first run
    HANDLE m_hMutex;                // the single-instance name, held from start-up to exit
    CString m_strUser;              // "USER": operator name of this PC
    int m_nMySetting;               // "MySetting": 0x1 no version check at start-up
    CPostCodeBook m_postCodeBook;   // the postal-code dictionary, opened on first use
    COwnerList m_ownerList;         // the owners, "OOYA.LST" of the OTHER folder
    CBankInfo m_bankInfo;           // the bank master "BANK.DAT", read on first use
    CCalcData m_calcData;           // the charge formulas "CALC.DAT" of the OTHER folder
    CDocAssignList m_docAssignList; // the document assignments "ASSIGN.LST"
    CDocCatalog m_docCatalog;                          // the document catalogue, owned
    CMaintMaster m_maintMaster;                        // the maintenance editors' master lists
    CInsureList m_insureList;                          // the insurers "insure.txt"
    CManageUserMail m_userMail;                        // tenant-mail rules and account
    CPlaceholderValues m_placeholderValues; // what the generator fills documents with
    CReplaceDoc m_replaceDoc; // the document generator; the money formatters read its kind
    CBuildingArchive m_buildingArchive; // slips taken out of buildings, "ARCHIVE.DAT"
    CCustArchive m_custArchive;         // slips taken out of tenancies, "ARCHIVE.CUT"
    CStringArray m_arrMenuImages;       // picture files of the chosen picture set
    CString m_strImagePrefix;           // "IMAGE": code of the picture set
    BOOL m_bSmtpLog;                    // the SMTP trace is on; never stored
    CString m_strLocalAddress;          // this PC's private address, "localhost" until found
    int m_bTestUpload;                  // the listing feed runs as a test (customer number 1)
    CManagePayOutSource m_payOutSource; // vendor payments "PAYMENT.LST" and "PAYED.LST"
    CFurikomiList m_furikomiList;       // owner transfer requests "FURIKOMI.LST"
    int m_bStartMax;                    // "StartMax": main window maximised
    __time64_t m_timeStart;             // when start-up began
    BYTE m_bIdleDone;                   // the idle work of this run is done
    CDriveTypeArray m_arrDriveTypes;    // the records of "drives.dat", owned
    int m_nBuildNumber;                 // running build (yyyymmddnn), 0 until read

    // The lookup behind FindBuildingOfCust; the document clears it when its store goes.
    CCustIndex m_custIndex;

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnOperator();
    afx_msg void OnSmtpLog();
    DECLARE_MESSAGE_MAP()

private:
    void DeleteDriveTypes();

    BOOL m_bStarted = FALSE; // this run got past the single-instance test
    CAgency* m_pAgencyBefore; // the agency installed before this object, back when it goes
};

// The application object, constructed before the program's entry.
extern CTavelinApp theApp;
