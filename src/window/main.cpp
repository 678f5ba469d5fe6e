#include "platform/freedesktop_trash.h"
#include "platform/qt/close_on_signals.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_feedback.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_web_page.h"
#include "rebuild/first_start.h"
#include "store/program_folders.h"
#include "window/launch_options.h"
#include "window/main_window.h"
#include "window/messages.h"
#include "window/self_test.h"
#include "window/settings_file.h"
#include "window/widgets.h"

#include <QApplication>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A problem before the window exists: on standard error, and in a box unless nobody is there.
void ReportEarly(platform::Feedback& feedback, const std::string& message)
{
    std::fprintf(stderr, "tovane: %s\n", message.c_str());
    feedback.ShowMessage(message);
}

} // namespace

int main(int argc, char** argv)
{
    switch (window::FindEarlyRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    case window::EarlyRequest::Help:
        std::fputs(window::UsageText().c_str(), stdout);
        return 0;
    case window::EarlyRequest::Version:
        std::fputs(window::VersionText().c_str(), stdout);
        return 0;
    case window::EarlyRequest::None:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setStyle(new window::ProgramStyle);
    QGuiApplication::setDesktopFileName(QStringLiteral(TOVANE_APP_ID));
    platform::qt::InstallJapaneseQtTranslations(app);

    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    window::LaunchOptions options = window::ParseCommandLine(arguments, store::ExecutableFolder());
    if (!options.error.empty()) {
        std::fprintf(stderr, "tovane: %s\nUsage: tovane [--folder DIR] [--maintenance] [--self-test]\n",
                     options.error.c_str());
        return 2;
    }

    platform::qt::QtFeedback boxes;
    window::PrintedFeedback printed(stderr);
    platform::Feedback& feedback = options.selfTest ? static_cast<platform::Feedback&>(printed) : boxes;

    const store::ProgramFolders folders = store::ChooseProgramFolders(store::GatherFolderFacts(options.folderOption));
    switch (folders.problem) {
    case store::FolderProblem::None:
        break;
    case store::FolderProblem::EmptyFolderOption:
        std::fputs("tovane: --folder needs a folder\n", stderr);
        return 2;
    case store::FolderProblem::NoHome:
        ReportEarly(feedback, std::string(window::kNoDataFolderMessage));
        return 1;
    }
    options.programFolder = folders.dataFolder;
    options.settingsFolder = folders.settingsFolder;
    options.sharedFolder = folders.sharedFolder;
    if (const int error = store::MakeDataFolder(folders))
        ReportEarly(feedback, window::DataFolderNotMadeMessage(folders.dataFolder, std::strerror(error)));
    platform::FreedesktopTrash trash;
    // A new user's first window already lists the whole country; without a message.
    if (const rebuild::FirstStartResult first = rebuild::BuildDataOnFirstStart(folders, trash);
        first.ran && !first.result.ok)
        ReportEarly(feedback, rebuild::Describe(first.result.error));

    // A file that cannot be read is reported when the window would write it, at its close.
    if (const window::SettingsFileResult settings = window::ReadSettingsFile(window::SettingsFilePath(options));
        settings.ok)
        window::ApplySettingsFile(settings.text, options, options.maintenanceMode);

    platform::qt::QtClipboard clipboard;
    platform::qt::QtHelp help;
    platform::qt::QtWebPage webPage;
    platform::qt::QtEventPump eventPump;
    platform::qt::QtFileChooser fileChooser;
    window::MainWindow mainWindow(options,
                                  window::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser});
    boxes.SetOwner(&mainWindow);
    fileChooser.SetOwner(&mainWindow);
    help.SetOwner(&mainWindow);
    // From here a logout, shutdown or Ctrl+C closes the window and so stores the positions.
    platform::qt::CloseOnSignals closeOnSignals(mainWindow);
    mainWindow.StartUp();
    if (closeOnSignals.Requested())
        return 0; // ended while a start-up message was up; the close has run

    if (options.selfTest) {
        QTimer::singleShot(0, &mainWindow, [&mainWindow] {
            window::PrintListedRows(mainWindow, stdout);
            mainWindow.close();
        });
    }
    mainWindow.show();
    const int status = app.exec();
    return options.selfTest && printed.Reported() > 0 ? 1 : status;
}
