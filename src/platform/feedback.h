#pragma once

#include <string>

namespace platform {

// Title of message boxes that name no caption of their own.
inline constexpr const char* kApplicationTitle = "トヴァネ";

// The two ways the program reports to the user: a beep, or a modal message with OK.
class Feedback
{
public:
    virtual ~Feedback() = default;
    // Sounds the system beep; returns at once.
    virtual void Beep() = 0;
    // Shows a modal message box with an OK button and returns when it is closed. UTF-8.
    virtual void ShowMessage(const std::string& text, const std::string& caption = kApplicationTitle) = 0;
    // As ShowMessage, without an icon (the update-information box).
    virtual void ShowPlainMessage(const std::string& text, const std::string& caption) = 0;
};

} // namespace platform
