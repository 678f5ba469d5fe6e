#include "platform/web_page.h"

#include <cctype>

namespace platform {
namespace {

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The characters a URI may hold as they stand. Blanks, controls, quotes, angle brackets and
// anything beyond ASCII have to come percent-encoded, so a page address never carries them.
bool IsUriCharacter(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
        return true;
    constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return kOthers.find(c) != std::string_view::npos;
}

bool HasHost(std::string_view authority)
{
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // A bracketed IPv6 host needs its ] with something inside: "[]" has close 1 and fails.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close != std::string_view::npos && close > 1;
    }
    return !authority.empty() && authority.front() != ':';
}

} // namespace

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
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (!IsUriCharacter(address[i]))
            return false;
        if (address[i] == '%' &&
            (i + 2 >= address.size() || !IsHexDigit(address[i + 1]) || !IsHexDigit(address[i + 2])))
            return false;
    }
    const std::string_view rest = address.substr(hostStart);
    return HasHost(rest.substr(0, rest.find_first_of("/?#")));
}

} // namespace platform
