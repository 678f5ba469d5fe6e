#pragma once

// Geometry is laid out in twips (1/1440 inch) and handed to the toolkit in pixels.
namespace ui {

struct TwipsRect
{
    int left;
    int top;
    int width;
    int height;
};

// The screen's twips per pixel, rounded to a whole number (15 at 96 dots per inch).
int TwipsPerPixel(double logicalDotsPerInch);

// Twips to pixels at the given twips per pixel, rounded to the nearest pixel.
int TwipsToPixels(int twips, int twipsPerPixel);

} // namespace ui
