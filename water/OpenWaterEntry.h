#pragma once
// The water entry window a building's terms ask for, run over the building, which the
// caller holds under its edit lock: the allocated bill, the two-month reading, the fixed
// charge with its half-yearly true-up, else the monthly readings.
class CBuilding;

void RunWaterEntry(CBuilding& building);
