#pragma once
// The master lists of the maintenance editors, held once by the application
// (`m_maintMaster`): employee names "EMPLOYEE.TXT", move-out cost items "COSTITEM.TXT",
// complaint templates "CLEMEITEM.TXT" (subjects and contents side by side), cleaning places
// "CLEANITEM.TXT" and the vendors "OUTSOURCE.DAT", all in the settings folder. Loading and
// saving come with the maintenance editors; until then the lists stay empty.
#include "model/OutSource.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"

class CMaintMaster {
public:
    CMaintMaster();
    ~CMaintMaster();
    CMaintMaster(const CMaintMaster&) = delete;
    CMaintMaster& operator=(const CMaintMaster&) = delete;

    CStringArray m_arrEmployees;
    CStringArray m_arrCostItems;
    CStringArray m_arrClemeSubjects;
    CStringArray m_arrClemeContents;
    CStringArray m_arrCleanItems;
    CTypedPtrArray<CObArray, COutSource*> m_arrOutSources; // owned
    CTime m_timeEmployees;                                 // file time of the loaded "EMPLOYEE.TXT"
    CTime m_timeCleanItems; // file time of the loaded "CLEANITEM.TXT"
};
