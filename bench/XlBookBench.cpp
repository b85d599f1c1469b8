// The worksheet model's look-ups must stay linear in the number of table cells: the cell
// format of each cell on a template that already holds 2,000 cell formats, and (below) a
// table written into a template of 5,000 shared strings. Compare the time of 40,000 calls
// with that of 10,000: about four times, never sixteen.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "print/XlBook.h"

namespace {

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

} // namespace
