#pragma once

#include "platform/help.h"

#include <QPointer>

#include <string>
#include <vector>

class QWidget;

namespace platform {
struct HelpTopic;
}

namespace platform::qt {

// The help engine: one non-modal topics window, the topic titles on the left and the chosen
// topic's text on the right. The text is shown as plain text only; nothing in it is followed,
// fetched or read as markup.
class QtHelp final : public Help
{
public:
    // With an owner the topics window stays with it and goes when it goes.
    explicit QtHelp(QWidget* ownerWindow = nullptr) : owner(ownerWindow) {}
    ~QtHelp() override;
    QtHelp(const QtHelp&) = delete;
    QtHelp& operator=(const QtHelp&) = delete;
    void SetOwner(QWidget* ownerWindow) { owner = ownerWindow; }

    void Register(const std::string& path) override;
    // Reads the file afresh each time (an empty path means the registered one). Opens the
    // window at the first topic, or raises the open one, keeping its topic. On Missing or
    // Unreadable no window opens and an open one stays as it was.
    HelpResult ShowTopics(const std::string& path) override;
    // Closes the topics window, whichever file it shows.
    void Quit(const std::string& path) override;

    // The open topics window, or null.
    QWidget* TopicsWindow() const { return window; }

private:
    void Fill(const std::vector<HelpTopic>& topics);

    QWidget* owner;
    std::string registeredPath;
    QPointer<QWidget> window;
};

} // namespace platform::qt
