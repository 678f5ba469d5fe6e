#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// The list window's work off the window's thread: reading a list, converting it, writing it.
namespace ui {

// How far the running job has come, written by the job and read by the window's timer.
struct JobProgress
{
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
    std::atomic<uint64_t> rows{0}; // of a list being read

    void Reset()
    {
        done.store(0, std::memory_order_relaxed);
        total.store(0, std::memory_order_relaxed);
        rows.store(0, std::memory_order_relaxed);
    }
};

// One job at a time on a thread of its own. A job reports its end itself, through a queued call
// to the window, so it never touches a widget.
class ListWorker
{
public:
    ListWorker() = default;
    ~ListWorker();
    ListWorker(const ListWorker&) = delete;
    ListWorker& operator=(const ListWorker&) = delete;

    // Runs the job on a new thread, after stopping the one before. The job watches the flag it
    // is given and returns soon after it turns true.
    void Start(std::function<void(const std::atomic<bool>& cancel)> job);
    // Asks the running job to stop; returns at once.
    void Cancel() { cancel.store(true, std::memory_order_relaxed); }
    // Asks the running job to stop and waits until it has.
    void Stop();
    bool Running() const { return running.load(std::memory_order_acquire); }

private:
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
};

} // namespace ui
