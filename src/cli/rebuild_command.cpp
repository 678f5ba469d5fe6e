#include "cli/commands.h"
#include "platform/freedesktop_trash.h"
#include "rebuild/rebuild.h"

namespace cli {

int RunRebuild(const store::DataFolder& folder, std::FILE* out, std::FILE* err)
{
    platform::FreedesktopTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(folder, trash, [] {});
    if (!result.ok) {
        std::fprintf(err, "tovane-cli: %s\n", rebuild::Describe(result.error).c_str());
        return kExitFailure;
    }
    const rebuild::RebuildCounts& c = result.counts;
    std::fprintf(out, "prefectureCount %d, cityCount %d, postcodeCount %d, indexCount %d\n", c.prefectureCount,
                 c.cityCount, c.postcodeCount, c.indexCount);
    return kExitOk;
}

} // namespace cli
