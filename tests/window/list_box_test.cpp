/*
 * Tests window::ListBox alone. Rows are added as code-page-932 bytes and shown as Unicode. A
 * horizontal extent sets how far the list scrolls. Click fires when the user or the code picks a
 * new row, but not when the list is cleared. The user cannot leave the list without a chosen row.
 * A row cut off at the right edge gets a tooltip with its whole text. Any test that relies on
 * geometry first waits until the list is exposed.
 */
#include "window/list_box.h"

#include "support/fixtures.h"
#include "support/gui_helpers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using window::ListBox;

class ListBoxTest : public QObject
{
    Q_OBJECT

    // A shown list of two rows, "a" and "b".
    static bool ShowTwoRows(ListBox& list)
    {
        // A fixed size of 200 by 120 keeps row rectangles and the viewport width the same from run
        // to run.
        list.resize(200, 120);
        list.show();
        list.AddString("a");
        list.AddString("b");
        // Returns the exposure result instead of checking it, because QVERIFY can only be used in
        // a function that returns void.
        return QTest::qWaitForWindowExposed(&list);
    }

private slots:
    void rowsArriveAsCodePage932AndKeepTheirBytes()
    {
        ListBox list;
        // Sjis gives the bytes that are added; the item shows them decoded.
        const std::string row = testsupport::Sjis("1000001  千代田区　千代田");
        list.AddString(row);
        QCOMPARE(list.item(0)->text(), QStringLiteral("1000001  千代田区　千代田"));
        // RowBytes gives back exactly the bytes that were added, not a re-encoding of the shown
        // text.
        QVERIFY(list.RowBytes(0) == row);
        // A row past the end gives empty bytes instead of failing.
        QVERIFY(list.RowBytes(5).empty());
    }

    void extentIsTheScrollableWidth()
    {
        ListBox list;
        list.resize(200, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < 3; ++i)
            list.AddString("a");
        list.SetHorizontalExtent(900);
        // The scroll bar's maximum is the extent minus the viewport width, so the last pixel of
        // the extent can be scrolled into view.
        QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 900 - list.viewport()->width());
        list.SetHorizontalExtent(-64);
        // A negative extent is clamped to 0, which leaves nothing to scroll.
        QCOMPARE(list.HorizontalExtent(), 0);
        QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
        // A row narrower than the list still spans it, so a click anywhere on it hits.
        QCOMPARE(list.visualItemRect(list.item(0)).width(), list.viewport()->width());
    }

    void clicksComeFromPicksAndCodeButNotFromClearing()
    {
        ListBox list;
        QVERIFY(ShowTwoRows(list));
        QSignalSpy clicks(&list, &ListBox::Click);
        QSignalSpy again(&list, &ListBox::ClickedAgain);
        // The first click picks row 1, which counts as one Click.
        testsupport::ClickRow(&list, 1);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(list.SelectedRow(), 1);
        // Clicking the row that is already chosen raises ClickedAgain instead of a second Click.
        testsupport::ClickRow(&list, 1);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(again.count(), 1);
        // Choosing a row from code raises Click as well.
        list.SetSelectedRow(0);
        QCOMPARE(clicks.count(), 2);
        // Code, unlike the user, can clear the choice with -1.
        list.SetSelectedRow(-1);
        QCOMPARE(list.SelectedRow(), -1);
        list.SetSelectedRow(1);
        // The count is taken after the code-driven choices, so the check below sees only what
        // Clear does.
        const int before = static_cast<int>(clicks.count());
        // Clear empties the rows and the choice without raising Click.
        list.Clear();
        QCOMPARE(clicks.count(), before);
        QCOMPARE(list.SelectedRow(), -1);
    }

    // Once a row is chosen, a click or a key can move the choice but never leave the list
    // without one: the window would read record 0 behind an empty choice.
    void userCannotClearTheChosenRow_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("chosenAfter");
        // Each row gives a gesture and the row expected to be chosen afterwards. Only the
        // Ctrl+click on row 0 moves the choice.
        QTest::newRow("ctrl+click on the chosen row") << QStringLiteral("ctrl-click-chosen") << 1;
        QTest::newRow("click below the last row") << QStringLiteral("click-below") << 1;
        QTest::newRow("ctrl+space on the chosen row") << QStringLiteral("ctrl-space") << 1;
        QTest::newRow("ctrl+click on another row moves the choice") << QStringLiteral("ctrl-click-other") << 0;
    }

    void userCannotClearTheChosenRow()
    {
        QFETCH(QString, gesture);
        QFETCH(int, chosenAfter);
        ListBox list;
        QVERIFY(ShowTwoRows(list));
        // Row 1 is chosen before the spy exists, so the spy counts only the gesture itself.
        testsupport::ClickRow(&list, 1);
        QCOMPARE(list.SelectedRow(), 1);
        QSignalSpy clicks(&list, &ListBox::Click);
        // The centre of a row, in viewport coordinates.
        auto centre = [&](int row) { return list.visualItemRect(list.item(row)).center(); };
        if (gesture == QStringLiteral("ctrl-click-chosen"))
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
        else if (gesture == QStringLiteral("ctrl-click-other"))
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
        else if (gesture == QStringLiteral("click-below"))
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(10, list.viewport()->height() - 3));
        else
            QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(list.SelectedRow(), chosenAfter);
        // Click fires only when the choice moves, so a choice that stays on row 1 means no signal.
        QCOMPARE(clicks.count(), chosenAfter == 1 ? 0 : 1);
    }

    // A row wider than what the list shows of it is readable as its tooltip: the whole text it
    // stands for (a search row's text without the blanks it is fitted with and its number), or
    // the row itself. A row shown whole has none, nor has the list below its last row.
    void cutRowsShowTheirWholeTextAsTooltip_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("scrolledBy");
        QTest::addColumn<QString>("tooltip");
        const QString building = QStringLiteral("1066145  東京都　港区　六本木六本木ヒルズ森タワー（地階・階層不明）");
        // Row 0 is a search row. It is added padded and numbered, with its whole text as the
        // second argument, and its tooltip is that whole text.
        QTest::newRow("a search row cut at the right edge") << 0 << 0 << building;
        // Row 1 is a plain row that is too wide, and its tooltip is the row itself.
        QTest::newRow("a browse row cut at the right edge")
            << 1 << 0 << QStringLiteral("1066090  港区　六本木六本木ヒルズ森タワー（地階・階層不明）");
        // Row 2 fits, so it has no tooltip until a scroll of 40 pixels hides its start. Row 3 does
        // not exist.
        QTest::newRow("a short row, shown whole") << 2 << 0 << QString();
        QTest::newRow("the short row with its start scrolled away") << 2 << 40 << QStringLiteral("1000001  千代田区");
        QTest::newRow("below the last row") << 3 << 0 << QString();
    }

    void cutRowsShowTheirWholeTextAsTooltip()
    {
        QFETCH(int, row);
        QFETCH(int, scrolledBy);
        QFETCH(QString, tooltip);
        using testsupport::Sjis;
        ListBox list;
        list.resize(200, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const std::string whole = Sjis("1066145  東京都　港区　六本木六本木ヒルズ森タワー（地階・階層不明）");
        // The search row is padded with spaces to 140 bytes and then followed by "38744". The
        // second argument is the text its tooltip should give in place of the row.
        list.AddString(whole + std::string(140 - whole.size(), ' ') + "38744", whole);
        list.AddString(Sjis("1066090  港区　六本木六本木ヒルズ森タワー（地階・階層不明）"));
        list.AddString(Sjis("1000001  千代田区"));
        // The extent of 900 leaves room for the 40-pixel scroll of one data row.
        list.SetHorizontalExtent(900);
        list.horizontalScrollBar()->setValue(scrolledBy);
        // CutRowText is checked directly first; the event path below must then give the same text.
        QCOMPARE(list.CutRowText(row), tooltip);

        // Any tooltip still up from an earlier row is hidden, so isVisible reflects only this
        // event.
        QToolTip::hideText();
        // Row 3 is past the end, so it is aimed at the empty space near the bottom of the
        // viewport.
        const QPoint at = row < list.count() ? list.visualItemRect(list.item(row)).center()
                                             : QPoint(20, list.viewport()->height() - 3);
        // Sends the viewport the same ToolTip help event that hovering would produce.
        QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &help);
        if (tooltip.isEmpty())
            QVERIFY(!QToolTip::isVisible());
        else
            QTRY_COMPARE(QToolTip::text(), tooltip);
        // Hidden again so the next data row starts with no tooltip up.
        QToolTip::hideText();
    }
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
