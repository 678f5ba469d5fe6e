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
    // The same for a file that stands under a second name (path) once a new file has taken
    // its own: the trash lists it under originalPath, and restoring puts it back there.
    virtual bool MoveToTrashAs(const std::string& path, const std::string& originalPath) = 0;
};

} // namespace platform
