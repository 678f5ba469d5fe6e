#pragma once

#include "convert/layout.h"
#include "table/read.h"
#include "window/list_controls.h"
#include "window/list_model.h"
#include "window/list_worker.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace convert {
class Converter;
class Answers;
struct RunResult;
} // namespace convert

namespace platform {
class Clipboard;
class Feedback;
class FileChooser;
} // namespace platform

namespace window {

class CandidateChooser;

// What the list window asks of the desktop; the main window passes its own, tests pass fakes.
struct ListServices
{
    platform::Feedback& feedback;
    platform::Clipboard& clipboard;
    platform::FileChooser& fileChooser;
    CandidateChooser& chooser;
};

struct ListOptions
{
    std::string dataFolder; // the data files the lists are answered from
    // tovane.ini, where the window's place and size are kept; empty: not kept.
    std::string settingsFile;
    // How often the window shows the rows answered meanwhile and the progress.
    int refreshMilliseconds = 40;
    // Runs on the worker thread after each block of rows answered (rows done so far), before the
    // run looks at 中止 again: tests hold a run half-way here.
    std::function<void(std::size_t done)> afterBlock;
};

// 一括変換: a whole list pasted or opened, converted on a worker thread with its rows shown as
// they are answered, copied or saved with the new columns after the input's. A window of its
// own beside the main window.
class ListWindow : public QWidget
{
    Q_OBJECT

public:
    ListWindow(ListOptions options, ListServices services, QWidget* parent = nullptr);
    ~ListWindow() override;

    // Reads the clipboard's text as a new list.
    void Paste();
    // Asks for a file and reads it as a new list.
    void Open();
    void OpenFile(const std::string& path);
    // The selected rows, or every row the filter shows, with their new cells, on the clipboard
    // as tab-separated text.
    void Copy();
    // Asks where, and writes the converted list there.
    void Save();
    void Cancel();
    // Offers the candidates of the row (of the list, from 0) and takes the one chosen.
    void ChooseCandidate(int row);

    bool Busy() const { return job != Job::None; }
    const ListModel& Model() const { return *model; }
    const convert::Answers* Answers() const { return answers.get(); }

signals:
    // A read, a conversion or a save has ended, however it ended.
    void JobEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Job
    {
        None,
        Read,
        Convert,
        Save,
    };

    void StartRead(std::function<table::ReadResult(const table::ReadOptions&)> read);
    void ReadEnded(unsigned generation, table::ReadResult& result);
    void StartConvert(const convert::Layout& layout);
    void ConvertEnded(unsigned generation, const convert::RunResult& result);
    void SaveEnded(unsigned generation, const std::string& path, const table::TableError& error);
    void Refresh();
    void StartJob(Job kind);
    void EndJob();
    void ShowLayout(const convert::Layout& layout);
    void LayoutChosen();
    convert::Layout ChosenLayout() const;
    void RestorePlace();
    void StorePlace();

    ListOptions options;
    ListServices services;
    ListControls ui;
    ListModel* model;
    ListFilter* filter;
    QTimer* refresh;

    std::shared_ptr<const table::Table> list;
    std::shared_ptr<convert::Converter> converter;
    std::shared_ptr<convert::Answers> answers;
    std::string listName; // the file's path the list came from; empty for a pasted list
    Job job = Job::None;
    unsigned generation = 0; // of the job running; the end of an older one is not this one's
    JobProgress progress;
    // Declared last: destroyed first, so that no job outlives what it reads.
    ListWorker worker;
};

} // namespace window
