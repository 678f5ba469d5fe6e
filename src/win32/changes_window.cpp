/*
 * Shows a ui::ChangeList in a window of its own, owned by the main window. The window holds a
 * summary line, a report list view with one column per ui::kChangeColumns entry, and the コピー and
 * 閉じる buttons. Show creates the window on first use and keeps its own copy of the list, which Copy
 * later turns into clipboard text. It then refills the table from that copy. Procedure finds the
 * object through GWLP_USERDATA. WM_DESTROY clears every handle, so after 閉じる, Esc or Close the
 * next Show builds the window again from nothing.
 */
#include "win32/changes_window.h"

#include "platform/clipboard.h"
#include "platform/windows/wide.h"

#include <commctrl.h>
#include <vector>

namespace win32 {
namespace {

using platform::windows::Wide;

// Registered once per process by Create and passed to CreateWindowExW by name.
constexpr wchar_t kChangesClass[] = L"TovaneChanges";
// Control ids that WM_COMMAND carries in LOWORD(wParam). IDCANCEL, which IsDialogMessageW in the
// main loop makes from Esc, closes the window as kCloseId does.
constexpr int kCopyId = 1;
constexpr int kCloseId = 2;

} // namespace

// Only stores the owner and clipboard; no window exists until the first Show.
ChangesWindow::ChangesWindow(HWND ownerWindow, platform::Clipboard& board) : owner(ownerWindow), clipboard(board) {}

ChangesWindow::~ChangesWindow()
{
    // DestroyWindow runs WM_DESTROY in Procedure while this object is still whole, so the handles
    // are cleared before the members go.
    Close();
    if (font != nullptr)
        DeleteObject(font);
}

void ChangesWindow::Close()
{
    // A second call does nothing, because WM_DESTROY has set window back to nullptr.
    if (window != nullptr)
        DestroyWindow(window);
}

void ChangesWindow::Create()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The lambda runs once per process, on the first Create; the atom is kept only so that it
    // runs.
    static const ATOM registered = [instance] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &ChangesWindow::Procedure;
        type.hInstance = instance;
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = kChangesClass;
        return RegisterClassExW(&type);
    }();
    (void)registered;
    // Sizes are given in pixels at 96 DPI and scaled to the owner's DPI. For example, 760 at 144
    // DPI becomes MulDiv(760, 144, 96) = 1140.
    const UINT dpi = GetDpiForWindow(owner);
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    // this goes in as the create parameter, which Procedure stores at WM_NCCREATE.
    window = CreateWindowExW(0, kChangesClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, scaled(760),
                             scaled(420), owner, nullptr, instance, this);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The system's message font at this DPI, sent to all four controls below.
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        font = CreateFontIndirectW(&metrics.lfMessageFont);
    // Children start at zero size; Layout places them once all exist.
    summary = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0, window, nullptr,
                              instance, nullptr);
    table = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 0, 0, window,
                            nullptr, instance, nullptr);
    // Full-row selection, so a selected row is copied with all of its cells.
    ListView_SetExtendedListViewStyle(table, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    copyButton = CreateWindowExW(0, L"BUTTON", L"コピー(&C)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                                 0, 0, window, reinterpret_cast<HMENU>(kCopyId), instance, nullptr);
    closeButton = CreateWindowExW(0, L"BUTTON", L"閉じる", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                  0, window, reinterpret_cast<HMENU>(kCloseId), instance, nullptr);
    for (HWND control : {summary, table, copyButton, closeButton})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Column widths in 96-DPI pixels, read by the index of kChangeColumns, so that list must not
    // be longer than five.
    const int widths[] = {90, 50, 60, 250, 250};
    for (std::size_t i = 0; i < ui::kChangeColumns.size(); ++i) {
        std::wstring name = Wide(ui::kChangeColumns[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = name.data();
        column.cx = scaled(widths[i]);
        ListView_InsertColumn(table, static_cast<int>(i), &column);
    }
    // Needed here: the WM_SIZE sent while CreateWindowExW ran came before table existed, and
    // Procedure passed it on without laying anything out.
    Layout();
}

void ChangesWindow::Layout()
{
    RECT inside;
    GetClientRect(window, &inside);
    const UINT dpi = GetDpiForWindow(window);
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    const int margin = scaled(8);
    const int line = scaled(20);
    const int button = scaled(26);
    MoveWindow(summary, margin, margin, inside.right - 2 * margin, line, TRUE);
    MoveWindow(table, margin, margin + line + margin / 2, inside.right - 2 * margin,
               inside.bottom - 3 * margin - line - button - margin / 2, TRUE);
    MoveWindow(closeButton, inside.right - margin - scaled(90), inside.bottom - margin - button, scaled(90), button,
               TRUE);
    // Its left edge is one button width plus a margin left of 閉じる. At a width of 744, コピー spans
    // 548–638 and 閉じる spans 646–736.
    MoveWindow(copyButton, inside.right - 2 * margin - scaled(180), inside.bottom - margin - button, scaled(90), button,
               TRUE);
}

void ChangesWindow::Show(const ui::ChangeList& changes)
{
    // Copied before Create, so Copy and the table always read the list now on show.
    list = changes;
    if (window == nullptr)
        Create();
    SetWindowTextW(window, Wide(list.caption).c_str());
    SetWindowTextW(summary, Wide(list.summary).c_str());
    // Redraw is off while the rows go in, so the table paints once at the end.
    SendMessageW(table, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(table);
    for (std::size_t row = 0; row < list.rows.size(); ++row) {
        const ui::ChangeRow& change = list.rows[row];
        // Cell order has to follow kChangeColumns, whose names head the columns.
        const std::string* cells[] = {&change.code, &change.change, &change.source, &change.before, &change.after};
        for (std::size_t column = 0; column < std::size(cells); ++column) {
            std::wstring text = Wide(*cells[column]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(row);
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            // Column 0 inserts the row; the later columns fill its sub-items.
            if (column == 0)
                ListView_InsertItem(table, &item);
            else
                ListView_SetItem(table, &item);
        }
    }
    SendMessageW(table, WM_SETREDRAW, TRUE, 0);
    ShowWindow(window, SW_SHOWNORMAL);
    // Brings the window forward even when it was already open behind others.
    SetForegroundWindow(window);
    SetFocus(table);
}

void ChangesWindow::Copy()
{
    // Collects the selected row indexes in table order. The vector stays empty when nothing is
    // selected, and ChangesText receives it like that.
    std::vector<int> rows;
    for (int at = ListView_GetNextItem(table, -1, LVNI_SELECTED); at >= 0;
         at = ListView_GetNextItem(table, at, LVNI_SELECTED))
        rows.push_back(at);
    clipboard.SetText(ui::ChangesText(list, rows));
}

LRESULT CALLBACK ChangesWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs before any other message reaches the window, so the object is found from then on.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<ChangesWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Until Create has made the table, and after WM_DESTROY, every message gets default handling.
    // That covers the WM_SIZE sent during creation.
    if (self != nullptr && self->table != nullptr) {
        switch (message) {
        case WM_SIZE:
            self->Layout();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kCopyId)
                self->Copy();
            else if (LOWORD(wParam) == kCloseId || LOWORD(wParam) == IDCANCEL)
                DestroyWindow(hwnd);
            return 0;
        case WM_NOTIFY: {
            // Ctrl+C in the table copies as コピー does.
            const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
            // A negative GetKeyState value means Ctrl is held down.
            if (key->hdr.hwndFrom == self->table && key->hdr.code == LVN_KEYDOWN && key->wVKey == 'C' &&
                GetKeyState(VK_CONTROL) < 0)
                self->Copy();
            return 0;
        }
        case WM_DESTROY:
            // With every handle cleared, the next Show calls Create again, and the guard above
            // sends WM_NCDESTROY to DefWindowProcW.
            self->window = self->summary = self->table = self->copyButton = self->closeButton = nullptr;
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win32
