/*
 * Starts the Qt program. It answers early requests, builds the application, then parses and checks
 * the command line. It prepares the program folders, wires the platform services into the main
 * window and runs the event loop. Each step that can end the program returns its own status before
 * the window is shown. In self test mode, feedback is printed to stderr rather than shown in
 * boxes. The listed rows are printed once the loop starts, and any reported message makes the exit
 * status 1.
 */
#include "platform/freedesktop_trash.h"
#include "platform/qt/close_on_signals.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_feedback.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_web_page.h"
#include "store/program_folders.h"
#include "ui/launch_options.h"
#include "ui/start.h"
#include "window/main_window.h"
#include "window/self_test.h"
#include "window/widgets.h"

#include <QApplication>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Runs before QApplication is built.
    if (const std::optional<int> answered =
            ui::AnswerEarlyRequest(std::vector<std::string>(argv + 1, argv + argc), stdout))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setStyle(new window::ProgramStyle);
    QGuiApplication::setDesktopFileName(QStringLiteral(TOVANE_APP_ID));
    platform::qt::InstallJapaneseQtTranslations(app);

    std::vector<std::string> arguments;
    // Arguments are read again from QCoreApplication, after Qt has taken its own options out of
    // argv.
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    ui::LaunchOptions options = ui::ParseCommandLine(arguments, store::ExecutableFolder());
    if (const std::optional<int> refused = ui::RefuseCommandLine(options, stderr))
        return *refused;

    platform::qt::QtFeedback boxes;
    window::PrintedFeedback printed(stderr);
    // Self test prints feedback to stderr instead of showing message boxes.
    platform::Feedback& feedback = options.selfTest ? static_cast<platform::Feedback&>(printed) : boxes;
    platform::FreedesktopTrash trash;
    if (const std::optional<int> stopped = ui::PrepareFolders(options, feedback, trash, stderr))
        return *stopped;

    platform::qt::QtClipboard clipboard;
    platform::qt::QtHelp help;
    platform::qt::QtWebPage webPage;
    platform::qt::QtEventPump eventPump;
    platform::qt::QtFileChooser fileChooser;
    window::MainWindow mainWindow(options,
                                  ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser});
    // The dialogs get the main window as owner only once it exists; the services were handed to it
    // by reference before that.
    boxes.SetOwner(&mainWindow);
    fileChooser.SetOwner(&mainWindow);
    help.SetOwner(&mainWindow);
    // From here a logout, shutdown or Ctrl+C closes the window and so stores the positions.
    platform::qt::CloseOnSignals closeOnSignals(mainWindow);
    closeOnSignals.OnArrival([&mainWindow] { mainWindow.SessionEnding(); });
    mainWindow.StartUp();
    if (closeOnSignals.Requested())
        return 0; // ended while a start-up message was up; the close has run

    if (options.selfTest) {
        // The zero-delay timer fires once the event loop runs, after the window has been shown.
        QTimer::singleShot(0, &mainWindow, [&mainWindow] {
            window::PrintListedRows(mainWindow, stdout);
            mainWindow.close();
        });
    }
    mainWindow.show();
    const int status = app.exec();
    // In self test mode any reported message makes the exit status 1; otherwise the event loop's
    // status is returned.
    return options.selfTest && printed.Reported() > 0 ? 1 : status;
}
