// The window over the nationwide data on the offscreen platform: start-up to a shown window,
// and the number search that fills List3 with 1000 rows and the message.
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "platform/help.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/trash.h"
#include "platform/web_page.h"
#include "rebuild/rebuild.h"
#include "window/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct QuietFeedback final : platform::Feedback
{
    void Beep() override {}
    void ShowMessage(const std::string&, const std::string&) override { ++messages; }
    void ShowPlainMessage(const std::string&, const std::string&) override {}
    int messages = 0;
};
struct NoClipboard final : platform::Clipboard
{
    void Clear() override {}
    void SetText(const std::string&) override {}
    std::string Text() override { return {}; }
};
struct NoHelp final : platform::Help
{
    void Register(const std::string&) override {}
    platform::HelpResult ShowTopics(const std::string&) override { return platform::HelpResult::Shown; }
    void Quit(const std::string&) override {}
};
struct NoTrash final : platform::Trash
{
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};
struct NoWebPage final : platform::WebPage
{
    bool Open(const std::string&) override { return false; }
};

struct NoFileChooser final : platform::FileChooser
{
    std::string ChooseDownloadedFile(const std::string&, const std::string&) override { return {}; }
    std::string ChooseListToOpen(const std::string&, const std::string&) override { return {}; }
    platform::SaveChoice ChooseListToSave(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
};

struct Services
{
    QuietFeedback feedback;
    NoClipboard clipboard;
    NoHelp help;
    NoTrash trash;
    NoWebPage webPage;
    platform::qt::QtEventPump pump;
    NoFileChooser fileChooser;
    window::Services Get() { return window::Services{feedback, clipboard, help, trash, webPage, pump, fileChooser}; }
};

// The data files of the shipped file, built once in a folder of their own.
const std::string& DataFolder()
{
    static const std::string folder = [] {
        const std::string path = std::filesystem::temp_directory_path().string() + "/tovane-window-bench/";
        std::filesystem::create_directories(path);
        std::filesystem::copy_file(TOVANE_BENCH_DATA_DIR "KEN_ALL.CSV", path + "KEN_ALL.CSV",
                                   std::filesystem::copy_options::overwrite_existing);
        NoTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(path), trash, [] {});
        if (!result.ok)
            std::abort();
        return path;
    }();
    return folder;
}

window::LaunchOptions Options()
{
    window::LaunchOptions options;
    options.programFolder = DataFolder();
    options.downloadPageAddress = window::kDefaultDownloadPageAddress;
    return options;
}

void StartUpToShownWindow(benchmark::State& state)
{
    Services services;
    const window::LaunchOptions options = Options();
    for (auto _ : state) {
        auto mainWindow = std::make_unique<window::MainWindow>(options, services.Get());
        mainWindow->StartUp();
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get()))
            state.SkipWithError("window not exposed");
        QApplication::processEvents();
        state.PauseTiming();
        mainWindow.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void NumberSearchForOneThousandRows(benchmark::State& state)
{
    Services services;
    window::MainWindow mainWindow(Options(), services.Get());
    mainWindow.StartUp();
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        state.SkipWithError("window not exposed");
    auto* text1 = mainWindow.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* command2 = mainWindow.findChild<QPushButton*>(QStringLiteral("Command2"));
    for (auto _ : state) {
        text1->setText(QStringLiteral("1"));
        command2->click();
        QApplication::processEvents();
    }
    if (services.feedback.messages != static_cast<int>(state.iterations()))
        state.SkipWithError("the search did not reach 1000 rows");
}

BENCHMARK(StartUpToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NumberSearchForOneThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
