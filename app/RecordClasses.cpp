#include "app/RecordClasses.h"

#include "app/DriveType.h"
#include "model/Account.h"
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/Change.h"
#include "model/Cleaning.h"
#include "model/Cleme.h"
#include "model/Comaker.h"
#include "model/Corp.h"
#include "model/Cust.h"
#include "model/CustArchive.h"
#include "model/Date.h"
#include "model/Demand.h"
#include "model/DemandItem.h"
#include "model/Env.h"
#include "model/FurikomiData.h"
#include "model/GenItem.h"
#include "model/Item.h"
#include "model/Leader.h"
#include "model/LifeCorp.h"
#include "model/LifeLine.h"
#include "model/Maintenance.h"
#include "model/Obvention.h"
#include "model/OldGenRule.h"
#include "model/OutSource.h"
#include "model/Owner.h"
#include "model/PayOutSource.h"
#include "bank/ManagePayOutSource.h"
#include "model/PenaltyFee.h"
#include "model/Replace.h"
#include "model/ReplaceItem.h"
#include "model/Res.h"
#include "model/Room.h"
#include "model/Roommate.h"
#include "model/Rule.h"
#include "model/Settlement.h"
#include "model/Updating.h"
#include "net/ManageUserMail.h"
#include "search/Detail.h"
#include "search/Header.h"
#include "search/Index1.h"
#include "search/Index2.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"

namespace {

// The record classes of the program's data files, in the link order of their sources. The
// other serialisable classes (CLabel of print/; CPocketCust, CPocketBuilding, CAndroidCust and
// CAndroidBuilding of ledger/) register themselves from their own sources, which the program
// links whole with every floor; CGood and CGoodMaster are not records of their own.
CRuntimeClass* const kRecordClasses[] = {
    RUNTIME_CLASS(CAccount),
    RUNTIME_CLASS(CBill),
    RUNTIME_CLASS(CBillMonth),
    RUNTIME_CLASS(CRoom),
    RUNTIME_CLASS(CBuilding),
    RUNTIME_CLASS(CBuildingArchive),
    RUNTIME_CLASS(CCalcRule),
    RUNTIME_CLASS(CCalcData),
    RUNTIME_CLASS(CComaker),
    RUNTIME_CLASS(CCorp),
    RUNTIME_CLASS(CCust),
    RUNTIME_CLASS(CCustArchive),
    RUNTIME_CLASS(CDate),
    RUNTIME_CLASS(CDemandItem),
    RUNTIME_CLASS(CDemand),
    RUNTIME_CLASS(CEnv),
    RUNTIME_CLASS(CDriveType),
    RUNTIME_CLASS(CFurikomiData),
    RUNTIME_CLASS(COldGenRule),
    RUNTIME_CLASS(CGenItem),
    RUNTIME_CLASS(CItem),
    RUNTIME_CLASS(CLeader),
    RUNTIME_CLASS(CLifeLine),
    RUNTIME_CLASS(CLifeCorp),
    RUNTIME_CLASS(CCleaning),
    RUNTIME_CLASS(CCleme),
    RUNTIME_CLASS(CChange),
    RUNTIME_CLASS(CMaintenance),
    RUNTIME_CLASS(COutSource),
    RUNTIME_CLASS(CPayOutSource),
    RUNTIME_CLASS(CManagePayOutSource),
    RUNTIME_CLASS(CMailRule),
    RUNTIME_CLASS(CManageUserMail),
    RUNTIME_CLASS(CObvention),
    RUNTIME_CLASS(COwner),
    RUNTIME_CLASS(CPayBuilding),
    RUNTIME_CLASS(CPayCust),
    RUNTIME_CLASS(CPenaltyFee),
    RUNTIME_CLASS(CIndex1),
    RUNTIME_CLASS(CIndex2),
    RUNTIME_CLASS(CHeader),
    RUNTIME_CLASS(CDetail),
    RUNTIME_CLASS(CRes),
    RUNTIME_CLASS(CRoommate),
    RUNTIME_CLASS(CReplaceItem),
    RUNTIME_CLASS(CReplace),
    RUNTIME_CLASS(CRule),
    RUNTIME_CLASS(CSettlement),
    RUNTIME_CLASS(CUpdating),
};

// Each class registers itself from its own source; naming them all here links every one of
// them into the program with the application object, whichever of them the program's own
// code happens to reach.
struct RegisterAll {
    RegisterAll() {
        for (CRuntimeClass* pClass : kRecordClasses)
            AFX_CLASSINIT init(pClass);
    }
} g_registerAll;

} // namespace

CRuntimeClass* const* GetRecordClasses(int* pnCount) {
    *pnCount = static_cast<int>(sizeof kRecordClasses / sizeof kRecordClasses[0]);
    return kRecordClasses;
}
