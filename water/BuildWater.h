#pragma once
// "親メーターの水道検針": the building's parent meter (reading date, previous and current
// reading, the utility's bill) and "調整金計算", which shares the difference between that
// bill and the rooms' charges out over the rooms read this month by their usage. The
// adjustments are written to the tenancies at once; the meter's own texts reach the
// building through the opener, and only after OK.
#include "model/Date.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CBuilding;

class CBuildWater : public CDialog {
    DECLARE_DYNAMIC(CBuildWater)
public:
    explicit CBuildWater(CWnd* pParent = nullptr);

    // The texts read back into the building's parent-meter fields (after IDOK, when OK
    // found them readable). FALSE when nothing changed.
    BOOL StoreInto(CBuilding& building) const;

    CBuilding* m_pBuilding;
    CDate m_dateMonth;
    CString m_strPrev;
    CString m_strNow;
    CString m_strUsage;
    CString m_strDate;
    CString m_strBill;
    CBitmap m_bmpCalendar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Refuses unreadable readings or date with a message and stays open.
    void OnOK() override;
    BOOL DestroyWindow() override;
    afx_msg void OnDateButton();
    afx_msg void OnAdjustCalc();
    DECLARE_MESSAGE_MAP()
};
