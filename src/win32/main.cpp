/*
 * The entry point of the Windows program. It answers --help and --version at once, then parses the
 * command line and prepares the folders. It then builds the desktop services and the main window
 * and runs the message loop until WM_QUIT. The services are made before the window, which needs
 * them, and only learn the window handle afterwards through SetOwner.
 */
#include "platform/console.h"
#include "platform/desktop_trash.h"
#include "platform/feedback.h"
#include "platform/win32/desktop.h"
#include "platform/windows/wide.h"
#include "store/program_folders.h"
#include "ui/launch_options.h"
#include "ui/start.h"
#include "win32/main_window.h"

#include <commctrl.h>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// --help and --version: on the console the program was started from, else in a box.
int AnswerEarly(const std::vector<std::string>& arguments)
{
    // AttachConsole works only when a console started the program; stdout is then reopened on it
    // so the text shows there.
    if (AttachConsole(ATTACH_PARENT_PROCESS) && std::freopen("CONOUT$", "w", stdout) != nullptr) {
        const std::optional<int> answered = ui::AnswerEarlyRequest(arguments, stdout);
        std::fflush(stdout);
        // The answer's exit code, or 0 when there is none.
        return answered.value_or(0);
    }
    // Without a console, the usage or version text is shown in a message box.
    const std::string text =
        ui::FindEarlyRequest(arguments) == ui::EarlyRequest::Help ? ui::UsageText() : ui::VersionText();
    MessageBoxW(nullptr, platform::windows::Wide(text).c_str(),
                platform::windows::Wide(platform::kApplicationTitle).c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = platform::Utf8Arguments(argc, argv);
    // Drops the program path, leaving only the arguments.
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    if (ui::FindEarlyRequest(arguments) != ui::EarlyRequest::None)
        return AnswerEarly(arguments);

    // Registers the common control classes, the list view and tooltips among them, before any
    // window uses them.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);

    ui::LaunchOptions options = ui::ParseCommandLine(arguments, store::ExecutableFolder());
    platform::win32::Win32Feedback feedback;
    // A bad command line is reported with the usage line and ends with exit code 2.
    if (!options.error.empty()) {
        static_cast<platform::Feedback&>(feedback).ShowMessage(options.error + "\n\n" + ui::UsageLine());
        return 2;
    }
    platform::DesktopTrash trash;
    // A value means the program stops with that exit code.
    if (const std::optional<int> stopped = ui::PrepareFolders(options, feedback, trash, stderr))
        return *stopped;

    platform::win32::Win32Clipboard clipboard;
    platform::win32::Win32Help help;
    platform::win32::Win32WebPage webPage;
    platform::win32::Win32EventPump eventPump;
    platform::win32::Win32FileChooser fileChooser;
    win32::MainWindow mainWindow(
        options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser}, eventPump);
    HWND window = mainWindow.Handle();
    // Dialogs, the clipboard, file choosers and help are owned by the main window from here on.
    feedback.SetOwner(window);
    clipboard.SetOwner(window);
    fileChooser.SetOwner(window);
    help.SetOwner(window);
    mainWindow.StartUp();
    mainWindow.Show(SW_SHOWNORMAL);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the loop stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The window's own keys go first, so Enter and Ctrl+C are handled before IsDialogMessageW
        // can take them.
        if (mainWindow.PreTranslate(message))
            continue;
        // Tab, the arrow keys and the access keys move through each window's controls.
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (root != nullptr && IsDialogMessageW(root, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The code passed to PostQuitMessage, 0 from WM_DESTROY.
    return static_cast<int>(message.wParam);
}
