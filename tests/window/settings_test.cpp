#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/permissions.h"
#include "support/window_test.h"
#include "ui/twips.h"
#include "window/list_box.h"
#include "window/main_window.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

using namespace testsupport;

// What the window keeps in tovane.ini from one run to the next: the copy form and its place
// and size. Each test closes a window and starts the next over the same folder, as a user
// closes the program and starts it again.
class SettingsTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        Fresh();
        WriteDataSet(folder->Path(), SmallCountry());
    }
    void cleanup() { Done(); }

    void copyFormPlaceAndSizeComeBack();
    void userLinesStayAndOnlyChangesAreWritten_data();
    void userLinesStayAndOnlyChangesAreWritten();
    void placeOffEveryScreenFallsBackToTheStartPlace_data();
    void placeOffEveryScreenFallsBackToTheStartPlace();
    void unwritableSettingsAreReportedAtCloseAndLoseNothing_data();
    void unwritableSettingsAreReportedAtCloseAndLoseNothing();

private:
    QRadioButton* Option(int n) { return Find<QRadioButton>(("Option" + std::to_string(n)).c_str()); }
    std::string Ini() { return ReadFile(folder->PathOf("tovane.ini")); }
    int Pixels(int twips) { return ui::TwipsToPixels(twips, window->TwipsPerPixelX()); }
    // Closes the window as the user does and starts a new one over the same folder.
    void Restart(bool maintenance = false)
    {
        QVERIFY(window->close());
        window.reset();
        Start(maintenance);
    }
};

void SettingsTest::copyFormPlaceAndSizeComeBack()
{
    Start();
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    for (int n : {2, 3, 5, 7, 10})
        Option(n)->click();
    window->move(60, 40);
    window->resize(450, 420);
    QTRY_COMPARE(window->geometry().size(), QSize(450, 420));
    const QPoint place = window->pos();

    Restart();
    for (int n : {2, 3, 5, 7, 10})
        QVERIFY2(Option(n)->isChecked(), std::to_string(n).c_str());
    QVERIFY(Find<QGroupBox>("Frame5")->isVisibleTo(window.get()));
    QVERIFY(!Find<QGroupBox>("Frame2")->isVisibleTo(window.get()));
    QTest::qWait(50); // a placement of the start would arrive through the event loop
    QCOMPARE(window->pos(), place);
    QCOMPARE(window->geometry().size(), QSize(450, 420));
    // Copy takes the form it shows: the address with the prefecture, without blanks.
    ClickRow(List("List3"), 0);
    QCOMPARE(clipboard.text.value_or(""), std::string("北海道札幌市中央区旭ケ丘"));

    // Chosen back as at the start, the form is written back too: the file says what the window shows.
    for (int n : {1, 4, 6, 8, 9})
        Option(n)->click();
    Restart();
    QVERIFY(Option(1)->isChecked() && Option(4)->isChecked() && Option(6)->isChecked() && Option(8)->isChecked() &&
            Option(9)->isChecked());
    QVERIFY(feedback.messages.empty());
}

void SettingsTest::userLinesStayAndOnlyChangesAreWritten_data()
{
    QTest::addColumn<std::string>("before");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<int>("click"); // an option button, or 0
    QTest::addColumn<std::string>("after");
    const std::string own = "# my settings\r\n"
                            "maintenanceMode = false\r\n"
                            "[links]\r\n"
                            "downloadPageAddress=https://example.jp/dl\r\n"
                            "colour=blue\r\n"
                            "codeDigits = half";
    QTest::newRow("a file of the user's, CRLF and no last line end")
        << own << false << 3
        << std::string(
               "# my settings\r\nmaintenanceMode = false\r\n[links]\r\ndownloadPageAddress=https://example.jp/dl\r\n"
               "colour=blue\r\ncodeDigits = full");
    QTest::newRow("an old file without the kept keys gains the one changed")
        << std::string("maintenanceMode=false\n") << false << 10
        << std::string("maintenanceMode=false\naddressBlanks=false\n");
    QTest::newRow("nothing changed: the file stays as it is") << own << false << 0 << own;
    QTest::newRow("maintenance mode's 住所 is the mode's, not the user's")
        << std::string("copyTakes=code\n") << true << 0 << std::string("copyTakes=code\n");
}

void SettingsTest::userLinesStayAndOnlyChangesAreWritten()
{
    QFETCH(std::string, before);
    QFETCH(bool, maintenance);
    QFETCH(int, click);
    QFETCH(std::string, after);
    WriteFile(folder->PathOf("tovane.ini"), before);
    Start(maintenance);
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    if (click != 0)
        Option(click)->click();
    QVERIFY(window->close());
    QCOMPARE(FirstDifference(after, Ini()), std::string());
    QCOMPARE(ListFolder(folder->Path()).find("tovane.ini."), std::string::npos); // no new file left behind
    QVERIFY(feedback.messages.empty());
}

void SettingsTest::placeOffEveryScreenFallsBackToTheStartPlace_data()
{
    QTest::addColumn<std::string>("kept");
    QTest::newRow("a screen that is gone, to the right") << std::string("windowPlace=5000,40,450,420\n");
    QTest::newRow("above the screen, title bar out of reach") << std::string("windowPlace=40,-300,450,420\n");
    QTest::newRow("all but a sliver off the left edge") << std::string("windowPlace=-440,40,450,420\n");
    QTest::newRow("no window's size") << std::string("windowPlace=40,40,0,420\n");
    QTest::newRow("not four numbers") << std::string("windowPlace=40,40,450\n");
}

void SettingsTest::placeOffEveryScreenFallsBackToTheStartPlace()
{
    QFETCH(std::string, kept);
    WriteFile(folder->PathOf("tovane.ini"), kept);
    Start();
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(window->frameGeometry().size(), QSize(Pixels(5880), Pixels(6100)));
    // Left where it started, the window does not write its start place over the user's line.
    QVERIFY(window->close());
    QCOMPARE(Ini(), kept);
}

void SettingsTest::unwritableSettingsAreReportedAtCloseAndLoseNothing_data()
{
    QTest::addColumn<bool>("fileReadOnly");
    QTest::addColumn<bool>("changed");
    QTest::newRow("the settings folder cannot be written") << false << true;
    QTest::newRow("tovane.ini is read-only") << true << true;
    QTest::newRow("nothing changed: nothing to write, nothing to say") << false << false;
}

void SettingsTest::unwritableSettingsAreReportedAtCloseAndLoseNothing()
{
    QFETCH(bool, fileReadOnly);
    QFETCH(bool, changed);
    const std::string own = "maintenanceMode=false\n# mine\n";
    WriteFile(folder->PathOf("tovane.ini"), own);
    ::chmod((fileReadOnly ? folder->PathOf("tovane.ini") : folder->Path()).c_str(), fileReadOnly ? 0444 : 0555);
    {
        PermissionsApply permissions;
        if (!permissions.Active())
            QSKIP("file permissions cannot be made to apply here");
        Start();
        ClickRow(List("List1"), 2);
        if (changed)
            Option(3)->click();
        QVERIFY(window->close()); // the window closes all the same
    }
    ::chmod(folder->Path().c_str(), 0755);
    QCOMPARE(Ini(), own);
    QCOMPARE(ListFolder(folder->Path()).find("tovane.ini."), std::string::npos);
    // The list positions live in the data files, which could still be written.
    QCOMPARE(ReadRecords<store::SettingsRecord>(folder->PathOf("fuken.dat")).back().savedPrefectureIndex, 2);
    QCOMPARE(feedback.messages.size(), changed ? size_t{1} : size_t{0});
    if (changed) {
        const std::string& text = feedback.messages[0].text;
        QVERIFY2(text.find(folder->PathOf("tovane.ini")) != std::string::npos, text.c_str());
        QVERIFY(text.find("権限を確かめて下さい") != std::string::npos);
        QVERIFY(text.find("保存されませんでした") != std::string::npos);
    }
}

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
