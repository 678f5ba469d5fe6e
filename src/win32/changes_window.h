#pragma once

#include "ui/changes_list.h"

#include <windows.h>

namespace platform {
class Clipboard;
}

namespace win32 {

// 変わった郵便番号: the codes the last update added, retired and changed, in a window of its own
// beside the main window, to read or copy into a spreadsheet (the selected rows, or all).
class ChangesWindow
{
public:
    ChangesWindow(HWND owner, platform::Clipboard& clipboard);
    ~ChangesWindow();
    ChangesWindow(const ChangesWindow&) = delete;
    ChangesWindow& operator=(const ChangesWindow&) = delete;

    // Shows these changes instead of those shown before, and brings the window up.
    void Show(const ui::ChangeList& changes);
    void Close();
    HWND Handle() const { return window; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void Layout();
    // The selected rows, or every row when none is selected, with the column names.
    void Copy();

    HWND owner;
    platform::Clipboard& clipboard;
    HWND window = nullptr;
    HWND summary = nullptr;
    HWND table = nullptr;
    HWND copyButton = nullptr;
    HWND closeButton = nullptr;
    HFONT font = nullptr;
    ui::ChangeList list;
};

} // namespace win32
