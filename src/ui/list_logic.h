#pragma once

#include "convert/answer.h"
#include "convert/layout.h"
#include "convert/output.h"
#include "table/read.h"
#include "table/table.h"
#include "ui/list_worker.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace convert {
class Converter;
struct RunResult;
} // namespace convert

namespace platform {
class Clipboard;
class Feedback;
class FileChooser;
} // namespace platform

// The list window's decisions (一括変換), for every face that draws it (Qt Widgets, Win32): which
// layout to propose, the jobs on the worker thread and what each end shows, the tints and the
// filter, the counts, what is copied, where a list is saved, and when closing asks first.
namespace ui {

// Asks the user which of a row's candidates is meant.
class CandidateChooser
{
public:
    virtual ~CandidateChooser() = default;
    // Shows the candidates, one a line (UTF-8); the chosen one's place in the list, or nullopt
    // when the user chooses none.
    virtual std::optional<std::size_t> Choose(const std::string& title, const std::vector<std::string>& candidates) = 0;
};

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
    // Runs on the worker thread after each block of rows answered (rows done so far), before the
    // run looks at 中止 again: tests hold a run half-way here.
    std::function<void(std::size_t done)> afterBlock;
};

// The rows the table shows (表示).
enum class RowFilter
{
    All,
    NeedsChecking, // 要確認: convert::NeedsChecking
    NotFound,      // not found
    Several,       // several candidates, and those whose candidate the user has picked
};

// How a row stands out: red where it has no answer or its code is wrong, yellow where a person
// has to choose or confirm.
enum class RowTint
{
    None,
    Red,
    Yellow,
};

// A row's tint and whether the filter shows it; a row not answered yet is untinted and shown
// only by All.
RowTint TintOf(const convert::RowAnswer* answer);
bool Shows(RowFilter filter, const convert::RowAnswer* answer);

// The layout's choices as the window's controls show them (列, 続く列, 郵便番号の列, 名称の列, 変換).
struct ListChoices
{
    bool header = false;
    std::vector<std::string> columnItems; // one per column: its letter and what its first row holds
    int column = -1;                      // the first column read, in columnItems
    int nextColumn = -1;                  // -1: none
    int lastColumn = -1;                  // -1: none
    int codeColumn = -1;                  // the codes checked (Check), -1: none
    int nameColumn = -1;                  // the institutions' names, -1: none
    convert::Direction direction = convert::Direction::ToCode;
};

// The layout as the choices show it, and back.
ListChoices ChoicesOf(const table::Table& list, const convert::Layout& layout);
convert::Layout LayoutOf(const ListChoices& choices);

// The controls the user can use now.
struct ListControlState
{
    bool pasteAndOpen = true; // 貼り付け, 開く
    bool copyAndSave = false; // コピー, 保存
    bool choices = false;     // the layout's choices and 変換
    bool cancel = false;      // 中止
    bool edit = false;        // the input's cells
};

// What the logic asks of the window that shows it.
class ListFace
{
public:
    virtual ~ListFace() = default;
    // Runs the call on the window's thread once the events before it have run; called from the
    // worker thread. A call still waiting when the window goes is dropped.
    virtual void Post(std::function<void()> call) = 0;
    // A list newly read: its rows shown, nothing answered, its columns as wide as they need.
    virtual void ShowList(std::shared_ptr<const table::Table> list) = 0;
    // The list with a cell edited in place of the one shown; nothing else changes.
    virtual void ShowEditedList(std::shared_ptr<const table::Table> list, std::size_t row) = 0;
    // A conversion starting over the list: the new columns of the layout, all empty. The answers
    // are filled on another thread; only the rows ShowAnswered lets in may be read.
    virtual void ShowRun(std::shared_ptr<convert::Answers> answers, const convert::Layout& layout) = 0;
    // Rows 0 .. rows - 1 are answered.
    virtual void ShowAnswered(std::size_t rows) = 0;
    // The row's answer changed on this thread (a candidate picked, a cell edited).
    virtual void ShowRowChanged(std::size_t row) = 0;
    virtual void ShowCodeFormat(convert::CodeFormat format) = 0;
    // The フリガナ column in this form, or none.
    virtual void ShowFurigana(std::optional<text::KanaForm> form) = 0;
    virtual void ShowChoices(const ListChoices& choices) = 0;
    virtual void ShowState(const std::string& text) = 0;
    virtual void ShowProgress(int permille) = 0;
    virtual void EnableControls(const ListControlState& state) = 0;
    // The state and progress are asked for (Refresh) about every 40 ms while a job runs.
    virtual void StartRefresh() = 0;
    virtual void StopRefresh() = 0;
    // The rows (of the list, from 0) the user has selected, and those the filter shows.
    virtual std::vector<std::size_t> SelectedRows() const = 0;
    virtual std::vector<std::size_t> ShownRows() const = 0;
    virtual RowFilter Filter() const = 0;
    // A read, a conversion or a save has ended, however it ended.
    virtual void ShowJobEnded() = 0;
};

class ListLogic
{
public:
    ListLogic(ListOptions options, ListServices services, ListFace& face);
    ~ListLogic();
    ListLogic(const ListLogic&) = delete;
    ListLogic& operator=(const ListLogic&) = delete;

    // Reads the clipboard's text as a new list.
    void Paste();
    // Asks for a file and reads it as a new list.
    void Open();
    void OpenFile(const std::string& path);
    // The layout as the user chose it: the list is converted again.
    void LayoutChosen(const ListChoices& choices);
    // The way chosen (choices.direction): the columns are proposed again for it, as the list's
    // first reading proposed them, unless none reads that way; the list is converted again.
    void DirectionChosen(const ListChoices& choices);
    void CodeFormatChosen(convert::CodeFormat format);
    // An item of convert::FuriganaChoices (from 0): the フリガナ column comes, changes or goes,
    // without converting again.
    void FuriganaChosen(int choice);
    // The selected rows, or every row the filter shows, with their new cells, on the clipboard
    // as tab-separated text.
    void Copy();
    // Asks where, and writes the converted list there.
    void Save();
    void Cancel();
    // Offers the candidates of the row (of the list, from 0) and takes the one chosen.
    void ChooseCandidate(std::size_t row);
    // The user changed a cell of the input: the row is converted again. False (with a beep) while
    // a job runs or when the cell cannot change.
    bool EditCell(std::size_t row, std::size_t column, const std::string& text);
    // The window's timer while a job runs: the rows answered meanwhile, the progress, the state.
    void Refresh();
    // The user (or the program) asks to close the window: true when it may close now; with
    // converted rows that were not saved, asks first.
    bool CloseRequested();
    // The window closes: a read or a conversion stops.
    void Closing();

    bool Busy() const { return job != Job::None; }
    bool Unsaved() const { return unsaved; }
    const table::Table* List() const { return list.get(); }
    const convert::Answers* Answers() const { return answers.get(); }
    const convert::Layout& Layout() const { return layout; }
    convert::CodeFormat CodeFormat() const { return codeFormat; }
    convert::NewColumnOptions ColumnOptions() const { return {codeFormat, furigana}; }

private:
    enum class Job
    {
        None,
        Read,
        Convert,
        Save,
    };

    // path: the file read, empty for a pasted text.
    void StartRead(std::function<table::ReadResult(const table::ReadOptions&)> read, const std::string& path);
    void ReadEnded(unsigned started, const std::string& path, table::ReadResult& result);
    void StartConvert(const convert::Layout& runLayout);
    void ConvertEnded(unsigned started, const convert::RunResult& result);
    void SaveEnded(unsigned started, const std::string& path, const table::TableError& error);
    void StartJob(Job kind);
    void EndJob();
    ListControlState Controls() const;

    ListOptions options;
    ListServices services;
    ListFace& face;

    std::shared_ptr<const table::Table> list;
    table::SheetLook look; // of the workbook the list came from
    std::shared_ptr<convert::Converter> converter;
    std::shared_ptr<convert::Answers> answers;
    convert::Layout layout;
    convert::CodeFormat codeFormat = convert::CodeFormat::Dash;
    std::optional<text::KanaForm> furigana;
    std::string listPath; // the file the list came from; empty for a pasted list
    bool unsaved = false; // converted rows (or a candidate picked, a cell edited) not saved since
    Job job = Job::None;
    unsigned generation = 0; // of the job running; the end of an older one is not this one's
    JobProgress progress;
    // Declared last: destroyed first, so that no job outlives what it reads.
    ListWorker worker;
};

} // namespace ui
