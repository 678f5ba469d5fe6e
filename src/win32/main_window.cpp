/*
 * Hosts the main search window on Win32. MainWindow owns the window handle, the fonts, the child
 * controls built from the layout table, the row data of the three list boxes and the changes
 * window. It passes user actions to logic, which calls back through the ui::MainFace methods
 * defined here. Messages run from Procedure to Handle and Command. The list boxes and the input
 * box are subclassed, to catch a press on a row that is already chosen and to flatten pasted text.
 * Start-up has three steps: the constructor builds everything, main calls StartUp and Show, and a
 * posted message runs FinishFirstShow once the window is on screen.
 */
#include "win32/main_window.h"

#include "platform/feedback.h"
#include "platform/places.h"
#include "platform/win32/desktop.h"
#include "platform/win32/shell_calls.h"
#include "platform/windows/wide.h"
#include "text/codec.h"
#include "ui/input_rules.h"
#include "ui/layout.h"
#include "ui/start.h"
#include "ui/update.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>

namespace win32 {
namespace {

using platform::windows::Narrow;
using platform::windows::Wide;

// Window class name, registered once by the constructor.
constexpr wchar_t kWindowClass[] = L"Tovane";
// Posted by Show, so FinishFirstShow runs after the first paint.
constexpr UINT kFirstShownMessage = WM_APP + 1;
// Posted by FilesDropped, so the update starts only after the drop has ended.
constexpr UINT kDroppedMessage = WM_APP + 2;
// The timer that returns focus to Text1, kTimer1Ms after it lost focus to one of the window's own
// controls.
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kTimer1Ms = 500;

// Menu ids start at 100, below Controls::kFirstId (1000), so Command can tell menu items from
// controls.
enum MenuId : int
{
    kExit = 100,
    kUpdate,
    kBatch,
    kHelpSearch,
    kHelpJyoho,
};

const COLORREF kLinkBlue = RGB(0, 0, 255);
const COLORREF kLinkVisited = RGB(64, 0, 0);

// lists[i] is the box named kListNames[i], and ui::List values are used directly as indexes into
// lists.
constexpr std::string_view kListNames[] = {"List1", "List2", "List3"};
// Each option button and the one beside it in its frame.
constexpr std::pair<std::string_view, std::string_view> kOptionPairs[] = {{"Option1", "Option2"},
                                                                          {"Option3", "Option4"},
                                                                          {"Option5", "Option6"},
                                                                          {"Option7", "Option8"},
                                                                          {"Option9", "Option10"}};
// The order Tab goes through the controls, as on Linux.
constexpr std::string_view kTabOrder[] = {"Command1", "Text1",   "Command2", "Command4", "List3",    "List2",
                                          "List1",    "Option8", "Option7",  "Option9",  "Option10", "Option4",
                                          "Option3",  "Option6", "Option5",  "Option1",  "Option2",  "Command3"};

// wchar_t and char16_t are both 16-bit UTF-16 units on Windows, so the characters pass through
// unchanged.
std::u16string U16(std::wstring_view wide)
{
    return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}

std::wstring WideOf(std::u16string_view text)
{
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

std::wstring TextOf(HWND control)
{
    // One extra element for the terminator GetWindowTextW writes; the resize then keeps only the
    // characters it copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool Checked(HWND option)
{
    return SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TextWidth(HWND control, std::wstring_view text)
{
    HDC dc = GetDC(control);
    // Measures with the control's own font; the DC's default font would give other widths.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// The text with its middle left out where it is wider than the control: both ends show.
std::wstring ElideMiddle(HWND control, const std::wstring& text, int width)
{
    if (TextWidth(control, text) <= width)
        return text;
    // Drops one character per pass. The head keeps ceil(keep/2) characters and the tail keeps the
    // rest. For example, a 10-character text at keep 9 becomes 5 + … + 4, losing its sixth
    // character.
    std::size_t keep = text.size();
    while (keep > 0) {
        --keep;
        const std::size_t head = (keep + 1) / 2;
        std::wstring shown = text.substr(0, head) + L"…" + text.substr(text.size() - (keep - head));
        if (TextWidth(control, shown) <= width)
            return shown;
    }
    // Reached only when even the head-and-tail of nothing is too wide.
    return L"…";
}

} // namespace

// logic is built before the window exists and holds this window as its MainFace.
MainWindow::MainWindow(ui::LaunchOptions launchOptions, ui::Services platformServices,
                       platform::win32::Win32EventPump& pump)
    : services(platformServices), eventPump(pump),
      logic(std::move(launchOptions), platformServices, static_cast<ui::MainFace&>(*this))
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    static const ATOM registered = [instance] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = &MainWindow::Procedure;
        type.hInstance = instance;
        type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = kWindowClass;
        return RegisterClassExW(&type);
    }();
    (void)registered;
    // The system DPI sizes the window before it exists; it is read again once the window knows its
    // monitor.
    dpi = GetDpiForSystem();
    twipsPerPixel = ui::TwipsPerPixel(dpi);
    const std::wstring title = L"トヴァネ(Ver." + Wide(TOVANE_VERSION) + L")";
    // Files dropped on the window update the data: WS_EX_ACCEPTFILES, without loading the shell.
    window = CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                             ui::TwipsToPixels(ui::kStartWidthTwips, twipsPerPixel),
                             ui::TwipsToPixels(ui::kStartHeightTwips, twipsPerPixel), nullptr, nullptr, instance, this);
    // The monitor it opened on may have its own scale.
    dpi = GetDpiForWindow(window);
    twipsPerPixel = ui::TwipsPerPixel(dpi);
    fonts.Make(dpi);
    CreateMenuBar();
    controls.Create(window, twipsPerPixel, fonts);
    // From here on Procedure passes messages to Handle, since it waits for lists[0].hwnd.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i].hwnd = controls[kListNames[i]];
        SetWindowSubclass(lists[i].hwnd, &MainWindow::ListProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    SetWindowSubclass(controls["Text1"], &MainWindow::InputProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    // Tab goes through the controls in the order of the layout's tab list.
    HWND after = HWND_TOP;
    for (std::string_view name : kTabOrder) {
        SetWindowPos(controls[name], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = controls[name];
    }
    // Each frame's two option buttons are one group for the arrow keys.
    for (auto [first, second] : kOptionPairs) {
        // WS_GROUP goes on whichever button of the pair comes first in z-order. The arrow keys
        // then move between the two and stop at the next group.
        HWND leading =
            GetNextWindow(controls[first], GW_HWNDPREV) == controls[second] ? controls[second] : controls[first];
        SetWindowLongPtrW(leading, GWL_STYLE, GetWindowLongPtrW(leading, GWL_STYLE) | WS_GROUP);
    }
    CreateTooltips();
    // Checks the option buttons from the copy form kept from the last run.
    SetCopyForm(logic.Options().kept.copyForm);
    SetFocus(controls["Command1"]);
}

MainWindow::~MainWindow()
{
    // Clearing USERDATA first makes Procedure send the destroy messages to DefWindowProcW, not to
    // Handle on an object already being torn down.
    if (window != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void MainWindow::CreateMenuBar()
{
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, kExit, L"終了(&X)");
    AppendMenuW(bar, MF_STRING, kUpdate, L"データ更新(&U)");
    AppendMenuW(bar, MF_STRING, kBatch, L"一括変換(&B)");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, kHelpSearch, L"ﾄﾋﾟｯｸの検索(&S)");
    AppendMenuW(help, MF_STRING, kHelpJyoho, L"更新情報(&J)");
    // ヘルプ stands apart at the right end of the bar.
    AppendMenuW(bar, MF_POPUP | MF_RIGHTJUSTIFY, reinterpret_cast<UINT_PTR>(help), L"ヘルプ(&H)");
    SetMenu(window, bar);
}

void MainWindow::CreateTooltips()
{
    // A single tooltip window serves every control. TTM_SETMAXTIPWIDTH turns on line wrapping, so
    // long texts break at that width.
    tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, 4096);
    const auto add = [this](HWND control, const wchar_t* text) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND: uId is the control itself. TTF_SUBCLASS: the tooltip watches that
        // control's mouse moves without help from this window.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    // Static so the texts outlive this call. The reserve keeps emplace_back from moving strings
    // whose c_str a tool already holds, as long as no more than ui::Controls().size() are added.
    static std::vector<std::wstring> texts; // the tool keeps pointing at its text
    texts.reserve(ui::Controls().size());
    for (const ui::ControlPlace& entry : ui::Controls())
        if (!entry.tooltip.empty())
            add(controls[entry.name], texts.emplace_back(Wide(entry.tooltip)).c_str());
    // A list's tooltip is the row under the pointer, where the list cuts it; the panel's folder
    // and the link, which may show only in part, have the whole as theirs.
    for (ListRows& rows : lists)
        add(rows.hwnd, LPSTR_TEXTCALLBACKW);
    add(controls["Label2"], LPSTR_TEXTCALLBACKW);
    add(controls["Label3"], LPSTR_TEXTCALLBACKW);
}

void MainWindow::Show(int showCommand)
{
    // UpdateWindow paints at once, so the posted kFirstShownMessage arrives after a painted
    // window.
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    PostMessageW(window, kFirstShownMessage, 0, 0);
}

void MainWindow::FinishFirstShow()
{
    // Runs once, however many times the message arrives.
    if (firstShown)
        return;
    firstShown = true;
    // The labels are filled here, when their final sizes are known, and filled again on a DPI
    // change.
    ShowLinkAddress();
    ShowUpdateInstructions();
    logic.FirstShown();
    // The launch options decide whether a list file was asked for at start; the list window then
    // explains where to go instead.
    if (ui::ListFileAtStart(logic.Options()))
        OpenListWindow();
}

void MainWindow::OpenListWindow()
{
    services.feedback.ShowMessage("一括変換のウィンドウは Windows 版にはまだありません。一覧の変換には "
                                  "tovane-cli.exe convert を使って下さい。");
}

void MainWindow::ShowLinkAddress()
{
    HWND link = controls["Label3"];
    RECT inside;
    GetClientRect(link, &inside);
    const std::wstring address = Wide(logic.Options().downloadPageAddress);
    // The address is shortened in the middle to the label's client width; the tooltip shows all of
    // it.
    SetWindowTextW(link, ElideMiddle(link, address, inside.right).c_str());
}

void MainWindow::ShowUpdateInstructions()
{
    HWND label = controls["Label2"];
    RECT inside;
    GetClientRect(label, &inside);
    const std::string& folder = logic.Options().programFolder;
    const std::wstring shown = Wide(ui::ShortFolder(folder, platform::AccountHome()));
    std::wstring text;
    // Each \n becomes \r\n for the multi-line static control.
    for (wchar_t c : Wide(ui::InstructionsText())) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    // The folder goes on its own last line, shortened relative to the account's home folder and
    // elided to the label's width.
    text += L"\r\n" + ElideMiddle(label, shown, inside.right);
    SetWindowTextW(label, text.c_str());
}

MainWindow::ListRows& MainWindow::RowsOf(ui::List list)
{
    return lists[static_cast<std::size_t>(list)];
}

const MainWindow::ListRows& MainWindow::RowsOf(ui::List list) const
{
    return lists[static_cast<std::size_t>(list)];
}

// nullptr for any window that is not one of the three lists.
MainWindow::ListRows* MainWindow::RowsOf(HWND list)
{
    for (ListRows& rows : lists)
        if (rows.hwnd == list)
            return &rows;
    return nullptr;
}

void MainWindow::ClearList(ui::List list)
{
    ListRows& rows = RowsOf(list);
    SendMessageW(rows.hwnd, LB_RESETCONTENT, 0, 0);
    rows.bytes.clear();
    rows.whole.clear();
    // -1 in both means no row has been reported or pressed, so the next pick is reported.
    rows.reported = -1;
    rows.pressedOn = -1;
}

// The CP932 bytes are kept for logic to read back; the box shows them decoded. wholeText is the
// tooltip text, and when it is empty the bytes are used.
void MainWindow::AddRow(ui::List list, std::string_view cp932, std::string_view wholeText)
{
    ListRows& rows = RowsOf(list);
    const std::wstring text = WideOf(text::ToUtf16(cp932));
    SendMessageW(rows.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    rows.bytes.emplace_back(cp932);
    rows.whole.emplace_back(wholeText);
}

int MainWindow::RowCount(ui::List list) const
{
    return static_cast<int>(RowsOf(list).bytes.size());
}

std::string MainWindow::RowBytes(ui::List list, int row) const
{
    const ListRows& rows = RowsOf(list);
    // An index outside the list gives an empty string.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.bytes.size())
        return {};
    return rows.bytes[static_cast<std::size_t>(row)];
}

int MainWindow::SelectedRow(ui::List list) const
{
    const LRESULT row = SendMessageW(RowsOf(list).hwnd, LB_GETCURSEL, 0, 0);
    return row == LB_ERR ? -1 : static_cast<int>(row);
}

void MainWindow::SelectRow(ui::List list, int row)
{
    ListRows& rows = RowsOf(list);
    // A row out of range, negative included, clears the selection through LB_SETCURSEL with -1.
    if (row < 0 || row >= RowCount(list))
        row = -1;
    const int before = SelectedRow(list);
    SendMessageW(rows.hwnd, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // As a user's pick: a changed selection is reported.
    if (row != before)
        ReportPick(list);
}

// reported is updated before logic is called, so the LBN_SELCHANGE for the same row does not
// report it twice.
void MainWindow::ReportPick(ui::List list)
{
    ListRows& rows = RowsOf(list);
    rows.reported = SelectedRow(list);
    switch (list) {
    case ui::List::Prefectures:
        logic.PrefecturePicked();
        break;
    case ui::List::Cities:
        logic.CityPicked();
        break;
    case ui::List::Towns:
        logic.TownClicked();
        break;
    }
}

void MainWindow::SetScrollWidth(ui::List list, int pixels)
{
    ListRows& rows = RowsOf(list);
    // Negative widths become 0. The value is kept so DpiChanged can scale it.
    rows.extent = std::max(0, pixels);
    SendMessageW(rows.hwnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(rows.extent), 0);
}

void MainWindow::ShowLastRowAtTop(ui::List list)
{
    const int count = RowCount(list);
    // The box scrolls so the last row is as near the top as the box allows.
    if (count > 0)
        SendMessageW(RowsOf(list).hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

// Gives the tooltip text of a row only when the box cuts it. The text is empty when the row fits
// wholly, and then no tip shows.
std::wstring MainWindow::CutRowText(const ListRows& rows, int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows.bytes.size())
        return {};
    const std::string& whole = rows.whole[static_cast<std::size_t>(row)];
    const std::wstring text = WideOf(text::ToUtf16(whole.empty() ? rows.bytes[static_cast<std::size_t>(row)] : whole));
    RECT inside;
    GetClientRect(rows.hwnd, &inside);
    // A list box draws its text two pixels in from the row's edge, which scrolls sideways.
    const int left = 2 - GetScrollPos(rows.hwnd, SB_HORZ);
    const int right = left + TextWidth(rows.hwnd, text);
    if (left >= 0 && right <= inside.right)
        return {};
    return text;
}

std::u16string MainWindow::InputText() const
{
    return U16(TextOf(controls["Text1"]));
}

void MainWindow::SetInputText(const std::u16string& text)
{
    SetWindowTextW(controls["Text1"], WideOf(text).c_str());
}

void MainWindow::FocusInput()
{
    SetFocus(controls["Text1"]);
}

lookup::CopyOptions MainWindow::CopyForm() const
{
    lookup::CopyOptions form;
    // Option1 checked means the code is copied without its address.
    form.copyAddress = !Checked(controls["Option1"]);
    form.fullWidth = Checked(controls["Option3"]);
    form.withDash = Checked(controls["Option6"]);
    form.withPrefecture = Checked(controls["Option7"]);
    form.withBlanks = Checked(controls["Option9"]);
    return form;
}

// Sets exactly one button of each pair, the first name given being the checked one.
void MainWindow::SetCopyForm(const lookup::CopyOptions& form)
{
    const auto check = [this](std::string_view on, std::string_view off) {
        SendMessageW(controls[on], BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(controls[off], BM_SETCHECK, BST_UNCHECKED, 0);
    };
    form.copyAddress ? check("Option2", "Option1") : check("Option1", "Option2");
    form.fullWidth ? check("Option3", "Option4") : check("Option4", "Option3");
    form.withDash ? check("Option6", "Option5") : check("Option5", "Option6");
    form.withPrefecture ? check("Option7", "Option8") : check("Option8", "Option7");
    form.withBlanks ? check("Option9", "Option10") : check("Option10", "Option9");
}

void MainWindow::ShowCopyForm(const lookup::CopyOptions& form)
{
    SetCopyForm(form);
    ShowFormatFrame();
}

void MainWindow::ShowFormatFrame()
{
    // Option2 checked hides Frame2 and shows Frame5; otherwise the other way round.
    const bool address = Checked(controls["Option2"]);
    // Both stand in one place, whichever shows.
    controls.Place("Frame2", ui::kFormatFramePlace);
    controls.Place("Frame5", ui::kFormatFramePlace);
    // The frame to hide is hidden first, so the two never show together in the one place.
    controls.Show(address ? "Frame2" : "Frame5", false);
    controls.Show(address ? "Frame5" : "Frame2", true);
}

// BS_RADIOBUTTON does not check itself, so a click checks its button and clears its partner here.
void MainWindow::OptionClicked(std::string_view name)
{
    for (auto [first, second] : kOptionPairs) {
        if (name != first && name != second)
            continue;
        SendMessageW(controls[name], BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(controls[name == first ? second : first], BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // Only the first pair changes which format frame applies.
    if (name == "Option1" || name == "Option2")
        ShowFormatFrame();
}

void MainWindow::EnableRebuildButton(bool enabled)
{
    EnableWindow(controls["Command3"], enabled ? TRUE : FALSE);
}

// The width and height the frame and menu add to the client area at the window's DPI. Kept places
// are client sizes and are converted with it.
SIZE MainWindow::FrameExtra() const
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::PlaceAtStart(const std::optional<ui::WindowPlace>& kept)
{
    // Collects the work area of each monitor, so PlaceOnScreens can tell whether the kept place
    // still shows.
    if (kept) {
        std::vector<ui::WindowPlace> areas;
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info)) {
                    const RECT& work = info.rcWork;
                    reinterpret_cast<std::vector<ui::WindowPlace>*>(found)->push_back(
                        {work.left, work.top, work.right - work.left, work.bottom - work.top});
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&areas));
        if (const std::optional<ui::WindowPlace> place = ui::PlaceOnScreens(*kept, areas)) {
            const SIZE extra = FrameExtra();
            // The kept size is the client's; the frame's size is added back to get the outer size.
            SetWindowPos(window, nullptr, place->left, place->top, place->width + extra.cx, place->height + extra.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
    // Without a kept place, or when it no longer fits the screens, the window takes the start
    // size.
    PlaceWindow(ui::kStartWidthTwips, ui::kStartHeightTwips);
}

void MainWindow::PlaceWindow(int outerWidthTwips, int outerHeightTwips)
{
    // The outer size is the frame's, which Windows knows before the first show.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Sizes the window in pixels at the current DPI and puts it at the top-left corner of its
    // monitor's work area.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    SetWindowPos(window, nullptr, info.rcWork.left, info.rcWork.top, ui::TwipsToPixels(outerWidthTwips, twipsPerPixel),
                 ui::TwipsToPixels(outerHeightTwips, twipsPerPixel), SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::SetOuterHeight(int outerHeightTwips)
{
    RECT outer;
    GetWindowRect(window, &outer);
    // Keeps the width and position and changes the height only.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, ui::TwipsToPixels(outerHeightTwips, twipsPerPixel),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

std::optional<ui::WindowPlace> MainWindow::CurrentPlace() const
{
    // Nothing before the first show, so no place is kept from a window that never appeared.
    if (!firstShown)
        return std::nullopt;
    // The normal place, where the window is minimised or maximised.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return std::nullopt;
    const RECT& normal = placement.rcNormalPosition;
    const SIZE extra = FrameExtra();
    // The frame is taken off, so the place is in client sizes, as PlaceAtStart expects.
    return ui::WindowPlace{normal.left, normal.top, normal.right - normal.left - extra.cx,
                           normal.bottom - normal.top - extra.cy};
}

void MainWindow::CloseSoon()
{
    // Posted, so the close runs after the current command has returned.
    PostMessageW(window, WM_CLOSE, 0, 0);
}

void MainWindow::ShowChanges(const ui::ChangeList& changes)
{
    // One changes window, made on first use and reused, to which each Show gives new rows.
    if (!changesWindow)
        changesWindow = std::make_unique<ChangesWindow>(window, services.clipboard);
    changesWindow->Show(changes);
}

void MainWindow::DpiChanged(UINT newDpi, const RECT& suggested)
{
    const UINT oldDpi = dpi;
    dpi = newDpi;
    twipsPerPixel = ui::TwipsPerPixel(dpi);
    fonts.Make(dpi);
    controls.Rescale(twipsPerPixel, fonts);
    // List extents scale with the DPI. For example, 300 pixels at 96 DPI becomes 450 at 144.
    for (ListRows& rows : lists)
        SetScrollWidth(static_cast<ui::List>(&rows - lists.data()),
                       MulDiv(rows.extent, static_cast<int>(newDpi), static_cast<int>(oldDpi)));
    // The rectangle WM_DPICHANGED suggests for the new DPI.
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Before the first show, these labels are still empty, and FinishFirstShow fills them.
    if (firstShown) {
        ShowLinkAddress();
        ShowUpdateInstructions();
    }
    InvalidateRect(window, nullptr, TRUE);
}

void MainWindow::FilesDropped(HDROP drop)
{
    // The shell functions are looked up at run time through ShellCall. When a lookup fails, no
    // paths are read and the drop is not finished.
    auto* query = platform::win32::ShellCall<UINT WINAPI(HDROP, UINT, LPWSTR, UINT)>(L"shell32.dll", "DragQueryFileW");
    auto* finish = platform::win32::ShellCall<void WINAPI(HDROP)>(L"shell32.dll", "DragFinish");
    std::vector<std::string> paths;
    if (query != nullptr) {
        // An index of 0xFFFFFFFF asks for the number of dropped files.
        const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The first call gives the path's length without the terminator, so one more element
            // makes room for it.
            std::wstring path(query(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(query(drop, i, path.data(), static_cast<UINT>(path.size())));
            paths.push_back(Narrow(path));
        }
    }
    if (finish != nullptr)
        finish(drop);
    // Only dropped files that make an update are kept; anything else leaves this empty and posts
    // nothing.
    droppedSources = ui::DroppedSources(paths);
    // The program the files came from waits for the drop to end; the update runs after it.
    if (!droppedSources.empty())
        PostMessageW(window, kDroppedMessage, 0, 0);
}

void MainWindow::PaintClientEdge()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT inside;
    GetClientRect(window, &inside);
    // The etched line under the menu bar: shadow, then highlight.
    const int second = ui::TwipsToPixels(10, twipsPerPixel);
    // Two one-pixel lines: the shadow at the top edge and the highlight 10 twips below it.
    for (auto [y, colour] : {std::pair{0, COLOR_BTNSHADOW}, std::pair{second, COLOR_BTNHIGHLIGHT}}) {
        RECT line{0, y, inside.right, y + 1};
        FillRect(dc, &line, GetSysColorBrush(colour));
    }
    EndPaint(window, &paint);
}

bool MainWindow::PreTranslate(MSG& message)
{
    // Only key-downs in this window or its children; true means the key is used up.
    if (message.message != WM_KEYDOWN || (message.hwnd != window && !IsChild(window, message.hwnd)))
        return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Enter without modifiers: in Text1 it searches; on a button it clicks that button, not
    // IsDialogMessageW's default button.
    if (message.wParam == VK_RETURN && !control && !shift && !alt) {
        if (message.hwnd == controls["Text1"]) {
            logic.Search(lookup::SearchAsked::Enter);
            return true; // Enter never reaches the box
        }
        for (std::string_view button : {"Command1", "Command2", "Command3", "Command4"})
            if (message.hwnd == controls[button]) {
                SendMessageW(message.hwnd, BM_CLICK, 0, 0);
                return true;
            }
    }
    // Copying from the list copies what コピー copies, not the row as the list holds it.
    if (message.hwnd == controls["List3"] && control && !alt &&
        (message.wParam == 'C' || message.wParam == VK_INSERT)) {
        // Ctrl+C and Ctrl+Insert in List3 go to the same copy as Command1.
        logic.Copy();
        return true;
    }
    return false;
}

void MainWindow::Command(int id, int notification)
{
    // Menu ids come first; any other id is looked up as a control.
    switch (id) {
    case kExit:
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    case kUpdate:
        logic.UpdateFromChooser();
        return;
    case kBatch:
        OpenListWindow();
        return;
    case kHelpSearch:
        logic.ShowHelpTopics();
        return;
    case kHelpJyoho:
        logic.ShowUpdateInformation();
        return;
    default:
        break;
    }
    const std::string_view name = controls.NameOf(id);
    // Ids outside the controls, and other menu ids, are ignored.
    if (name.empty())
        return;
    if (name.starts_with("Option") && notification == BN_CLICKED) {
        OptionClicked(name);
    } else if (name == "Command1" && notification == BN_CLICKED) {
        logic.Copy();
    } else if (name == "Command2" && notification == BN_CLICKED) {
        logic.Search(lookup::SearchAsked::NumberButton);
    } else if (name == "Command3" && notification == BN_CLICKED) {
        logic.UpdateFromDataFolder();
    } else if (name == "Command4" && notification == BN_CLICKED) {
        logic.Search(lookup::SearchAsked::AddressButton);
    } else if (name == "Label3" && notification == STN_CLICKED) {
        linkVisited = true;
        InvalidateRect(controls["Label3"], nullptr, TRUE);
        SetOuterHeight(ui::kLinkReleasedHeightTwips);
        logic.OpenDownloadPage();
    } else if (name == "Text1" && notification == EN_SETFOCUS) {
        // The input box has the focus again, so a waiting return is dropped.
        KillTimer(window, kTimer1);
    } else if (name == "Text1" && notification == EN_KILLFOCUS) {
        // The focus comes back to the input box from the window's own controls.
        SetTimer(window, kTimer1, kTimer1Ms, nullptr);
    } else if (notification == LBN_SELCHANGE) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (name == kListNames[i] && SelectedRow(static_cast<ui::List>(i)) != lists[i].reported)
                ReportPick(static_cast<ui::List>(i));
    }
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The tooltip asks for the text of a callback tool at the moment it shows.
        if (header->hwndFrom == tooltips && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            const auto tool = reinterpret_cast<HWND>(header->idFrom);
            if (ListRows* rows = RowsOf(tool)) {
                // Kept in the row data, so the pointer given to the tooltip stays valid after this
                // returns.
                rows->tipText = CutRowText(*rows, rows->tipRow);
                info->lpszText = rows->tipText.data();
            } else if (tool == controls["Label2"] || tool == controls["Label3"]) {
                // The label's tooltip holds the whole folder or address, where the label may show
                // only part of it.
                panelTip = Wide(tool == controls["Label2"] ? ui::DisplayedFolder(logic.Options().programFolder)
                                                           : logic.Options().downloadPageAddress);
                info->lpszText = panelTip.data();
            }
            return 0;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels, frames and option buttons on the window's face colour; the link in its own.
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Only the link gets its own text colour, blue or the visited colour.
        if (reinterpret_cast<HWND>(lParam) == controls["Label3"])
            SetTextColor(dc, linkVisited ? kLinkVisited : kLinkBlue);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        // The face-colour brush paints the control's background; TRANSPARENT leaves the text's
        // background unpainted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_TIMER:
        if (wParam == kTimer1) {
            KillTimer(window, kTimer1);
            // Only from the window's own controls: the menu, a dialog or another window keep it.
            HWND focus = GetFocus();
            // Moves the focus only when it is on another child of this window.
            if (focus != nullptr && IsChild(window, focus) && focus != controls["Text1"])
                SetFocus(controls["Text1"]);
            return 0;
        }
        break;
    case WM_PAINT:
        PaintClientEdge();
        return 0;
    case WM_SETCURSOR:
        // The hourglass shows while the event pump reports a command is running.
        if (eventPump.Busy()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SIZE:
        // Any resize turns the link back to its unvisited colour; the message then goes on to
        // DefWindowProcW.
        if (linkVisited) {
            linkVisited = false;
            InvalidateRect(controls["Label3"], nullptr, TRUE);
        }
        break;
    case WM_DPICHANGED:
        // HIWORD(wParam) is the new DPI on the Y axis; lParam points to the suggested window
        // rectangle.
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DROPFILES:
        FilesDropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case kDroppedMessage: {
        // The sources are taken out first, so a drop during the update can fill droppedSources
        // again.
        const std::vector<std::string> sources = std::move(droppedSources);
        droppedSources.clear();
        logic.UpdateFromFiles(sources);
        return 0;
    }
    case kFirstShownMessage:
        FinishFirstShow();
        return 0;
    case WM_QUERYENDSESSION:
        // TRUE lets the session end.
        return TRUE;
    case WM_ENDSESSION:
        // The session ends the program without a close: the positions and settings are kept now.
        if (wParam)
            logic.ShutDown();
        return 0;
    case WM_CLOSE:
        // logic may refuse while a command runs; the window stays open then.
        if (!logic.CloseRequested())
            return 0; // a command runs; the window closes when it has ended
        if (changesWindow)
            changesWindow->Close();
        // The changes window closes and logic shuts down before the main window is destroyed.
        logic.ShutDown();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        window = nullptr;
        // Ends the message loop in main with exit code 0.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window handle is stored at the first message, before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Before the controls exist, the messages of the window's making are the system's own.
    if (self == nullptr || self->lists[0].hwnd == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Reached only after the constructor has set lists[0].hwnd.
    return self->Handle(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::ListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data)
{
    auto* self = reinterpret_cast<MainWindow*>(data);
    ListRows* rows = self->RowsOf(hwnd);
    const auto rowAt = [hwnd](LPARAM point) {
        const LRESULT found = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, point);
        // LB_ITEMFROMPOINT sets the high word when the point lies outside the rows; that counts as
        // no row (-1).
        return HIWORD(found) != 0 ? -1 : static_cast<int>(LOWORD(found));
    };
    switch (message) {
    case WM_LBUTTONDOWN: {
        const LRESULT selected = SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
        // Records the press only when it lands on the row that is already selected.
        rows->pressedOn =
            selected != LB_ERR && rowAt(lParam) == static_cast<int>(selected) ? static_cast<int>(selected) : -1;
        break;
    }
    case WM_LBUTTONUP: {
        // The default handling runs first, so the selection below is what the click left.
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        // The row that was already chosen, pressed again: reported again (a town copies again).
        if (rows->pressedOn >= 0 && rowAt(lParam) == rows->pressedOn &&
            SendMessageW(hwnd, LB_GETCURSEL, 0, 0) == rows->pressedOn) {
            rows->pressedOn = -1;
            self->ReportPick(static_cast<ui::List>(rows - self->lists.data()));
        }
        rows->pressedOn = -1;
        return result;
    }
    case WM_MOUSEMOVE:
        // When the pointer reaches another row, the tooltip is closed, so it asks again for that
        // row's text.
        if (const int row = rowAt(lParam); row != rows->tipRow) {
            rows->tipRow = row;
            SendMessageW(self->tooltips, TTM_POP, 0, 0);
        }
        break;
    case WM_NCDESTROY:
        // The subclass is removed as the list is destroyed.
        RemoveWindowSubclass(hwnd, &MainWindow::ListProcedure, 1);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::InputProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // Every paste goes through here: the text is read as Unicode, passed through ui::OneLine and
    // put in place of the selection, with undo. When no text can be read, nothing is pasted.
    if (message == WM_PASTE) {
        // A line copied from a file or a cell brings its line break and tabs: the box takes the
        // text without them, where a one-line box would keep only its first line.
        if (HWND owner = GetAncestor(hwnd, GA_ROOT);
            IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(owner)) {
            std::wstring text;
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
                if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = wide;
                    GlobalUnlock(data);
                }
            CloseClipboard();
            const std::wstring oneLine = WideOf(ui::OneLine(U16(text)));
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(oneLine.c_str()));
        }
        return 0;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, &MainWindow::InputProcedure, 1);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace win32
