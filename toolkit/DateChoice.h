#pragma once
// The date picker behind every calendar button: an era (or Western) choice, a year with
// arrows, the twelve months and a month calendar painted by the dialog, Sundays and public
// holidays in red, Saturdays in blue. It reads as much of the field's text as it
// understands and hands back era name + "%d年%d月%d日".
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDC;

class CDateChoice : public CDialog {
public:
    CDateChoice(CWnd* pParent = nullptr);

    // The eras of the era choice, in its order: index 0 is the Western calendar.
    struct Era {
        const char* name;
        const char* initial;
        int offset;
        int minYear;
        int maxYear;
    };
    static const Era kEras[];
    static const int kEraCount;

    CListBox m_lstMonth;
    CSpinButtonCtrl m_spinYear;
    int m_nEra;
    int m_nEraYear;
    int m_nMonthIndex;
    BOOL m_bInit;
    CString m_strDate;
    int m_nPickedDay;

    // Draws the calendar (as the dialog's paint does) into a device context of its client
    // area; the window back end and the tests call it.
    void PaintCalendar(CDC* pDC);
    // The calendar's rectangle in the dialog's client area, inside its sunken edge.
    CRect GetCalendarRect() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnEraCloseUp();
    afx_msg void OnYearChange();
    afx_msg void OnMonthChange();

private:
    void ReadStartText();
    void SetYearRange();
    // Day shown in a cell of the week rows (row 0 is the first week), or < 1 / > last day.
    int DayOfCell(int nRow, int nCol, int* pLastDay) const;
    int WesternYear() const;
    // Asks for the calendar, with its edge, to be painted again after a change.
    void InvalidateCalendar();

    DECLARE_MESSAGE_MAP()
};

// The pattern of every calendar button: reads the dialog's controls, lets the user pick
// starting from strDate, and on OK puts the picked text into strDate and writes the
// controls back. Returns the picker's end code.
INT_PTR RunDateChoice(CDialog* pDialog, CString& strDate);
