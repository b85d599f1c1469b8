#pragma once
// The document's own dialogs: the management status, the renaming of the picture folder and
// the properties of one building or room file.
#include "platform/ui/Dialog.h"

class CBuildingStore;

// What the management status counts: buildings managed by us, and their units by kind.
struct CKanriCounts {
    enum { APARTMENT, HOUSE, OFFICE, PARKING, UNKNOWN, KINDS };
    int nBuildings = 0;
    int nUnits[KINDS] = {};
    int nVacant[KINDS] = {};

    void Count(const CBuildingStore& store);
    // The kind of a unit from its property kind text; the apartment words win over the rest.
    static int KindOf(const CString& strKind);
    // The occupancy of housing as "%4.2f", or "-" when there are no housing units.
    CString OccupancyText() const;
};

class CKanriInfo : public CDialog {
    DECLARE_DYNAMIC(CKanriInfo)
public:
    explicit CKanriInfo(CWnd* pParent = nullptr);
    void Fill(const CKanriCounts& counts);

    CString m_strBuildings;
    CString m_strUnits[CKanriCounts::KINDS + 1];  // the five kinds, then the total
    CString m_strVacant[CKanriCounts::KINDS + 1];
    CString m_strOccupancy;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CRepFolder : public CDialog {
    DECLARE_DYNAMIC(CRepFolder)
public:
    explicit CRepFolder(CWnd* pParent = nullptr);
    CString m_strBefore;
    CString m_strAfter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFileProperty : public CDialog {
    DECLARE_DYNAMIC(CFileProperty)
public:
    explicit CFileProperty(CWnd* pParent = nullptr);
    // Fills the six texts from the file's status; FALSE when the file cannot be found.
    BOOL FillFrom(const CString& strPath);

    CString m_strName;
    CString m_strLocation;
    CString m_strSize;
    CString m_strCreated;
    CString m_strModified;
    CString m_strAccessed;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Replaces the first occurrence of strBefore in strText by strAfter; TRUE when it did.
BOOL ReplaceFolderText(CString& strText, const CString& strBefore, const CString& strAfter);
