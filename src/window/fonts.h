#pragma once

#include "ui/layout.h"

#include <QFont>

// The fonts the layout names, as the desktop has them.
namespace window {

// Maps the Windows fonts the layout names to installed ones; before the first font is made.
void InstallFontSubstitutes();

// The font of a kind of control of the layout.
QFont FontOf(ui::FontKind kind);

} // namespace window
