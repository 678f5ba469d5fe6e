#include "rebuild/new_data_files.h"

#include "platform/files.h"
#include "platform/trash.h"
#include "store/folder_lock.h"

#include <cerrno>

namespace rebuild {

RebuildError WriteError(store::DataFile file, int osError)
{
    RebuildError error;
    error.kind = RebuildErrorKind::CannotWrite;
    error.fileName = std::string(store::FileName(file));
    error.osError = osError;
    return error;
}

RebuildError LockError(int osError)
{
    RebuildError error;
    error.kind = RebuildErrorKind::CannotLock;
    error.fileName = std::string(store::kLockFileName);
    error.osError = osError;
    return error;
}

NewDataFiles::NewDataFiles(const store::DataFolder& dataFolder, const std::vector<store::DataFile>& files)
    : folder(dataFolder)
{
    for (store::DataFile file : files) {
        auto slot = std::make_unique<Slot>();
        slot->file = file;
        slot->finalPath = dataFolder.PathOf(file);
        slot->newPath = slot->finalPath + std::string(kNewFileSuffix);
        slot->oldPath = slot->finalPath + std::string(kOldFileSuffix);
        switch (file) {
        case store::DataFile::Prefecture:
        case store::DataFile::City:
        case store::DataFile::Postcode:
            slot->thread = &areaWriteBehind;
            break;
        case store::DataFile::Office:
        case store::DataFile::OfficeIndex:
            slot->thread = &officeWriteBehind;
            break;
        case store::DataFile::Index:
        case store::DataFile::Retired:
        case store::DataFile::Changes:
            slot->thread = &indexWriteBehind;
            break;
        }
        order.push_back(slot.get());
        slots[static_cast<std::size_t>(file)] = std::move(slot);
    }
}

NewDataFiles::~NewDataFiles()
{
    RollBack();
}

RebuildError NewDataFiles::Create(bool startWritingEarly)
{
    for (Slot* slot : order) {
        // Only a file (or a link) can be replaced; a folder under a data file's name stops
        // the rebuild before anything is written.
        platform::FileStatus status;
        if (platform::StatusOfLink(slot->finalPath, status) && !status.Regular() &&
            status.type != platform::FileStatus::Type::Link)
            return ReplaceError(*slot, EISDIR);
        if (!slot->out.Create(slot->newPath, startWritingEarly, slot->thread))
            return WriteError(slot->file, slot->out.OsError());
    }
    return {};
}

void NewDataFiles::StartFinish(store::DataFile file, bool sync, int64_t modifiedNs)
{
    At(file).out.StartFinish(sync, modifiedNs);
}

RebuildError NewDataFiles::Finished()
{
    RebuildError error;
    for (Slot* slot : order)
        if (!slot->out.WaitFinished() && !error)
            error = WriteError(slot->file, slot->out.OsError());
    return error;
}

RebuildError NewDataFiles::Commit(platform::Trash& trash, store::FolderLock& hold, bool sync,
                                  const std::string& folderPath)
{
    if (!hold.LockReadersOut())
        return LockError(hold.OsError());
    RebuildError error = Switch(hold);
    hold.LetReadersIn();
    if (error)
        return error;
    // Makes the renames themselves durable. A failure leaves the new set in place; only a cut
    // before the disk has the folder could bring the old set back, which is whole as well.
    if (sync)
        platform::SyncFolder(folderPath);
    for (Slot* slot : order)
        if (slot->kept != Kept::Nothing && !trash.MoveToTrashAs(slot->oldPath, slot->finalPath))
            platform::RemoveFile(slot->oldPath);
    return {};
}

RebuildError NewDataFiles::Switch(store::FolderLock& hold)
{
    // A switch that an earlier rebuild left cut off is undone first, over every data file it may
    // have switched (not only those this rebuild writes): its old set goes back under the data
    // files' names, and no second name is left that a reader could take for one of this switch.
    const bool cutOff = hold.SwitchMarked();
    for (std::size_t i = 0; i < store::kDataFileKinds; ++i) {
        const auto file = static_cast<store::DataFile>(i);
        const std::string finalPath = folder.PathOf(file);
        const std::string oldPath = finalPath + std::string(store::kOldFileSuffix);
        if (cutOff && platform::RenameFile(oldPath, finalPath) != 0 && errno != ENOENT) {
            RebuildError error;
            error.kind = RebuildErrorKind::CannotReplace;
            error.fileName = std::string(store::FileName(file));
            error.osError = errno;
            return error;
        }
        platform::RemoveFile(oldPath); // also left by a rebuild that was cut off before the trash
    }
    // Should this rebuild be cut off before the mark is taken away, readers take the old files
    // under their second names.
    if (!hold.MarkSwitch(true))
        return LockError(hold.OsError());
    auto abandon = [&](const Slot& slot, int osError) {
        RebuildError error = Abandon(slot, osError);
        if (error.detail.empty())
            hold.MarkSwitch(false);
        return error;
    };
    // Until every new file stands, each old file keeps a name to go back to: a second name
    // (hard link) beside it, or where the file system has none (or, as on Windows, a name whose
    // file a reader holds open cannot be replaced), the file moved aside.
    for (Slot* slot : order) {
        platform::FileStatus status;
        if (!platform::StatusOfLink(slot->finalPath, status))
            continue;
        if (platform::AddName(slot->finalPath, slot->oldPath) == 0) {
            slot->kept = Kept::SecondName;
            continue;
        }
        if (platform::RenameFile(slot->finalPath, slot->oldPath) != 0)
            return abandon(*slot, errno);
        slot->kept = Kept::MovedAside;
    }
    for (Slot* slot : order) {
        if (platform::RenameFile(slot->newPath, slot->finalPath) != 0)
            return abandon(*slot, errno);
        slot->placed = true;
    }
    committed = true;
    // A mark that cannot be taken away only has readers take the old files until the trash has
    // them.
    hold.MarkSwitch(false);
    return {};
}

RebuildError NewDataFiles::ReplaceError(const Slot& slot, int osError)
{
    RebuildError error;
    error.kind = RebuildErrorKind::CannotReplace;
    error.fileName = std::string(store::FileName(slot.file));
    error.osError = osError;
    return error;
}

RebuildError NewDataFiles::Abandon(const Slot& slot, int osError)
{
    RebuildError error = ReplaceError(slot, osError);
    error.detail = RollBack();
    return error;
}

std::string NewDataFiles::RollBack()
{
    std::string notRestored;
    if (committed || rolledBack)
        return notRestored;
    rolledBack = true;
    for (Slot* slot : order) {
        if (slot->kept != Kept::Nothing) {
            // Before its new file was placed both names are still the same file; rename
            // then does nothing and the unlink drops the second name.
            if (platform::RenameFile(slot->oldPath, slot->finalPath) == 0)
                platform::RemoveFile(slot->oldPath);
            else
                notRestored += (notRestored.empty() ? "" : "、") + std::string(store::FileName(slot->file));
        } else if (slot->placed) {
            platform::RemoveFile(slot->finalPath);
        }
        if (!slot->placed)
            slot->out.Discard();
    }
    return notRestored;
}

} // namespace rebuild
