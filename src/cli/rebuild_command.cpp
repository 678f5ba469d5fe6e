#include "cli/commands.h"

namespace cli {

int RunRebuild(const store::DataFolder&, std::FILE*, std::FILE* err)
{
    std::fputs("tovane-cli: rebuild is not available in this build yet\n", err);
    return kExitFailure;
}

} // namespace cli
