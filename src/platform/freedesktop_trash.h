#pragma once

#include "platform/trash.h"

#include <string>

namespace platform {

// The desktop's home trash as freedesktop.org lays it out: $XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash, with the file under files/ and a .trashinfo under info/ that records
// where it came from and when. Only the home trash is used: a file on another file system is
// refused (the move would be a copy), and nothing is ever created beside the file itself.
class FreedesktopTrash final : public Trash
{
public:
    bool MoveToTrash(const std::string& path) override;
    bool MoveToTrashAs(const std::string& path, const std::string& originalPath) override;

    // The folder the trash would use now; empty when neither XDG_DATA_HOME nor a home is known.
    static std::string HomeTrashFolder();
};

} // namespace platform
