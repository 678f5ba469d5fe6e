#include "cli/commands.h"

namespace cli {

int RunNumberSearch(const store::DataFolder&, const std::string&, std::FILE*, std::FILE* err)
{
    std::fputs("tovane-cli: number search is not available in this build yet\n", err);
    return kExitFailure;
}

int RunAddressSearch(const store::DataFolder&, const std::string&, std::FILE*, std::FILE* err)
{
    std::fputs("tovane-cli: address search is not available in this build yet\n", err);
    return kExitFailure;
}

} // namespace cli
