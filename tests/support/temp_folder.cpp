#include "support/temp_folder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace testsupport {

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovane-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        std::abort();
    path = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have made the folder read-only; give it back before removing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
}

std::string ReadFile(const std::string& path)
{
    // One read of the whole file: data files of the whole country take seconds byte by byte.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

FolderSnapshot Snapshot(const std::string& folder, const std::string& onlySizeOf)
{
    FolderSnapshot files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec))
            files[name] = "";
        else if (name == onlySizeOf)
            files[name] = std::to_string(entry.file_size(ec));
        else
            files[name] = ReadFile(entry.path().string());
    }
    return files;
}

std::string SnapshotDifference(const FolderSnapshot& before, const FolderSnapshot& after)
{
    std::string out;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            out += name + ": gone\n";
        else if (found->second != bytes)
            out += name + ": " + FirstDifference(bytes, found->second) + "\n";
    }
    for (const auto& [name, bytes] : after)
        if (before.find(name) == before.end())
            out += name + ": added\n";
    return out;
}

bool RunWithFileSizeLimit(long maxFileBytes, const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = static_cast<rlim_t>(maxFileBytes);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

std::string FirstDifference(std::string_view expected, std::string_view actual)
{
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    if (i == expected.size() && i == actual.size())
        return {};
    auto dump = [&](std::string_view s) {
        std::ostringstream out;
        const std::size_t from = i >= 8 ? i - 8 : 0;
        for (std::size_t k = from; k < std::min(s.size(), i + 8); ++k) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(s[k]));
            out << (k == i ? "[" : "") << hex << (k == i ? "]" : "") << ' ';
        }
        return out.str();
    };
    std::ostringstream out;
    out << "first difference at byte " << i << " (sizes " << expected.size() << " and " << actual.size()
        << ")\n  expected: " << dump(expected) << "\n  actual:   " << dump(actual);
    return out.str();
}

} // namespace testsupport
