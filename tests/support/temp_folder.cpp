/*
 * Gives each test a private temporary folder and the file helpers it uses on it: reading, writing,
 * dating and resizing files, listing folders, and setting environment variables. It also offers
 * snapshots of a folder's contents and a byte-level report of where two contents first differ.
 * Paths are UTF-8 strings throughout and become filesystem paths through char8_t, so no locale
 * conversion applies. TempFolder creates a uniquely named folder and removes it with everything
 * inside when destroyed. Snapshot and SnapshotDifference let a test check which files an operation
 * touched.
 */
#include "support/temp_folder.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

std::filesystem::path Utf8Path(const std::string& path)
{
    // Copying the bytes into a u8string makes filesystem read them as UTF-8 on every platform, not
    // in the narrow encoding the plain string constructor assumes.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TempFolder::TempFolder()
{
    // The system's temporary folder (TMPDIR, or on Windows the user's Temp) and a name no other
    // test has: create_directory makes it only where nothing stands.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        std::abort();
    std::random_device seed;
    std::mt19937_64 names(seed());
    // Up to 100 random names are tried, and create_directory returns false where the name already
    // stands. The stored path ends in '/', so callers append file names directly.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("tovane-test-" + std::to_string(names() % 1'000'000'000));
        if (std::filesystem::create_directory(candidate, ec)) {
            path = Utf8Of(candidate) + "/";
            return;
        }
    }
    // When no attempt succeeds, the run aborts.
    std::abort();
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::path folder = Utf8Path(path);
#ifdef _WIN32
    // Tests make paths past Windows' classic limit of 260 characters: "\\?\" lifts it.
    folder = L"\\\\?\\" + std::filesystem::absolute(folder, ec).make_preferred().wstring();
#endif
    // A test may have made the folder or a file in it read-only; give them back before removing.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    // The folder gets owner_all, replacing its bits, so that it can be listed; each entry then has
    // owner_all added. Errors go to ec and are never thrown. A listing error ends the walk, and
    // remove_all still runs.
    std::filesystem::recursive_directory_iterator entry(folder, ec);
    for (const std::filesystem::recursive_directory_iterator end; !ec && entry != end; entry.increment(ec))
        std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder, ec);
}

std::string ReadFile(const std::string& path)
{
    // One read of the whole file: data files of the whole country take seconds byte by byte.
    std::ifstream in(Utf8Path(path), std::ios::binary | std::ios::ate);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!in)
        return {};
    // With ate the stream starts at the end, so tellg gives the size; a failed tellg of -1 is
    // clamped to 0. Resizing to gcount keeps only the bytes actually read if the file shrank
    // meanwhile.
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
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder), ec)) {
        const std::string name = Utf8Of(entry.path().filename());
        // Anything other than a regular file, such as a subfolder, is recorded by name with empty
        // contents; the file named onlySizeOf is recorded by its size in decimal instead of its
        // contents.
        if (!entry.is_regular_file(ec))
            files[name] = "";
        else if (name == onlySizeOf)
            files[name] = std::to_string(entry.file_size(ec));
        else
            files[name] = ReadFile(Utf8Of(entry.path()));
    }
    return files;
}

std::string SnapshotDifference(const FolderSnapshot& before, const FolderSnapshot& after)
{
    std::string out;
    // Changed and removed names come first, then added ones, one line each; an empty result means
    // the snapshots match.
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

#ifndef _WIN32
bool RunWithFileSizeLimit(long maxFileBytes, const std::function<bool()>& body)
{
    // The body runs in a forked child, so the file size limit, which holds for a whole process,
    // never reaches the test process.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child; _exit skips the exit handlers and stream flushes inherited from the parent.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = static_cast<rlim_t>(maxFileBytes);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    // True only when body returned true; a failed fork or wait, or a child ended by a signal,
    // gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

void WriteFile(const std::string& path, std::string_view bytes)
{
    // Creates or truncates the file; a failure to open or write is not reported.
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool WriteDatedFile(const std::string& path, std::string_view bytes, int64_t modifiedNs)
{
    WriteFile(path, bytes);
    // The time is set after writing, on a second open, since writing sets it anew.
    const int fd = platform::OpenFile(path, platform::OpenFor::ReadingWriting);
    if (fd < 0)
        return false;
    const bool dated = platform::SetModifiedTime(fd, modifiedNs) == 0;
    // Succeeds only when both the dating and the close succeed.
    return platform::CloseFile(fd) == 0 && dated;
}

int64_t ModifiedNs(const std::string& path)
{
    platform::FileStatus status;
    // -1 when the path has no status, e.g. a missing file.
    return platform::StatusOfPath(path, status) ? status.modifiedNs : -1;
}

bool ResizeFile(const std::string& path, int64_t size)
{
    const int fd = platform::OpenFile(path, platform::OpenFor::ReadingWriting);
    if (fd < 0)
        return false;
    const bool resized = platform::Resize(fd, size) == 0;
    return platform::CloseFile(fd) == 0 && resized;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(Utf8Path(path), ec);
}

std::string ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(path), ec))
        names.push_back(Utf8Of(entry.path().filename()));
    // Sorted and joined by single spaces, e.g. "a.txt b.txt", so a test can compare a listing as
    // one string; an empty or missing folder gives "".
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

bool PutInPlace(const std::string& newPath, const std::string& path)
{
#ifdef _WIN32
    // On Windows the existing file is first renamed to the same name with ".aside" appended, and
    // that rename's result is not checked; only the main rename decides the return value.
    platform::RenameFile(path, path + ".aside");
#endif
    return platform::RenameFile(newPath, path) == 0;
}

void SetEnvironment(const char* name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    // The C runtime's copy, which getenv reads; an empty value removes the variable.
    const std::wstring text = Utf8Path(value.value_or("")).wstring();
    _wputenv_s(Utf8Path(name).wstring().c_str(), text.c_str());
#else
    // No value removes the variable; setenv's last argument of 1 replaces an existing value.
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
#endif
}

std::string FirstDifference(std::string_view expected, std::string_view actual)
{
    std::size_t i = 0;
    // i stops at the first byte that differs or at the end of the shorter string.
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    // An empty result means the two are equal.
    if (i == expected.size() && i == actual.size())
        return {};
    auto dump = [&](std::string_view s) {
        std::ostringstream out;
        // Shows up to eight bytes on each side of i, with the byte at i in brackets. A shorter
        // string's dump stops at its end; e.g. i=10 shows bytes 2 to 17.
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
