#pragma once
// "水道料金入力（一括）" of rooms with a fixed monthly water charge trued up every six
// months: beside the readings, what was billed in the six months before the billing month,
// the actual charge of the period, their difference and the new monthly charge. Only the
// rooms due for their true-up this month can be typed into.
#include "water/WaterEntryDlg.h"

class CWaterHensoku6 : public CWaterEntryDlg {
    DECLARE_DYNAMIC(CWaterHensoku6)
public:
    CWaterHensoku6();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
