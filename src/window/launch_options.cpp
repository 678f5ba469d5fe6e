/*
 * Turns the command line and the settings file's text into LaunchOptions. ParseCommandLine starts
 * from the executable's folder and the default download page address, then reads the arguments in
 * order. ApplySettingsFile then lays the file's keys over that result. It is told whether
 * --maintenance came from the command line, so the file cannot switch it off.
 */
#include "window/launch_options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace window {
namespace {

std::string_view Trim(std::string_view s)
{
    // The cast to unsigned char keeps isspace defined for bytes above 127, such as those of UTF-8
    // text.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string WithSlash(std::string folder)
{
    // An empty folder becomes "./", so the folder plus a file name is still a path relative to the
    // current folder; "data" becomes "data/", and "data/" stays as it is.
    if (folder.empty())
        return "./";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// The test ignores case, so "Yes" and "ON" give true. Any other text, including an empty one,
// gives nullopt, and the caller then leaves the option as it was.
std::optional<bool> ParseBool(std::string_view value)
{
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on")
        return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off")
        return false;
    return std::nullopt;
}

} // namespace

LaunchOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder)
{
    LaunchOptions options;
    options.programFolder = WithSlash(executableFolder);
    options.downloadPageAddress = kDefaultDownloadPageAddress;
    // The first unknown argument, or a --folder with nothing after it, sets error and stops the
    // loop; options read before it are kept. A later --folder overrides an earlier one.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--maintenance") {
            options.maintenanceMode = true;
        } else if (arg == "--folder") {
            if (i + 1 >= arguments.size()) {
                options.error = "--folder needs a folder";
                break;
            }
            options.programFolder = WithSlash(arguments[++i]);
        } else if (arg.rfind("--folder=", 0) == 0) {
            options.programFolder = WithSlash(arg.substr(9));
        } else {
            options.error = "unknown option: " + arg;
            break;
        }
    }
    return options;
}

void ApplySettingsFile(const std::string& fileText, LaunchOptions& options, bool maintenanceFromCommandLine)
{
    std::string_view rest = fileText;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Trim also drops the '\r' of CRLF line ends. A last line with no '\n' is still read
        // because find gives npos.
        std::string_view line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A section header is skipped, but keys after it still apply.
        if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[')
            continue;
        // The first '=' splits the line, so a value such as an address may itself contain '='.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key == "maintenanceMode") {
            // When the file repeats a key, its last valid line wins. An unreadable value or an
            // empty address leaves the earlier value.
            if (const auto on = ParseBool(value); on && !maintenanceFromCommandLine)
                options.maintenanceMode = *on;
        } else if (key == "downloadPageAddress" && !value.empty()) {
            options.downloadPageAddress = std::string(value);
        }
    }
}

} // namespace window
