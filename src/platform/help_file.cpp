/*
 * Reads a help file into topics. ReadHelpFile opens the file without blocking, accepts only a
 * regular file of at most kMaxHelpFileSize bytes, reads it whole and hands the bytes to
 * ParseHelpText. The parser refuses anything that is not strict UTF-8 text, drops a leading byte
 * order mark and splits lines at LF, removing a CR before it. Each "# title" line starts a topic,
 * text before the first heading is dropped, and each topic's body loses its blank lines at both
 * ends.
 */
#include "platform/help_file.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Control characters
// other than tab and line ends mark a binary file, not help text.
bool IsHelpText(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t c;
        // 0xC0 and 0xC1 are refused as lead bytes because they could only begin overlong two-byte
        // forms; lead bytes above 0xF4 would pass U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07u;
        } else {
            return false;
        }
        // A sequence cut short by the end of the bytes is refused.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0u) != 0x80u)
                return false;
            c = (c << 6) | (t & 0x3Fu);
        }
        // Catches overlong three- and four-byte forms, for example a three-byte encoding of "A"
        // that decodes below 0x800, and the UTF-16 surrogate range.
        if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The title of a heading line, or nullopt for a line of text.
std::optional<std::string_view> HeadingTitle(std::string_view line)
{
    // A heading is '#', a space, then a title that is not blank; "#title" and "#   " are lines of
    // text.
    if (line.size() < 2 || line[0] != '#' || line[1] != ' ')
        return std::nullopt;
    const std::string_view title = TrimBlanks(line.substr(2));
    if (title.empty())
        return std::nullopt;
    return title;
}

void FinishTopic(HelpTopic& topic, const std::vector<std::string_view>& lines)
{
    // Blank (space- or tab-only) lines are trimmed only at both ends; blank lines inside the body
    // stay as paragraph breaks.
    std::size_t first = 0;
    std::size_t last = lines.size();
    while (first < last && TrimBlanks(lines[first]).empty())
        ++first;
    while (last > first && TrimBlanks(lines[last - 1]).empty())
        --last;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first)
            topic.text += '\n';
        topic.text += lines[i];
    }
}

} // namespace

std::optional<std::vector<HelpTopic>> ParseHelpText(std::string_view bytes)
{
    if (!IsHelpText(bytes))
        return std::nullopt;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());

    std::vector<HelpTopic> topics;
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        // A last line without '\n' gives npos, which takes the rest of the bytes whole.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // A heading closes the previous topic with the lines gathered since its own heading.
        if (const auto title = HeadingTitle(line)) {
            if (!topics.empty())
                FinishTopic(topics.back(), lines);
            lines.clear();
            topics.push_back(HelpTopic{std::string(*title), {}});
        } else if (!topics.empty()) {
            lines.push_back(line);
        }
    }
    if (!topics.empty())
        FinishTopic(topics.back(), lines);
    // Valid text without any heading gives an empty list here; ReadHelpFile treats that as
    // unreadable.
    return topics;
}

HelpFile ReadHelpFile(const std::string& path)
{
    HelpFile result;
    // Non-blocking, so that a pipe or device put in the file's place cannot hang the window.
    const int fd = OpenFile(path, OpenFor::ReadingNoWait);
    if (fd < 0) {
        // Only a missing file or path part counts as Missing; any other open failure returns the
        // result with its status left unset.
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = HelpFileStatus::Missing;
        return result;
    }
    std::string bytes;
    FileStatus info;
    // The size check comes before any read, so an oversized file is refused without being read; a
    // negative size is refused too.
    bool readable = StatusOf(fd, info) && info.Regular() && info.size >= 0 &&
                    static_cast<std::uint64_t>(info.size) <= kMaxHelpFileSize;
    if (readable) {
        // Read one byte past the limit so that a file that grew since fstat is still refused.
        char buffer[16384];
        while (true) {
            const int64_t n = ReadSome(fd, buffer, sizeof buffer);
            if (n < 0) {
                readable = false;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            // Checked after each block, so the buffer never grows past the limit by more than one
            // block.
            if (bytes.size() > kMaxHelpFileSize) {
                readable = false;
                break;
            }
        }
    }
    // The descriptor is closed on every path after a successful open, before any parsing.
    CloseFile(fd);
    if (!readable)
        return result;
    auto topics = ParseHelpText(bytes);
    // A file with no topic is refused in the same way as one that cannot be read.
    if (!topics || topics->empty())
        return result;
    result.status = HelpFileStatus::Read;
    result.topics = std::move(*topics);
    return result;
}

} // namespace platform
