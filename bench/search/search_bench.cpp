// Number and address search on the nationwide data, in process. The address search is shown
// beside one plain memmem over ubinno.dat already in memory, the least any scan must do.
#include "lookup/search.h"
#include "store/data_files.h"
#include "text/codec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Built on first call from the compiled-in data directory and then shared by every benchmark and
// by main's check that the data files exist.
const store::DataFolder& Folder()
{
    static const store::DataFolder folder(TOVANE_BENCH_DATA_DIR);
    return folder;
}

// Touches each matched row's bytes so the search's row work is not optimised away; it keeps no
// state, and the row count is read from the search result instead.
class CountingSink final : public lookup::SearchSink
{
public:
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow&) override
    {
        benchmark::DoNotOptimize(cp932Row.data());
    }
};

// A failed search marks the benchmark skipped with the fault's text, but the rows counter is still
// set from whatever the result holds.
void Report(benchmark::State& state, const lookup::SearchResult& result)
{
    if (result.fault)
        state.SkipWithError(store::Describe(result.fault).c_str());
    state.counters["rows"] = result.rowCount;
}

void NumberSearch(benchmark::State& state, std::u16string digits)
{
    // The index count is read once, before the timed loop, so counting the data files is not part
    // of the measured time.
    const int32_t indexCount = store::CountDataFiles(Folder()).indexCount;
    lookup::SearchResult result;
    for (auto _ : state) {
        // A fresh sink per iteration; only the last iteration's result reaches Report.
        CountingSink sink;
        result = lookup::NumberSearch(Folder(), digits, indexCount, sink);
        benchmark::DoNotOptimize(result.rowCount);
    }
    Report(state, result);
}

// The lower-bound search alone, for each one-digit text: as fast as for a whole code.
void FindIndexStart(benchmark::State& state, std::u16string digits)
{
    const int32_t indexCount = store::CountDataFiles(Folder()).indexCount;
    lookup::IndexStart start;
    for (auto _ : state) {
        start = lookup::FindIndexStart(Folder(), digits, indexCount);
        benchmark::DoNotOptimize(start.position);
    }
    if (start.fault)
        state.SkipWithError(store::Describe(start.fault).c_str());
    // The counter shows where the lower bound landed for this digit, taken from the last
    // iteration.
    state.counters["entry"] = start.position;
}

void AddressSearch(benchmark::State& state, std::u16string searchText)
{
    const int32_t postcodeCount = store::CountDataFiles(Folder()).postcodeCount;
    lookup::SearchResult result;
    for (auto _ : state) {
        CountingSink sink;
        result = lookup::AddressSearch(Folder(), searchText, postcodeCount, sink);
        benchmark::DoNotOptimize(result.rowCount);
    }
    Report(state, result);
    // Throughput is counted over the whole postcode file (records times record size) per
    // iteration, the same measure MemmemOverUbinno uses over the file's bytes, so the two read
    // side by side.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * postcodeCount * store::kPostcodeRecordSize);
}

// Every occurrence of the text's bytes in ubinno.dat, read into memory beforehand.
void MemmemOverUbinno(benchmark::State& state, std::u16string searchText)
{
    // The file is read whole before the loop, so only the scan itself is timed.
    std::ifstream in(Folder().PathOf(store::DataFile::Postcode), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The needle is the search text in the encoding text::FromUtf16 produces, so it is compared
    // byte for byte with the file.
    const std::string needle = text::FromUtf16(searchText).value_or("");
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const char* p = bytes.data();
        std::size_t left = bytes.size();
#ifdef _WIN32
        // Windows' C library has no memmem: the standard library's search stands in.
        const auto find = [&](const char* from, std::size_t size) -> const void* {
            const std::size_t at = std::string_view(from, size).find(needle);
            return at == std::string_view::npos ? nullptr : from + at;
        };
#else
        const auto find = [&](const char* from, std::size_t size) -> const void* {
            return ::memmem(from, size, needle.data(), needle.size());
        };
#endif
        while (const void* hit = find(p, left)) {
            ++hits;
            // Moving one byte past the start of each hit, rather than past its whole length,
            // counts overlapping occurrences too: the needle "aa" in "aaa" is found at 0 and at 1,
            // two hits.
            const auto skipped = static_cast<std::size_t>(static_cast<const char*>(hit) - p) + 1;
            p += skipped;
            left -= skipped;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void Register()
{
    // Every benchmark runs in milliseconds, five times over, and only the aggregates of the five
    // runs are reported.
    auto shape = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    shape(benchmark::RegisterBenchmark("NumberSearch/1000001", NumberSearch, u"1000001"));
    // A one-digit prefix against the whole seven-digit code above, to show what a broad prefix
    // costs.
    shape(benchmark::RegisterBenchmark("NumberSearch/1", NumberSearch, u"1"));
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        // Digits are ASCII, so narrowing the char16_t to char gives the digit itself for the name.
        const std::string name = "FindIndexStart/" + std::string(1, static_cast<char>(digit));
        shape(benchmark::RegisterBenchmark(name.c_str(), FindIndexStart, std::u16string(1, digit)));
    }
    // 千代田: a rare text (564 rows); 夢幻郷: a text that is nowhere.
    for (const char16_t* text : {u"千代田", u"夢幻郷"}) {
        const std::string utf8 = text::Utf16ToUtf8(text);
        // Benchmark names are byte strings, so each text is named in UTF-8 while the benchmark
        // still receives the UTF-16 text.
        shape(benchmark::RegisterBenchmark(("AddressSearch/" + utf8).c_str(), AddressSearch, text));
        // The plain scan is registered under the same suffix, so each search sits beside its lower
        // bound.
        shape(benchmark::RegisterBenchmark(("MemmemOverUbinno/" + utf8).c_str(), MemmemOverUbinno, text));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Every data file must open for reading before anything runs; the first missing one prints the
    // rebuild command for this folder and ends the process with 1.
    for (store::DataFile file : store::kAllDataFiles)
        if (std::FILE* f = std::fopen(Folder().PathOf(file).c_str(), "rb"))
            std::fclose(f);
        else {
            std::fprintf(stderr, "search_bench: %s is missing; run tovane-cli rebuild --folder %s\n",
                         Folder().PathOf(file).c_str(), Folder().Path().c_str());
            return 1;
        }
    Register();
    benchmark::Initialize(&argc, argv);
    // Initialize takes the benchmark flags out of argv; any argument left over that it does not
    // recognise ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
