/*
 * Checks ui::Controls(), the table of control places, against real widgets. First, each entry of
 * the TOVANE_LAYOUT_CONTROLS list must become a WindowControls field, with its name as the object
 * name and the class the list gives it. Second, each control's text must fit the control at the
 * start size, measured with the control's own font and style metrics. WindowTest supplies the
 * Fresh/Done bracket around each test and the Start/Find calls that raise and search the real
 * window.
 */
#include "ui/layout.h"

#include "support/window_test.h"
#include "window/controls.h"
#include "window/list_box.h"
#include "window/widgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <string>
#include <utility>

using namespace testsupport;

// What the layout table cannot say by itself: that its texts fit their controls in the fonts the
// window really gets, and that each row lands in its field.
class LayoutTest : public WindowTest
{
    Q_OBJECT

private slots:
    // Each test starts from a fresh window state and ends with Done.
    void init() { Fresh(); }
    void cleanup() { Done(); }

    // A row without a field, a field without a row, or a field of another class than its row
    // makes shows here rather than as a control the handlers cannot reach.
    void everyRowLandsInTheFieldOfItsName()
    {
        using window::DottedRectangle;
        using window::ListBox;
        // A bare QMainWindow as owner means the only children are the ones CreateControls builds.
        QMainWindow owner;
        const window::WindowControls controls = window::CreateControls(owner, 15);
        std::size_t fields = 0;
// For each (class, field) pair in the list, this counts the pair and checks that the field is set
// and named after itself. It also checks that findChild with that class returns that very object,
// so a field of the wrong class finds null or a different widget.
#define CHECK_FIELD(Widget, field)                                                                                     \
    ++fields;                                                                                                          \
    QVERIFY2(controls.field != nullptr, #field);                                                                       \
    QCOMPARE(controls.field->objectName(), QStringLiteral(#field));                                                    \
    QCOMPARE(controls.field, owner.findChild<Widget*>(QStringLiteral(#field)));
        // The count taken by the macro must equal the table's size, so the macro list and the
        // table cannot differ in length.
        TOVANE_LAYOUT_CONTROLS(CHECK_FIELD)
#undef CHECK_FIELD
        QCOMPARE(fields, ui::Controls().size());
    }

    void textsFitTheirControlsAtTheStartSize()
    {
        // A much longer download address than usual, so that any control showing the address is
        // measured with a long text.
        Start(false, "https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html?a-much-longer-address=1234567890");
        for (const ui::ControlPlace& entry : ui::Controls()) {
            auto* control = Find<QWidget>(std::string(entry.name).c_str());
            QVERIFY(control != nullptr);
            const QFontMetrics metrics = control->fontMetrics();
            // The entry's name, used only in failure messages.
            const QString name = QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
            QStyle* style = control->style();
            int needed = 0;
            switch (entry.kind) {
            case ui::ControlKind::Option:
                // A radio button needs its indicator, the gap after the indicator, and its text.
                needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control) +
                         metrics.horizontalAdvance(static_cast<QAbstractButton*>(control)->text());
                break;
            case ui::ControlKind::Button:
                // A button needs a margin on both sides plus its text. All '&' characters are
                // removed first because the mnemonic marker takes no width.
                needed = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) +
                         metrics.horizontalAdvance(static_cast<QAbstractButton*>(control)->text().remove(u'&'));
                break;
            case ui::ControlKind::Link:
                needed = metrics.horizontalAdvance(static_cast<QLabel*>(control)->text());
                break;
            // A label may wrap, so only its height is checked, against the word-wrapped bounding
            // box inside its contents rect. needed stays 0, so the width check below always passes
            // for labels.
            case ui::ControlKind::Label: {
                const QRect room = control->contentsRect();
                const QRect used = metrics.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                        static_cast<QLabel*>(control)->text());
                QVERIFY2(used.height() <= room.height(), qPrintable(name));
                break;
            }
            default:
                // Kinds not listed skip both checks below, the height check included.
                continue;
            }
            // The message shows the needed width and the actual width, for example "name: 120 >
            // 110".
            QVERIFY2(needed <= control->width(),
                     qPrintable(name + QStringLiteral(": %1 > %2").arg(needed).arg(control->width())));
            // Every measured kind must also be at least one line of its font high.
            QVERIFY2(metrics.height() <= control->height(), qPrintable(name));
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
