#pragma once

#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "platform/help.h"
#include "platform/help_file.h"
#include "platform/web_page.h"

#include <string>
#include <vector>
#include <windows.h>

// The desktop's services as Windows gives them, for the Win32 window. Each dialog is owned by the
// window set with SetOwner, so that it stays in front of it and keeps it from input while up.
namespace platform::win32 {

// Message boxes through the task dialog of common controls 6: it takes a button of our own
// caption, and its はい/いいえ question lets Escape and the close box answer いいえ.
class Win32Feedback final : public Feedback
{
public:
    void SetOwner(HWND ownerWindow) { owner = ownerWindow; }
    void Beep() override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void ShowPlainMessage(const std::string& text, const std::string& caption) override;
    bool ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                             MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    HWND owner = nullptr;
};

// The clipboard's text as CF_UNICODETEXT.
class Win32Clipboard final : public Clipboard
{
public:
    void SetOwner(HWND ownerWindow) { owner = ownerWindow; }
    void Clear() override;
    void SetText(const std::string& text) override;
    std::string Text() override;

private:
    bool Open();
    HWND owner = nullptr;
};

// Runs the pending paints, timers and posted messages while a command works; the user's keys and
// clicks wait in the queue until it ends.
class Win32EventPump final : public EventPump
{
public:
    void LetEventsRun() override;
    void ShowBusyCursor() override;
    void RestoreCursor() override;
    // The window asks this at WM_SETCURSOR: true while the hourglass shows (it has been set).
    bool Busy() const { return busy > 0; }

private:
    int busy = 0;
    unsigned long lastPass = 0;
};

// The system's open and save dialogs (IFileOpenDialog, IFileSaveDialog).
class Win32FileChooser final : public FileChooser
{
public:
    void SetOwner(HWND ownerWindow) { owner = ownerWindow; }
    std::vector<std::string> ChooseDownloadedFiles(const std::string& caption, const std::string& filter) override;
    std::string ChooseListToOpen(const std::string& caption, const std::string& filter) override;
    SaveChoice ChooseListToSave(const std::string& caption, const std::string& filters,
                                const std::string& suggestedPath) override;

private:
    HWND owner = nullptr;
};

// The help file's topics in a window of their own: the titles on the left, a topic's text beside.
class Win32Help final : public Help
{
public:
    ~Win32Help() override;
    void SetOwner(HWND ownerWindow) { owner = ownerWindow; }
    void Register(const std::string& path) override;
    HelpResult ShowTopics(const std::string& path) override;
    void Quit(const std::string& path) override;
    // The topics window, while it is open; the message loop gives it its keys.
    HWND TopicsWindow() const { return window; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void ShowTopic(int index);

    HWND owner = nullptr;
    HWND window = nullptr;
    HWND titles = nullptr;
    HWND text = nullptr;
    HFONT font = nullptr;
    std::vector<HelpTopic> topics;
    std::string registeredPath;
};

class Win32WebPage final : public WebPage
{
public:
    bool Open(const std::string& address) override;
};

// Qt's filter form ("説明 (*.zip *.csv);;すべてのファイル (*)") as the dialogs' names and patterns
// ("*.zip;*.csv").
struct FilterSpec
{
    std::wstring name;
    std::wstring patterns;
};
std::vector<FilterSpec> FilterSpecs(const std::string& filters);

} // namespace platform::win32
