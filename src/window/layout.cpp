/*
 * The main window's layout table. Each row gives a name, a kind, its parent's name (empty for the
 * client area), a caption, a place in twips as left, top, width and height relative to the parent,
 * a font kind, and optionally a checked flag and a tooltip. Controls() and InstructionsText() hand
 * out views of this constant data, which lasts for the whole run.
 */
#include "window/layout.h"

#include <array>

namespace window {
namespace {

using K = ControlKind;
using F = FontKind;

// 24 ideographic blanks stand between the instructions' two sentences.
constexpr std::string_view kInstructions =
    "郵政省のホームページよりダウンロードしたファイルを解凍しプログラムと同じフォルダーに入れて下さい。"
    "　　　　　　　　　　　　　　　　　　　　　　　　"
    "ファイル名はKEN_ALL.CSV　にして下さい。";

// Rows are made in this order, so each frame comes before the rows inside it. The options in each
// frame are radio buttons with the same parent, and one of each pair is marked checked. Places add
// up through parents: Option2 at left 900 inside Frame1 at left 3800 sits 4700 twips from the
// client area's left edge. Text1 spells out false only because its tooltip comes after the checked
// flag.
constexpr std::array kControls = {
    ControlSpec{"Frame1", K::Frame, "", "", {3800, 75, 1800, 500}, F::Window},
    ControlSpec{"Option2", K::Option, "Frame1", "住所", {900, 200, 690, 220}, F::Options},
    ControlSpec{"Option1",
                K::Option,
                "Frame1",
                "番号",
                {180, 200, 690, 240},
                F::Options,
                true,
                "クリックするとクリップボードにコピーされます"},
    ControlSpec{"Frame2", K::Frame, "", "", {3800, 580, 1800, 1600}, F::Window},
    ControlSpec{"Frame3", K::Frame, "Frame2", "", {150, 180, 1500, 540}, F::Window},
    ControlSpec{"Option4", K::Option, "Frame3", "半角", {75, 200, 690, 240}, F::Options, true},
    ControlSpec{"Option3", K::Option, "Frame3", "全角", {780, 200, 660, 240}, F::Options},
    ControlSpec{"Frame4", K::Frame, "Frame2", "", {150, 880, 1500, 540}, F::Window},
    ControlSpec{"Option6", K::Option, "Frame4", "－付", {75, 200, 690, 240}, F::Options, true},
    ControlSpec{"Option5", K::Option, "Frame4", "－無", {780, 200, 690, 240}, F::Options},
    ControlSpec{"Frame5", K::Frame, "", "", {5850, 750, 1800, 1600}, F::Window},
    ControlSpec{"Frame6", K::Frame, "Frame5", "", {140, 120, 1515, 675}, F::Window},
    ControlSpec{"Option8", K::Option, "Frame6", "府県名無", {150, 180, 1065, 210}, F::Options, true},
    ControlSpec{"Option7", K::Option, "Frame6", "府県名付", {150, 370, 1065, 250}, F::Options},
    ControlSpec{"Frame7", K::Frame, "Frame5", "", {140, 795, 1515, 690}, F::Window},
    ControlSpec{"Option10", K::Option, "Frame7", "空白なし", {150, 360, 1290, 285}, F::Options},
    ControlSpec{"Option9", K::Option, "Frame7", "市町で空白", {150, 150, 1290, 240}, F::Options, true},
    ControlSpec{"Command1", K::Button, "", "コピー(&C)", {150, 4725, 975, 390}, F::Window},
    ControlSpec{"Text1",
                K::TextBox,
                "",
                "",
                {1290, 4725, 1830, 345},
                F::Input,
                false,
                "番号検索の場合は数字のみ入力して下さい"},
    ControlSpec{"Command2", K::Button, "", "番号検索", {3300, 4725, 915, 390}, F::Window},
    ControlSpec{"List1", K::List, "", "", {150, 180, 1335, 1980}, F::Lists},
    ControlSpec{"List2", K::List, "", "", {1600, 180, 2050, 1980}, F::Lists},
    ControlSpec{"List3", K::List, "", "", {150, 2325, 5445, 2220}, F::Lists},
    ControlSpec{"Command4", K::Button, "", "住所検索", {4440, 4725, 915, 390}, F::Window},
    ControlSpec{"Frame8", K::Frame, "", "", {150, 5400, 5430, 2190}, F::Window},
    ControlSpec{"Command3", K::Button, "Frame8", "郵便番号ファイル更新", {300, 750, 2100, 450}, F::Window},
    ControlSpec{"Shape1", K::Shape, "Frame8", "", {525, 1650, 4065, 315}, F::Window},
    ControlSpec{"Label2", K::Label, "Frame8", kInstructions, {2925, 300, 2205, 1380}, F::Window},
    // The link's caption is the download page's address, a setting.
    ControlSpec{"Label3", K::Link, "Frame8", "", {600, 1740, 4140, 375}, F::Link},
};

} // namespace

std::span<const ControlSpec> Controls()
{
    // The span views the static array, so it stays valid for the whole run.
    return kControls;
}

std::string_view InstructionsText()
{
    // The same text that Label2 shows as its caption.
    return kInstructions;
}

} // namespace window
