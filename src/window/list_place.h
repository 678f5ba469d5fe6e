#pragma once

#include <optional>
#include <string>

// The list window's place and size, kept as one line of tovane.ini between runs.
namespace window {

struct WindowPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr const char* kListWindowPlaceKey = "listWindowPlace";

// The place on the file's line `listWindowPlace=x,y,width,height`; nullopt when there is none or
// it does not read as four whole numbers with a width and height of at least one pixel.
std::optional<WindowPlace> ReadListWindowPlace(const std::string& fileText);

// The file's text with the place in its line: the first such line rewritten, any later one
// dropped, or a line added at the end; every other line, comment and line ending kept.
std::string WithListWindowPlace(const std::string& fileText, const WindowPlace& place);

} // namespace window
