/*
 * Turns one table cell's fields into RTF control words appended to the caller's string. Borders
 * belong to the row's cell definitions and the format goes in front of the cell's text, so the two
 * are separate calls. A zero border, shading or colour writes no word at all.
 */
#include "documents/CellItem.h"

#include <string>

namespace {

// A number, or nothing at all for 0 ("\f" alone is font 0 to a reader).
void AppendNumberOrNothing(std::string& out, int n) {
    if (n != 0)
        out += std::to_string(n);
}

} // namespace

void AppendRtfBorderStyle(std::string& out, BYTE nCode) {
    static const char* const kStyles[] = {
        "",           "\\brdrs",    "\\brdrth",     "\\brdrsh",    "\\brdrdb",     "\\brdrdot",
        "\\brdrdash", "\\brdrhair", "\\brdrdashsm", "\\brdrdashd", "\\brdrdashdd", "\\brdrtriple"};
    // Code 0x21 has style 1 and step 2, so it writes "\brdrs\brdrw45": (2 + 1) x 15 twips.
    int nStyle = nCode & 15;
    if (nStyle <= 11)
        out += kStyles[nStyle];
    out += "\\brdrw";
    out += std::to_string(((nCode >> 4) + 1) * 15);
}

void CCellItem::AppendRtfBorders(std::string& out) const {
    static const char* const kSides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    // Top, left, bottom, right, as in m_nBorderColor, since one index serves both; the border
    // fields are declared in another order.
    const BYTE codes[] = {m_nTop, m_nLeft, m_nBottom, m_nRight};
    for (int i = 0; i < 4; ++i) {
        if (!codes[i])
            continue;
        out += kSides[i];
        AppendRtfBorderStyle(out, codes[i]);
        if (m_nBorderColor[i]) {
            out += "\\brdrcf" + std::to_string(m_nBorderColor[i]) + ' ';
        }
    }
    if (m_bNoWrap)
        out += "\\clNoWrap";
    if (m_nDiagDown) {
        out += "\\cldglu";
        AppendRtfBorderStyle(out, m_nDiagDown);
    }
    if (m_nDiagUp) {
        out += "\\cldgll";
        AppendRtfBorderStyle(out, m_nDiagUp);
    }
    if (m_nShading)
        out += "\\clshdng" + std::to_string(m_nShading * 100) + ' ';
    if (m_nPattern)
        out += "\\clcbpatraw" + std::to_string(m_nPattern) + ' ';
    if (m_bVertical)
        out += "\\cltxtbrlv";
    if (m_nBackColor)
        out += "\\clcbpat" + std::to_string(m_nBackColor) + ' ';
}

void CCellItem::AppendRtfFormat(std::string& out) const {
    static const char* const kAlign[] = {"\\ql", "\\qr", "\\qj", "\\qc"};
    out += kAlign[m_nAlign < 4 ? m_nAlign : 0];
    if (m_nTextColor)
        out += "\\cf" + std::to_string(m_nTextColor);
    if (m_nStyle & 1)
        out += "\\b";
    if (m_nLineSpacing)
        out += "\\sl" + std::to_string(m_nLineSpacing);
    out += "\\fs";
    AppendNumberOrNothing(out, m_nSize);
    if (m_nScale != 100)
        out += "\\charscalex" + std::to_string(m_nScale) + ' ';
    out += "\\f";
    AppendNumberOrNothing(out, m_nFont);
    // The blank ends the last control word: without it, the text "23" after "\f1" would read as
    // font 123.
    out += ' ';
}
