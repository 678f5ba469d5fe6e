/*
 * Maps each data file kind to its file name and record size, and gives the data folder's pinned
 * view. Pin opens every kind's file at once under the folder's shared lock, so later read-only
 * opens through DataFiles, the record counts and the modified dates all see that one set; an
 * unpinned folder goes to the files by name each time. Identity and IsNewSet compare the device
 * and inode of the four area files to tell whether a rebuild has since put a new set in place.
 * DataFiles holds one RecordFile per kind and opens them by mode or one at a time.
 */
#include "store/data_files.h"

#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/places.h"
#include "store/folder_lock.h"
#include "store/office_records.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

namespace store {

std::string_view FileName(DataFile file)
{
    switch (file) {
    case DataFile::Prefecture:
        return "fuken.dat";
    case DataFile::City:
        return "city.dat";
    case DataFile::Postcode:
        return "ubinno.dat";
    case DataFile::Index:
        return "ubinind.dat";
    case DataFile::Office:
        return "jigyosyo.dat";
    case DataFile::OfficeIndex:
        return "jigyoind.dat";
    case DataFile::Retired:
        return "haishi.dat";
    case DataFile::Changes:
        return "henko.dat";
    }
    return {};
}

int32_t RecordSize(DataFile file)
{
    switch (file) {
    case DataFile::Prefecture:
        return kPrefectureRecordSize;
    case DataFile::City:
        return kCityRecordSize;
    case DataFile::Postcode:
        return kPostcodeRecordSize;
    case DataFile::Index:
    case DataFile::OfficeIndex:
        return kIndexRecordSize;
    case DataFile::Office:
        return kOfficeRecordSize;
    case DataFile::Retired:
        return kRetiredRecordSize;
    case DataFile::Changes:
        return kChangeRecordSize;
    }
    // A kind not listed above gets 1, which keeps the division in CountRecords from being by zero.
    return 1;
}

DataFolder::DataFolder(std::string folder) : path(std::move(folder))
{
    // An empty folder means the current one; otherwise a separator is added so PathOf can append a
    // bare file name, e.g. "data" becomes "data/".
    if (path.empty())
        path = "./";
    else if (!platform::IsSeparator(path.back()))
        path.push_back('/');
}

DataFolder::PinnedFiles::~PinnedFiles()
{
    for (const PinnedFile& file : files)
        if (file.fd >= 0)
            platform::CloseFile(file.fd);
}

DataFolder DataFolder::Pin() const
{
    // The copy shares only the path with this folder; its pinned set is filled below.
    DataFolder copy(path);
    auto files = std::make_shared<PinnedFiles>();
    {
        // The shared lock keeps a rebuild from renaming files while the loop opens them, and it is
        // released at the end of this block, once every descriptor is held.
        const FolderLock lock(path, FolderLock::Mode::Shared);
        // Some new files may stand in place already; the old set stands whole with each file the
        // switch reached under its second name.
        const bool switchCutOff = lock.SwitchMarked();
        for (std::size_t i = 0; i < kDataFileKinds; ++i) {
            PinnedFile& pinnedFile = files->files[i];
            const std::string filePath = PathOf(static_cast<DataFile>(i));
            // After a cut-off switch the ".old" name is tried first; a file with no such name
            // falls back to its plain name.
            if (switchCutOff)
                pinnedFile.fd = platform::OpenFile(filePath + std::string(kOldFileSuffix), platform::OpenFor::Reading);
            if (pinnedFile.fd < 0)
                pinnedFile.fd = platform::OpenFile(filePath, platform::OpenFor::Reading);
            // The errno is kept so that OpenPinned can report why this file could not be opened,
            // since its fd stays -1.
            if (pinnedFile.fd < 0)
                pinnedFile.openError = errno;
        }
    }
    // Identities are read from the held descriptors, outside the lock, so they describe the pinned
    // files whatever has been renamed since.
    for (PinnedFile& pinnedFile : files->files)
        pinnedFile.identity = IdentityOfDescriptor(pinnedFile.fd);
    copy.pinned = std::move(files);
    return copy;
}

SetIdentity DataFolder::Identity() const
{
    SetIdentity identity;
    for (DataFile file : kAllDataFiles) {
        const auto i = static_cast<std::size_t>(file);
        // Only the four area files of kAllDataFiles make up the identity.
        identity[i] = pinned ? pinned->files[i].identity : IdentityOfPath(PathOf(file));
    }
    return identity;
}

bool IsNewSet(const SetIdentity& earlier, const SetIdentity& now)
{
    // A file missing now, or one with the same device and inode as a present earlier file, makes
    // the answer false; an earlier file that was missing counts as replaced once it is present.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!now[i].present ||
            (earlier[i].present && now[i].device == earlier[i].device && now[i].inode == earlier[i].inode))
            return false;
    return true;
}

std::string ExecutableFolder()
{
    return platform::ExecutableFolder();
}

namespace {

// The status of a pinned folder's file, or of the file under its name now.
bool StatusOfDataFile(const DataFolder& folder, DataFile file, platform::FileStatus& status)
{
    if (folder.Pinned()) {
        const int fd = folder.PinnedAt(file).fd;
        // A file pinned as missing (fd -1) has no status.
        return fd >= 0 && platform::StatusOf(fd, status);
    }
    return platform::StatusOfPath(folder.PathOf(file), status);
}

int32_t CountRecords(const DataFolder& folder, DataFile file)
{
    platform::FileStatus status;
    // A missing, unreadable or non-regular file counts 0.
    if (!StatusOfDataFile(folder, file, status) || !status.Regular())
        return 0;
    // Integer division keeps whole records only: with 100-byte records a 250-byte file counts 2;
    // the result is then clamped to the int32 range.
    const int64_t records = status.size / RecordSize(file);
    return static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
}

} // namespace

Counts CountDataFiles(const DataFolder& folder)
{
    return Counts{CountRecords(folder, DataFile::Prefecture), CountRecords(folder, DataFile::City),
                  CountRecords(folder, DataFile::Postcode), CountRecords(folder, DataFile::Index)};
}

ExtraCounts CountExtraDataFiles(const DataFolder& folder)
{
    return ExtraCounts{CountRecords(folder, DataFile::Office), CountRecords(folder, DataFile::OfficeIndex),
                       CountRecords(folder, DataFile::Retired), CountRecords(folder, DataFile::Changes)};
}

std::optional<Date> ModifiedDate(const DataFolder& folder, DataFile file)
{
    platform::FileStatus status;
    if (!StatusOfDataFile(folder, file, status))
        return std::nullopt;
    std::tm local{};
    if (!platform::LocalTime(status.modifiedNs, local))
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so both are shifted to calendar values.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

Fault DataFiles::OpenFile(DataFile file, Access access)
{
    // Only read-only opens of a pinned folder take the pinned descriptor; an open for writing goes
    // by path even then.
    if (folder.Pinned() && access == Access::ReadOnly) {
        const DataFolder::PinnedFile& pinned = folder.PinnedAt(file);
        return File(file).OpenPinned(pinned.fd, pinned.openError, std::string(FileName(file)), RecordSize(file));
    }
    return File(file).Open(folder.PathOf(file), std::string(FileName(file)), RecordSize(file), access);
}

Fault DataFiles::OpenDataFile(int mode, Access access)
{
    auto open = [&](DataFile file) { return OpenFile(file, access); };
    Fault fault;
    switch (mode) {
    case AllFiles:
        // AllFiles opens only the four of kAllDataFiles, in order, and stops at the first fault;
        // this break leaves the loop, the next one the switch.
        for (DataFile file : kAllDataFiles)
            if ((fault = open(file)))
                break;
        break;
    case PrefectureFile:
        fault = open(DataFile::Prefecture);
        break;
    case CityFile:
        fault = open(DataFile::City);
        break;
    case PostcodeFile:
        fault = open(DataFile::Postcode);
        break;
    case IndexFile:
        fault = open(DataFile::Index);
        break;
    default:
        break;
    }
    // CloseAll closes every handle, including files opened earlier through OpenFile, not only
    // those of this mode.
    if (fault)
        CloseAll();
    return fault;
}

void DataFiles::CloseAll()
{
    for (RecordFile& file : handles)
        file.Close();
}

} // namespace store
