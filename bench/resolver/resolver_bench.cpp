// The resolver on the nationwide data, in process: building its tables, the first address
// (which reads the tables of one city), and addresses per second once the tables are built,
// over the benchmark's 10,000 generated addresses.
#include "address_forms.h"
#include "locate/address_resolver.h"
#include "text/codec.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const store::DataFolder& Folder()
{
    static const store::DataFolder folder(TOVANE_BENCH_DATA_DIR);
    return folder;
}

// The process's peak resident memory so far, in KiB.
double PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6));
    return 0;
}

double HeapBytes()
{
    return static_cast<double>(mallinfo2().uordblks);
}

void BuildTables(benchmark::State& state)
{
    // The first build in this process shows how far it raises the peak; every build how much
    // the tables keep.
    static const double peakBefore = PeakKiB();
    double kept = 0;
    locate::ResolverTables tables;
    for (auto _ : state) {
        const double heapBefore = HeapBytes();
        locate::AddressResolver resolver(Folder().Pin());
        if (const store::Fault fault = resolver.LoadAll()) {
            state.SkipWithError(store::Describe(fault).c_str());
            return;
        }
        kept = HeapBytes() - heapBefore;
        tables = resolver.Tables();
    }
    state.counters["towns"] = tables.towns;
    state.counters["cities"] = tables.cities;
    state.counters["tables_MiB"] = kept / (1 << 20);
    state.counters["peak_growth_MiB"] = (PeakKiB() - peakBefore) / 1024;
}
BENCHMARK(BuildTables)->Unit(benchmark::kMillisecond);

// What one `tovane-cli locate` pays: the prefecture and city tables and one city's towns.
void FirstAddress(benchmark::State& state)
{
    for (auto _ : state) {
        locate::AddressResolver resolver(Folder().Pin());
        const locate::LocateResult result = resolver.Locate(u"東京都港区六本木6-10-1 六本木ヒルズ森タワー45階");
        if (result.records.empty())
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(result.records.data());
    }
}
BENCHMARK(FirstAddress)->Unit(benchmark::kMillisecond);

void AddressesOnceBuilt(benchmark::State& state)
{
    const benchaddresses::Generated generated = benchaddresses::Generate(Folder(), 10000);
    if (generated.fault) {
        state.SkipWithError(store::Describe(generated.fault).c_str());
        return;
    }
    std::vector<std::u16string> addresses;
    for (const std::string& line : generated.lines)
        addresses.push_back(text::Utf8ToUtf16(line));
    locate::AddressResolver resolver(Folder().Pin());
    if (const store::Fault fault = resolver.LoadAll()) {
        state.SkipWithError(store::Describe(fault).c_str());
        return;
    }
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::u16string& address : addresses)
            found += resolver.Locate(address).records.empty() ? 0 : 1;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(addresses.size()));
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(AddressesOnceBuilt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
