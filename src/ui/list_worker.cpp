/*
 * Runs one cancellable job at a time on a thread of its own. Start joins any earlier job first,
 * and Stop cancels and then joins.
 */
#include "ui/list_worker.h"

#include <utility>

namespace ui {

ListWorker::~ListWorker()
{
    Stop();
}

void ListWorker::Start(std::function<void(const std::atomic<bool>& cancel)> job)
{
    Stop();
    cancel.store(false, std::memory_order_relaxed);
    // This is set before the thread exists, so Running() is already true when Start returns.
    running.store(true, std::memory_order_release);
    thread = std::thread([this, work = std::move(job)] {
        work(cancel);
        running.store(false, std::memory_order_release);
    });
}

void ListWorker::Stop()
{
    if (!thread.joinable())
        return;
    Cancel();
    thread.join();
}

} // namespace ui
