/*
 * Converts twips to pixels; a density that is not positive (NaN included) or a bad factor falls
 * back to 15 twips per pixel.
 */
#include "ui/twips.h"

#include <cmath>

namespace ui {

int TwipsPerPixel(double logicalDotsPerInch)
{
    if (!(logicalDotsPerInch > 0))
        return 15;
    const long perPixel = std::lround(1440.0 / logicalDotsPerInch);
    return perPixel < 1 ? 1 : static_cast<int>(perPixel);
}

int TwipsToPixels(int twips, int twipsPerPixel)
{
    if (twipsPerPixel <= 0)
        twipsPerPixel = 15;
    const int half = twipsPerPixel / 2;
    // Rounds half away from zero: at 15, 7 twips gives 0, 8 gives 1 and -8 gives -1.
    return twips >= 0 ? (twips + half) / twipsPerPixel : -((-twips + half) / twipsPerPixel);
}

} // namespace ui
