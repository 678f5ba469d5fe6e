#pragma once

#include "platform/trash.h"

#include <string>

namespace platform {

// Windows' Recycle Bin. A file is moved there under the name it has; where its drive keeps no
// Recycle Bin (some network shares), the system deletes it instead, as the desktop trash's
// callers do when it refuses a file.
class RecycleBin final : public Trash
{
public:
    bool MoveToTrash(const std::string& path) override;
    // The Recycle Bin records the name a file is deleted under: the file keeps its second name.
    bool MoveToTrashAs(const std::string& path, const std::string& originalPath) override;
};

} // namespace platform
