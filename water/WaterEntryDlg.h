#pragma once
// What the four water entry windows share: the grid of a building's rooms with its totals
// row, the reading cells typed in place (the room's tenancy locked from the click until the
// text is committed, and written then), Enter moving on to the next reading, the reading
// date with its calendar, the size grip, and the commands that work alike in several of
// them (clearing the period, the reading cycle, the parent meter). The figures and every
// change of a record come from CWaterEntry; the window only shows them.
//
// The opener holds the building's edit lock while the window runs. Asks the running
// agency (model/Agency.h) for the list font size (m_nViewPoint, m_nGridSpace).
#include <memory>

#include "ledger/WaterEntry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/Grippie.h"

class CBuilding;

// The editor over a reading cell: it tells the window when it loses the focus, by a posted
// message that names the editor, so that a late notice never commits a newer editor.
class CWaterCellEdit : public CEdit {
public:
    CWaterCellEdit(CWnd* pOwner, UINT nSerial) : m_pOwner(pOwner), m_nSerial(nSerial) {}

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner;
    UINT m_nSerial;
};

class CWaterEntryDlg : public CDialog {
    DECLARE_DYNAMIC(CWaterEntryDlg)
public:
    // Posted by the cell editor when it loses the focus; wParam its serial number.
    enum { WM_CELL_KILLFOCUS = WM_APP + 0x173 };

    CWaterEntryDlg(UINT nIDTemplate, CWaterEntry::Kind nKind);
    ~CWaterEntryDlg() override;

    // The locked building, set by the opener.
    CBuilding* m_pBuilding;
    CWaterEntry::Kind m_nKind;
    std::unique_ptr<CWaterEntry> m_pEntry;
    CString m_strReadingDate;
    CString m_strFormula;
    CFlxGrid m_grid;
    CWaterCellEdit* m_pEditor;
    CFont* m_pEditorFont;

    // Refills every row and the totals.
    void FillGrid();
    // Opens the editor on the grid's highlighted cell when it is a reading of a billable room.
    void BeginCellEdit();
    // Commits an open editor (every command does this first).
    void CommitEdit();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter commits and moves on: from a 前回指針 to the room's 今回指針, from a 今回指針
    // to the next billable room's 今回指針. It never closes the window.
    void OnOK() override;
    void OnCancel() override;
    BOOL DestroyWindow() override;
    // The window's own texts after the grid is made (the allocated window's bill and price).
    virtual void InitTexts() {}
    void ShowRow(int nRow);
    void ShowTotals();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDateButton();
    afx_msg void OnCloseButton();
    afx_msg void OnDocuments();
    afx_msg void OnPrintBills();
    // The screen path of the window's documents in the catalogue; NULL when it has none.
    LPCSTR DocumentScreen() const;
    afx_msg void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCellKillFocus(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClear();
    afx_msg void OnReadingCycle();
    afx_msg void OnParentMeter();
    DECLARE_MESSAGE_MAP()

    // The question before the period is closed.
    CString m_strClearQuestion;

private:
    void CloseEditor();
    void SetCell(int nRow, int nCol, const CString& strText, BYTE nAlign, COLORREF crBack);

    CBitmap m_bmpCalendar;
    CGrippie m_grip;
    CRect m_rcWindow;
    CRect m_rcGrid;
    CRect m_rcClose;
    CRect m_rcClient;
    BOOL m_bPlaced;
    UINT m_nEditorSerial;
    int m_nRowsShown;
};
