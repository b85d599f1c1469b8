#pragma once
// The changes the assignment editors make to the lists behind the catalogue: the agency's
// "ASSIGN.LST" (level 1), a building's own list (level 2) and a tenancy's own list (level 3).
// Each takes the catalogue entry the user clicked and what the document dialog answered, and
// changes the list only; saving, marking records and rebuilding the catalogue are the
// caller's. Kept apart from the dialogs so the rules are tested without a screen.
#include "model/GenItem.h"
#include "model/Res.h"

class CBuilding;
class CDocAssignList;

// What the document dialog answered for one catalogue row.
struct CDocChoice {
    CString strDocName;
    CString strDefFile;
    CString strTemplate;
    CString strRemark;
};

// Pressing OK without changing the name, the definition file or the remark changes nothing.
BOOL IsUnchangedChoice(const CGenItem& entry, const CDocChoice& choice);

// The row of the agency's list a level-1 catalogue entry was made from (the entry is a copy
// of it); NULL when none is there any more.
CGenItem* FindSourceRow(const CDocAssignList& list, const CGenItem& entry);

// Level 1. Each returns TRUE when the list changed.
BOOL ModifyInAgencyList(CDocAssignList& list, const CGenItem& entry, const CDocChoice& choice);
BOOL AddToAgencyList(CDocAssignList& list, const CGenItem& entry, const CDocChoice& choice);
BOOL DeleteFromAgencyList(CDocAssignList& list, const CGenItem& entry);
// A row for a button that no screen shows: its fifth text is the screen path with "*.*".
void AddVirtualToAgencyList(CDocAssignList& list, const CString& strScreen,
                            const CString& strButton, const CDocChoice& choice);

// Levels 2 and 3: nLevel is the list's own level (CGenItem::levelBuilding or levelRoom).
enum { ownUnchanged = 0, ownChanged = 1, ownMissing = 2 };
int ModifyInOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry,
                    const CDocChoice& choice);
void AddToOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry, const CDocChoice& choice);
// pBuilding (building level only) retargets its rooms' modify rows that pointed at a removed
// building row to what that row replaced.
BOOL DeleteFromOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry,
                       CBuilding* pBuilding);
