#pragma once

#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "platform/help.h"
#include "platform/trash.h"
#include "platform/web_page.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Fakes of the platform interfaces: they record every call and never block.
namespace testsupport {

struct Message
{
    std::string text;
    std::string caption;
    bool plain = false;
    std::string offer; // the second button's caption; empty: OK alone
};

class FakeFeedback final : public platform::Feedback
{
public:
    void Beep() override { ++beeps; }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        messages.push_back({text, caption, false, {}});
        if (onMessage)
            onMessage();
    }
    void ShowPlainMessage(const std::string& text, const std::string& caption) override
    {
        messages.push_back({text, caption, true, {}});
        if (onMessage)
            onMessage();
    }
    bool ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                             platform::MessageIcon icon) override
    {
        messages.push_back({text, caption, icon == platform::MessageIcon::None, offer});
        if (onMessage)
            onMessage();
        return takeOffer;
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override
    {
        questions.push_back({text, caption, false, {}});
        return answerYes;
    }

    int beeps = 0;
    std::vector<Message> messages;
    std::function<void()> onMessage; // runs while the "modal" box would be open
    bool takeOffer = false;          // the user presses the offered button
    std::vector<Message> questions;
    bool answerYes = false; // the answer to every question: the default button's unless set
};

class FakeClipboard final : public platform::Clipboard
{
public:
    void Clear() override
    {
        ++clears;
        text.reset();
    }
    void SetText(const std::string& value) override { text = value; }
    std::string Text() override { return text.value_or(std::string()); }

    int clears = 0;
    std::optional<std::string> text;
};

class FakeHelp final : public platform::Help
{
public:
    void Register(const std::string& path) override { registered = path; }
    platform::HelpResult ShowTopics(const std::string& path) override
    {
        shown.push_back(path);
        return result;
    }
    void Quit(const std::string& path) override { quits.push_back(path); }

    std::string registered;
    std::vector<std::string> shown;
    std::vector<std::string> quits;
    platform::HelpResult result = platform::HelpResult::Shown;
};

// Refuses or accepts like a real trash; an accepted file is really removed from its folder.
class FakeTrash final : public platform::Trash
{
public:
    bool MoveToTrash(const std::string& path) override;
    // Records the original path, as the trash lists the file.
    bool MoveToTrashAs(const std::string& path, const std::string& originalPath) override;

    bool refuse = false;
    std::vector<std::string> trashed;
};

class FakeWebPage final : public platform::WebPage
{
public:
    bool Open(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class FakeEventPump final : public platform::EventPump
{
public:
    void LetEventsRun() override
    {
        ++passes;
        if (onPass)
            onPass();
    }
    void ShowBusyCursor() override { ++busyCursors; }
    void RestoreCursor() override { ++restoredCursors; }

    int passes = 0;
    int busyCursors = 0;
    int restoredCursors = 0;
    std::function<void()> onPass; // what the user does while events run
};

// Answers with the paths set beforehand; none is the user cancelling.
class FakeFileChooser final : public platform::FileChooser
{
public:
    std::vector<std::string> ChooseDownloadedFiles(const std::string& caption, const std::string& filter) override
    {
        asked.push_back({caption, filter});
        return answer;
    }
    std::string ChooseListToOpen(const std::string& caption, const std::string& filter) override
    {
        asked.push_back({caption, filter});
        return listToOpen;
    }
    platform::SaveChoice ChooseListToSave(const std::string& caption, const std::string& filters,
                                          const std::string& suggestedPath) override
    {
        asked.push_back({caption, filters});
        suggested.push_back(suggestedPath);
        return listToSave;
    }

    std::vector<std::string> answer;
    std::string listToOpen;                                 // what ChooseListToOpen answers
    platform::SaveChoice listToSave;                        // what ChooseListToSave answers
    std::vector<std::pair<std::string, std::string>> asked; // caption, filter
    std::vector<std::string> suggested;                     // the paths a save started at
};

} // namespace testsupport
