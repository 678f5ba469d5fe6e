#pragma once

#include <string>
#include <string_view>

namespace store {

// The data folder's lock file. The rebuild holds it exclusively while it renames the four new
// files into place; a reader holds it shared while it opens the files of one set. So a reader
// always gets the old set or the new set whole, never a mix.
inline constexpr std::string_view kLockFileName = "tovane.lock";

// A lock on the lock file of a folder (flock; LockFileEx on Windows), held until destruction.
class FolderLock
{
public:
    enum class Mode
    {
        Shared,    // readers: never creates the lock file
        Exclusive, // creates the lock file when it is missing
        // The rebuild: creates the lock file, so that readers lock from then on, and keeps any
        // other rebuild of the folder waiting (both would write the same new files). Readers
        // are kept out only between LockReadersOut and LetReadersIn.
        Rebuild,
    };

    FolderLock() = default;
    // Waits until the lock is granted. A folder without a lock file (shared) or where it cannot
    // be made (a read-only folder, where no rebuild can write either) is not locked.
    FolderLock(const std::string& folderPath, Mode mode);
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool Held() const { return fd >= 0; }
    // The OS error that kept the lock file from being made or locked; 0 when held or absent.
    int OsError() const { return osError; }
    void Release();

    // Rebuild mode: waits until no reader holds the shared lock and keeps new ones waiting
    // until LetReadersIn; false (with OsError) when that is refused.
    bool LockReadersOut();
    void LetReadersIn();

    // Rebuild mode, readers locked out: marks in the lock file that the data files are being
    // switched, or no longer are; false (with OsError) when that is refused.
    bool MarkSwitch(bool underWay);
    // The mark, found by a holder of the lock whom the rebuild that made it kept out for as long
    // as it switched: that rebuild was cut off part-way.
    bool SwitchMarked() const;

private:
    int fd = -1;
    int osError = 0;
};

} // namespace store
