#include "platform/trash.h"
#include "rebuild/number_index.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_reader.h"
#include "store/data_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kSource = std::string(TOVANE_BENCH_DATA_DIR) + "KEN_ALL.CSV";

// Old files are replaced, so repeated rebuilds leave nothing in a trash.
class NoTrash : public platform::Trash
{
public:
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/tovane-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern + "/";
        std::filesystem::copy_file(kSource, path + "KEN_ALL.CSV");
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The whole rebuild of the nationwide file; the argument says whether the new files are
// forced to the disk before they replace the old ones.
void Rebuild(benchmark::State& state)
{
    ScratchFolder folder;
    NoTrash trash;
    rebuild::RebuildOptions options;
    options.skipSync = state.range(0) == 0;
    for (auto _ : state) {
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
            store::DataFolder(folder.path), trash, [] {}, options);
        if (!result.ok)
            state.SkipWithError(rebuild::Describe(result.error).c_str());
        benchmark::DoNotOptimize(result.counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(kSource)));
}
BENCHMARK(Rebuild)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading and checking every row without writing anything.
void ReadSource(benchmark::State& state)
{
    for (auto _ : state) {
        rebuild::SourceReader reader;
        if (reader.Open(kSource))
            state.SkipWithError("cannot open the source");
        rebuild::SourceRow row;
        int64_t rows = 0;
        while (reader.Next(row))
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadSource)->Unit(benchmark::kMillisecond);

std::vector<std::string> ShippedCodeFields()
{
    std::vector<std::string> codes;
    rebuild::SourceReader reader;
    reader.Open(kSource);
    rebuild::SourceRow row;
    while (reader.Next(row)) {
        store::IndexRecord field;
        store::SetText(field.code, row.code);
        codes.emplace_back(store::RawText(field.code));
    }
    return codes;
}

// The index sort alone, on the codes of the nationwide file in their row order.
void SortIndex(benchmark::State& state)
{
    rebuild::NumberIndex unsorted;
    const auto codes = ShippedCodeFields();
    for (std::size_t i = 0; i < codes.size(); ++i)
        unsorted.Add(codes[i], static_cast<int32_t>(i + 1));
    for (auto _ : state) {
        state.PauseTiming();
        rebuild::NumberIndex index = unsorted;
        state.ResumeTiming();
        index.Sort();
        benchmark::DoNotOptimize(index.RecordAt(0));
    }
}
BENCHMARK(SortIndex)->Unit(benchmark::kMillisecond);

// The same sort over the entries as texts, for comparison with the compact keys.
void SortEntriesAsTexts(benchmark::State& state)
{
    std::vector<std::u16string> unsorted;
    const auto codes = ShippedCodeFields();
    for (std::size_t i = 0; i < codes.size(); ++i)
        unsorted.push_back(
            rebuild::IndexEntry(std::u16string(codes[i].begin(), codes[i].end()), static_cast<int32_t>(i + 1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto entries = unsorted;
        state.ResumeTiming();
        rebuild::SortEntries(entries);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(SortEntriesAsTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
