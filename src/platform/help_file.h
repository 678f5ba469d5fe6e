#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The help file is UTF-8 text. A line "# title" (hash, blank, a title that is not blank) starts a
// topic; the lines up to the next such line are its text, shown as they stand. Lines before the
// first topic are a note for whoever edits the file and are never shown.
namespace platform {

struct HelpTopic
{
    std::string title;
    std::string text; // lines joined by "\n", without blank lines at either end
};

enum class HelpFileStatus
{
    Read,
    Missing,    // nothing at the path
    Unreadable, // not a regular file, cannot be read, too large, not UTF-8 text, or no topic
};

struct HelpFile
{
    HelpFileStatus status = HelpFileStatus::Unreadable;
    std::vector<HelpTopic> topics; // at least one when status is Read
};

// A help file is a few kilobytes; anything far larger is not one.
inline constexpr std::size_t kMaxHelpFileSize = 1024 * 1024;

// The topics of help text; nullopt when the bytes are not UTF-8 text (invalid sequences, or
// control characters other than tab, line feed and carriage return). An empty vector when the
// text holds no topic.
std::optional<std::vector<HelpTopic>> ParseHelpText(std::string_view bytes);

HelpFile ReadHelpFile(const std::string& path);

} // namespace platform
