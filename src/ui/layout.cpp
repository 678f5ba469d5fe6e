/*
 * Holds the main window's controls as one constant table of places. Controls exposes the table as
 * a span, and InstructionsText returns the update instructions that Label2 carries. Each entry
 * names a control, its kind, the frame it sits in (empty for the window itself), its caption, four
 * numbers of its place and a font. Some entries also carry a flag and a further text.
 */
#include "ui/layout.h"

#include <array>

namespace ui {
namespace {

using K = ControlKind;
using F = FontKind;

// Label2: how to update the data. The window adds the data folder's line below it.
constexpr std::string_view kInstructions =
    "郵便局からダウンロードした ken_all.zip（と jigyosyo.zip）を、メニューの「データ更新」で選ぶか、"
    "ウィンドウに落として下さい。\nデータのフォルダー：";

// A child names its frame by the frame's name string, so renaming a frame means changing each
// child's parent field as well. Every frame comes before the controls inside it, so a reader that
// goes in order always meets the parent first.
constexpr std::array kControls = {
    ControlPlace{"Frame1", K::Frame, "", "", {3800, 75, 1800, 500}, F::Window},
    ControlPlace{"Option2", K::Option, "Frame1", "住所", {900, 200, 690, 220}, F::Options},
    ControlPlace{"Option1",
                 K::Option,
                 "Frame1",
                 "番号",
                 {180, 200, 690, 240},
                 F::Options,
                 true,
                 "クリックするとクリップボードにコピーされます"},
    ControlPlace{"Frame2", K::Frame, "", "", {3800, 580, 1800, 1600}, F::Window},
    ControlPlace{"Frame3", K::Frame, "Frame2", "", {150, 180, 1500, 540}, F::Window},
    ControlPlace{"Option4", K::Option, "Frame3", "半角", {75, 200, 690, 240}, F::Options, true},
    ControlPlace{"Option3", K::Option, "Frame3", "全角", {780, 200, 660, 240}, F::Options},
    ControlPlace{"Frame4", K::Frame, "Frame2", "", {150, 880, 1500, 540}, F::Window},
    ControlPlace{"Option6", K::Option, "Frame4", "－付", {75, 200, 690, 240}, F::Options, true},
    ControlPlace{"Option5", K::Option, "Frame4", "－無", {780, 200, 690, 240}, F::Options},
    ControlPlace{"Frame5", K::Frame, "", "", {5850, 750, 1800, 1600}, F::Window},
    ControlPlace{"Frame6", K::Frame, "Frame5", "", {140, 120, 1515, 675}, F::Window},
    ControlPlace{"Option8", K::Option, "Frame6", "府県名無", {150, 180, 1065, 210}, F::Options, true},
    ControlPlace{"Option7", K::Option, "Frame6", "府県名付", {150, 370, 1065, 250}, F::Options},
    ControlPlace{"Frame7", K::Frame, "Frame5", "", {140, 795, 1515, 690}, F::Window},
    ControlPlace{"Option10", K::Option, "Frame7", "空白なし", {150, 360, 1290, 285}, F::Options},
    ControlPlace{"Option9", K::Option, "Frame7", "市町で空白", {150, 150, 1290, 240}, F::Options, true},
    ControlPlace{"Command1", K::Button, "", "コピー(&C)", {150, 4725, 975, 390}, F::Window},
    ControlPlace{"Text1",
                 K::TextBox,
                 "",
                 "",
                 {1290, 4725, 1830, 345},
                 F::Input,
                 false,
                 "番号検索の場合は数字のみ入力して下さい"},
    ControlPlace{"Command2", K::Button, "", "番号検索", {3300, 4725, 915, 390}, F::Window},
    ControlPlace{"List1", K::List, "", "", {150, 180, 1335, 1980}, F::Lists},
    ControlPlace{"List2", K::List, "", "", {1600, 180, 2050, 1980}, F::Lists},
    ControlPlace{"List3", K::List, "", "", {150, 2325, 5445, 2220}, F::Lists},
    ControlPlace{"Command4", K::Button, "", "住所検索", {4440, 4725, 915, 390}, F::Window},
    ControlPlace{"Frame8", K::Frame, "", "", {150, 5400, 5430, 2190}, F::Window},
    ControlPlace{"Command3", K::Button, "Frame8", "郵便番号ファイル更新", {300, 750, 2100, 450}, F::Window},
    ControlPlace{"Shape1", K::Shape, "Frame8", "", {525, 1650, 4065, 315}, F::Window},
    ControlPlace{"Label2", K::Label, "Frame8", kInstructions, {2925, 300, 2205, 1380}, F::Window},
    // The link's caption is the download page's address, a setting.
    ControlPlace{"Label3", K::Link, "Frame8", "", {600, 1740, 4140, 375}, F::Link},
};

} // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const ControlPlace> Controls()
{
    return kControls;
}

// Returns the same constant as Label2's caption, so the two always agree. The view refers to a
// literal, so it cannot dangle.
std::string_view InstructionsText()
{
    return kInstructions;
}

} // namespace ui
