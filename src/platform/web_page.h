#pragma once

#include <string>
#include <string_view>

namespace platform {

class WebPage
{
public:
    virtual ~WebPage() = default;
    // Hands the address to the desktop's web browser without a shell. False when the address
    // is refused (see IsWebAddress) or no browser could be asked.
    virtual bool Open(const std::string& address) = 0;
};

// Only http and https addresses with a host, written in the characters a URI allows as they
// stand, are opened; anything else could name a local program or file, or smuggle in text that
// the program receiving the address would read as more than an address.
bool IsWebAddress(std::string_view address);

} // namespace platform
