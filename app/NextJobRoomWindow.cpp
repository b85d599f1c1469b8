// Scaffold: the room processing window joins here, opened with m_bStartGiven set,
// m_nStartCategory = the job group, m_nStartTab = the job step and its check box from bit
// 29 of the tenancy's flag word. Until then the window is not opened and the tenancy is
// handed back unchanged.
#include "app/NextJob.h"

INT_PTR RunRoomWindowForJob(CTavelinView*, CBuilding*, CCust*, UINT) {
    return IDCANCEL;
}
