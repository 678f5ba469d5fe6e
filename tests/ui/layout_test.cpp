#include "ui/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool Overlap(const ui::TwipsRect& a, const ui::TwipsRect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// What every face builds from the table: its controls lie inside their parents, and overlap
// only where the layout means them to.
TEST(LayoutTable, ControlsLieInsideTheirParentsWithoutOverlapping)
{
    std::map<std::string_view, ui::TwipsRect> places;
    for (const ui::ControlPlace& entry : ui::Controls()) {
        const ui::TwipsRect parent = entry.parent.empty()
                                         ? ui::TwipsRect{0, 0, ui::kClientWidthTwips, ui::kClientHeightTwips}
                                         : places.at(entry.parent);
        const ui::TwipsRect& p = entry.place;
        EXPECT_TRUE(p.left >= 0 && p.top >= 0 && p.left + p.width <= parent.width && p.top + p.height <= parent.height)
            << entry.name;
        places.emplace(entry.name, p);
    }
    // Where the layout lets controls overlap: option buttons stacked closer than their
    // height, and the pressed look drawn around the link, reaching into the instructions.
    const std::set<std::pair<std::string_view, std::string_view>> placedSo = {
        {"Option7", "Option8"}, {"Option10", "Option9"}, {"Label2", "Shape1"}, {"Label3", "Shape1"}};
    const auto controls = ui::Controls();
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& a = controls[i];
            const auto& b = controls[j];
            if (a.parent != b.parent || !Overlap(a.place, b.place))
                continue;
            const auto pair = a.name < b.name ? std::pair{a.name, b.name} : std::pair{b.name, a.name};
            EXPECT_EQ(placedSo.count(pair), 1u) << a.name << " overlaps " << b.name;
        }
}

} // namespace
