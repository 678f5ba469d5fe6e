// The list window as a whole process, to time beside tovane-cli convert on the same file: opens
// the list in 一括変換 (on the offscreen platform unless another is set), waits until every row
// is converted and shown, scrolls to the last row, paints it, and ends. The rows needing checking
// and the time from the open to the last row shown go to standard error.
//
//   list_open DATA_DIR LIST_FILE
#include "convert/tally.h"
#include "platform/clipboard.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "window/list_chooser.h"
#include "window/list_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct QuietFeedback final : platform::Feedback
{
    void Beep() override {}
    void ShowMessage(const std::string& text, const std::string&) override
    {
        std::fprintf(stderr, "list_open: %s\n", text.c_str());
    }
    void ShowPlainMessage(const std::string&, const std::string&) override {}
    bool ShowMessageOffering(const std::string&, const std::string&, const std::string&, platform::MessageIcon) override
    {
        return false;
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};
struct NoClipboard final : platform::Clipboard
{
    void Clear() override {}
    void SetText(const std::string&) override {}
    std::string Text() override { return {}; }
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
struct NoCandidateChooser final : ui::CandidateChooser
{
    std::optional<std::size_t> Choose(const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: list_open DATA_DIR LIST_FILE\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QuietFeedback feedback;
    NoClipboard clipboard;
    NoFileChooser files;
    NoCandidateChooser chooser;
    window::ListOptions options;
    options.dataFolder = argv[1];
    window::ListWindow list(options, window::ListServices{feedback, clipboard, files, chooser});
    list.show();
    QEventLoop untilTheEnd;
    QObject::connect(&list, &window::ListWindow::JobEnded, &untilTheEnd, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    list.OpenFile(argv[2]);
    while (list.Busy())
        untilTheEnd.exec();
    auto* table = list.findChild<QTableView*>(QStringLiteral("Table"));
    table->scrollToBottom();
    table->viewport()->repaint();
    const qint64 elapsed = clock.elapsed();
    const convert::Answers* answers = list.Answers();
    if (answers == nullptr || answers->Done() != answers->Size()) {
        std::fprintf(stderr, "list_open: the list was not converted\n");
        return 1;
    }
    std::fprintf(stderr, "%s\nlist_open: %lld ms\n",
                 convert::TallyText(convert::Count(*answers, answers->Done())).c_str(),
                 static_cast<long long>(elapsed));
    return 0;
}
