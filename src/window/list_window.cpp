/*
 * Runs the 一括変換 window as a Qt face over ui::ListLogic. Clicks, shortcuts, combo box changes,
 * drops and the refresh timer are forwarded to the logic. The logic calls back through the
 * ListFace overrides to fill the ListModel and to set the choice boxes, progress and enabled
 * controls. The table shows the model through ListFilter, so view rows are mapped to source rows
 * before they reach the logic. Choices go both ways: ShowChoices writes them with signals blocked,
 * and ChosenChoices reads them back. The window's place is read from the settings file on
 * construction and written on close, or on quit while visible.
 */
#include "window/list_window.h"

#include "ui/list_messages.h"
#include "ui/settings_file.h"
#include "window/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace window {
namespace {

// Builds the QString from the view's bytes and size, so the view need not end in a null.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Upper bound in pixels on a fitted column, so one long cell cannot push the other columns out of
// view.
constexpr int kMaxColumnWidth = 320;

// ToCode and None both fall through to the ToCode item, so a None direction shows as ToCode.
int DirectionItemOf(convert::Direction direction)
{
    switch (direction) {
    case convert::Direction::ToAddress:
        return kToAddressItem;
    case convert::Direction::Check:
        return kCheckItem;
    case convert::Direction::ToCode:
    case convert::Direction::None:
        break;
    }
    return kToCodeItem;
}

// Inverse of DirectionItemOf for the three items; any other index, including the -1 of an empty
// box, gives ToCode.
convert::Direction DirectionOfItem(int item)
{
    switch (item) {
    case kToAddressItem:
        return convert::Direction::ToAddress;
    case kCheckItem:
        return convert::Direction::Check;
    default:
        return convert::Direction::ToCode;
    }
}

// Every item other than the three named ones selects RowFilter::All.
ui::RowFilter FilterOfItem(int item)
{
    switch (item) {
    case kNeedsCheckingItem:
        return ui::RowFilter::NeedsChecking;
    case kNotFoundItem:
        return ui::RowFilter::NotFound;
    case kSeveralItem:
        return ui::RowFilter::Several;
    default:
        return ui::RowFilter::All;
    }
}

// Only the data folder and the afterBlock hook reach the logic; the settings file and refresh
// interval stay with the window.
ui::ListOptions LogicOptions(const ListOptions& options)
{
    ui::ListOptions logic;
    logic.dataFolder = options.dataFolder;
    logic.afterBlock = options.afterBlock;
    return logic;
}

} // namespace

// Members are built in declaration order, so ui, model, filter and refresh all exist before logic
// is built with this window as its face.
ListWindow::ListWindow(ListOptions listOptions, ListServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), options(std::move(listOptions)), ui(CreateListControls(*this)),
      model(new ListModel(this)), filter(new ListFilter(*model, this)), refresh(new QTimer(this)),
      logic(LogicOptions(options), services, *this)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(FromUtf8(ui::kListWindowTitle));
    // Closing this window alone does not count toward ending the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    // The view sees the filter, not the model, so every index from the view goes through
    // mapToSource before use.
    ui.Table->setModel(filter);
    // The model hands each committed edit to the logic, with the source row, the column and the
    // new text.
    model->SetEditor([this](std::size_t row, std::size_t column, const std::string& text) {
        return logic.EditCell(row, column, text);
    });
    // Shortcuts of the window, so that no control with the focus (a combo box searching its items
    // by the keys typed) takes Ctrl+V or Ctrl+C for itself.
    const auto shortcut = [this](QKeySequence::StandardKey key, auto run) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    shortcut(QKeySequence::Paste, [this] { logic.Paste(); });
    shortcut(QKeySequence::Copy, [this] { logic.Copy(); });
    shortcut(QKeySequence::Save, [this] { logic.Save(); });
    // Lets eventFilter take Copy and Paste keys on the table before the view handles them.
    ui.Table->installEventFilter(this);
    // Progress is in permille: ShowProgress passes 0 to 1000, so 500 shows the bar half full.
    ui.Progress->setRange(0, 1000);
    // The timer ticks only between StartRefresh and StopRefresh, which the logic calls; each tick
    // asks the logic to Refresh.
    refresh->setInterval(options.refreshMilliseconds);
    // The code column choice stays hidden until the direction is Check; ShowChoices and
    // LayoutChosen switch it.
    ui.CodeColumnCaption->setVisible(false);
    ui.CodeColumnBox->setVisible(false);

    connect(ui.PasteButton, &QPushButton::clicked, this, [this] { logic.Paste(); });
    connect(ui.OpenButton, &QPushButton::clicked, this, [this] { logic.Open(); });
    connect(ui.CopyButton, &QPushButton::clicked, this, [this] { logic.Copy(); });
    connect(ui.SaveButton, &QPushButton::clicked, this, [this] { logic.Save(); });
    connect(ui.CancelButton, &QPushButton::clicked, this, [this] { logic.Cancel(); });
    // Convert, the header check and every column box go through LayoutChosen, which reads the
    // whole set of choices at once.
    connect(ui.ConvertButton, &QPushButton::clicked, this, &ListWindow::LayoutChosen);
    connect(ui.HeaderCheck, &QCheckBox::toggled, this, &ListWindow::LayoutChosen);
    for (QComboBox* box : {ui.ColumnBox, ui.NextColumnBox, ui.LastColumnBox, ui.CodeColumnBox, ui.NameColumnBox})
        connect(box, &QComboBox::currentIndexChanged, this, &ListWindow::LayoutChosen);
    // A direction change hands the logic the full set of choices instead of going through
    // LayoutChosen.
    connect(ui.DirectionBox, &QComboBox::currentIndexChanged, this, [this] { logic.DirectionChosen(ChosenChoices()); });
    connect(ui.CodeFormatBox, &QComboBox::currentIndexChanged, this, [this](int item) {
        // Only the Plain item selects Plain; every other item selects Dash.
        logic.CodeFormatChosen(item == kPlainItem ? convert::CodeFormat::Plain : convert::CodeFormat::Dash);
    });
    // The furigana item index is passed unchanged; its meaning belongs to the logic.
    connect(ui.FuriganaBox, &QComboBox::currentIndexChanged, this, [this](int item) { logic.FuriganaChosen(item); });
    connect(ui.FilterBox, &QComboBox::currentIndexChanged, this,
            [this](int item) { filter->SetFilter(FilterOfItem(item)); });
    connect(ui.Table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The view index counts filtered rows; the model and the logic work in source rows.
        const QModelIndex source = filter->mapToSource(index);
        const convert::RowAnswer* answer = model->Answer(source.row());
        // A row of candidates offers them; else an input's cell is edited.
        if (answer != nullptr && answer->candidates.size() > 1)
            ChooseCandidate(source.row());
        else if (model->flags(source) & Qt::ItemIsEditable)
            ui.Table->edit(index);
    });
    connect(refresh, &QTimer::timeout, this, [this] { logic.Refresh(); });
    // Logging off ends the program without closing this window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Only a visible window stores its place, so a window that was never shown or is already
        // closed leaves the kept place alone.
        if (isVisible())
            StorePlace();
    });
    // Called last, once the controls exist.
    RestorePlace();
}

ListWindow::~ListWindow() = default;

// A negative row, such as the -1 of an invalid index, is ignored rather than cast to a huge
// size_t.
void ListWindow::ChooseCandidate(int row)
{
    if (row >= 0)
        logic.ChooseCandidate(static_cast<std::size_t>(row));
}

// A hidden window may always close; a visible one asks the logic. The answer is kept in
// closeAllowed, so closeEvent does not ask the user again.
bool ListWindow::CloseRequested()
{
    closeAllowed = !isVisible() || logic.CloseRequested();
    return closeAllowed;
}

// Setting closeAllowed first makes closeEvent skip the logic's question.
void ListWindow::CloseAsked()
{
    closeAllowed = true;
    close();
}

// The call runs on this window's thread on a later turn of the event loop, whichever thread posted
// it.
void ListWindow::Post(std::function<void()> call)
{
    // Dropped with the window: a job's end that comes after it is gone reaches nothing.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Columns are fitted only when a new list arrives; ShowEditedList keeps the user's widths.
void ListWindow::ShowList(std::shared_ptr<const table::Table> list)
{
    model->SetList(std::move(list));
    // The input's columns as wide as the rows in view need, within reason.
    ui.Table->resizeColumnsToContents();
    // Example: a column that needs 500 pixels is cut to 320, and one that needs 80 keeps 80.
    for (int column = 0; column < model->columnCount(); ++column)
        ui.Table->setColumnWidth(column, std::min(ui.Table->columnWidth(column), kMaxColumnWidth));
    ui.Table->setFocus();
}

void ListWindow::ShowEditedList(std::shared_ptr<const table::Table> list, std::size_t row)
{
    model->SetEditedList(std::move(list), static_cast<int>(row));
}

void ListWindow::ShowRun(std::shared_ptr<convert::Answers> answers, const convert::Layout& layout)
{
    model->SetRun(std::move(answers), layout);
    // Clears the flag so the first ShowAnswered of this run fits the new columns, once.
    newColumnsFitted = false;
}

void ListWindow::ShowAnswered(std::size_t rows)
{
    model->ShowAnswered(rows);
    // The new columns as wide as the first rows answered need (状態 is long), once a run.
    if (!newColumnsFitted && rows > 0) {
        newColumnsFitted = true;
        FitNewColumns();
    }
}

void ListWindow::FitNewColumns()
{
    // Starts after the input's columns, so only the columns a run adds are fitted: with 3 input
    // columns and 6 in all, columns 3 to 5 are resized.
    for (int column = static_cast<int>(model->InputColumns()); column < model->columnCount(); ++column) {
        ui.Table->resizeColumnToContents(column);
        ui.Table->setColumnWidth(column, std::min(ui.Table->columnWidth(column), kMaxColumnWidth));
    }
}

void ListWindow::ShowRowChanged(std::size_t row)
{
    model->AnswerChanged(static_cast<int>(row));
}

void ListWindow::ShowCodeFormat(convert::CodeFormat format)
{
    model->SetCodeFormat(format);
}

void ListWindow::ShowFurigana(std::optional<text::KanaForm> form)
{
    model->SetFurigana(form);
    // The columns come again at their first width: they are fitted again to the rows answered.
    if (newColumnsFitted)
        FitNewColumns();
}

void ListWindow::ShowChoices(const ui::ListChoices& choices)
{
    // Every box the logic sets is blocked while it is set, so no change loops back into
    // LayoutChosen or DirectionChosen. The blockers release when the array goes out of scope.
    const QSignalBlocker blockers[] = {QSignalBlocker(ui.HeaderCheck),   QSignalBlocker(ui.ColumnBox),
                                       QSignalBlocker(ui.NextColumnBox), QSignalBlocker(ui.LastColumnBox),
                                       QSignalBlocker(ui.DirectionBox),  QSignalBlocker(ui.CodeColumnBox),
                                       QSignalBlocker(ui.NameColumnBox)};
    ui.HeaderCheck->setChecked(choices.header);
    // The boxes are rebuilt only when the column names change, so a repeated call keeps their
    // lists and only moves the current items.
    if (choices.columnItems != columnItems) {
        columnItems = choices.columnItems;
        QStringList items;
        for (const std::string& item : columnItems)
            items.append(FromUtf8(item));
        ui.ColumnBox->clear();
        ui.ColumnBox->addItems(items);
        ui.CodeColumnBox->clear();
        ui.CodeColumnBox->addItems(items);
        // The three optional boxes get a leading none item, so item 0 means no column and item n+1
        // means column n. ColumnBox and CodeColumnBox have no such item.
        items.prepend(QStringLiteral("（なし）"));
        for (QComboBox* box : {ui.NextColumnBox, ui.LastColumnBox, ui.NameColumnBox}) {
            box->clear();
            box->addItems(items);
        }
    }
    // A negative column shows the first item, since ColumnBox has no none item.
    ui.ColumnBox->setCurrentIndex(std::max(choices.column, 0));
    // Example: nextColumn -1 shows item 0, the none item, and nextColumn 2 shows item 3.
    ui.NextColumnBox->setCurrentIndex(choices.nextColumn + 1);
    ui.LastColumnBox->setCurrentIndex(choices.lastColumn + 1);
    // CodeColumnBox has no none item, so the column is used as the index unshifted.
    ui.CodeColumnBox->setCurrentIndex(choices.codeColumn);
    ui.NameColumnBox->setCurrentIndex(choices.nameColumn + 1);
    ui.DirectionBox->setCurrentIndex(DirectionItemOf(choices.direction));
    const bool check = choices.direction == convert::Direction::Check;
    ui.CodeColumnCaption->setVisible(check);
    ui.CodeColumnBox->setVisible(check);
}

// Reverses ShowChoices: each optional box gives its index minus one, so the none item reads as -1.
// columnItems comes from the window's copy, not from the boxes.
ui::ListChoices ListWindow::ChosenChoices() const
{
    ui::ListChoices choices;
    choices.header = ui.HeaderCheck->isChecked();
    choices.columnItems = columnItems;
    choices.column = ui.ColumnBox->currentIndex();
    choices.nextColumn = ui.NextColumnBox->currentIndex() - 1;
    choices.lastColumn = ui.LastColumnBox->currentIndex() - 1;
    choices.codeColumn = ui.CodeColumnBox->currentIndex();
    choices.nameColumn = ui.NameColumnBox->currentIndex() - 1;
    choices.direction = DirectionOfItem(ui.DirectionBox->currentIndex());
    return choices;
}

// Shows or hides the code column before the logic sees the choices, as ShowChoices does for the
// same direction.
void ListWindow::LayoutChosen()
{
    const ui::ListChoices choices = ChosenChoices();
    const bool check = choices.direction == convert::Direction::Check;
    ui.CodeColumnCaption->setVisible(check);
    ui.CodeColumnBox->setVisible(check);
    logic.LayoutChosen(choices);
}

void ListWindow::ShowState(const std::string& text)
{
    ui.StateLabel->setText(FromUtf8(text));
}

void ListWindow::ShowProgress(int permille)
{
    ui.Progress->setValue(permille);
}

// Paste and Open share one flag, and so do Copy and Save. Every choice control, Convert among
// them, follows state.choices.
void ListWindow::EnableControls(const ui::ListControlState& state)
{
    ui.PasteButton->setEnabled(state.pasteAndOpen);
    ui.OpenButton->setEnabled(state.pasteAndOpen);
    ui.CopyButton->setEnabled(state.copyAndSave);
    ui.SaveButton->setEnabled(state.copyAndSave);
    for (QWidget* control : {static_cast<QWidget*>(ui.HeaderCheck), static_cast<QWidget*>(ui.ColumnBox),
                             static_cast<QWidget*>(ui.NextColumnBox), static_cast<QWidget*>(ui.LastColumnBox),
                             static_cast<QWidget*>(ui.DirectionBox), static_cast<QWidget*>(ui.CodeColumnBox),
                             static_cast<QWidget*>(ui.NameColumnBox), static_cast<QWidget*>(ui.ConvertButton)})
        control->setEnabled(state.choices);
    ui.CancelButton->setEnabled(state.cancel);
    // The model applies the edit switch to its cells' editable flag, which the double-click
    // handler checks.
    model->SetEditable(state.edit);
}

void ListWindow::StartRefresh()
{
    refresh->start();
}

void ListWindow::StopRefresh()
{
    refresh->stop();
}

// Source row numbers, in the order the selection model gives them.
std::vector<std::size_t> ListWindow::SelectedRows() const
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : ui.Table->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(filter->mapToSource(index).row()));
    return rows;
}

// Every row the filter lets through, in view order, as source row numbers.
std::vector<std::size_t> ListWindow::ShownRows() const
{
    std::vector<std::size_t> rows;
    for (int row = 0; row < filter->rowCount(); ++row)
        rows.push_back(static_cast<std::size_t>(filter->mapToSource(filter->index(row, 0)).row()));
    return rows;
}

ui::RowFilter ListWindow::Filter() const
{
    return filter->Filter();
}

// A close not yet allowed asks the logic, and a refusal keeps the window open. An allowed close
// resets the flag, so the next close asks again, then tells the logic and stores the place.
void ListWindow::closeEvent(QCloseEvent* event)
{
    if (!closeAllowed && !logic.CloseRequested()) {
        event->ignore();
        return;
    }
    closeAllowed = false;
    logic.Closing();
    StorePlace();
    QWidget::closeEvent(event);
}

void ListWindow::showEvent(QShowEvent* event)
{
    // Each show clears an earlier allowance, so a close after reopening asks again.
    closeAllowed = false;
    QWidget::showEvent(event);
}

// Only the first URL is checked: the drag is accepted when it is a local file.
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
    // Only the first dropped file is opened; toStdString gives its path as UTF-8.
    logic.OpenFile(dropped->urls().first().toLocalFile().toStdString());
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The table would copy one cell, and to the desktop's clipboard: the window copies rows.
    if (watched == ui.Table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            logic.Copy();
            // Returning true keeps the key from the table's own handling.
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            logic.Paste();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListWindow::RestorePlace()
{
    // Default size set before reading, so a missing, unreadable or rejected kept place leaves the
    // window at this size.
    resize(1040, 640);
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
    // An unchanged place is not written, so a close without a move leaves the file untouched.
    if (!read.ok || ::ui::ReadPlace(read.text, ::ui::kListWindowPlaceKey) == place)
        return;
    ::ui::WriteSettingsFile(options.settingsFile, ::ui::WithValues(read.text, {{std::string(::ui::kListWindowPlaceKey),
                                                                                ::ui::PlaceValue(*place)}}));
}

} // namespace window
