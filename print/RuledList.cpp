/*
 * Prints the rows a derived class supplies as a ruled table. CRuledList::Print works in twips from
 * the printable area's corner: it measures the cells, fits the columns to the paper, then draws
 * title, header, rows and totals as one print job. GetCell is asked for each cell when measuring
 * and again when drawing, so it has to give the same answers in both passes; totals are added up
 * only in the second. The lambdas share the running position y, the count of rows on the page and
 * the pen to put back.
 */
#include "print/RuledList.h"

#include <algorithm>
#include <vector>

#include "model/Money.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "toolkit/PrintFit.h"

namespace {

const char* const kListFont = "ＭＳ 明朝";

int TextWidth(CDC* pDC, const CString& str) {
    return str.IsEmpty() ? 0 : pDC->GetTextExtent(str).cx;
}

void HLine(CDC* pDC, int x0, int x1, int y) {
    pDC->MoveTo(x0, -y);
    pDC->LineTo(x1, -y);
}

// Multiplies in 64 bits before dividing, so large device values do not overflow. 4960 pixels at
// 600 dpi are 11904 twips; a resolution of 0 gives 0.
int Twips(int nValue, int nDpi) {
    return nDpi > 0 ? static_cast<int>(static_cast<long long>(nValue) * 1440 / nDpi) : 0;
}

} // namespace

int CRuledList::DrawTitle(CDC*, int, int, int y0, int) {
    return y0;
}

int CRuledList::GetLowerLimit(int nPaperHeight, int nTopOffset, int) {
    // Subtracting the top offset turns a distance from the paper's edge into table coordinates: a
    // height of 16838 with an offset of 240 gives 14898, which is 15138 from the paper's top.
    return nPaperHeight - 2 * kRuledListMargin - nTopOffset;
}

BOOL CRuledList::Print(CDC* pDC, int nColumns, LPCSTR lpszJob) {
    if (!pDC || nColumns <= 0)
        return FALSE;
    const int nRows = GetRowCount();
    pDC->SetMapMode(MM_TWIPS);
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int offX = Twips(pDC->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    const int offY = Twips(pDC->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    const int physW = Twips(pDC->GetDeviceCaps(PHYSICALWIDTH), dpiX);
    const int physH = Twips(pDC->GetDeviceCaps(PHYSICALHEIGHT), dpiY);
    const int printW = Twips(pDC->GetDeviceCaps(HORZRES), dpiX);
    const int y0 = kRuledListMargin - offY;
    const int x0 = std::max(kRuledListMargin - offX, 0);
    // The right margin is 850 or the unprintable strip on that side, whichever is wider. Paper of
    // 11906 with 11426 printable and an offset of 240 gives x0 = 610, xr = 10816 and 10206 usable.
    const int xr = physW - std::max(kRuledListMargin, physW - printW - offX) - offX;
    const int nUsable = xr - x0;
    const int yLimit = GetLowerLimit(physH, offY, y0);

    // Natural widths at 10 points: the widest cell of each column (and its name, if asked).
    std::vector<int> widths(static_cast<size_t>(nColumns), 0);
    {
        CFont font;
        font.CreatePointFont(100, kListFont, pDC);
        CFont* pOld = pDC->SelectObject(&font);
        if (m_bHeaderInWidths)
            for (int k = 0; k < nColumns; ++k)
                widths[k] = TextWidth(pDC, GetHeader(k));
        for (int r = 0; r < nRows; ++r)
            for (int k = 0; k < nColumns; ++k) {
                int nAlign = alignLeft;
                bool bTotalled = false;
                long long nValue = 0;
                widths[k] =
                    std::max(widths[k], TextWidth(pDC, GetCell(r, k, nAlign, bTotalled, nValue)));
            }
        pDC->SelectObject(pOld);
    }
    long long nSum = 0;
    for (int w : widths)
        nSum += w;
    int nSize = 100;
    if (nSum > nUsable && nSum > 0) {
        // Type and columns shrink by the same ratio. With 9000 usable and 12000 needed the size is
        // 75, or 7.5 points, and a column of 4000 becomes 3000.
        nSize = static_cast<int>(static_cast<long long>(nUsable) * 100 / nSum);
        for (int& w : widths)
            w = static_cast<int>(static_cast<long long>(w) * nUsable / nSum);
    } else {
        // Spare width is shared equally: 1206 over four columns adds 301 to each, and the 2 left
        // over go to the last one through its bound below.
        const int nSpare = static_cast<int>((nUsable - nSum) / nColumns);
        for (int& w : widths)
            w += nSpare;
    }
    std::vector<int> bounds(1, x0);
    for (int w : widths)
        bounds.push_back(bounds.back() + w);
    // Takes up the rounding of the widths, so the last vertical rule meets the end of the
    // horizontal ones. There is one bound more than columns; drawCell reads the bound after its
    // own column.
    bounds.back() = xr - 1;

    int h;
    {
        CFont font;
        font.CreatePointFont(nSize, kListFont, pDC);
        CFont* pOld = pDC->SelectObject(&font);
        h = pDC->GetTextExtent(CString("あ")).cy;
        pDC->SelectObject(pOld);
    }
    // A quarter of the text height is kept above and below: h = 200 gives a row of 300 with the
    // text 50 down.
    const int nRow = h + 2 * (h / 4);

    if (pDC->StartDoc(lpszJob) <= 0)
        return FALSE;
    // Width 0 draws one device pixel whatever the mapping mode.
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* pOldPen = nullptr;
    // The bottom rule lies where the next row's top rule goes, so rows drawn one after another
    // share it.
    auto frameRow = [&](int y) {
        HLine(pDC, x0, xr - 1, y);
        HLine(pDC, x0, xr - 1, y + nRow);
        for (int x : bounds) {
            pDC->MoveTo(x, -y);
            pDC->LineTo(x, -(y + nRow));
        }
    };
    auto drawCell = [&](int nCol, int y, const CString& str, int nAlign) {
        const int x = bounds[nCol], w = bounds[nCol + 1] - bounds[nCol];
        const int yText = y + h / 4;
        if (nAlign == alignLeft)
            DrawTextFitLeft(pDC, x, yText, w, str, nSize);
        else if (nAlign == alignRight)
            DrawTextFitRight(pDC, x, yText, w, str, nSize);
        else
            DrawTextFitCenter(pDC, x, yText, w, str, nSize);
    };
    auto header = [&](int y) {
        frameRow(y);
        for (int k = 0; k < nColumns; ++k)
            drawCell(k, y, GetHeader(k), alignCenter);
    };
    // On failure the pen is already deselected and the job aborted, so callers only have to return
    // FALSE.
    auto endPage = [&]() {
        if (pDC->EndPage() > 0)
            return TRUE;
        pDC->SelectObject(pOldPen);
        pDC->AbortDoc();
        return FALSE;
    };

    pDC->StartPage();
    pOldPen = pDC->SelectObject(&pen);
    int y = DrawTitle(pDC, x0, nUsable, y0, nRow);
    header(y);
    y += nRow;
    std::vector<long long> totals(static_cast<size_t>(nColumns), 0);
    // Kept apart from the amounts so that a column adding up to 0 still shows its total, while one
    // that never totals stays blank.
    std::vector<bool> summed(static_cast<size_t>(nColumns), false);
    int nOnPage = 0;
    auto newPageIfFull = [&]() {
        // A row that would end below the limit opens the next page, unless it is the first
        // of its page: then nothing would ever fit.
        if (y + nRow <= yLimit || nOnPage == 0)
            return TRUE;
        if (!endPage())
            return FALSE;
        pDC->StartPage();
        // The result is dropped on purpose: pOldPen must remain the pen from before the first
        // page.
        pDC->SelectObject(&pen);
        y = y0;
        header(y);
        y += nRow;
        nOnPage = 0;
        return TRUE;
    };
    for (int r = 0; r < nRows; ++r) {
        if (!newPageIfFull())
            return FALSE;
        frameRow(y);
        for (int k = 0; k < nColumns; ++k) {
            int nAlign = alignLeft;
            bool bTotalled = false;
            long long nValue = 0;
            const CString str = GetCell(r, k, nAlign, bTotalled, nValue);
            // Counted before the test for empty text, so a cell may add to the total without
            // showing anything.
            if (bTotalled) {
                summed[k] = true;
                totals[k] += nValue;
            }
            if (!str.IsEmpty())
                drawCell(k, y, str, nAlign);
        }
        y += nRow;
        ++nOnPage;
    }
    // A list without rows prints its title and header but no totals row.
    if (std::find(summed.begin(), summed.end(), true) != summed.end()) {
        if (!newPageIfFull())
            return FALSE;
        frameRow(y);
        // The first column names the row, even over a total of its own: the two texts would
        // be drawn over each other.
        drawCell(0, y, "合　計", alignCenter);
        for (int k = 1; k < nColumns; ++k)
            if (summed[k])
                drawCell(k, y, CString(FormatMoney(totals[k])) + "円 ", alignRight);
    }
    if (!endPage())
        return FALSE;
    // The pen is a local and must be out of the DC before it is destroyed.
    pDC->SelectObject(pOldPen);
    pDC->EndDoc();
    return TRUE;
}
