/*
 * Writes new data files through two alternating buffers, handing each filled buffer and then a
 * finishing job (time, sync, close) to a WriteBehind queue, or running them inline when there is
 * no writer or no thread. WriteBehind gives jobs consecutive tickets and counts finished ones in
 * done; since its one worker runs them first in, first out, done >= ticket means that job and
 * every earlier one have run. OutputFile keeps the first failure in an atomic the worker also
 * sets. Callers Reserve or Append, then StartFinish and WaitFinished, or Discard.
 */
#include "rebuild/output_file.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace rebuild {

WriteBehind::~WriteBehind()
{
    {
        const std::lock_guard<std::mutex> guard(mutex);
        // Work leaves its loop only once the queue is empty as well, so jobs queued before this
        // still run before the join.
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

uint64_t WriteBehind::Run(std::function<void()> job, bool start)
{
    if (start && !worker.joinable() && !startFailed) {
        try {
            worker = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            startFailed = true; // jobs then run on the caller's thread
        }
    }
    if (!worker.joinable()) {
        job();
        // Without a thread, done is kept equal to handedOver, so counting stays right if a later
        // Run starts the thread.
        return done = ++handedOver;
    }
    uint64_t ticket = 0;
    {
        const std::lock_guard<std::mutex> guard(mutex);
        jobs.push_back(std::move(job));
        ticket = ++handedOver;
    }
    changed.notify_all();
    return ticket;
}

void WriteBehind::WaitFor(uint64_t ticket)
{
    if (!worker.joinable())
        return; // every job ran at once
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done >= ticket; });
}

void WriteBehind::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return !jobs.empty() || stopping; });
        if (jobs.empty())
            return;
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        // The lock is dropped while the job runs so that Run can keep queueing new jobs meanwhile.
        lock.unlock();
        job();
        lock.lock();
        ++done;
        changed.notify_all();
    }
}

OutputFile::~OutputFile()
{
    // Queued jobs hold this object and pointers into its buffers, so they must finish before
    // either is freed.
    WaitForAll();
    if (fd >= 0 && !finishing)
        platform::CloseFile(fd);
}

bool OutputFile::Fail(int error)
{
    int none = 0;
    // Only the first failure is stored; an errno of 0 becomes EIO so that Failed() still reports
    // the failure.
    osError.compare_exchange_strong(none, error != 0 ? error : EIO);
    return false;
}

bool OutputFile::Create(const std::string& filePath, bool startWritingEarly, WriteBehind* writeBehindThread)
{
    path = filePath;
    writeBehind = startWritingEarly;
    writer = writeBehindThread;
    // A link left under this name must not redirect the write elsewhere (OpenFor::Writing).
    fd = platform::OpenFile(path, platform::OpenFor::Writing);
    if (fd < 0)
        return Fail(errno);
    created = true;
    buffers[0] = std::make_unique_for_overwrite<char[]>(kOutputBufferSize); // the second with the first flush
    return true;
}

uint64_t OutputFile::Hand(std::function<void()> job, bool start)
{
    if (writer == nullptr) {
        job();
        // Ticket 0 means nothing to wait for; WaitForAll and Flush skip it.
        return 0;
    }
    lastTicket = writer->Run(std::move(job), start);
    return lastTicket;
}

void OutputFile::WaitForAll()
{
    if (writer != nullptr && lastTicket != 0)
        writer->WaitFor(lastTicket);
}

bool OutputFile::WriteOut(const char* bytes, std::size_t size, std::size_t offset)
{
    if (osError.load() != 0)
        return false;
    // WriteAll writes at the file's current position, so jobs must run in handing order; the
    // offset only tells StartWriteBack which range to push.
    if (!platform::WriteAll(fd, bytes, size))
        return Fail(errno);
    if (writeBehind)
        platform::StartWriteBack(fd, static_cast<int64_t>(offset), static_cast<int64_t>(size));
    return true;
}

bool OutputFile::Flush()
{
    // Pointer, size and offset are copied into the job because used, written and current change
    // right after it is handed over.
    const char* bytes = buffers[current].get();
    const std::size_t size = used;
    const std::size_t offset = written;
    handedIn[current] = Hand([this, bytes, size, offset] { WriteOut(bytes, size, offset); }, true);
    written += used;
    used = 0;
    current = 1 - current;
    if (!buffers[current])
        buffers[current] = std::make_unique_for_overwrite<char[]>(kOutputBufferSize);
    // The buffer about to be refilled may still be queued for writing: buffer 0 handed as ticket
    // 1, buffer 1 as ticket 2, and switching back to 0 waits for ticket 1.
    if (writer != nullptr && handedIn[current] != 0)
        writer->WaitFor(handedIn[current]);
    return osError.load() == 0;
}

char* OutputFile::Reserve(std::size_t n)
{
    if (osError.load() != 0 || fd < 0 || finishing)
        return nullptr;
    // Precondition: n is at most kOutputBufferSize, or the fresh buffer still lacks room.
    if (kOutputBufferSize - used < n && !Flush())
        return nullptr;
    char* slot = buffers[current].get() + used;
    used += n;
    return slot;
}

bool OutputFile::Append(const char* bytes, std::size_t n)
{
    while (n > 0) {
        // Each piece fits one buffer; Reserve flushes the buffer first when the piece does not fit
        // in what is left.
        const std::size_t part = n < kOutputBufferSize ? n : kOutputBufferSize;
        char* slot = Reserve(part);
        if (slot == nullptr)
            return false;
        std::memcpy(slot, bytes, part);
        bytes += part;
        n -= part;
    }
    return osError.load() == 0;
}

void OutputFile::StartFinish(bool sync, std::optional<int64_t> modifiedNs)
{
    if (fd < 0 || finishing) {
        Fail(EBADF);
        return;
    }
    finishing = true;
    if (used > 0) {
        // A file of less than one buffer is written where the thread has not started.
        const char* bytes = buffers[current].get();
        const std::size_t size = used;
        const std::size_t offset = written;
        Hand([this, bytes, size, offset] { WriteOut(bytes, size, offset); }, false);
        written += used;
        used = 0;
    }
    Hand(
        [this, sync, modifiedNs] {
            // After the last write, which would set the time again; before the sync, which then
            // takes the time to the disk with the data.
            if (osError.load() == 0 && modifiedNs && platform::SetModifiedTime(fd, *modifiedNs) != 0)
                Fail(errno);
            if (osError.load() == 0 && sync && platform::SyncFile(fd) != 0)
                Fail(errno);
            // close can be the first to report a failed write on some file systems.
            if (platform::CloseFile(fd) != 0)
                Fail(errno);
        },
        false);
}

bool OutputFile::WaitFinished()
{
    WaitForAll();
    // The finishing job owns the close, so the descriptor is forgotten here and neither Discard
    // nor the destructor closes it again.
    if (finishing)
        fd = -1; // closed by the finishing job
    return osError.load() == 0;
}

void OutputFile::Discard()
{
    WaitForAll();
    if (finishing)
        fd = -1;
    if (fd >= 0)
        platform::CloseFile(fd);
    fd = -1;
    if (created)
        platform::RemoveFile(path);
    created = false;
}

} // namespace rebuild
