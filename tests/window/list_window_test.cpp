// The list window over a small data set, driven offscreen with fakes: lists pasted and opened,
// converted on the worker thread, cancelled, filtered, a candidate chosen, copied and saved.
#include "window/list_window.h"

#include "convert/answer.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/modal_guard.h"
#include "support/temp_folder.h"
#include "table/read.h"
#include "ui/list_messages.h"
#include "ui/settings_file.h"
#include "window/list_chooser.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

using testsupport::TempFolder;

// Answers the chooser with the candidate set beforehand, recording what it offered.
class FakeCandidateChooser final : public ui::CandidateChooser
{
public:
    // Records the offered lines before returning, so a test can check the offer even when the
    // answer is to give up.
    std::optional<std::size_t> Choose(const std::string&, const std::vector<std::string>& lines) override
    {
        offered = lines;
        return answer;
    }
    // Left empty unless the test sets it. An empty answer is a choice given up, which changes
    // nothing in the list.
    std::optional<std::size_t> answer;
    // Holds the lines from the most recent call; init resets it by assigning a fresh chooser.
    std::vector<std::string> offered;
};

// Holds a run after its first block until the test lets it go.
class Gate
{
public:
    // Called on the worker thread after each block. The first call marks the gate reached, wakes
    // any waiter and blocks until Open. passed then makes every later call return at once, so only
    // the first block is held.
    void Reached()
    {
        std::unique_lock lock(mutex);
        if (passed)
            return;
        // Set under the lock, so a WasReached poll from the test thread sees it as soon as it is
        // true.
        reached = true;
        changed.notify_all();
        // The predicate covers spurious wakeups, and also an Open that came before this call.
        changed.wait(lock, [this] { return open; });
        passed = true;
    }
    // Polled by QTRY on the GUI thread while the worker may be blocked in Reached.
    bool WasReached()
    {
        const std::lock_guard lock(mutex);
        return reached;
    }
    // Open may come before or after Reached; the flag releases the worker in either order.
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
    bool passed = false;
};

// Seven rows of prefecture, city, town and code. Two rows share 4520961, so that code has several
// candidates. The two 大通西 rows have different codes, so 札幌市中央区大通西 has two candidates. The address
// tests rely on both.
std::vector<testsupport::Row> Country()
{
    return {
        {"愛知県", "清須市", "春日明河原", "4520961"},
        {"愛知県", "清須市", "春日宮重町", "4520961"},
        {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
        {"北海道", "札幌市中央区", "大通西（２０～２８丁目）", "0640820"},
        {"東京都", "千代田区", "千代田", "1000001"},
        {"東京都", "千代田区", "丸の内", "1000005"},
        {"東京都", "港区", "六本木（次のビルを除く）", "1060032"},
    };
}

// Concatenates line times copies; a times of 0 or less gives an empty string.
std::string Repeat(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

} // namespace

class ListWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void PastedListIsConvertedAndCopiedBack_data();
    void PastedListIsConvertedAndCopiedBack();
    void ChosenColumnAndDirectionRunAgain();
    void FuriganaColumnFollowsTheChoice();
    void LongCellIsShownCutAndCopiedWhole();
    void CancelKeepsTheRowsAnsweredSoFar();
    void FiltersShowTheRowsThatNeedAPerson();
    void CodesBesideTheAddressesAreChecked();
    void EditedCellIsConvertedAgain();
    void ClosingWithConvertedRowsNotSavedAsks();
    void ChosenCandidateReplacesTheAnswer();
    void OpenedFileIsConvertedAndSaved_data();
    void OpenedFileIsConvertedAndSaved();
    void DroppedFileIsOpened();
    void MissingDataIsReported();
    void RefusedFileLeavesTheListShown_data();
    void RefusedFileLeavesTheListShown();
    void CellThatCodePage932CannotHoldIsNotSaved();
    void PlaceIsKeptInTheSettingsFile();
    void MenuOpensTheListWindowBesideTheMainWindow();

private:
    // afterBlock goes into the options, and the window calls it after each block of a run with a
    // size_t argument. CancelKeepsTheRowsAnsweredSoFar uses it to hold the worker.
    window::ListWindow& Make(std::function<void(std::size_t)> afterBlock = {});
    void PasteAndWait(const std::string& text);
    void WaitForTheJob();
    // Searches the list window's children by object name; a wrong name or class gives null.
    template <typename T> T* Find(const char* name) { return list->findChild<T*>(QString::fromLatin1(name)); }
    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
    // Reads through the view's own model, which may be a filtered view of the list, so the rows
    // are numbered as they are shown.
    QString Shown(int row, int column) const
    {
        const QTableView* table = list->findChild<QTableView*>(QStringLiteral("Table"));
        return table->model()->index(row, column).data().toString();
    }

    // Made once in initTestCase. cleanup expects its Caught count to stay 0 after every test.
    std::unique_ptr<testsupport::ModalGuard> guard;
    std::unique_ptr<TempFolder> data;
    std::unique_ptr<TempFolder> files;
    // The fakes are members held by value and handed to each window by reference; init resets them
    // by assigning empty ones.
    testsupport::FakeFeedback feedback;
    testsupport::FakeClipboard clipboard;
    testsupport::FakeFileChooser chooser;
    FakeCandidateChooser candidates;
    // Empty unless a test sets it before calling Make.
    std::string settingsFile;
    // Replaced by each Make. Reset in cleanup, so the window is destroyed before the guard is
    // checked.
    std::unique_ptr<window::ListWindow> list;
};

void ListWindowTest::initTestCase()
{
    guard = std::make_unique<testsupport::ModalGuard>();
}

void ListWindowTest::init()
{
    data = std::make_unique<TempFolder>();
    files = std::make_unique<TempFolder>();
    // The small data set is written anew for each test. MissingDataIsReported swaps in an empty
    // folder after this step.
    testsupport::WriteDataSet(data->Path(), Country());
    feedback = {};
    clipboard = {};
    chooser = {};
    candidates = {};
    settingsFile.clear();
}

void ListWindowTest::cleanup()
{
    // Destroying the window first means anything it raises while closing is counted before the
    // guard's count is read.
    list.reset();
    QCOMPARE(guard->Caught(), 0);
}

window::ListWindow& ListWindowTest::Make(std::function<void(std::size_t)> afterBlock)
{
    window::ListOptions options;
    options.dataFolder = data->Path();
    options.settingsFile = settingsFile;
    options.afterBlock = std::move(afterBlock);
    list =
        std::make_unique<window::ListWindow>(options, window::ListServices{feedback, clipboard, chooser, candidates});
    list->show();
    // A window that is not exposed only warns here; the later checks fail instead, if geometry
    // matters.
    if (!QTest::qWaitForWindowExposed(list.get()))
        qWarning("list window not exposed");
    return *list;
}

void ListWindowTest::WaitForTheJob()
{
    // Runs go on a worker thread, so this polls Busy for up to 20 seconds instead of returning at
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(!list->Busy(), 20000);
}

void ListWindowTest::PasteAndWait(const std::string& text)
{
    // The paste button reads from the fake clipboard, so the text is set there first.
    clipboard.SetText(text);
    Click("PasteButton");
    WaitForTheJob();
}

void ListWindowTest::PastedListIsConvertedAndCopiedBack_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("copied");
    // A column under a header gains three columns: code, candidate count and state. The address
    // that is not in the data gets an empty code and a count of 0.
    QTest::newRow("column of addresses under a header")
        << QStringLiteral("住所\n東京都港区六本木3-7-1\n札幌市中央区大通西22丁目\n大阪市北区梅田1\n")
        << QStringLiteral("住所\t郵便番号\t候補数\t状態\n"
                          "東京都港区六本木3-7-1\t106-0032\t1\t町域・番地まで一致\n"
                          "札幌市中央区大通西22丁目\t064-0820\t1\t町域・番地まで一致\n"
                          "大阪市北区梅田1\t\t0\t見つかりません\n");
    // The quoted cell with a line break stays a single cell and is copied back quoted. The last
    // line is read even though no line break ends it.
    QTest::newRow("block with a quoted cell over two lines, no line break at the end")
        << QStringLiteral("名前\t住所\n\"山田\n太郎\"\t東京都千代田区千代田1-1\n佐藤\t東京都千代田区丸の内")
        << QStringLiteral("名前\t住所\t郵便番号\t候補数\t状態\n"
                          "\"山田\n太郎\"\t東京都千代田区千代田1-1\t100-0001\t1\t町域・番地まで一致\n"
                          "佐藤\t東京都千代田区丸の内\t100-0005\t1\t町域・番地まで一致\n");
    // The town alone, its note in a column of its own; the code that lost its zero written whole.
    QTest::newRow("codes without a header, one without its zero")
        << QStringLiteral("1000005\n452-0961\n600042\n")
        << QStringLiteral("1000005\t東京都\t千代田区\t丸の内\t\t\t見つかりました\n"
                          "452-0961\t愛知県\t清須市\t春日明河原\t\t\t候補が複数\n"
                          "060-0042\t北海道\t札幌市中央区\t大通西\t（１～１９丁目）\t\t見つかりました（先頭の0を補いました）\n");
}

void ListWindowTest::PastedListIsConvertedAndCopiedBack()
{
    QFETCH(QString, pasted);
    QFETCH(QString, copied);
    Make();
    PasteAndWait(pasted.toStdString());
    // A conversion that went well raises no message box.
    QVERIFY(feedback.messages.empty());
    Click("CopyButton");
    QVERIFY(clipboard.text.has_value());
    QCOMPARE(QString::fromStdString(*clipboard.text), copied);

    // Ctrl+C in the table copies the selected rows alone, in the list's order.
    auto* table = Find<QTableView>("Table");
    table->selectRow(table->model()->rowCount() - 1);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // copied ends with '\n', so the section at -2 is the last row together with its line break,
    // which is all Ctrl+C gives for the single selected row.
    QCOMPARE(QString::fromStdString(*clipboard.text), copied.section(QLatin1Char('\n'), -2));
    // A combo box with the focus, which takes keys to search its items, leaves Ctrl+C to the window.
    table->clearSelection();
    auto* filter = Find<QComboBox>("FilterBox");
    filter->setFocus();
    // Cleared first, so the comparison sees only what this key press copies.
    clipboard.Clear();
    QTest::keyClick(filter, Qt::Key_C, Qt::ControlModifier);
    // With nothing selected, the window copies the whole list.
    QCOMPARE(QString::fromStdString(clipboard.Text()), copied);
    // The filter stays on all rows, so the C was not taken as a search key inside the combo box.
    QCOMPARE(filter->currentIndex(), int(window::kAllRowsItem));
}

void ListWindowTest::ChosenColumnAndDirectionRunAgain()
{
    Make();
    // The guess checks the codes against the addresses split over two columns; the user asks for
    // the addresses of the codes, then for the codes of the addresses, written without the dash.
    PasteAndWait("1000005\t東京都\t千代田区丸の内\n1060032\t東京都\t港区六本木3-7-1\n");
    // A code column next to address columns makes the window guess the check direction.
    QCOMPARE(Find<QComboBox>("DirectionBox")->currentIndex(), int(window::kCheckItem));
    QCOMPARE(Shown(0, 5), QStringLiteral("一致"));
    // Changing the direction starts a new run without pressing a button, which is why the test
    // waits after it.
    Find<QComboBox>("DirectionBox")->setCurrentIndex(window::kToAddressItem);
    WaitForTheJob();
    QCOMPARE(Shown(0, 3), QStringLiteral("東京都"));
    Find<QComboBox>("CodeFormatBox")->setCurrentIndex(window::kPlainItem);
    Find<QComboBox>("DirectionBox")->setCurrentIndex(window::kToCodeItem);
    WaitForTheJob();
    Find<QComboBox>("ColumnBox")->setCurrentIndex(1);
    WaitForTheJob();
    Find<QComboBox>("NextColumnBox")->setCurrentIndex(3);
    WaitForTheJob();
    // The address is now read from columns 1 and 2, after the code in column 0.
    QCOMPARE(list->Model().Layout().columns, (std::vector<std::size_t>{1, 2}));
    // Three pasted columns plus three new ones.
    QCOMPARE(list->Model().columnCount(), 6);
    QCOMPARE(Shown(0, 3), QStringLiteral("1000005"));
    QCOMPARE(Shown(1, 3), QStringLiteral("1060032"));
    QCOMPARE(Shown(1, 5), QStringLiteral("町域・番地まで一致"));
    // The first row taken as a header: it is kept and named, not converted.
    Find<QCheckBox>("HeaderCheck")->setChecked(true);
    WaitForTheJob();
    // The header row is kept: its new code cell shows the column name, and its own cells are left
    // as they were.
    QCOMPARE(Shown(0, 3), QStringLiteral("郵便番号"));
    QCOMPARE(Shown(0, 0), QStringLiteral("1000005"));
}

// The フリガナ column comes and goes with the choice, without converting again, in the form
// chosen: of a code its place's, of an address the address's as written. Copy takes it.
void ListWindowTest::FuriganaColumnFollowsTheChoice()
{
    // The data set is replaced by one whose rows carry their kana, written before Make so the
    // window reads this set.
    testsupport::WriteDataSet(data->Path(),
                              {{"東京都", "千代田区", "千代田", "1000001", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"},
                               {"東京都", "港区", "六本木（次のビルを除く）", "1060032", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ﾛｯﾎﾟﾝｷﾞ"}});
    Make();
    PasteAndWait("1060032\n1000001\n");
    // Without フリガナ, a code gives seven columns: the code, prefecture, city, town, note, a spare
    // column and the state.
    QCOMPARE(list->Model().columnCount(), 7);
    auto* furigana = Find<QComboBox>("FuriganaBox");
    QCOMPARE(furigana->currentText(), QStringLiteral("なし"));
    furigana->setCurrentText(QStringLiteral("ひらがな"));
    // Not busy immediately after the change, so no new run was started.
    QVERIFY(!list->Busy());
    QCOMPARE(list->Model().columnCount(), 8);
    // The new column goes in at position 6, just before the state.
    QCOMPARE(list->Model().headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("フリガナ"));
    QCOMPARE(Shown(0, 6), QStringLiteral("とうきょうと みなとく ろっぽんぎ"));
    const auto* table = list->findChild<QTableView*>(QStringLiteral("Table"));
    // The column is widened to fit its rows when it appears, not only after a run.
    QVERIFY2(table->columnWidth(6) > table->fontMetrics().horizontalAdvance(Shown(0, 6)),
             "the column that comes after the run is as wide as its rows need");
    QCOMPARE(Shown(1, 6), QStringLiteral("とうきょうと ちよだく ちよだ"));
    furigana->setCurrentText(QStringLiteral("カタカナ"));
    QCOMPARE(Shown(1, 6), QStringLiteral("トウキョウト チヨダク チヨダ"));
    Click("CopyButton");
    QVERIFY2(clipboard.Text().find("\tトウキョウト チヨダク チヨダ\t見つかりました") != std::string::npos,
             clipboard.Text().c_str());
    furigana->setCurrentText(QStringLiteral("なし"));
    // Choosing なし takes the column away again.
    QCOMPARE(list->Model().columnCount(), 7);

    // Chosen before the paste, so the run uses half-width kana. The address's own lot number
    // follows the kana.
    furigana->setCurrentText(QStringLiteral("半角カナ"));
    PasteAndWait("東京都港区六本木３－７－１\n");
    QCOMPARE(Shown(0, 1), QStringLiteral("106-0032"));
    QCOMPARE(Shown(0, 3), QStringLiteral("ﾄｳｷｮｳﾄ ﾐﾅﾄｸ ﾛｯﾎﾟﾝｷﾞ 3-7-1"));
}

void ListWindowTest::LongCellIsShownCutAndCopiedWhole()
{
    Make();
    // 100000 characters, far over the 256 the state message allows for an address.
    const std::string cell = Repeat("東", 100'000);
    PasteAndWait("住所\n" + cell + "\n東京都港区六本木3-7-1\n");
    // The cell shows 1000 characters followed by an ellipsis, 1001 in total.
    QCOMPARE(Shown(1, 0).size(), 1001);
    QVERIFY(Shown(1, 0).endsWith(QChar(0x2026)));
    QCOMPARE(Shown(2, 1), QStringLiteral("106-0032"));
    Click("CopyButton");
    QCOMPARE(*clipboard.text, "住所\t郵便番号\t候補数\t状態\n" + cell +
                                  "\t\t0\t見つかりません（住所は 256 文字までです）\n東京都港区六本木3-7-1\t106-"
                                  "0032\t1\t町域・番地まで一致\n");
}

void ListWindowTest::CancelKeepsTheRowsAnsweredSoFar()
{
    Gate gate;
    // Holds the worker after its first block until the gate is opened.
    Make([&gate](std::size_t) { gate.Reached(); });
    // 3000 rows, so the run has blocks left after the first.
    clipboard.SetText(Repeat("東京都千代田区千代田1-1\n", 3000));
    Click("PasteButton");
    QTRY_VERIFY_WITH_TIMEOUT(gate.WasReached(), 20000);
    QVERIFY(list->Busy());
    QVERIFY(Find<QPushButton>("CancelButton")->isEnabled());
    Click("CancelButton");
    // Opened only after the cancel, so the worker finds the cancel as soon as it goes on.
    gate.Open();
    WaitForTheJob();

    const std::size_t done = list->Answers()->Done();
    // The number answered must be above 0 because the first block finished, and below 3000 because
    // of the cancel.
    QVERIFY2(done > 0 && done < 3000, std::to_string(done).c_str());
    QCOMPARE(list->Model().Answered(), done);
    // The last answered row has its code, and the next row is still empty.
    QCOMPARE(Shown(static_cast<int>(done) - 1, 1), QStringLiteral("100-0001"));
    QCOMPARE(Shown(static_cast<int>(done), 1), QString());
    QVERIFY(Find<QLabel>("StateLabel")->text().contains(QStringLiteral("中止しました")));
    QVERIFY(!Find<QPushButton>("CancelButton")->isEnabled());

    // The window goes on: a copy holds every row, a new run answers them all.
    Click("CopyButton");
    // The pasted text has no header, so 3000 lines: unanswered rows are copied too.
    QCOMPARE(QString::fromStdString(*clipboard.text).count(QLatin1Char('\n')), 3000);
    Click("ConvertButton");
    WaitForTheJob();
    QCOMPARE(list->Model().Answered(), std::size_t{3000});
    QCOMPARE(Shown(2999, 1), QStringLiteral("100-0001"));
}

void ListWindowTest::FiltersShowTheRowsThatNeedAPerson()
{
    Make();
    // A header and five addresses: one match, two not found, one with several candidates, and one
    // more match.
    PasteAndWait(
        "住所\n東京都港区六本木3-7-1\n大阪市北区梅田1\n札幌市中央区大通西\n東京都千代田区丸の内\n存在しない町\n");
    auto* table = Find<QTableView>("Table");
    auto* filter = Find<QComboBox>("FilterBox");
    QCOMPARE(table->model()->rowCount(), 6);

    // Rows a person has to look at stand out: red without an answer, yellow to choose.
    const auto tint = [table](int row) {
        // The background of the code column, read from the model the view shows.
        return table->model()->index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    // A default QBrush has the colour black, which stands for no tint.
    QCOMPARE(tint(1), QColor(Qt::black)); // no tint: an empty brush
    // Row 2 has no answer, so red must lead green and blue by more than 20.
    QVERIFY(tint(2).red() > tint(2).green() + 20 && tint(2).red() > tint(2).blue() + 20);
    // Row 3 has several candidates, so red and green must both lead blue: a yellow.
    QVERIFY(tint(3).red() > tint(3).blue() + 20 && tint(3).green() > tint(3).blue() + 20);
    // Three rows need checking: the two not found and the one with two candidates.
    QVERIFY(Find<QLabel>("StateLabel")->text().contains(QStringLiteral("要確認 3 行")));

    filter->setCurrentIndex(window::kNeedsCheckingItem);
    // The header row is hidden, and the remaining rows keep the list's order.
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(Shown(1, 0), QStringLiteral("札幌市中央区大通西"));

    filter->setCurrentIndex(window::kNotFoundItem);
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(Shown(0, 0), QStringLiteral("大阪市北区梅田1"));
    QCOMPARE(Shown(1, 0), QStringLiteral("存在しない町"));
    // Copy takes the rows shown, without the header the filter hides.
    Click("CopyButton");
    QCOMPARE(QString::fromStdString(*clipboard.text),
             QStringLiteral("大阪市北区梅田1\t\t0\t見つかりません\n存在しない町\t\t0\t見つかりません\n"));

    filter->setCurrentIndex(window::kSeveralItem);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(Shown(0, 0), QStringLiteral("札幌市中央区大通西"));
    // The candidate count column shows the two 大通西 rows.
    QCOMPARE(Shown(0, 2), QStringLiteral("2"));

    filter->setCurrentIndex(window::kAllRowsItem);
    QCOMPARE(table->model()->rowCount(), 6);
}

void ListWindowTest::CodesBesideTheAddressesAreChecked()
{
    Make();
    PasteAndWait("名称\t郵便番号\t住所\n"
                 "千代田商事\t100-0001\t東京都千代田区千代田1-1\n"
                 "丸の内商会\t100-0001\t東京都千代田区丸の内1\n");
    // The window proposes to check the codes, and names the columns it read.
    QCOMPARE(Find<QComboBox>("DirectionBox")->currentIndex(), int(window::kCheckItem));
    // The code column box is shown only while the direction is check.
    QVERIFY(Find<QComboBox>("CodeColumnBox")->isVisible());
    QCOMPARE(Find<QComboBox>("CodeColumnBox")->currentIndex(), 1);
    QCOMPARE(Find<QComboBox>("ColumnBox")->currentIndex(), 2);
    QCOMPARE(Find<QComboBox>("NameColumnBox")->currentIndex(), 1);
    // The header row names the new column after the correct code.
    QCOMPARE(Shown(0, 3), QStringLiteral("正しい郵便番号"));
    QCOMPARE(Shown(1, 5), QStringLiteral("一致"));
    QCOMPARE(Shown(2, 3), QStringLiteral("100-0005"));
    // Row 2 gives 100-0001, but 丸の内 is 100-0005, so the correct code is shown and the row is
    // marked as a mismatch.
    QCOMPARE(Shown(2, 5), QStringLiteral("番号違い"));
    QVERIFY(Find<QLabel>("StateLabel")->text().contains(QStringLiteral("番号違い 1 行")));

    // Converting the addresses alone leaves the codes written alone.
    Find<QComboBox>("DirectionBox")->setCurrentIndex(window::kToCodeItem);
    WaitForTheJob();
    // Hidden again once the direction is not check.
    QVERIFY(!Find<QComboBox>("CodeColumnBox")->isVisible());
    QCOMPARE(Shown(2, 3), QStringLiteral("100-0005"));
    // The codes that were already written are ignored, so the state is a plain match.
    QCOMPARE(Shown(2, 5), QStringLiteral("町域・番地まで一致"));
}

void ListWindowTest::EditedCellIsConvertedAgain()
{
    Make();
    PasteAndWait("住所\n東京都港区六本木3-7-1\n大阪市北区梅田1\n");
    auto* table = Find<QTableView>("Table");
    QCOMPARE(Shown(2, 1), QString());
    // Typing over the cell, as in a spreadsheet.
    table->setCurrentIndex(table->model()->index(2, 0));
    table->setFocus();
    // F2 opens the cell's editor, as in a spreadsheet.
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("東京都千代田区丸の内1"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor gives its text back once its key has been handled.
    QTRY_COMPARE(Shown(2, 0), QStringLiteral("東京都千代田区丸の内1"));
    QCOMPARE(Shown(2, 1), QStringLiteral("100-0005"));
    QCOMPARE(Shown(2, 3), QStringLiteral("町域・番地まで一致"));
    // The state counts rows from 1 with the header included: row index 2 is "3 行目".
    QVERIFY(Find<QLabel>("StateLabel")->text().contains(QStringLiteral("3 行目を変換し直しました")));
    Click("CopyButton");
    QVERIFY(QString::fromStdString(*clipboard.text).contains(QStringLiteral("東京都千代田区丸の内1\t100-0005")));
    // The new columns are not the user's to edit.
    QVERIFY(!(table->model()->index(2, 1).flags() & Qt::ItemIsEditable));
}

void ListWindowTest::ClosingWithConvertedRowsNotSavedAsks()
{
    Make();
    // A window with nothing converted closes without a question.
    list->close();
    QVERIFY(feedback.questions.empty());
    Make();
    PasteAndWait("住所\n東京都港区六本木3-7-1\n");
    // いいえ, the default, keeps the window and its list.
    list->close();
    // init leaves FakeFeedback answering no, so the close is refused.
    QCOMPARE(feedback.questions.size(), std::size_t{1});
    QVERIFY(list->isVisible());
    // Saved, it closes without asking.
    chooser.listToSave = {files->PathOf("out.csv"), std::string(ui::kSaveCsvUtf8Filter)};
    Click("SaveButton");
    WaitForTheJob();
    list->close();
    // No new question: saving marks the list as kept.
    QCOMPARE(feedback.questions.size(), std::size_t{1});
    QVERIFY(!list->isVisible());
    // Not saved, はい closes it.
    Make();
    PasteAndWait("住所\n東京都港区六本木3-7-1\n");
    // The next question is answered yes.
    feedback.answerYes = true;
    list->close();
    QCOMPARE(feedback.questions.size(), std::size_t{2});
    QVERIFY(!list->isVisible());
}

void ListWindowTest::ChosenCandidateReplacesTheAnswer()
{
    Make();
    PasteAndWait("札幌市中央区大通西\n東京都港区六本木3-7-1\n");
    auto* table = Find<QTableView>("Table");
    QCOMPARE(Shown(0, 1), QStringLiteral("060-0042"));

    // A row of one candidate offers none; a choice given up changes nothing.
    const auto doubleClick = [table](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        // A single click comes first, as a real double click starts with a press and release.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Row 1 has one candidate, so the chooser is never called.
    doubleClick(1);
    QVERIFY(candidates.offered.empty());
    // Row 0 has two candidates. answer is still empty, so the choice is given up and the code
    // stays as it was.
    doubleClick(0);
    QCOMPARE(candidates.offered.size(), std::size_t{2});
    // Each offered line is the code, two spaces, then prefecture, city and town run together.
    QCOMPARE(QString::fromStdString(candidates.offered[1]),
             QStringLiteral("064-0820  北海道札幌市中央区大通西（２０～２８丁目）"));
    QVERIFY(list->Model().Answer(1) != nullptr);
    QCOMPARE(Shown(0, 1), QStringLiteral("060-0042"));

    // Picks the second candidate, 064-0820, on the next offer.
    candidates.answer = 1;
    // With only the several-candidate rows shown, the chosen row stays in view after the choice.
    Find<QComboBox>("FilterBox")->setCurrentIndex(window::kSeveralItem);
    doubleClick(0);
    QCOMPARE(table->model()->rowCount(), 1); // still there to be checked again
    QCOMPARE(Shown(0, 1), QStringLiteral("064-0820"));
    QCOMPARE(Shown(0, 3), QStringLiteral("候補から選択"));
    Click("CopyButton");
    // The copy takes only the filtered row, and its candidate count stays 2.
    QCOMPARE(QString::fromStdString(*clipboard.text),
             QStringLiteral("札幌市中央区大通西\t064-0820\t2\t候補から選択\n"));
}

void ListWindowTest::OpenedFileIsConvertedAndSaved_data()
{
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written"); // the file's name once written
    // Each row gives the name typed in the save dialog, the filter chosen, and the file's name
    // once written.
    QTest::newRow("workbook") << QStringLiteral("out.xlsx") << QString::fromUtf8(ui::kSaveXlsxFilter.data())
                              << QStringLiteral("out.xlsx");
    QTest::newRow("CSV in UTF-8, its ending taken from the filter")
        << QStringLiteral("out") << QString::fromUtf8(ui::kSaveCsvUtf8Filter.data()) << QStringLiteral("out.csv");
    QTest::newRow("CSV in code page 932")
        << QStringLiteral("out.csv") << QString::fromUtf8(ui::kSaveCsvCp932Filter.data())
        << QStringLiteral("out.csv");
}

void ListWindowTest::OpenedFileIsConvertedAndSaved()
{
    QFETCH(QString, savedAs);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    // A list in code page 932 whose codes lost their zeros as a spreadsheet keeps numbers.
    const std::string input = files->PathOf("顧客.csv");
    // CRLF lines, a quoted cell holding a comma, and the code 600042 without its leading zero.
    testsupport::WriteFile(input, testsupport::Sjis("番号,郵便番号,メモ\r\n1,600042,\"a,b\"\r\n2,1000005,\r\n"));
    Make();
    chooser.listToOpen = input;
    Click("OpenButton");
    WaitForTheJob();
    QVERIFY(feedback.messages.empty());
    // The address columns come after the three that were read, so the prefecture is in column 3.
    QCOMPARE(Shown(1, 3), QStringLiteral("北海道"));

    chooser.listToSave = {files->PathOf(savedAs.toStdString()), filter.toStdString()};
    Click("SaveButton");
    WaitForTheJob();
    QVERIFY2(feedback.messages.empty(), feedback.messages.empty() ? "" : feedback.messages[0].text.c_str());
    // The name suggested for saving is the input's stem with _変換 added, and a .csv ending.
    QCOMPARE(QString::fromStdString(chooser.suggested.back()), QString::fromStdString(files->PathOf("顧客_変換.csv")));
    // Read back with the same reader the window uses to open lists.
    const table::ReadResult saved = table::ReadTableFile(files->PathOf(written.toStdString()));
    QVERIFY2(!saved.error, table::Describe(saved.error).c_str());
    QCOMPARE(saved.table.RowCount(), std::size_t{3});
    // The code a spreadsheet kept as a number is written back whole.
    const char* expected[3][5] = {{"番号", "郵便番号", "メモ", "都道府県", "状態"},
                                  {"1", "060-0042", "a,b", "北海道", "見つかりました（先頭の0を補いました）"},
                                  {"2", "1000005", "", "東京都", "見つかりました"}};
    // The three columns read, the prefecture, and the state in column 8, after the city, town,
    // note and spare columns.
    const std::size_t columns[5] = {0, 1, 2, 3, 8};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t at = 0; at < 5; ++at)
            QCOMPARE(QString::fromStdString(std::string(saved.table.Cell(row, columns[at]))),
                     QString::fromUtf8(expected[row][at]));
    // A code-page-932 filter gives code page 932. Any other CSV gives UTF-8 with a byte-order
    // mark. The workbook's encoding is not checked.
    if (filter.toStdString() == ui::kSaveCsvCp932Filter)
        QCOMPARE(saved.encoding, table::TextEncoding::Cp932);
    else if (written.endsWith(QStringLiteral(".csv")))
        QCOMPARE(saved.encoding, table::TextEncoding::Utf8WithBom);
}

void ListWindowTest::DroppedFileIsOpened()
{
    const std::string path = files->PathOf("codes.tsv");
    // A UTF-8 byte-order mark, tab-separated columns, a code and a memo.
    testsupport::WriteFile(path, "\xEF\xBB\xBF郵便番号\tメモ\n100-0005\tx\n");
    Make();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // The drag must be accepted on entry, or the drop is not handled.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &drop);
    WaitForTheJob();
    QVERIFY(feedback.messages.empty());
    // The two columns read stay first, so the town lands in column 4, after the prefecture and
    // city.
    QCOMPARE(Shown(1, 0), QStringLiteral("100-0005"));
    QCOMPARE(Shown(1, 4), QStringLiteral("丸の内"));
}

void ListWindowTest::MissingDataIsReported()
{
    // Replaced by an empty folder before Make, so the window finds no data files.
    data = std::make_unique<TempFolder>();
    Make();
    PasteAndWait("東京都港区六本木3-7-1\n");
    QCOMPARE(feedback.messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(feedback.messages[0].text).contains(QStringLiteral("fuken.dat")));
    // The pasted row is still shown, though it was not converted.
    QCOMPARE(Shown(0, 0), QStringLiteral("東京都港区六本木3-7-1"));
    QCOMPARE(Find<QLabel>("StateLabel")->text(),
             QString::fromUtf8(ui::kConvertFailedState.data(), qsizetype(ui::kConvertFailedState.size())));
    // The window stays usable after the failure.
    QVERIFY(Find<QPushButton>("PasteButton")->isEnabled());
}

void ListWindowTest::RefusedFileLeavesTheListShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("binary file named .csv") << QStringLiteral("bin.csv") << QByteArray("PK\x01\x02\0\0\xff\xfe", 8);
    QTest::newRow("empty file") << QStringLiteral("empty.csv") << QByteArray();
    QTest::newRow("damaged workbook") << QStringLiteral("broken.xlsx") << QByteArray("PK\x03\x04 not a zip");
    QTest::newRow("old Excel file") << QStringLiteral("old.xls") << QByteArray("\xd0\xcf\x11\xe0", 4);
    // "-" means no file is written, so the path does not exist.
    QTest::newRow("file that is not there") << QStringLiteral("gone.csv") << QByteArray("-");
}

void ListWindowTest::RefusedFileLeavesTheListShown()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const std::string path = files->PathOf(name.toStdString());
    if (bytes != "-")
        testsupport::WriteFile(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    Make();
    // A list is pasted first, so the test can see that it survives the refused file.
    PasteAndWait("東京都港区六本木3-7-1\n");
    chooser.listToOpen = path;
    Click("OpenButton");
    WaitForTheJob();
    QCOMPARE(feedback.messages.size(), std::size_t{1});
    // The expected text comes from the same reader, so the message is the reader's own reason.
    const std::string why = table::Describe(table::ReadTableFile(path).error);
    QCOMPARE(feedback.messages[0].text, why);
    // The state line says why too, after the message is gone.
    QCOMPARE(Find<QLabel>("StateLabel")->text().toStdString(), ui::ReadFailedState(why));
    // The earlier conversion is still shown.
    QCOMPARE(Shown(0, 1), QStringLiteral("106-0032"));
    QVERIFY(Find<QPushButton>("CopyButton")->isEnabled());
}

void ListWindowTest::CellThatCodePage932CannotHoldIsNotSaved()
{
    const std::string target = files->PathOf("out.csv");
    // Existing bytes, so the test can show that a failed save leaves the file as it was.
    testsupport::WriteFile(target, "old bytes");
    Make();
    PasteAndWait("住所\tメモ\n東京都港区六本木3-7-1\t😀\n");
    chooser.listToSave = {target, std::string(ui::kSaveCsvCp932Filter)};
    Click("SaveButton");
    WaitForTheJob();
    QCOMPARE(feedback.messages.size(), std::size_t{1});
    // The message quotes the character that code page 932 cannot hold.
    QVERIFY(QString::fromStdString(feedback.messages[0].text).contains(QStringLiteral("😀")));
    QCOMPARE(testsupport::ReadFile(target), std::string("old bytes"));
    QCOMPARE(Shown(1, 2), QStringLiteral("106-0032"));
}

void ListWindowTest::PlaceIsKeptInTheSettingsFile()
{
    // A new user's settings folder is not there until something is kept in it.
    settingsFile = files->PathOf("config/tovane/tovane.ini");
    Make();
    list->close();
    QVERIFY(ui::ReadPlace(testsupport::ReadFile(settingsFile), ui::kListWindowPlaceKey).has_value());

    settingsFile = files->PathOf("tovane.ini");
    // A place with three numbers is not a place; closing rewrites that line in CRLF and keeps the
    // other lines.
    testsupport::WriteFile(settingsFile, "; mine\r\nmaintenanceMode=false\r\nlistWindowPlace=1,2,3\r\n");
    Make();
    // setGeometry sets the inside of the window, while pos() is the frame's corner.
    list->setGeometry(10, 20, 780, 520);
    // Kept as the main window keeps its own: the frame's corner, the size inside it.
    const QPoint frame = list->pos();
    list->close();
    QCOMPARE(testsupport::ReadFile(settingsFile),
             "; mine\r\nmaintenanceMode=false\r\nlistWindowPlace=" + std::to_string(frame.x()) + "," +
                 std::to_string(frame.y()) + ",780,520\r\n");
    Make();
    // Reopening puts the inside of the window back where it was set.
    QCOMPARE(list->geometry(), QRect(10, 20, 780, 520));
}

void ListWindowTest::MenuOpensTheListWindowBesideTheMainWindow()
{
    testsupport::FakeHelp help;
    testsupport::FakeTrash trash;
    testsupport::FakeWebPage webPage;
    testsupport::FakeEventPump eventPump;
    ui::LaunchOptions options;
    options.programFolder = data->Path();
    // The main window gets the same fakes, with the data folder as its program folder.
    window::MainWindow main(options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, chooser});
    main.StartUp();
    main.show();
    auto* menu = main.findChild<QAction*>(QStringLiteral("mnuBatch"));
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->text(), QStringLiteral("一括変換(&B)"));
    menu->trigger();
    window::ListWindow* shown = main.ListWindowShown();
    QVERIFY(shown != nullptr && shown->isVisible());
    QCOMPARE(shown->windowTitle(), QStringLiteral("一括変換"));
    // A separate, non-modal window, so the main window stays usable.
    QVERIFY(!shown->isModal() && shown->isWindow());
    QVERIFY(main.isEnabled());
    menu->trigger();
    // A second trigger brings back the same window instead of making another.
    QCOMPARE(main.ListWindowShown(), shown);
    main.close();
    // Closing the main window closes the list window too.
    QVERIFY(!shown->isVisible());

    // 終了 with a converted list not saved asks, and いいえ keeps both windows.
    menu->trigger();
    clipboard.SetText("住所\n東京都港区六本木3-7-1\n");
    shown->Paste();
    QTRY_VERIFY_WITH_TIMEOUT(!shown->Busy(), 20000);
    main.show();
    feedback.questions.clear();
    // The question is answered no, so close returns false and both windows stay open.
    QVERIFY(!main.close());
    QCOMPARE(feedback.questions.size(), std::size_t{1});
    QVERIFY(main.isVisible() && shown->isVisible());
    feedback.answerYes = true;
    QVERIFY(main.close());
    QVERIFY(!shown->isVisible());

    // The end of the session (a signal) asks nothing.
    main.show();
    menu->trigger();
    shown->Paste();
    QTRY_VERIFY_WITH_TIMEOUT(!shown->Busy(), 20000);
    feedback.questions.clear();
    feedback.answerYes = false;
    // After SessionEnding, close neither asks nor waits, even with a converted list not saved and
    // the answer set to no.
    main.SessionEnding();
    QVERIFY(main.close());
    QVERIFY(feedback.questions.empty());
    QVERIFY(!shown->isVisible());
}

QTEST_MAIN(ListWindowTest)
#include "list_window_test.moc"
