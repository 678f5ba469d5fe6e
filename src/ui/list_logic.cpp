/*
 * Turns the list window's actions into jobs on one worker thread and shows their outcome through
 * the face. Paste, Open and OpenFile start a read. ReadEnded keeps the table, makes a converter,
 * guesses a layout and starts a conversion; LayoutChosen and DirectionChosen start the conversion
 * again, and Save builds the converted table and writes it. Every job goes through StartJob, which
 * raises generation, and its end is posted back with face.Post; each end handler drops an end
 * whose generation has moved on, then stops the worker and calls EndJob. The worker reads the
 * list, answers and converter through shared_ptr copies it captured, and writes the progress
 * atomics that Refresh reads on the window's timer.
 */
#include "ui/list_logic.h"

#include "convert/converter.h"
#include "convert/labels.h"
#include "convert/tally.h"
#include "platform/clipboard.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "store/data_files.h"
#include "store/fault.h"
#include "table/write.h"
#include "ui/list_messages.h"

#include <algorithm>

namespace ui {
namespace {

// Parts per thousand of total, with done clamped to total: 250 of 1000 gives 250, 1200 of 1000
// gives 1000, and a total of 0 gives 0 rather than dividing by zero.
int Permille(uint64_t done, uint64_t total)
{
    return total == 0 ? 0 : static_cast<int>(std::min<uint64_t>(done, total) * 1000 / total);
}

// A column's item in the choices: its letter, and what its first row holds to tell it by,
// shortened to ten characters.
std::string ColumnItem(const table::Table& list, std::size_t column)
{
    std::string item = table::ColumnLetters(column);
    // A list with no rows has no first cell, so its items are the letters alone.
    std::string first = list.RowCount() > 0 ? std::string(list.Cell(0, column)) : std::string();
    // Line breaks and tabs become spaces so that the item stays on one line of the choices.
    std::replace_if(first.begin(), first.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    // A cell of spaces alone becomes empty here; the next line's npos + 1 then wraps to 0 and
    // erases nothing more.
    first.erase(0, first.find_first_not_of(' '));
    first.erase(first.find_last_not_of(' ') + 1);
    if (first.empty())
        return item;
    // Past ten characters, nine and "…": a UTF-8 character starts with any byte but a
    // continuation byte.
    std::size_t characters = 0;
    // tenth ends as the byte where the tenth character starts, so substr(0, tenth) keeps nine
    // characters: for 12 ASCII characters tenth is 9 and the item ends in nine characters and "…",
    // while exactly 10 characters are kept whole.
    std::size_t tenth = first.size();
    for (std::size_t i = 0; i < first.size(); ++i)
        if ((static_cast<unsigned char>(first[i]) & 0xC0) != 0x80 && ++characters == 10)
            tenth = i;
    if (characters > 10)
        first = first.substr(0, tenth) + "…";
    // The letter and the text are joined by a full-width colon.
    return item + "：" + first;
}

// -1 stands for no column in the choices, and ColumnOf maps any negative item back to nullopt.
int ItemOf(const std::optional<std::size_t>& column)
{
    return column ? static_cast<int>(*column) : -1;
}

std::optional<std::size_t> ColumnOf(int item)
{
    return item >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(item)) : std::nullopt;
}

// Where a file chooser's type puts a name without an ending, and the encoding of its CSV.
std::optional<convert::ListFormat> FormatOfFilter(const std::string& filter)
{
    // The type's text must match a filter constant exactly; any other gives nullopt, leaving the
    // format to the path's ending.
    if (filter == kSaveXlsxFilter)
        return convert::ListFormat::Xlsx;
    // Both CSV types give Csv; Save picks the CP932 encoding from the filter on its own.
    if (filter == kSaveCsvUtf8Filter || filter == kSaveCsvCp932Filter)
        return convert::ListFormat::Csv;
    return std::nullopt;
}

} // namespace

// A null answer is a row not answered yet.
RowTint TintOf(const convert::RowAnswer* answer)
{
    if (answer == nullptr)
        return RowTint::None;
    // NotFound and Mismatch are red; the other four kinds leave the switch and end yellow.
    switch (convert::AttentionOf(*answer)) {
    case convert::Attention::None:
        return RowTint::None;
    case convert::Attention::NotFound:
    case convert::Attention::Mismatch:
        return RowTint::Red;
    case convert::Attention::Several:
    case convert::Attention::CityOnly:
    case convert::Attention::Retired:
    case convert::Attention::Undecided:
        break;
    }
    return RowTint::Yellow;
}

// All shows every row, answered or not; any other filter hides rows not answered yet.
bool Shows(RowFilter filter, const convert::RowAnswer* answer)
{
    if (filter == RowFilter::All)
        return true;
    if (answer == nullptr)
        return false;
    switch (filter) {
    case RowFilter::All:
        break;
    case RowFilter::NeedsChecking:
        return convert::NeedsChecking(*answer);
    case RowFilter::NotFound:
        return convert::AttentionOf(*answer) == convert::Attention::NotFound;
    case RowFilter::Several:
        // Rows whose candidate was already picked stay under this filter along with those still
        // several.
        return answer->status == convert::Status::Several || answer->status == convert::Status::Picked;
    }
    return true;
}

ListChoices ChoicesOf(const table::Table& list, const convert::Layout& layout)
{
    ListChoices choices;
    choices.header = layout.header;
    for (std::size_t column = 0; column < list.ColumnCount(); ++column)
        choices.columnItems.push_back(ColumnItem(list, column));
    const auto at = [&](std::size_t i) {
        return i < layout.columns.size() ? static_cast<int>(layout.columns[i]) : -1;
    };
    // The first column is proposed even when the layout has none, so column is -1 only for a list
    // without columns.
    choices.column = std::max(at(0), choices.columnItems.empty() ? -1 : 0);
    choices.nextColumn = at(1);
    choices.lastColumn = at(2);
    choices.codeColumn = ItemOf(layout.codeColumn);
    choices.nameColumn = ItemOf(layout.nameColumn);
    // A layout without a direction is shown as ToCode.
    choices.direction = layout.direction == convert::Direction::None ? convert::Direction::ToCode : layout.direction;
    return choices;
}

convert::Layout LayoutOf(const ListChoices& choices)
{
    convert::Layout layout;
    layout.header = choices.header;
    layout.direction = choices.direction;
    // Unset items are skipped, and the rest keep the order column, next, last. For ToAddress only
    // items equal to column pass: column 2, next 3, last 4 gives {2} for ToAddress and {2, 3, 4}
    // otherwise.
    for (const int item : {choices.column, choices.nextColumn, choices.lastColumn})
        if (item >= 0 && (item == choices.column || layout.direction != convert::Direction::ToAddress))
            layout.columns.push_back(static_cast<std::size_t>(item));
    // Only Check reads a code column, and every direction but ToAddress reads a name column.
    if (layout.direction == convert::Direction::Check)
        layout.codeColumn = ColumnOf(choices.codeColumn);
    if (layout.direction != convert::Direction::ToAddress)
        layout.nameColumn = ColumnOf(choices.nameColumn);
    return layout;
}

ListLogic::ListLogic(ListOptions listOptions, ListServices listServices, ListFace& listFace)
    : options(std::move(listOptions)), services(listServices), face(listFace)
{
    // With no list yet, Controls() lets only pasting and opening through.
    face.ShowState(std::string(kListHint));
    face.ShowProgress(0);
    face.EnableControls(Controls());
}

ListLogic::~ListLogic()
{
    // The worker is stopped before the destructor's body ends, so no job still runs while the
    // other members are destroyed.
    worker.Stop();
}

ListControlState ListLogic::Controls() const
{
    ListControlState state;
    const bool haveList = list != nullptr;
    state.pasteAndOpen = job == Job::None;
    state.copyAndSave = job == Job::None && haveList;
    // A conversion may be started again while one runs; not while a list is read or written.
    state.choices = haveList && job != Job::Read && job != Job::Save;
    state.cancel = job != Job::None;
    state.edit = job == Job::None && haveList;
    return state;
}

void ListLogic::StartJob(Job kind)
{
    job = kind;
    // Raising the generation makes every end posted by an earlier job fail its generation check
    // and be ignored.
    ++generation;
    // Cleared so that Refresh does not show the numbers of the job before.
    progress.Reset();
    face.ShowProgress(0);
    face.EnableControls(Controls());
    face.StartRefresh();
}

void ListLogic::EndJob()
{
    const bool hadJob = job != Job::None;
    job = Job::None;
    face.StopRefresh();
    face.EnableControls(Controls());
    // StartConvert's refusal path calls EndJob when no job may be running; only a real end is
    // announced.
    if (hadJob)
        face.ShowJobEnded();
}

void ListLogic::Refresh()
{
    switch (job) {
    case Job::None:
        return;
    case Job::Read:
        // A read counts bytes, so its bar follows the bytes read while the state counts rows.
        face.ShowProgress(Permille(progress.done, progress.total));
        face.ShowState(ReadingState(progress.rows));
        return;
    case Job::Convert: {
        // StartConvert sets answers before StartJob(Convert), so answers is never null here.
        const std::size_t done = answers->Done();
        face.ShowAnswered(done);
        face.ShowProgress(Permille(done, answers->Size()));
        face.ShowState(ConvertingState(done, answers->Size()));
        return;
    }
    case Job::Save:
        face.ShowProgress(Permille(progress.done, progress.total));
        face.ShowState(SavingState(progress.done, progress.total));
        return;
    }
}

void ListLogic::Cancel()
{
    // Cancelling only signals the worker; the job still ends through its posted end handler.
    worker.Cancel();
}

void ListLogic::Paste()
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    std::string text = services.clipboard.Text();
    // An empty clipboard starts no job, so the list shown before stays.
    if (text.empty()) {
        services.feedback.ShowMessage(std::string(kNothingToPasteMessage));
        return;
    }
    // The text is moved into the reader, and the empty path marks the list as pasted.
    StartRead(
        [pasted = std::move(text)](const table::ReadOptions& read) { return table::ReadPastedText(pasted, read); }, {});
}

void ListLogic::Open()
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    const std::string path =
        services.fileChooser.ChooseListToOpen(std::string(kOpenListTitle), std::string(kOpenListFilter));
    // An empty path means the chooser was dismissed.
    if (!path.empty())
        OpenFile(path);
}

void ListLogic::OpenFile(const std::string& path)
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    StartRead([path](const table::ReadOptions& read) { return table::ReadTableFile(path, read); }, path);
}

void ListLogic::StartRead(std::function<table::ReadResult(const table::ReadOptions&)> read, const std::string& path)
{
    StartJob(Job::Read);
    const unsigned started = generation;
    worker.Start([this, started, path, read = std::move(read)](const std::atomic<bool>& cancel) {
        table::ReadOptions readOptions;
        readOptions.cancel = &cancel;
        // Runs on the worker thread; the relaxed stores only feed Refresh's display, which reads
        // them on the window thread.
        readOptions.progress = [this](const table::ReadProgress& sofar) {
            progress.done.store(sofar.bytesRead, std::memory_order_relaxed);
            progress.total.store(sofar.bytesTotal, std::memory_order_relaxed);
            progress.rows.store(sofar.rows, std::memory_order_relaxed);
        };
        // The result is held by a shared_ptr so that the posted call can be copied without copying
        // the table.
        auto result = std::make_shared<table::ReadResult>(read(readOptions));
        face.Post([this, started, path, result] { ReadEnded(started, path, *result); });
    });
}

void ListLogic::ReadEnded(unsigned started, const std::string& path, table::ReadResult& result)
{
    // An end from a job the generation has moved past is dropped.
    if (started != generation)
        return;
    // The worker is stopped before StartConvert below may start it again.
    worker.Stop();
    if (result.error) {
        // The list shown before stays, with its answers; the state line says why.
        if (result.error.kind == table::TableErrorKind::Cancelled) {
            face.ShowState(std::string(kReadCancelledState));
        } else {
            const std::string why = table::Describe(result.error);
            face.ShowState(ReadFailedState(why));
            services.feedback.ShowMessage(why);
        }
        EndJob();
        return;
    }
    // The new list replaces the old one with its answers, and nothing is unsaved yet.
    listPath = path;
    list = std::make_shared<const table::Table>(std::move(result.table));
    look = std::move(result.look);
    answers.reset();
    unsaved = false;
    // Addresses get their furigana as written, so that the フリガナ column can be chosen at any time.
    converter = std::make_shared<convert::Converter>(store::DataFolder(options.dataFolder).Pin(),
                                                     convert::ConvertOptions{.addressFurigana = true});
    face.ShowList(list);
    // The guessed layout is shown and kept even when it cannot run, so the user starts from it.
    const convert::Layout guessed = convert::GuessLayout(*list);
    face.ShowChoices(ChoicesOf(*list, guessed));
    layout = guessed;
    if (guessed.direction == convert::Direction::None || guessed.columns.empty()) {
        face.ShowState(std::string(kNoColumnState));
        EndJob();
        return;
    }
    // Job is still Read here; StartConvert's StartJob turns it into Convert.
    StartConvert(guessed);
}

void ListLogic::LayoutChosen(const ListChoices& choices)
{
    // Ignored while a list is read or saved; during a conversion StartConvert stops that run
    // first.
    if (!list || job == Job::Read || job == Job::Save)
        return;
    StartConvert(LayoutOf(choices));
}

void ListLogic::DirectionChosen(const ListChoices& choices)
{
    if (!list || job == Job::Read || job == Job::Save)
        return;
    convert::LayoutChoice choice;
    choice.header = choices.header;
    choice.direction = choices.direction;
    convert::Layout proposed = convert::GuessLayout(*list, choice);
    // When no columns read the chosen way, the columns the user had chosen are run instead.
    if (!convert::Runnable(proposed))
        proposed = LayoutOf(choices);
    face.ShowChoices(ChoicesOf(*list, proposed));
    StartConvert(proposed);
}

void ListLogic::CodeFormatChosen(convert::CodeFormat format)
{
    // Only the display changes; the answers are not converted again.
    codeFormat = format;
    face.ShowCodeFormat(format);
}

void ListLogic::FuriganaChosen(int choice)
{
    const auto choices = convert::FuriganaChoices();
    // A choice outside the items, such as -1, leaves no フリガナ column.
    furigana = choice >= 0 && static_cast<std::size_t>(choice) < choices.size()
                   ? choices[static_cast<std::size_t>(choice)].form
                   : std::nullopt;
    face.ShowFurigana(furigana);
}

void ListLogic::StartConvert(const convert::Layout& runLayout)
{
    worker.Stop(); // the run before writes its own answers until it has stopped
    layout = runLayout;
    // A layout that cannot run drops the answers and shows the list with no run.
    if (!convert::Runnable(layout)) {
        answers.reset();
        face.ShowRun(nullptr, layout);
        // Check with columns but no code column gets its own message; everything else gets the
        // no-column one.
        face.ShowState(std::string(layout.direction == convert::Direction::Check && !layout.columns.empty()
                                       ? kNoCodeColumnState
                                       : kNoColumnState));
        // Ends whatever job was running, such as the conversion stopped above.
        EndJob();
        return;
    }
    // One answer for each row, header included, filled by the worker.
    answers = std::make_shared<convert::Answers>(list->RowCount());
    face.ShowRun(answers, layout);
    StartJob(Job::Convert);
    const unsigned started = generation;
    // The worker gets its own copies of the layout and the shared pointers, so replacing them on
    // the window thread does not free what the run reads.
    worker.Start([this, started, runLayout = layout, runList = list, runAnswers = answers, runConverter = converter,
                  afterBlock = options.afterBlock](const std::atomic<bool>& cancel) {
        convert::RunOptions run;
        run.cancel = &cancel;
        if (afterBlock)
            run.progress = [&afterBlock](std::size_t done, std::size_t) { afterBlock(done); };
        const convert::RunResult result = runConverter->Run(*runList, runLayout, *runAnswers, run);
        face.Post([this, started, result] { ConvertEnded(started, result); });
    });
}

void ListLogic::ConvertEnded(unsigned started, const convert::RunResult& result)
{
    if (started != generation)
        return;
    worker.Stop();
    const std::size_t done = answers->Done();
    face.ShowAnswered(done);
    face.ShowProgress(Permille(done, answers->Size()));
    // Only rows beyond the header make the list unsaved: with a header, done 1 leaves it as it was
    // and done 2 sets it. Once set, it stays set.
    unsaved = unsaved || done > (layout.header ? 1u : 0u);
    switch (result.end) {
    case convert::RunEnd::Finished:
        face.ShowState(ConvertedState(convert::Count(*answers, done)));
        break;
    case convert::RunEnd::Cancelled:
        face.ShowState(ConvertCancelledState(done, answers->Size()));
        break;
    case convert::RunEnd::Failed:
        face.ShowState(std::string(kConvertFailedState));
        services.feedback.ShowMessage(store::Describe(result.fault));
        break;
    case convert::RunEnd::NoColumn:
        face.ShowState(std::string(kNoColumnState));
        break;
    }
    EndJob();
}

void ListLogic::Copy()
{
    // A run still writes the answers past those shown; copy what is whole.
    if (!list || Busy()) {
        services.feedback.Beep();
        return;
    }
    // Without answers the table is built from an empty layout and rows not yet answered.
    convert::Answers none(list->RowCount());
    const convert::Answers& given = answers ? *answers : none;
    const convert::Layout copied = answers ? layout : convert::Layout{};
    table::Table converted;
    if (!convert::BuildConvertedTable(*list, copied, given, ColumnOptions(), converted)) {
        services.feedback.Beep();
        return;
    }
    const RowFilter filter = face.Filter();
    std::vector<std::size_t> rows = face.SelectedRows();
    // With nothing selected, a filter other than All copies the rows it shows.
    if (rows.empty() && filter != RowFilter::All)
        rows = face.ShownRows();
    // Sorted, so the rows go to the clipboard in the list's order, not the order they were
    // selected.
    std::sort(rows.begin(), rows.end());
    // Every row is copied only when nothing is selected and the filter is All.
    const bool everyRow = rows.empty() && filter == RowFilter::All;
    services.clipboard.Clear();
    services.clipboard.SetText(everyRow ? table::ClipboardText(converted) : table::ClipboardText(converted, rows));
}

void ListLogic::Save()
{
    if (!list || Busy()) {
        services.feedback.Beep();
        return;
    }
    const platform::SaveChoice choice = services.fileChooser.ChooseListToSave(
        std::string(kSaveListTitle),
        std::string(kSaveXlsxFilter) + ";;" + std::string(kSaveCsvUtf8Filter) + ";;" + std::string(kSaveCsvCp932Filter),
        convert::SuggestedSavePath(listPath));
    if (choice.path.empty())
        return;
    convert::SaveRequest request;
    request.path = choice.path;
    request.inputPath = listPath;
    request.chosenFormat = FormatOfFilter(choice.filter);
    // A known ending in the path wins over the chosen type: "a.xlsx" saved with a CSV type stays a
    // workbook.
    const bool workbook = convert::ListFormatOfPath(choice.path)
                              ? convert::ListFormatOfPath(choice.path) == convert::ListFormat::Xlsx
                              : request.chosenFormat == convert::ListFormat::Xlsx;
    // The type's encoding goes with a text file; a workbook's name keeps it a workbook.
    if (choice.filter == kSaveCsvCp932Filter && !workbook)
        request.encoding = table::CsvEncoding::Cp932;
    // Each refusal shows a message and starts no job.
    const convert::SaveTarget target = convert::ChooseSaveTarget(request);
    switch (target.refusal) {
    case convert::SaveRefusal::None:
        break;
    case convert::SaveRefusal::UnknownEnding:
    case convert::SaveRefusal::EncodingOfXlsx:
        services.feedback.ShowMessage(CannotSaveAsMessage(convert::FileNameOf(target.path)));
        return;
    case convert::SaveRefusal::SameAsInput:
        services.feedback.ShowMessage(SaveOverTheListMessage(convert::FileNameOf(target.path)));
        return;
    }
    // With no conversion run yet, empty answers are made so that the worker has answers to read.
    if (!answers)
        answers = std::make_shared<convert::Answers>(list->RowCount());
    StartJob(Job::Save);
    const unsigned started = generation;
    worker.Start([this, started, target, saved = layout, runList = list, runAnswers = answers,
                  columns = ColumnOptions(), sheet = look](const std::atomic<bool>& cancel) {
        table::TableError error;
        table::Table converted;
        if (!convert::BuildConvertedTable(*runList, saved, *runAnswers, columns, converted)) {
            // A table that cannot be built is reported as too many cells, in the name of the file
            // chosen.
            error.kind = table::TableErrorKind::TooManyCells;
            error.fileName = convert::FileNameOf(target.path);
        } else {
            table::WriteOptions write;
            write.cancel = &cancel;
            write.progress = [this](const table::WriteProgress& written) {
                progress.done.store(written.rowsWritten, std::memory_order_relaxed);
                progress.total.store(written.rowsTotal, std::memory_order_relaxed);
            };
            error = convert::WriteConvertedList(converted, saved, runList->ColumnCount(), target.path, target.format,
                                                target.encoding, write, sheet);
        }
        face.Post([this, started, path = target.path, error] { SaveEnded(started, path, error); });
    });
}

void ListLogic::SaveEnded(unsigned started, const std::string& path, const table::TableError& error)
{
    if (started != generation)
        return;
    worker.Stop();
    if (!error) {
        // Only a save that succeeded clears unsaved.
        unsaved = false;
        face.ShowProgress(1000);
        face.ShowState(SavedState(path));
        EndJob();
        return;
    }
    face.ShowState(std::string(kSaveFailedState));
    // A cancelled save is shown only in the state line, with no message.
    if (error.kind != table::TableErrorKind::Cancelled)
        services.feedback.ShowMessage(table::Describe(error));
    EndJob();
}

void ListLogic::ChooseCandidate(std::size_t row)
{
    // Only an answered row with two candidates or more can be chosen for; anything else returns
    // without a sound.
    if (!answers || row >= answers->Done() || (*answers)[row].candidates.size() < 2)
        return;
    // During a conversion this is allowed, because a row below Done is already answered; during a
    // save it beeps.
    if (job == Job::Save) {
        services.feedback.Beep();
        return;
    }
    std::vector<std::string> lines;
    for (const convert::Place& place : (*answers)[row].candidates) {
        // Each line shows the code in Dash form, then the address, then the office name when there
        // is one.
        std::string line = convert::FormatCode(place.code, convert::CodeFormat::Dash) + "  " + place.prefecture +
                           place.city + place.town + place.note;
        if (!place.officeName.empty())
            line += "  " + place.officeName;
        lines.push_back(std::move(line));
    }
    // Held so that, after the chooser returns, a run started meanwhile can be told apart by a
    // different pointer.
    const std::shared_ptr<convert::Answers> asked = answers;
    const std::optional<std::size_t> chosen =
        services.chooser.Choose("候補を選んで下さい（" + std::to_string(row + 1) + " 行目）", lines);
    // The list may have been run again while the choice was open.
    if (!chosen || asked != answers || job == Job::Save || row >= answers->Done())
        return;
    // Unsaved is set and the row redrawn only when Pick reports a change.
    if (convert::Pick((*answers)[row], *chosen)) {
        unsaved = true;
        face.ShowRowChanged(row);
    }
}

bool ListLogic::EditCell(std::size_t row, std::size_t column, const std::string& text)
{
    if (!list || Busy() || row >= list->RowCount()) {
        services.feedback.Beep();
        return false;
    }
    // The same text counts as success and changes nothing.
    if (list->Cell(row, column) == text)
        return true;
    // The edit goes into a copy, so anyone still holding the old table keeps seeing it unchanged.
    auto edited = std::make_shared<table::Table>(*list);
    if (!edited->SetCell(row, column, text)) {
        services.feedback.Beep();
        return false;
    }
    list = std::move(edited);
    unsaved = true;
    face.ShowEditedList(list, row);
    // The header is not converted; a row the run did not reach is converted with the rest.
    if (!answers || row >= answers->Done() || (row == 0 && layout.header))
        return true;
    convert::RowAnswer& answer = (*answers)[row];
    // The row is answered again on the window thread; a fault shows a message, but the edit is
    // kept and true returned.
    if (const store::Fault fault = converter->AnswerRow(*list, layout, row, answer)) {
        services.feedback.ShowMessage(store::Describe(fault));
        return true;
    }
    face.ShowRowChanged(row);
    face.ShowState(RowConvertedAgainState(row, convert::StatusLabel(answer)));
    return true;
}

bool ListLogic::CloseRequested()
{
    if (!unsaved)
        return true;
    // The window may close only if the user answers yes.
    return services.feedback.AskYesNo(std::string(kUnsavedQuestion), std::string(kListWindowTitle));
}

void ListLogic::Closing()
{
    // Only a read or a conversion is cancelled here; a running save is not.
    if (job == Job::Read || job == Job::Convert)
        worker.Cancel();
}

} // namespace ui
