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

// Prints rows as the commands list them, tab-separated UTF-8, one line each:
//   area row     record number, code, prefecture, city, town
//   office row   "J" and its record number in jigyosyo.dat, code, prefecture, city, town, then
//                its street and its name
//   retired row  "R", code, prefecture, city, town, street and name of its last record, then
//                "廃止" and the date of the first edition without it
// The searches hand it their rows as a sink; locate prints its records through Print, with how
// they were found as one more field after the five of an area row (before an office's own).
// With kana, the readings of the row's prefecture, city and town (and an office's name) follow
// its fields, in full-width katakana; or, where Print is given one, a furigana alone.
class RowPrinter final : public lookup::SearchSink
{
public:
    explicit RowPrinter(std::FILE* to, bool withKana = false) : out(to), kana(withKana) {}

    void Print(const store::FoundRow& row, std::string_view more = {}, const std::string* furigana = nullptr);

    void AddSearchRow(std::string_view, const store::FoundRow& row) override { Print(row); }
    bool WantsReadings() const override { return kana; }

private:
    std::FILE* out;
    bool kana;
    std::string line;
    LastDecoded prefecture;
    LastDecoded city;
};

} // namespace cli
