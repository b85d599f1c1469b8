/*
 * Appends visible child controls to a dialog template built in code, turning each position and
 * size into a rectangle with two corners.
 */
#include "platform/shell/CommonDialog.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

void CCommonDialog::AddControl(CResDialog& tmpl, LPCSTR lpszClass, LPCSTR lpszText, UINT nID,
                               int x, int y, int cx, int cy, DWORD dwStyle)
{
    CResControl c;
    c.strClass = lpszClass;
    c.strText = lpszText;
    c.nID = nID;
    c.rect = CRect(x, y, x + cx, y + cy);
    c.dwStyle = dwStyle | WS_CHILD | WS_VISIBLE;
    tmpl.controls.push_back(c);
}
