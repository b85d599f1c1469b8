#pragma once
// The exchange file "MERROW.DAT" of the meter rounds, without windows: collecting every
// metered tenant of every building (with each building's parent meter as its last record)
// into the hand-held terminal's or the meter-reading app's records, writing and reading the
// file, and storing the readings that come back in the tenancies and buildings with the
// reading month's bills.
//
// A file is read whole, its counts and text lengths bounded by the bytes left, before any
// record is touched: a damaged file changes nothing. Tenancies and buildings change only
// under their edit locks; one that another PC holds is named in m_arrSkipped and left as it
// was (or out of the file) while the rest is done.
#include <vector>

#include "model/Date.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringArray.h"
#include "toolkit/JobProgress.h"

class CArchive;
class CBuilding;
class CTenancyBatch;
class CBuildingStore;
class CCust;
class CAndroidBuilding;
class CAndroidCust;
class CPocketBuilding;
class CPocketCust;

// The progress box of the collection also names the building at hand.
class CMeterProgress : public CJobProgress {
public:
    virtual void ShowBuilding(const CString& strName, int nIndex, int nCount) {
        (void)strName, (void)nIndex, (void)nCount;
    }
};

class CMeterExchange {
public:
    enum Layout { layoutTerminal, layoutApp };

    CMeterExchange(CBuildingStore& store, Layout nLayout, const CDate& today);
    ~CMeterExchange();
    CMeterExchange(const CMeterExchange&) = delete;
    CMeterExchange& operator=(const CMeterExchange&) = delete;

    // The layout the agency's option "水道検針はAndroid機器" asks for.
    static Layout LayoutOfSettings();

    // ---- creation ------------------------------------------------------------------------
    // Collects the records of every building of the store. FALSE, with no record kept, when
    // the user stopped it.
    BOOL Collect(CMeterProgress* pProgress = nullptr);
    // Writes the collected records; "データを保存できません" and FALSE when it cannot.
    BOOL Save(LPCSTR lpszPath) const;
    void Store(CArchive& ar) const;

    // ---- reading back --------------------------------------------------------------------
    // Reads the file whole: "MERROW.DATが開けません" when it cannot be opened,
    // "検針データを読み取れませんでした" when it does not read whole (no record is kept).
    BOOL Open(LPCSTR lpszPath);
    // Reads the records; throws CArchiveException for a damaged stream, keeping none.
    void Load(CArchive& ar);
    // Stores the readings of the records the terminal or the app marked read.
    void Apply();

    // The building of that number in the store, first in store order; NULL when none.
    CBuilding* FindBuildingById(DWORD nId) const;

    // The tenants left out of the app's file because their readings do not fit its fields.
    CString GetLeftOutText() const;
    // The buildings and tenancies left as they were because another PC held them.
    CString GetSkippedText() const;

    CBuildingStore& m_store;
    Layout m_nLayout;
    CDate m_dateToday;
    CDate m_dateMonth;     // the reading month: the billing month of the bills the readings feed
    CObArray m_arrRecords; // CPocketBuilding or CAndroidBuilding, by the layout
    CStringArray m_arrLeftOut;
    CStringArray m_arrSkipped;
    int m_nApplied;   // tenant and parent-meter records stored by Apply
    BOOL m_bReadBack; // Apply ran: what was skipped was left unchanged, not left out

private:
    void RemoveRecords();
    int m_nWritten; // tenancies written by Apply
    // The tenancies of the building's rooms, read when any is missing.
    static void LoadTenantsOf(CBuilding& building);
    CPocketBuilding* CollectTerminal(INT_PTR nIndex);
    CAndroidBuilding* CollectApp(INT_PTR nIndex);
    void FillTerminalCust(const CCust& cust, CPocketCust& record) const;
    BOOL FillAppCust(const CCust& cust, CAndroidCust& record) const;
    void ApplyTerminal(CBuilding& building, const CPocketBuilding& record);
    void ApplyApp(CBuilding& building, const CAndroidBuilding& record);
    // The parent meter's readings into the building, marked modified only when they differ.
    void ApplyParent(CBuilding& building, double dNow, double dPrev, const CDate& dateRead,
                     double dUsage);
    // The tenancy of room nRoom as its file holds it now, read without its edit lock since
    // collecting changes nothing in it; NULL (named as skipped) while another PC has it open
    // for editing or it cannot be read.
    CCust* FreshTenancy(CBuilding& building, int nRoom);
    // The room of the tenancy numbered nCustId, first in room order; -1 when none.
    static int FindRoom(const CBuilding& building, DWORD nCustId);
    // The tenancy of room nRoom under its edit lock; NULL (named as skipped) when another PC
    // holds it. With bAsk the user may first retry as long as it is held.
    CCust* LockTenancy(CBuilding& building, int nRoom, BOOL bAsk, const CString& strRoomNo,
                       const CString& strName);
    // Marks the held tenancy to be written with the building's others.
    void ReleaseTenancy(CCust* pCust);
    // Writes the held tenancies and lets all go; a failed write is named as skipped and the
    // record read again to match its file.
    void WriteHeld();
    CTenancyBatch* m_pBatch = nullptr; // the building's tenancies held while Apply runs
    std::vector<CCust*> m_arrToWrite;
    // The reading month's bill of a tenancy read by the app: issued, or issued anew.
    void ReissueBill(CBuilding& building, CCust& cust);
};
