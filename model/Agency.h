#pragma once
// The running agency as the floors below the application see it: its folders, its
// settings, its counters, the building of a tenancy, the shared lists that live for the
// whole run and the document being made. The application object is one (its members keep
// these names) and installs itself when it is made; a test installs a small fake instead.
// Below the application nothing reaches the application object any other way, so what a
// record class may ask of the program around it is all written here.
//
// The lists of the floors above the model are only declared here: whoever asks for one
// includes its header from its own floor or a lower one.
#include "model/Date.h"
#include "model/Env.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"

class CBankInfo;
class CBuilding;
class CBuildingArchive;
class CBuildingStore;
class CCalcData;
class CCust;
class CCustArchive;
class CDocAssignList;
class CFurikomiList;
class CGenItem;
class CInsureList;
class CMaintMaster;
class CManagePayOutSource;
class COwnerList;
class CPostCodeBook;
class CReplaceDoc;

// The documents the buttons of the screens offer: the built-in ones, then ASSIGN.LST, then
// the building's and the tenancy's own lists.
typedef CTypedPtrArray<CPtrArray, CGenItem*> CDocCatalog;

// The output kinds of the document generator.
enum { docOutputRtf = 0, docOutputDocx = 1, docOutputXlsx = 2 };

class CAgency {
public:
    CAgency();
    virtual ~CAgency() = default;
    CAgency(const CAgency&) = delete;
    CAgency& operator=(const CAgency&) = delete;

    // The shared counters "BILL.TXT" and "DEMAND.TXT" of the data folder: the next number,
    // never issued twice by any PC of the folder; 0 when the counter stayed unavailable (the
    // user was told). The settings record keeps the last number this PC issued.
    int NextBillNumber();
    int NextDemandNumber();

    // Every building; NULL before the start-up made the store.
    virtual CBuildingStore* GetBuildingStore() = 0;
    // The building whose tenancy cache holds a record of the tenancy's number; with bLock
    // the building is read again, checked, backed up and held as the edit lock, ended with
    // CloseBuildingInAllDocs. NULL when no building caches it or the lock was refused.
    virtual CBuilding* FindBuildingOfCust(const CCust* pCust, BOOL bLock) = 0;
    // Writes the building when it is modified and ends its edit lock.
    virtual void CloseBuildingInAllDocs(CBuilding* pBuilding) = 0;

    // The shared lists, one each for the whole run.
    virtual COwnerList& GetOwnerList() = 0;
    virtual CBankInfo& GetBankInfo() = 0;
    virtual CCalcData& GetCalcData() = 0;
    virtual CFurikomiList& GetFurikomiList() = 0;
    virtual CManagePayOutSource& GetPayOutSource() = 0;
    virtual CMaintMaster& GetMaintMaster() = 0;
    virtual CInsureList& GetInsureList() = 0;
    virtual CBuildingArchive& GetBuildingArchive() = 0;
    virtual CCustArchive& GetCustArchive() = 0;
    // The postal-code dictionary, opened on first use.
    virtual CPostCodeBook& GetPostCodeBook() = 0;
    // The picture files of the chosen picture set, listed on first use.
    virtual const CStringArray& GetMenuImages() = 0;

    // The document generator, its output kind (a docOutput value), and the catalogue of the
    // documents the buttons offer, rebuilt for a building and a tenancy (either may be NULL).
    virtual CReplaceDoc& GetReplaceDoc() = 0;
    virtual int GetDocOutputKind() const = 0;
    virtual CDocCatalog& GetDocCatalog() = 0;
    virtual void LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) = 0;
    // The agency's own assignments "ASSIGN.LST", which the selection of documents changes.
    virtual CDocAssignList& GetDocAssignList() = 0;

    // The folders, without a trailing backslash.
    CString m_strDataDir;     // "DATA": buildings, tenancies, BACKUP, counters, slip archives
    CString m_strOtherDir;    // "OTHER": the shared lists
    CString m_strTemplateDir; // "TEMPLATE"
    CString m_strDocDir;      // "DOC": the documents made
    // The agency's settings ("user.env"), read at every use and never cached.
    CEnv m_env;
    // This PC's settings.
    int m_nRights;      // "ENABLE": operator permission bits
    int m_nViewPoint;   // "ViewPoint": font height of the main tree and some lists
    int m_nGridPoint;   // "GridPoint": font size of the grid tables
    int m_nGridSpace;   // "GridSpace": pixels added to a grid row's height
    BYTE m_bMyPrint;    // "MyPrint": documents are printed through the external command
    int m_nTimeWait;    // "TimeWait": seconds between two document prints
    CString m_strFbDir; // "FB_DIR": the last folder of bank files
    // Shared lists changed in memory and not saved yet, a bit each (0x2 the owner list, 0x4
    // the formulas, 0x20 the bank master, 0x40 the document assignments ...).
    DWORD m_dwModified;
    // The record a document is being made for and its kind (docRecord…), set only while a
    // caller's documents are made (CDocRecordScope); providers take it through DocRecordAs,
    // which gives NULL for no record or another kind. Then the reference date of documents.
    void* m_pDocRecord;
    BYTE m_nDocRecordKind;
    CDate m_dateDocument;
    template <class T> T* DocRecordAs(BYTE nKind) const {
        return m_pDocRecord && m_nDocRecordKind == nKind ? static_cast<T*>(m_pDocRecord) : nullptr;
    }
    // The last failure of the picture conversion for the listing upload.
    CString m_strImageError;
};

// The kinds of record a document can be made for.
enum : BYTE {
    docRecordNone = 0,
    docRecordDebitFile,       // CFbFile: a direct-debit file being built
    docRecordPostalDebitFile, // CFbYubinFile: the postal debit file being built
    docRecordComplaint,       // CCleme
    docRecordEstimate,        // CDemand: an estimate or an invoice
    docRecordTransferList,    // the transfer list of the bank-transfer dialog
};

// Hands a record to the documents made while it lives, and takes it back on every way out
// (the record may die with its dialog right after). Restores what was there before.
class CDocRecordScope {
public:
    CDocRecordScope(CAgency* pAgency, BYTE nKind, void* pRecord)
        : m_pAgency(pAgency), m_pBefore(pAgency ? pAgency->m_pDocRecord : nullptr),
          m_nBefore(pAgency ? pAgency->m_nDocRecordKind : BYTE(docRecordNone)) {
        if (m_pAgency) {
            m_pAgency->m_pDocRecord = pRecord;
            m_pAgency->m_nDocRecordKind = pRecord ? nKind : BYTE(docRecordNone);
        }
    }
    ~CDocRecordScope() {
        if (m_pAgency) {
            m_pAgency->m_pDocRecord = m_pBefore;
            m_pAgency->m_nDocRecordKind = m_nBefore;
        }
    }
    CDocRecordScope(const CDocRecordScope&) = delete;
    CDocRecordScope& operator=(const CDocRecordScope&) = delete;

private:
    CAgency* m_pAgency;
    void* m_pBefore;
    BYTE m_nBefore;
};

// The agency installed now; NULL while none is (before the program made its application
// object, or in a test that installed none).
CAgency* GetAgency();
// Installs pAgency (NULL: none) and returns the one it replaces.
CAgency* SetAgency(CAgency* pAgency);

// The settings the helpers read at every call, so that a change of the options takes effect
// at once; while no agency is installed, the values of a new settings record, all rights and
// RTF output.
const CEnv& GetAppEnv();
int GetAppOutputKind();
int GetAppRights();
