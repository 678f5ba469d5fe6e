#pragma once

#include "rebuild/rebuild.h"
#include "store/data_files.h"

#include <string>
#include <vector>

namespace platform {
class EventPump;
class Feedback;
class FileChooser;
class Trash;
} // namespace platform

// データ更新: the post office's files turned into the data the window shows, from the files the
// user chooses or drops, or (郵便番号ファイル更新) those in the data folder.
namespace ui {

struct ChangeList;

// What an update asks of the desktop.
struct UpdateServices
{
    platform::Feedback& feedback;
    platform::FileChooser& fileChooser;
    platform::Trash& trash;
    platform::EventPump& eventPump;
};

// What an update asks of the window.
class UpdateFace
{
public:
    virtual ~UpdateFace() = default;
    // The new data is in place: the window starts up over it, before the message says what it is.
    virtual void ShowNewData() = 0;
    // The user asked to see the codes the update changed.
    virtual void ShowChanges(const ChangeList& changes) = 0;
};

// The files dropped on the window that an update takes: one or two local files (an empty path
// is none, such as a web address) named as the post office's zips or CSVs are. Anything else is
// no update, and gives none.
std::vector<std::string> DroppedSources(const std::vector<std::string>& localPaths);

// One update, from its start to the message that ends it. Each runs under the hourglass; a file
// of an older edition than the data in use is read only when the user answers the question
// about it with はい. Every failure is told and leaves the data as it was; a finished update
// starts the window up over the new data and tells what it is, offering the list of the codes
// it changed.
class Update
{
public:
    // historySeed: the history an installed program ships, which a folder without one starts
    // from; empty: none.
    Update(const store::DataFolder& folder, std::string historySeed, UpdateServices services, UpdateFace& face);

    // データ更新: from the files the user picks in the file chooser; nothing when cancelled.
    void FromChooser();
    // From files dropped on the window (DroppedSources).
    void FromFiles(const std::vector<std::string>& sources);
    // 郵便番号ファイル更新: from the data folder's files; where it holds none, from the files the
    // user picks.
    void FromDataFolder();

private:
    // The files picked; none when cancelled or more than two were picked (said so).
    std::vector<std::string> ChooseSources();
    rebuild::RebuildResult Rebuild(const std::vector<std::string>& sources, bool allowOlder);
    // The rebuild, asking first when a file is an older edition; nothing when the user answered
    // いいえ to that.
    std::optional<rebuild::RebuildResult> RebuildAsking(const std::vector<std::string>& sources);
    void Finish(const std::optional<rebuild::RebuildResult>& result);

    const store::DataFolder& folder;
    std::string historySeed;
    UpdateServices services;
    UpdateFace& face;
};

// Opens the list of the folder's last changes in the window, or says why henko.dat cannot be read.
void ShowLastChanges(const store::DataFolder& folder, platform::Feedback& feedback, UpdateFace& face);

} // namespace ui
