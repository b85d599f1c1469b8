#pragma once
// One cell of a CFlxGrid: its text, alignment code, colours and selection flags.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFlxCellItem : public CObject {
    DECLARE_DYNCREATE(CFlxCellItem)
public:
    CFlxCellItem() = default;

    BOOL m_bInserted = FALSE; // the list item (column 0) or list column (header) exists
    CString m_strText;
    BYTE m_nAlign = 9;        // 0-8: the nine positions, left/top/... ; anything else left top
    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0x000000;
    BYTE m_bSelNew = 0;       // selection being built
    BYTE m_bSelected = 0;     // selection as painted (cell mode)
};
