#pragma once

#include <QProxyStyle>
#include <QPushButton>
#include <QValidator>
#include <QWidget>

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

// A one-line box holds one line: text pasted or dropped into it loses its line breaks and tabs.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The window's icon: a red square with the postcode mark in white.
QIcon WindowIcon();

} // namespace window
