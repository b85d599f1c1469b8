#pragma once
// A list printed as a ruled table: column widths fitted to the paper (the type shrinks when the
// columns are wider than it), the header row repeated on every page and a totals row under the
// columns that add up. The search results and a building's roster print through it.
#include "platform/core/String.h"

class CDC;

class CRuledList {
public:
    enum { alignLeft = 0, alignRight = 1, alignCenter = 3 };

    virtual ~CRuledList() = default;

    virtual int GetRowCount() = 0;
    virtual CString GetHeader(int nColumn) = 0;
    // The text of one cell with its alignment; bTotalled with nValue when the cell adds to its
    // column's total. Called row by row, each row's cells from the first column on.
    virtual CString GetCell(int nRow, int nColumn, int& nAlign, bool& bTotalled,
                            long long& nValue) = 0;
    // Lines above the list on the first page; returns where the list begins.
    virtual int DrawTitle(CDC* pDC, int x0, int nWidth, int y0, int nRowHeight);

    // Prints nColumns columns as one job named lpszJob. The header's names count towards the
    // natural widths when bHeaderInWidths is set.
    BOOL Print(CDC* pDC, int nColumns, LPCSTR lpszJob);

protected:
    // Where the next row may not end, in the table's coordinates (y from the printable top).
    // Derived lists measure it as their layout asks; by default 1700 twips above the paper's
    // bottom edge.
    virtual int GetLowerLimit(int nPaperHeight, int nTopOffset, int y0);

    bool m_bHeaderInWidths = true;
};

// Twips from the left or top margin of 850 to the printable area, for lists laid out the same way.
const int kRuledListMargin = 850;
