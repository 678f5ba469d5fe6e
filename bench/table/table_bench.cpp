#include "address_workbook.h"
#include "table/read.h"
#include "table/write.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {

const std::string kSource = std::string(TOVANE_BENCH_DATA_DIR) + "KEN_ALL.CSV";

// A scratch folder for the benchmarks' files, removed at the end.
class Scratch
{
public:
    Scratch()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/tovane-table-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern + "/";
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

Scratch& Folder()
{
    static Scratch scratch;
    return scratch;
}

// The workbook of rows addresses, made on first use.
const std::string& Workbook(std::size_t rows, bool sharedStrings)
{
    static std::map<std::pair<std::size_t, bool>, std::string> made;
    const auto key = std::make_pair(rows, sharedStrings);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    const std::string path = Folder().path + std::to_string(rows) + (sharedStrings ? "-shared" : "-inline") + ".xlsx";
    std::string failure;
    const auto addresses = benchtable::Addresses(kSource, rows, failure);
    if (addresses.empty() || !benchtable::WriteWorkbook(path, addresses, sharedStrings, failure)) {
        std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), failure.c_str());
        std::abort();
    }
    return made[key] = path;
}

double Mebibytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// A workbook of addresses read whole: 100,000 rows in shared strings as spreadsheet programs
// write them, and a full worksheet of 1,048,576 rows written in constant memory.
void ReadWorkbook(benchmark::State& state)
{
    const auto rows = static_cast<std::size_t>(state.range(0));
    const std::string& path = Workbook(rows, state.range(1) != 0);
    std::size_t tableBytes = 0;
    for (auto _ : state) {
        const table::ReadResult result = table::ReadTableFile(path);
        if (result.error || result.table.RowCount() != rows + 1) {
            state.SkipWithError(table::Describe(result.error).c_str());
            break;
        }
        // What the table keeps: its text, and 4 bytes for each cell and each row.
        tableBytes = result.table.TextBytes() + 4 * (result.table.TotalCells() + result.table.RowCount());
    }
    state.counters["table_MiB"] = Mebibytes(static_cast<double>(tableBytes));
    state.counters["file_MiB"] = Mebibytes(static_cast<double>(std::filesystem::file_size(path)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows));
}
BENCHMARK(ReadWorkbook)
    ->ArgNames({"rows", "shared"})
    ->Args({100'000, 1})
    ->Args({1'048'575, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

table::Table AddressTable(std::size_t rows)
{
    std::string failure;
    table::Table list;
    for (const std::string& address : benchtable::Addresses(kSource, rows, failure))
        if (!list.AddRow({address, "1000001"}))
            std::abort();
    return list;
}

// 100,000 rows of an address and a code written as a workbook and as CSV (code page 932), each
// to the disk in place of the last.
void WriteList(benchmark::State& state)
{
    static const table::Table list = AddressTable(100'000);
    const bool workbook = state.range(0) != 0;
    const std::string path = Folder().path + (workbook ? "written.xlsx" : "written.csv");
    for (auto _ : state) {
        const table::TableError error =
            workbook ? table::WriteXlsxFile(list, path) : table::WriteCsvFile(list, path, table::CsvEncoding::Cp932);
        if (error) {
            state.SkipWithError(table::Describe(error).c_str());
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100'000);
}
BENCHMARK(WriteList)->ArgName("xlsx")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The nationwide file itself read as a list: 124,629 rows of 15 cells in code page 932.
void ReadNationwideCsv(benchmark::State& state)
{
    for (auto _ : state) {
        const table::ReadResult result = table::ReadTableFile(kSource);
        if (result.error) {
            state.SkipWithError(table::Describe(result.error).c_str());
            break;
        }
        benchmark::DoNotOptimize(result.table.RowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(kSource)));
}
BENCHMARK(ReadNationwideCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
