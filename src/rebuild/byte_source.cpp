/*
 * Supplies a source's bytes through ByteSource, either straight from a file descriptor or through
 * a read-ahead wrapper that reads the inner source on a worker thread. OpenFileSource opens and
 * checks the file and stores its date and size in the origin. ReadAhead wraps any source and falls
 * back to the unwrapped one when no thread starts. The worker fills a ring of four 256 KiB chunks
 * in order while the caller drains them in the same order, the two sharing one mutex and one
 * condition variable. A failure or the end is stored in the last chunk filled, and the worker then
 * stops.
 */
#include "rebuild/byte_source.h"

#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace rebuild {
namespace {

RebuildError SourceError(RebuildErrorKind kind, const SourceOrigin& origin, int osError)
{
    RebuildError error;
    error.kind = kind;
    error.fileName = origin.fileName;
    error.entryName = origin.entryName;
    error.osError = osError;
    return error;
}

class FileSource final : public ByteSource
{
public:
    // Takes ownership of an already open descriptor, which the destructor closes.
    FileSource(int openFd, SourceOrigin from) : fd(openFd) { origin = std::move(from); }
    ~FileSource() override { platform::CloseFile(fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool Read(char* to, std::size_t n, std::size_t& count, RebuildError& error) override
    {
        // One read may return fewer than n bytes; only a count of 0 marks the end.
        const int64_t got = platform::ReadSome(fd, to, n);
        if (got < 0) {
            error = SourceError(RebuildErrorKind::SourceUnreadable, origin, errno);
            return false;
        }
        count = static_cast<std::size_t>(got);
        return true;
    }

private:
    int fd;
};

// Chunks go from the reading thread to the caller through a small ring; the thread waits
// when all are full, the caller when all are empty.
class ReadAheadSource final : public ByteSource
{
public:
    // The inner source's origin is copied so callers see the same names, date and size. All four
    // buffers are allocated up front without zeroing, because the worker overwrites each one
    // before the caller reads it.
    explicit ReadAheadSource(std::unique_ptr<ByteSource> source) : inner(std::move(source))
    {
        origin = inner->Origin();
        for (Chunk& chunk : ring)
            chunk.bytes = std::make_unique_for_overwrite<char[]>(kChunkSize);
    }
    // Setting stopping under the mutex and waking every waiter lets a worker blocked on a full
    // ring return. The join must finish before the ring and the inner source it uses are
    // destroyed.
    ~ReadAheadSource() override
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    // The worker captures this, so the object must stay where it is; ReadAhead holds it by
    // unique_ptr. std::thread reports a failed start as std::system_error.
    bool Start()
    {
        try {
            worker = std::thread([this] { Fill(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // Used only when Start failed: no worker has touched the inner source, so it is handed back
    // unread.
    std::unique_ptr<ByteSource> TakeInner() { return std::move(inner); }

    bool Read(char* to, std::size_t n, std::size_t& count, RebuildError& error) override
    {
        count = 0;
        while (count < n) {
            Chunk& chunk = ring[head];
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The flags are read after the lock is released. This holds because the worker
                // rewrites this chunk only after the caller clears full.
                changed.wait(lock, [&] { return chunk.full; });
            }
            if (taken < chunk.size) {
                // Example: with n = 100 and 30 bytes left in the chunk, 30 are copied; the loop
                // then releases the chunk and waits on the next one for the other 70.
                const std::size_t part = std::min(n - count, chunk.size - taken);
                std::memcpy(to + count, chunk.bytes.get() + taken, part);
                taken += part;
                count += part;
                continue;
            }
            // The bytes before a failure or the end go first; both then stay for every later call.
            if (chunk.failed && count == 0) {
                error = chunk.error;
                return false;
            }
            // head is not advanced here, so every later call lands on this same chunk with nothing
            // left to copy.
            if (chunk.failed || chunk.end)
                return true;
            taken = 0;
            // taken is reset so the next chunk is read from its start. Clearing full lets a worker
            // waiting on this chunk refill it.
            head = (head + 1) % kChunks;
            {
                const std::lock_guard<std::mutex> guard(mutex);
                chunk.full = false;
            }
            changed.notify_all();
        }
        return true;
    }

private:
    // 256 << 10 is 262144 bytes per chunk, 1 MiB across the ring.
    static constexpr std::size_t kChunkSize = std::size_t{256} << 10;
    static constexpr std::size_t kChunks = 4;

    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        bool full = false; // handed to the caller, who has not used it up yet
        bool end = false;  // the source ends after these bytes
        bool failed = false;
        RebuildError error;
    };

    void Fill()
    {
        // tail walks the ring in the same order as head, so chunks reach the caller in the order
        // they were read.
        for (std::size_t tail = 0;; tail = (tail + 1) % kChunks) {
            Chunk& chunk = ring[tail];
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A chunk is refilled only after the caller has released it. stopping lets the
                // destructor end the worker even while the ring is full.
                changed.wait(lock, [&] { return !chunk.full || stopping; });
                if (stopping)
                    return;
            }
            // Only the last chunk is short, so the caller never waits for a chunk in vain.
            std::size_t size = 0;
            bool failed = false;
            bool end = false;
            while (size < kChunkSize && !failed && !end) {
                std::size_t got = 0;
                // The inner source writes its error straight into the chunk; the caller looks at
                // it only after failed is published under the mutex.
                failed = !inner->Read(chunk.bytes.get() + size, kChunkSize - size, got, chunk.error);
                end = !failed && got == 0;
                size += got;
            }
            {
                const std::lock_guard<std::mutex> guard(mutex);
                chunk.size = size;
                chunk.end = end;
                chunk.failed = failed;
                // full is set under the same lock as size, end and failed, so the caller sees all
                // four together.
                chunk.full = true;
            }
            changed.notify_all();
            // The final chunk stays full for good, which is what makes every later Read see the
            // end or the failure.
            if (end || failed)
                return;
        }
    }

    std::unique_ptr<ByteSource> inner;
    std::array<Chunk, kChunks> ring;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::size_t head = 0;  // the chunk the caller reads
    std::size_t taken = 0; // bytes of it the caller has taken
    std::thread worker;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, const std::string& fileName, RebuildError& error)
{
    SourceOrigin origin;
    origin.fileName = fileName;
    const int fd = platform::OpenFile(path, platform::OpenFor::Reading);
    if (fd < 0) {
        // errno is saved before any further call. A missing file or a missing folder on the path
        // counts as SourceMissing; every other failure counts as unreadable.
        const int openError = errno;
        error = SourceError(openError == ENOENT || openError == ENOTDIR ? RebuildErrorKind::SourceMissing
                                                                        : RebuildErrorKind::SourceUnreadable,
                            origin, openError);
        return nullptr;
    }
    platform::FileStatus status;
    if (!platform::StatusOf(fd, status) || !status.Regular()) {
        // A folder is reported as EISDIR. The code is taken before CloseFile runs.
        const int statError = status.Folder() ? EISDIR : errno;
        platform::CloseFile(fd);
        error = SourceError(RebuildErrorKind::SourceUnreadable, origin, statError);
        return nullptr;
    }
    // Date and size come from the open descriptor, so they describe the very file that is read.
    origin.modifiedNs = status.modifiedNs;
    origin.size = static_cast<uint64_t>(status.size);
    return std::make_unique<FileSource>(fd, std::move(origin));
}

std::unique_ptr<ByteSource> ReadAhead(std::unique_ptr<ByteSource> inner)
{
    auto ahead = std::make_unique<ReadAheadSource>(std::move(inner));
    // With no worker to join, the wrapper is destroyed harmlessly and the inner source is returned
    // unwrapped.
    if (!ahead->Start())
        return ahead->TakeInner();
    return ahead;
}

} // namespace rebuild
