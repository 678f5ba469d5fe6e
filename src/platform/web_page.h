#pragma once

#include <string>
#include <string_view>

namespace platform {

class WebPage
{
public:
    virtual ~WebPage() = default;
    // Hands the address to the desktop's web browser without a shell. False when no
    // browser could be asked.
    virtual bool Open(const std::string& address) = 0;
};

// Only http and https addresses with a host are opened; anything else could name a local
// program or file.
bool IsWebAddress(std::string_view address);

} // namespace platform
