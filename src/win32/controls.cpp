/*
 * Turns the layout table from ui::Controls into Win32 child windows and picks the Japanese fonts
 * they use. Create makes one child per table entry, in table order, and gives the nth the id
 * kFirstId + n, so NameOf can map a WM_COMMAND id back to a layout name. Each control records the
 * index of its parent. Move adds the twips offsets up that chain and converts the sum to pixels.
 * Place and Show act on a control and on every control whose chain reaches it. Fonts keeps five
 * HFONTs indexed by ui::FontKind; on a DPI change they are made again, then passed to Rescale.
 */
#include "win32/controls.h"

#include "platform/windows/wide.h"

#include <commctrl.h>
#include <set>

namespace win32 {
namespace {

// Lists every font family the screen knows in the Shift-JIS character set. The set keeps one copy
// of each name, however often it is reported.
std::set<std::wstring> InstalledJapaneseFaces()
{
    std::set<std::wstring> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            reinterpret_cast<std::set<std::wstring>*>(found)->insert(font->lfFaceName);
            // Returning 1 lets the enumeration go on through all families.
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

std::wstring FirstInstalled(std::initializer_list<const wchar_t*> candidates)
{
    // Enumerated once per process, on the first call, and shared by both face lookups.
    static const std::set<std::wstring> installed = InstalledJapaneseFaces();
    for (const wchar_t* face : candidates)
        if (installed.count(face) != 0)
            return face;
    // None installed: the first name, which the font mapper matches as best it can.
    return *candidates.begin();
}

// A negative lfHeight asks for that character height in pixels, rounded from points × dpi / 72.
// For example, 9 pt at 96 DPI gives -12 and 11.25 pt gives -15.
HFONT MakeFont(const std::wstring& face, double points, UINT dpi, bool underline = false)
{
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(points * dpi / 72.0 + 0.5);
    font.lfWeight = FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    // Copies at most LF_FACESIZE characters, terminator included.
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

int Pixels(int twips, int twipsPerPixel)
{
    return ui::TwipsToPixels(twips, twipsPerPixel);
}

} // namespace

const std::wstring& FixedPitchFace()
{
    // A function-local static, so the choice is made on the first call and kept for the run.
    static const std::wstring face = FirstInstalled({L"ＭＳ ゴシック", L"MS Gothic", L"IPAゴシック", L"IPAGothic",
                                                     L"VL ゴシック", L"VL Gothic", L"Noto Sans Mono CJK JP"});
    return face;
}

const std::wstring& ProportionalFace()
{
    static const std::wstring face = FirstInstalled({L"ＭＳ Ｐゴシック", L"MS PGothic", L"IPAPゴシック", L"IPAPGothic",
                                                     L"VL Pゴシック", L"VL PGothic", L"Noto Sans CJK JP"});
    return face;
}

Fonts::~Fonts()
{
    Release();
}

void Fonts::Release()
{
    // Each slot goes back to nullptr, so Make can run again and the destructor frees nothing
    // twice.
    for (HFONT& font : made) {
        if (font != nullptr)
            DeleteObject(font);
        font = nullptr;
    }
}

void Fonts::Make(UINT dpi)
{
    // The old fonts are deleted first. A caller must give the controls the new ones, as Rescale
    // does, before they draw again.
    Release();
    // FontKind values are used as indexes into made[5], so there must be no more than five kinds.
    made[static_cast<int>(ui::FontKind::Window)] = MakeFont(ProportionalFace(), 9, dpi);
    made[static_cast<int>(ui::FontKind::Options)] = MakeFont(FixedPitchFace(), 9, dpi);
    made[static_cast<int>(ui::FontKind::Lists)] = MakeFont(FixedPitchFace(), 12, dpi);
    made[static_cast<int>(ui::FontKind::Input)] = MakeFont(ProportionalFace(), 11.25, dpi);
    made[static_cast<int>(ui::FontKind::Link)] = MakeFont(ProportionalFace(), 9, dpi, true);
}

HFONT Fonts::Of(ui::FontKind kind) const
{
    return made[static_cast<int>(kind)];
}

// Must run once, on an empty list: ids come from positions in controls.
void Controls::Create(HWND window, int perPixel, const Fonts& fonts)
{
    twipsPerPixel = perPixel;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Takes the address of each table entry, so the table that ui::Controls returns must live as
    // long as this object.
    for (const ui::ControlPlace& entry : ui::Controls()) {
        const std::wstring caption = platform::windows::Wide(entry.caption);
        const wchar_t* type = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD extended = 0;
        switch (entry.kind) {
        case ui::ControlKind::Frame:
            type = L"BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ui::ControlKind::Option:
            // Each frame's two buttons are one group for the arrow keys; the window checks them.
            type = L"BUTTON";
            style |= BS_RADIOBUTTON | WS_TABSTOP;
            break;
        case ui::ControlKind::Button:
            type = L"BUTTON";
            style |= BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
            break;
        case ui::ControlKind::TextBox:
            type = L"EDIT";
            style |= ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
            extended = WS_EX_CLIENTEDGE;
            break;
        case ui::ControlKind::List:
            type = L"LISTBOX";
            style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP | WS_GROUP;
            extended = WS_EX_CLIENTEDGE;
            break;
        case ui::ControlKind::Label:
            // SS_NOTIFY: the pointer reaches it, for its tooltip.
            style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
            break;
        case ui::ControlKind::Link:
            style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
            break;
        case ui::ControlKind::Shape:
            // Created hidden; Show can bring it up along with its parent.
            style = (style & ~WS_VISIBLE) | SS_GRAYFRAME;
            break;
        }
        // Only controls made earlier are searched, so a parent must come before its children in
        // the table. An unknown parent gives -1, and the control sits in the client area.
        int parent = entry.parent.empty() ? -1 : IndexOf(entry.parent);
        // For example, the fourth entry gets id 1003.
        const int id = kFirstId + static_cast<int>(controls.size());
        HWND hwnd = CreateWindowExW(extended, type, caption.c_str(), style, 0, 0, 0, 0, window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        // The starting check from the table; the main window then sets all of these again from the
        // kept copy form.
        if (entry.kind == ui::ControlKind::Option && entry.checked)
            SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        controls.push_back({&entry, hwnd, parent, entry.place});
    }
    // Gives every control its font and its place in pixels.
    Rescale(perPixel, fonts);
    // A frame lies under what it holds: every frame below the other controls, an outer one below
    // the frames inside it.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (it->entry->kind == ui::ControlKind::Frame)
            SetWindowPos(it->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int Controls::IndexOf(std::string_view name) const
{
    // Linear search; when names repeat, the first entry wins.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].entry->name == name)
            return static_cast<int>(i);
    return -1;
}

HWND Controls::operator[](std::string_view name) const
{
    const int index = IndexOf(name);
    // nullptr for a name not in the layout.
    return index < 0 ? nullptr : controls[static_cast<std::size_t>(index)].hwnd;
}

std::string_view Controls::NameOf(int id) const
{
    const int index = id - kFirstId;
    if (index < 0 || static_cast<std::size_t>(index) >= controls.size())
        return {};
    return controls[static_cast<std::size_t>(index)].entry->name;
}

bool Controls::Inside(int index, int ancestor) const
{
    // Walks up from the control's parent, so a control is never Inside itself, and a top-level
    // control (-1) is inside nothing.
    for (int at = controls[static_cast<std::size_t>(index)].parent; at >= 0;
         at = controls[static_cast<std::size_t>(at)].parent)
        if (at == ancestor)
            return true;
    return false;
}

void Controls::Move(int index)
{
    const Control& control = controls[static_cast<std::size_t>(index)];
    int left = control.place.left;
    int top = control.place.top;
    // Adds up offsets along the chain. For example, a control at (120,240) inside a frame at
    // (600,1200) lands at (720,1440) twips, which is (48,96) pixels at 15 twips per pixel.
    for (int at = control.parent; at >= 0; at = controls[static_cast<std::size_t>(at)].parent) {
        left += controls[static_cast<std::size_t>(at)].place.left;
        top += controls[static_cast<std::size_t>(at)].place.top;
    }
    SetWindowPos(control.hwnd, nullptr, Pixels(left, twipsPerPixel), Pixels(top, twipsPerPixel),
                 Pixels(control.place.width, twipsPerPixel), Pixels(control.place.height, twipsPerPixel),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Controls::Place(std::string_view name, const ui::TwipsRect& place)
{
    const int index = IndexOf(name);
    // An unknown name is ignored.
    if (index < 0)
        return;
    controls[static_cast<std::size_t>(index)].place = place;
    // Everything inside moves too, because its window position is built from this control's
    // offsets.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (static_cast<int>(i) == index || Inside(static_cast<int>(i), index))
            Move(static_cast<int>(i));
}

void Controls::Show(std::string_view name, bool shown)
{
    const int index = IndexOf(name);
    if (index < 0)
        return;
    // SW_SHOWNA shows without activating. Showing also brings up children that were hidden before,
    // such as a Shape.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (static_cast<int>(i) == index || Inside(static_cast<int>(i), index))
            ShowWindow(controls[i].hwnd, shown ? SW_SHOWNA : SW_HIDE);
}

void Controls::Rescale(int perPixel, const Fonts& fonts)
{
    twipsPerPixel = perPixel;
    // Fonts go first, then places; every control is repainted only once all have moved.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SendMessageW(controls[i].hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Of(controls[i].entry->font)), FALSE);
        Move(static_cast<int>(i));
    }
    for (const Control& control : controls)
        InvalidateRect(control.hwnd, nullptr, TRUE);
}

} // namespace win32
