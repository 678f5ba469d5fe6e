#include "platform/thread_slot.h"

#include <vector>

namespace platform {
namespace {

struct Value
{
    const ThreadSlot* slot;
    void (*end)(void*);
    void* value;
};

// The calling thread's pointers, each ended by its slot's function when the thread ends (and at
// the program's end for the main thread).
struct Held
{
    std::vector<Value> values;
    ~Held()
    {
        for (const Value& held : values)
            if (held.value != nullptr)
                held.end(held.value);
    }
};
thread_local Held held;

} // namespace

ThreadSlot::ThreadSlot(void (*endValue)(void*)) : end(endValue) {}

ThreadSlot::~ThreadSlot() = default;

void* ThreadSlot::Get() const
{
    for (const Value& value : held.values)
        if (value.slot == this)
            return value.value;
    return nullptr;
}

void ThreadSlot::Set(void* value)
{
    for (Value& own : held.values)
        if (own.slot == this) {
            own.value = value;
            return;
        }
    held.values.push_back({this, end, value});
}

} // namespace platform
