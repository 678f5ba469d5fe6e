#pragma once

namespace platform {

// One pointer per thread, handed to `end` when its thread ends (never a null one). On POSIX this
// is a thread_local object's destructor; on Windows the system's fiber-local storage, because
// MinGW's thread_local frees an ending thread's storage before it runs the destructors that read
// it.
class ThreadSlot
{
public:
    explicit ThreadSlot(void (*end)(void* value));
    ~ThreadSlot();
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    // The calling thread's pointer; nullptr until Set on this thread.
    void* Get() const;
    void Set(void* value);

private:
    void (*end)(void*);
    unsigned long index = 0; // Windows' slot
};

} // namespace platform
