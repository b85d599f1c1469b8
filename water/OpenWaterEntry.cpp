/*
 * Picks one of four modal windows by CWaterEntry::KindOf, gives it a pointer to the caller's
 * building before DoModal and returns once it is closed. The dialog's result is dropped, so the
 * caller learns nothing of how it was left.
 */
#include "water/OpenWaterEntry.h"

#include "water/WaterHensoku2.h"
#include "water/WaterHensoku6.h"
#include "water/WaterIkkatsu.h"
#include "water/WaterWariate.h"

void RunWaterEntry(CBuilding& building) {
    switch (CWaterEntry::KindOf(building)) {
    case CWaterEntry::kindAllocated: {
        CWaterWariate dlg;
        dlg.m_pBuilding = &building;
        dlg.DoModal();
        break;
    }
    case CWaterEntry::kindBimonthly: {
        CWaterHensoku2 dlg;
        dlg.m_pBuilding = &building;
        dlg.DoModal();
        break;
    }
    case CWaterEntry::kindFixed: {
        CWaterHensoku6 dlg;
        dlg.m_pBuilding = &building;
        dlg.DoModal();
        break;
    }
    case CWaterEntry::kindMonthly: {
        CWaterIkkatsu dlg;
        dlg.m_pBuilding = &building;
        dlg.DoModal();
        break;
    }
    }
}
