#pragma once
// The one road from a job editor to the building's upkeep log, taken by the building's
// maintenance pages and by the complaint list over all buildings.
#include "platform/core/Types.h"

class CBuilding;
class CCleme;
class CWnd;

// Kinds of upkeep jobs as the lists number them.
enum { MAINT_KIND_CLEME = 0, MAINT_KIND_CHANGE = 1, MAINT_KIND_CLEANING = 2 };

// Runs the editor of one job of the building's upkeep log as the building's maintenance pages do:
// nIndex < 0 adds a new job of that kind at the end of its list (a new complaint's reception date
// preset to today), else edits job nIndex. Returns TRUE when the log was changed (the caller sets
// the building's modified bit and writes it under the lock it holds). The building must be held
// locked.
//
// A charge voucher made in the editor reaches the job even when the editor is cancelled: the job
// is marked billed and gets the voucher's line (a new job is added as it was typed), so that no
// second voucher charges the owner again.
BOOL EditMaintenanceJob(CWnd* pParent, CBuilding* pBuilding, int nKind, int nIndex);

// The state of a complaint from its fields: 3 処理済 with a completion date, else 2 業者依頼
// with a vendor, else 1 現場確認 with a site situation, else 0 未処理.
int ComputeComplaintState(const CCleme& job);
// "未処理", "現場確認", "業者依頼", "処理済"; "" for any other number.
const char* ComplaintStateText(int nState);
