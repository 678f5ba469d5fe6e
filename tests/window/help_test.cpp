/*
 * Drives the help window from a temporary topics file in which each line starting with "# " opens
 * a topic and the lines after it are that topic's text. Each test shows the file through QtHelp
 * and reads the window back through the object names HelpTopics, TopicList and TopicText. init
 * writes a fresh two-topic file before every test. cleanup then checks that no window named
 * HelpTopics is left over, so each test must close help or let its QtHelp be destroyed.
 */
#include "platform/qt/qt_help.h"
#include "support/modal_guard.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <string>

namespace {

// Markup, an entity and a link, all of which must reach the reader as typed.
const char* const kMarkup = "<b>太字</b> <a href=\"file:///etc/passwd\">link</a> &amp; <img src=\"http://x/y.png\">";

// Reads the rows in display order, so a comparison against a list checks both the order and the
// text of the titles.
QStringList Titles(const QListWidget& list)
{
    QStringList titles;
    for (int i = 0; i < list.count(); ++i)
        titles << list.item(i)->text();
    return titles;
}

// Searches every top-level widget instead of asking QtHelp, so it still finds a window that
// outlived the QtHelp that opened it.
bool AnyHelpWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("HelpTopics"))
            return true;
    return false;
}

} // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    // A single guard serves the whole run; init and cleanup leave it alone.
    void initTestCase() { guard = new testsupport::ModalGuard(this); }

    void init()
    {
        // Each test gets its own folder, and cleanup deletes it, so every file write starts from
        // an empty folder.
        folder = new testsupport::TempFolder;
        path = folder->PathOf("TOVANE.HLP");
        // Two topics, はじめに and 二つ目; the second topic's text is kMarkup, which the click test reads
        // back unchanged.
        testsupport::WriteFile(path, std::string("# はじめに\n一つ目の本文\n# 二つ目\n") + kMarkup + "\n");
    }

    void cleanup()
    {
        delete folder;
        // cleanup runs after the test function has returned and its QtHelp has been destroyed, so
        // this also checks that destroying QtHelp takes its window with it.
        QVERIFY(!AnyHelpWindow());
    }

    void showsTopicsAndTheChosenTopicsText()
    {
        platform::qt::QtHelp help;
        help.Register(path);
        QCOMPARE(help.ShowTopics(path), platform::HelpResult::Shown);
        QWidget* window = help.TopicsWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("トヴァネ ヘルプ"));
        auto* list = window->findChild<QListWidget*>(QStringLiteral("TopicList"));
        auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("TopicText"));
        QVERIFY(list && text);
        QCOMPARE(Titles(*list), (QStringList{QStringLiteral("はじめに"), QStringLiteral("二つ目")}));
        // On opening, the first topic is chosen and its text is shown.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(text->toPlainText(), QStringLiteral("一つ目の本文"));
        QVERIFY(text->isReadOnly());

        // Clicks row 1 at its centre in viewport coordinates, so the choice goes through the mouse
        // path and not through setCurrentRow.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        // Read as markup, the text would come back as "太字 link &".
        QCOMPARE(text->toPlainText(), QString::fromUtf8(kMarkup));
    }

    void showingAgainRaisesTheSameWindowWithTheFileAsItIsNow()
    {
        platform::qt::QtHelp help;
        help.Register(path);
        QCOMPARE(help.ShowTopics(path), platform::HelpResult::Shown);
        // QPointer turns null if the window is deleted, so the comparison below fails instead of
        // reading freed memory if ShowTopics replaced the window.
        QPointer<QWidget> window = help.TopicsWindow();
        auto* list = window->findChild<QListWidget*>(QStringLiteral("TopicList"));
        // Row 1 is chosen before the rewrite, so the later check shows that the choice is kept by
        // its position while the titles and text are reloaded.
        list->setCurrentRow(1);

        // The first title changes and the second topic gets a new text, so the reload is visible
        // in both the list and the text box.
        testsupport::WriteFile(path, "# 新しい項目\n本文\n# 二つ目\n書き直した本文\n");
        // An empty path stands for the registered file.
        QCOMPARE(help.ShowTopics(""), platform::HelpResult::Shown);
        QCOMPARE(help.TopicsWindow(), window.data());
        QCOMPARE(Titles(*list), (QStringList{QStringLiteral("新しい項目"), QStringLiteral("二つ目")}));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(window->findChild<QPlainTextEdit*>(QStringLiteral("TopicText"))->toPlainText(),
                 QStringLiteral("書き直した本文"));
    }

    void missingFileOpensNoWindow()
    {
        platform::qt::QtHelp help;
        help.Register(folder->PathOf("NONE.HLP"));
        QCOMPARE(help.ShowTopics(folder->PathOf("NONE.HLP")), platform::HelpResult::Missing);
        // With an empty path, help falls back to the registered file; that file is missing too, so
        // the answer is the same.
        QCOMPARE(help.ShowTopics(""), platform::HelpResult::Missing);
        QVERIFY(!help.TopicsWindow());
        QVERIFY(!AnyHelpWindow());
    }

    void unreadableFileOpensNoWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Empty, no "# " heading, undecodable bytes after a heading, and a heading that is not
        // UTF-8 are each refused without opening a window.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no topic") << QByteArray("just some text\n");
        // The explicit length of 8 keeps the embedded zero byte, which the string constructor
        // alone would stop at.
        QTest::newRow("binary") << QByteArray("# T\n\x00\x01\xFE\xFF", 8);
        QTest::newRow("code page 932") << QByteArray("# \x83\x77\x83\x8B\x83\x76\n");
    }

    void unreadableFileOpensNoWindow()
    {
        QFETCH(QByteArray, bytes);
        testsupport::WriteFile(path, bytes.toStdString());
        platform::qt::QtHelp help;
        // Nothing is registered here, so the path given is the only file help can try.
        QCOMPARE(help.ShowTopics(path), platform::HelpResult::Unreadable);
        QVERIFY(!help.TopicsWindow());
        QVERIFY(!AnyHelpWindow());
    }

    void quitClosesTheWindow()
    {
        platform::qt::QtHelp help;
        help.Register(path);
        QCOMPARE(help.ShowTopics(path), platform::HelpResult::Shown);
        QVERIFY(AnyHelpWindow());
        help.Quit(path);
        QVERIFY(!help.TopicsWindow());
        QVERIFY(!AnyHelpWindow());
        // A second Quit with no window open must return quietly.
        help.Quit(path); // nothing open: nothing to do
    }

    void windowGoesWithItsOwner()
    {
        auto* owner = new QWidget;
        // No Register call: the owner goes into the constructor, and the path is passed to
        // ShowTopics directly.
        platform::qt::QtHelp help(owner);
        QCOMPARE(help.ShowTopics(path), platform::HelpResult::Shown);
        QCOMPARE(help.TopicsWindow()->parentWidget(), owner);
        // Deleting the owner deletes its child window, and TopicsWindow then reports null instead
        // of a dangling pointer.
        delete owner;
        QVERIFY(!help.TopicsWindow());
    }

private:
    // Created once in initTestCase; the tests never reset it.
    testsupport::ModalGuard* guard = nullptr;
    // Owned by hand: created in init and deleted in cleanup.
    testsupport::TempFolder* folder = nullptr;
    // The path of TOVANE.HLP inside the current folder, set again by each init.
    std::string path;
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
