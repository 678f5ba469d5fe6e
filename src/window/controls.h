#pragma once

#include "ui/twips.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace window {

class DottedRectangle;
class ListBox;

// The field of WindowControls for each row of the layout table (layout.cpp): the widget class
// the row's kind makes, and the row's name, which the field takes as its own. A new control is
// a row there and a line here.
#define TOVANE_LAYOUT_CONTROLS(CONTROL)                                                                                \
    CONTROL(QGroupBox, Frame1)                                                                                         \
    CONTROL(QGroupBox, Frame2)                                                                                         \
    CONTROL(QGroupBox, Frame3)                                                                                         \
    CONTROL(QGroupBox, Frame4)                                                                                         \
    CONTROL(QGroupBox, Frame5)                                                                                         \
    CONTROL(QGroupBox, Frame6)                                                                                         \
    CONTROL(QGroupBox, Frame7)                                                                                         \
    CONTROL(QGroupBox, Frame8)                                                                                         \
    CONTROL(QRadioButton, Option1)                                                                                     \
    CONTROL(QRadioButton, Option2)                                                                                     \
    CONTROL(QRadioButton, Option3)                                                                                     \
    CONTROL(QRadioButton, Option4)                                                                                     \
    CONTROL(QRadioButton, Option5)                                                                                     \
    CONTROL(QRadioButton, Option6)                                                                                     \
    CONTROL(QRadioButton, Option7)                                                                                     \
    CONTROL(QRadioButton, Option8)                                                                                     \
    CONTROL(QRadioButton, Option9)                                                                                     \
    CONTROL(QRadioButton, Option10)                                                                                    \
    CONTROL(QPushButton, Command1)                                                                                     \
    CONTROL(QPushButton, Command2)                                                                                     \
    CONTROL(QPushButton, Command3)                                                                                     \
    CONTROL(QPushButton, Command4)                                                                                     \
    CONTROL(QLineEdit, Text1)                                                                                          \
    CONTROL(ListBox, List1)                                                                                            \
    CONTROL(ListBox, List2)                                                                                            \
    CONTROL(ListBox, List3)                                                                                            \
    CONTROL(DottedRectangle, Shape1)                                                                                   \
    CONTROL(QLabel, Label2)                                                                                            \
    CONTROL(QLabel, Label3)

// The window's controls as the layout table makes them, each in the field of its name.
struct WindowControls
{
#define TOVANE_CONTROL_FIELD(Widget, name) Widget* name = nullptr;
    TOVANE_LAYOUT_CONTROLS(TOVANE_CONTROL_FIELD)
#undef TOVANE_CONTROL_FIELD
};

// Gives the window its client area and makes the rows of the layout table in it, in the table's
// order: each control named, placed, in its font and in its field.
WindowControls CreateControls(QMainWindow& window, int twipsPerPixel);

// Puts a control at a place of the layout, in twips relative to its parent.
void Place(QWidget& control, const ui::TwipsRect& place, int twipsPerPixel);

// The menu bar's items, named as the layout names them.
struct WindowMenus
{
    QAction* mnufileExit = nullptr;
    QAction* mnuUpdate = nullptr; // データ更新: the files downloaded from the post office
    QAction* mnuBatch = nullptr;  // 一括変換: the list window
    QAction* mnuSpc = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpSearch = nullptr;
    QAction* mnuHelpJyoho = nullptr;
};

// Fills the menu bar: 終了, データ更新 and 一括変換 at the left, ヘルプ at the right end.
WindowMenus CreateMenus(QMenuBar& bar);

} // namespace window
