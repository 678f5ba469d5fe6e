#pragma once

#include "ui/settings_file.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QValidator>
#include <QWidget>

#include <optional>

class QIcon;

// Widgets the window draws or tunes itself.
namespace window {

// Shape1: a rectangle with a dotted border and nothing inside.
class DottedRectangle : public QWidget
{
public:
    explicit DottedRectangle(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The client area under the menu bar: it draws the etched line along its top edge, two lines in
// the shadow and highlight colours, repainted whenever the window is uncovered.
class ClientArea : public QWidget
{
public:
    ClientArea(QWidget* parent, int twipsPerPixel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int twipsPerPixel;
};

// A push button that Enter presses too, as Space does.
class CommandButton : public QPushButton
{
public:
    CommandButton(const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Items after a separator of the menu bar stand at its right end.
class MenuBarStyle : public QProxyStyle
{
public:
    explicit MenuBarStyle(QObject* owner);
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

// The program's style: the desktop's, except that the menu bar's overflow button gets its icon
// only when the button is first drawn. Reading that icon at once made every start load the image
// format plugins, for a button that shows only when the bar is too narrow.
class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// A one-line box holds one line: text pasted or dropped into it loses its line breaks and tabs.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The window's icon: a red square with the postcode mark in white.
QIcon WindowIcon();

// A window's kept place: the frame's top-left corner and the size inside it, of the normal window
// where it is minimised or maximised. Nothing when Qt does not know that place.
std::optional<ui::WindowPlace> KeptPlaceOf(const QWidget& window);
// A kept place where the screens of this desktop can still show it (ui::PlaceOnScreens).
std::optional<ui::WindowPlace> PlaceOnThisDesktop(const ui::WindowPlace& kept);

} // namespace window
