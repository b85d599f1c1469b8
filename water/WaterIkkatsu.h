#pragma once
// "水道料金入力（一括）": a building whose rooms are read and billed every month. Each
// current reading typed is charged through the room's water and sewer formulas; with a
// parent meter the grid shows each room's share of the meter's difference.
#include "water/WaterEntryDlg.h"

class CWaterIkkatsu : public CWaterEntryDlg {
    DECLARE_DYNAMIC(CWaterIkkatsu)
public:
    CWaterIkkatsu();

protected:
    DECLARE_MESSAGE_MAP()
};
