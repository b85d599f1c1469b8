#pragma once
// One cell of a document table: its borders, text, look and merge flags. A table of ten
// thousand rows holds a hundred thousand of these, so the small fields stay bytes and the
// cells live by value in their table.
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CCellItem {
public:
    // Border codes: low four bits the line style (1 single ... 11 triple), high four bits the
    // width step ((step + 1) x 15 twips); 0 no line.
    BYTE m_nTop = 1, m_nBottom = 1, m_nLeft = 1, m_nRight = 1;
    BYTE m_nDiagDown = 0, m_nDiagUp = 0;
    BYTE m_nAlign = 0; // 0 left, 1 right, 2 justified, 3 centred
    BYTE m_nStyle = 0; // 1 bold, 2 italic, 4 underline
    short m_nFont = 0;
    short m_nSize = 24; // half-points
    // May hold CR LF line breaks and the style codes "\b ", "\ul ", "\b0 ", "\ul0 ".
    CString m_strText;
    BYTE m_bMerged = 0;      // joined with the next cell of its row
    BYTE m_bVMergeNext = 0;  // continues a vertical merge from the cell above
    BYTE m_bVMergeFirst = 0; // starts a vertical merge
    BYTE m_nVAlign = 0;      // 0 centre, 1 top, 2 bottom
    int m_nLineSpacing = 0;  // twips; negative = exact
    short m_nPadLeft = 0, m_nPadRight = 0;
    short m_nScale = 100; // horizontal character scale, percent
    BYTE m_nContent = 0;  // 0 text, 1 line shape, 2 text box
    BYTE m_nShading = 0;  // percent
    BYTE m_bVertical = 0;
    BYTE m_bNoWrap = 0;
    int m_rcShape[4] = {0, 0, 0, 0}; // left, top, right, bottom of the shape
    int m_nPattern = 0;
    int m_nTextColor = 0;
    int m_nBackColor = 0;
    int m_nBorderColor[4] = {0, 0, 0, 0}; // top, left, bottom, right
    // 0 text, 1 number, 2 amount in 円, 3 amount with another unit, 10-12 the date forms.
    int m_nValueType = 0;
    int m_nShapeMargin[2] = {0, 0}; // horizontal, vertical text margins of a text box
    CString m_strText2;             // the cell's own text when it holds a text box
    BYTE m_bDone = 0;               // already joined into a merged workbook cell

    // Cell definition words of the RTF row: borders, diagonals, shading, pattern, colours.
    void AppendRtfBorders(std::string& out) const;
    // Paragraph and character words in front of the cell's text.
    void AppendRtfFormat(std::string& out) const;
};

// The RTF style word of a border code and its width ("\brdrs\brdrw15").
void AppendRtfBorderStyle(std::string& out, BYTE nCode);
