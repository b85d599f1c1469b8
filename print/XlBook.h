#pragma once
// The worksheet model: what the table writer needs to put a table into one worksheet of an
// XLSX template. It reads the styles part, the shared strings and the worksheet, changes
// cells, column widths and rows, and writes the three parts back. The parts stay UTF-8 as
// the package holds them; only the program's CP932 texts (cell texts, format codes, font
// names) are converted on their way in. What the model does not parse is kept as written,
// so a template's own content comes back unchanged.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/String.h"
#include "print/XlCellLook.h"
#include "print/XlSheet.h"
#include "print/XlStyles.h"

struct XmlToken;

class CXlBook {
public:
    CXlBook();
    ~CXlBook();
    CXlBook(const CXlBook&) = delete;
    CXlBook& operator=(const CXlBook&) = delete;

    // Empties every list.
    void RemoveAll();

    // Each parse takes the part's UTF-8 text and is all or nothing: FALSE, with the book
    // as it was and GetError() set, when the part is broken or cut short.
    BOOL ParseStyles(const CString& text);
    BOOL ParseSharedStrings(const CString& text);
    BOOL ParseSheet(const CString& text);

    void SetColumnWidth(double dWidth, int nColumn);
    // Puts a table cell at (column, row), both counted from 0, with its shared string and
    // cell format. A place outside the sheet's limits makes the book broken.
    void SetCell(int nColumn, int nRow, const CXlCellLook& item);
    void UpdateRowSpans();

    // Each write replaces `out` with the part; FALSE, with `out` untouched, once the book
    // is broken, so that nothing half-made reaches a document.
    BOOL WriteSharedStrings(CString& out) const;
    BOOL WriteStyles(CString& out) const;
    BOOL WriteSheet(CString& out) const;

    // The cell format of a table cell: the first with the same look, else a new one.
    int FindOrAddXf(const CXlCellLook& item);
    int GetNumFmtId(const CXlCellLook& item);
    // code: CP932.
    int FindOrAddNumFmt(LPCSTR lpszCode);
    int FindOrAddFont(const CXlCellLook& item);
    int FindOrAddFill(const CXlCellLook& item);
    int FindOrAddBorder(const CXlCellLook& item);

    BOOL IsBroken() const { return !m_strError.IsEmpty(); }
    // The message for the user when the book is broken (CP932), else empty.
    const CString& GetError() const { return m_strError; }

    // What the generator decides for every table: the RTF font numbers of its Mincho and
    // Gothic faces, and whether its table options leave out every border.
    short m_nMinchoFont = -1;
    short m_nGothicFont = -1;
    BOOL m_bNoBorders = FALSE;
    // Whether figures keep the General format (the definition asked for no number formats),
    // and the face names (CP932) written for the Mincho, Gothic and any other font number.
    BOOL m_bGeneralFormat = FALSE;
    CString m_strMinchoFace = "ＭＳ 明朝";
    CString m_strGothicFace = "ＭＳ ゴシック";
    CString m_strOtherFace = "ＭＳ Ｐゴシック";

    // Styles; an entry's index is its id.
    std::vector<CXlNumFmt> m_numFmts;
    std::vector<CXlFont> m_fonts;
    std::vector<CXlFill> m_fills;
    std::vector<CXlBorder> m_borders;
    std::vector<CXlXf> m_cellStyleXfs;
    std::vector<CXlXf> m_cellXfs;
    std::vector<CXlCellStyle> m_cellStyles;

    // Shared strings; an item's index is what a cell of type s holds.
    std::vector<CXlShareItem> m_shareItems;

    // The sheet. The table writer adds merges, rows and row heights here directly.
    std::map<int, CXlRow> m_rows; // by row number
    std::vector<CXlMergeCell> m_merges;
    std::vector<CXlCol> m_cols; // ascending, without overlaps
    double m_dDefaultRowHeight = 0;

    // The sections of the styles part, in the schema's order.
    enum StyleSection {
        kNumFmts,
        kFonts,
        kFills,
        kBorders,
        kCellStyleXfs,
        kCellXfs,
        kCellStyles,
        kStyleSections
    };

private:
    // One section of the styles part as the template wrote it. Entries past nKept are the
    // model's own and are written after the template's.
    struct Section {
        bool bPresent = false;
        std::string strStart; // start tag, or the whole element when it is empty
        std::string strBody;  // everything between start and end tag
        size_t nKept = 0;
    };
    // A piece of the styles text: a section, or kept text (nSection -1).
    struct Piece {
        int nSection = -1;
        std::string strText;
    };

    void SetBroken(LPCSTR lpszMessage);
    size_t StyleCount(int nSection) const;
    void WriteStyleSection(std::string& out, int nSection) const;
    void WriteAddedEntries(std::string& out, int nSection) const;
    void IndexStyles();
    int FindOrAddXfOf(const CXlCellLook& item);

    bool ParseRow(std::string_view text, const std::vector<XmlToken>& tokens, size_t at, int nRow);
    void WriteRow(std::string& out, const CXlRow& row) const;
    void WriteCols(std::string& out) const;
    void WriteMerges(std::string& out) const;
    std::string SheetHeadWithDimension() const;

    std::vector<Piece> m_stylePieces;
    Section m_sections[kStyleSections];
    int m_nMaxNumFmtId = 0;
    // First index of each look, so that a look-up keeps the first match in linear time.
    std::unordered_map<std::string, int> m_numFmtIndex, m_fontIndex, m_fillIndex, m_borderIndex,
        m_xfIndex;
    // The cell format of each look already asked for: a table repeats its column looks.
    std::unordered_map<uint64_t, int> m_lookIndex;

    // The shared-strings part: what comes before the items, the root start tag, the items
    // as written, and what follows the last item (an extension list, the closing tag).
    std::string m_strShareHead, m_strShareStart, m_strShareBody, m_strShareTail;
    size_t m_nSharedKept = 0;
    bool m_bSharedParsed = false;
    std::unordered_map<std::string, int> m_shareIndex; // plain text -> first item

    // The worksheet around its rebuilt sections: before cols (or sheetData), between cols
    // and sheetData, between sheetData and mergeCells (or the first element that follows
    // mergeCells in the schema), and the rest.
    std::string m_strSheetHead, m_strSheetGap, m_strSheetMiddle, m_strSheetTail;
    size_t m_nDimensionAt = std::string::npos; // the dimension tag inside the head
    bool m_bSheetParsed = false;

    CString m_strError;
};

// The style word of a table cell's border kind ("thin", "double" ...); empty for no line.
LPCSTR GetBorderStyleName(int nKind);
// The A1 reference of a cell, row and column counted from 0 ("AA1" for row 0, column 26).
std::string MakeCellRef(int nRow, int nColumn);
// The column's letters ("A" for 0, "XFD" for 16383).
std::string MakeColumnName(int nColumn);
// Reads "B2:C5" into rows and columns counted from 0; FALSE when it is not a range.
BOOL ParseRangeRef(std::string_view ref, int& nFirstRow, int& nFirstColumn, int& nLastRow,
                   int& nLastColumn);

// The largest sheet: columns A to XFD, rows 1 to 1,048,576.
const int kXlMaxColumns = 16384;
const int kXlMaxRows = 1048576;
