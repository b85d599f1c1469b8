#pragma once
// "水道料金入力（割当）": the building receives one water bill, which "計算" allocates to
// the rooms read this month at one unit price per unit of usage (usages cut to whole
// units). Typing a reading charges nothing until "計算" is pressed again.
#include "water/WaterEntryDlg.h"

class CWaterWariate : public CWaterEntryDlg {
    DECLARE_DYNAMIC(CWaterWariate)
public:
    CWaterWariate();

    CString m_strTotalBill;
    CString m_strUnitPrice;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitTexts() override;
    afx_msg void OnCalcUnitPrice();
    afx_msg void OnCloseAllocated();
    DECLARE_MESSAGE_MAP()
};
