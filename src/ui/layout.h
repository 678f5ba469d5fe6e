#pragma once

#include "ui/twips.h"

#include <span>
#include <string_view>

// The window's controls as laid out: one row per control, created in this order.
namespace ui {

enum class ControlKind
{
    Frame,   // a frame without caption
    Option,  // an option button
    Button,  // a push button
    TextBox, // the one-line input box
    List,    // a list box
    Label,   // a text label
    Link,    // the link label
    Shape,   // the dotted rectangle
};

enum class FontKind
{
    Window,  // the window's own font: push buttons, frames, Label2
    Options, // the fixed-pitch font at 9 points
    Lists,   // the fixed-pitch font at 12 points
    Input,   // the proportional font at 11.25 points
    Link,    // the proportional font at 9 points, underlined
};

struct ControlPlace
{
    std::string_view name;
    ControlKind kind;
    std::string_view parent;  // "" for the window's client area
    std::string_view caption; // UTF-8
    TwipsRect place;          // relative to the parent
    FontKind font;
    bool checked = false; // option buttons chosen at start
    std::string_view tooltip = {};
};

// The client area as laid out, in twips.
inline constexpr int kClientWidthTwips = 8385;
inline constexpr int kClientHeightTwips = 7815;
// The outer size StartUp gives the window, and the height a click on the link leaves.
inline constexpr int kStartWidthTwips = 5880;
inline constexpr int kStartHeightTwips = 6100;
inline constexpr int kLinkReleasedHeightTwips = 6050;
// Where StartUp and the option buttons of Frame1 put the format frame that is shown.
inline constexpr TwipsRect kFormatFramePlace{3800, 580, 1800, 1600};

std::span<const ControlPlace> Controls();

// Label2's instructions (UTF-8), which the data folder's line follows.
std::string_view InstructionsText();

} // namespace ui
