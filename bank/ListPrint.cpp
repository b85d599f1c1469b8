/*
 * Lays out and prints a ruled table on a printer context in one call to Print. The headings are
 * measured first and fix the column widths, row height and font size; then the document is started
 * and the rows drawn, with startPage, drawRow and endPage sharing the running position y and the
 * flag bOk. y grows downward in 0.1 mm, and the pen calls negate it because y grows upward in
 * MM_LOMETRIC.
 */
#include "bank/ListPrint.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "toolkit/PrintFit.h"

namespace {

const char kFace[] = "ＭＳ 明朝";
const int kHeadSize = 120;
const int kTitleSize = 160;
const int kFirstTop = 550;
const int kOtherTop = 200;

} // namespace

CListPrint::CListPrint() : m_nRightColumn(-1), m_nFontSize(100), m_nPages(0) {}

BOOL CListPrint::Print(CDC* pDC) {
    m_nPages = 0;
    const int nCols = static_cast<int>(m_arrHeadings.size());
    if (!pDC || nCols == 0)
        return FALSE;
    pDC->SetMapMode(MM_LOMETRIC);
    const int nLogPixels = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
    // The left edge lies 20 mm from the edge of the paper, so the unprintable strip is converted
    // from pixels to 0.1 mm and taken off. At 600 dpi with an offset of 100 pixels that is 100 *
    // 254 / 600 = 42, giving nLeft = 158.
    const int nLeft = 200 - pDC->GetDeviceCaps(PHYSICALOFFSETX) * 254 / nLogPixels;
    const int nWidth = pDC->GetDeviceCaps(HORZSIZE) * 10 - 2 * nLeft;
    const int nHeight = pDC->GetDeviceCaps(VERTSIZE) * 10;

    // The headings decide the columns; the font shrinks until they fit the paper.
    std::vector<int> widths(static_cast<size_t>(nCols));
    int nRowHeight = 0;
    for (m_nFontSize = 100;; m_nFontSize -= 5) {
        CFont font;
        font.CreatePointFont(m_nFontSize, kFace, pDC);
        CFont* pOld = pDC->SelectObject(&font);
        int nSum = 0;
        nRowHeight = 0;
        for (int c = 0; c < nCols; ++c) {
            const CSize size = pDC->GetTextExtent(m_arrHeadings[static_cast<size_t>(c)]);
            widths[static_cast<size_t>(c)] = size.cx + 3;
            nSum += size.cx + 3;
            nRowHeight = std::max<int>(nRowHeight, size.cy + 5);
        }
        // The old font goes back before this pass destroys its own, since GDI must not delete a
        // font that is still selected.
        pDC->SelectObject(pOld);
        if (nSum <= nWidth || m_nFontSize <= kMinFitPointSize) {
            // Spare width is shared evenly: 184 units over 6 columns give 30 each and leave 4
            // unused. At the smallest font the headings may still be too wide; nExtra is then
            // negative and narrows the columns.
            const int nExtra = (nWidth - nSum) / nCols;
            for (int& w : widths)
                w += nExtra;
            break;
        }
    }

    if (pDC->StartDoc(m_strDocName) <= 0)
        return FALSE;
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    BOOL bOk = TRUE;
    int y = 0;
    auto startPage = [&]() {
        pDC->StartPage();
        ++m_nPages;
        int nTop = kOtherTop;
        if (m_nPages == 1) {
            DrawTextFitRight(pDC, nLeft, 200, nWidth, m_strDate, kHeadSize);
            DrawTextFitCenter(pDC, nLeft, 250, nWidth, m_strTitle, kTitleSize);
            for (size_t i = 0; i < m_arrHeadLines.size() && i < 3; ++i)
                DrawTextFitLeft(pDC, nLeft, 350 + 50 * static_cast<int>(i), nWidth,
                                m_arrHeadLines[i], kHeadSize);
            nTop = kFirstTop;
        }
        CString strPage;
        strPage.Format("ページ %d", m_nPages);
        DrawTextFitRight(pDC, nLeft, nTop, nWidth, strPage, kHeadSize);
        y = nTop + 50;
    };
    // One ruled row: lines at its top and bottom, at the left edge and after every column.
    auto drawRow = [&](const std::vector<CString>& cells, BOOL bHeading) {
        pDC->MoveTo(nLeft, -y);
        int x = nLeft;
        for (int c = 0; c < nCols; ++c)
            x += widths[static_cast<size_t>(c)];
        pDC->LineTo(x, -y);
        pDC->MoveTo(nLeft, -(y + nRowHeight));
        pDC->LineTo(x, -(y + nRowHeight));
        x = nLeft;
        pDC->MoveTo(x, -y);
        pDC->LineTo(x, -(y + nRowHeight));
        for (int c = 0; c < nCols; ++c) {
            const int w = widths[static_cast<size_t>(c)];
            // A row shorter than the headings gets empty cells; surplus cells are not drawn.
            const CString strText =
                static_cast<size_t>(c) < cells.size() ? cells[static_cast<size_t>(c)] : CString();
            if (!bHeading && c == m_nRightColumn)
                DrawTextFitRight(pDC, x, y + 2, w, strText, m_nFontSize);
            else
                DrawTextFitCenter(pDC, x, y + 2, w, strText, m_nFontSize);
            x += w;
            pDC->MoveTo(x, -y);
            pDC->LineTo(x, -(y + nRowHeight));
        }
        y += nRowHeight;
    };
    auto endPage = [&]() {
        if (pDC->EndPage() < 0)
            bOk = FALSE;
        return bOk;
    };

    startPage();
    drawRow(m_arrHeadings, TRUE);
    for (const std::vector<CString>& row : m_rows) {
        // The bottom 20 mm stay free of rows: with nHeight 2800 and a row height of 45, a row at y
        // = 2560 would end at 2605, past 2600, and moves to a new page.
        if (y + nRowHeight > nHeight - 200) {
            if (!endPage())
                break;
            startPage();
            drawRow(m_arrHeadings, TRUE);
        }
        drawRow(row, FALSE);
    }
    if (bOk) {
        for (size_t i = 0; i < m_arrTotalLines.size(); ++i)
            DrawTextFitLeft(pDC, nLeft, y + 50 * static_cast<int>(i + 1), nWidth,
                            m_arrTotalLines[i], kHeadSize);
        endPage();
    }
    pDC->SelectObject(pOldPen);
    // The endPage call above can clear bOk too, so a failure on the last page also aborts the job.
    if (!bOk) {
        pDC->AbortDoc();
        return FALSE;
    }
    pDC->EndDoc();
    return TRUE;
}
