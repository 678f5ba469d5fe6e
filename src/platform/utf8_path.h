#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A UTF-8 path as the standard library's path, and back: on Windows a plain string would be read
// and written in the ANSI code page.
inline std::filesystem::path PathOfUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8OfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace platform
