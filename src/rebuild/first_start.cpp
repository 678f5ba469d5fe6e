#include "rebuild/first_start.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rebuild {
namespace {

bool HoldsNoData(const store::DataFolder& folder)
{
    const store::Counts counts = store::CountDataFiles(folder);
    return counts.prefectureCount == 0 && counts.cityCount == 0 && counts.postcodeCount == 0 && counts.indexCount == 0;
}

// Held on the folder itself, not on a file in it, so that it cannot meet the rebuild's own
// locks and leaves nothing behind.
class FolderGate
{
public:
    explicit FolderGate(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderGate()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderGate(const FolderGate&) = delete;
    FolderGate& operator=(const FolderGate&) = delete;

private:
    int fd;
};

} // namespace

FirstStartResult BuildDataOnFirstStart(const store::ProgramFolders& folders, platform::Trash& trash)
{
    FirstStartResult outcome;
    if (!folders.installed || folders.problem != store::FolderProblem::None)
        return outcome;
    const store::DataFolder data(folders.dataFolder);
    const std::string zip = folders.sharedFolder + std::string(store::kShippedZipName);
    struct stat st
    {
    };
    if (::stat(zip.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !HoldsNoData(data))
        return outcome;

    const FolderGate gate(data.Path());
    if (!HoldsNoData(data)) // another program built it while this one waited
        return outcome;
    RebuildOptions options;
    options.sourcePath = zip;
    const std::string officeZip = folders.sharedFolder + std::string(store::kShippedOfficeZipName);
    if (::stat(officeZip.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        options.secondSourcePath = officeZip;
    options.historySeedPath = folders.sharedFolder + std::string(store::kShippedHistoryName);
    outcome.ran = true;
    outcome.result = RebuildDataFiles(
        data, trash, [] {}, options);
    return outcome;
}

} // namespace rebuild
