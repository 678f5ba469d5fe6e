#include "platform/thread_slot.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
// clang-format on

namespace platform {

ThreadSlot::ThreadSlot(void (*endValue)(void*)) : end(endValue)
{
    // Fiber-local storage calls its callback with a thread's value when the thread ends. It fails
    // only once the process has taken all of its 4,000 slots.
    index = FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(endValue));
}

ThreadSlot::~ThreadSlot()
{
    // Left allocated: FlsFree would end the values of threads still running, and the slots live
    // as long as the program.
}

void* ThreadSlot::Get() const
{
    return index == FLS_OUT_OF_INDEXES ? nullptr : FlsGetValue(index);
}

void ThreadSlot::Set(void* value)
{
    if (index != FLS_OUT_OF_INDEXES)
        FlsSetValue(index, value);
}

} // namespace platform
