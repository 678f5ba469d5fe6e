#include "window/layout.h"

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

#include <set>
#include <string>
#include <utility>

using namespace testsupport;

namespace {

bool Overlap(const window::TwipsRect& a, const window::TwipsRect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

} // namespace

// What the layout table cannot say by itself: that its controls fit together and their texts
// fit them, in the fonts the window really gets.
class LayoutTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init() { Fresh(); }
    void cleanup() { Done(); }

    void controlsLieInsideTheirParentsWithoutOverlapping()
    {
        std::map<std::string_view, window::TwipsRect> places;
        for (const window::ControlPlace& entry : window::Controls()) {
            const window::TwipsRect parent =
                entry.parent.empty() ? window::TwipsRect{0, 0, window::kClientWidthTwips, window::kClientHeightTwips}
                                     : places.at(entry.parent);
            const window::TwipsRect& p = entry.place;
            QVERIFY2(p.left >= 0 && p.top >= 0 && p.left + p.width <= parent.width && p.top + p.height <= parent.height,
                     std::string(entry.name).c_str());
            places.emplace(entry.name, p);
        }
        // Where the layout lets controls overlap: option buttons stacked closer than their
        // height, and the pressed look drawn around the link, reaching into the instructions.
        const std::set<std::pair<std::string_view, std::string_view>> placedSo = {
            {"Option7", "Option8"}, {"Option10", "Option9"}, {"Label2", "Shape1"}, {"Label3", "Shape1"}};
        const auto controls = window::Controls();
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const auto& a = controls[i];
                const auto& b = controls[j];
                if (a.parent != b.parent || !Overlap(a.place, b.place))
                    continue;
                const auto pair = a.name < b.name ? std::pair{a.name, b.name} : std::pair{b.name, a.name};
                QVERIFY2(placedSo.count(pair) == 1, (std::string(a.name) + " overlaps " + std::string(b.name)).c_str());
            }
    }

    // A row without a field, a field without a row, or a field of another class than its row
    // makes shows here rather than as a control the handlers cannot reach.
    void everyRowLandsInTheFieldOfItsName()
    {
        using window::DottedRectangle;
        using window::ListBox;
        QMainWindow owner;
        const window::WindowControls controls = window::CreateControls(owner, 15);
        std::size_t fields = 0;
#define CHECK_FIELD(Widget, field)                                                                                     \
    ++fields;                                                                                                          \
    QVERIFY2(controls.field != nullptr, #field);                                                                       \
    QCOMPARE(controls.field->objectName(), QStringLiteral(#field));                                                    \
    QCOMPARE(controls.field, owner.findChild<Widget*>(QStringLiteral(#field)));
        TOVANE_LAYOUT_CONTROLS(CHECK_FIELD)
#undef CHECK_FIELD
        QCOMPARE(fields, window::Controls().size());
    }

    void textsFitTheirControlsAtTheStartSize()
    {
        Start(false, "https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html?a-much-longer-address=1234567890");
        for (const window::ControlPlace& entry : window::Controls()) {
            auto* control = Find<QWidget>(std::string(entry.name).c_str());
            QVERIFY(control != nullptr);
            const QFontMetrics metrics = control->fontMetrics();
            const QString name = QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
            QStyle* style = control->style();
            int needed = 0;
            switch (entry.kind) {
            case window::ControlKind::Option:
                needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control) +
                         metrics.horizontalAdvance(static_cast<QAbstractButton*>(control)->text());
                break;
            case window::ControlKind::Button:
                needed = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) +
                         metrics.horizontalAdvance(static_cast<QAbstractButton*>(control)->text().remove(u'&'));
                break;
            case window::ControlKind::Link:
                needed = metrics.horizontalAdvance(static_cast<QLabel*>(control)->text());
                break;
            case window::ControlKind::Label: {
                const QRect room = control->contentsRect();
                const QRect used = metrics.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                        static_cast<QLabel*>(control)->text());
                QVERIFY2(used.height() <= room.height(), qPrintable(name));
                break;
            }
            default:
                continue;
            }
            QVERIFY2(needed <= control->width(),
                     qPrintable(name + QStringLiteral(": %1 > %2").arg(needed).arg(control->width())));
            QVERIFY2(metrics.height() <= control->height(), qPrintable(name));
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
