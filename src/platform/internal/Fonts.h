// The platform's text path: font faces found through fontconfig, per-character
// fallback faces, and a cache of rendered strings.
#pragma once

#include "Graphics.h"
#include "Surface.h"

#include <cstddef>
#include <optional>
#include <string>

struct SDL_Surface;

namespace Fonts {

// A font as the drawing code asks for it. Height follows the class library:
// negative is the character (em) height in pixels, positive the cell height
// (ascent + descent), 0 the default.
struct TFontSpec {
    std::string Family;
    int Height = -16;
    bool Bold = false;
};

TFontSpec SpecOf(const TFont& Font);

struct TTextSize {
    int Width = 0;
    int Height = 0;
};

// The box that Text occupies when drawn: the sum of its runs' widths by the
// cell height of the requested face. {0, 0} when the font cannot be had.
TTextSize MeasureText(const TFontSpec& Spec, const std::string& Text);

// Draws Text (UTF-8) anti-aliased in Color onto Target (any pixel format) with
// the top-left corner of its cell at (X, Y), clipped to Target's clip
// rectangle. With a Background the text's box is filled with it first;
// without one nothing between the glyphs is touched. Returns the text's box
// (as MeasureText), {0, 0} when nothing could be rendered.
TTextSize DrawText(SDL_Surface* Target, int X, int Y, const TFontSpec& Spec, TColor Color,
                   const std::string& Text, std::optional<TColor> Background = std::nullopt);

// For tests: the rendered-string cache's counters, and which face file draws a
// given character in a font ("" when none can).
struct TCacheStats {
    std::size_t Hits = 0;
    std::size_t Misses = 0;
    std::size_t Entries = 0;
};
TCacheStats CacheStats();
void ClearCache();
std::string FaceFileFor(const TFontSpec& Spec, char32_t Character);

} // namespace Fonts
