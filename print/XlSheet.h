#pragma once
// The shared strings, rows, cells, columns and merged ranges of the worksheet model. Row
// and column numbers count from 0 here and from 1 in the part. Texts are UTF-8.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Types.h"

// One run of a shared or inline rich string.
struct CXlRichText {
    BOOL m_bBold = FALSE, m_bItalic = FALSE, m_bUnderline = FALSE;
    double m_dSize = 0; // points, 0 = not set
    std::string m_strFontName;
    int m_nFamily = 0, m_nCharset = 0;
    std::string m_strText; // as in the part, entity references kept
    std::string m_strColor;
    BOOL m_bCondense = FALSE, m_bExtend = FALSE, m_bOutline = FALSE;
    std::string m_strScheme;
    BOOL m_bShadow = FALSE, m_bStrike = FALSE;
    std::string m_strVertAlign;
};

struct CXlShareItem {
    BOOL m_bRich = FALSE;
    std::string m_strText; // plain text as in the part, entity references kept
    std::vector<CXlRichText> m_runs;
};

enum XlValueType { xlTypeB, xlTypeD, xlTypeE, xlTypeInlineStr, xlTypeN, xlTypeS, xlTypeStr };

struct CXlCell {
    std::string m_strFormula; // text of the f element
    std::string m_strValue;   // text of the v element
    BOOL m_bPh = FALSE;
    int m_nColumn = -1;
    int m_nStyle = -1;
    int m_nValueType = xlTypeN;
    int m_nCm = -1; // -1: no cm attribute
    int m_nVm = -1; // -1: no vm attribute
    BOOL m_bInline = FALSE;
    std::string m_strInlineText;
    std::vector<CXlRichText> m_runs;
    // Kept as the template wrote them: the f element with its attributes (shared and array
    // formulas), the is element, other children, and attributes the model does not know.
    std::string m_strFormulaXml;
    std::string m_strInlineXml;
    std::string m_strOtherXml;
    std::string m_strOtherAttributes;
};

struct CXlRow {
    BOOL m_bCollapsed = FALSE, m_bCustomFormat = FALSE, m_bCustomHeight = FALSE;
    BOOL m_bHidden = FALSE;
    double m_dHeight = 0; // points
    int m_nOutlineLevel = 0;
    BOOL m_bPh = FALSE;
    int m_nRow = -1;
    int m_nStyle = -1;
    std::string m_strSpans;
    BOOL m_bThickBot = FALSE, m_bThickTop = FALSE;
    std::map<int, CXlCell> m_cells;   // by column
    std::string m_strOtherAttributes; // such as x14ac:dyDescent, written back as they were
    std::string m_strOtherXml;        // children other than cells (an extension list)
};

struct CXlCol {
    BOOL m_bBestFit = FALSE, m_bCollapsed = FALSE, m_bCustomWidth = FALSE, m_bHidden = FALSE;
    int m_nLast = -1;
    int m_nFirst = -1;
    int m_nOutlineLevel = 0;
    BOOL m_bPhonetic = FALSE;
    int m_nStyle = 0;
    double m_dWidth = 0;
};

struct CXlMergeCell {
    int m_nFirstRow = -1, m_nFirstColumn = -1, m_nLastRow = -1, m_nLastColumn = -1;
};
