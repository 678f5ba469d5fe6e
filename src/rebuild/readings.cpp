#include "rebuild/readings.h"

#include "text/codec.h"
#include "text/width_mapping.h"

#include <algorithm>

namespace rebuild {
namespace {

// Code page 932 bytes of the words that mark the rows standing for no town.
constexpr std::string_view kNotListed =
    "\x88\xC8\x89\xBA\x82\xC9\x8C\x66\x8D\xDA\x82\xAA\x82\xC8\x82\xA2\x8F\xEA\x8D\x87"; // 以下に掲載がない場合
constexpr std::string_view kWholeCity = "\x88\xEA\x89\x7E";                            // 一円
constexpr std::string_view kNextTo = "\x82\xCC\x8E\x9F\x82\xC9";                      // の次に
constexpr std::string_view kComes = "\x82\xAA\x82\xAD\x82\xE9\x8F\xEA\x8D\x87";       // がくる場合
constexpr std::string_view kCounty = "\x8C\x53";                                      // 郡
constexpr std::string_view kOpenNote = "\x81\x69";                                    // （
constexpr std::string_view kCloseNote = "\x81\x6A";                                   // ）
constexpr std::string_view kNextToReading = "\xC9\xC2\xB7\xDE\xC6";                   // ﾉﾂｷﾞﾆ

std::size_t CountWord(std::string_view cp932, std::string_view word)
{
    std::size_t count = 0;
    for (std::size_t at = text::FindText(cp932, word); at != std::string_view::npos;
         at = text::FindText(cp932, word, at + word.size()))
        ++count;
    return count;
}

// A city's name as its own towns repeat it: without its county (猿島郡境町 is 境町 there).
bool IsCityName(std::string_view name, std::string_view city)
{
    if (name.empty())
        return false;
    if (name == city)
        return true;
    std::size_t county = std::string_view::npos;
    for (std::size_t at = text::FindText(city, kCounty); at != std::string_view::npos;
         at = text::FindText(city, kCounty, at + kCounty.size()))
        county = at;
    return county != std::string_view::npos && city.substr(county + kCounty.size()) == name;
}

// The reading without what stands in parentheses; a parenthesis left open runs to the end.
std::string_view WithoutNotes(std::string_view reading, std::string& scratch)
{
    if (reading.find('(') == std::string_view::npos && reading.find(')') == std::string_view::npos)
        return reading;
    scratch.clear();
    int depth = 0;
    for (char c : reading) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            scratch += c;
    }
    return scratch;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view KeptReading(std::string_view reading, std::string& scratch)
{
    const bool singleBytes = std::none_of(reading.begin(), reading.end(),
                                          [](char c) { return text::IsLeadByte(static_cast<unsigned char>(c)); });
    if (singleBytes)
        return Trimmed(reading);
    const std::optional<std::string> half = text::FromUtf16(text::ToHalfWidth(text::ToUtf16(reading)));
    std::string kept;
    if (half) {
        for (std::size_t i = 0; i < half->size(); i += text::CharLength(*half, i))
            if (text::CharLength(*half, i) == 1 && !text::IsLeadByte(static_cast<unsigned char>((*half)[i])))
                kept += (*half)[i];
    }
    scratch = std::move(kept);
    return Trimmed(scratch);
}

bool LeavesNoteOpen(std::string_view town)
{
    if (town.find(kOpenNote) == std::string_view::npos)
        return false;
    return CountWord(town, kOpenNote) > CountWord(town, kCloseNote);
}

std::string JoinedReading(const std::vector<std::string>& readings)
{
    if (readings.empty())
        return {};
    if (std::all_of(readings.begin(), readings.end(), [&](const std::string& r) { return r == readings.front(); }))
        return readings.front();
    std::string joined;
    for (const std::string& reading : readings)
        joined += reading;
    return joined;
}

std::string_view TownReading(std::string_view city, std::string_view town, std::string_view reading,
                             std::string& scratch)
{
    if (town == kNotListed)
        return {};
    if (town.ends_with(kWholeCity) &&
        text::FindText(town, kWholeCity, town.size() - kWholeCity.size()) != std::string_view::npos &&
        IsCityName(town.substr(0, town.size() - kWholeCity.size()), city))
        return {};
    // The usual reading comes back as a part of `reading`; a reading changed on the way is made
    // in these, and copied to `scratch` at the end.
    std::string kept, withoutNotes;
    std::string_view result = KeptReading(reading, kept);
    bool copied = !kept.empty();
    if (const std::size_t nextTo = text::FindText(town, kNextTo);
        nextTo != std::string_view::npos && text::FindText(town, kComes, nextTo) != std::string_view::npos) {
        // A number right after the city's own name is no town; after another town's name, the
        // reading of that name is the town's.
        if (IsCityName(town.substr(0, nextTo), city))
            return {};
        result = result.substr(0, result.find(kNextToReading));
    }
    result = WithoutNotes(result, withoutNotes);
    copied = copied || !withoutNotes.empty();
    result = Trimmed(result);
    if (!copied)
        return result;
    scratch.assign(result);
    return scratch;
}

} // namespace rebuild
