#pragma once

#include <string>

namespace platform {

class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Empties the clipboard.
    virtual void Clear() = 0;
    // Puts one plain text (UTF-8) on the clipboard.
    virtual void SetText(const std::string& text) = 0;
    // The clipboard's plain text (UTF-8); empty when it holds none.
    virtual std::string Text() = 0;
};

} // namespace platform
