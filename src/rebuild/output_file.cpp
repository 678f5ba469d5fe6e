#include "rebuild/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rebuild {

OutputFile::~OutputFile()
{
    if (fd >= 0)
        ::close(fd);
}

bool OutputFile::Fail(int error)
{
    if (osError == 0)
        osError = error != 0 ? error : EIO;
    return false;
}

bool OutputFile::Create(const std::string& filePath, bool startWritingEarly)
{
    path = filePath;
    writeBehind = startWritingEarly;
    // O_NOFOLLOW: a link left under this name must not redirect the write elsewhere.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(errno);
    created = true;
    buffer = std::make_unique<char[]>(kOutputBufferSize);
    return true;
}

bool OutputFile::Flush()
{
    std::size_t done = 0;
    while (done < used) {
        const ssize_t n = ::write(fd, buffer.get() + done, used - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
#ifdef __linux__
    // A failure here only loses the head start.
    if (writeBehind)
        ::sync_file_range(fd, static_cast<off_t>(written), static_cast<off_t>(used), SYNC_FILE_RANGE_WRITE);
#endif
    written += used;
    used = 0;
    return true;
}

char* OutputFile::Reserve(std::size_t n)
{
    if (osError != 0 || fd < 0)
        return nullptr;
    if (kOutputBufferSize - used < n && !Flush())
        return nullptr;
    char* slot = buffer.get() + used;
    used += n;
    return slot;
}

bool OutputFile::Append(const char* bytes, std::size_t n)
{
    while (n > 0) {
        const std::size_t part = n < kOutputBufferSize ? n : kOutputBufferSize;
        char* slot = Reserve(part);
        if (slot == nullptr)
            return false;
        std::memcpy(slot, bytes, part);
        bytes += part;
        n -= part;
    }
    return osError == 0;
}

bool OutputFile::Finish(bool sync, std::optional<int64_t> modifiedNs)
{
    if (fd < 0)
        return Fail(EBADF);
    if (osError == 0)
        Flush();
    if (osError == 0 && modifiedNs) {
        // After the last write, which would set the time again; before the sync, which then
        // takes the time to the disk with the data.
        timespec times[2] = {};
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(*modifiedNs / 1'000'000'000);
        times[1].tv_nsec = static_cast<long>(*modifiedNs % 1'000'000'000);
        if (times[1].tv_nsec < 0) {
            times[1].tv_nsec += 1'000'000'000;
            --times[1].tv_sec;
        }
        if (::futimens(fd, times) != 0)
            Fail(errno);
    }
    if (osError == 0 && sync && ::fsync(fd) != 0)
        Fail(errno);
    // close can be the first to report a failed write on some file systems.
    if (::close(fd) != 0)
        Fail(errno);
    fd = -1;
    return osError == 0;
}

void OutputFile::Discard()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (created)
        ::unlink(path.c_str());
    created = false;
}

} // namespace rebuild
