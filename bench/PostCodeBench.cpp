// Look-ups both ways on the full postal-code dictionary (built by
// tools/postcode/build-from-npm.sh into the folder TAVELIN_POSTCODE_DIR names): 10,000
// codes to addresses and 10,000 addresses to codes, spread over every municipality.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/File.h"
#include "search/PostCodeBook.h"

namespace {

// codes[i] and addresses[i] come from the same dictionary entry, so the two vectors stay the same
// length, and book is kept open for the look-ups.
struct Sample {
    std::unique_ptr<CPostCodeBook> book;
    std::vector<CString> codes;
    std::vector<CString> addresses;
};

// The lambda runs on the first call only, so both look-up benchmarks share one sample and its
// loading stays outside their timed loops. A null result is kept too: later calls do not try
// again.
Sample* LoadSample()
{
    static Sample* sample = [] {
        const char* dir = getenv("TAVELIN_POSTCODE_DIR");
        if (!dir || !*dir)
            return static_cast<Sample*>(nullptr);
        Sample* s = new Sample;
        s->book = std::make_unique<CPostCodeBook>();
        if (!s->book->Open(ProgramPath(std::string(dir) + "/PostCode.IDX")))
            return static_cast<Sample*>(nullptr);
        const CHeader& header = s->book->GetHeader();
        std::vector<CString> allCodes, allAddresses;
        for (int p = 0; p < CHeader::nPrefectures; ++p) {
            const CIndex1& pref = header.m_index1[p];
            // m counts through the municipalities of all prefectures, so the same number serves
            // ReadDetails and m_index2.
            for (int m = pref.m_wFirst; m < pref.m_wFirst + pref.m_wCount; ++m) {
                int count = s->book->ReadDetails(m);
                // k starts again at 0 for each municipality, so the strings are copied out before
                // the next ReadDetails.
                for (int k = 0; k < count; ++k) {
                    const CDetail& d = s->book->GetDetail(k);
                    allCodes.push_back(d.m_strCode);
                    allAddresses.push_back(pref.m_strName + header.m_index2[m].m_strName +
                                           d.m_strTown + "１－２－３");
                }
            }
        }
        for (size_t i = 0; i < 10000; ++i) {
            // Multiplying before dividing spreads the picks evenly: with 120,000 entries, i = 1
            // takes entry 12 and i = 9999 takes 119,988. With fewer than 10,000 entries some are
            // picked more than once.
            size_t at = i * allCodes.size() / 10000;
            s->codes.push_back(allCodes[at]);
            s->addresses.push_back(allAddresses[at]);
        }
        return s;
    }();
    return sample;
}

void BM_AddressFromPostCode10000(benchmark::State& state)
{
    Sample* s = LoadSample();
    if (!s) {
        state.SkipWithError("TAVELIN_POSTCODE_DIR names no dictionary");
        return;
    }
    for (auto _ : state) {
        for (const CString& code : s->codes)
            benchmark::DoNotOptimize(s->book->AddressFromPostCode(code));
    }
}
BENCHMARK(BM_AddressFromPostCode10000)->Unit(benchmark::kMillisecond);

void BM_FindPostCode10000(benchmark::State& state)
{
    Sample* s = LoadSample();
    if (!s) {
        state.SkipWithError("TAVELIN_POSTCODE_DIR names no dictionary");
        return;
    }
    for (auto _ : state) {
        for (const CString& address : s->addresses) {
            // FindPostCode takes no argument, so the query must be set before each call; that
            // assignment is timed as well.
            s->book->m_strQuery = address;
            benchmark::DoNotOptimize(s->book->FindPostCode());
        }
    }
}
BENCHMARK(BM_FindPostCode10000)->Unit(benchmark::kMillisecond);

void BM_OpenDictionary(benchmark::State& state)
{
    const char* dir = getenv("TAVELIN_POSTCODE_DIR");
    if (!dir || !*dir) {
        state.SkipWithError("TAVELIN_POSTCODE_DIR names no dictionary");
        return;
    }
    for (auto _ : state) {
        // A new book each round keeps one Open from profiting by the last; its construction and
        // destruction are part of the time.
        auto book = std::make_unique<CPostCodeBook>();
        benchmark::DoNotOptimize(book->Open(ProgramPath(std::string(dir) + "/PostCode.IDX")));
    }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

} // namespace
