// The display's drawing surface (16-bit RGB565) and its text canvas.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <memory>
#include <string>

// Receives every drawing operation performed on a surface, in order. The
// scenario runner records frames through it; nothing records in the game.
class IDrawRecorder {
public:
    virtual ~IDrawRecorder() = default;
    virtual void RecordFill(std::uint32_t Pixel) = 0;
    // A picture drawn with its top-left corner at (X, Y); Name as stored.
    virtual void RecordDraw(const std::string& Name, int X, int Y) = 0;
    virtual void RecordText(int X, int Y, TColor Color, const std::string& Text) = 0;
    virtual void RecordFlip() = 0;
};

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TBrushStyle Style = TBrushStyle::bsSolid;
    TColor Color = clWhite;
};

enum class TFontStyle : unsigned { None = 0, fsBold = 1 };

// A font request. Size is in points at 96 dpi and Height in pixels (negative:
// the character height without internal leading); setting one sets the other,
// as the class library does (Size 12 is Height -16).
class TFont {
public:
    std::string Name = "MS Sans Serif";
    TColor Color = clWindowText;
    TFontStyle Style = TFontStyle::None;

    int Size() const noexcept { return FSize; }
    void SetSize(int Points) noexcept;
    int Height() const noexcept { return FHeight; }
    void SetHeight(int Pixels) noexcept;

private:
    int FSize = 8;
    int FHeight = -11;
};

class TDirectDrawSurface;

// Text output onto a surface. The same canvas object serves every frame, so
// its settings persist; Release ends text output for the frame.
class TDirectDrawSurfaceCanvas {
public:
    TBrush Brush;
    TFont Font;

    // Draws Text (UTF-8) with its top-left corner at (X, Y) in the current font;
    // with Brush.Style bsClear no background box is drawn. Characters the face
    // lacks come from a fallback face. Rendered strings are cached.
    void TextOut(int X, int Y, const std::string& Text);
    void Release() noexcept;

private:
    friend class TDirectDrawSurface;
    explicit TDirectDrawSurfaceCanvas(TDirectDrawSurface& Surface) : FSurface(Surface) {}
    TDirectDrawSurface& FSurface;
};

// A 16-bit RGB565 surface: the display's back surface, also used headless.
class TDirectDrawSurface {
public:
    TDirectDrawSurface(int Width, int Height);
    ~TDirectDrawSurface();
    TDirectDrawSurface(const TDirectDrawSurface&) = delete;
    TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

    int Width() const noexcept;
    int Height() const noexcept;

    // Fills the whole surface with a pixel value.
    void Fill(std::uint32_t Pixel);
    // The surface's canvas (one per surface, kept between frames).
    TDirectDrawSurfaceCanvas& Canvas() noexcept { return FCanvas; }

    // The pixel at (X, Y), for tests and snapshots.
    std::uint16_t PixelAt(int X, int Y) const;
    // Writes the surface as a 24-bit BMP file.
    void SaveToBMP(const std::string& FileName) const;

    void SetRecorder(IDrawRecorder* Recorder) noexcept { FRecorder = Recorder; }
    IDrawRecorder* Recorder() const noexcept { return FRecorder; }

    // The platform's own access to the SDL surface behind it (an SDL_Surface*).
    void* Handle() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    TDirectDrawSurfaceCanvas FCanvas{*this};
    IDrawRecorder* FRecorder = nullptr;
};
