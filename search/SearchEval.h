#pragma once
// The evaluation of a search: every building of the store tested against the condition
// record, the hits marked in the records' flag words. There is no result list: the hit bits
// are the result, and the tree and the result outputs read them back.
//
// A building search looks only at the buildings. A tenant search reads every tenancy as its
// file stands (one held in memory again only when another PC saved it since); a vacant-room
// search uses what is in memory and reads only the tenancies a building never read.
// A room whose tenancy still cannot be had is not tested: it is counted and named in
// m_arrUnread, never silently passed over. The tenancies out of memory are read ahead on
// the load's threads (CTenancyWalk), and given back as soon as the search is past their
// building, hits or not: the rows found are kept in m_hits, which is what the result tree
// shows. A building that held its tenancies before (an open one) keeps them.
#include "model/Date.h"
#include "platform/core/StringArray.h"
#include "search/SearchCond.h"
#include "search/SearchHits.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CJobProgress;
class CTenancyWalk;

// Hit bits of m_dwFlags: hitTenant on a tenancy, the other two on a building (never stored
// in the building file).
enum SearchHit : DWORD {
    hitTenant = 0x80000,
    hitBuilding = 0x80000,
    hitInBuilding = 0x40000000,
};

class CSearchEval {
public:
    // Today is read from the clock here, once for the whole search.
    CSearchEval(const CSearchCond& cond, CBuildingStore& store);

    // Readies a vacant-room search: the area words and the move-in date (an empty text is
    // today; the date reader tells the user what it could not read). FALSE when the move-in
    // date has no year: the search must not run. TRUE for the other kinds.
    BOOL Prepare();
    // Walks the store in order and returns the number of hits. A tenant search steps the
    // progress once per building and stops when it is cancelled; the buildings it did not
    // reach lose their hit bits, so that what is marked is what was searched.
    int Run(CJobProgress* pProgress = nullptr);

    BOOL IsVacantHit(const CCust& cust) const;
    BOOL IsTenantHit(const CCust& cust) const;
    BOOL IsBuildingHit(const CBuilding& building) const;

    // The count text of the result ("%d 件のデータがマッチしました").
    CString GetCountText() const;
    // One message naming the rooms that could not be tested; empty when there were none.
    CString GetUnreadText() const;

    const CSearchCond& m_cond;
    CBuildingStore& m_store;
    CDate m_today;
    CDate m_dateMoveIn;
    CStringArray m_arrArea; // the folded area words; empty when no area was given
    int m_nHits;
    BOOL m_bCancelled;
    // "building room (file)" of each room whose tenancy could not be tested.
    CStringArray m_arrUnread;
    // The rooms found by a tenant or vacant-room search, in store order.
    CSearchHits m_hits;

private:
    void WalkVacant(CTenancyWalk& walk, INT_PTR nIndex);
    void WalkTenants(CTenancyWalk& walk, INT_PTR nIndex);
    void RereadChanged(CBuilding& building);
    void ClearHits(CBuilding& building) const;
    void NoteUnread(const CBuilding& building, INT_PTR nRoom);
    BOOL IsRenewalHit(const CCust& cust) const;
    BOOL IsArrearsHit(const CCust& cust) const;
    BOOL IsInsuranceHit(const CCust& cust) const;
    BOOL IsBirthdayHit(const CCust& cust) const;
    BOOL FitsBirthRange(const CDate& birth) const;

    CString m_strPhone; // the telephone condition, folded
    CDate m_birthFrom;
    CDate m_birthTo;
    BOOL m_bBirthRange;
};
