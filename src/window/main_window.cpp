#include "window/main_window.h"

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
#include "window/fonts.h"
#include "window/input_rules.h"
#include "window/layout.h"
#include "window/list_box.h"
#include "window/list_sinks.h"
#include "window/messages.h"
#include "window/twips.h"
#include "window/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <map>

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

    CreateMenus();
    CreateControls();
    SetTabOrder();
    Command1->setFocus();

    // Logging off ends the program without closing the window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::ShutDown);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);
}

MainWindow::~MainWindow()
{
    // The controls lose the focus as they go, after this object has stopped being a window.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);
}

void MainWindow::Place(QWidget* control, const TwipsRect& place)
{
    control->setGeometry(TwipsToPixels(place.left, twipsPerPixel), TwipsToPixels(place.top, twipsPerPixel),
                         TwipsToPixels(place.width, twipsPerPixel), TwipsToPixels(place.height, twipsPerPixel));
}

void MainWindow::CreateMenus()
{
    QMenuBar* bar = menuBar();
    // The spacer sets ヘルプ apart at the right end of the bar; as blank text it was so wide that
    // it pushed ヘルプ out of sight at the start width.
    bar->setStyle(new MenuBarStyle(bar));
    mnufileExit = bar->addAction(QStringLiteral("終了(&X)"));
    mnufileExit->setObjectName(QStringLiteral("mnufileExit"));
    connect(mnufileExit, &QAction::triggered, this, &QWidget::close);

    mnuSpc = bar->addAction(QString(26, QChar(0x3000)));
    mnuSpc->setObjectName(QStringLiteral("mnuSpc"));
    mnuSpc->setSeparator(true);

    mnuHelp = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpSearch = mnuHelp->addAction(QStringLiteral("ﾄﾋﾟｯｸの検索(&S)"));
    mnuHelpSearch->setObjectName(QStringLiteral("mnuHelpSearch"));
    mnuHelpJyoho = mnuHelp->addAction(QStringLiteral("更新情報(&J)"));
    mnuHelpJyoho->setObjectName(QStringLiteral("mnuHelpJyoho"));
}

void MainWindow::CreateControls()
{
    auto* client = new ClientArea(this, twipsPerPixel);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setMinimumSize(0, 0);
    setCentralWidget(client);

    std::map<std::string_view, QWidget*> made;
    for (const ControlPlace& entry : Controls()) {
        QWidget* parent = entry.parent.empty() ? client : made.at(entry.parent);
        const QString caption = QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size()));
        QWidget* control = nullptr;
        switch (entry.kind) {
        case ControlKind::Frame:
            control = new QGroupBox(parent);
            break;
        case ControlKind::Option: {
            auto* option = new QRadioButton(caption, parent);
            option->setChecked(entry.checked);
            control = option;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, parent);
            button->setAutoDefault(false);
            button->installEventFilter(this);
            control = button;
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(parent);
            box->setValidator(new OneLineValidator(box));
            control = box;
            break;
        }
        case ControlKind::List:
            control = new ListBox(parent);
            break;
        case ControlKind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
            break;
        }
        case ControlKind::Link: {
            auto* link = new QLabel(parent);
            link->setTextFormat(Qt::PlainText);
            link->setCursor(Qt::PointingHandCursor);
            link->setAttribute(Qt::WA_TranslucentBackground);
            control = link;
            break;
        }
        case ControlKind::Shape:
            control = new DottedRectangle(parent);
            break;
        }
        control->setObjectName(QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
        if (entry.font != FontKind::Window)
            control->setFont(FontOf(entry.font));
        if (!entry.tooltip.empty())
            control->setToolTip(QString::fromUtf8(entry.tooltip.data(), static_cast<qsizetype>(entry.tooltip.size())));
        Place(control, entry.place);
        made.emplace(entry.name, control);
    }
    auto find = [&]<typename T>(T*& member, std::string_view name) { member = static_cast<T*>(made.at(name)); };
    find(Frame1, "Frame1");
    find(Frame2, "Frame2");
    find(Frame3, "Frame3");
    find(Frame4, "Frame4");
    find(Frame5, "Frame5");
    find(Frame6, "Frame6");
    find(Frame7, "Frame7");
    find(Frame8, "Frame8");
    find(Option1, "Option1");
    find(Option2, "Option2");
    find(Option3, "Option3");
    find(Option4, "Option4");
    find(Option5, "Option5");
    find(Option6, "Option6");
    find(Option7, "Option7");
    find(Option8, "Option8");
    find(Option9, "Option9");
    find(Option10, "Option10");
    find(Command1, "Command1");
    find(Command2, "Command2");
    find(Command3, "Command3");
    find(Command4, "Command4");
    find(Text1, "Text1");
    find(List1, "List1");
    find(List2, "List2");
    find(List3, "List3");
    find(Shape1, "Shape1");
    find(Label2, "Label2");
    find(Label3, "Label3");

    Shape1->hide();
    SetTextColour(Label3, kLinkBlue);
    ShowLinkAddress();
    Label3->installEventFilter(this);
    Text1->installEventFilter(this);
    List3->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connect(List1, &ListBox::Click, this, &MainWindow::List1Click);
    connect(List1, &ListBox::ClickedAgain, this, &MainWindow::List1Click);
    connect(List2, &ListBox::Click, this, &MainWindow::List2Click);
    connect(List2, &ListBox::ClickedAgain, this, &MainWindow::List2Click);
    connect(List3, &ListBox::Click, this, &MainWindow::List3Click);
    connect(List3, &ListBox::ClickedAgain, this, &MainWindow::List3Click);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &MainWindow::Command3Click);
    connect(Command4, &QPushButton::clicked, this, &MainWindow::Command4Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Tick);
    connect(mnuHelpSearch, &QAction::triggered, this, &MainWindow::HelpTopics);
    connect(mnuHelpJyoho, &QAction::triggered, this, &MainWindow::UpdateInformation);
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFormatFrame();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowFormatFrame();
    });
}

void MainWindow::ShowLinkAddress()
{
    // The label keeps its place and size: a long address loses its middle, so that the host and
    // the page both show, and the whole address is the tooltip.
    const QString address = QString::fromStdString(options.downloadPageAddress);
    Label3->setText(Label3->fontMetrics().elidedText(address, Qt::ElideMiddle, Label3->contentsRect().width()));
    Label3->setToolTip(address);
}

void MainWindow::SetTabOrder()
{
    const QList<QWidget*> order = {Command1, Text1,   Command2, Command4, List3,    List2,
                                   List1,    Option8, Option7,  Option9,  Option10, Option4,
                                   Option3,  Option6, Option5,  Option1,  Option2,  Command3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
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
}

void MainWindow::ClearLists()
{
    List1->Clear();
    List2->Clear();
    List3->Clear();
    List2->SetHorizontalExtent(0);
    List3->SetHorizontalExtent(0);
    listHoldsSearchRows = false;
}

void MainWindow::ShowDataMissing()
{
    services.feedback.ShowMessage(DataMissingMessage(folder.Path()));
}

void MainWindow::StartUp()
{
    maintenanceMode = options.maintenanceMode;
    List1->Clear();
    Command3->setEnabled(false);
    // The etched line under the menu bar is drawn by the client area on every repaint.
    PlaceWindow(kStartWidthTwips, kStartHeightTwips);
    Place(Frame2, kFormatFramePlace);
    Place(Frame5, kFormatFramePlace);
    Frame5->hide();
    if (maintenanceMode) {
        Frame2->hide();
        Frame5->show();
        Option2->setChecked(true);
        Command3->setEnabled(true);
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
    ListSink list1(*List1);
    if (!faults.Add(lookup::ListPrefectures(pinned, counts.prefectureCount, list1).fault)) {
        const lookup::StartPositions start = lookup::RestorePositions(pinned, counts, List1->count(), state);
        if (!faults.Add(start.fault)) {
            state.prefectureIndex = start.prefectureRow;
            state.cityIndex = std::max(start.cityRow, 0);
            faults.Add(BrowseStep(pinned, 2));
            List1->SetSelectedRow(start.prefectureRow);
            List2->SetSelectedRow(start.cityRow);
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
        List2->Clear();
        ListSink sink(*List2);
        const lookup::FillResult result = lookup::BrowseStep2(files, state, sink);
        List2->SetHorizontalExtent(lookup::CityListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    case 3: {
        List3->Clear();
        ListSink sink(*List3);
        const lookup::FillResult result = lookup::BrowseStep3(files, state, sink);
        listHoldsSearchRows = false;
        List3->SetHorizontalExtent(lookup::BrowseListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    default:
        return {};
    }
}

void MainWindow::List1Click()
{
    if (restoringSelection || List1->SelectedRow() < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.prefectureIndex = List1->SelectedRow();
    faults.Add(BrowseStep(command.Data(), 2));
    state.cityIndex = std::max(List2->SelectedRow(), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainWindow::List2Click()
{
    if (restoringSelection || List2->SelectedRow() < 0)
        return;
    const CommandScope command(commands);
    if (command.Start() != CommandStart::Runs)
        return; // busy, or the pick belongs to the set the window has just left
    CommandFaults faults(services.feedback);
    state.cityIndex = std::max(List2->SelectedRow(), 0);
    faults.Add(BrowseStep(command.Data(), 3));
}

void MainWindow::ShowFormatFrame()
{
    QGroupBox* shown = Option2->isChecked() ? Frame5 : Frame2;
    QGroupBox* hidden = shown == Frame5 ? Frame2 : Frame5;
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
        const lookup::StoreResult stored =
            lookup::StorePositions(folder, counts, startUpIdentity[0], List1->SelectedRow(), List2->SelectedRow());
        if (stored.outcome == lookup::StoreOutcome::Failed)
            services.feedback.ShowMessage(PositionsNotStoredMessage(stored.fault));
        else if (stored.outcome == lookup::StoreOutcome::NotStored)
            services.feedback.ShowMessage(std::string(kPositionsFileChangedMessage));
    }
    services.help.Quit(helpFilePath);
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
    const int row = List3->SelectedRow();
    const std::optional<int32_t> number =
        lookup::ChosenRecordNumber(listHoldsSearchRows, List3->RowBytes(row), row, state.firstPostcode);
    if (!number) {
        services.feedback.ShowMessage(std::string(lookup::kChooseRowMessage));
        return;
    }
    store::PostcodeRecord record;
    if (const store::Fault fault = lookup::ReadCopyRecord(command.Data(), *number, record)) {
        services.feedback.ShowMessage(store::Describe(fault));
        return;
    }
    lookup::CopyOptions copy;
    copy.copyAddress = !Option1->isChecked();
    copy.fullWidth = Option3->isChecked();
    copy.withDash = Option6->isChecked();
    copy.withPrefecture = Option7->isChecked();
    copy.withBlanks = Option9->isChecked();
    services.clipboard.Clear();
    services.clipboard.SetText(lookup::CopyText(record, copy));
}

void MainWindow::Command3Click()
{
    const CommandScope command(commands, CommandUse::WritesData);
    if (command.Start() == CommandStart::Busy)
        return;
    const auto rebuildFrom = [this](const std::string& sourcePath) {
        rebuild::RebuildOptions rebuildOptions;
        rebuildOptions.sourcePath = sourcePath;
        services.eventPump.ShowBusyCursor();
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(
            folder, services.trash, [this] { services.eventPump.LetEventsRun(); }, rebuildOptions);
        services.eventPump.RestoreCursor();
        return result;
    };
    rebuild::RebuildResult result = rebuildFrom({});
    if (!result.ok && result.error.kind == rebuild::RebuildErrorKind::SourceMissing) {
        // Nothing in the data folder: the user most likely has the zip in the download folder.
        const std::string chosen = services.fileChooser.ChooseDownloadedFile(std::string(kChooseSourceTitle),
                                                                             std::string(kChooseSourceFilter));
        if (chosen.empty())
            return; // cancelled: the data stays as it was, as the user saw it
        result = rebuildFrom(chosen);
    }
    if (result.ok)
        StartUp();
    else
        services.feedback.ShowMessage(rebuild::Describe(result.error));
}

template <typename Run> void MainWindow::RunSearch(const CommandScope& command, Run search)
{
    List3->Clear();
    services.eventPump.ShowBusyCursor();
    services.eventPump.LetEventsRun();
    listHoldsSearchRows = true;
    SearchListSink sink(*List3, services.eventPump);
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
    const lookup::TypedSearch typed = lookup::RouteTypedText(Text1->text().toStdU16String(), asked);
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
    if (typed.shown != Text1->text().toStdU16String())
        Text1->setText(QString::fromStdU16String(typed.shown));
    searchText = typed.searchText;
    switch (typed.action) {
    case lookup::TypedAction::Nothing:
        return;
    case lookup::TypedAction::Beep:
        services.feedback.Beep();
        return;
    case lookup::TypedAction::NotANumber:
        Text1->setFocus();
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
        List3->AddString(result.located ? lookup::LocatedSummaryRow(result.rowCount)
                                        : lookup::SummaryRow(result.rowCount));
    Text1->clear();
    List3->SetHorizontalExtent(lookup::SearchListExtent(result.longestLength, twipsPerPixel));
    services.eventPump.RestoreCursor();
    if (List3->count() > 0)
        List3->scrollToItem(List3->item(List3->count() - 1), QAbstractItemView::PositionAtTop);
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now)
{
    // The focus comes back from the window's own controls only: a move to the menu bar, one of
    // its menus or another window leaves the user there.
    if (now == Text1) {
        Timer1->stop();
    } else if (now != nullptr && !centralWidget()->isAncestorOf(now)) {
        Timer1->stop();
    } else if (old == Text1 && now != nullptr) {
        Timer1->start(500);
    }
}

void MainWindow::Timer1Tick()
{
    Timer1->stop();
    Text1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Label3Press()
{
    Shape1->show();
}

void MainWindow::Label3Release()
{
    Shape1->hide();
    SetTextColour(Label3, kLinkVisited);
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
    Shape1->hide();
    SetTextColour(Label3, kLinkBlue);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Text1 && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Text1Enter();
            return true; // Enter never reaches the box
        }
    } else if (watched == List3 && type == QEvent::KeyPress) {
        // Copying from the list copies what コピー copies, not the row as the list holds it.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            Command1Click();
            return true;
        }
    } else if (type == QEvent::KeyPress &&
               (watched == Command1 || watched == Command2 || watched == Command3 || watched == Command4)) {
        // Enter presses the focused button, as Space does.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    } else if (watched == Label3 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // Any button held on the link gives the pressed look; only the left button's click opens it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress) {
            Label3Press();
            return true;
        }
        const bool inside = Label3->rect().contains(mouse->position().toPoint());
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
    services.feedback.ShowPlainMessage(UpdateInformationText(store::ModifiedDate(folder, store::DataFile::Index),
                                                             counts.prefectureCount, counts.cityCount,
                                                             counts.indexCount),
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
    ShutDown();
    event->accept();
}

} // namespace window
