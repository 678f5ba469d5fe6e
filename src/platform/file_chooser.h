#pragma once

#include <string>
#include <vector>

namespace platform {

// Files the user picks in the desktop's open dialog.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows a modal open dialog that starts in the user's download folder, lists the files
    // matching filter (Qt's "説明 (*.zip *.csv)" form) and lets the user pick one file or
    // several. Returns the chosen files' paths, UTF-8, or none when the user cancels.
    virtual std::vector<std::string> ChooseDownloadedFiles(const std::string& caption, const std::string& filter) = 0;
};

} // namespace platform
