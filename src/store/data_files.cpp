#include "store/data_files.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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
        return kIndexRecordSize;
    }
    return 1;
}

DataFolder::DataFolder(std::string folder) : path(std::move(folder))
{
    if (path.empty())
        path = "./";
    else if (path.back() != '/')
        path.push_back('/');
}

std::string ExecutableFolder()
{
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return "./";
    buffer.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buffer.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return buffer.substr(0, slash + 1);
}

Counts CountDataFiles(const DataFolder& folder)
{
    auto count = [&](DataFile file) -> int32_t {
        struct stat st
        {
        };
        if (::stat(folder.PathOf(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        const int64_t records = static_cast<int64_t>(st.st_size) / RecordSize(file);
        return static_cast<int32_t>(std::min<int64_t>(records, std::numeric_limits<int32_t>::max()));
    };
    return Counts{count(DataFile::Prefecture), count(DataFile::City), count(DataFile::Postcode),
                  count(DataFile::Index)};
}

Fault DataFiles::OpenDataFile(int mode, Access access)
{
    auto open = [&](DataFile file) {
        return File(file).Open(folder.PathOf(file), std::string(FileName(file)), RecordSize(file), access);
    };
    Fault fault;
    switch (mode) {
    case AllFiles:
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
