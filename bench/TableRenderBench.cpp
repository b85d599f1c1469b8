// A statement of 10,000 rows of ten columns (texts, amounts, dates, merged heading cells):
// filling the table model and rendering it as RTF, as a Word table and into an Excel
// template's sheet (with the write-back of its three parts). The text renderers size their
// buffer from the content, so the time grows with the rows, not faster.
#include <benchmark/benchmark.h>

#include <string>

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"

namespace {

// Column 9 is tested by number in FillStatement, so a change here needs that test looked at too.
const int kCols = 10;

// Starts over with SetNewBook and Reset because callers pass the same table on every iteration.
// Content depends only on row and column, so runs of one size do equal work.
void FillStatement(CTableItem& t, int nKind, int nRows) {
    t.SetNewBook();
    t.Reset(nKind);
    t.Create(kCols, nRows);
    t.SetFont(1);
    // Right edges, not widths: 1100 for column 0, 2200 for column 1, up to 11000 for column 9.
    for (int c = 0; c < kCols; ++c)
        t.SetColumnRight(c, 1100u * (c + 1));
    for (int r = 0; r < nRows; ++r) {
        // The row index passes through a short, so nRows must stay at or below 32768.
        t.SetCurRow(static_cast<short>(r));
        for (int c = 0; c < kCols; ++c) {
            t.SetCurCol(static_cast<short>(c));
            switch (c) {
            case 0:
                // Rows 0, 50, 100 and so on: 200 merged cells in 10,000 rows. Row 0 always has
                // one, which the check in BM_TableXlsx relies on.
                if (r % 50 == 0)
                    t.SetMerged();
                t.SetText("ｺｰﾄﾞ");
                break;
            case 1:
                t.SetText("青葉荘　１０１号室　山田　太郎");
                break;
            case 2:
                // Days stay within 1 to 28, valid in April: row 27 gives the 28th, row 28 the 1st
                // again.
                t.SetDate(CDate(2024, 4, static_cast<short>(1 + r % 28)), 0, 0, 1);
                break;
            default:
                // c * 37 runs from 111 to 333, below the row step of 1000, so no two amounts are
                // equal: row 2, column 9 gives 2333.
                t.SetNumber(static_cast<LONGLONG>(r) * 1000 + c * 37, c == 9 ? "円" : nullptr, 0);
                break;
            }
        }
        if (r + 1 == nRows)
            t.SetBottomBorder(2);
    }
}

void BM_TableRtf(benchmark::State& state) {
    CTableItem t;
    for (auto _ : state) {
        FillStatement(t, CReplaceDoc::kRtf, static_cast<int>(state.range(0)));
        CString out;
        t.Render(out, CReplaceDoc::kRtf);
        benchmark::DoNotOptimize(out.GetLength());
    }
}

void BM_TableDocx(benchmark::State& state) {
    CReplaceDoc doc;
    doc.m_nMinchoFont = doc.m_nDefaultFont = 1;
    doc.m_nGothicFont = 2;
    for (auto _ : state) {
        FillStatement(doc.m_tableItem, CReplaceDoc::kDocx, static_cast<int>(state.range(0)));
        CString out;
        doc.m_tableItem.Render(out, CReplaceDoc::kDocx);
        benchmark::DoNotOptimize(out.GetLength());
    }
}

const char kNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

void BM_TableXlsx(benchmark::State& state) {
    CReplaceDoc doc;
    doc.m_nOutputKind = CReplaceDoc::kXlsx;
    doc.m_nMinchoFont = doc.m_nDefaultFont = 1;
    doc.m_nGothicFont = 2;
    // Must spell the same text as the UTF-8 shared string below.
    const CString strName = "明細表の賃料のタイプ１";
    doc.m_strCurrentPlaceholder = strName;
    for (auto _ : state) {
        state.PauseTiming();
        // The part arrays are parallel, so all four are emptied together; otherwise each iteration
        // would append another pair of parts.
        doc.m_arrPartNames.RemoveAll();
        doc.m_arrPartTexts.RemoveAll();
        doc.m_arrPartSizes.RemoveAll();
        doc.m_arrPartStates.RemoveAll();
        doc.m_arrPartNames.Add("xl/styles.xml");
        doc.m_arrPartTexts.Add(CString(std::string("<styleSheet xmlns=\"") + kNs +
                                       "\"><fonts count=\"1\"><font><sz val=\"11\"/></font>"
                                       "</fonts><fills count=\"1\"><fill/></fills><borders "
                                       "count=\"1\"><border/></borders><cellXfs count=\"1\"><xf/>"
                                       "</cellXfs></styleSheet>"));
        doc.m_arrPartNames.Add("xl/sharedStrings.xml");
        // The placeholder as the engine holds the part: UTF-8.
        doc.m_arrPartTexts.Add(CString(std::string("<sst xmlns=\"") + kNs + "\"><si><t>" +
                                       "\xE6\x98\x8E\xE7\xB4\xB0\xE8\xA1\xA8\xE3\x81\xAE\xE8\xB3"
                                       "\x83\xE6\x96\x99\xE3\x81\xAE\xE3\x82\xBF\xE3\x82\xA4\xE3"
                                       "\x83\x97\xEF\xBC\x91</t></si></sst>"));
        for (int i = 0; i < 2; ++i) {
            doc.m_arrPartSizes.Add(0);
            doc.m_arrPartStates.Add(0);
        }
        // With t="s" the value 0 is an index into the shared strings, so B2 holds the placeholder.
        doc.m_strSheetXml[0] = CString(std::string("<worksheet xmlns=\"") + kNs +
                                       "\"><sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v>"
                                       "</c></row></sheetData></worksheet>");
        // Rebuilding the template stays untimed; filling, rendering and closing the book are
        // measured.
        state.ResumeTiming();
        FillStatement(doc.m_tableItem, CReplaceDoc::kXlsx, static_cast<int>(state.range(0)));
        CString out;
        doc.m_tableItem.Render(out, CReplaceDoc::kXlsx);
        doc.m_tableItem.CloseXlsxBook();
        benchmark::DoNotOptimize(doc.m_strSheetXml[0].GetLength());
    }
    // The template has no merged cell, so finding one shows that the table arrived. Only the last
    // iteration's sheet is checked, and the trailing space keeps "<mergeCells" from matching.
    if (doc.m_strSheetXml[0].Find("<mergeCell ") < 0)
        state.SkipWithError("the table did not reach the sheet");
}

// Four times the rows should take about four times as long; much more means growth faster than the
// rows.
BENCHMARK(BM_TableRtf)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableDocx)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableXlsx)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
