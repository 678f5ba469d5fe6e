#include "build/rebuild.h"
#include "cli/commands.h"
#include "platform/freedesktop_trash.h"

namespace cli {

int RunRebuild(const store::DataFolder& folder, std::FILE* out, std::FILE* err)
{
    platform::FreedesktopTrash trash;
    const build::RebuildResult result = build::RebuildDataFiles(folder, trash, [] {});
    if (!result.ok) {
        std::fprintf(err, "tovane-cli: %s\n", build::Describe(result.error).c_str());
        return kExitFailure;
    }
    const build::RebuildCounts& c = result.counts;
    std::fprintf(out, "prefectureCount %d, cityCount %d, postcodeCount %d, indexCount %d\n", c.prefectureCount,
                 c.cityCount, c.postcodeCount, c.indexCount);
    return kExitOk;
}

} // namespace cli
