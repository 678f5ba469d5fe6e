#pragma once

#include "lookup/copy.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// tovane.ini: what the user set there and what the window keeps there from one run to the next.
// Lines of key=value; '#' and ';' start comments; sections are ignored. No toolkit.
namespace ui {

// A place on the desktop in pixels: the window frame's top-left corner and the size inside it.
struct WindowPlace
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// What the window keeps across runs: the copy form chosen with the option buttons, and where the
// window stood and how large it was when it closed.
struct KeptSettings
{
    lookup::CopyOptions copyForm;
    std::optional<WindowPlace> place;
};

// Calls use(key, value) for each key=value line, in the file's order, both without blanks around.
void ForEachSetting(std::string_view fileText, const std::function<void(std::string_view, std::string_view)>& use);
// true, 1, yes, on / false, 0, no, off in any case; nothing for other text.
std::optional<bool> ParseSettingBool(std::string_view value);

inline constexpr std::string_view kCopyTakesKey = "copyTakes";                 // code | address
inline constexpr std::string_view kCodeDigitsKey = "codeDigits";               // half | full
inline constexpr std::string_view kCodeHyphenKey = "codeHyphen";               // true | false
inline constexpr std::string_view kAddressPrefectureKey = "addressPrefecture"; // true | false
inline constexpr std::string_view kAddressBlanksKey = "addressBlanks";         // true | false
inline constexpr std::string_view kWindowPlaceKey = "windowPlace";             // left,top,width,height
inline constexpr std::string_view kListWindowPlaceKey = "listWindowPlace";     // 一括変換's, the same way

// The kept keys of the file; a key that is missing or holds no value it knows keeps its default.
KeptSettings ReadKeptSettings(std::string_view fileText);

// A place written as "left,top,width,height"; nothing for any other text.
std::optional<WindowPlace> ParsePlace(std::string_view value);
std::string PlaceValue(const WindowPlace& place);
// The place under key, its last line deciding; nothing when there is none that reads as a place.
std::optional<WindowPlace> ReadPlace(std::string_view fileText, std::string_view key);

// The key=value pairs that say kept, in the order they are written.
std::vector<std::pair<std::string, std::string>> KeptSettingsValues(const KeptSettings& kept);

// The file with each given key set to its value: a line of the key gets the new value (every such
// line, where a key is there twice); a key that has no line gets one at the end. Every other line
// stays byte for byte, line ends included.
std::string WithValues(std::string_view fileText, const std::vector<std::pair<std::string, std::string>>& values);

// A kept place is used when its title bar can still be reached: its top edge lies inside one of
// the screens' available areas, with at least a hand's width of the window on that screen. Its
// size is cut to that area. Nothing when no screen shows it, or the kept size is no window's.
std::optional<WindowPlace> PlaceOnScreens(const WindowPlace& kept, std::span<const WindowPlace> availableAreas);

// Reading and writing the file.
struct SettingsFileResult
{
    bool ok = false;
    std::string text; // what was read
    int osError = 0;  // why not, when not ok
};

// The file's text; a missing file reads as empty and is no failure. A file larger than any
// settings file refuses (EFBIG), so that rewriting it never loses its end.
SettingsFileResult ReadSettingsFile(const std::string& path);

// Replaces the file with the text the safe way: the text goes to a new file beside it, which
// reaches the disk and then takes the file's name, so that a failure at any point leaves the old
// file as it was. The new file keeps the old one's permissions; a symbolic link keeps pointing to
// the file it names, which is replaced; a missing folder is made.
SettingsFileResult WriteSettingsFile(const std::string& path, std::string_view text);

} // namespace ui
