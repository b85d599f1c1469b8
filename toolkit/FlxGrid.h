#pragma once
// The table control of every record list: a report-view list with owner-painted rows,
// addressed as a grid of rows and columns (row 0 is the header) through a current cell,
// with per-cell alignment codes and colours and either cell or row selection. Right clicks
// on a row and left clicks on a header are posted to the parent as commands
// FLXGRID_CMD_RCLICK and FLXGRID_CMD_HEADERCLICK; the parent then reads m_nMouseRow and
// m_nMouseCol. Reads the agency's m_nGridSpace (row spacing).
#include "platform/core/TypedPtrArray.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/OwnerDraw.h"
#include "toolkit/FlxCellItem.h"

#define FLXGRID_CMD_RCLICK 1140
#define FLXGRID_CMD_HEADERCLICK 1141

#ifndef HDN_ITEMCLICKW
#define HDN_ITEMCLICKW (HDN_FIRST - 22)
#endif

// One column of a grid's header row: its width in twips and its caption.
struct CFlxColumn {
    UINT nTwips;
    LPCSTR pszCaption;
};

class CFlxGrid : public CListCtrl {
    DECLARE_DYNAMIC(CFlxGrid)
public:
    CFlxGrid();
    ~CFlxGrid() override;

    void SetCols(int nCols);
    void SetRows(int nRows);
    void ValidateCells();
    CFlxCellItem* GetCell();
    void SetText(LPCSTR lpszText);
    void SetColWidth(int nCol, UINT nTwips);
    void SetColAlignment(BYTE nCode);
    // The header row (row 0) of the first nCount columns: width, caption, centred.
    void SetHeaderColumns(const CFlxColumn* pColumns, int nCount);
    void SetRowHeight(int nHeight);
    void SetRedraw(BOOL bRedraw);
    BOOL SelectRow(int nRow);
    void SetSelRow(int nRow);
    void GetCellRect(int nRow, int nCol, RECT* pRect);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // A header cell given a ground of its own shows it in the header; one left white keeps
    // the header's own look.
    BOOL GetHeaderColors(int nCol, COLORREF* pcrBack, COLORREF* pcrText) const override;
    // Where DrawItem writes a cell's text.
    BOOL GetCellTextRect(int nItem, int nSubItem, CRect& rect) const override;

    // The selection steps and moves (bKeep: keep the selection built so far).
    void ClearSelection();
    void SelectCell(int nCol, int nRow);
    void CommitSelection();
    BOOL MoveRight(BOOL bKeep);
    BOOL MoveLeft(BOOL bKeep);
    BOOL MoveUp(BOOL bKeep);
    BOOL MoveDown(BOOL bKeep);
    void EnsureColVisible(int nCol);

    int m_nCols;
    int m_nRows;
    CUIntArray m_arrColWidth;
    int m_nCol;
    int m_nRow;
    int m_nMouseCol;
    int m_nMouseRow;
    int m_nColSel;
    int m_nRowSel;
    BYTE m_nSelMode;
    BOOL m_bSelByList;
    BOOL m_bRedraw;
    CTypedPtrArray<CObArray, CFlxCellItem*> m_arrCells;
    CImageList m_imlRowHeight;
    BOOL m_bCellsValid;
    CFont m_font;
    BOOL m_bTracking;
    BOOL m_bFontSet;
    CPoint m_ptRButton;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The cell of a slot, or NULL when the slot is empty or outside the table.
    CFlxCellItem* PeekCell(int nRow, int nCol) const;
    // The cell of a slot, created when empty; the slot must be inside the table.
    CFlxCellItem* CellAt(int nRow, int nCol);
    void DeselectAllItems(BOOL* pbHadSelection);
    void InvalidateRows(int nFirst, int nLast);
    void AfterHorizontalMove();
    void AfterVerticalMove();
    void PaintCell(CDC* pDC, const CFlxCellItem& cell, const CRect& rcFill, const CRect& rcText,
                   const CRect& rcFrame, BOOL bHighlight, UINT nClip, LPCSTR lpszText);

    DECLARE_MESSAGE_MAP()
};

// DrawText flags of an alignment code.
UINT FlxAlignFlags(BYTE nCode);
// List-column format of an alignment code.
int FlxAlignFormat(BYTE nCode);
