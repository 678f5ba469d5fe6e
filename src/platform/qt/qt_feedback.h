/*
 * Declares the Qt Feedback implementation. Its boxes are parented to an owner window, which can be
 * given at construction or set later with SetOwner; a null owner leaves the boxes without a
 * parent.
 */
#pragma once

#include "platform/feedback.h"

class QWidget;

namespace platform::qt {

class QtFeedback final : public Feedback
{
public:
    explicit QtFeedback(QWidget* ownerWindow = nullptr) : owner(ownerWindow) {}
    void SetOwner(QWidget* window) { owner = window; }

    void Beep() override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void ShowPlainMessage(const std::string& text, const std::string& caption) override;
    bool ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                             MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    QWidget* owner;
};

} // namespace platform::qt
