/*
 * Writes a replacement beside its target and renames it into place: Create makes a uniquely named
 * temporary in the target's folder, Write buffers bytes and flushes once the buffer reaches 1 MiB,
 * and Commit flushes, syncs, closes and renames. The first OS error sticks and makes later Write,
 * Flush and Commit calls return false. The destructor closes any open descriptor and removes the
 * temporary unless the rename succeeded.
 */
#include "platform/replace_file.h"

#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

std::size_t LastSeparator(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return std::string::npos;
}

} // namespace

ReplaceFile::ReplaceFile(const std::string& targetPath) : target(targetPath)
{
    // A link is replaced where it points, so that the link itself stays.
    target = ResolveLink(targetPath);
    const std::size_t slash = LastSeparator(target);
    // A bare name like "list.csv" gets ".", "/list.csv" gets "/" so the root is not lost, and
    // "/home/u/list.csv" gets "/home/u".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

ReplaceFile::~ReplaceFile()
{
    if (fd >= 0)
        CloseFile(fd);
    if (!committed && !temporary.empty())
        RemoveFile(temporary);
}

bool ReplaceFile::Fail(int error)
{
    // Only the first error is kept, so OsError reports the cause that stopped the write, not a
    // later one.
    if (osError == 0)
        osError = error;
    return false;
}

bool ReplaceFile::Create()
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = LastSeparator(target);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    FileStatus old;
    const bool replacing = StatusOfPath(target, old);
    if (replacing && old.Folder())
        return Fail(EISDIR);
    // Target "/d/list.csv" in process 1234 gives a name like "/d/.list.csv.1234-0-56789.tmp". A
    // name already taken (EEXIST) moves on to the next counter value, any other error stops at
    // once, and 100 collisions give EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        const std::string candidate = folder + "/." + name + "." + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)) + "-" +
                                      std::to_string(nanoseconds % 100000) + ".tmp";
        // 0666 under the umask, as any new file of the user's.
        fd = OpenFile(candidate, OpenFor::WritingNew);
        if (fd >= 0) {
            temporary = candidate;
            if (replacing && SetPermissions(fd, old.permissions) != 0)
                return Fail(errno);
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

bool ReplaceFile::Flush()
{
    if (osError != 0 || fd < 0)
        return false;
    if (!WriteAll(fd, buffer.data(), buffer.size()))
        return Fail(errno);
    buffer.clear();
    return true;
}

bool ReplaceFile::Write(std::string_view bytes)
{
    if (osError != 0 || fd < 0)
        return false;
    buffer.append(bytes);
    return buffer.size() < kBufferSize || Flush();
}

bool ReplaceFile::Commit()
{
    if (!Flush())
        return false;
    if (SyncFile(fd) != 0)
        return Fail(errno);
    const int closing = fd;
    // The descriptor is dropped before closing, so the destructor never closes it a second time,
    // even when the close fails.
    fd = -1;
    if (CloseFile(closing) != 0)
        return Fail(errno);
    if (RenameFile(temporary, target) != 0)
        return Fail(errno);
    committed = true;
    // The rename itself reaches the disk with the folder.
    SyncFolder(folder);
    return true;
}

} // namespace platform
