#pragma once

#include "platform/web_page.h"

namespace platform::qt {

// Opens web pages through the desktop's URL handler; no shell or command line is involved.
class QtWebPage final : public WebPage
{
public:
    bool Open(const std::string& address) override;
};

} // namespace platform::qt
