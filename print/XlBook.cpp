/*
 * Empties the book, records its first error, and converts between A1 references and row and column
 * numbers counted from 0. RemoveAll also serves the destructor, and SetBroken sets the message
 * that IsBroken tests. MakeCellRef builds on MakeColumnName, while ParseRangeRef runs ReadCellRef
 * twice over one shared position, once on each side of the colon.
 */
#include "print/XlBook.h"

CXlBook::CXlBook() = default;

CXlBook::~CXlBook() {
    RemoveAll();
}

void CXlBook::RemoveAll() {
    m_numFmts.clear();
    m_fonts.clear();
    m_fills.clear();
    m_borders.clear();
    m_cellStyleXfs.clear();
    m_cellXfs.clear();
    m_cellStyles.clear();
    m_shareItems.clear();
    m_rows.clear();
    m_merges.clear();
    m_cols.clear();
    // nKept is an index into the lists just emptied. Left at its old value, it would make entries
    // added later pass for the template's.
    for (Section& sec : m_sections)
        sec.nKept = 0;
    m_numFmtIndex.clear();
    m_fontIndex.clear();
    m_fillIndex.clear();
    m_borderIndex.clear();
    m_xfIndex.clear();
    m_lookIndex.clear();
    m_nMaxNumFmtId = 0;
}

void CXlBook::SetBroken(LPCSTR lpszMessage) {
    // The first fault is the one the user needs to hear of.
    if (m_strError.IsEmpty())
        m_strError = lpszMessage;
}

std::string MakeColumnName(int nColumn) {
    std::string letters;
    // Letters have no zero digit, hence the n - 1 in both steps. Column 701 starts with n = 702,
    // gives Z, goes on with n = 26, gives Z again and ends as ZZ.
    for (int n = nColumn + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string MakeCellRef(int nRow, int nColumn) {
    return MakeColumnName(nColumn) + std::to_string(nRow + 1);
}

namespace {

// One A1 reference at `at`: letters, then digits. Either part may be missing when the
// caller allows it; values are counted from 0, -1 when absent.
bool ReadCellRef(std::string_view ref, size_t& at, int& nRow, int& nColumn) {
    long col = 0, row = 0;
    size_t start = at;
    while (at < ref.size() &&
           ((ref[at] >= 'A' && ref[at] <= 'Z') || (ref[at] >= 'a' && ref[at] <= 'z'))) {
        col = col * 26 + ((ref[at] | 0x20) - 'a' + 1);
        // Testing after each letter also keeps col from overflowing on a long run.
        if (col > kXlMaxColumns)
            return false;
        ++at;
    }
    size_t digits = at;
    while (at < ref.size() && ref[at] >= '0' && ref[at] <= '9') {
        row = row * 10 + (ref[at] - '0');
        if (row > kXlMaxRows)
            return false;
        ++at;
    }
    if (at == start)
        return false;
    nColumn = static_cast<int>(col) - 1;
    nRow = at > digits ? static_cast<int>(row) - 1 : -1;
    // Row 0 does not exist in A1 notation, so A0 fails here.
    return at == digits || row > 0;
}

} // namespace

BOOL ParseRangeRef(std::string_view ref, int& nFirstRow, int& nFirstColumn, int& nLastRow,
                   int& nLastColumn) {
    size_t at = 0;
    int r1, c1, r2, c2;
    if (!ReadCellRef(ref, at, r1, c1) || at >= ref.size() || ref[at] != ':')
        return FALSE;
    ++at;
    if (!ReadCellRef(ref, at, r2, c2) || at != ref.size())
        return FALSE;
    if (r1 < 0 || c1 < 0 || r2 < 0 || c2 < 0)
        return FALSE;
    nFirstRow = r1;
    nFirstColumn = c1;
    nLastRow = r2;
    nLastColumn = c2;
    return TRUE;
}
