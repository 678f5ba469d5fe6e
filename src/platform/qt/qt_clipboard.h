/*
 * Declares the Qt implementation of the platform Clipboard interface.
 */
#pragma once

#include "platform/clipboard.h"

namespace platform::qt {

class QtClipboard final : public Clipboard
{
public:
    void Clear() override;
    void SetText(const std::string& text) override;
    std::string Text() override;
};

} // namespace platform::qt
