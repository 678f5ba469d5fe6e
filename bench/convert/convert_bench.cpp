// Whole lists converted in process, on the nationwide data: 100,000 generated addresses to their
// codes (a new converter each time, so its resolver's tables are built inside the figure), every
// code of the data to its address, and the converted list built and written as a workbook.
#include "address_forms.h"
#include "convert/converter.h"
#include "convert/output.h"
#include "store/data_files.h"
#include "table/read.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kAddresses = 100'000;

const store::DataFolder& Folder()
{
    static const store::DataFolder folder(TOVANE_BENCH_DATA_DIR);
    return folder;
}

// The generated addresses under the header 住所.
const table::Table& AddressList()
{
    static const table::Table list = [] {
        table::Table made;
        const benchaddresses::Generated generated = benchaddresses::Generate(Folder(), kAddresses);
        if (generated.fault || !made.AddRow({"住所"}))
            std::abort();
        for (const std::string& line : generated.lines)
            if (!made.AddRow({line}))
                std::abort();
        return made;
    }();
    return list;
}

// Every code of KEN_ALL.CSV, in file order, under the header 郵便番号.
const table::Table& CodeList()
{
    static const table::Table list = [] {
        const table::ReadResult source = table::ReadTableFile(std::string(TOVANE_BENCH_DATA_DIR) + "KEN_ALL.CSV");
        table::Table made;
        if (source.error || !made.AddRow({"郵便番号"}))
            std::abort();
        for (std::size_t row = 0; row < source.table.RowCount(); ++row)
            if (!made.AddRow({source.table.Cell(row, 2)}))
                std::abort();
        return made;
    }();
    return list;
}

void Run(benchmark::State& state, const table::Table& list, convert::Direction direction)
{
    const convert::Layout layout{true, {0}, direction};
    std::size_t found = 0;
    for (auto _ : state) {
        convert::Converter converter(Folder().Pin());
        convert::Answers answers(list.RowCount());
        const convert::RunResult result = converter.Run(list, layout, answers);
        if (result.end != convert::RunEnd::Finished) {
            state.SkipWithError(store::Describe(result.fault).c_str());
            return;
        }
        found = 0;
        for (std::size_t row = 1; row < answers.Size(); ++row)
            found += answers[row].status != convert::Status::NotFound ? 1 : 0;
    }
    state.counters["rows"] = static_cast<double>(list.RowCount() - 1);
    state.counters["answered"] = static_cast<double>(found);
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(list.RowCount() - 1) *
                                                          static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void AddressesToCodes(benchmark::State& state)
{
    Run(state, AddressList(), convert::Direction::ToCode);
}
BENCHMARK(AddressesToCodes)->Unit(benchmark::kMillisecond);

void CodesToAddresses(benchmark::State& state)
{
    Run(state, CodeList(), convert::Direction::ToAddress);
}
BENCHMARK(CodesToAddresses)->Unit(benchmark::kMillisecond);

// The converted list of addresses built and written as a workbook (the write reaches the disk).
void BuildAndWriteWorkbook(benchmark::State& state)
{
    const table::Table& list = AddressList();
    const convert::Layout layout{true, {0}, convert::Direction::ToCode};
    convert::Converter converter(Folder().Pin());
    convert::Answers answers(list.RowCount());
    converter.Run(list, layout, answers);
    const std::string path = std::filesystem::temp_directory_path().string() + "/tovane-convert-bench-" +
                             std::to_string(::getpid()) + ".xlsx";
    for (auto _ : state) {
        table::Table converted;
        if (!convert::BuildConvertedTable(list, layout, answers, convert::CodeFormat::Dash, converted)) {
            state.SkipWithError("too large");
            break;
        }
        if (const table::TableError error = convert::WriteConvertedList(
                converted, layout, list.ColumnCount(), path, convert::ListFormat::Xlsx, table::CsvEncoding::Utf8WithBom)) {
            state.SkipWithError(table::Describe(error).c_str());
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BuildAndWriteWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
