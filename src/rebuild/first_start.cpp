/*
 * Builds the data of an installed program from its shipped zip on first start, but only when the
 * data folder holds no data files and the zip exists. The emptiness check runs once before the
 * folder gate and again after it. A second program that waited at the gate therefore finds the
 * data already built and returns with ran false.
 */
#include "rebuild/first_start.h"

#include "platform/files.h"
#include "platform/folder_gate.h"

namespace rebuild {
namespace {

bool HoldsNoData(const store::DataFolder& folder)
{
    const store::Counts counts = store::CountDataFiles(folder);
    // The folder counts as empty only when all four counts are zero, so any single data file
    // blocks the build.
    return counts.prefectureCount == 0 && counts.cityCount == 0 && counts.postcodeCount == 0 && counts.indexCount == 0;
}

} // namespace

FirstStartResult BuildDataOnFirstStart(const store::ProgramFolders& folders, platform::Trash& trash)
{
    FirstStartResult outcome;
    if (!folders.installed || folders.problem != store::FolderProblem::None)
        return outcome;
    const store::DataFolder data(folders.dataFolder);
    const std::string zip = folders.sharedFolder + std::string(store::kShippedZipName);
    if (!platform::IsRegularFile(zip) || !HoldsNoData(data))
        return outcome;

    // Every check after this point runs with the gate in place.
    const platform::FolderGate gate(data.Path());
    if (!HoldsNoData(data)) // another program built it while this one waited
        return outcome;
    RebuildOptions options;
    options.sourcePath = zip;
    const std::string officeZip = folders.sharedFolder + std::string(store::kShippedOfficeZipName);
    if (platform::IsRegularFile(officeZip))
        options.secondSourcePath = officeZip;
    options.historySeedPath = folders.sharedFolder + std::string(store::kShippedHistoryName);
    outcome.ran = true;
    outcome.result = RebuildDataFiles(
        data, trash, [] {}, options);
    return outcome;
}

} // namespace rebuild
