/*
 * Builds and tears down the main window under test over a temporary program folder and one fake
 * per service. Fresh and Done reset the window before replacing or dropping the folder, so no
 * window outlives the folder and fakes it was made over. Make reads the folder's tovane.ini the
 * way the program does and applies it to the launch options before constructing the window. Start
 * goes on to run StartUp, show the window and make it active. If the window never becomes active,
 * Start only warns.
 */
#include "support/window_test.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

void WindowTest::Fresh()
{
    window.reset();
    folder = std::make_unique<TempFolder>();
    feedback = FakeFeedback();
    clipboard = FakeClipboard();
    help = FakeHelp();
    trash = FakeTrash();
    webPage = FakeWebPage();
    eventPump = FakeEventPump();
    fileChooser = FakeFileChooser();
}

void WindowTest::Done()
{
    // Window first, so it closes while its folder still exists.
    window.reset();
    folder.reset();
}

window::MainWindow* WindowTest::Make(bool maintenance, std::string address)
{
    ui::LaunchOptions options;
    options.programFolder = folder->Path();
    options.maintenanceMode = maintenance;
    options.downloadPageAddress = std::move(address);
    // As the program does: what the last run kept in the folder's tovane.ini.
    if (const ui::SettingsFileResult settings = ui::ReadSettingsFile(ui::SettingsFilePath(options)); settings.ok)
        ui::ApplySettingsFile(settings.text, options, maintenance);
    window = std::make_unique<window::MainWindow>(
        options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser});
    return window.get();
}

window::MainWindow* WindowTest::Start(bool maintenance, std::string address)
{
    Make(maintenance, std::move(address));
    window->StartUp();
    window->show();
    QApplication::setActiveWindow(window.get());
    // A window that is not active only gets a warning; tests that depend on focus fail later with
    // their own message.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("window not active");
    return window.get();
}

} // namespace testsupport
