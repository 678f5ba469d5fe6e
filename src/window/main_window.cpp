#include "window/main_window.h"

#include "lookup/copy.h"
#include "lookup/rows.h"
#include "lookup/search.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/feedback.h"
#include "platform/help.h"
#include "platform/qt/list_box.h"
#include "platform/trash.h"
#include "platform/web_page.h"
#include "rebuild/rebuild.h"
#include "store/fault.h"
#include "window/input_rules.h"
#include "window/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace window {

// Shape1: a rectangle with a dotted border and nothing inside.
class DottedRectangle : public QWidget
{
public:
    explicit DottedRectangle(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The client area under the menu bar: it draws the etched line along its top edge, two lines in
// the shadow and highlight colours, repainted whenever the window is uncovered.
class MainWindow::ClientArea : public QWidget
{
public:
    ClientArea(QWidget* parent, int perPixel) : QWidget(parent), twipsPerPixel(perPixel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int screenWidth = screen() != nullptr ? screen()->geometry().width() : width();
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, screenWidth, 0);
        painter.setPen(palette().color(QPalette::Light));
        const int y = TwipsToPixels(10, twipsPerPixel);
        painter.drawLine(0, y, screenWidth, y);
    }

private:
    int twipsPerPixel;
};

// Collects the faults of one command and shows only the first, once, when the command ends.
class MainWindow::CommandFaults
{
public:
    explicit CommandFaults(MainWindow& owner) : window(owner) {}
    ~CommandFaults()
    {
        if (first)
            window.services.feedback.ShowMessage(store::Describe(first));
    }
    CommandFaults(const CommandFaults&) = delete;
    CommandFaults& operator=(const CommandFaults&) = delete;

    // True when this fault is the command's first.
    bool Add(const store::Fault& fault)
    {
        if (!fault || first)
            return false;
        first = fault;
        return true;
    }
    bool Any() const { return static_cast<bool>(first); }

private:
    MainWindow& window;
    store::Fault first;
};

namespace {

// The name of the closing record of fuken.dat, which holds the remembered positions: four
// ideographic blanks.
constexpr std::string_view kClosingRecordName = "\x81\x40\x81\x40\x81\x40\x81\x40";

const QString kListFont = QStringLiteral("ＭＳ ゴシック");
const QString kProportionalFont = QStringLiteral("ＭＳ Ｐゴシック");

void InstallFontSubstitutes()
{
    // The layout names the Windows fonts; IPA's fonts have the same metrics where it matters:
    // a full-width character is exactly two half-width ones wide.
    QFont::insertSubstitution(kListFont, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(kProportionalFont, QStringLiteral("IPAPGothic"));
}

QFont MakeFont(const QString& family, double points, bool underline = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

QIcon MakeIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(QColor(255, 0, 0));
    painter.setPen(QColor(128, 0, 0));
    painter.drawRect(1, 1, 29, 29);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(8, 8, 23, 8);
    painter.drawLine(8, 14, 23, 14);
    painter.drawLine(16, 14, 16, 26);
    return QIcon(pixmap);
}

class ListSink final : public lookup::RowSink
{
public:
    explicit ListSink(platform::qt::ListBox& listBox) : list(listBox) {}
    void AddRow(std::string_view cp932) override { list.AddString(cp932); }

private:
    platform::qt::ListBox& list;
};

// Search rows go to List3 one by one; the window repaints between them.
class SearchListSink final : public lookup::SearchSink
{
public:
    SearchListSink(platform::qt::ListBox& listBox, platform::EventPump& eventPump) : list(listBox), pump(eventPump) {}
    void AddSearchRow(std::string_view cp932Row, const store::PostcodeRecord&, int32_t) override
    {
        list.AddString(cp932Row);
        pump.LetEventsRun();
    }

private:
    platform::qt::ListBox& list;
    platform::EventPump& pump;
};

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor kLinkBlue(0, 0, 255);
const QColor kLinkVisited(64, 0, 0);

QString Label2Text()
{
    return QStringLiteral("郵政省のホームページよりダウンロードしたファイルを解凍しプログラムと同じフォルダーに入れて下"
                          "さい。") +
           QString(24, QChar(0x3000)) + QStringLiteral("ファイル名はKEN_ALL.CSV") + QChar(0x3000) +
           QStringLiteral("にして下さい。");
}

} // namespace

MainWindow::MainWindow(LaunchOptions launchOptions, Services platformServices, QWidget* parent)
    : QMainWindow(parent), options(std::move(launchOptions)), services(platformServices), folder(options.programFolder)
{
    InstallFontSubstitutes();
    setObjectName(QStringLiteral("frmTovane"));
    setWindowTitle(QStringLiteral("トヴァネ(Ver.2.6)"));
    setWindowIcon(MakeIcon());
    // The window's own font, which the push buttons, frames and Label2 take: the desktop's
    // Japanese proportional font at 9 points.
    setFont(MakeFont(kProportionalFont, 9));
    const QScreen* screen = QGuiApplication::primaryScreen();
    twipsPerPixel = TwipsPerPixel(screen != nullptr ? screen->logicalDotsPerInchX() : 96.0);

    CreateMenus();
    CreateControls();
    SetTabOrder();
    Command1->setFocus();

    // Logging off ends the program without closing the window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::ShutDown);
}

MainWindow::~MainWindow() = default;

void MainWindow::Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(left, twipsPerPixel), TwipsToPixels(top, twipsPerPixel),
                         TwipsToPixels(width, twipsPerPixel), TwipsToPixels(height, twipsPerPixel));
}

void MainWindow::CreateMenus()
{
    QMenuBar* bar = menuBar();
    mnufileExit = bar->addAction(QStringLiteral("終了(&X)"));
    mnufileExit->setObjectName(QStringLiteral("mnufileExit"));
    connect(mnufileExit, &QAction::triggered, this, &QWidget::close);

    mnuSpc = bar->addAction(QString(26, QChar(0x3000)));
    mnuSpc->setObjectName(QStringLiteral("mnuSpc"));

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

    auto frame = [&](const char* name, QWidget* parent) {
        auto* f = new QGroupBox(parent);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    auto option = [&](const char* name, QWidget* parent, const QString& caption, bool on) {
        auto* o = new QRadioButton(caption, parent);
        o->setObjectName(QString::fromLatin1(name));
        o->setFont(MakeFont(kListFont, 9));
        o->setChecked(on);
        return o;
    };
    auto button = [&](const char* name, QWidget* parent, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto list = [&](const char* name) {
        auto* l = new platform::qt::ListBox(client);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(MakeFont(kListFont, 12));
        return l;
    };

    Frame1 = frame("Frame1", client);
    Place(Frame1, 3800, 75, 1800, 500);
    Option2 = option("Option2", Frame1, QStringLiteral("住所"), false);
    Place(Option2, 900, 200, 690, 220);
    Option1 = option("Option1", Frame1, QStringLiteral("番号"), true);
    Place(Option1, 180, 200, 690, 240);
    Option1->setToolTip(QStringLiteral("クリックするとクリップボードにコピーされます"));

    Frame2 = frame("Frame2", client);
    Place(Frame2, 3800, 580, 1800, 1600);
    Frame3 = frame("Frame3", Frame2);
    Place(Frame3, 150, 180, 1500, 540);
    Option4 = option("Option4", Frame3, QStringLiteral("半角"), true);
    Place(Option4, 75, 200, 690, 240);
    Option3 = option("Option3", Frame3, QStringLiteral("全角"), false);
    Place(Option3, 780, 200, 660, 240);
    Frame4 = frame("Frame4", Frame2);
    Place(Frame4, 150, 880, 1500, 540);
    Option6 = option("Option6", Frame4, QStringLiteral("－付"), true);
    Place(Option6, 75, 200, 690, 240);
    Option5 = option("Option5", Frame4, QStringLiteral("－無"), false);
    Place(Option5, 780, 200, 690, 240);

    Frame5 = frame("Frame5", client);
    Place(Frame5, 5850, 750, 1800, 1600);
    Frame6 = frame("Frame6", Frame5);
    Place(Frame6, 140, 120, 1515, 675);
    Option8 = option("Option8", Frame6, QStringLiteral("府県名無"), true);
    Place(Option8, 150, 180, 1065, 210);
    Option7 = option("Option7", Frame6, QStringLiteral("府県名付"), false);
    Place(Option7, 150, 370, 1065, 250);
    Frame7 = frame("Frame7", Frame5);
    Place(Frame7, 140, 795, 1515, 690);
    Option10 = option("Option10", Frame7, QStringLiteral("空白なし"), false);
    Place(Option10, 150, 360, 1290, 285);
    Option9 = option("Option9", Frame7, QStringLiteral("市町で空白"), true);
    Place(Option9, 150, 150, 1290, 240);

    Command1 = button("Command1", client, QStringLiteral("コピー(&C)"));
    Place(Command1, 150, 4725, 975, 390);
    Text1 = new QLineEdit(client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(MakeFont(kProportionalFont, 11.25));
    Text1->setToolTip(QStringLiteral("番号検索の場合は数字のみ入力して下さい"));
    Place(Text1, 1290, 4725, 1830, 345);
    Command2 = button("Command2", client, QStringLiteral("番号検索"));
    Place(Command2, 3300, 4725, 915, 390);

    List1 = list("List1");
    Place(List1, 150, 180, 1335, 1980);
    List2 = list("List2");
    Place(List2, 1600, 180, 2050, 1980);
    List3 = list("List3");
    Place(List3, 150, 2325, 5445, 2220);

    Command4 = button("Command4", client, QStringLiteral("住所検索"));
    Place(Command4, 4440, 4725, 915, 390);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    Frame8 = frame("Frame8", client);
    Place(Frame8, 150, 5400, 5430, 2190);
    Command3 = button("Command3", Frame8, QStringLiteral("郵便番号ファイル更新"));
    Place(Command3, 300, 750, 2100, 450);
    Shape1 = new DottedRectangle(Frame8);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Place(Shape1, 525, 1650, 4065, 315);
    Shape1->hide();
    Label2 = new QLabel(Label2Text(), Frame8);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label2, 2925, 300, 2205, 1380);
    Label3 = new QLabel(QString::fromStdString(options.downloadPageAddress), Frame8);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setFont(MakeFont(kProportionalFont, 9, true));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(Label3, kLinkBlue);
    Place(Label3, 600, 1740, 4140, 375);
    Label3->installEventFilter(this);
    Text1->installEventFilter(this);

    connect(List1, &platform::qt::ListBox::Click, this, &MainWindow::List1Click);
    connect(List2, &platform::qt::ListBox::Click, this, &MainWindow::List2Click);
    connect(List3, &platform::qt::ListBox::Click, this, &MainWindow::List3Click);
    connect(List3, &platform::qt::ListBox::ClickedAgain, this, &MainWindow::List3Click);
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

void MainWindow::SetTabOrder()
{
    const QList<QWidget*> order = {Command1, Text1,   Command2, Command4, List3,    List2,
                                   List1,    Option8, Option7,  Option9,  Option10, Option4,
                                   Option3,  Option6, Option5,  Option1,  Option2,  Command3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

QSize MainWindow::OuterSizeTwips() const
{
    return outerTwips;
}

void MainWindow::PlaceWindow(int outerWidthTwips, int outerHeightTwips)
{
    outerTwips = QSize(outerWidthTwips, outerHeightTwips);
    // The outer size includes the frame the window manager draws; it is known once shown.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize outer(TwipsToPixels(outerWidthTwips, twipsPerPixel), TwipsToPixels(outerHeightTwips, twipsPerPixel));
    move(0, 0);
    resize(outer - (isVisible() ? frameExtra : QSize(0, 0)));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Once shown, the frame's size is known: give the window its outer size again.
    QTimer::singleShot(0, this, [this] { PlaceWindow(outerTwips.width(), outerTwips.height()); });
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
    services.feedback.ShowMessage(
        "郵便番号データがありません（fuken.dat, city.dat, ubinno.dat, ubinind.dat が見つからないか空です）。"
        "郵便局のホームページからダウンロードした KEN_ALL.CSV を解凍してプログラムと同じフォルダーに入れ、"
        "「郵便番号ファイル更新」（保守モード）か tovane-cli rebuild でデータを作って下さい。");
}

void MainWindow::StartUp()
{
    maintenanceMode = options.maintenanceMode;
    List1->Clear();
    Command3->setEnabled(false);
    // The etched line under the menu bar is drawn by the client area on every repaint.
    PlaceWindow(5880, 6100);
    Place(Frame2, 3800, 580, 1800, 1600);
    Place(Frame5, 3800, 580, 1800, 1600);
    Frame5->hide();
    if (maintenanceMode) {
        Frame2->hide();
        Frame5->show();
        Option2->setChecked(true);
        Command3->setEnabled(true);
    }
    helpFilePath = HelpFilePath(options);
    services.help.Register(helpFilePath);

    counts = store::CountDataFiles(folder);
    state = lookup::BrowseState{};
    dataPresent =
        counts.prefectureCount >= 2 && counts.cityCount >= 1 && counts.postcodeCount >= 1 && counts.indexCount >= 1;
    if (!dataPresent) {
        ClearLists();
        ShowDataMissing();
        return;
    }

    CommandFaults faults(*this);
    restoringSelection = true;
    ListSink list1(*List1);
    if (faults.Add(lookup::ListPrefectures(folder, counts.prefectureCount, list1).fault) ||
        (state.prefectureIndex = store::SettingsRecordNumber(counts.prefectureCount) - 1, faults.Add(BrowseStep(1)))) {
        restoringSelection = false;
        return;
    }

    int prefecture = state.savedPrefectureIndex;
    int city = state.savedCityIndex;
    bool fits = prefecture >= 0 && prefecture < List1->count();
    if (fits) {
        state.prefectureIndex = prefecture;
        state.cityIndex = std::max(city, 0);
        fits = !faults.Add(BrowseStep(2)) && (city == -1 || (city >= 0 && city < List2->count()));
    }
    if (!fits && !faults.Any()) {
        // The data changed since the positions were stored: start from the top.
        prefecture = 0;
        city = 0;
        state.prefectureIndex = 0;
        state.cityIndex = 0;
        faults.Add(BrowseStep(2));
    }
    List1->SetSelectedRow(prefecture);
    List2->SetSelectedRow(city);
    faults.Add(BrowseStep(3));
    restoringSelection = false;
}

store::Fault MainWindow::BrowseStep(int step)
{
    switch (step) {
    case 1:
        return lookup::BrowseStep1(folder, state);
    case 2: {
        List2->Clear();
        ListSink sink(*List2);
        const lookup::FillResult result = lookup::BrowseStep2(folder, state, sink);
        List2->SetHorizontalExtent(lookup::CityListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    case 3: {
        List3->Clear();
        ListSink sink(*List3);
        const lookup::FillResult result = lookup::BrowseStep3(folder, state, sink);
        listHoldsSearchRows = false;
        List3->SetHorizontalExtent(lookup::BrowseListExtent(result.longestLength, twipsPerPixel));
        return result.fault;
    }
    default:
        return {};
    }
}

bool MainWindow::BeginCommand()
{
    if (busy)
        return false;
    busy = true;
    return true;
}

void MainWindow::EndCommand()
{
    busy = false;
    if (closePending)
        QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::List1Click()
{
    if (restoringSelection || busy)
        return;
    CommandFaults faults(*this);
    state.prefectureIndex = List1->SelectedRow();
    faults.Add(BrowseStep(2));
    state.cityIndex = std::max(List2->SelectedRow(), 0);
    faults.Add(BrowseStep(3));
}

void MainWindow::List2Click()
{
    if (restoringSelection || busy)
        return;
    CommandFaults faults(*this);
    state.cityIndex = std::max(List2->SelectedRow(), 0);
    faults.Add(BrowseStep(3));
}

void MainWindow::ShowFormatFrame()
{
    if (Option2->isChecked()) {
        Place(Frame5, 3800, 580, 1800, 1600);
        Frame2->hide();
        Frame5->show();
    } else {
        Place(Frame2, 3800, 580, 1800, 1600);
        Frame5->hide();
        Frame2->show();
    }
}

void MainWindow::ShutDown()
{
    if (shutDownDone)
        return;
    shutDownDone = true;
    const int32_t settingsRecord = store::SettingsRecordNumber(counts.prefectureCount);
    if (dataPresent && settingsRecord >= 1) {
        store::DataFiles files(folder);
        store::Fault fault = files.OpenDataFile(store::PrefectureFile, store::Access::ReadWrite);
        store::RecordFile& file = files.File(store::DataFile::Prefecture);
        // Only the closing record may take the positions: in a fuken.dat that changed under the
        // open window, or lost its closing record, a prefecture stands there and would lose its
        // links.
        const bool changed = !fault && file.RecordCount() != settingsRecord;
        if (!fault && !changed) {
            store::SettingsRecord record;
            fault = file.Read(settingsRecord, record);
            if (!fault && store::Text(record.name) != kClosingRecordName)
                fault = store::Fault{store::FaultKind::Damaged, file.FileName(), 0};
            if (!fault) {
                record.savedPrefectureIndex = List1->SelectedRow();
                record.savedCityIndex = List2->SelectedRow();
                fault = file.Write(settingsRecord, record);
            }
        }
        files.CloseAll();
        if (fault)
            services.feedback.ShowMessage(store::Describe(fault) + "一覧の位置は保存されませんでした。");
        else if (changed)
            services.feedback.ShowMessage(
                "データファイル「fuken.dat」がウィンドウを開いた後で変わったため、一覧の位置は保存されませんでした。");
    }
    services.help.Quit(helpFilePath);
}

void MainWindow::List3Click()
{
    // In maintenance mode a click only chooses the row; Copy copies it.
    if (busy || maintenanceMode)
        return;
    Command1Click();
}

void MainWindow::Command1Click()
{
    if (busy)
        return;
    const int row = List3->SelectedRow();
    const std::optional<int32_t> number =
        lookup::ChosenRecordNumber(listHoldsSearchRows, List3->RowBytes(row), row, state.firstPostcode);
    if (!number) {
        services.feedback.ShowMessage(std::string(lookup::kChooseRowMessage));
        return;
    }
    store::PostcodeRecord record;
    if (const store::Fault fault = lookup::ReadCopyRecord(folder, *number, record)) {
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
    if (!BeginCommand())
        return;
    services.eventPump.ShowBusyCursor();
    const rebuild::RebuildResult result =
        rebuild::RebuildDataFiles(folder, services.trash, [this] { services.eventPump.LetEventsRun(); });
    services.eventPump.RestoreCursor();
    if (result.ok)
        StartUp();
    else
        services.feedback.ShowMessage(rebuild::Describe(result.error));
    EndCommand();
}

void MainWindow::Command2Click()
{
    if (busy)
        return;
    searchText = lookup::CleanNumberText(Text1->text().toStdU16String());
    Text1->setText(QString::fromStdU16String(searchText));
    if (searchText.empty()) {
        services.feedback.Beep();
        return;
    }
    if (lookup::HasNonDigit(searchText)) {
        Text1->setFocus();
        services.feedback.Beep();
        return;
    }
    BeginCommand();
    List3->Clear();
    services.eventPump.ShowBusyCursor();
    services.eventPump.LetEventsRun();
    listHoldsSearchRows = true;
    SearchListSink sink(*List3, services.eventPump);
    const lookup::SearchResult result = lookup::NumberSearch(folder, searchText, counts.indexCount, sink);
    if (!result.found && !result.fault)
        services.feedback.Beep();
    FinishSearch(result);
}

void MainWindow::Command4Click()
{
    if (busy)
        return;
    searchText = std::u16string(lookup::CleanAddressText(Text1->text().toStdU16String()));
    if (searchText.empty()) {
        services.feedback.Beep();
        return;
    }
    BeginCommand();
    List3->Clear();
    services.eventPump.ShowBusyCursor();
    services.eventPump.LetEventsRun();
    listHoldsSearchRows = true;
    SearchListSink sink(*List3, services.eventPump);
    FinishSearch(lookup::AddressSearch(folder, searchText, counts.postcodeCount, sink));
}

void MainWindow::FinishSearch(const lookup::SearchResult& result)
{
    if (result.capped)
        services.feedback.ShowMessage(std::string(lookup::kTooManyRowsMessage));
    if (result.fault)
        services.feedback.ShowMessage(store::Describe(result.fault));
    else
        List3->AddString(lookup::SummaryRow(result.rowCount));
    Text1->clear();
    List3->SetHorizontalExtent(lookup::SearchListExtent(result.longestLength, twipsPerPixel));
    services.eventPump.RestoreCursor();
    if (List3->count() > 0)
        List3->scrollToItem(List3->item(List3->count() - 1), QAbstractItemView::PositionAtTop);
    EndCommand();
}

void MainWindow::Text1Enter()
{
    if (busy || Text1->text().isEmpty())
        return;
    const std::u16string text = Text1->text().toStdU16String();
    const std::u16string cleaned = RemoveCodeDashes(text);
    if (cleaned != text)
        Text1->setText(QString::fromStdU16String(cleaned));
    if (lookup::HasNonDigit(cleaned))
        Command4Click();
    else
        Command2Click();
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
    PlaceWindow(outerTwips.width(), 6050);
}

void MainWindow::Label3Click()
{
    const std::string& address = options.downloadPageAddress;
    if (!platform::IsWebAddress(address)) {
        services.feedback.ShowMessage("ダウンロードページのアドレス「" + address +
                                      "」は開けません。tovane.ini の downloadPageAddress に http:// か https:// "
                                      "で始まるアドレスを書いて下さい。");
        return;
    }
    if (!services.webPage.Open(address))
        services.feedback.ShowMessage("ブラウザーでページを開けませんでした。アドレス: " + address);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Shape1->hide();
    SetTextColour(Label3, kLinkBlue);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Text1Enter();
                return true; // Enter never reaches the box
            }
            break;
        }
        case QEvent::FocusIn:
            Timer1->stop();
            break;
        case QEvent::FocusOut: {
            // Only a move to another control of this window: not a menu, not another window.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Timer1->start(500);
            break;
        }
        default:
            break;
        }
    } else if (watched == Label3 &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // Only a mouse event may be read as one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            Label3Press();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const bool inside = Label3->rect().contains(mouse->position().toPoint());
            Label3Release();
            if (inside)
                Label3Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::HelpTopics()
{
    switch (services.help.ShowTopics(helpFilePath)) {
    case platform::HelpResult::Shown:
        break;
    case platform::HelpResult::Missing:
        services.feedback.ShowMessage(
            "ヘルプファイル「TOVANE.HLP」が見つかりません。プログラムと同じフォルダーに置いて下さい。");
        break;
    case platform::HelpResult::Unreadable:
        services.feedback.ShowMessage(
            "ヘルプファイル「TOVANE.HLP」を読み込めません。UTF-8 のテキストで、「# 」で始まる題名の行が必要です。");
        break;
    }
}

void MainWindow::UpdateInformation()
{
    services.feedback.ShowPlainMessage(UpdateInformationText(FileDate(folder.PathOf(store::DataFile::Index)),
                                                             counts.prefectureCount, counts.cityCount,
                                                             counts.indexCount),
                                       "更新情報");
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (busy) {
        // A command is still running with its files open: close as soon as it ends.
        closePending = true;
        event->ignore();
        return;
    }
    ShutDown();
    event->accept();
}

} // namespace window
