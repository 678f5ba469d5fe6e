#include "cli/icu_data.h"

namespace cli {

// ICU's shared libraries find their data themselves.
bool UseSystemIcuData(std::string&)
{
    return true;
}

} // namespace cli
