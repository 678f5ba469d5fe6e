#pragma once

#include <string>

namespace platform {

// A file the user picks in the desktop's open dialog.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows a modal open dialog that starts in the user's download folder and lists the files
    // matching filter (Qt's "説明 (*.zip *.csv)" form). Returns the chosen file's path, UTF-8, or
    // an empty string when the user cancels.
    virtual std::string ChooseDownloadedFile(const std::string& caption, const std::string& filter) = 0;
};

} // namespace platform
