#pragma once
// The one look of every charge-item grid (the room and building rent pages, the
// owner-statement deductions page): green centred header and section rows, item rows on a
// pale cyan ground with grey text for metered and special items, "◎"/"×" for the tax, white
// blank rows between the sections, and the grey ground below the rows.
#include "model/Res.h"
#include "toolkit/FlxGrid.h"

// Colours of the item grids (COLORREF).
enum : COLORREF {
    ITEMGRID_HEADER = 0x00FF00,
    ITEMGRID_ITEM = 0xF0FFFF,
    ITEMGRID_BLANK = 0xFFFFFF,
    ITEMGRID_GREY = 0x808080,
    ITEMGRID_BLACK = 0x000000,
};

class CItemGrid : public CFlxGrid {
    DECLARE_DYNAMIC(CItemGrid)
public:
    // Four columns of the given widths (twips), the agency's grid font size, grey
    // ground; the header row carries the captions of the first section.
    void SetUp(const UINT* pTwips, LPCSTR lpszFirstCaption);
    // A header or section row: the caption, then "金額（円）", "消費税", "備考".
    void SetSectionRow(int nRow, LPCSTR lpszCaption);
    void SetItemRow(int nRow, const CItem& item);
    void SetBlankRow(int nRow);
    // The text and colours of a cell, for the tests and the screen.
    const CFlxCellItem* PeekItemCell(int nRow, int nCol);
};

// What a row of a rent page's grid stands for: the three lists one under the other, each
// with its section row above and a blank row below (the first section's header is the
// grid's header row).
struct ITEM_ROW {
    enum Kind { none, item, blank } nKind;
    int nList;  // 0 monthly, 1 move-in, 2 renewal
    int nIndex; // the item's place in its list; for a blank row the list's size
};
ITEM_ROW MapItemRow(int nRow, const int nSizes[3]);
// The rows FillList makes for these list sizes.
int ItemGridRows(const int nSizes[3]);
