#pragma once
// The one table model of the document generator. A provider resets it with the output kind,
// sets the defaults, creates the grid, sets the column edges, fills the cells row by row and
// renders it: RTF rows or a WordprocessingML table into a text, or, for a workbook, the
// cells straight into the template's worksheet through the worksheet model. Lengths are
// twips, font sizes half-points.
//
// A cell outside the grid, or a setter without a selected cell, is a fault of the provider:
// it throws the framework's invalid-argument error after leaving the reason in GetError(),
// and the generator ends the document with that message.
#include <memory>
#include <string>
#include <vector>

#include "documents/CellItem.h"
#include "model/Date.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CReplaceDoc;
class CXlBook;

class CTableItem {
public:
    CTableItem();
    ~CTableItem();
    CTableItem(const CTableItem&) = delete;
    CTableItem& operator=(const CTableItem&) = delete;

    // The generator whose parts, placeholder and options the workbook rendering uses (and
    // whose font numbers name the faces). Not owned.
    void SetDoc(CReplaceDoc* pDoc) { m_pDoc = pDoc; }

    // Drops the cells, edges and heights, the table font and the current cell; keeps the
    // sizes, paddings, gap, indent and the workbook.
    void Reset(int nKind);
    void Create(int nCols, int nRows);
    void SetRowIndent(short nTwips) { m_nRowIndent = nTwips; }
    void SetCellGap(short nTwips) { m_nCellGap = nTwips; }
    void SetDefaultFontSize(short nHalfPoints) { m_nDefSize = nHalfPoints; }
    void SetColumnRight(int nCol, UINT nEdge);
    void SetCurCol(short nCol);
    void SetCurRow(short nRow);
    CCellItem* GetCell(int nCol, int nRow);
    void SetRowHeight(int nTwips);

    // Setters of the current cell.
    void SetText(LPCSTR lpszText);
    // The amount with grouping and the unit; a workbook gets the whole figure, no unit.
    void SetNumber(LONGLONG nValue, LPCSTR lpszUnit = nullptr, BYTE bFlag = 0);
    void SetTwoNumbers(LONGLONG a, LONGLONG b, BYTE bBoldFirst);
    void SetNumberLine(int a);
    void SetSumAndParts(int a, int b);
    void SetNumberTwice(int a);
    // A workbook gets the serial day; otherwise the short form "R07.06.01" with bShortEra,
    // else the date in the settings' style. An empty date with bShortEra keeps the blanks.
    void SetDate(const CDate& date, BYTE bF1, BYTE bF2, BYTE bShortEra);
    void SetFont(short nFont);
    void SetFontSize(short nHalfPoints);
    void SetTextColor(int nColor);
    void SetAlign(BYTE nAlign);
    void SetVAlign(BYTE nAlign);
    void SetCharScale(short nPercent);
    void SetBackColor(int nColor);
    void SetBorderColors(int nTop, int nLeft, int nBottom, int nRight);
    void SetMerged();
    void SetVMergeNext();
    void SetVMergeFirst();
    // Each border is mirrored on the neighbour that shares it.
    void SetTopBorder(BYTE nCode);
    void SetBottomBorder(BYTE nCode);
    void SetLeftBorder(BYTE nCode);
    void SetRightBorder(BYTE nCode);
    // 15 leaves a side as it is.
    void SetBorders(BYTE nTop, BYTE nLeft, BYTE nBottom, BYTE nRight);

    // Kind 1 appends a WordprocessingML table, kind 2 writes the workbook cells (nothing
    // appended), any other kind appends RTF rows.
    void Render(CString& strOut, int nKind);
    // Between two tables of one statement.
    void AppendPageBreak(CString& strOut);
    void SetNewBook() { m_bNewBook = 1; }
    // Writes the open workbook back into the generator's parts and forgets it.
    void CloseXlsxBook();
    // Forgets the open workbook without writing anything (a generation that failed).
    void DiscardXlsxBook();
    BOOL IsBookOpen() const { return m_pBook != nullptr; }

    // Why the last cell access failed (CP932), for the generator's message.
    const CString& GetError() const { return m_strError; }

    short m_nRows = 0, m_nCols = 0;
    short m_nCurCol = 0, m_nCurRow = 0;
    short m_nCellGap = 99;
    short m_nRowIndent = 200;
    short m_nPadLeft = 0, m_nPadRight = 0;
    short m_nDefFont = 0;
    short m_nDefSize = 24;
    short m_nTabStop = 0;
    BYTE m_bNoWrap = 0;
    short m_nLineSpacing = 0;
    BYTE m_nBorderSummary[6] = {0, 0, 0, 0, 0, 0};
    int m_nSpan = 0;
    int m_nKind = 0;
    BYTE m_bNewBook = 1;
    int m_nBookSheet = 0, m_nBookRow = 0, m_nBookCol = 0;
    CString m_strSharedStrings, m_strStyles, m_strSheet;
    std::vector<CCellItem> m_arrCells; // row by row
    std::vector<UINT> m_arrColRight;
    CCellItem* m_pCurCell = nullptr;
    std::vector<int> m_arrRowHeight; // 0 automatic; negative exact (RTF)

    // Shape and text-box numbers of the generator's documents, each taken before it grows;
    // a new table keeps counting so that no two shapes of a document share a number.
    int m_nShapeId = 0;
    int m_nTextBoxId = 0;

private:
    [[noreturn]] void Fail(const CString& strWhy);
    CCellItem& Cur();
    void SetNumberText(const CString& strText, int nValueType);
    UINT ColumnRight(int nCol);
    int RowHeight(int nRow);
    // The columns a visible cell covers (the merged run that ends in it) and whether that
    // run starts or continues a vertical merge.
    int RunStart(int nRow, int nCol) const;
    bool RunHas(int nRow, int nFirst, int nLast, BYTE CCellItem::*flag) const;

    void RenderRtf(std::string& out);
    void AppendRtfRowDef(std::string& out, int nRow);
    void RenderDocx(std::string& out);
    void SummariseBorders();
    void AppendDocxTableProps(std::string& out) const;
    void AppendDocxCellProps(std::string& out, int nRow, int nCol, int nFirst);
    void AppendDocxCellParagraph(std::string& out, const CCellItem& cell,
                                 const CString& strText) const;
    void RenderXlsx();
    BOOL OpenXlsxBook();

    CReplaceDoc* m_pDoc = nullptr;
    std::unique_ptr<CXlBook> m_pBook;
    CString m_strError;
};
