#pragma once

#include "store/fault.h"
#include "store/record_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

enum class DataFile
{
    Prefecture,
    City,
    Postcode,
    Index,
};

inline constexpr std::array<DataFile, 4> kAllDataFiles = {DataFile::Prefecture, DataFile::City, DataFile::Postcode,
                                                          DataFile::Index};

std::string_view FileName(DataFile file); // "fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"
int32_t RecordSize(DataFile file);

// The program folder as a value; its path always ends in "/".
class DataFolder
{
public:
    explicit DataFolder(std::string folder);
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view fileName) const { return path + std::string(fileName); }
    std::string PathOf(DataFile file) const { return PathOf(FileName(file)); }

private:
    std::string path;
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

// Whole records per file; a missing or unreadable file counts 0. Nothing is created.
Counts CountDataFiles(const DataFolder& folder);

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
    RecordFile& File(DataFile file) { return handles[static_cast<std::size_t>(file)]; }
    void Close(DataFile file) { File(file).Close(); }
    void CloseAll();

private:
    DataFolder folder;
    std::array<RecordFile, 4> handles; // not "slots": Qt headers define that word away
};

} // namespace store
