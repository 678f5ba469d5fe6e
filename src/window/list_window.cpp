#include "window/list_window.h"

#include "convert/converter.h"
#include "convert/labels.h"
#include "convert/output.h"
#include "platform/clipboard.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "store/data_files.h"
#include "store/fault.h"
#include "table/write.h"
#include "ui/settings_file.h"
#include "window/list_chooser.h"
#include "window/list_messages.h"
#include "window/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace window {
namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A column's item in the combo boxes: its letter, and what its first row holds to tell it by.
QString ColumnItem(const table::Table& list, std::size_t column)
{
    QString item = FromUtf8(table::ColumnLetters(column));
    const QString first = list.RowCount() > 0 ? FromUtf8(list.Cell(0, column)).simplified() : QString();
    if (!first.isEmpty())
        item += QStringLiteral("：") + (first.size() > 10 ? first.left(9) + QChar(0x2026) : first);
    return item;
}

constexpr int kMaxColumnWidth = 320;

int Permille(uint64_t done, uint64_t total)
{
    return total == 0 ? 0 : static_cast<int>(std::min<uint64_t>(done, total) * 1000 / total);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a save starts: beside the list's file under a name of its own, or a name alone.
std::string SuggestedSavePath(const std::string& listPath)
{
    if (listPath.empty())
        return "一括変換.xlsx";
    const std::size_t nameStart = listPath.size() - FileNameOf(listPath).size();
    const std::size_t dot = listPath.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return listPath + "_変換.csv";
    return listPath.substr(0, dot) + "_変換" + listPath.substr(dot);
}

} // namespace

ListWindow::ListWindow(ListOptions listOptions, ListServices listServices, QWidget* parent)
    : QWidget(parent, Qt::Window), options(std::move(listOptions)), services(listServices),
      ui(CreateListControls(*this)), model(new ListModel(this)), filter(new ListFilter(*model, this)),
      refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(FromUtf8(kListWindowTitle));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    ui.Table->setModel(filter);
    // Shortcuts of the window, so that no control with the focus (a combo box searching its items
    // by the keys typed) takes Ctrl+V or Ctrl+C for itself.
    const auto shortcut = [this](QKeySequence::StandardKey key, void (ListWindow::*run)()) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    shortcut(QKeySequence::Paste, &ListWindow::Paste);
    shortcut(QKeySequence::Copy, &ListWindow::Copy);
    ui.Table->installEventFilter(this);
    ui.StateLabel->setText(FromUtf8(kListHint));
    ui.Progress->setRange(0, 1000);
    ui.Progress->setValue(0);
    refresh->setInterval(options.refreshMilliseconds);
    EndJob();

    connect(ui.PasteButton, &QPushButton::clicked, this, &ListWindow::Paste);
    connect(ui.OpenButton, &QPushButton::clicked, this, &ListWindow::Open);
    connect(ui.CopyButton, &QPushButton::clicked, this, &ListWindow::Copy);
    connect(ui.SaveButton, &QPushButton::clicked, this, &ListWindow::Save);
    connect(ui.CancelButton, &QPushButton::clicked, this, &ListWindow::Cancel);
    connect(ui.ConvertButton, &QPushButton::clicked, this, &ListWindow::LayoutChosen);
    connect(ui.HeaderCheck, &QCheckBox::toggled, this, &ListWindow::LayoutChosen);
    for (QComboBox* box : {ui.ColumnBox, ui.NextColumnBox, ui.LastColumnBox, ui.DirectionBox})
        connect(box, &QComboBox::currentIndexChanged, this, &ListWindow::LayoutChosen);
    connect(ui.CodeFormatBox, &QComboBox::currentIndexChanged, this, [this](int item) {
        model->SetCodeFormat(item == kPlainItem ? convert::CodeFormat::Plain : convert::CodeFormat::Dash);
    });
    connect(ui.FuriganaBox, &QComboBox::currentIndexChanged, this, [this](int item) {
        const auto choices = convert::FuriganaChoices();
        model->SetFurigana(item >= 0 && static_cast<std::size_t>(item) < choices.size()
                               ? choices[static_cast<std::size_t>(item)].form
                               : std::nullopt);
    });
    connect(ui.FilterBox, &QComboBox::currentIndexChanged, this, [this](int item) {
        filter->SetFilter(item == kNotFoundItem  ? RowFilter::NotFound
                          : item == kSeveralItem ? RowFilter::Several
                                                 : RowFilter::All);
    });
    connect(ui.Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ChooseCandidate(filter->mapToSource(index).row()); });
    connect(refresh, &QTimer::timeout, this, &ListWindow::Refresh);
    // Logging off ends the program without closing this window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible())
            StorePlace();
    });
    RestorePlace();
}

ListWindow::~ListWindow()
{
    worker.Stop();
}

void ListWindow::StartJob(Job kind)
{
    job = kind;
    ++generation;
    progress.Reset();
    ui.Progress->setValue(0);
    const bool reading = kind == Job::Read || kind == Job::Save;
    for (QWidget* control : {static_cast<QWidget*>(ui.PasteButton), static_cast<QWidget*>(ui.OpenButton),
                             static_cast<QWidget*>(ui.CopyButton), static_cast<QWidget*>(ui.SaveButton)})
        control->setEnabled(false);
    for (QWidget* control : {static_cast<QWidget*>(ui.HeaderCheck), static_cast<QWidget*>(ui.ColumnBox),
                             static_cast<QWidget*>(ui.NextColumnBox), static_cast<QWidget*>(ui.LastColumnBox),
                             static_cast<QWidget*>(ui.DirectionBox), static_cast<QWidget*>(ui.ConvertButton)})
        control->setEnabled(!reading);
    ui.CancelButton->setEnabled(true);
    refresh->start();
}

void ListWindow::EndJob()
{
    const bool hadJob = job != Job::None;
    job = Job::None;
    refresh->stop();
    const bool haveList = list != nullptr;
    ui.PasteButton->setEnabled(true);
    ui.OpenButton->setEnabled(true);
    ui.CopyButton->setEnabled(haveList);
    ui.SaveButton->setEnabled(haveList);
    for (QWidget* control : {static_cast<QWidget*>(ui.HeaderCheck), static_cast<QWidget*>(ui.ColumnBox),
                             static_cast<QWidget*>(ui.NextColumnBox), static_cast<QWidget*>(ui.LastColumnBox),
                             static_cast<QWidget*>(ui.DirectionBox), static_cast<QWidget*>(ui.ConvertButton)})
        control->setEnabled(haveList);
    ui.CancelButton->setEnabled(false);
    if (hadJob)
        emit JobEnded();
}

void ListWindow::Refresh()
{
    switch (job) {
    case Job::None:
        return;
    case Job::Read:
        ui.Progress->setValue(Permille(progress.done, progress.total));
        ui.StateLabel->setText(FromUtf8(ReadingState(progress.rows)));
        return;
    case Job::Convert:
        model->ShowAnswered(answers->Done());
        ui.Progress->setValue(Permille(model->Answered(), answers->Size()));
        ui.StateLabel->setText(FromUtf8(ConvertingState(model->Answered(), answers->Size())));
        return;
    case Job::Save:
        ui.Progress->setValue(Permille(progress.done, progress.total));
        ui.StateLabel->setText(FromUtf8(SavingState(progress.done, progress.total)));
        return;
    }
}

void ListWindow::Cancel()
{
    worker.Cancel();
}

void ListWindow::Paste()
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    std::string text = services.clipboard.Text();
    if (text.empty()) {
        services.feedback.ShowMessage(std::string(kNothingToPasteMessage));
        return;
    }
    listName.clear();
    StartRead(
        [pasted = std::move(text)](const table::ReadOptions& read) { return table::ReadPastedText(pasted, read); });
}

void ListWindow::Open()
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    const std::string path =
        services.fileChooser.ChooseListToOpen(std::string(kOpenListTitle), std::string(kOpenListFilter));
    if (!path.empty())
        OpenFile(path);
}

void ListWindow::OpenFile(const std::string& path)
{
    if (Busy()) {
        services.feedback.Beep();
        return;
    }
    listName = path;
    StartRead([path](const table::ReadOptions& read) { return table::ReadTableFile(path, read); });
}

void ListWindow::StartRead(std::function<table::ReadResult(const table::ReadOptions&)> read)
{
    StartJob(Job::Read);
    const unsigned started = generation;
    worker.Start([this, started, read = std::move(read)](const std::atomic<bool>& cancel) {
        table::ReadOptions readOptions;
        readOptions.cancel = &cancel;
        readOptions.progress = [this](const table::ReadProgress& sofar) {
            progress.done.store(sofar.bytesRead, std::memory_order_relaxed);
            progress.total.store(sofar.bytesTotal, std::memory_order_relaxed);
            progress.rows.store(sofar.rows, std::memory_order_relaxed);
        };
        auto result = std::make_shared<table::ReadResult>(read(readOptions));
        QMetaObject::invokeMethod(
            this, [this, started, result] { ReadEnded(started, *result); }, Qt::QueuedConnection);
    });
}

void ListWindow::ReadEnded(unsigned started, table::ReadResult& result)
{
    if (started != generation)
        return;
    worker.Stop();
    if (result.error) {
        // The list shown before stays, with its answers.
        if (result.error.kind == table::TableErrorKind::Cancelled) {
            ui.StateLabel->setText(FromUtf8(kReadCancelledState));
        } else {
            ui.StateLabel->setText(QString());
            services.feedback.ShowMessage(table::Describe(result.error));
        }
        EndJob();
        return;
    }
    list = std::make_shared<const table::Table>(std::move(result.table));
    answers.reset();
    // Addresses get their furigana as written, so that the フリガナ column can be chosen at any time.
    converter = std::make_shared<convert::Converter>(store::DataFolder(options.dataFolder).Pin(),
                                                     convert::ConvertOptions{.addressFurigana = true});
    model->SetList(list);
    // The input's columns as wide as the rows in view need, within reason.
    ui.Table->resizeColumnsToContents();
    for (int column = 0; column < model->columnCount(); ++column)
        ui.Table->setColumnWidth(column, std::min(ui.Table->columnWidth(column), kMaxColumnWidth));
    ui.Table->setFocus();
    const convert::Layout guessed = convert::GuessLayout(*list);
    ShowLayout(guessed);
    if (guessed.direction == convert::Direction::None || guessed.columns.empty()) {
        ui.StateLabel->setText(FromUtf8(kNoColumnState));
        EndJob();
        return;
    }
    StartConvert(guessed);
}

void ListWindow::ShowLayout(const convert::Layout& layout)
{
    const QSignalBlocker blockHeader(ui.HeaderCheck);
    const QSignalBlocker blockColumn(ui.ColumnBox);
    const QSignalBlocker blockNext(ui.NextColumnBox);
    const QSignalBlocker blockLast(ui.LastColumnBox);
    const QSignalBlocker blockDirection(ui.DirectionBox);
    ui.HeaderCheck->setChecked(layout.header);
    QStringList items;
    for (std::size_t column = 0; column < list->ColumnCount(); ++column)
        items.append(ColumnItem(*list, column));
    ui.ColumnBox->clear();
    ui.ColumnBox->addItems(items);
    items.prepend(QStringLiteral("（なし）"));
    for (QComboBox* box : {ui.NextColumnBox, ui.LastColumnBox}) {
        box->clear();
        box->addItems(items);
    }
    const auto columnAt = [&](std::size_t at) {
        return at < layout.columns.size() ? static_cast<int>(layout.columns[at]) : -1;
    };
    ui.ColumnBox->setCurrentIndex(std::max(columnAt(0), 0));
    ui.NextColumnBox->setCurrentIndex(columnAt(1) + 1);
    ui.LastColumnBox->setCurrentIndex(columnAt(2) + 1);
    ui.DirectionBox->setCurrentIndex(layout.direction == convert::Direction::ToAddress ? kToAddressItem : kToCodeItem);
}

convert::Layout ListWindow::ChosenLayout() const
{
    convert::Layout layout;
    layout.header = ui.HeaderCheck->isChecked();
    if (ui.ColumnBox->currentIndex() >= 0)
        layout.columns.push_back(static_cast<std::size_t>(ui.ColumnBox->currentIndex()));
    for (const QComboBox* box : {ui.NextColumnBox, ui.LastColumnBox})
        if (box->currentIndex() > 0)
            layout.columns.push_back(static_cast<std::size_t>(box->currentIndex() - 1));
    layout.direction =
        ui.DirectionBox->currentIndex() == kToAddressItem ? convert::Direction::ToAddress : convert::Direction::ToCode;
    return layout;
}

void ListWindow::LayoutChosen()
{
    if (!list || job == Job::Read || job == Job::Save)
        return;
    StartConvert(ChosenLayout());
}

void ListWindow::StartConvert(const convert::Layout& layout)
{
    worker.Stop(); // the run before writes its own answers until it has stopped
    answers = std::make_shared<convert::Answers>(list->RowCount());
    model->SetRun(answers, layout);
    StartJob(Job::Convert);
    const unsigned started = generation;
    worker.Start([this, started, layout, runList = list, runAnswers = answers, runConverter = converter,
                  afterBlock = options.afterBlock](const std::atomic<bool>& cancel) {
        convert::RunOptions run;
        run.cancel = &cancel;
        if (afterBlock)
            run.progress = [&afterBlock](std::size_t done, std::size_t) { afterBlock(done); };
        const convert::RunResult result = runConverter->Run(*runList, layout, *runAnswers, run);
        QMetaObject::invokeMethod(
            this, [this, started, result] { ConvertEnded(started, result); }, Qt::QueuedConnection);
    });
}

void ListWindow::ConvertEnded(unsigned started, const convert::RunResult& result)
{
    if (started != generation)
        return;
    worker.Stop();
    model->ShowAnswered(answers->Done());
    ui.Progress->setValue(Permille(answers->Done(), answers->Size()));
    switch (result.end) {
    case convert::RunEnd::Finished: {
        std::size_t notFound = 0;
        std::size_t several = 0;
        for (std::size_t row = 0; row < answers->Size(); ++row) {
            notFound += (*answers)[row].status == convert::Status::NotFound ? 1 : 0;
            several += (*answers)[row].status == convert::Status::Several ? 1 : 0;
        }
        const std::size_t rows = answers->Size() - (model->Layout().header && answers->Size() > 0 ? 1 : 0);
        ui.StateLabel->setText(FromUtf8(ConvertedState(rows, notFound, several)));
        break;
    }
    case convert::RunEnd::Cancelled:
        ui.StateLabel->setText(FromUtf8(ConvertCancelledState(answers->Done(), answers->Size())));
        break;
    case convert::RunEnd::Failed:
        ui.StateLabel->setText(FromUtf8(kConvertFailedState));
        services.feedback.ShowMessage(store::Describe(result.fault));
        break;
    case convert::RunEnd::NoColumn:
        ui.StateLabel->setText(FromUtf8(kNoColumnState));
        break;
    }
    EndJob();
}

void ListWindow::Copy()
{
    // A run still writes the answers past those shown; copy what is whole.
    if (!list || Busy()) {
        services.feedback.Beep();
        return;
    }
    convert::Answers none(list->RowCount());
    const convert::Answers& given = answers ? *answers : none;
    const convert::Layout layout = answers ? model->Layout() : convert::Layout{};
    table::Table converted;
    if (!convert::BuildConvertedTable(*list, layout, given, model->ColumnOptions(), converted)) {
        services.feedback.Beep();
        return;
    }
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : ui.Table->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(filter->mapToSource(index).row()));
    if (rows.empty() && filter->Filter() != RowFilter::All)
        for (int row = 0; row < filter->rowCount(); ++row)
            rows.push_back(static_cast<std::size_t>(filter->mapToSource(filter->index(row, 0)).row()));
    std::sort(rows.begin(), rows.end());
    const bool everyRow = rows.empty() && filter->Filter() == RowFilter::All;
    services.clipboard.Clear();
    services.clipboard.SetText(everyRow ? table::ClipboardText(converted) : table::ClipboardText(converted, rows));
}

void ListWindow::Save()
{
    if (!list || Busy()) {
        services.feedback.Beep();
        return;
    }
    const platform::SaveChoice choice = services.fileChooser.ChooseListToSave(
        std::string(kSaveListTitle),
        std::string(kSaveXlsxFilter) + ";;" + std::string(kSaveCsvUtf8Filter) + ";;" + std::string(kSaveCsvCp932Filter),
        SuggestedSavePath(listName));
    if (choice.path.empty())
        return;
    std::string path = choice.path;
    std::optional<convert::ListFormat> format = convert::ListFormatOfPath(path);
    if (!format) {
        if (FileNameOf(path).find('.') != std::string::npos) {
            services.feedback.ShowMessage(CannotSaveAsMessage(FileNameOf(path)));
            return;
        }
        path += choice.filter == kSaveXlsxFilter ? ".xlsx" : ".csv";
        format = convert::ListFormatOfPath(path);
    }
    const table::CsvEncoding encoding =
        choice.filter == kSaveCsvCp932Filter ? table::CsvEncoding::Cp932 : table::CsvEncoding::Utf8WithBom;
    if (!answers)
        answers = std::make_shared<convert::Answers>(list->RowCount());
    const convert::Layout layout = model->Layout();
    StartJob(Job::Save);
    const unsigned started = generation;
    worker.Start([this, started, path, layout, encoding, listFormat = *format, runList = list, runAnswers = answers,
                  columns = model->ColumnOptions()](const std::atomic<bool>& cancel) {
        table::TableError error;
        table::Table converted;
        if (!convert::BuildConvertedTable(*runList, layout, *runAnswers, columns, converted)) {
            error.kind = table::TableErrorKind::TooManyCells;
            error.fileName = FileNameOf(path);
        } else {
            table::WriteOptions write;
            write.cancel = &cancel;
            write.progress = [this](const table::WriteProgress& written) {
                progress.done.store(written.rowsWritten, std::memory_order_relaxed);
                progress.total.store(written.rowsTotal, std::memory_order_relaxed);
            };
            error = convert::WriteConvertedList(converted, layout, runList->ColumnCount(), path, listFormat, encoding,
                                                write);
        }
        QMetaObject::invokeMethod(
            this, [this, started, path, error] { SaveEnded(started, path, error); }, Qt::QueuedConnection);
    });
}

void ListWindow::SaveEnded(unsigned started, const std::string& path, const table::TableError& error)
{
    if (started != generation)
        return;
    worker.Stop();
    if (!error) {
        ui.Progress->setValue(ui.Progress->maximum());
        ui.StateLabel->setText(FromUtf8(SavedState(path)));
    } else {
        ui.StateLabel->setText(FromUtf8(kSaveFailedState));
        if (error.kind != table::TableErrorKind::Cancelled)
            services.feedback.ShowMessage(table::Describe(error));
    }
    EndJob();
}

void ListWindow::ChooseCandidate(int row)
{
    const convert::RowAnswer* answer = model->Answer(row);
    if (answer == nullptr || answer->candidates.size() < 2)
        return;
    if (job == Job::Save) {
        services.feedback.Beep();
        return;
    }
    std::vector<std::string> lines;
    for (const convert::Place& place : answer->candidates) {
        std::string line = convert::FormatCode(place.code, convert::CodeFormat::Dash) + "  " + place.prefecture +
                           place.city + place.town;
        if (!place.officeName.empty())
            line += "  " + place.officeName;
        lines.push_back(std::move(line));
    }
    const std::shared_ptr<convert::Answers> asked = answers;
    const std::optional<std::size_t> chosen =
        services.chooser.Choose(this, "候補を選んで下さい（" + std::to_string(row + 1) + " 行目）", lines);
    // The list may have been run again while the choice was open.
    if (!chosen || asked != answers || job == Job::Save)
        return;
    if (convert::RowAnswer* current = model->Answer(row); current != nullptr && convert::Pick(*current, *chosen))
        model->AnswerChanged(row);
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    if (job == Job::Read || job == Job::Convert)
        worker.Cancel();
    StorePlace();
    QWidget::closeEvent(event);
}

void ListWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* dropped = event->mimeData();
    if (dropped->hasUrls() && !dropped->urls().isEmpty() && dropped->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void ListWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* dropped = event->mimeData();
    if (!dropped->hasUrls() || dropped->urls().isEmpty() || !dropped->urls().first().isLocalFile())
        return;
    event->acceptProposedAction();
    OpenFile(dropped->urls().first().toLocalFile().toStdString());
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The table would copy one cell, and to the desktop's clipboard: the window copies rows.
    if (watched == ui.Table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            Copy();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            Paste();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListWindow::RestorePlace()
{
    resize(960, 640);
    if (options.settingsFile.empty())
        return;
    const ::ui::SettingsFileResult read = ::ui::ReadSettingsFile(options.settingsFile);
    if (!read.ok)
        return;
    if (const std::optional<::ui::WindowPlace> kept = ::ui::ReadPlace(read.text, ::ui::kListWindowPlaceKey))
        if (const std::optional<::ui::WindowPlace> place = PlaceOnThisDesktop(*kept)) {
            move(place->left, place->top);
            resize(place->width, place->height);
        }
}

void ListWindow::StorePlace()
{
    const std::optional<::ui::WindowPlace> place = KeptPlaceOf(*this);
    if (options.settingsFile.empty() || !place)
        return;
    // A file that cannot be read is not rewritten, so that none of its lines is lost; a place not
    // kept costs the user nothing but a move, so there is no message on the way out.
    const ::ui::SettingsFileResult read = ::ui::ReadSettingsFile(options.settingsFile);
    if (!read.ok || ::ui::ReadPlace(read.text, ::ui::kListWindowPlaceKey) == place)
        return;
    ::ui::WriteSettingsFile(options.settingsFile, ::ui::WithValues(read.text, {{std::string(::ui::kListWindowPlaceKey),
                                                                                ::ui::PlaceValue(*place)}}));
}

} // namespace window
