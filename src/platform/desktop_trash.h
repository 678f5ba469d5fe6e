#pragma once

// The trash of the desktop the program runs on.
#ifdef _WIN32
#include "platform/recycle_bin.h"
namespace platform {
using DesktopTrash = RecycleBin;
}
#else
#include "platform/freedesktop_trash.h"
namespace platform {
using DesktopTrash = FreedesktopTrash;
}
#endif
