#pragma once

#include "platform/feedback.h"

#include <cstdio>
#include <string>

class QWidget;

namespace window {

// The desktop's feedback for a run without anyone at the screen: messages go to standard error
// instead of a box that would wait for a click, and are counted.
class PrintedFeedback final : public platform::Feedback
{
public:
    explicit PrintedFeedback(std::FILE* to) : err(to) {}
    void Beep() override {}
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void ShowPlainMessage(const std::string& text, const std::string& caption) override;
    // Nobody is there to take the offer or answer はい: printed, and declined.
    bool ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                             platform::MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    int Reported() const { return reported; }

private:
    std::FILE* err;
    int reported = 0;
};

// Prints what the started window lists, as UTF-8 lines: "prefecture NAME" for each row of
// List1, then "prefectures N", "selected PREFECTURE / CITY" and "towns N".
void PrintListedRows(const QWidget& mainWindow, std::FILE* out);

} // namespace window
