#pragma once

#include "store/fault.h"
#include "store/record_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

enum class DataFile
{
    Prefecture,
    City,
    Postcode,
    Index,
    Office,      // jigyosyo.dat: OfficeRecords, one per row of JIGYOSYO.CSV in its order
    OfficeIndex, // jigyoind.dat: IndexRecords over jigyosyo.dat, in the order of ubinind.dat
    Retired,     // haishi.dat: RetiredRecords, the history of retired codes
    Changes,     // henko.dat: ChangeRecords, what the last update added, retired and changed
    TownReading,   // yomi.dat: TownReadingRecords, one per record of ubinno.dat
    CityReading,   // cityyomi.dat: CityReadingRecords, one per record of city.dat
    OfficeReading, // jigyoyomi.dat: OfficeReadingRecords, one per record of jigyosyo.dat
};

// The four files of the area codes, which every rebuild writes.
inline constexpr std::array<DataFile, 4> kAllDataFiles = {DataFile::Prefecture, DataFile::City, DataFile::Postcode,
                                                          DataFile::Index};
// The files beside them. A folder may lack the office files (no office data) or all four (data
// from before there were such files); readers take a missing one as empty.
inline constexpr std::array<DataFile, 4> kExtraDataFiles = {DataFile::Office, DataFile::OfficeIndex, DataFile::Retired,
                                                            DataFile::Changes};
// The readings of the names, beside the files they read: every rebuild writes the first two with
// the four, and the third with the office files. A folder without them (data from before there
// were readings) answers with empty readings.
inline constexpr std::array<DataFile, 3> kReadingDataFiles = {DataFile::TownReading, DataFile::CityReading,
                                                              DataFile::OfficeReading};
inline constexpr std::size_t kDataFileKinds = 11;

// "fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat", "jigyosyo.dat", "jigyoind.dat",
// "haishi.dat", "henko.dat", "yomi.dat", "cityyomi.dat", "jigyoyomi.dat"
std::string_view FileName(DataFile file);
int32_t RecordSize(DataFile file);

// A data file's second name while a rebuild switches the set (see rebuild::RebuildDataFiles).
inline constexpr std::string_view kOldFileSuffix = ".old";

using SetIdentity = std::array<FileIdentity, 4>; // in the order of kAllDataFiles

// True when every data file is there and none is a file of the earlier set: a rebuild has put a
// new set in place. A file that is only gone, cut short or rewritten in place is no new set.
bool IsNewSet(const SetIdentity& earlier, const SetIdentity& now);

// The data folder as a value; its path always ends in "/".
class DataFolder
{
public:
    explicit DataFolder(std::string folder);
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view fileName) const { return path + std::string(fileName); }
    std::string PathOf(DataFile file) const { return PathOf(FileName(file)); }

    // This folder with its data files (the four and kExtraDataFiles) opened together now, under
    // the folder's shared lock. Read-only opens through the copy take these files, whatever a
    // rebuild in another process renames meanwhile, so one command reads one set. A missing
    // file stays missing. Where a rebuild was cut off while it switched the files, the old set
    // is taken.
    DataFolder Pin() const;
    bool Pinned() const { return pinned != nullptr; }
    // The files a pinned folder holds; of an unpinned one, the files under their names now.
    SetIdentity Identity() const;

    struct PinnedFile
    {
        int fd = -1;
        int openError = 0; // errno of the open when fd is -1
        FileIdentity identity;
    };
    // Only for a pinned folder.
    const PinnedFile& PinnedAt(DataFile file) const { return pinned->files[static_cast<std::size_t>(file)]; }

private:
    struct PinnedFiles
    {
        PinnedFiles() = default;
        PinnedFiles(const PinnedFiles&) = delete;
        PinnedFiles& operator=(const PinnedFiles&) = delete;
        ~PinnedFiles();
        std::array<PinnedFile, kDataFileKinds> files;
    };

    std::string path;
    std::shared_ptr<const PinnedFiles> pinned;
};

// The folder that holds the running executable, ending in "/".
std::string ExecutableFolder();

struct Counts
{
    int32_t prefectureCount = 0;
    int32_t cityCount = 0;
    int32_t postcodeCount = 0;
    int32_t indexCount = 0;
};

// Whole records per file; a missing or unreadable file counts 0. Nothing is created. Of a
// pinned folder, the files it holds.
Counts CountDataFiles(const DataFolder& folder);

// The same for kExtraDataFiles.
struct ExtraCounts
{
    int32_t officeCount = 0;      // jigyosyo.dat
    int32_t officeIndexCount = 0; // jigyoind.dat
    int32_t retiredCount = 0;     // haishi.dat
    int32_t changeCount = 0;      // henko.dat
};
ExtraCounts CountExtraDataFiles(const DataFolder& folder);

struct Date
{
    int year;
    int month;
    int day;
    // Earlier days first.
    auto operator<=>(const Date&) const = default;
};

// The day a data file was last changed, in local time (of a pinned folder, the file it holds);
// nullopt when that cannot be read.
std::optional<Date> ModifiedDate(const DataFolder& folder, DataFile file);

// The record that carries the remembered list positions: record 48 when there are 47
// prefectures, and in general the last record of fuken.dat, the closing record the rebuild
// writes. 0 when fuken.dat holds no record.
inline int32_t SettingsRecordNumber(int32_t prefectureCount)
{
    return prefectureCount > 0 ? prefectureCount : 0;
}

enum OpenDataMode : int
{
    AllFiles = 0,
    PrefectureFile = 1,
    CityFile = 2,
    PostcodeFile = 3,
    IndexFile = 4,
};

// One slot per data file, held for one command; every file closes when this goes out of scope.
class DataFiles
{
public:
    explicit DataFiles(DataFolder dataFolder) : folder(std::move(dataFolder)) {}

    // Opens the file(s) of the mode; any other mode opens nothing. On a fault every file of
    // this set is closed again.
    Fault OpenDataFile(int mode, Access access = Access::ReadOnly);
    // Opens one file of any kind (of a pinned folder, read-only, the file it holds); a fault
    // leaves the other files open.
    Fault OpenFile(DataFile file, Access access = Access::ReadOnly);
    RecordFile& File(DataFile file) { return handles[static_cast<std::size_t>(file)]; }
    void Close(DataFile file) { File(file).Close(); }
    void CloseAll();

private:
    DataFolder folder;
    std::array<RecordFile, kDataFileKinds> handles; // not "slots": Qt headers define that word away
};

} // namespace store
