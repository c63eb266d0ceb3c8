// The painter's file formats: 8-bit pictures from the canvas, Windows bitmap
// files (24 bits, or 8 bits with a quantised palette) and baseline JFIF.
#pragma once

#include "Raster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Paint {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The colour's RGB565 value, the display's pixel format.
constexpr std::uint16_t To565(Rgb8 C)
{
    return std::uint16_t(((C.r >> 3) << 11) | ((C.g >> 2) << 5) | (C.b >> 3));
}

// An opaque 8-bit-per-channel picture, top row first.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<Rgb8> Pixels;

    Image() = default;
    Image(int W, int H, Rgb8 Fill = {}) : Width(W), Height(H), Pixels(std::size_t(W) * H, Fill) {}
    Rgb8& At(int X, int Y) { return Pixels[std::size_t(Y) * Width + X]; }
    const Rgb8& At(int X, int Y) const { return Pixels[std::size_t(Y) * Width + X]; }
};

Rgb8 ToRgb8(Color C);
Color FromRgb8(Rgb8 C);

// The canvas over an opaque background colour.
Image Flatten(const Canvas& Source, Color Background);

// A keyed picture from a layer with coverage: pixels at least half covered
// keep their colour, all others become exactly Key. A kept colour that would
// show as the key in RGB565 is moved just far enough to stay visible.
Image KeyOut(const Canvas& Layer, Rgb8 Key);

// Keeps Key where the picture is meant to be transparent: every pixel whose
// RGB565 value equals the key's becomes exactly Key.
void SnapToKey(Image& Picture, Rgb8 Key);

// The nearest colour to C that does not convert to Key in RGB565.
Rgb8 AwayFromKey(Rgb8 C, Rgb8 Key);

// A Windows bitmap file, BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB,
// bottom-up rows padded to four bytes.
std::vector<std::uint8_t> EncodeBmp24(const Image& Picture);
// Eight bits per pixel with a 256-entry palette. The opaque colours are
// quantised (median cut) into at most 255 entries; with a Key, entry 0 is
// exactly the key and only the pixels that are exactly the key use it.
std::vector<std::uint8_t> EncodeBmp8(const Image& Picture, std::optional<Rgb8> Key);
// Baseline JFIF, YCbCr without chroma subsampling, at a fixed quality.
std::vector<std::uint8_t> EncodeJpeg(const Image& Picture, int Quality = 90);

// The pictures read back from our own files (for the previews).
Image DecodeBmp(const std::vector<std::uint8_t>& Bytes);
Image DecodeJpeg(const std::vector<std::uint8_t>& Bytes);

void WriteFile(const std::string& Path, const std::vector<std::uint8_t>& Bytes);

} // namespace Paint
