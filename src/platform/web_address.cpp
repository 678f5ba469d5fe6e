#include "platform/web_page.h"

#include <cctype>

namespace platform {

bool IsWebAddress(std::string_view address)
{
    auto startsWith = [&](std::string_view prefix) {
        if (address.size() < prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    std::size_t hostStart;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks and control characters have no place in an address handed to another program.
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return hostStart < address.size() && address[hostStart] != '/';
}

} // namespace platform
