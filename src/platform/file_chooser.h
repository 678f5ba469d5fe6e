#pragma once

#include <string>

namespace platform {

// Where the user chose to save, and the filter that was selected when they did.
struct SaveChoice
{
    std::string path;
    std::string filter;
};

// A file the user picks in the desktop's open dialog.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows a modal open dialog that starts in the user's download folder and lists the files
    // matching filter (Qt's "説明 (*.zip *.csv)" form). Returns the chosen file's path, UTF-8, or
    // an empty string when the user cancels.
    virtual std::string ChooseDownloadedFile(const std::string& caption, const std::string& filter) = 0;

    // Shows a modal open dialog for a list that starts in the user's documents folder (the
    // download folder when there is none). The chosen path, UTF-8, or empty when cancelled.
    virtual std::string ChooseListToOpen(const std::string& caption, const std::string& filter) = 0;
    // Shows a modal save dialog offering the filters (";;" between them, as Qt writes them),
    // starting at suggestedPath. The chosen path and filter; an empty path when cancelled.
    virtual SaveChoice ChooseListToSave(const std::string& caption, const std::string& filters,
                                        const std::string& suggestedPath) = 0;
};

} // namespace platform
