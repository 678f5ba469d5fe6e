#pragma once

#include <string>

namespace platform {

// Title of message boxes that name no caption of their own.
inline constexpr const char* kApplicationTitle = "トヴァネ";

enum class MessageIcon
{
    Information, // as ShowMessage
    None,        // as ShowPlainMessage
};

// The ways the program reports to the user and asks: a beep, or a modal message box. UTF-8.
class Feedback
{
public:
    virtual ~Feedback() = default;
    // Sounds the system beep; returns at once.
    virtual void Beep() = 0;
    // Shows a modal message box with an OK button and returns when it is closed.
    virtual void ShowMessage(const std::string& text, const std::string& caption = kApplicationTitle) = 0;
    // As ShowMessage, without an icon (the update-information box).
    virtual void ShowPlainMessage(const std::string& text, const std::string& caption) = 0;
    // As ShowMessage, with a second button beside OK, captioned offer ("&" before its access
    // key); OK stays the default. True when the user pressed the second button.
    virtual bool ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                                     MessageIcon icon) = 0;
    // Asks a question with the buttons はい and いいえ; いいえ is the default, and Escape and the
    // close box answer いいえ too. True for はい.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
};

} // namespace platform
