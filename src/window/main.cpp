#include "platform/freedesktop_trash.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_feedback.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_web_page.h"
#include "store/data_files.h"
#include "window/launch_options.h"
#include "window/main_window.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    window::LaunchOptions options = window::ParseCommandLine(arguments, store::ExecutableFolder());
    if (!options.error.empty()) {
        std::fprintf(stderr, "tovane: %s\nUsage: tovane [--folder DIR] [--maintenance]\n", options.error.c_str());
        return 2;
    }
    QFile settings(QString::fromStdString(options.programFolder + window::kSettingsFileName));
    if (settings.open(QIODevice::ReadOnly))
        window::ApplySettingsFile(settings.read(64 * 1024).toStdString(), options, options.maintenanceMode);

    platform::qt::QtFeedback feedback;
    platform::qt::QtClipboard clipboard;
    platform::qt::QtHelp help;
    platform::FreedesktopTrash trash;
    platform::qt::QtWebPage webPage;
    platform::qt::QtEventPump eventPump;
    window::MainWindow mainWindow(options, window::Services{feedback, clipboard, help, trash, webPage, eventPump});
    feedback.SetOwner(&mainWindow);
    help.SetOwner(&mainWindow);
    mainWindow.StartUp();
    mainWindow.show();
    return app.exec();
}
