/*
 * POSIX answers to where the program and the user's folders are. The executable's folder comes
 * from the /proc/self/exe link and the home folder from the password database, while the Windows
 * app-data folders are always empty here.
 */
#include "platform/places.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string ExecutableFolder()
{
    std::string buffer(4096, '\0');
    // readlink writes no terminating null; its returned length is what sizes the string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return "./";
    buffer.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buffer.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return buffer.substr(0, slash + 1);
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string AccountHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf can report no limit (-1), in which case a 16384-byte buffer is used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string LocalAppDataFolder()
{
    return {};
}

std::string RoamingAppDataFolder()
{
    return {};
}

} // namespace platform
