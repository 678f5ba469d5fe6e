#include "window/main_window.h"

#include "locate/address_resolver.h"
#include "lookup/copy.h"
#include "lookup/located_rows.h"
#include "lookup/positions.h"
#include "lookup/rows.h"
#include "lookup/search.h"
#include "lookup/typed_text.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/file_chooser.h"
#include "platform/help.h"
#include "platform/trash.h"
#include "platform/web_page.h"
#include "rebuild/rebuild.h"
#include "store/fault.h"
#include "store/program_folders.h"
#include "window/fonts.h"
#include "window/input_rules.h"
#include "window/layout.h"
#include "window/list_box.h"
#include "window/list_chooser.h"
#include "window/list_sinks.h"
#include "window/list_window.h"
#include "window/messages.h"
#include "window/settings_file.h"
#include "window/twips.h"
#include "window/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace window {
namespace {

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor kLinkBlue(0, 0, 255);
const QColor kLinkVisited(64, 0, 0);

// The post office's files dragged onto the window: one or two local files named as its zips or
// CSVs are. Anything else is no update; text for the input box stays its own.
std::vector<std::string> DraggedSources(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty() || urls.size() > 2)
        return {};
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !(path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ||
                                path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)))
            return {};
        paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace

MainWindow::MainWindow(LaunchOptions launchOptions, Services platformServices, QWidget* parent)
    : QMainWindow(parent), options(std::move(launchOptions)), services(platformServices), folder(options.programFolder),
      commands(*this, folder, startUpIdentity, [this] { StartUp(); })
{
    InstallFontSubstitutes();
    setObjectName(QStringLiteral("frmTovane"));
    setWindowTitle(QStringLiteral("トヴァネ(Ver.2.6)"));
    setWindowIcon(WindowIcon());
    // The window's own font, which the push buttons, frames and Label2 take: the desktop's
    // Japanese proportional font at 9 points.
    setFont(FontOf(FontKind::Window));
    const QScreen* screen = QGuiApplication::primaryScreen();
    twipsPerPixel = TwipsPerPixel(screen != nullptr ? screen->logicalDotsPerInchX() : 96.0);

    menus = CreateMenus(*menuBar());
    ui = CreateControls(*this, twipsPerPixel);
    ui.Shape1->hide();
    SetTextColour(ui.Label3, kLinkBlue);
    SetCopyForm(options.kept.copyForm);
    setAcceptDrops(true);
    ui.Label3->installEventFilter(this);
    ui.Text1->installEventFilter(this);
    ui.List3->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    ConnectHandlers();
    SetTabOrder();
    ui.Command1->setFocus();

    // Logging off ends the program without closing the window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::ShutDown);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);
}

MainWindow::~MainWindow()
{
    // The controls lose the focus as they go, after this object has stopped being a window.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);
}

void MainWindow::ConnectHandlers()
{
    connect(menus.mnufileExit, &QAction::triggered, this, &QWidget::close);
    connect(menus.mnuUpdate, &QAction::triggered, this, &MainWindow::UpdateClick);
    connect(menus.mnuBatch, &QAction::triggered, this, &MainWindow::OpenListWindow);
    connect(ui.List1, &ListBox::Click, this, &MainWindow::List1Click);
    connect(ui.List1, &ListBox::ClickedAgain, this, &MainWindow::List1Click);
    connect(ui.List2, &ListBox::Click, this, &MainWindow::List2Click);
    connect(ui.List2, &ListBox::ClickedAgain, this, &MainWindow::List2Click);
    connect(ui.List3, &ListBox::Click, this, &MainWindow::List3Click);
    connect(ui.List3, &ListBox::ClickedAgain, this, &MainWindow::List3Click);
    connect(ui.Command1, &QPushButton::clicked, this, &MainWindow::Command1Click);
    connect(ui.Command2, &QPushButton::clicked, this, &MainWindow::Command2Click);
    connect(ui.Command3, &QPushButton::clicked, this, &MainWindow::Command3Click);
    connect(ui.Command4, &QPushButton::clicked, this, &MainWindow::Command4Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Tick);
    connect(menus.mnuHelpSearch, &QAction::triggered, this, &MainWindow::HelpTopics);
    connect(menus.mnuHelpJyoho, &QAction::triggered, this, &MainWindow::UpdateInformation);
    connect(ui.Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFormatFrame();
    });
    connect(ui.Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFormatFrame();
    });
}

void MainWindow::Place(QWidget* control, const TwipsRect& place)
{
    window::Place(*control, place, twipsPerPixel);
}

void MainWindow::ShowLinkAddress()
{
    // The label keeps its place and size: a long address loses its middle, so that the host and
    // the page both show, and the whole address is the tooltip.
    const QString address = QString::fromStdString(options.downloadPageAddress);
    ui.Label3->setText(
        ui.Label3->fontMetrics().elidedText(address, Qt::ElideMiddle, ui.Label3->contentsRect().width()));
    ui.Label3->setToolTip(address);
}

void MainWindow::SetTabOrder()
{
    const QList<QWidget*> order = {ui.Command1, ui.Text1,   ui.Command2, ui.Command4, ui.List3,    ui.List2,
                                   ui.List1,    ui.Option8, ui.Option7,  ui.Option9,  ui.Option10, ui.Option4,
                                   ui.Option3,  ui.Option6, ui.Option5,  ui.Option1,  ui.Option2,  ui.Command3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void MainWindow::PlaceAtStart()
{
    if (options.kept.place) {
        if (const std::optional<WindowPlace> place = PlaceOnThisDesktop(*options.kept.place)) {
            // The kept size is the one inside the frame, so the first show has nothing to redo.
            placePending = false;
            outerTwips = QSize(place->width * twipsPerPixel, place->height * twipsPerPixel);
            move(place->left, place->top);
            resize(place->width, place->height);
            return;
        }
    }
    PlaceWindow(kStartWidthTwips, kStartHeightTwips);
}

void MainWindow::PlaceWindow(int outerWidthTwips, int outerHeightTwips)
{
    outerTwips = QSize(outerWidthTwips, outerHeightTwips);
    // The outer size includes the frame the window manager draws, known only once shown: the
    // first show places the window again.
    placePending = !isVisible();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize outer(TwipsToPixels(outerWidthTwips, twipsPerPixel), TwipsToPixels(outerHeightTwips, twipsPerPixel));
    move(0, 0);
    resize(outer - (isVisible() ? frameExtra : QSize(0, 0)));
}

void MainWindow::SetOuterHeight(int outerHeightTwips)
{
    outerTwips.setHeight(outerHeightTwips);
    const int frameExtra = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    resize(width(), TwipsToPixels(outerHeightTwips, twipsPerPixel) - frameExtra);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the show after StartUp places the window; a restore keeps the user's place and size.
    if (placePending) {
        placePending = false;
        QTimer::singleShot(0, this, [this] { PlaceWindow(outerTwips.width(), outerTwips.height()); });
    }
    if (!firstShown)
        QTimer::singleShot(0, this, &MainWindow::FinishFirstShow);
}

void MainWindow::FinishFirstShow()
{
    if (firstShown)
        return;
    firstShown = true;
    // Both lie in the panel below the start size's bottom edge, and both measure their text.
    ShowLinkAddress();
    ShowUpdateInstructions();
    startSettings.place = CurrentPlace();
}

void MainWindow::ShowUpdateInstructions()
{
    // The folder is a line of its own: a path has no place to wrap, so a long one loses its middle
    // and the whole folder is the tooltip.
    const QString shown = QString::fromStdString(ShortFolder(folder.Path(), QDir::homePath().toStdString()));
    const QString elided =
        ui.Label2->fontMetrics().elidedText(shown, Qt::ElideMiddle, ui.Label2->contentsRect().width());
    const std::string_view instructions = InstructionsText();
    ui.Label2->setText(QString::fromUtf8(instructions.data(), static_cast<qsizetype>(instructions.size())) +
                       QLatin1Char('\n') + elided);
    ui.Label2->setToolTip(QString::fromStdString(DisplayedFolder(folder.Path())));
}

void MainWindow::ClearLists()
{
    ui.List1->Clear();
    ui.List2->Clear();
    ui.List3->Clear();
    ui.List2->SetHorizontalExtent(0);
    ui.List3->SetHorizontalExtent(0);
    listHoldsSearchRows = false;
}

void MainWindow::ShowDataMissing()
{
    services.feedback.ShowMessage(DataMissingMessage(folder.Path()));
}

void MainWindow::StartUp()
{
    maintenanceMode = options.maintenanceMode;
    ui.List1->Clear();
    ui.Command3->setEnabled(false);
    // The etched line under the menu bar is drawn by the client area on every repaint.
    PlaceAtStart();
    Place(ui.Frame2, kFormatFramePlace);
    Place(ui.Frame5, kFormatFramePlace);
    ui.Frame5->hide();
    if (maintenanceMode) {
        ui.Frame2->hide();
        ui.Frame5->show();
        ui.Option2->setChecked(true);
        ui.Command3->setEnabled(true);
    } else if (ui.Option2->isChecked()) {
        ShowFormatFrame(); // the copy form kept from the last run takes the address
    }
    if (!startedUp) {
        startedUp = true;
        startSettings.copyForm = CopyForm();
    }
    helpFilePath = HelpFilePath(options);
    services.help.Register(helpFilePath);

    const store::DataFolder pinned = folder.Pin();
    startUpIdentity = pinned.Identity();
    resolver.reset(); // its tables are those of the set it pinned
    counts = store::CountDataFiles(pinned);
    state = lookup::BrowseState{};
    dataPresent = lookup::DataPresent(counts);
    if (!dataPresent) {
        ClearLists();
        ShowDataMissing();
        return;
    }

    CommandFaults faults(services.feedback);
    restoringSelection = true;
    ListSink list1(*ui.List1);
    if (!faults.Add(lookup::ListPrefectures(pinned, counts.prefectureCount, list1).fault)) {
        const lookup::StartPositions start = lookup::RestorePositions(pinned, counts, ui.List1->count(), state);
        if (!faults.Add(start.fault)) {
            state.prefectureIndex = start.prefectureRow;
            state.cityIndex = std::max(start.cityRow, 0);
            faults.Add(BrowseStep(pinned, 2));
            ui.List1->SetSelectedRow(start.prefectureRow);
            ui.List2->SetSelectedRow(start.cityRow);
            faults.Add(BrowseStep(pinned, 3));
        }
    }
    restoringSelection = false;
}

store::Fault MainWindow::BrowseStep(const store::DataFolder& files, int step)
{
    switch (step) {
    case 1:
        return lookup::BrowseStep1(files, state);
    case 2: {
        ui.List2->Clear();
        ListSink sink(*ui.List2);
        const lookup::FillResult result = lookup::BrowseStep2(files, state, sink);
        ui.List2->SetHorizontalExtent(lookup::CityListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    case 3: {
        ui.List3->Clear();
        ListSink sink(*ui.List3);
        const lookup::FillResult result = lookup::BrowseStep3(files, state, sink);
        listHoldsSearchRows = false;
        ui.List3->SetHorizontalExtent(lookup::BrowseListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    default:
        return {};
    }
}

void MainWindow::List1Click()
{
    if (restoringSelection || ui.List1->SelectedRow() < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.prefectureIndex = ui.List1->SelectedRow();
    faults.Add(BrowseStep(command.Data(), 2));
    state.cityIndex = std::max(ui.List2->SelectedRow(), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainWindow::List2Click()
{
    if (restoringSelection || ui.List2->SelectedRow() < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.cityIndex = std::max(ui.List2->SelectedRow(), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainWindow::ShowFormatFrame()
{
    QGroupBox* shown = ui.Option2->isChecked() ? ui.Frame5 : ui.Frame2;
    QGroupBox* hidden = shown == ui.Frame5 ? ui.Frame2 : ui.Frame5;
    Place(shown, kFormatFramePlace);
    hidden->hide();
    shown->show();
}

void MainWindow::ShutDown()
{
    if (shutDownDone)
        return;
    shutDownDone = true;
    // A set that another process put in place meanwhile keeps its own positions.
    if (dataPresent && !store::IsNewSet(startUpIdentity, folder.Identity())) {
        const lookup::StoreResult stored = lookup::StorePositions(folder, counts, startUpIdentity[0],
                                                                  ui.List1->SelectedRow(), ui.List2->SelectedRow());
        if (stored.outcome == lookup::StoreOutcome::Failed)
            services.feedback.ShowMessage(PositionsNotStoredMessage(stored.fault));
        else if (stored.outcome == lookup::StoreOutcome::NotStored)
            services.feedback.ShowMessage(std::string(kPositionsFileChangedMessage));
    }
    KeepSettings();
    services.help.Quit(helpFilePath);
}

lookup::CopyOptions MainWindow::CopyForm() const
{
    lookup::CopyOptions form;
    form.copyAddress = !ui.Option1->isChecked();
    form.fullWidth = ui.Option3->isChecked();
    form.withDash = ui.Option6->isChecked();
    form.withPrefecture = ui.Option7->isChecked();
    form.withBlanks = ui.Option9->isChecked();
    return form;
}

void MainWindow::SetCopyForm(const lookup::CopyOptions& form)
{
    (form.copyAddress ? ui.Option2 : ui.Option1)->setChecked(true);
    (form.fullWidth ? ui.Option3 : ui.Option4)->setChecked(true);
    (form.withDash ? ui.Option6 : ui.Option5)->setChecked(true);
    (form.withPrefecture ? ui.Option7 : ui.Option8)->setChecked(true);
    (form.withBlanks ? ui.Option9 : ui.Option10)->setChecked(true);
}

std::optional<WindowPlace> MainWindow::CurrentPlace() const
{
    if (!firstShown)
        return std::nullopt;
    return KeptPlaceOf(*this);
}

void MainWindow::KeepSettings()
{
    // Only what the user changed is written, so that a file nobody changed is not touched (nor
    // refused, in a folder that cannot be written) and two windows keep each other's changes.
    const auto before = KeptSettingsValues(startSettings);
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& value : KeptSettingsValues(KeptSettings{CopyForm(), CurrentPlace()}))
        if (std::find(before.begin(), before.end(), value) == before.end())
            changed.push_back(value);
    if (changed.empty())
        return;
    const std::string path = SettingsFilePath(options);
    const SettingsFileResult read = ReadSettingsFile(path);
    if (!read.ok) {
        services.feedback.ShowMessage(SettingsNotKeptMessage(path, read.osError, true));
        return;
    }
    const SettingsFileResult written = WriteSettingsFile(path, WithValues(read.text, changed));
    if (!written.ok)
        services.feedback.ShowMessage(SettingsNotKeptMessage(path, written.osError, false));
}

void MainWindow::List3Click()
{
    // In maintenance mode a click only chooses the row; Copy copies it.
    if (maintenanceMode)
        return;
    Command1Click();
}

void MainWindow::Command1Click()
{
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    const int row = ui.List3->SelectedRow();
    const lookup::CopyOutcome copied = lookup::CopyChosenRow(
        command.Data(), listHoldsSearchRows, ui.List3->RowBytes(row), row, state.firstPostcode, CopyForm());
    if (!copied.text) {
        services.feedback.ShowMessage(copied.message);
        return;
    }
    services.clipboard.Clear();
    services.clipboard.SetText(*copied.text);
}

void MainWindow::Command3Click()
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    rebuild::RebuildResult result = Rebuild({});
    if (!result.ok && result.error.kind == rebuild::RebuildErrorKind::SourceMissing) {
        // Nothing in the data folder: the user most likely has the zip in the download folder.
        const std::vector<std::string> sources = ChooseSources();
        if (sources.empty())
            return; // cancelled: the data stays as it was, as the user saw it
        result = Rebuild(sources);
    }
    FinishRebuild(result);
}

void MainWindow::UpdateClick()
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    const std::vector<std::string> sources = ChooseSources();
    if (!sources.empty())
        FinishRebuild(Rebuild(sources));
}

void MainWindow::SourcesDropped(const std::vector<std::string>& sources)
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    FinishRebuild(Rebuild(sources));
}

std::vector<std::string> MainWindow::ChooseSources()
{
    std::vector<std::string> chosen =
        services.fileChooser.ChooseDownloadedFiles(std::string(kChooseSourceTitle), std::string(kChooseSourceFilter));
    if (chosen.size() > 2) {
        services.feedback.ShowMessage(std::string(kTooManySourcesMessage));
        return {};
    }
    return chosen;
}

rebuild::RebuildResult MainWindow::Rebuild(const std::vector<std::string>& sources)
{
    rebuild::RebuildOptions rebuildOptions;
    if (!sources.empty())
        rebuildOptions.sourcePath = sources[0];
    if (sources.size() > 1)
        rebuildOptions.secondSourcePath = sources[1];
    // A data folder without a history starts it from the one an installed program ships.
    if (!options.sharedFolder.empty())
        rebuildOptions.historySeedPath = options.sharedFolder + std::string(store::kShippedHistoryName);
    services.eventPump.ShowBusyCursor();
    rebuild::RebuildResult result = rebuild::RebuildDataFiles(
        folder, services.trash, [this] { services.eventPump.LetEventsRun(); }, rebuildOptions);
    services.eventPump.RestoreCursor();
    return result;
}

void MainWindow::FinishRebuild(const rebuild::RebuildResult& result)
{
    if (!result.ok) {
        services.feedback.ShowMessage(rebuild::Describe(result.error));
        return;
    }
    StartUp();
    services.feedback.ShowMessage(UpdateDoneMessage(result));
}

template <typename Run> void MainWindow::RunSearch(const CommandScope& command, Run search)
{
    ui.List3->Clear();
    services.eventPump.ShowBusyCursor();
    services.eventPump.LetEventsRun();
    listHoldsSearchRows = true;
    SearchListSink sink(*ui.List3, services.eventPump);
    FinishSearch(search(command.Data(), sink));
}

void MainWindow::Command2Click()
{
    Search(lookup::SearchAsked::NumberButton);
}

void MainWindow::Command4Click()
{
    Search(lookup::SearchAsked::AddressButton);
}

void MainWindow::Text1Enter()
{
    Search(lookup::SearchAsked::Enter);
}

void MainWindow::Search(lookup::SearchAsked asked)
{
    const lookup::TypedSearch typed = lookup::RouteTypedText(ui.Text1->text().toStdU16String(), asked);
    if (typed.action == lookup::TypedAction::Nothing)
        return;
    const CommandScope command(commands);
    switch (command.Start()) {
    case CommandStart::Busy:
        return;
    case CommandStart::StartedOver: // the typed text still stands: it searches the new set
    case CommandStart::Runs:
        break;
    }
    if (typed.shown != ui.Text1->text().toStdU16String())
        ui.Text1->setText(QString::fromStdU16String(typed.shown));
    searchText = typed.searchText;
    switch (typed.action) {
    case lookup::TypedAction::Nothing:
        return;
    case lookup::TypedAction::Beep:
        services.feedback.Beep();
        return;
    case lookup::TypedAction::NotANumber:
        ui.Text1->setFocus();
        services.feedback.Beep();
        return;
    case lookup::TypedAction::NumberSearch:
        RunSearch(command, [this](const store::DataFolder& files, lookup::SearchSink& sink) {
            const lookup::SearchResult result = lookup::NumberSearch(files, searchText, counts.indexCount, sink);
            if (!result.found && !result.fault)
                services.feedback.Beep();
            return result;
        });
        return;
    case lookup::TypedAction::AddressSearch:
        RunSearch(command, [this](const store::DataFolder& files, lookup::SearchSink& sink) {
            return lookup::AddressSearchOrLocate(files, searchText, counts.postcodeCount, sink, resolver);
        });
        return;
    }
}

void MainWindow::FinishSearch(const lookup::SearchResult& result)
{
    if (result.capped)
        services.feedback.ShowMessage(std::string(lookup::kTooManyRowsMessage));
    if (result.fault)
        services.feedback.ShowMessage(store::Describe(result.fault));
    else
        ui.List3->AddString(lookup::SummaryRowOf(result));
    ui.Text1->clear();
    ui.List3->SetHorizontalExtent(lookup::SearchListExtent(result.longestLength, twipsPerPixel));
    services.eventPump.RestoreCursor();
    if (ui.List3->count() > 0)
        ui.List3->scrollToItem(ui.List3->item(ui.List3->count() - 1), QAbstractItemView::PositionAtTop);
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now)
{
    // The focus comes back from the window's own controls only: a move to the menu bar, one of
    // its menus or another window leaves the user there.
    if (now == ui.Text1) {
        Timer1->stop();
    } else if (now != nullptr && !centralWidget()->isAncestorOf(now)) {
        Timer1->stop();
    } else if (old == ui.Text1 && now != nullptr) {
        Timer1->start(500);
    }
}

void MainWindow::Timer1Tick()
{
    Timer1->stop();
    ui.Text1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Label3Press()
{
    ui.Shape1->show();
}

void MainWindow::Label3Release()
{
    ui.Shape1->hide();
    SetTextColour(ui.Label3, kLinkVisited);
    SetOuterHeight(kLinkReleasedHeightTwips);
}

void MainWindow::Label3Click()
{
    const std::string& address = options.downloadPageAddress;
    if (!platform::IsWebAddress(address)) {
        services.feedback.ShowMessage(DownloadAddressRefusedMessage(address));
        return;
    }
    if (!services.webPage.Open(address))
        services.feedback.ShowMessage(BrowserFailedMessage(address));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ui.Shape1->hide();
    SetTextColour(ui.Label3, kLinkBlue);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedSources(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DraggedSources(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> sources = DraggedSources(event->mimeData());
    if (sources.empty())
        return;
    event->acceptProposedAction();
    // The program the files came from waits for the drop to end; the rebuild runs after it.
    QTimer::singleShot(0, this, [this, sources] { SourcesDropped(sources); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The input box takes dragged text; the post office's files dropped on it update the data.
    if (watched == ui.Text1 && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        !DraggedSources(static_cast<QDropEvent*>(event)->mimeData()).empty()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (type == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    if (watched == ui.Text1 && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Text1Enter();
            return true; // Enter never reaches the box
        }
    } else if (watched == ui.List3 && type == QEvent::KeyPress) {
        // Copying from the list copies what コピー copies, not the row as the list holds it.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            Command1Click();
            return true;
        }
    } else if (watched == ui.Label3 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // Any button held on the link gives the pressed look; only the left button's click opens it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress) {
            Label3Press();
            return true;
        }
        const bool inside = ui.Label3->rect().contains(mouse->position().toPoint());
        Label3Release();
        if (inside && mouse->button() == Qt::LeftButton)
            Label3Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::HelpTopics()
{
    switch (services.help.ShowTopics(helpFilePath)) {
    case platform::HelpResult::Shown:
        break;
    case platform::HelpResult::Missing:
        services.feedback.ShowMessage(HelpFileMissingMessage(helpFilePath));
        break;
    case platform::HelpResult::Unreadable:
        services.feedback.ShowMessage(std::string(kHelpFileUnreadableMessage));
        break;
    }
}

void MainWindow::UpdateInformation()
{
    // A henko.dat that cannot be read shows no changes; the counts above it still stand.
    store::StoredChanges changes;
    if (store::ReadChangeSummary(folder, changes))
        changes = {};
    const std::string officeLines =
        OfficeInformationLines(store::ModifiedDate(folder, store::DataFile::Office),
                               store::CountExtraDataFiles(folder).officeIndexCount, changes);
    services.feedback.ShowPlainMessage(UpdateInformationText(store::ModifiedDate(folder, store::DataFile::Index),
                                                             counts.prefectureCount, counts.cityCount,
                                                             counts.indexCount, officeLines),
                                       UpdateInformationCaption(folder.Path()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (commands.Busy()) {
        // A command is still running with its files open: close as soon as it ends.
        commands.CloseWhenDone();
        event->ignore();
        return;
    }
    if (listWindow)
        listWindow->close();
    ShutDown();
    event->accept();
}

void MainWindow::OpenListWindow()
{
    if (!listWindow) {
        candidateChooser = std::make_unique<DialogCandidateChooser>();
        ListOptions list;
        list.dataFolder = options.programFolder;
        list.settingsFile = SettingsFilePath(options);
        listWindow = std::make_unique<ListWindow>(
            list, ListServices{services.feedback, services.clipboard, services.fileChooser, *candidateChooser});
    }
    listWindow->show();
    listWindow->raise();
    listWindow->activateWindow();
}

} // namespace window
