/*
 * Reads and writes the list window's place in the text of an ini-style file. Lines are split with
 * their endings kept, a line whose key before = trims to listWindowPlace supplies the value, and
 * the value is parsed as four comma-separated integers. Writing rewrites the first such line in
 * place, drops later ones, or appends a line using the file's own line ending.
 */
#include "window/list_place.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace window {
namespace {

std::string_view Trim(std::string_view text)
{
    // Only spaces, tabs and line ends, so the \r\n each split line keeps is trimmed off the key
    // and the value.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of a line `key=value` for our key; nullopt for any other line.
std::optional<std::string_view> PlaceValue(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != kListWindowPlaceKey)
        return std::nullopt;
    return Trim(line.substr(equals + 1));
}

std::optional<WindowPlace> ParsePlace(std::string_view value)
{
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the last at the value's end: "10, 20,800,600"
        // gives 10, 20, 800, 600, while a fifth field leaves "600,5" as the last part, which
        // fails.
        const std::size_t comma = i < 3 ? value.find(',') : value.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = Trim(value.substr(0, comma));
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
        // Rejects an empty part, trailing text after the number, or a number out of int range.
        if (error != std::errc() || end != part.data() + part.size() || part.empty())
            return std::nullopt;
        value.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    // Negative x and y pass; only width and height must be at least 1.
    if (numbers[2] < 1 || numbers[3] < 1)
        return std::nullopt;
    return WindowPlace{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Each line keeps its \n so rewriting can copy lines unchanged; a last line without one is
        // taken as it is.
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

} // namespace

std::optional<WindowPlace> ReadListWindowPlace(const std::string& fileText)
{
    // Only the first place line counts, even when its value fails to parse.
    for (const std::string_view line : Lines(fileText))
        if (const auto value = PlaceValue(line))
            return ParsePlace(*value);
    return std::nullopt;
}

std::string WithListWindowPlace(const std::string& fileText, const WindowPlace& place)
{
    const std::string value = std::string(kListWindowPlaceKey) + "=" + std::to_string(place.x) + "," +
                              std::to_string(place.y) + "," + std::to_string(place.width) + "," +
                              std::to_string(place.height);
    // Appended text uses \r\n if the file has any CRLF, \n otherwise.
    const std::string ending = fileText.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    bool written = false;
    for (const std::string_view line : Lines(fileText)) {
        if (!PlaceValue(line)) {
            out += line;
            continue;
        }
        if (written)
            continue;
        out += value;
        // The rewritten line keeps the ending its old line had.
        out += line.ends_with("\r\n") ? "\r\n" : line.ends_with('\n') ? "\n" : "";
        written = true;
    }
    if (!written) {
        // A last line without an ending gets one first, so the appended line doesn't join it.
        if (!out.empty() && out.back() != '\n')
            out += ending;
        out += value + ending;
    }
    return out;
}

} // namespace window
