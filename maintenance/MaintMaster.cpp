#include "maintenance/MaintMaster.h"

CMaintMaster::CMaintMaster() : m_timeEmployees(0), m_timeCleanItems(0) {}

CMaintMaster::~CMaintMaster() {
    for (INT_PTR i = 0; i < m_arrOutSources.GetSize(); ++i)
        delete m_arrOutSources[i];
}
