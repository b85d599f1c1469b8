#pragma once
// What the table writer tells the worksheet model about one table cell: its value and the
// look the cell format is found or made for. Texts are the program's CP932.
#include "platform/core/String.h"

struct CXlCellLook {
    // Border kind of each side: 0 no line, 2 and 17 thick, 4 double, 5 dotted, 6 dashed,
    // 7 hair, 9 dash-dot, 10 dash-dot-dot, any other a thin line.
    BYTE nBorderTop = 0;
    BYTE nBorderBottom = 0;
    BYTE nBorderLeft = 0;
    BYTE nBorderRight = 0;
    BYTE nBorderDiagonal = 0;
    BYTE nHorzAlign = 0;  // 0 left, 1 right, 2 distributed, 3 centre
    BYTE nVertAlign = 0;  // 0 centre, 1 top, 2 bottom
    short nFontIndex = 0; // the RTF font number of the generator's face table
    short nFontSize = 0;  // half-points
    BYTE nShading = 0;    // 0 none
    // 0 text, 1 number without unit, 2 yen amount, 3 amount with another unit, 4 yen amount
    // with a triangle for negatives, 10 to 12 the three date forms.
    int nValueType = 0;
    // The value: amounts as plain "%d", dates as the spreadsheet's serial day number.
    CString strText;
};
