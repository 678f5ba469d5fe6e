#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rebuild {

// A thread that does the system calls of the new files (write, the early write-out, the date,
// the sync, the close) in the order they are handed to it, while the rebuild goes on making
// records. It starts with the first buffer written out, so small files never wait for a
// thread; where none can be started, each job runs at once on the caller's thread.
class WriteBehind
{
public:
    WriteBehind() = default;
    ~WriteBehind(); // runs every job handed over, then ends the thread
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands a job over, starting the thread when start is true and it has not started yet;
    // a job that finds no thread runs at once. Its ticket tells when it is done.
    uint64_t Run(std::function<void()> job, bool start);
    // Waits until the job of the ticket (and every one before it) has run.
    void WaitFor(uint64_t ticket);

private:
    void Work();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    uint64_t handedOver = 0;
    uint64_t done = 0;
    bool stopping = false;
    bool startFailed = false;
    std::thread worker;
};

// A new data file written front to back through two buffers: one is filled while the other is
// written out on the write-behind thread (or at once, without one). The first failed system
// call is kept; every later write is skipped, so callers check Failed() at their own pace.
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file at path; false (with OsError()) when that is refused. With
    // startWritingEarly each part written is handed on to the disk at once, without waiting,
    // so that a sync at the end has little left to wait for.
    bool Create(const std::string& path, bool startWritingEarly = false, WriteBehind* writer = nullptr);
    // Room for n bytes (n at most the buffer size) that the caller fills at once; nullptr once
    // a write has failed.
    char* Reserve(std::size_t n);
    bool Append(const char* bytes, std::size_t n);
    // Writes out what is buffered, gives the file the modification time (nanoseconds since
    // 1970) when there is one, optionally forces it to the disk, and closes the file: started
    // by StartFinish, waited for by WaitFinished (false, with OsError, on a failure).
    void StartFinish(bool sync, std::optional<int64_t> modifiedNs = std::nullopt);
    bool WaitFinished();
    bool Finish(bool sync, std::optional<int64_t> modifiedNs = std::nullopt)
    {
        StartFinish(sync, modifiedNs);
        return WaitFinished();
    }
    // Closes and removes the file, whatever state it is in.
    void Discard();

    bool Failed() const { return osError.load() != 0; }
    int OsError() const { return osError.load(); }
    const std::string& Path() const { return path; }

private:
    // Hands the filled buffer over and takes the other one, once it is free.
    bool Flush();
    uint64_t Hand(std::function<void()> job, bool startThread);
    void WaitForAll();
    bool Fail(int error);
    bool WriteOut(const char* bytes, std::size_t size, std::size_t offset);

    std::string path;
    int fd = -1;
    bool created = false;
    bool finishing = false;
    WriteBehind* writer = nullptr;
    std::unique_ptr<char[]> buffers[2];
    uint64_t handedIn[2] = {0, 0}; // the ticket of each buffer's last write
    int current = 0;
    std::size_t used = 0;
    std::size_t written = 0; // bytes handed over before the current buffer
    uint64_t lastTicket = 0;
    bool writeBehind = false;
    std::atomic<int> osError{0};
};

inline constexpr std::size_t kOutputBufferSize = std::size_t{256} << 10;

} // namespace rebuild
