#pragma once

#include "support/fakes.h"
#include "support/modal_guard.h"
#include "support/temp_folder.h"
#include "ui/launch_options.h"
#include "window/list_box.h"
#include "window/main_window.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace testsupport {

// What the window tests share: a temporary program folder, a fake for every service, and the
// window over them. Each test class derives from it and calls Fresh() in init() and Done() in
// cleanup().
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    // A new folder and new fakes for the next test function.
    void Fresh();
    // The window closes and the folder goes.
    void Done();
    // The window, constructed but not started.
    window::MainWindow* Make(bool maintenance = false, std::string address = ui::kDefaultDownloadPageAddress);
    // The window after StartUp, shown and active.
    window::MainWindow* Start(bool maintenance = false, std::string address = ui::kDefaultDownloadPageAddress);

    template <typename T> T* Find(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }
    window::ListBox* List(const char* name) { return Find<window::ListBox>(name); }

    std::unique_ptr<ModalGuard> guard = std::make_unique<ModalGuard>();
    std::unique_ptr<TempFolder> folder;
    FakeFeedback feedback;
    FakeClipboard clipboard;
    FakeHelp help;
    FakeTrash trash;
    FakeWebPage webPage;
    FakeEventPump eventPump;
    FakeFileChooser fileChooser;
    std::unique_ptr<window::MainWindow> window;
};

} // namespace testsupport
