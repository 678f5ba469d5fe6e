#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The command line's arguments and standard streams. Text is UTF-8 throughout.
namespace platform {

// The arguments as UTF-8. On Windows they are taken from the wide command line: argv holds them
// in the ANSI code page, which cannot hold every name (山田, ①, a Korean file name).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Set up while it lives: the standard streams pass bytes unchanged (Windows translates line ends
// otherwise), and a console draws the progress line's control sequences. What it changed in the
// console is put back when it ends, also when Ctrl+C, closing the console or the end of the
// session end the program.
class StandardStreams
{
public:
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;
};

// Writes text to a stream: a Windows console is given it as characters (WriteConsoleW), which
// it shows whatever its code page; anything else (a pipe, a file, a terminal) gets the bytes.
// False when the write failed.
bool WriteText(std::FILE* stream, std::string_view text);

// True when the stream is a terminal that draws a line over itself ("\r", ESC [K).
bool IsTerminal(std::FILE* stream);

} // namespace platform
