// The table as a WordprocessingML table. The markup is CP932 like the rest of the
// generator's values; the engine converts it to UTF-8 and checks it before it is written.
#include <algorithm>
#include <cstdlib>

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "platform/core/Runtime.h"
#include "platform/gdi/FontFaces.h"

namespace {

// Attributes of a border code: the line kind and its width in eighths of a point.
void AppendDocxBorderAttributes(std::string& out, BYTE nCode) {
    // Codes without a case below, such as 1, keep these values: a single line of 4 eighths, which
    // is half a point.
    const char* pszVal = "single";
    int nSize = 4;
    switch (nCode) {
    // Code 0 is written out as nil because a cell without a line may sit in a table whose own
    // borders would draw one there. Leaving the side out would let the table's line show.
    case 0:
        out += " w:val=\"nil\"";
        return;
    case 3:
    case 4:
        pszVal = "double";
        break;
    case 5:
        pszVal = "dotted";
        break;
    case 6:
        pszVal = "dashed";
        break;
    case 7:
        // A hair line is the thinnest single line the word processor draws.
        nSize = 2;
        break;
    case 8:
    case 9:
        pszVal = "dotDash";
        break;
    case 10:
        pszVal = "dotDotDash";
        break;
    case 11:
    case 17:
        nSize = 8;
        break;
    case 2:
        nSize = 12;
        break;
    default:
        break;
    }
    out += " w:val=\"";
    out += pszVal;
    out += "\" w:sz=\"" + std::to_string(nSize) + "\" w:space=\"0\" w:color=\"auto\"";
}

void AppendBorder(std::string& out, const char* pszName, BYTE nCode) {
    out += "<w:";
    out += pszName;
    AppendDocxBorderAttributes(out, nCode);
    out += " />";
}

// The code shared by every code given, or 0 when they differ.
struct SharedCode {
    // The first Add fixes the code and a later one that differs clears bSame for good. Get also
    // returns 0 when nothing was added, so 0 can mean no line, mixed lines or no cells.
    bool bAny = false;
    BYTE nCode = 0;
    bool bSame = true;
    void Add(BYTE n) {
        if (!bAny) {
            bAny = true;
            nCode = n;
        } else if (n != nCode) {
            bSame = false;
        }
    }
    BYTE Get() const { return bAny && bSame ? nCode : 0; }
};

// Text as the content of a w:t element: markup characters escaped, characters XML cannot
// hold dropped. Double-byte characters go through whole so that a trail byte is never read
// as markup.
void AppendXmlText(std::string& out, const char* p, const char* end) {
    while (p < end) {
        BYTE ch = static_cast<BYTE>(*p);
        // A lead byte that is the last byte falls through to the switch and is written alone, so
        // the copy never reads past the end.
        if (IsDBCSLeadByte(ch) && p + 1 < end) {
            out.append(p, 2);
            p += 2;
            continue;
        }
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Tabs and line breaks would be lost here, so AppendDocxCellParagraph turns them into
            // elements of their own before it passes text on.
            if (ch >= 0x20)
                out += static_cast<char>(ch);
        }
        ++p;
    }
}

} // namespace

// Finds the borders that can be stated once for the whole table. The entries are top, bottom,
// left, right, inside horizontal and inside vertical. AppendDocxTableProps writes them and
// AppendDocxCellProps compares each cell with them, so this has to run before both.
void CTableItem::SummariseBorders() {
    SharedCode top, bottom, left, right, insideH, insideV;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            const CCellItem& cell = m_arrCells[static_cast<size_t>(r) * m_nCols + c];
            if (r == 0)
                top.Add(cell.m_nTop);
            if (r == m_nRows - 1)
                bottom.Add(cell.m_nBottom);
            if (c == 0)
                left.Add(cell.m_nLeft);
            if (c == m_nCols - 1)
                right.Add(cell.m_nRight);
            // Only cells with neighbours on all four sides count. In a 3 by 3 table that is the
            // middle cell alone; with fewer than three rows or columns both inside codes stay 0
            // and the cells state their inner lines themselves.
            if (r > 0 && r < m_nRows - 1 && c > 0 && c < m_nCols - 1) {
                insideH.Add(cell.m_nTop);
                insideV.Add(cell.m_nLeft);
            }
        }
    m_nBorderSummary[0] = top.Get();
    m_nBorderSummary[1] = bottom.Get();
    m_nBorderSummary[2] = left.Get();
    m_nBorderSummary[3] = right.Get();
    m_nBorderSummary[4] = insideH.Get();
    m_nBorderSummary[5] = insideV.Get();
}

void CTableItem::AppendDocxTableProps(std::string& out) const {
    // The elements in the order the schema gives them.
    out += "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\" />";
    if (m_nCellGap)
        out += "<w:tblInd w:w=\"" + std::to_string(m_nCellGap) + "\" w:type=\"dxa\" />";
    out += "<w:tblBorders>";
    static const char* const kSides[] = {"top", "left", "bottom", "right", "insideH", "insideV"};
    // The summary keeps bottom before left while the markup wants left before bottom, so "left" in
    // position 1 reads entry 2 and "bottom" reads entry 1.
    static const int kSummary[] = {0, 2, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        if (BYTE nCode = m_nBorderSummary[kSummary[i]])
            AppendBorder(out, kSides[i], nCode);
    // The fixed layout makes the word processor keep the column widths given here instead of
    // fitting them to the texts.
    out += "</w:tblBorders><w:tblLayout w:type=\"fixed\" />"
           "<w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\" /><w:right w:w=\"57\" "
           "w:type=\"dxa\" /></w:tblCellMar><w:tblLook w:val=\"0000\" /></w:tblPr>";
}

// nCol is the visible cell, the last of its merged run, and nFirst is the column where the run
// starts. The look comes from the visible cell, except for the left border. A run over columns 1
// to 3 gives a span of 3.
void CTableItem::AppendDocxCellProps(std::string& out, int nRow, int nCol, int nFirst) {
    const CCellItem& cell = m_arrCells[static_cast<size_t>(nRow) * m_nCols + nCol];
    const CCellItem& first = m_arrCells[static_cast<size_t>(nRow) * m_nCols + nFirst];
    m_nSpan = nCol - nFirst + 1;
    // Column 0 has no edge before it, so it starts at the row indent: with an indent of 200 and a
    // right edge of 2200 it is 2000 twips wide. Edges out of order give a negative width after the
    // cast, which is written as 0.
    UINT nLeftEdge = nFirst == 0 ? static_cast<UINT>(m_nRowIndent) : ColumnRight(nFirst - 1);
    int nWidth = static_cast<int>(ColumnRight(nCol) - nLeftEdge);
    out +=
        "<w:tcPr><w:tcW w:w=\"" + std::to_string(nWidth < 0 ? 0 : nWidth) + "\" w:type=\"dxa\" />";
    if (m_nSpan > 1)
        out += "<w:gridSpan w:val=\"" + std::to_string(m_nSpan) + "\" />";
    // A vMerge without a value continues the cell above, and "restart" begins a new area.
    // Continuing is tested first, so a run with both flags continues. A run also begins an area
    // when only the row below is flagged as continuing.
    if (RunHas(nRow, nFirst, nCol, &CCellItem::m_bVMergeNext))
        out += "<w:vMerge />";
    else if (RunHas(nRow, nFirst, nCol, &CCellItem::m_bVMergeFirst) ||
             RunHas(nRow + 1, nFirst, nCol, &CCellItem::m_bVMergeNext))
        out += "<w:vMerge w:val=\"restart\" />";

    // Sides the table's own borders do not already draw as the cell wants them.
    const BYTE nTopTable = nRow == 0 ? m_nBorderSummary[0] : m_nBorderSummary[4];
    // Only the last row meets the table's outer bottom line; any other row is compared with the
    // inside line. The sides work alike, with the left one judged by the first column of the run
    // and the right one by its last.
    const BYTE nBottomTable = nRow == m_nRows - 1 ? m_nBorderSummary[1] : m_nBorderSummary[4];
    const BYTE nLeftTable = nFirst == 0 ? m_nBorderSummary[2] : m_nBorderSummary[5];
    const BYTE nRightTable = nCol == m_nCols - 1 ? m_nBorderSummary[3] : m_nBorderSummary[5];
    std::string borders;
    if (cell.m_nTop != nTopTable)
        AppendBorder(borders, "top", cell.m_nTop);
    // The visible cell's own left code belongs to a line inside the merged area, so the outer left
    // line is taken from the first cell of the run.
    if (first.m_nLeft != nLeftTable)
        AppendBorder(borders, "left", first.m_nLeft);
    if (cell.m_nBottom != nBottomTable)
        AppendBorder(borders, "bottom", cell.m_nBottom);
    if (cell.m_nRight != nRightTable)
        AppendBorder(borders, "right", cell.m_nRight);
    if (cell.m_nDiagDown)
        AppendBorder(borders, "tl2br", cell.m_nDiagDown);
    if (cell.m_nDiagUp)
        AppendBorder(borders, "tr2bl", cell.m_nDiagUp);
    if (!borders.empty())
        out += "<w:tcBorders>" + borders + "</w:tcBorders>";
    // Shading is a percentage of black: 25 gives 255 - 63 = 192, written as C0C0C0. Values above
    // 100 count as 100 and give 000000, which keeps each part at two digits and the text within
    // the buffer.
    if (cell.m_nShading) {
        int nGrey = 255 - 255 * (cell.m_nShading > 100 ? 100 : cell.m_nShading) / 100;
        char fill[8];
        snprintf(fill, sizeof fill, "%02X%02X%02X", nGrey, nGrey, nGrey);
        out += std::string("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"") + fill + "\" />";
    }
    if (cell.m_bNoWrap)
        out += "<w:noWrap />";
    // Only a side with a padding of its own is written; the other keeps the 57 twips set for the
    // whole table.
    if (cell.m_nPadLeft || cell.m_nPadRight) {
        out += "<w:tcMar>";
        if (cell.m_nPadLeft)
            out += "<w:left w:w=\"" + std::to_string(cell.m_nPadLeft) + "\" w:type=\"dxa\" />";
        if (cell.m_nPadRight)
            out += "<w:right w:w=\"" + std::to_string(cell.m_nPadRight) + "\" w:type=\"dxa\" />";
        out += "</w:tcMar>";
    }
    if (cell.m_bVertical)
        out += "<w:textDirection w:val=\"tbRl\" />";
    // Alignment 0 is centre, 1 top and 2 bottom; a code outside the list falls back to centre.
    static const char* const kVAlign[] = {"center", "top", "bottom"};
    out += std::string("<w:vAlign w:val=\"") + kVAlign[cell.m_nVAlign < 3 ? cell.m_nVAlign : 0] +
           "\" /></w:tcPr>";
}

// Writes one paragraph in a single pass over the text. pText marks the start of the stretch not
// yet written; a style code, line break or tab first flushes that stretch and then moves pText
// behind itself. strText can begin with the texts of merged cells, but the format is always that
// of the given cell.
void CTableItem::AppendDocxCellParagraph(std::string& out, const CCellItem& cell,
                                         const CString& strText) const {
    out += "<w:p><w:pPr>";
    // The sign picks the rule: -240 is a line of exactly 240 twips, 240 is at least that much.
    // Zero leaves the spacing to the document.
    if (cell.m_nLineSpacing)
        out += "<w:spacing w:line=\"" + std::to_string(std::abs(cell.m_nLineSpacing)) +
               "\" w:lineRule=\"" + (cell.m_nLineSpacing < 0 ? "exact" : "atLeast") + "\" />";
    static const char* const kAlign[] = {"left", "right", "both", "center"};
    out += std::string("<w:jc w:val=\"") + kAlign[cell.m_nAlign < 4 ? cell.m_nAlign : 0] +
           "\" /></w:pPr>";

    std::string fonts;
    const int nMincho = m_pDoc ? m_pDoc->m_nMinchoFont : -1;
    const int nGothic = m_pDoc ? m_pDoc->m_nGothicFont : -1;
    // Only the generator's two known font numbers name a face. Other numbers get just the East
    // Asian hint, which leaves the face to the document's defaults.
    if (cell.m_nFont == nMincho || cell.m_nFont == nGothic) {
        static const std::string s_mincho = MapFontFace("ＭＳ 明朝");
        static const std::string s_gothic = MapFontFace("ＭＳ ゴシック");
        const std::string& face = cell.m_nFont == nMincho ? s_mincho : s_gothic;
        fonts = "<w:rFonts w:ascii=\"" + face + "\" w:eastAsia=\"" + face + "\" w:hAnsi=\"" + face +
                "\" />";
    } else {
        fonts = "<w:rFonts w:hint=\"eastAsia\" />";
    }

    // The style codes of the text turn into runs of their own look; line breaks stay in
    // the run as breaks.
    bool bBold = (cell.m_nStyle & 1) != 0;
    // Bold and underline start from the cell's style bits and can be switched by codes in the
    // text. Italic has no code and holds for the whole paragraph.
    bool bUnderline = (cell.m_nStyle & 4) != 0;
    // Captures the flags by reference, so each run takes the look in force when it is opened. The
    // properties follow the order of the schema; a new one has to go in at its place there.
    auto openRun = [&]() {
        out += "<w:r><w:rPr>" + fonts;
        if (bBold)
            out += "<w:b />";
        if (cell.m_nStyle & 2)
            out += "<w:i />";
        if (cell.m_nTextColor) {
            char color[16];
            snprintf(color, sizeof color, "%06X", static_cast<unsigned>(cell.m_nTextColor));
            out += std::string("<w:color w:val=\"") + color + "\" />";
        }
        if (cell.m_nScale != 100)
            out += "<w:w w:val=\"" + std::to_string(cell.m_nScale) + "\" />";
        out += "<w:sz w:val=\"" + std::to_string(cell.m_nSize) + "\" /><w:szCs w:val=\"" +
               std::to_string(cell.m_nSize) + "\" />";
        if (bUnderline)
            out += "<w:u w:val=\"single\" />";
        out += "</w:rPr>";
    };
    auto appendText = [&](const char* p, const char* end) {
        // Without the attribute a reader may strip blanks at the ends of the element, for instance
        // where a style code splits a text next to a blank.
        if (std::find(p, end, ' ') != end)
            out += "<w:t xml:space=\"preserve\">";
        else
            out += "<w:t>";
        AppendXmlText(out, p, end);
        out += "</w:t>";
    };

    const char* p = strText.GetString();
    const char* end = p + strText.GetLength();
    // A table cell must hold a paragraph even when it is empty, and the empty run gives it the
    // cell's font size.
    if (p == end) {
        openRun();
        out += "<w:t xml:space=\"preserve\"></w:t></w:r></w:p>";
        return;
    }
    bool bOpen = false;
    const char* pText = p;
    // Opens a run only when there is text to write, so style codes in a row leave no empty runs.
    // It does not move pText; each caller that goes on reading does that afterwards.
    auto flushText = [&](const char* q) {
        if (q > pText) {
            if (!bOpen) {
                openRun();
                bOpen = true;
            }
            appendText(pText, q);
        }
    };
    auto closeRun = [&]() {
        if (bOpen)
            out += "</w:r>";
        bOpen = false;
    };
    while (p < end) {
        BYTE ch = static_cast<BYTE>(*p);
        // The second byte of a CP932 character can equal a backslash, as in 表 (95 5C), and would
        // otherwise be taken for the start of a style code.
        if (IsDBCSLeadByte(ch) && p + 1 < end) {
            p += 2;
            continue;
        }
        if (ch == '\\') {
            struct Code {
                const char* psz;
                bool* pFlag;
                bool bOn;
            };
            // The closing blank is part of each code and disappears with it. In a cell that is not
            // bold, "a\b b\b0 c" becomes three runs: a, a bold b, and c. A backslash that starts
            // none of these codes stays in the text.
            const Code codes[] = {{"\\ul0 ", &bUnderline, false},
                                  {"\\b0 ", &bBold, false},
                                  {"\\ul ", &bUnderline, true},
                                  {"\\b ", &bBold, true}};
            const Code* pFound = nullptr;
            for (const Code& code : codes)
                if (static_cast<size_t>(end - p) >= strlen(code.psz) &&
                    strncmp(p, code.psz, strlen(code.psz)) == 0) {
                    pFound = &code;
                    break;
                }
            if (pFound) {
                // The waiting text is written and the run closed before the flag changes, so the
                // text keeps its old look and the next run opens with the new one.
                flushText(p);
                closeRun();
                *pFound->pFlag = pFound->bOn;
                p += strlen(pFound->psz);
                pText = p;
                continue;
            }
        }
        if (ch == '\r' || ch == '\n') {
            flushText(p);
            // A break has to stand inside a run, and there is none yet at the start of the text or
            // right after a style code.
            if (!bOpen) {
                openRun();
                bOpen = true;
            }
            out += "<w:br />";
            // A carriage return with its line feed counts as one break; either of them alone is a
            // break too.
            p += ch == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
            pText = p;
            continue;
        }
        if (ch == '\t') {
            flushText(p);
            if (!bOpen) {
                openRun();
                bOpen = true;
            }
            out += "<w:tab />";
            pText = ++p;
            continue;
        }
        ++p;
    }
    flushText(end);
    if (!bOpen) {
        // Only style codes: the paragraph still needs a run to carry its size.
        openRun();
        out += "<w:t xml:space=\"preserve\"></w:t>";
        bOpen = true;
    }
    closeRun();
    out += "</w:p>";
}

// Writes the whole table: properties, column grid, then the rows. The border summary comes before
// the properties and cells that read it.
void CTableItem::RenderDocx(std::string& out) {
    size_t nTextBytes = 0;
    for (const CCellItem& cell : m_arrCells)
        nTextBytes += static_cast<size_t>(cell.m_strText.GetLength());
    // Only an estimate that saves repeated reallocation; a longer table still grows the string as
    // needed.
    out.reserve(out.size() + nTextBytes * 2 + m_arrCells.size() * 400 +
                static_cast<size_t>(m_nRows) * 40 + static_cast<size_t>(m_nCols) * 40 + 600);
    SummariseBorders();
    out += "<w:tbl>";
    AppendDocxTableProps(out);
    out += "<w:tblGrid>";
    // These widths are worked out from the same edges as the cell widths, so a spanning cell is as
    // wide as the grid columns it covers together.
    for (int c = 0; c < m_nCols; ++c) {
        int nWidth = c == 0 ? static_cast<int>(ColumnRight(0)) - m_nRowIndent
                            : static_cast<int>(ColumnRight(c) - ColumnRight(c - 1));
        out += "<w:gridCol w:w=\"" + std::to_string(nWidth < 0 ? 0 : nWidth) + "\" />";
    }
    out += "</w:tblGrid>";
    for (int r = 0; r < m_nRows; ++r) {
        out += "<w:tr>";
        // A negative height is exact and a positive one is a minimum. Zero writes no height, and
        // the row fits its contents.
        if (int nHeight = RowHeight(r))
            out += "<w:trPr><w:trHeight w:val=\"" + std::to_string(std::abs(nHeight)) +
                   "\" w:hRule=\"" + (nHeight < 0 ? "exact" : "atLeast") + "\" /></w:trPr>";
        CString strCarried;
        const size_t base = static_cast<size_t>(r) * m_nCols;
        for (int c = 0; c < m_nCols; ++c) {
            const CCellItem& cell = m_arrCells[base + c];
            // A merged cell gets no element of its own. Its text moves on to the cell that ends
            // the run, whose span counts it, so a run has to end in a cell without the flag for
            // its text to appear.
            if (cell.m_bMerged) {
                strCarried += cell.m_strText;
                continue;
            }
            int nFirst = RunStart(r, c);
            out += "<w:tc>";
            AppendDocxCellProps(out, r, c, nFirst);
            AppendDocxCellParagraph(out, cell, strCarried + cell.m_strText);
            out += "</w:tc>";
            strCarried.Empty();
        }
        out += "</w:tr>";
    }
    out += "</w:tbl>";
}
