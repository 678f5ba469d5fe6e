#include "window/main_window.h"

#include "platform/feedback.h"
#include "ui/input_rules.h"
#include "ui/layout.h"
#include "ui/start.h"
#include "ui/twips.h"
#include "ui/update.h"
#include "window/changes_window.h"
#include "window/fonts.h"
#include "window/list_box.h"
#include "window/list_chooser.h"
#include "window/list_window.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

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

// The dragged files an update takes (ui::DroppedSources); text for the input box stays its own.
std::vector<std::string> DraggedSources(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasUrls())
        return {};
    std::vector<std::string> paths;
    for (const QUrl& url : mime->urls())
        paths.push_back(url.toLocalFile().toStdString());
    return ui::DroppedSources(paths);
}

} // namespace

MainWindow::MainWindow(ui::LaunchOptions launchOptions, ui::Services platformServices, QWidget* parent)
    : QMainWindow(parent), services(platformServices),
      logic(std::move(launchOptions), platformServices, static_cast<ui::MainFace&>(*this))
{
    InstallFontSubstitutes();
    setObjectName(QStringLiteral("frmTovane"));
    setWindowTitle(QStringLiteral("トヴァネ(Ver.2.6)"));
    setWindowIcon(WindowIcon());
    // The window's own font, which the push buttons, frames and Label2 take: the desktop's
    // Japanese proportional font at 9 points.
    setFont(FontOf(ui::FontKind::Window));
    const QScreen* screen = QGuiApplication::primaryScreen();
    twipsPerPixel = ui::TwipsPerPixel(screen != nullptr ? screen->logicalDotsPerInchX() : 96.0);

    menus = CreateMenus(*menuBar());
    controls = CreateControls(*this, twipsPerPixel);
    controls.Shape1->hide();
    SetTextColour(controls.Label3, kLinkBlue);
    SetCopyForm(logic.Options().kept.copyForm);
    setAcceptDrops(true);
    controls.Label3->installEventFilter(this);
    controls.Text1->installEventFilter(this);
    controls.List3->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    ConnectHandlers();
    SetTabOrder();
    controls.Command1->setFocus();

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
    ui::MainLogic* const run = &logic;
    connect(menus.mnufileExit, &QAction::triggered, this, &QWidget::close);
    connect(menus.mnuUpdate, &QAction::triggered, this, [run] { run->UpdateFromChooser(); });
    connect(menus.mnuBatch, &QAction::triggered, this, &MainWindow::OpenListWindow);
    for (auto [list, picked] : {std::pair{controls.List1, &ui::MainLogic::PrefecturePicked},
                                std::pair{controls.List2, &ui::MainLogic::CityPicked},
                                std::pair{controls.List3, &ui::MainLogic::TownClicked}}) {
        connect(list, &ListBox::Click, this, [run, picked] { (run->*picked)(); });
        connect(list, &ListBox::ClickedAgain, this, [run, picked] { (run->*picked)(); });
    }
    connect(controls.Command1, &QPushButton::clicked, this, [run] { run->Copy(); });
    // The town list: each row's furigana in its tooltip, and a menu of what copies the chosen row.
    controls.List3->SetRowNote([run](int row) { return QString::fromStdString(run->TownRowFurigana(row)); });
    connect(controls.List3, &ListBox::MenuAsked, this, [this, run](int row, QPoint at) {
        QMenu menu(controls.List3);
        menu.setObjectName(QStringLiteral("List3Menu"));
        for (const ui::TownMenuEntry& entry : ui::TownListMenu()) {
            QAction* action =
                menu.addAction(QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size())));
            connect(action, &QAction::triggered, this,
                    [run, item = entry.item, row] { run->TownMenuChosen(item, row); });
        }
        menu.exec(at);
    });
    connect(controls.Command2, &QPushButton::clicked, this, [run] { run->Search(lookup::SearchAsked::NumberButton); });
    connect(controls.Command3, &QPushButton::clicked, this, [run] { run->UpdateFromDataFolder(); });
    connect(controls.Command4, &QPushButton::clicked, this, [run] { run->Search(lookup::SearchAsked::AddressButton); });
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Tick);
    connect(menus.mnuHelpSearch, &QAction::triggered, this, [run] { run->ShowHelpTopics(); });
    connect(menus.mnuHelpJyoho, &QAction::triggered, this, [run] { run->ShowUpdateInformation(); });
    for (QRadioButton* option : {controls.Option1, controls.Option2})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ShowFormatFrame();
        });
}

void MainWindow::Place(QWidget* control, const ui::TwipsRect& place)
{
    window::Place(*control, place, twipsPerPixel);
}

void MainWindow::ShowLinkAddress()
{
    // The label keeps its place and size: a long address loses its middle, so that the host and
    // the page both show, and the whole address is the tooltip.
    const QString address = QString::fromStdString(logic.Options().downloadPageAddress);
    controls.Label3->setText(
        controls.Label3->fontMetrics().elidedText(address, Qt::ElideMiddle, controls.Label3->contentsRect().width()));
    controls.Label3->setToolTip(address);
}

void MainWindow::SetTabOrder()
{
    const QList<QWidget*> order = {controls.Command1, controls.Text1,   controls.Command2, controls.Command4,
                                   controls.List3,    controls.List2,   controls.List1,    controls.Option8,
                                   controls.Option7,  controls.Option9, controls.Option10, controls.Option4,
                                   controls.Option3,  controls.Option6, controls.Option5,  controls.Option1,
                                   controls.Option2,  controls.Command3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void MainWindow::PlaceAtStart(const std::optional<ui::WindowPlace>& kept)
{
    if (kept) {
        if (const std::optional<ui::WindowPlace> place = PlaceOnThisDesktop(*kept)) {
            // The kept size is the one inside the frame, so the first show has nothing to redo.
            placePending = false;
            outerTwips = QSize(place->width * twipsPerPixel, place->height * twipsPerPixel);
            move(place->left, place->top);
            resize(place->width, place->height);
            return;
        }
    }
    PlaceWindow(ui::kStartWidthTwips, ui::kStartHeightTwips);
}

void MainWindow::PlaceWindow(int outerWidthTwips, int outerHeightTwips)
{
    outerTwips = QSize(outerWidthTwips, outerHeightTwips);
    // The outer size includes the frame the window manager draws, known only once shown: the
    // first show places the window again.
    placePending = !isVisible();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize outer(ui::TwipsToPixels(outerWidthTwips, twipsPerPixel),
                      ui::TwipsToPixels(outerHeightTwips, twipsPerPixel));
    move(0, 0);
    resize(outer - (isVisible() ? frameExtra : QSize(0, 0)));
}

void MainWindow::SetOuterHeight(int outerHeightTwips)
{
    outerTwips.setHeight(outerHeightTwips);
    const int frameExtra = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    resize(width(), ui::TwipsToPixels(outerHeightTwips, twipsPerPixel) - frameExtra);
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
    logic.FirstShown();
    // `tovane FILE`: the list opens in 一括変換 beside the window.
    if (const std::optional<std::string> list = ui::ListFileAtStart(logic.Options())) {
        OpenListWindow();
        listWindow->OpenFile(*list);
        if (const std::string others = ui::ListFilesNotOpened(logic.Options()); !others.empty())
            services.feedback.ShowMessage(others);
    }
}

void MainWindow::ShowUpdateInstructions()
{
    // The folder is a line of its own: a path has no place to wrap, so a long one loses its middle
    // and the whole folder is the tooltip.
    const std::string& folder = logic.Options().programFolder;
    const QString shown = QString::fromStdString(ui::ShortFolder(folder, QDir::homePath().toStdString()));
    const QString elided =
        controls.Label2->fontMetrics().elidedText(shown, Qt::ElideMiddle, controls.Label2->contentsRect().width());
    const std::string_view instructions = ui::InstructionsText();
    controls.Label2->setText(QString::fromUtf8(instructions.data(), static_cast<qsizetype>(instructions.size())) +
                             QLatin1Char('\n') + elided);
    controls.Label2->setToolTip(QString::fromStdString(ui::DisplayedFolder(folder)));
}

ListBox* MainWindow::ListOf(ui::List list) const
{
    switch (list) {
    case ui::List::Prefectures:
        return controls.List1;
    case ui::List::Cities:
        return controls.List2;
    case ui::List::Towns:
        break;
    }
    return controls.List3;
}

void MainWindow::ClearList(ui::List list)
{
    ListOf(list)->Clear();
}

void MainWindow::AddRow(ui::List list, std::string_view cp932, std::string_view wholeText)
{
    ListOf(list)->AddString(cp932, wholeText);
}

int MainWindow::RowCount(ui::List list) const
{
    return ListOf(list)->count();
}

std::string MainWindow::RowBytes(ui::List list, int row) const
{
    return ListOf(list)->RowBytes(row);
}

int MainWindow::SelectedRow(ui::List list) const
{
    return ListOf(list)->SelectedRow();
}

void MainWindow::SelectRow(ui::List list, int row)
{
    ListOf(list)->SetSelectedRow(row);
}

void MainWindow::SetScrollWidth(ui::List list, int pixels)
{
    ListOf(list)->SetHorizontalExtent(pixels);
}

void MainWindow::ShowLastRowAtTop(ui::List list)
{
    ListBox* box = ListOf(list);
    if (box->count() > 0)
        box->scrollToItem(box->item(box->count() - 1), QAbstractItemView::PositionAtTop);
}

std::u16string MainWindow::InputText() const
{
    return controls.Text1->text().toStdU16String();
}

void MainWindow::SetInputText(const std::u16string& text)
{
    controls.Text1->setText(QString::fromStdU16String(text));
}

void MainWindow::FocusInput()
{
    controls.Text1->setFocus();
}

lookup::CopyOptions MainWindow::CopyForm() const
{
    lookup::CopyOptions form;
    form.copyAddress = !controls.Option1->isChecked();
    form.fullWidth = controls.Option3->isChecked();
    form.withDash = controls.Option6->isChecked();
    form.withPrefecture = controls.Option7->isChecked();
    form.withBlanks = controls.Option9->isChecked();
    return form;
}

void MainWindow::SetCopyForm(const lookup::CopyOptions& form)
{
    (form.copyAddress ? controls.Option2 : controls.Option1)->setChecked(true);
    (form.fullWidth ? controls.Option3 : controls.Option4)->setChecked(true);
    (form.withDash ? controls.Option6 : controls.Option5)->setChecked(true);
    (form.withPrefecture ? controls.Option7 : controls.Option8)->setChecked(true);
    (form.withBlanks ? controls.Option9 : controls.Option10)->setChecked(true);
}

void MainWindow::ShowCopyForm(const lookup::CopyOptions& form)
{
    SetCopyForm(form);
    ShowFormatFrame();
}

void MainWindow::ShowFormatFrame()
{
    QGroupBox* shown = controls.Option2->isChecked() ? controls.Frame5 : controls.Frame2;
    QGroupBox* hidden = shown == controls.Frame5 ? controls.Frame2 : controls.Frame5;
    // Both stand in one place, whichever shows.
    Place(shown, ui::kFormatFramePlace);
    Place(hidden, ui::kFormatFramePlace);
    hidden->hide();
    shown->show();
}

void MainWindow::EnableRebuildButton(bool enabled)
{
    controls.Command3->setEnabled(enabled);
}

std::optional<ui::WindowPlace> MainWindow::CurrentPlace() const
{
    if (!firstShown)
        return std::nullopt;
    return KeptPlaceOf(*this);
}

void MainWindow::CloseSoon()
{
    QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::ShowChanges(const ui::ChangeList& changes)
{
    if (!changesWindow)
        changesWindow = std::make_unique<ChangesWindow>(services.clipboard);
    changesWindow->Show(changes);
    changesWindow->show();
    changesWindow->raise();
    changesWindow->activateWindow();
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now)
{
    // The focus comes back from the window's own controls only: a move to the menu bar, one of
    // its menus or another window leaves the user there.
    if (now == controls.Text1) {
        Timer1->stop();
    } else if (now != nullptr && !centralWidget()->isAncestorOf(now)) {
        Timer1->stop();
    } else if (old == controls.Text1 && now != nullptr) {
        Timer1->start(500);
    }
}

void MainWindow::Timer1Tick()
{
    Timer1->stop();
    controls.Text1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Label3Press()
{
    controls.Shape1->show();
}

void MainWindow::Label3Release()
{
    controls.Shape1->hide();
    SetTextColour(controls.Label3, kLinkVisited);
    SetOuterHeight(ui::kLinkReleasedHeightTwips);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    controls.Shape1->hide();
    SetTextColour(controls.Label3, kLinkBlue);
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
    QTimer::singleShot(0, this, [this, sources] { logic.UpdateFromFiles(sources); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The input box takes dragged text; the post office's files dropped on it update the data.
    if (watched == controls.Text1 && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        !DraggedSources(static_cast<QDropEvent*>(event)->mimeData()).empty()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (type == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    if (watched == controls.Text1 && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            logic.Search(lookup::SearchAsked::Enter);
            return true; // Enter never reaches the box
        }
    } else if (watched == controls.List3 && type == QEvent::KeyPress) {
        // Copying from the list copies what コピー copies, not the row as the list holds it.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            logic.Copy();
            return true;
        }
    } else if (watched == controls.Label3 && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // Any button held on the link gives the pressed look; only the left button's click opens it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress) {
            Label3Press();
            return true;
        }
        const bool inside = controls.Label3->rect().contains(mouse->position().toPoint());
        Label3Release();
        if (inside && mouse->button() == Qt::LeftButton)
            logic.OpenDownloadPage();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // 終了 with a converted list not saved asks first, and いいえ keeps both windows; the end of
    // the session asks nothing.
    if ((listWindow && !sessionEnding && !listWindow->CloseRequested()) || !logic.CloseRequested()) {
        event->ignore();
        return;
    }
    if (listWindow)
        listWindow->CloseAsked();
    if (changesWindow)
        changesWindow->close();
    ShutDown();
    event->accept();
}

void MainWindow::OpenListWindow()
{
    if (!listWindow) {
        candidateChooser = std::make_unique<DialogCandidateChooser>();
        ListOptions list;
        list.dataFolder = logic.Options().programFolder;
        list.settingsFile = ui::SettingsFilePath(logic.Options());
        listWindow = std::make_unique<ListWindow>(
            list, ListServices{services.feedback, services.clipboard, services.fileChooser, *candidateChooser});
    }
    listWindow->show();
    listWindow->raise();
    listWindow->activateWindow();
}

} // namespace window
