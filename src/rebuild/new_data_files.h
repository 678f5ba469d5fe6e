#pragma once

#include "rebuild/output_file.h"
#include "rebuild/rebuild.h"
#include "rebuild/rebuild_error.h"
#include "store/data_files.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Trash;
}
namespace store {
class FolderLock;
}

namespace rebuild {

RebuildError WriteError(store::DataFile file, int osError);
RebuildError LockError(int osError);

// The new data files under their temporary names, and the one switch to all of them. Until
// Commit succeeds the destructor puts everything back as it was.
class NewDataFiles
{
public:
    NewDataFiles(const store::DataFolder& dataFolder, const std::vector<store::DataFile>& files);
    NewDataFiles(const NewDataFiles&) = delete;
    NewDataFiles& operator=(const NewDataFiles&) = delete;
    ~NewDataFiles();

    // Only for a file of the list.
    OutputFile& Out(store::DataFile file) { return At(file).out; }

    // Creates every new file; a folder under a data file's name stops the rebuild first.
    RebuildError Create(bool startWritingEarly);

    // Writes out the rest of a file, dates it and, with sync, forces it to the disk, while the
    // rebuild goes on; Finished waits for every file.
    void StartFinish(store::DataFile file, bool sync, int64_t modifiedNs);
    RebuildError Finished();

    // Renames each new file over the old one, all of them while readers are locked out, so that
    // a reader finds the old set or the new one and never a name without a file. The old files
    // then go to the trash.
    RebuildError Commit(platform::Trash& trash, store::FolderLock& hold, bool sync, const std::string& folderPath);

private:
    enum class Kept
    {
        Nothing,    // no old file stood under the data file's name
        SecondName, // the old file has a second name, oldPath
        MovedAside, // the old file stands under oldPath alone
    };

    struct Slot
    {
        store::DataFile file = store::DataFile::Prefecture;
        std::string finalPath;
        std::string newPath;
        std::string oldPath;
        OutputFile out;
        WriteBehind* thread = nullptr;
        Kept kept = Kept::Nothing;
        bool placed = false; // the new file stands under the final name
    };

    Slot& At(store::DataFile file) { return *slots[static_cast<std::size_t>(file)]; }
    RebuildError Switch(store::FolderLock& hold);
    RebuildError ReplaceError(const Slot& slot, int osError);
    RebuildError Abandon(const Slot& slot, int osError);
    // Puts every old file back under its name and removes the new ones. Returns the names of
    // the old files that could not be put back (they stay under their ".old" names).
    std::string RollBack();

    // These outlive the files that use them. The big files each have one, so that a file's
    // writes never wait behind the sync of another; the small ones share the index's. The
    // office files have theirs to themselves, since they are written on a thread of their own:
    // a WriteBehind takes its jobs from one thread. The towns' readings are written beside the
    // area rows, on a thread of their own.
    store::DataFolder folder;
    WriteBehind areaWriteBehind;
    WriteBehind readingWriteBehind;
    WriteBehind officeWriteBehind;
    WriteBehind indexWriteBehind;
    std::array<std::unique_ptr<Slot>, store::kDataFileKinds> slots; // by DataFile; null when not written
    std::vector<Slot*> order;                                       // the files in the order given
    bool committed = false;
    bool rolledBack = false;
};

} // namespace rebuild
