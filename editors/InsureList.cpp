/*
 * An empty list carries a fixed date meaning "not yet read".
 */
#include "editors/InsureList.h"

CInsureList::CInsureList() : m_timeLoaded(1980, 1, 1, 0, 0, 0) {}
