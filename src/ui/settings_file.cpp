/*
 * Reads, edits and writes the key=value text of the settings file. ReadSettingsFile loads the
 * bytes up to a size ceiling. ForEachLine, SplitLineEnd and ReadLine cut the text into settings,
 * which ReadKeptSettings and ReadPlace turn into copy options and window places. To save,
 * KeptSettingsValues turns kept settings back into pairs, and WithValues splices them into the
 * text that was read, changing only the value part of matching lines. WriteSettingsFile then
 * replaces the file through platform::ReplaceFile. PlaceOnScreens checks a read place against the
 * screens before it is used.
 */
#include "ui/settings_file.h"

#include "platform/files.h"
#include "platform/replace_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>

namespace ui {
namespace {

// Larger than any settings file a person writes; a file this large is no settings file.
constexpr int64_t kLargestSettingsFile = 1 << 20;
// How much of a window's title bar must lie on a screen to be grabbed.
constexpr int kTitleBarHeight = 24;
// The horizontal overlap a window needs with a screen; a window narrower than this needs its whole
// width on the screen instead.
constexpr int kGrabWidth = 64;
// Sizes no window of this program has; a file that says so was not written by it.
constexpr int kSmallestSide = 50;
constexpr int kLargestSide = 20000;

// Casts to unsigned char because UTF-8 bytes are negative as char, and isspace is undefined for
// negative values other than EOF.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// key and value are views into the line given to ReadLine, so they are valid only while that text
// lives.
struct SettingLine
{
    std::string_view key;
    std::string_view value;
    std::size_t valueStart = 0; // in the line as given, after '=' and the blanks after it
};

std::optional<SettingLine> ReadLine(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // Comment and section tests use the trimmed line, so an indented "# a=1" is still a comment;
    // section headers are skipped, so keys are read the same in any section.
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    // '=' is searched in the untrimmed line so that valueStart is an offset into the line as
    // written. For "  codeHyphen = yes", eq is 13 and valueStart ends at 15, just before "yes".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    SettingLine setting;
    setting.key = Trim(line.substr(0, eq));
    setting.value = Trim(line.substr(eq + 1));
    setting.valueStart = eq + 1;
    // Only spaces and tabs are skipped; the line end was already cut off. Everything from
    // valueStart to the line's end, including a trailing comment, counts as the value when
    // WithValues rewrites the line.
    while (setting.valueStart < line.size() && (line[setting.valueStart] == ' ' || line[setting.valueStart] == '\t'))
        ++setting.valueStart;
    return setting;
}

// The line without its line end, and the line end ("\n", "\r\n" or none at the end of the file).
std::pair<std::string_view, std::string_view> SplitLineEnd(std::string_view lineWithEnd)
{
    // A lone '\r' without a following '\n' stays in the line, where Trim removes it from the key
    // and value.
    std::size_t cut = lineWithEnd.size();
    if (cut > 0 && lineWithEnd[cut - 1] == '\n') {
        --cut;
        if (cut > 0 && lineWithEnd[cut - 1] == '\r')
            --cut;
    }
    return {lineWithEnd.substr(0, cut), lineWithEnd.substr(cut)};
}

// Each piece keeps its '\n' and only the last may lack one, so joining the pieces gives back the
// text exactly, which WithValues relies on; empty text calls use never.
template <typename Use> void ForEachLine(std::string_view text, Use use)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        use(text.substr(0, length));
        text.remove_prefix(length);
    }
}

std::string Bool(bool on)
{
    return on ? "true" : "false";
}

// A zero errno becomes EIO, so that a failed result always carries a nonzero code.
int Fail(int error)
{
    return error != 0 ? error : EIO;
}

// The folder a file's path names, or empty for a bare name.
std::string FolderOf(const std::string& path)
{
    // The trailing separator is kept: "/a/b/tovane.ini" gives "/a/b/".
    std::size_t end = path.size();
    while (end > 0 && !platform::IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

} // namespace

std::optional<bool> ParseSettingBool(std::string_view value)
{
    // Lowercasing a copy lets "YES" and "On" match; no blanks are trimmed here, because
    // ForEachSetting already trims the value.
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on")
        return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off")
        return false;
    return std::nullopt;
}

void ForEachSetting(std::string_view fileText, const std::function<void(std::string_view, std::string_view)>& use)
{
    ForEachLine(fileText, [&](std::string_view lineWithEnd) {
        // ReadLine gets the line without its end, so a file with "\r\n" line ends reads the same
        // as one with "\n".
        if (const auto setting = ReadLine(SplitLineEnd(lineWithEnd).first))
            use(setting->key, setting->value);
    });
}

// Keys are compared case-sensitively, and a later line overrides an earlier one. An unknown value
// for copyTakes or codeDigits keeps whatever was set before it, but a windowPlace line that does
// not parse resets place to nothing.
KeptSettings ReadKeptSettings(std::string_view fileText)
{
    KeptSettings kept;
    lookup::CopyOptions& copy = kept.copyForm;
    ForEachSetting(fileText, [&](std::string_view key, std::string_view value) {
        if (key == kCopyTakesKey) {
            if (value == "code" || value == "address")
                copy.copyAddress = value == "address";
        } else if (key == kCodeDigitsKey) {
            if (value == "half" || value == "full")
                copy.fullWidth = value == "full";
        } else if (key == kCodeHyphenKey) {
            copy.withDash = ParseSettingBool(value).value_or(copy.withDash);
        } else if (key == kAddressPrefectureKey) {
            copy.withPrefecture = ParseSettingBool(value).value_or(copy.withPrefecture);
        } else if (key == kAddressBlanksKey) {
            copy.withBlanks = ParseSettingBool(value).value_or(copy.withBlanks);
        } else if (key == kWindowPlaceKey) {
            kept.place = ParsePlace(value);
        }
    });
    return kept;
}

// from_chars takes a leading '-' but not '+', and only spaces are skipped, not tabs. " 10, -5
// ,800,600" gives {10,-5,800,600}, while "10,20,30" fails when the fourth number is missing. A
// number that overflows int also fails.
std::optional<WindowPlace> ParsePlace(std::string_view value)
{
    int numbers[4];
    const char* at = value.data();
    const char* end = value.data() + value.size();
    for (int i = 0; i < 4; ++i) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc())
            return std::nullopt;
        at = next;
        while (at < end && *at == ' ')
            ++at;
        if (i < 3) {
            if (at == end || *at != ',')
                return std::nullopt;
            ++at;
        }
    }
    if (at != end)
        return std::nullopt;
    return WindowPlace{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// No spaces are written, and ParsePlace reads this string back to the same place.
std::string PlaceValue(const WindowPlace& place)
{
    return std::to_string(place.left) + "," + std::to_string(place.top) + "," + std::to_string(place.width) + "," +
           std::to_string(place.height);
}

// ReadKeptSettings handles only kWindowPlaceKey; this reads a place under any key, with the same
// rule that the last line decides.
std::optional<WindowPlace> ReadPlace(std::string_view fileText, std::string_view key)
{
    std::optional<WindowPlace> place;
    ForEachSetting(fileText, [&](std::string_view name, std::string_view value) {
        if (name == key)
            place = ParsePlace(value);
    });
    return place;
}

std::vector<std::pair<std::string, std::string>> KeptSettingsValues(const KeptSettings& kept)
{
    const lookup::CopyOptions& copy = kept.copyForm;
    std::vector<std::pair<std::string, std::string>> values = {
        {std::string(kCopyTakesKey), copy.copyAddress ? "address" : "code"},
        {std::string(kCodeDigitsKey), copy.fullWidth ? "full" : "half"},
        {std::string(kCodeHyphenKey), Bool(copy.withDash)},
        {std::string(kAddressPrefectureKey), Bool(copy.withPrefecture)},
        {std::string(kAddressBlanksKey), Bool(copy.withBlanks)},
    };
    // Without a known place no pair is written, so WithValues leaves an existing windowPlace line
    // untouched.
    if (kept.place)
        values.emplace_back(std::string(kWindowPlaceKey), PlaceValue(*kept.place));
    return values;
}

std::string WithValues(std::string_view fileText, const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string out;
    out.reserve(fileText.size() + 64 * values.size());
    // Marks the pairs that found a line; a pair never marked is appended after the text.
    std::vector<bool> written(values.size(), false);
    ForEachLine(fileText, [&](std::string_view lineWithEnd) {
        const auto [line, lineEnd] = SplitLineEnd(lineWithEnd);
        const auto setting = ReadLine(line);
        // The first pair with the line's key wins; a second pair with the same key in values is
        // never marked, so it is appended at the end.
        const auto match = setting ? std::find_if(values.begin(), values.end(),
                                                  [&](const auto& value) { return value.first == setting->key; })
                                   : values.end();
        if (match == values.end()) {
            out += lineWithEnd;
            return;
        }
        // The key, '=' and the blanks after it stay byte for byte, and the rest of the line is
        // replaced. "codeHyphen = yes  # x" set to "false" becomes "codeHyphen = false".
        out += line.substr(0, setting->valueStart);
        out += match->second;
        out += lineEnd;
        written[static_cast<std::size_t>(match - values.begin())] = true;
    });
    // Any "\r\n" in the file makes the appended lines use "\r\n"; an empty file gets "\n".
    const std::string_view newline = fileText.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (written[i])
            continue;
        // A last line with no line end gets one first, so "a=1" with a new codeHyphen becomes
        // "a=1\ncodeHyphen=true\n".
        if (!out.empty() && out.back() != '\n')
            out += newline;
        out += values[i].first + "=" + values[i].second;
        out += newline;
    }
    return out;
}

// The areas are tried in span order, and the first that passes decides.
std::optional<WindowPlace> PlaceOnScreens(const WindowPlace& kept, std::span<const WindowPlace> availableAreas)
{
    if (kept.width < kSmallestSide || kept.height < kSmallestSide || kept.width > kLargestSide ||
        kept.height > kLargestSide)
        return std::nullopt;
    for (const WindowPlace& area : availableAreas) {
        // The top must leave room for a title bar: on the area 0,0,1920,1040, tops from 0 to 1016
        // pass.
        const bool topInside = kept.top >= area.top && kept.top <= area.top + area.height - kTitleBarHeight;
        // In 64 bits: a place far off any screen must not wrap into one.
        const int64_t overlap = std::min<int64_t>(int64_t{kept.left} + kept.width, int64_t{area.left} + area.width) -
                                std::max<int64_t>(kept.left, area.left);
        // With kept.left 1900 and width 800 on that area, the overlap is min(2700,1920)-1900=20,
        // which is below 64, so the area is skipped.
        if (!topInside || overlap < std::min(kGrabWidth, kept.width))
            continue;
        WindowPlace placed = kept;
        // Only the size is cut; left and top stay, so the window may still reach past the area's
        // right or bottom edge.
        placed.width = std::min(kept.width, area.width);
        placed.height = std::min(kept.height, area.height);
        return placed;
    }
    return std::nullopt;
}

SettingsFileResult ReadSettingsFile(const std::string& path)
{
    SettingsFileResult result;
    const int fd = platform::OpenFile(path, platform::OpenFor::Reading);
    if (fd < 0) {
        // Only a missing file counts as success, with empty text; errno is read before any other
        // call can change it.
        result.ok = errno == ENOENT;
        result.osError = result.ok ? 0 : Fail(errno);
        return result;
    }
    platform::FileStatus info;
    if (!platform::StatusOf(fd, info) || info.Folder() || info.size > kLargestSettingsFile) {
        // A folder reports EISDIR and an oversized file EFBIG; otherwise the status call failed
        // and errno is used.
        result.osError = info.Folder() ? EISDIR : info.size > kLargestSettingsFile ? EFBIG : Fail(errno);
        platform::CloseFile(fd);
        return result;
    }
    char buffer[16384];
    for (;;) {
        const int64_t got = platform::ReadSome(fd, buffer, sizeof buffer);
        if (got < 0) {
            result.osError = Fail(errno);
            platform::CloseFile(fd);
            return result;
        }
        if (got == 0)
            break;
        result.text.append(buffer, static_cast<std::size_t>(got));
        // Checked again while reading, so a file that grows after the status call still stops at
        // the ceiling.
        if (static_cast<int64_t>(result.text.size()) > kLargestSettingsFile) {
            result.osError = EFBIG;
            platform::CloseFile(fd);
            return result;
        }
    }
    platform::CloseFile(fd);
    result.ok = true;
    return result;
}

SettingsFileResult WriteSettingsFile(const std::string& path, std::string_view text)
{
    SettingsFileResult result;
    // A link is written where it points, so that a file kept elsewhere stays where it is.
    const std::string target = platform::ResolveLink(path);
    // MakeFolders returns an error number, with 0 meaning success, as it is tested here.
    if (const std::string folder = FolderOf(target); !folder.empty())
        if (const int error = platform::MakeFolders(folder)) {
            result.osError = error;
            return result;
        }
    // A file the user made read-only is theirs to keep as it is. Opened for writing and closed at
    // once, which changes nothing: access() would ask with the real user's rights, not the ones
    // this process writes with.
    if (platform::FileStatus old; platform::StatusOfPath(target, old)) {
        // Probed only when the target exists; a missing file is simply created. A refused open
        // returns before ReplaceFile starts, so nothing is written.
        const int probe = platform::OpenFile(target, platform::OpenFor::ReadingWriting);
        if (probe < 0) {
            result.osError = Fail(errno);
            return result;
        }
        platform::CloseFile(probe);
    }
    platform::ReplaceFile file(target);
    // The steps run in order and the first failure stops the rest; file.OsError tells why.
    if (!file.Create() || !file.Write(text) || !file.Commit()) {
        result.osError = Fail(file.OsError());
        return result;
    }
    result.ok = true;
    // The result echoes the text written, so the caller holds what the file now contains.
    result.text = std::string(text);
    return result;
}

} // namespace ui
