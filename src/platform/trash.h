#pragma once

#include <string>

namespace platform {

class Trash
{
public:
    virtual ~Trash() = default;
    // Moves the file to the desktop's trash. False when the trash refused it; the file is
    // then left where it was.
    virtual bool MoveToTrash(const std::string& path) = 0;
};

} // namespace platform
