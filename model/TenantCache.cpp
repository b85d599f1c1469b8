#include "model/TenantCache.h"

#include <utility>

#include "model/Building.h"

void CTenantCache::MarkReleased(std::vector<bool> released) {
    m_released = std::move(released);
    m_bReleased = true;
}

void CTenantCache::ForgetReleased() {
    m_bReleased = false;
    m_released.clear();
}

void CTenantCache::ReadReleased() const {
    // Reading goes through the building, which clears the mark before it reads anything.
    if (m_pOwner)
        m_pOwner->ReadReleasedTenants();
    else
        const_cast<CTenantCache*>(this)->ForgetReleased();
}
