#include "rebuild/rebuild.h"

#include "platform/trash.h"
#include "rebuild/number_index.h"
#include "rebuild/output_file.h"
#include "rebuild/source_reader.h"
#include "rebuild/zip_source.h"
#include "store/folder_lock.h"
#include "store/records.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace rebuild {
namespace {

RebuildError LockError(int osError)
{
    RebuildError error;
    error.kind = RebuildErrorKind::CannotLock;
    error.fileName = std::string(store::kLockFileName);
    error.osError = osError;
    return error;
}

RebuildError WriteError(store::DataFile file, int osError)
{
    RebuildError error;
    error.kind = RebuildErrorKind::CannotWrite;
    error.fileName = std::string(store::FileName(file));
    error.osError = osError;
    return error;
}

// The four new files under their temporary names, and the switch to them. Until Commit
// succeeds the destructor puts everything back as it was.
class NewDataFiles
{
public:
    explicit NewDataFiles(const store::DataFolder& folder)
    {
        for (store::DataFile file : store::kAllDataFiles) {
            Slot& slot = At(file);
            slot.file = file;
            slot.finalPath = folder.PathOf(file);
            slot.newPath = slot.finalPath + std::string(kNewFileSuffix);
            slot.oldPath = slot.finalPath + std::string(kOldFileSuffix);
        }
    }
    NewDataFiles(const NewDataFiles&) = delete;
    NewDataFiles& operator=(const NewDataFiles&) = delete;
    ~NewDataFiles() { RollBack(); }

    OutputFile& Out(store::DataFile file) { return At(file).out; }

    RebuildError Create(bool startWritingEarly)
    {
        for (Slot& slot : slots) {
            // Only a file (or a link) can be replaced; a folder under a data file's name stops
            // the rebuild before anything is written.
            struct stat st
            {
            };
            if (::lstat(slot.finalPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                return ReplaceError(slot, EISDIR);
            // The index has a thread of its own: its writes need not wait behind the sync
            // of the other three, which runs while it is sorted.
            WriteBehind& thread = slot.file == store::DataFile::Index ? indexWriteBehind : writeBehind;
            if (!slot.out.Create(slot.newPath, startWritingEarly, &thread))
                return WriteError(slot.file, slot.out.OsError());
        }
        return {};
    }

    // Writes out the rest of a file, dates it and, with sync, forces it to the disk, while the
    // rebuild goes on; Finished waits for all four.
    void StartFinish(store::DataFile file, bool sync, int64_t modifiedNs)
    {
        At(file).out.StartFinish(sync, modifiedNs);
    }
    RebuildError Finished()
    {
        RebuildError error;
        for (Slot& slot : slots)
            if (!slot.out.WaitFinished() && !error)
                error = WriteError(slot.file, slot.out.OsError());
        return error;
    }

    // Renames each new file over the old one, all four while readers are locked out, so that a
    // reader finds the old set or the new one and never a name without a file. The old files
    // then go to the trash.
    RebuildError Commit(platform::Trash& trash, store::FolderLock& hold, bool sync, const std::string& folderPath)
    {
        if (!hold.LockReadersOut())
            return LockError(hold.OsError());
        RebuildError error = Switch(hold);
        hold.LetReadersIn();
        if (error)
            return error;
        if (sync)
            SyncFolder(folderPath);
        for (Slot& slot : slots)
            if (slot.kept != Kept::Nothing && !trash.MoveToTrashAs(slot.oldPath, slot.finalPath))
                ::unlink(slot.oldPath.c_str());
        return {};
    }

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
        Kept kept = Kept::Nothing;
        bool placed = false; // the new file stands under the final name
    };

    Slot& At(store::DataFile file) { return slots[static_cast<std::size_t>(file)]; }

    RebuildError Switch(store::FolderLock& hold)
    {
        // A switch that an earlier rebuild left cut off is undone first: its old set goes back
        // under the data files' names, and no second name is left that a reader could take for
        // one of this switch.
        const bool cutOff = hold.SwitchMarked();
        for (Slot& slot : slots) {
            if (cutOff && ::rename(slot.oldPath.c_str(), slot.finalPath.c_str()) != 0 && errno != ENOENT)
                return ReplaceError(slot, errno);
            ::unlink(slot.oldPath.c_str()); // also left by a rebuild that was cut off before the trash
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
        // Until all four new files stand, each old file keeps a name to go back to: a second
        // name (hard link) beside it, or where the file system has none, the file moved aside.
        for (Slot& slot : slots) {
            struct stat st
            {
            };
            if (::lstat(slot.finalPath.c_str(), &st) != 0)
                continue;
            if (::link(slot.finalPath.c_str(), slot.oldPath.c_str()) == 0) {
                slot.kept = Kept::SecondName;
                continue;
            }
            if (::rename(slot.finalPath.c_str(), slot.oldPath.c_str()) != 0)
                return abandon(slot, errno);
            slot.kept = Kept::MovedAside;
        }
        for (Slot& slot : slots) {
            if (::rename(slot.newPath.c_str(), slot.finalPath.c_str()) != 0)
                return abandon(slot, errno);
            slot.placed = true;
        }
        committed = true;
        // A mark that cannot be taken away only has readers take the old files until the trash
        // has them.
        hold.MarkSwitch(false);
        return {};
    }

    // Makes the renames themselves durable. A failure leaves the new set in place; only a cut
    // before the disk has the folder could bring the old set back, which is whole as well.
    static void SyncFolder(const std::string& folderPath)
    {
        const int dir = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

    RebuildError ReplaceError(const Slot& slot, int osError)
    {
        RebuildError error;
        error.kind = RebuildErrorKind::CannotReplace;
        error.fileName = std::string(store::FileName(slot.file));
        error.osError = osError;
        return error;
    }

    RebuildError Abandon(const Slot& slot, int osError)
    {
        RebuildError error = ReplaceError(slot, osError);
        error.detail = RollBack();
        return error;
    }

    // Puts every old file back under its name and removes the new ones. Returns the names of
    // the old files that could not be put back (they stay under their ".old" names).
    std::string RollBack()
    {
        std::string notRestored;
        if (committed || rolledBack)
            return notRestored;
        rolledBack = true;
        for (Slot& slot : slots) {
            if (slot.kept != Kept::Nothing) {
                // Before its new file was placed both names are still the same file; rename
                // then does nothing and the unlink drops the second name.
                if (::rename(slot.oldPath.c_str(), slot.finalPath.c_str()) == 0)
                    ::unlink(slot.oldPath.c_str());
                else
                    notRestored += (notRestored.empty() ? "" : "、") + std::string(store::FileName(slot.file));
            } else if (slot.placed) {
                ::unlink(slot.finalPath.c_str());
            }
            if (!slot.placed)
                slot.out.Discard();
        }
        return notRestored;
    }

    WriteBehind writeBehind; // these two outlive the files that use them
    WriteBehind indexWriteBehind;
    std::array<Slot, 4> slots;
    bool committed = false;
    bool rolledBack = false;
};

// Groups the rows into runs of prefecture and city names and writes the records. A prefecture
// or city record is written once its last number is known, so every file is written front to
// back.
class RecordWriter
{
public:
    RecordWriter(NewDataFiles& newFiles, NumberIndex& numberIndex, const SourceOrigin& sourceOrigin)
        : files(newFiles), index(numberIndex), origin(sourceOrigin)
    {}

    RebuildError AddRow(const SourceRow& row, int32_t lineNumber)
    {
        if (rowNumber == kMaxIndexedRecords)
            return RowError(RebuildErrorKind::TooManyRows, lineNumber, 0);
        ++rowNumber;
        if (rowNumber == 1 && (row.prefecture.empty() || row.city.empty()))
            return RowError(RebuildErrorKind::FirstRowWithoutName, lineNumber, row.prefecture.empty() ? 7 : 8);

        const bool newPrefecture = row.prefecture != previousPrefectureName;
        if (newPrefecture) {
            if (prefectureNumber >= 1) {
                openPrefecture.lastCity = cityNumber;
                if (!Write(store::DataFile::Prefecture, openPrefecture))
                    return Failed(store::DataFile::Prefecture);
            }
            ++prefectureNumber;
            previousPrefectureName.assign(row.prefecture);
            openPrefecture = store::PrefectureRecord{};
            store::SetText(openPrefecture.name, row.prefecture);
            openPrefecture.firstCity = cityNumber + 1;
        }
        // A new prefecture always opens a new city, even one named like the last row's city,
        // so that no city's rows reach into two prefectures.
        if (newPrefecture || row.city != previousCityName) {
            if (cityNumber >= 1) {
                openCity.lastPostcode = rowNumber - 1;
                if (!Write(store::DataFile::City, openCity))
                    return Failed(store::DataFile::City);
            }
            ++cityNumber;
            previousCityName.assign(row.city);
            openCity = store::CityRecord{};
            store::SetText(openCity.name, row.city);
            openCity.firstPostcode = rowNumber;
        }

        char* out = files.Out(store::DataFile::Postcode).Reserve(store::kPostcodeRecordSize);
        if (out == nullptr)
            return Failed(store::DataFile::Postcode);
        using store::kPostcodeCity, store::kPostcodeCode, store::kPostcodePrefecture, store::kPostcodeTown;
        store::SetText(out + kPostcodePrefecture.at, kPostcodePrefecture.width, row.prefecture);
        store::SetText(out + kPostcodeCity.at, kPostcodeCity.width, row.city);
        store::SetText(out + kPostcodeTown.at, kPostcodeTown.width, row.town);
        store::SetText(out + kPostcodeCode.at, kPostcodeCode.width, row.code);
        index.Add(store::FieldBytes(out, kPostcodeCode), rowNumber);
        return {};
    }

    RebuildError Finish()
    {
        openPrefecture.lastCity = cityNumber;
        if (!Write(store::DataFile::Prefecture, openPrefecture))
            return Failed(store::DataFile::Prefecture);
        openCity.lastPostcode = rowNumber;
        if (!Write(store::DataFile::City, openCity))
            return Failed(store::DataFile::City);
        store::SettingsRecord closing;
        store::SetText(closing.name, store::kClosingRecordName);
        closing.savedPrefectureIndex = 0;
        closing.savedCityIndex = 0;
        if (!Write(store::DataFile::Prefecture, closing))
            return Failed(store::DataFile::Prefecture);
        return {};
    }

    int32_t Prefectures() const { return prefectureNumber; }
    int32_t Cities() const { return cityNumber; }
    int32_t Rows() const { return rowNumber; }

private:
    template <typename Record> bool Write(store::DataFile file, const Record& record)
    {
        char* out = files.Out(file).Reserve(static_cast<std::size_t>(store::kRecordSize<Record>));
        if (out == nullptr)
            return false;
        store::Encode(record, out);
        return true;
    }

    RebuildError Failed(store::DataFile file) { return WriteError(file, files.Out(file).OsError()); }

    RebuildError RowError(RebuildErrorKind kind, int32_t lineNumber, int32_t field) const
    {
        RebuildError error;
        error.kind = kind;
        error.fileName = origin.fileName;
        error.entryName = origin.entryName;
        error.lineNumber = lineNumber;
        error.fieldNumber = field;
        return error;
    }

    NewDataFiles& files;
    NumberIndex& index;
    const SourceOrigin& origin;
    int32_t prefectureNumber = 0;
    int32_t cityNumber = 0;
    int32_t rowNumber = 0;
    std::string previousPrefectureName;
    std::string previousCityName;
    store::PrefectureRecord openPrefecture;
    store::CityRecord openCity;
};

RebuildResult Failed(RebuildError error)
{
    RebuildResult result;
    result.error = std::move(error);
    return result;
}

// Sorts the entries and writes one index record for each, in index order.
RebuildError BuildNumberIndex(NumberIndex& index, OutputFile& out)
{
    index.Sort();
    for (std::size_t p = 0; p < index.Size(); ++p) {
        char* slot = out.Reserve(store::kIndexRecordSize);
        if (slot == nullptr)
            return WriteError(store::DataFile::Index, out.OsError());
        index.EncodeRecordAt(p, slot);
    }
    return {};
}

bool EndsWithZip(std::string_view path)
{
    if (path.size() < 4)
        return false;
    std::string ending(path.substr(path.size() - 4));
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ending == ".zip";
}

// The source given by its path, told a zip by its name; else KEN_ALL.CSV in the data folder,
// else ken_all.zip there. A zip of some size is unpacked on a thread of its own while its rows
// are read; a small one is quicker without.
std::unique_ptr<ByteSource> OpenSource(const store::DataFolder& folder, const std::string& sourcePath,
                                       RebuildError& error)
{
    std::unique_ptr<ByteSource> bytes;
    if (!sourcePath.empty()) {
        bytes = EndsWithZip(sourcePath) ? OpenZipEntry(sourcePath, sourcePath, error)
                                        : OpenFileSource(sourcePath, sourcePath, error);
        if (!bytes && error.kind == RebuildErrorKind::SourceMissing)
            error.kind = RebuildErrorKind::SourceFileMissing;
    } else {
        bytes = OpenFileSource(folder.PathOf(kSourceFileName), std::string(kSourceFileName), error);
        if (!bytes && error.kind == RebuildErrorKind::SourceMissing) {
            error = {};
            bytes = OpenZipEntry(folder.PathOf(kZipFileName), std::string(kZipFileName), error);
            if (!bytes && error.kind == RebuildErrorKind::SourceMissing) {
                error.fileName = std::string(kSourceFileName);
                error.detail = folder.Path();
            }
        }
    }
    constexpr uint64_t kWorthAThread = uint64_t{1} << 20;
    if (bytes && !bytes->Origin().entryName.empty() && bytes->Origin().size >= kWorthAThread)
        bytes = ReadAhead(std::move(bytes));
    return bytes;
}

} // namespace

RebuildResult RebuildDataFiles(const store::DataFolder& folder, platform::Trash& trash,
                               const std::function<void()>& letEventsRunOnce, const RebuildOptions& options)
{
    RebuildError opening;
    std::unique_ptr<ByteSource> bytes = OpenSource(folder, options.sourcePath, opening);
    if (!bytes)
        return Failed(std::move(opening));
    SourceReader source;
    if (RebuildError error = source.Open(std::move(bytes)))
        return Failed(std::move(error));

    // Made before any new file, so that from here on every reader locks; it waits while
    // another rebuild of the folder runs.
    store::FolderLock hold(folder.Path(), store::FolderLock::Mode::Rebuild);
    if (!hold.Held())
        return Failed(LockError(hold.OsError()));

    const bool sync = !options.skipSync;
    NewDataFiles files(folder);
    if (RebuildError error = files.Create(sync))
        return Failed(std::move(error));

    if (letEventsRunOnce)
        letEventsRunOnce();

    NumberIndex index;
    RecordWriter writer(files, index, source.Origin());
    SourceRow row;
    while (source.Next(row))
        if (RebuildError error = writer.AddRow(row, source.LineNumber()))
            return Failed(source.DamageBehind(std::move(error)));
    if (source.Error())
        return Failed(source.DamageBehind(source.Error()));
    if (writer.Rows() == 0) {
        RebuildError error;
        error.kind = RebuildErrorKind::SourceEmpty;
        error.fileName = source.Origin().fileName;
        error.entryName = source.Origin().entryName;
        return Failed(std::move(error));
    }
    if (RebuildError error = writer.Finish())
        return Failed(std::move(error));
    // Three files go to the disk while the index is sorted and written.
    const int64_t date = source.Origin().modifiedNs;
    for (store::DataFile file : {store::DataFile::Prefecture, store::DataFile::City, store::DataFile::Postcode})
        files.StartFinish(file, sync, date);
    if (RebuildError error = BuildNumberIndex(index, files.Out(store::DataFile::Index)))
        return Failed(std::move(error));
    files.StartFinish(store::DataFile::Index, sync, date);
    if (RebuildError error = files.Finished())
        return Failed(std::move(error));
    if (RebuildError error = files.Commit(trash, hold, sync, folder.Path()))
        return Failed(std::move(error));

    RebuildResult result;
    result.ok = true;
    result.counts.prefectureCount = writer.Prefectures() + 1;
    result.counts.cityCount = writer.Cities();
    result.counts.postcodeCount = writer.Rows();
    result.counts.indexCount = static_cast<int32_t>(index.Size());
    return result;
}

} // namespace rebuild
