/*
 * Checks how the main window copes when its data files are deleted, cut short or unwritable while
 * it is open, or hold saved positions outside the lists at start. Run maps each Command to one
 * user action, so a data row can pair a file, a Change and a command. The main test damages a file
 * between setup and that action. It then expects exactly one message naming the file and no other
 * effect, restores the bytes, and runs the action again. Each slot gets a fresh fixture from init
 * and writes its own data set.
 */
#include "store/data_files.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/permissions.h"
#include "support/window_test.h"
#include "window/list_box.h"
#include "window/main_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <climits>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using window::ListBox;
using window::MainWindow;
using Strings = std::vector<std::string>;

namespace {

enum class Change
{
    Deleted,
    Truncated, // cut to its first records, and into the middle of the next
};

enum class Command
{
    BrowsePrefecture, // a click on 東京都 in List1
    BrowseCity,       // a click on 中央区 in List2 (after 東京都)
    NumberSearch,     // 100: two rows
    AddressSearch,    // 区: seven rows
    CopyBrowseRow,    // the third town of 札幌市中央区
    CopySearchRow,    // the second row of the search for 100
};

} // namespace

// Registers the enums as metatypes so QTest data columns can hold them.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Command)

// Data files that are damaged, deleted or made unwritable while the window is open, or that
// the window finds so at start: each command reports the file it could not use, changes no
// data file, and the window goes on working.
class FaultsTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileChangedUnderTheOpenWindowIsReportedByTheNextCommand_data();
    void fileChangedUnderTheOpenWindowIsReportedByTheNextCommand();
    void settingsFileChangedUnderTheOpenWindowIsReportedAtClose_data();
    void settingsFileChangedUnderTheOpenWindowIsReportedAtClose();
    void closeWritesOnlyIntoTheClosingRecord();
    void readOnlyProgramFolderRefusesTheRebuildAndTheCloseAndKeepsEverything();
    void savedPositionsOutsideTheListsStartAtTheTop_data();
    void savedPositionsOutsideTheListsStartAtTheTop();

private:
    void Run(Command command);
};

void FaultsTest::init()
{
    Fresh();
}

void FaultsTest::cleanup()
{
    Done();
}

void FaultsTest::Run(Command command)
{
    // There is no default case, so a new Command value without a case here runs nothing.
    switch (command) {
    case Command::BrowsePrefecture:
        ClickRow(List("List1"), 2);
        break;
    case Command::BrowseCity:
        ClickRow(List("List2"), 1);
        break;
    case Command::NumberSearch:
        Find<QLineEdit>("Text1")->setText(QStringLiteral("100"));
        Find<QPushButton>("Command2")->click();
        break;
    case Command::AddressSearch:
        Find<QLineEdit>("Text1")->setText(QStringLiteral("区"));
        Find<QPushButton>("Command4")->click();
        break;
    case Command::CopyBrowseRow:
        // List3 rows are clicked by index; the row must already exist, as set up by the caller.
        ClickRow(List("List3"), 2);
        break;
    case Command::CopySearchRow:
        ClickRow(List("List3"), 1);
        break;
    }
}

void FaultsTest::fileChangedUnderTheOpenWindowIsReportedByTheNextCommand_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Command>("command");
    const QString fuken = QStringLiteral("fuken.dat"), city = QStringLiteral("city.dat");
    const QString ubinno = QStringLiteral("ubinno.dat"), ubinind = QStringLiteral("ubinind.dat");
    QTest::newRow("fuken.dat deleted, browse") << fuken << Change::Deleted << Command::BrowsePrefecture;
    QTest::newRow("city.dat cut short, browse") << city << Change::Truncated << Command::BrowsePrefecture;
    QTest::newRow("city.dat deleted, city click") << city << Change::Deleted << Command::BrowseCity;
    QTest::newRow("ubinno.dat cut short, browse") << ubinno << Change::Truncated << Command::BrowsePrefecture;
    QTest::newRow("ubinno.dat deleted, city click") << ubinno << Change::Deleted << Command::BrowseCity;
    QTest::newRow("ubinind.dat deleted, number search") << ubinind << Change::Deleted << Command::NumberSearch;
    QTest::newRow("ubinind.dat cut short, number search") << ubinind << Change::Truncated << Command::NumberSearch;
    QTest::newRow("ubinno.dat deleted, number search") << ubinno << Change::Deleted << Command::NumberSearch;
    QTest::newRow("ubinno.dat cut short, number search") << ubinno << Change::Truncated << Command::NumberSearch;
    QTest::newRow("ubinno.dat deleted, address search") << ubinno << Change::Deleted << Command::AddressSearch;
    QTest::newRow("ubinno.dat cut short, address search") << ubinno << Change::Truncated << Command::AddressSearch;
    QTest::newRow("ubinno.dat deleted, copy of a town") << ubinno << Change::Deleted << Command::CopyBrowseRow;
    QTest::newRow("ubinno.dat cut short, copy of a town") << ubinno << Change::Truncated << Command::CopyBrowseRow;
    QTest::newRow("ubinno.dat deleted, copy of a found row") << ubinno << Change::Deleted << Command::CopySearchRow;
    QTest::newRow("ubinno.dat cut short, copy of a found row") << ubinno << Change::Truncated << Command::CopySearchRow;
}

void FaultsTest::fileChangedUnderTheOpenWindowIsReportedByTheNextCommand()
{
    QFETCH(QString, file);
    QFETCH(Change, change);
    QFETCH(Command, command);
    // The set is written here because the other slots write theirs with other saved positions or
    // other damage.
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    // A city click needs a prefecture chosen first, and copying a found row needs search rows in
    // List3.
    if (command == Command::BrowseCity)
        Run(Command::BrowsePrefecture);
    if (command == Command::CopySearchRow)
        Run(Command::NumberSearch);
    // Setup must be silent, so any message counted later comes from the damaged file.
    QVERIFY(feedback.messages.empty());

    const std::string path = folder->PathOf(file.toStdString());
    const std::string original = ReadFile(path);
    // The folder listing taken now is compared after recovery, to catch files left behind.
    const std::string names = ListFolder(folder->Path());
    // Two whole records of the file and a piece of the third stay.
    std::size_t recordSize = 0;
    // The record size is found by matching the file name against every data file.
    for (store::DataFile each : store::kAllDataFiles)
        if (store::FileName(each) == file.toStdString())
            recordSize = static_cast<std::size_t>(store::RecordSize(each));
    // With 18-byte records, for example, 2 × 18 + 5 = 41 bytes stay.
    const std::string damaged = original.substr(0, 2 * recordSize + 5);
    if (change == Change::Deleted)
        std::remove(path.c_str());
    else
        WriteFile(path, damaged);

    Run(command);
    // Exactly one message, and it must name the damaged file.
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY2(feedback.messages[0].text.find(file.toStdString()) != std::string::npos,
             feedback.messages[0].text.c_str());
    // The clipboard stays empty even for the copy commands.
    QVERIFY(!clipboard.text.has_value());
    // Every busy cursor shown was restored, also on the failing path.
    QCOMPARE(eventPump.busyCursors, eventPump.restoredCursors);
    // Nothing was created or written in place of the file.
    QCOMPARE(FileExists(path), change != Change::Deleted);
    // The cut file's bytes must be left exactly as cut.
    if (change == Change::Truncated)
        QVERIFY(ReadFile(path) == damaged);

    // The file comes back: the same command works again, without a message. A click on the
    // row that is already chosen changes nothing, so another row is chosen first.
    WriteFile(path, original);
    feedback.messages.clear();
    // Choosing row 0 first makes the repeated click a real change of selection.
    if (command == Command::BrowsePrefecture)
        ClickRow(List("List1"), 0);
    if (command == Command::BrowseCity)
        ClickRow(List("List2"), 0);
    // Rebuilds the search rows before the copy, as in the setup.
    if (command == Command::CopySearchRow)
        Run(Command::NumberSearch);
    Run(command);
    QVERIFY2(feedback.messages.empty(), feedback.messages.empty() ? "" : feedback.messages[0].text.c_str());
    // The same file names as before: no temporary or replacement file remains.
    QCOMPARE(ListFolder(folder->Path()), names);
    switch (command) {
    case Command::BrowsePrefecture:
        QCOMPARE(Rows(List("List2")), (Strings{"千代田区", "中央区", "港区"}));
        break;
    case Command::BrowseCity:
        QCOMPARE(Rows(List("List3")), Strings{"1040061  中央区　銀座"});
        break;
    case Command::NumberSearch:
    case Command::AddressSearch:
        QCOMPARE(List("List3")->count(), command == Command::NumberSearch ? 3 : 8); // the rows and the summary
        break;
    case Command::CopyBrowseRow:
        QCOMPARE(clipboard.text.value_or(""), std::string("060-0042"));
        break;
    case Command::CopySearchRow:
        QCOMPARE(clipboard.text.value_or(""), std::string("100-0005"));
        break;
    }
}

void FaultsTest::settingsFileChangedUnderTheOpenWindowIsReportedAtClose_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("deleted") << Change::Deleted;
    QTest::newRow("cut short") << Change::Truncated;
}

void FaultsTest::settingsFileChangedUnderTheOpenWindowIsReportedAtClose()
{
    QFETCH(Change, change);
    // Saved positions 1 and 0 differ from the click below, so close has a position to save.
    WriteDataSet(folder->Path(), SmallCountry(), 1, 0);
    Start();
    ClickRow(List("List1"), 2);
    const std::string path = folder->PathOf("fuken.dat");
    // Two 18-byte records, 36 bytes.
    const std::string damaged = ReadFile(path).substr(0, 2 * 18);
    if (change == Change::Deleted)
        std::remove(path.c_str());
    else
        WriteFile(path, damaged);

    // Close still succeeds and hides the window even though the positions cannot be saved.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY2(feedback.messages[0].text.find("fuken.dat") != std::string::npos, feedback.messages[0].text.c_str());
    QVERIFY(feedback.messages[0].text.find("一覧の位置は保存されませんでした") != std::string::npos);
    // A deleted file stays deleted; close does not recreate it.
    QCOMPARE(FileExists(path), change != Change::Deleted);
    if (change == Change::Truncated)
        QVERIFY(ReadFile(path) == damaged);
}

void FaultsTest::closeWritesOnlyIntoTheClosingRecord()
{
    // fuken.dat lost its closing record: its last record is the prefecture 東京都, whose links
    // the positions must not overwrite.
    WriteDataSet(folder->Path(), SmallCountry());
    const std::string path = folder->PathOf("fuken.dat");
    // Three 18-byte records, 54 bytes, with no closing record after them.
    const std::string withoutClosing = ReadFile(path).substr(0, 3 * 18);
    WriteFile(path, withoutClosing);
    Start();
    QCOMPARE(Rows(List("List1")), (Strings{"北海道  ", "青森県  "}));
    ClickRow(List("List1"), 1);
    QVERIFY(window->close());
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY2(feedback.messages[0].text.find("fuken.dat") != std::string::npos, feedback.messages[0].text.c_str());
    // An empty first difference means close left every byte of the cut file as it was.
    QCOMPARE(FirstDifference(withoutClosing, ReadFile(path)), std::string());
}

void FaultsTest::readOnlyProgramFolderRefusesTheRebuildAndTheCloseAndKeepsEverything()
{
    WriteDataSet(folder->Path(), SmallCountry(), 2, 1);
    // A source file for the rebuild, so the rebuild has input and would otherwise proceed.
    WriteFile(folder->PathOf("KEN_ALL.CSV"),
              Sjis("13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\","
                   "0,0,0,0,0,0\r\n"));
    // A snapshot of every file's bytes, to compare once write access is back.
    std::vector<std::pair<std::string, std::string>> before;
    for (const char* name : {"KEN_ALL.CSV", "city.dat", "fuken.dat", "ubinind.dat", "ubinno.dat"})
        before.emplace_back(name, ReadFile(folder->PathOf(name)));
    // As on a read-only medium: neither the folder nor a file in it can be written.
    for (const auto& [name, bytes] : before)
        ::chmod(folder->PathOf(name).c_str(), 0444);
    ::chmod(folder->Path().c_str(), 0555);
    {
        PermissionsApply permissions;
        // Skips wherever the modes set above would not stop writes. The block limits the lifetime
        // of permissions.
        if (!permissions.Active())
            QSKIP("file permissions cannot be made to apply here");
        Start(true);
        const Strings towns = Rows(List("List3"));
        Find<QPushButton>("Command3")->click();
        // The refused rebuild gives one message saying the data files are as they were.
        QCOMPARE(feedback.messages.size(), size_t{1});
        QVERIFY(feedback.messages[0].text.find("データファイルは元のままです。") != std::string::npos);
        QCOMPARE(Rows(List("List3")), towns);
        QVERIFY(trash.trashed.empty());

        // The old data still answers.
        Run(Command::NumberSearch);
        QCOMPARE(List("List3")->count(), 3);
        QCOMPARE(feedback.messages.size(), size_t{1});

        QVERIFY(window->close());
        // Close adds a second message saying the list positions were not saved.
        QCOMPARE(feedback.messages.size(), size_t{2});
        QVERIFY(feedback.messages[1].text.find("fuken.dat") != std::string::npos);
        QVERIFY(feedback.messages[1].text.find("一覧の位置は保存されませんでした") != std::string::npos);
    }
    ::chmod(folder->Path().c_str(), 0755);
    // Exactly the five files from before, with nothing created beside them.
    QCOMPARE(ListFolder(folder->Path()), std::string("KEN_ALL.CSV city.dat fuken.dat ubinind.dat ubinno.dat"));
    for (const auto& [name, bytes] : before)
        QVERIFY2(ReadFile(folder->PathOf(name)) == bytes, name.c_str());
}

void FaultsTest::savedPositionsOutsideTheListsStartAtTheTop_data()
{
    QTest::addColumn<int>("savedPrefecture");
    QTest::addColumn<int>("savedCity");
    // Rows cover the extremes of int and values just below -1.
    QTest::newRow("both the smallest number") << INT_MIN << INT_MIN;
    QTest::newRow("prefecture past the end, no city") << INT_MAX << -1;
    QTest::newRow("city below -1") << 2 << -2;
    QTest::newRow("city the smallest number") << 2 << INT_MIN;
}

void FaultsTest::savedPositionsOutsideTheListsStartAtTheTop()
{
    QFETCH(int, savedPrefecture);
    QFETCH(int, savedCity);
    WriteDataSet(folder->Path(), SmallCountry(), savedPrefecture, savedCity);
    Start();
    // Every out-of-range value starts both lists at row 0, showing the first prefecture's cities
    // and the first city's three towns.
    QCOMPARE(List("List1")->SelectedRow(), 0);
    QCOMPARE(List("List2")->SelectedRow(), 0);
    QCOMPARE(Rows(List("List2")), (Strings{"札幌市中央区", "函館市"}));
    QCOMPARE(List("List3")->count(), 3);
    QVERIFY(feedback.messages.empty());
    // Closing stores the positions the window shows, not the ones it could not use.
    QVERIFY(window->close());
    const store::SettingsRecord stored = ReadRecords<store::SettingsRecord>(folder->PathOf("fuken.dat")).back();
    // The stored positions are the ones shown, 0 and 0, not the out-of-range values written at
    // start.
    QCOMPARE(stored.savedPrefectureIndex, 0);
    QCOMPARE(stored.savedCityIndex, 0);
}

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
