#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/window_test.h"
#include "support/zip_files.h"
#include "window/changes_window.h"
#include "window/list_box.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <filesystem>

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

// The post office's files as a user downloads them, dated as the zips date their entries.
const std::vector<Row> kOkinawa = {{"沖縄県", "那覇市", "泉崎", "9000021"}, {"沖縄県", "那覇市", "松尾", "9000014"}};
const std::vector<buildtest::OfficeRow> kOffices = {{"沖縄県", "那覇市", "泉崎", "１－２－２", "沖縄県庁", "9008570"}};

std::string AreaZip()
{
    return ZipBytes({{"KEN_ALL.CSV", buildtest::SourceText(kOkinawa)}});
}

std::string OfficeZip()
{
    return ZipBytes({{"JIGYOSYO.CSV", buildtest::OfficeText(kOffices)}});
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// データ更新 and files dropped on the window: the data is built from the downloaded files
// wherever they are, the window shows it, and a message says what it is.
class UpdateTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        Fresh();
        WriteDataSet(folder->Path(), SmallCountry());
    }
    void cleanup() { Done(); }

    void updateFromTheMenu_data();
    void updateFromTheMenu();
    void cancelledOrRefusedUpdateLeavesEverything_data();
    void cancelledOrRefusedUpdateLeavesEverything();
    void droppedFilesUpdateTheData_data();
    void droppedFilesUpdateTheData();
    void panelSaysWhereTheDataIsAndHowToUpdateIt();
    void olderEditionIsAskedAboutAndNoKeepsTheData();
    void updateMessageOpensTheListOfChanges();

private:
    TempFolder downloads;
    QAction* Update() { return Find<QAction>("mnuUpdate"); }
};

void UpdateTest::updateFromTheMenu_data()
{
    QTest::addColumn<Strings>("files");
    QTest::addColumn<bool>("offices");
    QTest::newRow("ken_all.zip") << Strings{"ken_all.zip"} << false;
    QTest::newRow("both zips") << Strings{"ken_all.zip", "jigyosyo.zip"} << true;
    QTest::newRow("both zips, the offices first") << Strings{"jigyosyo.zip", "ken_all.zip"} << true;
    QTest::newRow("the unpacked CSV, renamed") << Strings{"ken_all(1).csv"} << false;
}

void UpdateTest::updateFromTheMenu()
{
    QFETCH(Strings, files);
    QFETCH(bool, offices);
    WriteFile(downloads.PathOf("ken_all.zip"), AreaZip());
    WriteFile(downloads.PathOf("jigyosyo.zip"), OfficeZip());
    WriteFile(downloads.PathOf("ken_all(1).csv"), buildtest::SourceText(kOkinawa));
    for (const std::string& name : files)
        fileChooser.answer.push_back(downloads.PathOf(name));
    Start();

    Update()->trigger();
    QCOMPARE(fileChooser.asked.size(), size_t{1});
    QVERIFY(Holds(fileChooser.asked[0].second, "*.zip") && Holds(fileChooser.asked[0].second, "*.csv"));
    QCOMPARE(Rows(List("List1")), Strings{"沖縄県  "});
    QCOMPARE(Rows(List("List3")), (Strings{"9000021  那覇市　泉崎", "9000014  那覇市　松尾"}));
    QCOMPARE(feedback.messages.size(), size_t{1});
    const std::string& done = feedback.messages[0].text;
    QVERIFY2(Holds(done, "都道府県データ数＝1\n市郡町村データ数＝1\n全郵便番号データ＝2\n"), done.c_str());
    QCOMPARE(Holds(done, "事業所データ数＝1"), offices);
    // Against the ten rows the folder held: each of their codes is gone, the two new ones came.
    QVERIFY2(Holds(done, "住所　追加 2 件、廃止 10 件、変更 0 件"), done.c_str());
    for (const std::string& name : files)
        QVERIFY(FileExists(downloads.PathOf(name))); // read where the user keeps them

    // 更新情報 tells the same date: the one the post office gave the data.
    const std::size_t dateAt = done.find("最新データ更新日＝");
    QVERIFY(dateAt != std::string::npos);
    const std::string dateLine = done.substr(dateAt, done.find('\n', dateAt) - dateAt);
    Find<QAction>("mnuHelpJyoho")->trigger();
    QCOMPARE(feedback.messages.size(), size_t{2});
    QCOMPARE(feedback.messages[1].text.substr(0, dateLine.size()), dateLine);
    // The zips' entries carry the post office's date; a CSV, its file's.
    if (files[0].ends_with(".zip"))
        QCOMPARE(dateLine, std::string("最新データ更新日＝23/08/24"));
}

void UpdateTest::cancelledOrRefusedUpdateLeavesEverything_data()
{
    QTest::addColumn<Strings>("files");
    QTest::addColumn<std::string>("message"); // a part of it; empty: no message
    QTest::newRow("cancelled") << Strings{} << std::string();
    QTest::newRow("a zip without the post office's file") << Strings{"other.zip"} << std::string("other.zip");
    QTest::newRow("the offices alone, with no KEN_ALL.CSV in the data folder")
        << Strings{"jigyosyo.zip"} << std::string("KEN_ALL.CSV");
    QTest::newRow("three files") << Strings{"ken_all.zip", "jigyosyo.zip", "other.zip"}
                                 << std::string("一度に選べるファイルは2つまでです");
}

void UpdateTest::cancelledOrRefusedUpdateLeavesEverything()
{
    QFETCH(Strings, files);
    QFETCH(std::string, message);
    WriteFile(downloads.PathOf("ken_all.zip"), AreaZip());
    WriteFile(downloads.PathOf("jigyosyo.zip"), OfficeZip());
    WriteFile(downloads.PathOf("other.zip"), ZipBytes({{"README.TXT", "nothing here"}}));
    for (const std::string& name : files)
        fileChooser.answer.push_back(downloads.PathOf(name));
    Start();
    const FolderSnapshot before = Snapshot(folder->Path());
    const Strings towns = Rows(List("List3"));

    Update()->trigger();
    QCOMPARE(feedback.messages.size(), message.empty() ? size_t{0} : size_t{1});
    if (!message.empty())
        QVERIFY2(Holds(feedback.messages[0].text, message), feedback.messages[0].text.c_str());
    // The lock file a rebuild takes stays, as the window's own reads may have made it already.
    FolderSnapshot after = Snapshot(folder->Path());
    after.erase("tovane.lock");
    FolderSnapshot expected = before;
    expected.erase("tovane.lock");
    QCOMPARE(SnapshotDifference(expected, after), std::string());
    QCOMPARE(Rows(List("List3")), towns);
    QVERIFY(trash.trashed.empty());
}

void UpdateTest::droppedFilesUpdateTheData_data()
{
    QTest::addColumn<QString>("onto");
    QTest::addColumn<Strings>("files");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a zip onto the town list") << QStringLiteral("List3") << Strings{"ken_all.zip"} << true;
    QTest::newRow("both zips onto the input box")
        << QStringLiteral("Text1") << Strings{"ken_all.zip", "jigyosyo.zip"} << true;
    QTest::newRow("a text file is no update") << QStringLiteral("List3") << Strings{"notes.txt"} << false;
    QTest::newRow("three files are too many")
        << QStringLiteral("List3") << Strings{"ken_all.zip", "jigyosyo.zip", "ken_all.zip"} << false;
}

void UpdateTest::droppedFilesUpdateTheData()
{
    QFETCH(QString, onto);
    QFETCH(Strings, files);
    QFETCH(bool, taken);
    WriteFile(downloads.PathOf("ken_all.zip"), AreaZip());
    WriteFile(downloads.PathOf("jigyosyo.zip"), OfficeZip());
    WriteFile(downloads.PathOf("notes.txt"), "9000021");
    Start();
    QWidget* target =
        onto == QStringLiteral("Text1") ? static_cast<QWidget*>(Find<QLineEdit>("Text1")) : List("List3")->viewport();
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& name : files)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(downloads.PathOf(name))));
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    if (!taken)
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // The drop ends at once; the update follows it. Its durable writes may wait long on a busy disk.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(List("List1")), Strings{"沖縄県  "}, 60000);
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(Holds(feedback.messages[0].text, "郵便番号データを更新しました。"));
    QCOMPARE(Holds(feedback.messages[0].text, "事業所データ数＝1"), files.size() == 2);
    QCOMPARE(Find<QLineEdit>("Text1")->text(), QString()); // nothing of the drop lands in the box
    QVERIFY(fileChooser.asked.empty());
}

// The panel below the link names the data folder, where a user finds the files, and says how
// to update; the folder's line fits the panel whatever its length, the whole folder as tooltip.
void UpdateTest::panelSaysWhereTheDataIsAndHowToUpdateIt()
{
    const TempFolder outer;
    std::string deep = outer.Path();
    for (int i = 0; i < 6; ++i)
        deep += "a-folder-with-a-long-name-" + std::to_string(i) + "/";
    QVERIFY(std::filesystem::create_directories(deep));
    WriteDataSet(deep, SmallCountry());
    for (const std::string& place : {folder->Path(), deep}) {
        ui::LaunchOptions options;
        options.programFolder = place;
        window = std::make_unique<window::MainWindow>(
            options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser});
        window->StartUp();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* panel = Find<QLabel>("Label2");
        const QString shown = QString::fromStdString(place.substr(0, place.size() - 1));
        QTRY_COMPARE(panel->toolTip(), shown);
        QVERIFY(panel->text().contains(QStringLiteral("「データ更新」")));
        const QString lastLine = panel->text().section(QLatin1Char('\n'), -1);
        const QFontMetrics metrics = panel->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(lastLine) <= panel->contentsRect().width());
        if (place == deep) {
            QVERIFY(lastLine.startsWith(shown.left(4)));
            QVERIFY(lastLine.endsWith(shown.right(8)));
            QVERIFY(lastLine.size() < shown.size());
        } else if (metrics.horizontalAdvance(shown) <= panel->contentsRect().width()) {
            QCOMPARE(lastLine, shown);
        }
        const QRect used = metrics.boundingRect(panel->contentsRect(), Qt::TextWordWrap, panel->text());
        QVERIFY(used.height() <= panel->contentsRect().height());
        window.reset();
    }
}

// The 2023 zips offered over data of a later edition: the question names both editions; its
// default answer keeps every file as it was, and はい goes back.
void UpdateTest::olderEditionIsAskedAboutAndNoKeepsTheData()
{
    constexpr std::time_t kApril2026 = 1777291200; // 2026-04-27 12:00 UTC
    WriteFile(downloads.PathOf("new.zip"),
              ZipBytes({{"KEN_ALL.CSV", buildtest::SourceText(kOkinawa), true, false, kApril2026}}));
    WriteFile(downloads.PathOf("ken_all.zip"), AreaZip());
    fileChooser.answer = {downloads.PathOf("new.zip")};
    Start();
    Update()->trigger();
    QCOMPARE(feedback.messages.size(), size_t{1});
    const FolderSnapshot before = Snapshot(folder->Path());
    const Strings towns = Rows(List("List3"));

    fileChooser.answer = {downloads.PathOf("ken_all.zip")};
    Update()->trigger();
    QCOMPARE(feedback.questions.size(), size_t{1});
    const std::string& question = feedback.questions[0].text;
    QVERIFY2(Holds(question, "2023-08-24 の版で、いまのデータ（2026-04-27 の版）より古い"), question.c_str());
    QCOMPARE(feedback.messages.size(), size_t{1});
    QCOMPARE(SnapshotDifference(before, Snapshot(folder->Path())), std::string());
    QCOMPARE(Rows(List("List3")), towns);
    QVERIFY(trash.trashed.size() == 4); // the first update's, of the fixture's four files

    feedback.answerYes = true;
    Update()->trigger();
    QCOMPARE(feedback.questions.size(), size_t{2});
    QCOMPARE(feedback.messages.size(), size_t{2});
    QVERIFY2(Holds(feedback.messages[1].text, "郵便番号データを古い版に戻しました。"),
             feedback.messages[1].text.c_str());
    QCOMPARE(ReadFile(folder->PathOf("haishi.dat")), before.at("haishi.dat"));
    QVERIFY(window->ChangesWindowShown() == nullptr);
}

// The message after an update offers the changed codes; the list opens beside the window, and
// its rows copy as a spreadsheet takes them.
void UpdateTest::updateMessageOpensTheListOfChanges()
{
    WriteFile(downloads.PathOf("ken_all.zip"), AreaZip());
    fileChooser.answer = {downloads.PathOf("ken_all.zip")};
    feedback.takeOffer = true;
    Start();
    Update()->trigger();
    QCOMPARE(feedback.messages.size(), size_t{1});
    QCOMPARE(feedback.messages[0].offer, std::string("変わった郵便番号を見る(&L)"));
    window::ChangesWindow* changes = window->ChangesWindowShown();
    QVERIFY(changes != nullptr);
    QTRY_VERIFY(changes->isVisible());
    QCOMPARE(changes->windowTitle(), QStringLiteral("変わった郵便番号（23/08/24 の更新）"));
    // Ten codes of the small country retired, two added.
    QCOMPARE(changes->Model().rowCount(), 12);
    QCOMPARE(changes->Model().index(0, 0).data().toString(), QStringLiteral("030-0000"));
    QCOMPARE(changes->Model().index(0, 1).data().toString(), QStringLiteral("廃止"));
    QCOMPARE(changes->Model().index(0, 3).data().toString(), QStringLiteral("青森県青森市以下に掲載がない場合"));
    QCOMPARE(changes->Model().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("更新後の住所"));

    auto* table = changes->findChild<QTableView*>(QStringLiteral("ChangesTable"));
    table->selectRow(11);
    QTest::keySequence(table, QKeySequence::Copy);
    QCOMPARE(
        clipboard.text.value_or(std::string()),
        std::string("郵便番号\t変更\t種類\t更新前の住所\t更新後の住所\n900-0021\t追加\t住所\t\t沖縄県那覇市泉崎\n"));
    table->clearSelection();
    changes->findChild<QPushButton*>(QStringLiteral("CopyChanges"))->click();
    QCOMPARE(std::count(clipboard.text->begin(), clipboard.text->end(), '\n'), 13);

    // 更新情報 offers the same list; the window closes with the main window.
    Find<QAction>("mnuHelpJyoho")->trigger();
    QCOMPARE(feedback.messages.back().offer, std::string("変わった郵便番号を見る(&L)"));
    window->close();
    QVERIFY(!changes->isVisible());
}

QTEST_MAIN(UpdateTest)
#include "update_test.moc"
