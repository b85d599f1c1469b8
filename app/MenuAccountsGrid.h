#pragma once
// What the list pages of the rent-account host share: their grids' look (five columns, a
// pink header on a grey ground, the application's row height), one cell written at a time,
// and the billing right their commands need.
//
// Reaches up to the application object for the grid row height and the operator rights.
#include "toolkit/FlxGrid.h"

namespace AccountsGrid {

enum : BYTE { alignLeft = 1, alignCentre = 4, alignRight = 7 };

// Columns and header row; no data rows.
void SetUp(CFlxGrid& grid, const CFlxColumn* pColumns, int nCount);
void SetCell(CFlxGrid& grid, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crBack);
// The row of the grid the user chose (by click or arrow key); 0 when none or the header.
int ChosenRow(const CFlxGrid& grid, int nDataRows);
// Whether the operator has the billing right; MayBill says "操作許可がありません" when not.
BOOL CanBill();
BOOL MayBill();

} // namespace AccountsGrid
