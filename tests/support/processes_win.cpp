/*
 * Starts a program on Windows with CreateProcessW. The arguments are joined into one command line,
 * quoted so that the child's C runtime splits them back into the same words. The caller's settings
 * are merged over this process's environment into one sorted wide block. Three inheritable file
 * handles become the child's standard streams. The parent closes its copies right after the call.
 * The process handle is kept in process, and WaitForExit waits on it and closes it.
 */
#include "platform/windows/wide.h"
#include "support/processes.h"
#include "support/temp_folder.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include <map>

namespace testsupport {
namespace {

using platform::windows::Narrow;
using platform::windows::Wide;

// One argument as the C runtime's command line parser reads it back: quoted where it holds a
// blank, a tab or a quote (or is empty), backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring& argument)
{
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known. Before a quote each one is
        // doubled and one more escapes the quote; elsewhere they pass unchanged. E.g. a\"b comes
        // out as a\\\"b inside the quotes.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(2 * backslashes, L'\\');
    out.push_back(L'"');
    return out;
}

// This process's environment with the given settings on top, as CreateProcessW takes it.
std::wstring EnvironmentBlock(const std::vector<std::string>& environment)
{
    std::map<std::wstring, std::wstring> settings; // Windows' names know no case; sorted as it wants them
    // Upper-cased keys make Path and PATH the same entry, so a caller's setting replaces the
    // inherited one whatever its case; the value keeps its own spelling.
    auto key = [](std::wstring name) {
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(towupper(c));
        return name;
    };
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring setting(entry);
        // The search starts at 1 because hidden per-drive settings such as =C: begin with '=', and
        // that '=' must not end the name.
        const std::size_t equals = setting.find(L'=', 1);
        settings[key(setting.substr(0, equals))] = setting;
    }
    FreeEnvironmentStringsW(block);
    for (const std::string& own : environment) {
        const std::wstring setting = Wide(own);
        settings[key(setting.substr(0, setting.find(L'=')))] = setting;
    }
    std::wstring out;
    for (const auto& [name, setting] : settings)
        out += setting + L'\0';
    // The extra NUL after the last setting's own NUL ends the block; CREATE_UNICODE_ENVIRONMENT
    // tells CreateProcessW that the block is wide.
    out += L'\0';
    return out;
}

HANDLE Inherited(const std::string& path, DWORD access, DWORD creation)
{
    // bInheritHandle TRUE lets the child receive the handle, and full sharing keeps other opens of
    // the same file from being refused.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(platform::windows::WidePath(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

StartedProgram::StartedProgram(const std::string& scratch, const std::string& program,
                               const std::vector<std::string>& args, std::string_view input,
                               const std::vector<std::string>& environment, const std::string& workingFolder)
    : outPath(scratch + "out"), errPath(scratch + "err")
{
    const std::string inPath = scratch + "in.run";
    WriteFile(inPath, input);

    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));
    std::wstring environmentBlock = EnvironmentBlock(environment);

    HANDLE in = Inherited(inPath, GENERIC_READ, OPEN_EXISTING);
    HANDLE out = Inherited(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = Inherited(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    const std::wstring folder = Wide(workingFolder);
    // CreateProcessW is tried only when all three files opened. It may write into its command
    // line, hence data() on a non-const string; inheriting handles must be TRUE for the
    // STARTUPINFO handles to reach the child.
    const bool created =
        in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environmentBlock.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    // The child holds its own copies by then; closing the parent's copies in either outcome keeps
    // the files from staying open in this process.
    for (HANDLE handle : {in, out, err})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    if (!created)
        return;
    // Only the process handle is needed for waiting.
    CloseHandle(info.hThread);
    process = reinterpret_cast<long long>(info.hProcess);
}

int StartedProgram::WaitForExit()
{
    HANDLE handle = reinterpret_cast<HANDLE>(process);
    WaitForSingleObject(handle, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(handle, &code);
    CloseHandle(handle);
    // -1 only when the exit code cannot be read. The handle is closed either way, so process must
    // not be used after this.
    return known ? static_cast<int>(code) : -1;
}

} // namespace testsupport
