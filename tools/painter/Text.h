// Text for the pictures: faces found through fontconfig, rendered by SDL_ttf
// into coverage masks that the canvas paints with any brush.
#pragma once

#include "Raster.h"

#include <string>
#include <vector>

namespace Paint {

// The only faces the pictures use; all come from fonts-comic-neue and
// fonts-dejavu-core, so every machine draws the same glyphs.
enum class Face { ComicNeue, ComicNeueBold, DejaVuSans, DejaVuSansBold };

// A rendered line of text: coverage 0..1, Width x Height, top row first. The
// box is the font's line cell; Baseline is the cell's ascent.
struct TextMask {
    int Width = 0;
    int Height = 0;
    int Baseline = 0;
    std::vector<float> Alpha;
    float At(int X, int Y) const { return Alpha[std::size_t(Y) * Width + X]; }
};

// Renders UTF-8 Text in the face at a pixel em size. With Outline > 0 the
// glyphs are stroked outwards by that many pixels (the mask grows by Outline
// on every side). Characters the face lacks are taken from Fallback.
TextMask RenderText(Face F, int PixelSize, const std::string& Text, int Outline = 0);
TextMask RenderText(Face F, Face Fallback, int PixelSize, const std::string& Text);

// Paints the mask with its top-left corner at (X, Y), in device pixels.
void DrawText(Canvas& Target, int X, int Y, const TextMask& Mask, const Brush& Paint);
void DrawText(Canvas& Target, int X, int Y, const TextMask& Mask, Color C);

// Ends SDL_ttf and fontconfig use (closes the cached faces).
void CloseFonts();

} // namespace Paint
