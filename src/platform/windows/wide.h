#pragma once

#include <string>
#include <string_view>

// UTF-8, as the program holds text, to and from the UTF-16 of Windows' wide functions.
namespace platform::windows {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A path for the wide file functions. One too long for the classic limit (260 characters) is made
// absolute and given the "\\?\" prefix, which lifts the limit to 32,767 characters.
std::wstring WidePath(const std::string& utf8);

// The nearest errno of a Windows error, so that callers keep the POSIX calls' conventions.
int ErrnoOf(unsigned long windowsError);
// Sets errno from GetLastError() and returns -1.
int FailWithLastError();

} // namespace platform::windows
