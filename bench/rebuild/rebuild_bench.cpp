#include "platform/trash.h"
#include "rebuild/number_index.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_reader.h"
#include "rebuild/zip_source.h"
#include "store/data_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::string kSource = std::string(TOVANE_BENCH_DATA_DIR) + "KEN_ALL.CSV";
const std::string kZip = TOVANE_SHIPPED_ZIP;

// Old files are replaced, so repeated rebuilds leave nothing in a trash.
class NoTrash : public platform::Trash
{
public:
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};

// A data folder holding the source under the name the rebuild looks for.
class ScratchFolder
{
public:
    explicit ScratchFolder(bool zip)
    {
        std::random_device seed;
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("tovane-bench-" + std::to_string(seed()));
        if (!std::filesystem::create_directory(made))
            std::abort();
        path = made.string() + "/";
        if (zip)
            std::filesystem::copy_file(kZip, path + "ken_all.zip");
        else
            std::filesystem::copy_file(kSource, path + "KEN_ALL.CSV");
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The whole rebuild of the nationwide file, from KEN_ALL.CSV (zip 0) or from the shipped zip
// read in place (zip 1); sync 1 is the default, the new files and the folder forced to the
// disk, sync 0 skips that.
void Rebuild(benchmark::State& state)
{
    ScratchFolder folder(state.range(0) != 0);
    NoTrash trash;
    rebuild::RebuildOptions options;
    options.skipSync = state.range(1) == 0;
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
BENCHMARK(Rebuild)
    ->ArgNames({"zip", "sync"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const std::string kOffices = std::string(TOVANE_BENCH_DATA_DIR) + "JIGYOSYO.CSV";
const std::string kEarlier = TOVANE_EARLIER_EDITION;
const std::vector<std::string> kDataFiles = {"fuken.dat",    "city.dat",     "ubinno.dat", "ubinind.dat",
                                             "jigyosyo.dat", "jigyoind.dat", "haishi.dat", "henko.dat"};

// The data files of the earlier edition (2023-08), area and offices, built once.
const ScratchFolder& EarlierSet()
{
    static const ScratchFolder* earlier = [] {
        auto* folder = new ScratchFolder(true);
        std::filesystem::copy_file(kEarlier + "ken_all.zip", folder->path + "ken_all.zip",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kEarlier + "jigyosyo.zip", folder->path + "jigyosyo.zip");
        NoTrash trash;
        if (!rebuild::RebuildDataFiles(store::DataFolder(folder->path), trash, {}).ok)
            std::abort();
        return folder;
    }();
    return *earlier;
}

// The rebuild from KEN_ALL.CSV alone (offices 0) or with JIGYOSYO.CSV beside it (offices 1),
// over no earlier data (earlier 0), the same edition again (1) or the 2023 edition (2), whose
// every code the new set is compared with; the files are put in place before each run.
void RebuildWithOffices(benchmark::State& state)
{
    ScratchFolder folder(false);
    if (state.range(0) != 0)
        std::filesystem::copy_file(kOffices, folder.path + "JIGYOSYO.CSV");
    NoTrash trash;
    const int64_t earlier = state.range(1);
    const std::string& earlierPath = EarlierSet().path;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& name : kDataFiles) {
            std::error_code ignored;
            if (earlier == 0)
                std::filesystem::remove(folder.path + name, ignored);
            else if (earlier == 2)
                std::filesystem::copy_file(earlierPath + name, folder.path + name,
                                           std::filesystem::copy_options::overwrite_existing, ignored);
        }
        // The files put back reach the disk first, so that the rebuild's sync does not wait for them.
#ifndef _WIN32
        if (earlier == 2)
            ::sync();
#endif
        state.ResumeTiming();
        const rebuild::RebuildResult result =
            rebuild::RebuildDataFiles(store::DataFolder(folder.path), trash, [] {}, {});
        if (!result.ok)
            state.SkipWithError(rebuild::Describe(result.error).c_str());
        benchmark::DoNotOptimize(result.changes);
    }
}
BENCHMARK(RebuildWithOffices)
    ->ArgNames({"offices", "earlier"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Reading and checking every row without writing anything, from KEN_ALL.CSV (zip 0) or from
// the shipped zip unpacked on a thread of its own (zip 1).
void ReadSource(benchmark::State& state)
{
    ScratchFolder folder(state.range(0) != 0);
    for (auto _ : state) {
        rebuild::SourceReader reader;
        rebuild::RebuildError error;
        std::unique_ptr<rebuild::ByteSource> bytes =
            state.range(0) != 0 ? rebuild::ReadAhead(rebuild::OpenZipEntry(folder.path + "ken_all.zip", "zip", error))
                                : rebuild::OpenFileSource(folder.path + "KEN_ALL.CSV", "csv", error);
        if (!bytes || reader.Open(std::move(bytes)))
            state.SkipWithError("cannot open the source");
        rebuild::SourceRow row;
        int64_t rows = 0;
        while (reader.Next(row))
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadSource)->ArgName("zip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unpacking the shipped zip's entry alone, the part of the zip's rebuild that the read-ahead
// thread takes off the reader.
void UnpackZip(benchmark::State& state)
{
    std::string buffer(std::size_t{1} << 20, '\0');
    for (auto _ : state) {
        rebuild::RebuildError error;
        std::unique_ptr<rebuild::ByteSource> bytes = rebuild::OpenZipEntry(kZip, "zip", error);
        std::size_t n = 0;
        while (bytes && bytes->Read(buffer.data(), buffer.size(), n, error) && n > 0)
            benchmark::DoNotOptimize(buffer.data());
        if (error)
            state.SkipWithError(rebuild::Describe(error).c_str());
    }
}
BENCHMARK(UnpackZip)->Unit(benchmark::kMillisecond);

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
