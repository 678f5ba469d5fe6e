/*
 * POSIX versions of the console helpers: arguments already arrive as bytes and are copied through
 * unchanged, text goes to a stream in a single fwrite that must take every byte, and isatty
 * decides whether a stream is a terminal.
 */
#include "platform/console.h"

#include <unistd.h>

namespace platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

StandardStreams::StandardStreams() = default;
StandardStreams::~StandardStreams() = default;

bool WriteText(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

} // namespace platform
