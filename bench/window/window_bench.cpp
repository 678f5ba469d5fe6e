// The window over the nationwide data on the offscreen platform: start-up to a shown window,
// the number search that fills List3 with 1000 rows and the message, and 100,000 addresses
// pasted into 一括変換 until the last row's code is shown.
#include "address_forms.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "platform/help.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/trash.h"
#include "platform/web_page.h"
#include "rebuild/rebuild.h"
#include "window/list_chooser.h"
#include "window/list_window.h"
#include "window/main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Stands in for message boxes without showing any; each ShowMessage and ShowMessageOffering bumps
// messages, which NumberSearchForOneThousandRows compares with its iteration count.
struct QuietFeedback final : platform::Feedback
{
    void Beep() override {}
    void ShowMessage(const std::string&, const std::string&) override { ++messages; }
    void ShowPlainMessage(const std::string&, const std::string&) override {}
    bool ShowMessageOffering(const std::string&, const std::string&, const std::string&, platform::MessageIcon) override
    {
        ++messages;
        return false;
    }
    // Every yes-or-no question is answered no.
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    // Counts across every window built on the same Services.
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
    // Does nothing, yet reports the topics as shown.
    platform::HelpResult ShowTopics(const std::string&) override { return platform::HelpResult::Shown; }
    void Quit(const std::string&) override {}
};
struct NoTrash final : platform::Trash
{
    // Refuses every move to the trash, both for the windows and for the data rebuild in
    // DataFolder.
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};
struct NoWebPage final : platform::WebPage
{
    bool Open(const std::string&) override { return false; }
};

struct NoFileChooser final : platform::FileChooser
{
    std::vector<std::string> ChooseDownloadedFiles(const std::string&, const std::string&) override { return {}; }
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
    // The only real service here: Qt's event pump.
    platform::qt::QtEventPump pump;
    NoFileChooser fileChooser;
    ui::Services Get() { return ui::Services{feedback, clipboard, help, trash, webPage, pump, fileChooser}; }
};

// The data files of the shipped file, built once in a folder of their own.
const std::string& DataFolder()
{
    // Runs once per process, on the first call. The folder has a fixed name under the temp
    // directory and is never removed, so a later run reuses it, overwrites its KEN_ALL.CSV and
    // rebuilds the data files; any rebuild failure aborts the whole run.
    static const std::string folder = [] {
        const std::string path = std::filesystem::temp_directory_path().string() + "/tovane-window-bench/";
        std::filesystem::create_directories(path);
        std::filesystem::copy_file(TOVANE_BENCH_DATA_DIR "KEN_ALL.CSV", path + "KEN_ALL.CSV",
                                   std::filesystem::copy_options::overwrite_existing);
        NoTrash trash;
        // The empty lambda fills the rebuild's callback, which the benchmark does not use.
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(path), trash, [] {});
        if (!result.ok)
            std::abort();
        return path;
    }();
    return folder;
}

ui::LaunchOptions Options()
{
    ui::LaunchOptions options;
    // The rebuilt data folder serves as the program folder, so the window finds its data files
    // there.
    options.programFolder = DataFolder();
    options.downloadPageAddress = ui::kDefaultDownloadPageAddress;
    return options;
}

// Times a new main window from construction through StartUp and show until it is exposed and its
// queued events are handled; its destruction is kept out of the figure by pausing the clock.
void StartUpToShownWindow(benchmark::State& state)
{
    Services services;
    const ui::LaunchOptions options = Options();
    for (auto _ : state) {
        auto mainWindow = std::make_unique<window::MainWindow>(options, services.Get());
        mainWindow->StartUp();
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get()))
            state.SkipWithError("window not exposed");
        // Handles the events the show queued, so their work counts in the measured time.
        QApplication::processEvents();
        state.PauseTiming();
        mainWindow.reset();
        // Lets the destroyed window's leftover events run before the clock restarts.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void NumberSearchForOneThousandRows(benchmark::State& state)
{
    Services services;
    // One window is built and shown outside the timed loop, so only the search and its display are
    // measured.
    window::MainWindow mainWindow(Options(), services.Get());
    mainWindow.StartUp();
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        state.SkipWithError("window not exposed");
    auto* text1 = mainWindow.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* command2 = mainWindow.findChild<QPushButton*>(QStringLiteral("Command2"));
    for (auto _ : state) {
        // Each iteration types "1" into Text1, clicks Command2 and handles the events that follow.
        text1->setText(QStringLiteral("1"));
        command2->click();
        QApplication::processEvents();
    }
    // Exactly one message per search is expected; any other count marks the run as failed.
    if (services.feedback.messages != static_cast<int>(state.iterations()))
        state.SkipWithError("the search did not reach 1000 rows");
}

// The clipboard holding a column of generated addresses under its header.
struct AddressClipboard final : platform::Clipboard
{
    void Clear() override {}
    void SetText(const std::string&) override {}
    std::string Text() override { return text; }
    // Set once before the timed loop and read back by every paste.
    std::string text;
};

struct NoCandidateChooser final : ui::CandidateChooser
{
    std::optional<std::size_t> Choose(const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
};

constexpr int32_t kPastedAddresses = 100'000;

// From the click on 貼り付け to the last row's code drawn: the text read into a list, its layout
// guessed, the rows answered on the worker thread (its resolver's tables built inside the figure,
// as a new list builds them) and shown by blocks, the table scrolled to its end and painted.
void PasteOfAHundredThousandAddressesToLastRowShown(benchmark::State& state)
{
    Services services;
    AddressClipboard clipboard;
    NoCandidateChooser chooser;
    // Generated once from the rebuilt data folder before any timing; a fault skips the benchmark
    // instead of aborting.
    const benchaddresses::Generated generated =
        benchaddresses::Generate(store::DataFolder(DataFolder()), kPastedAddresses);
    if (generated.fault) {
        state.SkipWithError("no addresses");
        return;
    }
    // The header line first, then one generated address per line, each ending in a newline.
    clipboard.text = "住所\n";
    for (const std::string& line : generated.lines)
        clipboard.text += line + "\n";
    window::ListOptions options;
    options.dataFolder = DataFolder();
    for (auto _ : state) {
        // Building and showing the window and finding its children stay out of the figure; timing
        // covers only the paste onwards.
        state.PauseTiming();
        auto list = std::make_unique<window::ListWindow>(
            options, window::ListServices{services.feedback, clipboard, services.fileChooser, chooser});
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            state.SkipWithError("window not exposed");
        auto* table = list->findChild<QTableView*>(QStringLiteral("Table"));
        auto* paste = list->findChild<QPushButton*>(QStringLiteral("PasteButton"));
        QEventLoop untilTheEnd;
        QObject::connect(list.get(), &window::ListWindow::JobEnded, &untilTheEnd, &QEventLoop::quit);
        state.ResumeTiming();
        paste->click();
        // Busy is checked first because once the job has ended, JobEnded has already fired, and
        // exec would then wait for a signal that never comes.
        if (list->Busy())
            untilTheEnd.exec();
        table->scrollToBottom();
        table->viewport()->repaint();
        // The clipboard holds kPastedAddresses + 1 lines counting its header, and Answered must
        // reach that count.
        if (list->Model().Answered() != static_cast<std::size_t>(kPastedAddresses) + 1)
            state.SkipWithError("not every row was answered");
        state.PauseTiming();
        // Tearing down the window, and the events it leaves, are kept out of the time.
        list.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = kPastedAddresses;
}

BENCHMARK(StartUpToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NumberSearchForOneThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at 5 iterations, each pasting all 100,000 lines into a fresh window.
BENCHMARK(PasteOfAHundredThousandAddressesToLastRowShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is constructed, so the offscreen default must be set
    // before that; a value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Must exist before any benchmark builds widgets, and lives until main returns.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
