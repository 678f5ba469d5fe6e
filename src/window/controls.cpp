/*
 * Builds the main window's widgets from the layout table and fills its menu bar. CreateControls
 * walks ui::Controls() in table order and passes each entry to MakeControl for a bare widget. It
 * then names, fonts and places that widget, and Take stores it in the WindowControls field that
 * has the entry's name. A map from entry name to made widget lets a later entry name an earlier
 * one as its parent, so a parent must come before its children in the table. CreateMenus adds the
 * top-level actions, a wide separator and the help menu, and gives each the object name of its
 * WindowMenus field.
 */
#include "window/controls.h"

#include "ui/layout.h"
#include "window/fonts.h"
#include "window/list_box.h"
#include "window/widgets.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <cassert>
#include <map>
#include <string_view>

namespace window {
namespace {

// Makes only the bare widget of the entry's kind under the given parent; CreateControls adds the
// name, font, tooltip and place afterwards. Only options, buttons and labels use the caption, and
// CreateControls expects a widget for every kind in the switch.
QWidget* MakeControl(const ui::ControlPlace& entry, QWidget* parent)
{
    // The caption is a view that need not end in a null, so its length is passed explicitly.
    const QString caption = QString::fromUtf8(entry.caption.data(), static_cast<qsizetype>(entry.caption.size()));
    switch (entry.kind) {
    case ui::ControlKind::Frame:
        return new QGroupBox(parent);
    case ui::ControlKind::Option: {
        auto* option = new QRadioButton(caption, parent);
        option->setChecked(entry.checked);
        return option;
    }
    case ui::ControlKind::Button:
        return new CommandButton(caption, parent);
    case ui::ControlKind::TextBox: {
        auto* box = new QLineEdit(parent);
        // The validator has the box as its parent, so the box owns it and deletes it.
        box->setValidator(new OneLineValidator(box));
        return box;
    }
    case ui::ControlKind::List:
        return new ListBox(parent);
    case ui::ControlKind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ui::ControlKind::Link: {
        auto* link = new QLabel(parent);
        // Plain text keeps a caption from being read as rich text.
        link->setTextFormat(Qt::PlainText);
        link->setCursor(Qt::PointingHandCursor);
        link->setAttribute(Qt::WA_TranslucentBackground);
        return link;
    }
    case ui::ControlKind::Shape:
        return new DottedRectangle(parent);
    }
    return nullptr;
}

// Puts a made control into the field of its name. False when no field has the name or the
// field's class is not the control's.
bool Take(WindowControls& controls, std::string_view name, QWidget* control)
{
// For each (class, name) pair of TOVANE_LAYOUT_CONTROLS this expands to one name test. On a match,
// dynamic_cast gives nullptr when the widget is of another class, so the result is false. For
// example, "List1" with a ListBox sets controls.List1 and returns true.
#define TOVANE_TAKE_CONTROL(Widget, field)                                                                             \
    if (name == #field) {                                                                                              \
        controls.field = dynamic_cast<Widget*>(control);                                                               \
        return controls.field != nullptr;                                                                              \
    }
    TOVANE_LAYOUT_CONTROLS(TOVANE_TAKE_CONTROL)
#undef TOVANE_TAKE_CONTROL
    return false;
}

} // namespace

void Place(QWidget& control, const ui::TwipsRect& place, int twipsPerPixel)
{
    // setGeometry is relative to the parent widget, so a child's twips are counted from its
    // frame's corner, not from the client area's.
    control.setGeometry(ui::TwipsToPixels(place.left, twipsPerPixel), ui::TwipsToPixels(place.top, twipsPerPixel),
                        ui::TwipsToPixels(place.width, twipsPerPixel), ui::TwipsToPixels(place.height, twipsPerPixel));
}

WindowControls CreateControls(QMainWindow& window, int twipsPerPixel)
{
    auto* client = new ClientArea(&window, twipsPerPixel);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setMinimumSize(0, 0);
    // The client area becomes the parent of every entry whose parent name is empty; the window
    // owns it from here on.
    window.setCentralWidget(client);

    WindowControls controls;
    std::map<std::string_view, QWidget*> made;
    for (const ui::ControlPlace& entry : ui::Controls()) {
        // at() throws std::out_of_range when the parent has not been made yet, so the table's
        // order matters.
        QWidget* control = MakeControl(entry, entry.parent.empty() ? client : made.at(entry.parent));
        control->setObjectName(QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
        // A Window-kind entry sets no font and keeps the one it inherits from its parent.
        if (entry.font != ui::FontKind::Window)
            control->setFont(FontOf(entry.font));
        if (!entry.tooltip.empty())
            control->setToolTip(QString::fromUtf8(entry.tooltip.data(), static_cast<qsizetype>(entry.tooltip.size())));
        Place(*control, entry.place, twipsPerPixel);
        // The widget is recorded by name so that later entries can use it as their parent.
        made.emplace(entry.name, control);
        [[maybe_unused]] const bool taken = Take(controls, entry.name, control);
        // The assert is checked only in debug builds; [[maybe_unused]] keeps release builds from
        // warning about the unused flag.
        assert(taken);
    }
    return controls;
}

// Actions added straight to the bar are top-level items; only ヘルプ is a drop-down menu.
WindowMenus CreateMenus(QMenuBar& bar)
{
    WindowMenus menus;
    // The spacer sets ヘルプ apart at the right end of the bar; as blank text it was so wide that
    // it pushed ヘルプ out of sight at the start width.
    bar.setStyle(new MenuBarStyle(&bar));
    menus.mnufileExit = bar.addAction(QStringLiteral("終了(&X)"));
    menus.mnufileExit->setObjectName(QStringLiteral("mnufileExit"));
    menus.mnuUpdate = bar.addAction(QStringLiteral("データ更新(&U)"));
    menus.mnuUpdate->setObjectName(QStringLiteral("mnuUpdate"));
    menus.mnuBatch = bar.addAction(QStringLiteral("一括変換(&B)"));
    menus.mnuBatch->setObjectName(QStringLiteral("mnuBatch"));

    // Twenty-six U+3000 ideographic spaces; setSeparator below makes the action a separator rather
    // than a clickable item.
    menus.mnuSpc = bar.addAction(QString(26, QChar(0x3000)));
    menus.mnuSpc->setObjectName(QStringLiteral("mnuSpc"));
    menus.mnuSpc->setSeparator(true);

    menus.mnuHelp = bar.addMenu(QStringLiteral("ヘルプ(&H)"));
    menus.mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    menus.mnuHelpSearch = menus.mnuHelp->addAction(QStringLiteral("ﾄﾋﾟｯｸの検索(&S)"));
    menus.mnuHelpSearch->setObjectName(QStringLiteral("mnuHelpSearch"));
    menus.mnuHelpJyoho = menus.mnuHelp->addAction(QStringLiteral("更新情報(&J)"));
    menus.mnuHelpJyoho->setObjectName(QStringLiteral("mnuHelpJyoho"));
    return menus;
}

} // namespace window
