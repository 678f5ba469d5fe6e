#include "platform/thread_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> ended{0};
std::atomic<int> endedWrong{0};

void End(void* value)
{
    int* number = static_cast<int*>(value);
    if (*number != 42)
        ++endedWrong;
    delete number;
    ++ended;
}

// Each thread's value is its own and is ended, whole, when the thread ends: the converters and
// transliterators of the text functions live in such slots, one per thread.
TEST(ThreadSlotTest, EndsEachThreadsOwnValueWhenTheThreadEnds)
{
    static platform::ThreadSlot slot(End);
    ended = 0;
    endedWrong = 0;
    std::atomic<int> mixedUp{0};
    for (int round = 0; round < 50; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                if (slot.Get() != nullptr)
                    ++mixedUp;
                int* mine = new int(42);
                slot.Set(mine);
                std::vector<char> other(1000 + static_cast<std::size_t>(round) * 37, 'x'); // the heap moves on
                if (slot.Get() != mine || other.empty())
                    ++mixedUp;
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(mixedUp.load(), 0);
    EXPECT_EQ(ended.load(), 200);
    EXPECT_EQ(endedWrong.load(), 0);
    EXPECT_EQ(slot.Get(), nullptr); // this thread set nothing
}

} // namespace
