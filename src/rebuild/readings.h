#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The readings the rebuild keeps, made from the half-width katakana that the post office's files
// give beside their names. All texts here are code page 932.
namespace rebuild {

// A reading as it is kept: single-byte characters only (a double-byte character is taken to its
// half-width form, and dropped where it has none), without blanks at either end.
// The usual reading is kept as it stands, without a copy; another is made in `scratch`.
std::string_view KeptReading(std::string_view reading, std::string& scratch);

// The reading of a town alone, from its row as the file gives it (a town split over several rows
// joined, with its reading joined as JoinedReading does): the reading of every note in
// parentheses dropped; nothing for a row that stands for no town (以下に掲載がない場合, the
// city's 一円, a number after the city's own name: 岡谷市の次に番地がくる場合); the town's own
// reading where a number follows another town's name (大島町の次に番地がくる場合 in 西海市).
// The result is `reading` itself or a part of it, or made in `scratch`.
std::string_view TownReading(std::string_view city, std::string_view town, std::string_view reading,
                             std::string& scratch);

// The reading of a town split over several rows: once where every row repeats it, else the rows'
// readings one after another.
std::string JoinedReading(const std::vector<std::string>& readings);

// True when a town's text leaves a note open, so that the post office continued it on the next
// row: more "（" than "）".
bool LeavesNoteOpen(std::string_view town);

// Gathers the rows of one KEN_ALL.CSV in order and hands on each row's town reading in the same
// order, a town split over several rows (same code, its note open) once the town is whole. At
// most kMostJoinedRows rows are joined, as the resolver joins them.
class TownReadings
{
public:
    static constexpr int32_t kMostJoinedRows = 40;

    // The reading of each row, in row order, as they become known.
    template <typename Out> void Add(std::string_view code, std::string_view city, std::string_view town,
                                     std::string_view reading, Out&& out)
    {
        if (!pending.empty() && (code != pendingCode || !LeavesNoteOpen(pendingTown) ||
                                 static_cast<int32_t>(pending.size()) >= kMostJoinedRows))
            Flush(out);
        if (pending.empty() && !LeavesNoteOpen(town)) {
            out(TownReading(city, town, reading, scratch));
            return;
        }
        if (pending.empty()) {
            pendingCode.assign(code);
            pendingCity.assign(city);
            pendingTown.clear();
        }
        pendingTown += town;
        pending.emplace_back(reading);
        if (!LeavesNoteOpen(pendingTown))
            Flush(out);
    }

    // The rows still held, at the end of the file.
    template <typename Out> void Flush(Out&& out)
    {
        if (pending.empty())
            return;
        const std::string joined = JoinedReading(pending);
        const std::string_view reading = TownReading(pendingCity, pendingTown, joined, scratch);
        for (std::size_t i = 0; i < pending.size(); ++i)
            out(reading);
        pending.clear();
    }

private:
    std::string pendingCode;
    std::string pendingCity;
    std::string pendingTown;
    std::vector<std::string> pending; // the held rows' readings
    std::string scratch;
};

} // namespace rebuild
