// Any bytes as an address, read as UTF-8 the way the command line reads them, resolved over the
// nationwide data files. Whatever the text, the resolver ends within a second without a fault,
// refuses only empty and overlong texts, lists no record twice and no more than a search would,
// every record it lists is the record of that number in ubinno.dat with one of the data's codes,
// it says how it found them (nothing for no record, several candidates exactly when the records
// hold more than one code), and asking again gives the same answer.

#include "fuzz_support.h"
#include "locate/address_resolver.h"
#include "lookup/search.h"
#include "store/data_files.h"
#include "store/records.h"
#include "text/codec.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

struct Data
{
    locate::AddressResolver resolver{store::DataFolder(TOVANE_FUZZ_DATA_DIR).Pin()};
    std::string ubinno = fuzzsupport::ReadFile(std::string(TOVANE_FUZZ_DATA_DIR) + "ubinno.dat");
    std::set<std::string> codes;

    Data()
    {
        FUZZ_CHECK(ubinno.size() >= store::kPostcodeRecordSize, "the data files are built into " TOVANE_FUZZ_DATA_DIR);
        for (std::size_t at = 0; at + store::kPostcodeRecordSize <= ubinno.size(); at += store::kPostcodeRecordSize)
            codes.insert(ubinno.substr(at + 120, 10));
        // Every city's towns are read now, so that the time per address is the time to resolve it.
        const store::Fault fault = resolver.LoadAll();
        FUZZ_CHECK(!fault, store::Describe(fault));
    }

    int32_t RecordCount() const { return static_cast<int32_t>(ubinno.size() / store::kPostcodeRecordSize); }
};

Data& TheData()
{
    static Data* data = new Data(); // never destroyed: libFuzzer exits without unwinding
    return *data;
}

std::string Describe(const locate::LocateResult& result)
{
    std::string out = result.refused ? "refused;" : "";
    out += std::string(store::Describe(result.reached)) + ":";
    for (const store::FoundRow& r : result.records)
        out += " " + std::to_string(r.recordNumber);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    Data& data = TheData();
    const std::u16string address = text::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), size));

    const auto start = std::chrono::steady_clock::now();
    const locate::LocateResult result = data.resolver.Locate(address);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    FUZZ_CHECK(elapsed < std::chrono::seconds(1),
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) + " ms");
    FUZZ_CHECK(!result.fault, store::Describe(result.fault));
    if (address.size() > locate::kMaxAddressLength)
        FUZZ_CHECK(result.refused);
    FUZZ_CHECK(!result.refused || result.records.empty());
    FUZZ_CHECK(result.records.size() <= static_cast<std::size_t>(locate::kMaxLocatedRecords));

    std::set<int32_t> listed;
    std::set<std::string> codes;
    for (const store::FoundRow& located : result.records) {
        const int32_t n = located.recordNumber;
        FUZZ_CHECK(n >= 1 && n <= data.RecordCount(), std::to_string(n));
        FUZZ_CHECK(listed.insert(n).second, "record " + std::to_string(n) + " listed twice");
        char stored[store::kPostcodeRecordSize];
        store::Encode(store::AreaPart(located.record), stored);
        FUZZ_CHECK(data.ubinno.compare(static_cast<std::size_t>(n - 1) * store::kPostcodeRecordSize,
                                       store::kPostcodeRecordSize, stored, store::kPostcodeRecordSize) == 0,
                   "record " + std::to_string(n));
        FUZZ_CHECK(data.codes.count(std::string(store::RawText(located.record.code))) == 1);
        codes.insert(std::string(store::RawText(located.record.code)));
    }
    FUZZ_CHECK(result.records.empty() == (result.reached == store::Reached::None), Describe(result));
    FUZZ_CHECK((codes.size() > 1) == (result.reached == store::Reached::Several), Describe(result));

    const locate::LocateResult again = data.resolver.Locate(address);
    FUZZ_CHECK(Describe(again) == Describe(result), Describe(result) + " then" + Describe(again));
    return 0;
}
