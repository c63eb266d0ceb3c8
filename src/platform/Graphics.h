// Colours and small geometry types shared by the whole platform.
#pragma once

#include <cstdint>

// A colour as the class library stores it: red in the lowest byte, then green,
// then blue (0x00BBGGRR).
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr std::uint8_t GetRValue(TColor C) { return std::uint8_t(C & 0xFF); }
constexpr std::uint8_t GetGValue(TColor C) { return std::uint8_t((C >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor C) { return std::uint8_t((C >> 16) & 0xFF); }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clWindowText = clBlack;

// One colour-table entry: blue, green, red, a zero byte.
struct TRGBQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
};

// A rectangle with exclusive Right and Bottom edges.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The strict overlap test: a shared area, or for a point (an empty rectangle)
// a position strictly inside the other.
constexpr bool OverlapRect(const TRect& A, const TRect& B)
{
    return A.Left < B.Right && A.Right > B.Left && A.Top < B.Bottom && A.Bottom > B.Top;
}

// The RGB565 pixel value of a colour: the top 5, 6 and 5 bits of its channels.
constexpr std::uint16_t ToRGB565(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return std::uint16_t(((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
}
