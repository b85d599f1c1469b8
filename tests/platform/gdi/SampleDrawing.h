#pragma once
// One two-page printout, drawn the way the system's printouts draw: a title and a framed,
// right-aligned cell in MM_TWIPS on page 1, a line of text in MM_LOENGLISH on page 2. The
// recording test and the file tests draw this same thing.
#include "platform/gdi/DC.h"

inline void DrawSamplePrintout(CDC& dc)
{
    dc.StartDoc("入居者名簿");
    dc.StartPage();
    dc.SetMapMode(MM_TWIPS);
    CFont title;
    title.CreatePointFont(200, "ＭＳ 明朝", &dc);
    CFont* pOld = dc.SelectObject(&title);
    dc.TextOut(850, -850, "入居者名簿");
    CFont body;
    body.CreatePointFont(100, "ＭＳ ゴシック", &dc);
    dc.SelectObject(&body);
    CRect cell(850, -1500, 4850, -1800);
    dc.Rectangle(&cell);
    dc.DrawText("家賃 52,000円", &cell, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX);
    dc.MoveTo(850, -2000);
    dc.LineTo(4850, -2000);
    dc.SelectObject(pOld);
    dc.EndPage();

    dc.StartPage();
    dc.SetMapMode(MM_LOENGLISH);
    CFont small;
    small.CreatePointFont(120, "ＭＳ Ｐゴシック", &dc);
    pOld = dc.SelectObject(&small);
    dc.TextOut(100, -100, "２頁目 Tavelin");
    dc.SelectObject(pOld);
    dc.EndPage();
    dc.EndDoc();
}

// A4 at 600 dpi without margins, as the file tests print it.
inline CPaperFormat SamplePaper(int nDpi = 600)
{
    CPaperFormat paper;
    paper.nDpi = nDpi;
    return paper;
}
