/*
 * Reads a help file and shows its topics in a window: a list of titles in the left third and a
 * read-only multiline edit box with the selected topic's text beside it. ShowTopics loads the
 * file, builds the window and its two child controls when none exists, then refills the list and
 * shows the first topic. Procedure finds the object through the pointer handed over at creation
 * and kept in the window's user data. It lays the controls out again on resize and shows a topic
 * when the selection changes. When the window is destroyed it clears the three handles, so the
 * next ShowTopics builds the window anew.
 */
#include "platform/help_file.h"
#include "platform/win32/desktop.h"
#include "platform/windows/wide.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kHelpClass[] = L"TovaneHelp";
constexpr int kTitlesId = 1;

// Help text as an edit box shows it: its lines end in CR LF.
std::wstring WithCarriageReturns(const std::string& text)
{
    std::wstring wide;
    // Each LF gets a CR in front of it: "a\nb" becomes "a\r\nb".
    for (wchar_t c : windows::Wide(text)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    return wide;
}

} // namespace

Win32Help::~Win32Help()
{
    if (window != nullptr)
        DestroyWindow(window);
    if (font != nullptr)
        DeleteObject(font);
}

void Win32Help::Register(const std::string& path)
{
    registeredPath = path;
}

HelpResult Win32Help::ShowTopics(const std::string& path)
{
    // An empty path falls back to the one given to Register.
    HelpFile file = ReadHelpFile(path.empty() ? registeredPath : path);
    if (file.status == HelpFileStatus::Missing)
        return HelpResult::Missing;
    if (file.status != HelpFileStatus::Read)
        return HelpResult::Unreadable;
    // Topics are replaced only after a successful read; a failed read leaves the earlier topics
    // and window untouched.
    topics = std::move(file.topics);

    if (window == nullptr) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        // Registered once per process on the first call; a failed registration keeps its zero
        // atom, so every later call also fails here.
        static const ATOM registered = [instance] {
            WNDCLASSEXW type{};
            type.cbSize = sizeof type;
            type.lpfnWndProc = &Win32Help::Procedure;
            type.hInstance = instance;
            type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            type.lpszClassName = kHelpClass;
            return RegisterClassExW(&type);
        }();
        if (registered == 0)
            return HelpResult::Unreadable;
        // Sizes are scaled from 96 dpi: at 144 dpi the window is MulDiv(640, 144, 96) = 960 by
        // 660.
        const UINT dpi = owner != nullptr ? GetDpiForWindow(owner) : 96;
        window = CreateWindowExW(0, kHelpClass, L"トヴァネ ヘルプ", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 MulDiv(640, static_cast<int>(dpi), 96), MulDiv(440, static_cast<int>(dpi), 96), owner,
                                 nullptr, instance, this);
        if (window == nullptr)
            return HelpResult::Unreadable;
        titles = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                                 0, 0, 0, window, reinterpret_cast<HMENU>(kTitlesId), instance, nullptr);
        text = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr,
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                                   ES_AUTOVSCROLL,
                               0, 0, 0, 0, window, nullptr, instance, nullptr);
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        // Where the metrics cannot be read, font stays null, and WM_SETFONT with null gives the
        // controls the system font.
        if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            font = CreateFontIndirectW(&metrics.lfMessageFont);
        for (HWND control : {titles, text})
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The WM_SIZE sent during creation came before the controls existed, so the first layout
        // is done here.
        Layout();
    }
    SendMessageW(titles, LB_RESETCONTENT, 0, 0);
    for (const HelpTopic& topic : topics)
        SendMessageW(titles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(windows::Wide(topic.title).c_str()));
    SendMessageW(titles, LB_SETCURSEL, 0, 0);
    ShowTopic(0);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(titles);
    return HelpResult::Shown;
}

void Win32Help::Quit(const std::string&)
{
    if (window != nullptr)
        DestroyWindow(window);
}

void Win32Help::Layout()
{
    RECT client;
    GetClientRect(window, &client);
    const int listWidth = client.right / 3;
    MoveWindow(titles, 0, 0, listWidth, client.bottom, TRUE);
    MoveWindow(text, listWidth, 0, client.right - listWidth, client.bottom, TRUE);
}

void Win32Help::ShowTopic(int index)
{
    // Also rejects LB_ERR (-1), which LB_GETCURSEL returns when nothing is selected.
    if (index < 0 || static_cast<std::size_t>(index) >= topics.size())
        return;
    const std::wstring shown = WithCarriageReturns(topics[static_cast<std::size_t>(index)].text);
    SetWindowTextW(text, shown.c_str());
}

LRESULT CALLBACK Win32Help::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages before WM_NCCREATE find no pointer in the user data and go to DefWindowProcW.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* help = reinterpret_cast<Win32Help*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (help != nullptr) {
        switch (message) {
        case WM_SIZE:
            // WM_SIZE also arrives inside CreateWindowExW, before the children are made.
            if (help->titles != nullptr)
                help->Layout();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kTitlesId && HIWORD(wParam) == LBN_SELCHANGE)
                help->ShowTopic(static_cast<int>(SendMessageW(help->titles, LB_GETCURSEL, 0, 0)));
            return 0;
        case WM_DESTROY:
            // The children die with their parent, so all three handles are cleared together.
            help->window = help->titles = help->text = nullptr;
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace platform::win32
