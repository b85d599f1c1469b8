// The worksheet model's look-ups must stay linear in the number of table cells: the cell
// format of each cell on a template that already holds 2,000 cell formats, and a table
// written into a template of 5,000 shared strings. Compare the time of 40,000 calls
// with that of 10,000: about four times, never sixteen.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "print/XlBook.h"

namespace {

// Each iteration builds a book of megabytes and frees it. Left to itself, glibc hands such
// blocks back to the system and takes them again, and on a virtual machine every page
// fault then costs more than the work on the page: keep freed memory, so that the figures
// show the model's own scaling.
void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

// A styles part with 2,000 distinct cell formats over 20 fonts, 10 fills and 10 borders.
const CString& LargeStyles() {
    static const CString s_text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\""
                        "http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        t += "<fonts count=\"20\">";
        for (int i = 0; i < 20; ++i)
            t += "<font><sz val=\"" + std::to_string(8 + i) + "\"/><name val=\"Font\"/></font>";
        t += "</fonts><fills count=\"10\">";
        for (int i = 0; i < 10; ++i)
            t += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF0000" +
                 std::to_string(10 + i) + "\"/></patternFill></fill>";
        t += "</fills><borders count=\"10\">";
        for (int i = 0; i < 10; ++i)
            t += "<border><left style=\"thin\"/><right/><top/><bottom/><diagonal/></border>";
        t += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2000\">";
        for (int i = 0; i < 2000; ++i)
            t += "<xf numFmtId=\"" + std::to_string(i / 200) + "\" fontId=\"" +
                 std::to_string(i % 20) + "\" fillId=\"" + std::to_string(i / 20 % 10) +
                 "\" borderId=\"0\" xfId=\"0\"/>";
        t += "</cellXfs></styleSheet>";
        return CString(t);
    }();
    return s_text;
}

// Table cells of a few hundred looks, as a long table repeats its column looks.
std::vector<CXlCellLook> Looks(int n) {
    std::mt19937 rng(7);
    std::vector<CXlCellLook> looks(static_cast<size_t>(n));
    for (CXlCellLook& l : looks) {
        l.nValueType = static_cast<int>(rng() % 5);
        l.nFontIndex = static_cast<short>(rng() % 3);
        l.nFontSize = static_cast<short>(18 + rng() % 4);
        l.nShading = static_cast<BYTE>(rng() % 3 * 10);
        l.nBorderTop = static_cast<BYTE>(rng() % 3);
        l.nBorderBottom = static_cast<BYTE>(rng() % 3);
        l.nHorzAlign = static_cast<BYTE>(rng() % 4);
        l.strText = "1200円";
    }
    return looks;
}

void BM_FindOrAddXf(benchmark::State& state) {
    KeepFreedMemory();
    std::vector<CXlCellLook> looks = Looks(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CXlBook book;
        book.m_nMinchoFont = 1;
        book.m_nGothicFont = 2;
        book.ParseStyles(LargeStyles());
        state.ResumeTiming();
        for (const CXlCellLook& l : looks)
            benchmark::DoNotOptimize(book.FindOrAddXf(l));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindOrAddXf)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A shared-strings part of 5,000 texts and a sheet with a header row.
const CString& LargeSharedStrings() {
    static const CString s_text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\""
                        "http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "count=\"5000\" uniqueCount=\"5000\">";
        for (int i = 0; i < 5000; ++i)
            t += "<si><t>Text " + std::to_string(i) + "</t></si>";
        t += "</sst>";
        return CString(t);
    }();
    return s_text;
}

const CString kSheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\""
                       "http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData><row r=\"1\">"
                       "<c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData><pageMargins "
                       "left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                       "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// A table of eight columns: texts the template has, texts of its own, amounts and dates;
// filled, then the three parts written.
void BM_TableIntoTemplate(benchmark::State& state) {
    KeepFreedMemory();
    const int nCells = static_cast<int>(state.range(0));
    std::vector<CXlCellLook> cells(static_cast<size_t>(nCells));
    for (int i = 0; i < nCells; ++i) {
        CXlCellLook& c = cells[static_cast<size_t>(i)];
        c.nFontSize = 21;
        c.nBorderBottom = 1;
        switch (i % 8) {
        case 0:
            c.strText.Format("Text %d", i % 5000);
            break;
        case 1:
            c.strText.Format("入居者 %d", i / 8);
            break;
        case 2:
        case 3:
            c.nValueType = 2;
            c.strText.Format("%d", i * 10);
            break;
        case 4:
            c.nValueType = 10;
            c.strText = "45000";
            break;
        default:
            c.nValueType = 1;
            c.strText.Format("%d", i);
            break;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        CXlBook book;
        book.ParseStyles(LargeStyles());
        book.ParseSharedStrings(LargeSharedStrings());
        book.ParseSheet(kSheet);
        state.ResumeTiming();
        for (int col = 0; col < 8; ++col)
            book.SetColumnWidth(12.625, col);
        for (int i = 0; i < nCells; ++i)
            book.SetCell(i % 8, 1 + i / 8, cells[static_cast<size_t>(i)]);
        CString shared, styles, sheet;
        book.WriteSharedStrings(shared);
        book.WriteStyles(styles);
        book.UpdateRowSpans();
        book.WriteSheet(sheet);
        benchmark::DoNotOptimize(sheet.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TableIntoTemplate)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

} // namespace
