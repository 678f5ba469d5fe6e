#pragma once

#include <string>
#include <vector>

namespace platform {

// Where the user chose to save, and the filter that was selected when they did.
struct SaveChoice
{
    std::string path;
    std::string filter;
};

// Files the user picks in the desktop's open dialogs, and where they save a list.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows a modal open dialog that starts in the user's download folder, lists the files
    // matching filter (Qt's "説明 (*.zip *.csv)" form) and lets the user pick one file or
    // several. Returns the chosen files' paths, UTF-8, or none when the user cancels.
    virtual std::vector<std::string> ChooseDownloadedFiles(const std::string& caption, const std::string& filter) = 0;

    // Shows a modal open dialog for a list that starts in the user's documents folder (the
    // download folder when there is none). The chosen path, UTF-8, or empty when cancelled.
    virtual std::string ChooseListToOpen(const std::string& caption, const std::string& filter) = 0;
    // Shows a modal save dialog offering the filters (";;" between them, as Qt writes them),
    // starting at suggestedPath. The chosen path and filter; an empty path when cancelled.
    virtual SaveChoice ChooseListToSave(const std::string& caption, const std::string& filters,
                                        const std::string& suggestedPath) = 0;
};

} // namespace platform
