#include "platform/console.h"

#include "platform/windows/wide.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <fcntl.h>
#include <io.h>

// The C runtime's own splitting of the command line (msvcrt.dll), which MinGW's headers leave
// undeclared.
struct StartupInfo
{
    int newMode;
};
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expandWildcards,
                              StartupInfo* startup);

namespace platform {
namespace {

HANDLE HandleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool IsConsole(HANDLE handle, DWORD& mode)
{
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The console modes found at start, put back when the program ends.
struct SavedMode
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD mode = 0;
};
SavedMode savedModes[2];

void PutModesBack()
{
    for (SavedMode& saved : savedModes)
        if (saved.handle != INVALID_HANDLE_VALUE)
            SetConsoleMode(saved.handle, saved.mode);
}

// Ctrl+C, Ctrl+Break, the console closed, the user logging off, the system shutting down: the
// console is left as it was found, and the default handler then ends the program as a signal
// does on POSIX.
BOOL WINAPI OnConsoleEnd(DWORD)
{
    PutModesBack();
    return FALSE;
}

} // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    // The C runtime splits the wide command line as it split the narrow one into argv; the
    // shell's CommandLineToArgvW would cost every start the loading of shell32.
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup{};
    if (__wgetmainargs(&count, &wide, &environment, 0, &startup) != 0 || wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows::Narrow(wide[i]));
    return arguments;
}

StandardStreams::StandardStreams()
{
    // Bytes pass as they are: the output is the same UTF-8 with "\n" line ends as on Linux.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::FILE* const streams[2] = {stdout, stderr};
    for (int i = 0; i < 2; ++i) {
        HANDLE handle = HandleOf(streams[i]);
        DWORD mode = 0;
        if (!IsConsole(handle, mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
            continue;
        // Where the console cannot draw the sequences, IsTerminal says no and none is written.
        if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
            savedModes[i] = SavedMode{handle, mode};
    }
    SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

StandardStreams::~StandardStreams()
{
    SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
    PutModesBack();
}

bool WriteText(std::FILE* stream, std::string_view text)
{
    HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (!IsConsole(handle, mode))
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // What the stream holds goes first, so that the order stays.
    std::fflush(stream);
    const std::wstring characters = windows::Wide(text);
    std::size_t done = 0;
    while (done < characters.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(characters.size() - done, 8192));
        DWORD written = 0;
        if (!WriteConsoleW(handle, characters.data() + done, part, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool IsTerminal(std::FILE* stream)
{
    DWORD mode = 0;
    return IsConsole(HandleOf(stream), mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace platform
