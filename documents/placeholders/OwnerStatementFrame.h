#pragma once
// The set-up and end that the owner statements of a building share, and the small cell
// writers they use, so that each statement reads as its layout.
#include <initializer_list>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CReplaceDoc;
class CTableItem;

enum : BYTE { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 3 };

struct COwnerTableLayout {
    int nCols = 0;
    int nRows = 0;
    short nGap = 99;
    short nIndent = 0;
    std::initializer_list<UINT> edges;
    short nDefaultSize = 20;
};

// A new workbook, the default size, the grid in the template's font, the first row's exact
// height of 240 twips, the gap, the indent and the column edges. The table to fill.
CTableItem& BeginOwnerTable(CReplaceDoc& doc, const COwnerTableLayout& layout);
// Renders the table into the generator's buffer, hands it over and lets the workbook go;
// 0, the value being markup.
int EndOwnerTable(CReplaceDoc& doc, CString& strValue);

// Selects the cell (row first, as the table wants it).
void SelectCell(CTableItem& t, int nRow, int nCol);
void PutText(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign);
// The amount in grouped digits without unit, right-aligned.
void PutAmount(CTableItem& t, int nRow, int nCol, LONGLONG nAmount);
