#pragma once
// "水道料金入力（隔月検針毎月請求）": rooms read every two months, each reading charged as
// two months' charges (the larger half of the usage first), which the monthly bills carry
// in turn.
#include "water/WaterEntryDlg.h"

class CWaterHensoku2 : public CWaterEntryDlg {
    DECLARE_DYNAMIC(CWaterHensoku2)
public:
    CWaterHensoku2();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
