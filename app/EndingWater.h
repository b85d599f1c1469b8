#pragma once
// "退去時の水道料金計算": the last water reading of a leaving tenant and its water and sewer
// charge by the room's formulas. The calculation writes the readings, the reading date and
// the charges into the tenancy in memory (the room window writes the file); OK and Cancel
// store nothing more. "変更" shows another formula's description for comparison only; the
// charge always follows the room's own formulas.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CCust;
class CDate;

class CEndingWater : public CDialog {
    DECLARE_DYNAMIC(CEndingWater)
public:
    // The opener is not the parent: the dialog stands on its own over the room window.
    explicit CEndingWater(CWnd* pOpener = nullptr);

    // The water formula's name as the dialog takes it for a tenancy: a two-month formula
    // gives way to its one-month twin (first "2" made "1") when the water is read every two
    // months and the last reading lies at most a month back.
    static CString FormulaNameShown(const CString& strName, BOOL bBimonthly, const CDate& reading,
                                    const CDate& today);

    CCust* m_pCust;
    CString m_strWaterFormula;
    CString m_strSewerFormula;
    CString m_strDate;
    CString m_strDescription;
    CString m_strPrev;
    CString m_strNow;
    CString m_strUsage;
    CString m_strWater;
    CString m_strSewer;
    CBitmap m_bmpCalendar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    afx_msg void OnDateButton();
    afx_msg void OnCalc();
    afx_msg void OnNoUsage();
    afx_msg void OnDocuments();
    afx_msg void OnChangeFormula();

    DECLARE_MESSAGE_MAP()
};
