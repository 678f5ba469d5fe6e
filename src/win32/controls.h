#pragma once

#include "ui/layout.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace win32 {

// The fonts of the layout at one DPI: the fixed-pitch font is MS Gothic where Windows has it, else
// the first Japanese fixed-pitch face that is installed (IPAGothic under Wine); the proportional
// one likewise.
class Fonts
{
public:
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();
    void Make(UINT dpi);
    HFONT Of(ui::FontKind kind) const;

private:
    void Release();
    HFONT made[5] = {};
};

// The face names installed, of the ones we ask for; chosen once per run.
const std::wstring& FixedPitchFace();
const std::wstring& ProportionalFace();

// The layout table's controls as child windows of the main window. Frames are no containers in
// Win32 (a control inside one would send its notifications to the frame): every control is a
// child of the window, placed at its parents' offsets added up, and a frame shown or hidden takes
// the controls inside it along.
class Controls
{
public:
    static constexpr int kFirstId = 1000;

    void Create(HWND window, int twipsPerPixel, const Fonts& fonts);
    HWND operator[](std::string_view name) const;
    // The layout's name of a control id; empty for another id.
    std::string_view NameOf(int id) const;
    // Moves a control (relative to its parent, in twips) and what lies inside it.
    void Place(std::string_view name, const ui::TwipsRect& place);
    // Shows or hides a control and what lies inside it.
    void Show(std::string_view name, bool shown);
    // Everything placed and given its font again, at a new DPI.
    void Rescale(int twipsPerPixel, const Fonts& fonts);

private:
    struct Control
    {
        const ui::ControlPlace* entry;
        HWND hwnd;
        int parent; // index, -1 for the client area
        ui::TwipsRect place;
    };
    int IndexOf(std::string_view name) const;
    void Move(int index);
    bool Inside(int index, int ancestor) const;

    std::vector<Control> controls;
    int twipsPerPixel = 15;
};

} // namespace win32
