#pragma once
// The entries of a workbook's styles part as the worksheet model reads them. Entries of the
// template are written back as the template had them; these fields serve the look-ups and
// the entries the model adds. Texts are UTF-8 as in the part.
#include <string>

#include "platform/core/Types.h"

struct CXlNumFmt {
    int m_nNumFmtId = 0;
    std::string m_strFormatCode; // decoded: "#,##0\"円\""
};

struct CXlFont {
    double m_dSize = 11.0;  // points
    std::string m_strColor; // attribute text of the color element
    std::string m_strName;
    int m_nFamily = 0;
    int m_nCharset = 0;
    std::string m_strScheme;
    BOOL m_bBold = FALSE;
    BOOL m_bItalic = FALSE;
    BOOL m_bUnderline = FALSE;
    BOOL m_bStrike = FALSE;
    // outline, shadow, condense, extend or a raised or lowered baseline
    BOOL m_bOtherLook = FALSE;

    // A table cell takes only a font that adds nothing to its name and size.
    bool IsPlain() const {
        return !m_bBold && !m_bItalic && !m_bUnderline && !m_bStrike && !m_bOtherLook;
    }
};

struct CXlFill {
    std::string m_strPatternType;
    std::string m_strFgColor; // attribute text of fgColor
    std::string m_strBgColor; // attribute text of bgColor
    BOOL m_bGradient = FALSE;
};

struct CXlBorderItem {
    std::string m_strStyle; // empty: no line
    std::string m_strColor; // attribute text of the side's color element
};

struct CXlBorder {
    CXlBorderItem m_left, m_right, m_top, m_bottom, m_diagonal;
    // Attributes of the border element itself (diagonalUp, diagonalDown, outline).
    std::string m_strAttributes;
};

struct CXlXf {
    int m_nNumFmtId = 0;
    int m_nFontId = 0;
    int m_nFillId = 0;
    int m_nBorderId = 0;
    int m_nXfId = 0;
    BOOL m_bApplyNumberFormat = FALSE;
    BOOL m_bApplyFont = FALSE;
    BOOL m_bApplyFill = FALSE;
    BOOL m_bApplyBorder = FALSE;
    BOOL m_bApplyAlignment = FALSE;
    std::string m_strHorizontal;
    std::string m_strVertical;
    BOOL m_bWrapText = FALSE;
};

struct CXlCellStyle {
    std::string m_strName;
    int m_nXfId = 0;
    int m_nBuiltinId = 0;
};
