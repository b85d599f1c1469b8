// The table written into the worksheet of an Excel template, from the cell that shows the
// placeholder down, through the worksheet model. The model's texts are written back into
// the generator's parts when the workbook closes, so that the next placeholder, the next
// table and the package all see them.
#include <set>

#include "documents/MyScript.h"
#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/gdi/FontFaces.h"
#include "print/XlBook.h"

namespace {

// Thick lines of a border code, which the sheet marks on the rows they run between.
bool IsThick(BYTE nCode) {
    return nCode == 2 || nCode == 4 || nCode == 17;
}

// A cell keeps no style codes: a spreadsheet cell has one look.
CString WithoutStyleCodes(const CString& strText) {
    if (strText.Find('\\') < 0)
        return strText;
    static const char* const kCodes[] = {"\\ul0 ", "\\b0 ", "\\ul ", "\\b "};
    std::string out;
    const char* p = strText.GetString();
    const char* end = p + strText.GetLength();
    while (p < end) {
        // Copied as a pair because the second byte of a CP932 character can equal a backslash.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p + 1 < end) {
            out.append(p, 2);
            p += 2;
            continue;
        }
        bool bCode = false;
        for (const char* code : kCodes) {
            size_t n = strlen(code);
            if (static_cast<size_t>(end - p) >= n && strncmp(p, code, n) == 0) {
                p += n;
                bCode = true;
                break;
            }
        }
        // A backslash that starts none of the four codes is ordinary text and is kept.
        if (!bCode)
            out += *p++;
    }
    return CString(out);
}

// Moves the text into the anchor and marks the joined cell done, so the merge scan does not start
// another area from it. Alignment, size and scale come from the cell joined last, since the
// formatted cell of a horizontal run is its last one, while a spreadsheet shows the first.
void JoinInto(CCellItem& anchor, CCellItem& joined, bool bRight, bool bBottom) {
    anchor.m_strText += joined.m_strText;
    joined.m_strText.Empty();
    joined.m_bDone = 1;
    anchor.m_nAlign = joined.m_nAlign;
    anchor.m_nSize = joined.m_nSize;
    anchor.m_nScale = joined.m_nScale;
    if (bRight)
        anchor.m_nRight = joined.m_nRight;
    if (bBottom)
        anchor.m_nBottom = joined.m_nBottom;
}

std::string FaceOf(LPCSTR lpszWindowsFace) {
    return MapFontFace(lpszWindowsFace);
}

} // namespace

// Parses the template's styles, shared strings and sheet into a new book. The book stays local
// until everything has succeeded, so an early return frees it and leaves m_pBook and the stored
// position untouched.
BOOL CTableItem::OpenXlsxBook() {
    if (!m_pDoc)
        return FALSE;
    CReplaceDoc& doc = *m_pDoc;
    int nSheet = 0, nRow = 0, nCol = 0;
    // A new book starts at the placeholder. After AppendPageBreak has cleared the flag, the table
    // goes to the position the previous one left behind.
    if (m_bNewBook) {
        if (!doc.FindXlsxPlaceholderCell(nSheet, nRow, nCol))
            return FALSE;
    } else {
        nSheet = m_nBookSheet;
        nRow = m_nBookRow;
        nCol = m_nBookCol;
    }
    const int nStyles = doc.FindPart("xl/styles.xml");
    if (nStyles < 0) {
        AfxMessageBox("XLSXファイルには\"xl/styles.xml\"がありません", MB_OK);
        return FALSE;
    }
    const int nStrings = doc.FindPart("xl/sharedStrings.xml");
    // The sheet number indexes the generator's sheet texts, and only 0 to 9 are accepted, here and
    // in CloseXlsxBook.
    if (nSheet < 0 || nSheet > 9 || nStrings < 0)
        return FALSE;

    auto pBook = std::make_unique<CXlBook>();
    pBook->m_nMinchoFont = static_cast<short>(doc.m_nMinchoFont);
    pBook->m_nGothicFont = static_cast<short>(doc.m_nGothicFont);
    pBook->m_strMinchoFace = CString(FaceOf("ＭＳ 明朝"));
    pBook->m_strGothicFace = CString(FaceOf("ＭＳ ゴシック"));
    pBook->m_strOtherFace = CString(FaceOf("ＭＳ Ｐゴシック"));
    pBook->m_bGeneralFormat = doc.m_script.m_tableOptions.m_bK ? TRUE : FALSE;
    m_strStyles = doc.m_arrPartTexts[nStyles];
    m_strSharedStrings = doc.m_arrPartTexts[nStrings];
    m_strSheet = doc.m_strSheetXml[nSheet];
    if (!pBook->ParseStyles(m_strStyles) || !pBook->ParseSharedStrings(m_strSharedStrings) ||
        !pBook->ParseSheet(m_strSheet)) {
        AfxMessageBox("XLSXファイルに表を書き込めません。\n" + pBook->GetError(), MB_OK);
        return FALSE;
    }
    // Widths are set for a new book only; a table that continues below an earlier one leaves the
    // columns as they are.
    if (m_bNewBook && !doc.m_script.m_tableOptions.m_bC) {
        const int nLeft = doc.m_script.m_tableOptions.m_nLeft;
        const int nRight = doc.m_script.m_tableOptions.m_nRight;
        for (int c = nLeft > 0 ? nLeft : 0; c < m_nCols - (nRight > 0 ? nRight : 0); ++c) {
            long w = c == 0 ? static_cast<long>(ColumnRight(0))
                            : static_cast<long>(ColumnRight(c)) - ColumnRight(c - 1);
            if (w < 0)
                w = 0;
            // The division drops the remainder before the fraction is added: 1500 twips give 12 +
            // 0.625 = 12.625. Leaving out left columns moves the rest over, so with nLeft 1 table
            // column 1 lands in the placeholder's column.
            pBook->SetColumnWidth(static_cast<double>(w / 120) + 0.625, nCol + c - nLeft);
        }
    }
    m_pBook = std::move(pBook);
    m_nBookSheet = nSheet;
    m_nBookRow = nRow;
    m_nBookCol = nCol;
    return TRUE;
}

// Works in two passes. The first joins merged cells in m_arrCells itself and records the areas,
// the second writes each cell to the sheet; the order matters because the second needs the joined
// texts and borders.
void CTableItem::RenderXlsx() {
    // A fresh book for a new statement; the one still open holds an earlier table, which
    // goes into the parts first.
    if (m_bNewBook && m_pBook)
        CloseXlsxBook();
    if (!m_pBook && !OpenXlsxBook())
        return;
    CXlBook& book = *m_pBook;
    const CTableOptions opt = m_pDoc->m_script.m_tableOptions;
    const int nTop = opt.m_nTop > 0 ? opt.m_nTop : 0;
    const int nLeft = opt.m_nLeft > 0 ? opt.m_nLeft : 0;
    // The options cut rows and columns off the edges: of 10 rows with 1 off the top and 2 off the
    // bottom, rows 1 to 7 are written.
    const int nRowEnd = m_nRows - (opt.m_nBottom > 0 ? opt.m_nBottom : 0);
    const int nColEnd = m_nCols - (opt.m_nRight > 0 ? opt.m_nRight : 0);
    const int nStartRow = m_nBookRow, nStartCol = m_nBookCol;
    auto cellAt = [this](int r, int c) -> CCellItem& {
        return m_arrCells[static_cast<size_t>(r) * m_nCols + c];
    };

    // Merged areas: the first cell of a run or of a vertical merge takes the texts and the
    // far borders of the cells it covers.
    for (int r = nTop; r < nRowEnd; ++r)
        for (int c = nLeft; c < nColEnd; ++c) {
            CCellItem& anchor = cellAt(r, c);
            // Cells already joined to an anchor are skipped, so an area is recorded once, from its
            // top left cell.
            if (anchor.m_bDone || !(anchor.m_bMerged || anchor.m_bVMergeFirst))
                continue;
            int nLastCol = c;
            // The flag joins a cell to its right neighbour, so flags on columns 1 and 2 make a run
            // that ends in column 3. The walk may pass nColEnd, which brings in the texts of
            // columns that are cut off.
            while (cellAt(r, nLastCol).m_bMerged && nLastCol + 1 < m_nCols) {
                ++nLastCol;
                JoinInto(anchor, cellAt(r, nLastCol), true, false);
            }
            int nLastRow = r;
            if (RunHas(r, c, nLastCol, &CCellItem::m_bVMergeFirst)) {
                // Each row below adds its first cell and then the rest of its run. Only the cell
                // at the run's last column hands over its right border, while each one passes on
                // its bottom border, so the lowest row decides.
                for (int rr = r + 1;
                     rr < m_nRows && RunHas(rr, c, nLastCol, &CCellItem::m_bVMergeNext); ++rr) {
                    JoinInto(anchor, cellAt(rr, c), false, true);
                    for (int cc = c; cellAt(rr, cc).m_bMerged && cc + 1 < m_nCols; ++cc)
                        JoinInto(anchor, cellAt(rr, cc + 1), cc + 1 >= nLastCol, true);
                    nLastRow = rr;
                }
            }
            // The area is cut back to the rows and columns that are written. If a single cell
            // remains there is nothing to merge, and no area is recorded.
            const int nAreaRow = nLastRow < nRowEnd ? nLastRow : nRowEnd - 1;
            const int nAreaCol = nLastCol < nColEnd ? nLastCol : nColEnd - 1;
            if (nAreaRow == r && nAreaCol == c)
                continue;
            CXlMergeCell area;
            // Table rows turn into sheet rows by taking off the skipped ones: with a start at 4
            // and one row cut from the top, table row 3 is sheet row 6.
            area.m_nFirstRow = nStartRow + r - nTop;
            area.m_nFirstColumn = nStartCol + c - nLeft;
            area.m_nLastRow = nStartRow + nAreaRow - nTop;
            area.m_nLastColumn = nStartCol + nAreaCol - nLeft;
            book.m_merges.push_back(area);
        }

    std::set<int> bumped;
    // A row next to a thick line gets a little more height, once; a missing one is made.
    auto markRow = [&](int nSheetRow, bool bTop) {
        // The row above a thick line at the very top of the sheet would be -1, so rows outside the
        // sheet are ignored.
        if (nSheetRow < 0 || nSheetRow >= kXlMaxRows)
            return;
        auto at = book.m_rows.find(nSheetRow);
        if (at == book.m_rows.end()) {
            CXlRow row;
            row.m_nRow = nSheetRow;
            row.m_dHeight = book.m_dDefaultRowHeight;
            at = book.m_rows.emplace(nSheetRow, row).first;
        }
        CXlRow& row = at->second;
        (bTop ? row.m_bThickTop : row.m_bThickBot) = TRUE;
        // The insert succeeds only the first time, so a row between two thick lines gets both
        // marks but grows by 0.75 once.
        if (bumped.insert(nSheetRow).second) {
            row.m_dHeight = (row.m_dHeight > 0 ? row.m_dHeight : book.m_dDefaultRowHeight) + 0.75;
            row.m_bCustomHeight = TRUE;
        }
    };
    // One look serves all cells, so a field that the loop did not set would carry over from the
    // cell before.
    CXlCellLook look;
    for (int r = nTop; r < nRowEnd; ++r) {
        const int nSheetRow = nStartRow + r - nTop;
        bool bThickTop = false, bThickBottom = false;
        for (int c = nLeft; c < nColEnd; ++c) {
            const CCellItem& cell = cellAt(r, c);
            look.nBorderTop = cell.m_nTop;
            look.nBorderBottom = cell.m_nBottom;
            look.nBorderLeft = cell.m_nLeft;
            look.nBorderRight = cell.m_nRight;
            // There is room for one diagonal code; when a cell has both, the downward one is used.
            look.nBorderDiagonal = cell.m_nDiagDown ? cell.m_nDiagDown : cell.m_nDiagUp;
            look.nHorzAlign = cell.m_nAlign;
            look.nVertAlign = cell.m_nVAlign;
            look.nFontIndex = cell.m_nFont;
            look.nFontSize = cell.m_nSize;
            look.nShading = cell.m_nShading;
            look.nValueType = cell.m_nValueType;
            look.strText = WithoutStyleCodes(cell.m_strText);
            book.SetCell(nStartCol + c - nLeft, nSheetRow, look);
            bThickTop = bThickTop || IsThick(cell.m_nTop);
            bThickBottom = bThickBottom || IsThick(cell.m_nBottom);
        }
        if (book.IsBroken())
            break;
        auto at = book.m_rows.find(nSheetRow);
        if (at != book.m_rows.end() && RowHeight(r) != 0) {
            // Twips become points, 20 to 1, and the sign is dropped: -400 gives 20 points. This
            // comes before the thick lines are marked so that their extra height is added to it.
            at->second.m_dHeight = std::abs(RowHeight(r)) / 20.0;
            at->second.m_bCustomHeight = TRUE;
        }
        // A thick line lies between two rows and is marked on both: as the top of this row and the
        // bottom of the one above.
        if (bThickTop) {
            markRow(nSheetRow, true);
            markRow(nSheetRow - 1, false);
        }
        if (bThickBottom) {
            markRow(nSheetRow, false);
            markRow(nSheetRow + 1, true);
        }
    }
    // Leaves a blank row before a following table: 10 rows from sheet row 4 fill 4 to 13, and the
    // next table starts at 15. Rows cut off by the options still count, which widens the gap.
    m_nBookRow = nStartRow + m_nRows + 1;
}

void CTableItem::CloseXlsxBook() {
    if (!m_pBook)
        return;
    // Taking the book out of the member first means it is forgotten even when writing fails.
    std::unique_ptr<CXlBook> pBook = std::move(m_pBook);
    pBook->UpdateRowSpans();
    CString strStrings, strStyles, strSheet;
    // All three texts are made before any part is replaced. The sheet refers to shared strings and
    // styles by number, so replacing only some of them would leave those numbers pointing at the
    // wrong entries.
    if (!pBook->WriteSharedStrings(strStrings) || !pBook->WriteStyles(strStyles) ||
        !pBook->WriteSheet(strSheet)) {
        AfxMessageBox("XLSXファイルに表を書き込めません。\n" + pBook->GetError(), MB_OK);
        return;
    }
    m_strSharedStrings = strStrings;
    m_strStyles = strStyles;
    m_strSheet = strSheet;
    if (!m_pDoc)
        return;
    CReplaceDoc& doc = *m_pDoc;
    const int nStrings = doc.FindPart("xl/sharedStrings.xml");
    const int nStyles = doc.FindPart("xl/styles.xml");
    if (nStrings >= 0) {
        // Text, size and state are set together so that the recorded size matches the new text.
        doc.m_arrPartTexts[nStrings] = m_strSharedStrings;
        doc.m_arrPartSizes[nStrings] = static_cast<UINT>(m_strSharedStrings.GetLength());
        doc.m_arrPartStates[nStrings] = 1;
    }
    if (nStyles >= 0) {
        doc.m_arrPartTexts[nStyles] = m_strStyles;
        doc.m_arrPartSizes[nStyles] = static_cast<UINT>(m_strStyles.GetLength());
        doc.m_arrPartStates[nStyles] = 1;
    }
    if (m_nBookSheet >= 0 && m_nBookSheet < 10)
        doc.m_strSheetXml[m_nBookSheet] = m_strSheet;
}

// The generator's parts are replaced only in CloseXlsxBook, so dropping the book leaves them
// without the changes made since it was opened.
void CTableItem::DiscardXlsxBook() {
    m_pBook.reset();
}
