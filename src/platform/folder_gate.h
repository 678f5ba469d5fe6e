#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Lets one program at a time through a piece of work on a folder (the first start's build of the
// data): a second one waits at the gate until the first has left it. Held on the folder itself,
// not on a file in it, so that it never meets the rebuild's own locks and leaves nothing behind.
// A folder that cannot be opened is not guarded.
class FolderGate
{
public:
    explicit FolderGate(const std::string& folderPath);
    ~FolderGate();
    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

private:
    intptr_t held = -1; // a descriptor, or on Windows a mutex
};

} // namespace platform
