// The RGB565 drawing surface over an SDL software surface.
#include "Surface.h"

#include "Exceptions.h"
#include "internal/Fonts.h"

#include <SDL.h>

#include <cerrno>
#include <vector>

// Owns one SDL surface and draws fills and text onto it. The canvas keeps a reference to its
// surface and reaches the SDL pointer through Handle, so both draw on the same pixels. Fill and
// TextOut draw first and then tell the recorder, if one is set. The font methods keep point size
// and pixel height in step.
struct TDirectDrawSurface::Impl {
    SDL_Surface* Surface = nullptr;
};

TDirectDrawSurface::TDirectDrawSurface(int Width, int Height) : FImpl(std::make_unique<Impl>())
{
    FImpl->Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 16, SDL_PIXELFORMAT_RGB565);
    // The destructor does not run after this throw; the null surface leaves only Impl to free,
    // which FImpl does.
    if (!FImpl->Surface)
        throw EDXDrawError(SDL_GetError());
}

TDirectDrawSurface::~TDirectDrawSurface()
{
    SDL_FreeSurface(FImpl->Surface);
}

int TDirectDrawSurface::Width() const noexcept { return FImpl->Surface->w; }
int TDirectDrawSurface::Height() const noexcept { return FImpl->Surface->h; }
void* TDirectDrawSurface::Handle() const noexcept { return FImpl->Surface; }

void TDirectDrawSurface::Fill(std::uint32_t Pixel)
{
    SDL_FillRect(FImpl->Surface, nullptr, Pixel);
    if (FRecorder)
        FRecorder->RecordFill(Pixel);
}

std::uint16_t TDirectDrawSurface::PixelAt(int X, int Y) const
{
    const SDL_Surface* S = FImpl->Surface;
    if (X < 0 || Y < 0 || X >= S->w || Y >= S->h)
        return 0;
    // The pitch counts bytes and may include padding, so the row is found in bytes before the cast
    // to 16-bit pixels.
    const auto* Row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(S->pixels) + Y * S->pitch);
    return Row[X];
}

void TDirectDrawSurface::SaveToBMP(const std::string& FileName) const
{
    // SDL writes a 16-bit surface as a 16-bit bitmap; convert to 24 bits first.
    SDL_Surface* Rgb = SDL_ConvertSurfaceFormat(FImpl->Surface, SDL_PIXELFORMAT_BGR24, 0);
    if (!Rgb)
        throw EWriteError();
    int Result = SDL_SaveBMP(Rgb, FileName.c_str());
    SDL_FreeSurface(Rgb);
    if (Result != 0)
        throw EFCreateError(FileName, errno ? errno : EIO);
}

void TFont::SetSize(int Points) noexcept
{
    // Adding 36, half the divisor, rounds to the nearest pixel: size 8 gives 804 / 72 = 11, stored
    // as -11, the default pair.
    FSize = Points;
    // Height = -MulDiv(Size, 96, 72), rounded as the class library does.
    FHeight = -((Points * 96 + 36) / 72);
}

void TFont::SetHeight(int Pixels) noexcept
{
    FHeight = Pixels;
    int Magnitude = Pixels < 0 ? -Pixels : Pixels;
    // The sign is dropped here, so 16 and -16 both give (1152 + 48) / 96 = 12 points; FHeight
    // keeps the difference.
    FSize = (Magnitude * 72 + 48) / 96;
}

void TDirectDrawSurfaceCanvas::TextOut(int X, int Y, const std::string& Text)
{
    std::optional<TColor> Background;
    if (Brush.Style == TBrushStyle::bsSolid)
        Background = Brush.Color;
    Fonts::DrawText(static_cast<SDL_Surface*>(FSurface.Handle()), X, Y, Fonts::SpecOf(Font), Font.Color, Text,
                    Background);
    // Recorded whatever DrawText returns, so a text that could not be rendered still appears in
    // the record.
    if (IDrawRecorder* Recorder = FSurface.Recorder())
        Recorder->RecordText(X, Y, Font.Color, Text);
}

void TDirectDrawSurfaceCanvas::Release() noexcept
{
    // Text is drawn straight onto the surface, so nothing is pending here.
}
