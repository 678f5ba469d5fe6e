#pragma once

#include "lookup/search.h"
#include "store/records.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// A code page 932 text in UTF-8, decoded again only when it differs from the last one: rows in a
// run mostly share their prefecture and city.
class LastDecoded
{
public:
    const std::string& ToUtf8(std::string_view cp932);

private:
    std::string bytes;
    std::string utf8;
};

// Prints postcode rows as the commands list them: record number, code, prefecture, city and
// town, tab-separated UTF-8, one line each. The searches hand it their rows as a sink; locate
// prints its records through Print, with how they were found as one more field.
class RowPrinter final : public lookup::SearchSink
{
public:
    explicit RowPrinter(std::FILE* to) : out(to) {}

    void Print(int32_t recordNumber, const store::PostcodeRecord& record, std::string_view more = {});

    void AddSearchRow(std::string_view, const store::PostcodeRecord& record, int32_t recordNumber) override
    {
        Print(recordNumber, record);
    }

private:
    std::FILE* out;
    std::string line;
    LastDecoded prefecture;
    LastDecoded city;
};

} // namespace cli
