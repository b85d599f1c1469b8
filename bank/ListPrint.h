#pragma once
// The ruled list the bank windows print on a printer context: a heading block on the first
// page (date, title, three lines about the account), "ページ n" on every page, a table whose
// heading row starts every page, and the total lines below the last row. Positions are in
// 0.1 mm from the top of the printable area; the table's font starts at 10 point and shrinks
// by half points until the headings fit the paper's width.
#include <vector>

#include "platform/core/String.h"

class CDC;

class CListPrint {
public:
    CListPrint();

    // Draws the whole document. FALSE when the context refused to start it or a page could
    // not be ended (the job is then aborted).
    BOOL Print(CDC* pDC);

    CString m_strDocName;
    CString m_strDate;                   // right-aligned at the top of the first page
    CString m_strTitle;                  // centred, 16 point
    std::vector<CString> m_arrHeadLines; // at 350, 400, 450
    std::vector<CString> m_arrHeadings;  // printed as they are, padding included
    int m_nRightColumn;                  // the column drawn right-aligned (the amount)
    std::vector<std::vector<CString>> m_rows;
    std::vector<CString> m_arrTotalLines; // 50, 100, 150 below the last row

    // What the last Print laid out: the font size chosen (tenths of a point) and the pages.
    int m_nFontSize;
    int m_nPages;
};
