/*
 * Draws and tunes the main window's widgets: a dotted frame, the etched client area, an
 * Enter-pressing button, two style proxies, a validator that strips line breaks, the painted
 * window icon, and the reading and fitting of a window's kept place. ProgramStyle hands out
 * DeferredStandardIcon, which asks the base style for the icon only when it is first painted or
 * asked for a pixmap.
 */
#include "window/widgets.h"

#include "ui/input_rules.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <string>

namespace window {
namespace {

// An icon of the style that is looked up at its first use.
class DeferredStandardIcon final : public QIconEngine
{
public:
    DeferredStandardIcon(const QStyle* source, QStyle::StandardPixmap which) : style(source), icon(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }
    // Asked when buttons are laid out: an icon fits the size it is asked for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // A clone starts unloaded and looks the icon up again on its own first use.
    QIconEngine* clone() const override { return new DeferredStandardIcon(style, icon); }

private:
    const QIcon& Loaded()
    {
        if (!loaded) {
            loaded = style->standardIcon(icon);
            if (loaded->isNull())
                loaded = QIcon(); // keeps answering null without asking again
        }
        return *loaded;
    }

    const QStyle* style;
    QStyle::StandardPixmap icon;
    std::optional<QIcon> loaded;
};

} // namespace

DottedRectangle::DottedRectangle(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies under the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DottedRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // A one-pixel pen draws past the right and bottom edges, so the rect shrinks by one to keep
    // all four sides visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

ClientArea::ClientArea(QWidget* parent, int perPixel) : QWidget(parent), twipsPerPixel(perPixel) {}

void ClientArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The lines span the screen's width, not the widget's, so a wider window needs no new lengths.
    const int screenWidth = screen() != nullptr ? screen()->geometry().width() : width();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, screenWidth, 0);
    painter.setPen(palette().color(QPalette::Light));
    // The highlight line lies 10 twips below the shadow line, converted at the area's own twips
    // per pixel.
    const int y = ui::TwipsToPixels(10, twipsPerPixel);
    painter.drawLine(0, y, screenWidth, y);
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Keeps the button from becoming a dialog's default when it takes focus; Enter presses it
    // through keyPressEvent instead.
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    // Only an unmodified Return or Enter clicks; with any modifier the key goes to QPushButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

MenuBarStyle::MenuBarStyle(QObject* owner)
{
    setParent(owner);
}

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_DrawMenuBarSeparator)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // Only the two extension icons are deferred, and they use baseStyle(), so the later lookup
    // bypasses this override.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredStandardIcon(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}

QValidator::State OneLineValidator::validate(QString& input, int& position) const
{
    const std::u16string text = input.toStdU16String();
    const std::u16string oneLine = ui::OneLine(text);
    if (oneLine.size() != text.size()) {
        // For "ab\ncd" with the cursor at 5, one line-end character lies before it, so the cursor
        // moves to 4; the position is clamped to the text before counting.
        const auto before = std::min(static_cast<std::size_t>(std::max(position, 0)), text.size());
        position -= static_cast<int>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before),
                                                   [](char16_t c) { return ui::EndsLineOrIsTab(c); }));
        input = QString::fromStdU16String(oneLine);
    }
    return Acceptable;
}

QIcon WindowIcon()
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

std::optional<ui::WindowPlace> KeptPlaceOf(const QWidget& window)
{
    QPoint frameTopLeft = window.pos();
    QRect inside = window.geometry();
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // The place it goes back to; the frame stands where it stood around it.
        const QRect normal = window.normalGeometry();
        if (!normal.isValid())
            return std::nullopt;
        // The frame's offset from the client area, geometry's corner minus pos, is applied to the
        // normal geometry: pos (100,80) and geometry at (108,110) give (8,30), so a normal
        // rectangle at (200,150) has its frame at (192,120).
        frameTopLeft = normal.topLeft() - (window.geometry().topLeft() - window.pos());
        inside = normal;
    }
    return ui::WindowPlace{frameTopLeft.x(), frameTopLeft.y(), inside.width(), inside.height()};
}

std::optional<ui::WindowPlace> PlaceOnThisDesktop(const ui::WindowPlace& kept)
{
    std::vector<ui::WindowPlace> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // availableGeometry leaves out the desktop's panels, so the kept place is fitted to the
        // usable area of each screen.
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return ui::PlaceOnScreens(kept, areas);
}

} // namespace window
