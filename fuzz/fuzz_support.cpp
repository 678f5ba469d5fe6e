/*
 * Gives each fuzz process one scratch folder, made on first use with mkdtemp under an absolute
 * $TMPDIR or else /tmp, and removed by an exit handler. On top of POSIX calls it adds whole-file
 * reads and writes, sorted folder listings and emptying of folders. A failure to make or write
 * scratch files goes through Violated, which prints and aborts so libFuzzer keeps the input as a
 * crash. InputReader consumes the fuzz input from the front. Once the input is used up, every read
 * yields zeros or an empty view, so a target can parse input of any length without checking it
 * first.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzsupport {

void Violated(const char* what, const std::string& detail)
{
    // Flushed here because abort ends the process without running exit handlers, which also leaves
    // the scratch folder behind.
    std::fprintf(stderr, "\n==== property violated: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

std::string MakeRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR only counts when it is an absolute path; mkdtemp then replaces the six X's with a
    // unique suffix and creates the folder.
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/tovane-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        Violated("a scratch folder can be made", pattern);
    return pattern + "/";
}

void RemoveRoot();

const std::string& Root()
{
    // Never destroyed: the exit handler that removes the folder still needs its name.
    static const std::string* root = [] {
        auto* made = new std::string(MakeRoot());
        // The handler is registered as soon as the folder exists, so any normal exit removes it.
        std::atexit(RemoveRoot);
        return made;
    }();
    return *root;
}

void RemoveRoot()
{
    std::error_code ignored;
    // Only ever runs after Root has built the name, so this call never makes a new folder.
    std::filesystem::remove_all(Root(), ignored);
}

} // namespace

const std::string& ScratchRoot()
{
    return Root();
}

std::string ScratchFolder(std::string_view name)
{
    const std::string folder = Root() + std::string(name) + "/";
    // An existing folder is accepted, so repeated calls with one name return the same path,
    // created empty only the first time.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        Violated("a scratch folder can be made", folder);
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Violated("a scratch file can be written", path);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes where it stopped; a zero or
    // failed write counts as a violation.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            Violated("a scratch file can be written", path);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path, bool* exists)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (exists != nullptr)
        *exists = fd >= 0;
    if (fd < 0)
        return bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read error ends the loop just like end of file, and the bytes read so far are
        // returned.
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // Sorted so that callers can compare the listing with a sorted vector of names.
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const std::string& name : ListFolder(folder))
        std::filesystem::remove_all(folder + name, ignored);
}

unsigned InputReader::Byte()
{
    const std::string_view b = Take(1);
    // Past the end of the input this yields 0 instead of failing.
    return b.empty() ? 0u : static_cast<unsigned char>(b[0]);
}

unsigned InputReader::Uint16()
{
    const unsigned low = Byte();
    // Low byte first, so the bytes 0x34, 0x12 give 0x1234.
    return low | Byte() << 8;
}

int32_t InputReader::Int32()
{
    uint32_t u = 0;
    // Four bytes, least significant first, so FF FF FF FF gives -1.
    for (unsigned shift = 0; shift < 32; shift += 8)
        u |= static_cast<uint32_t>(Byte()) << shift;
    return static_cast<int32_t>(u);
}

std::string_view InputReader::Take(std::size_t n)
{
    // substr clamps to what is left, so asking for 10 bytes with 3 remaining returns those 3 and
    // empties the input.
    const std::string_view taken = rest.substr(0, n);
    rest.remove_prefix(taken.size());
    return taken;
}

} // namespace fuzzsupport
