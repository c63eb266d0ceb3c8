// The picture classes: Windows bitmap files, in-memory DIBs and JPEG pictures.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A decoded picture: Width x Height pixels, top row first, each 0x00RRGGBB.
class TGraphic {
public:
    virtual ~TGraphic() = default;

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    bool Empty() const noexcept { return FWidth == 0 || FHeight == 0; }
    const std::vector<std::uint32_t>& Pixels() const noexcept { return FPixels; }
    // The palette of a paletted picture, in palette order; empty otherwise.
    const std::vector<TRGBQuad>& Palette() const noexcept { return FPalette; }

    // Decodes a picture from the bytes of its file. The picture is changed only
    // when decoding succeeds.
    virtual void LoadFromBytes(std::span<const std::uint8_t> Bytes) = 0;
    // Reads the file whole (EFOpenError naming its full path when it cannot
    // be opened) and decodes it.
    void LoadFromFile(const std::string& FileName);

protected:
    void SetPixels(int Width, int Height, std::vector<std::uint32_t> Pixels,
                   std::vector<TRGBQuad> Palette = {});

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    std::vector<TRGBQuad> FPalette;
};

// A Windows bitmap file. 0 bytes: a 0 x 0 picture. 1 to 13 bytes: EReadError.
// No "BM" signature, a header that is not a bitmap's, sides above 4096 pixels
// or pixel data past the end of the file: EInvalidGraphic. Checked before any
// pixel is decoded.
class TBitmap : public TGraphic {
public:
    void LoadFromBytes(std::span<const std::uint8_t> Bytes) override;
};

// A device-independent bitmap held in memory: the bytes of a bitmap file,
// 8 bits per pixel with a palette, or 24 bits per pixel. Same checks as TBitmap.
class TDIB : public TGraphic {
public:
    void LoadFromBytes(std::span<const std::uint8_t> Bytes) override;
};

// A baseline JFIF picture. Decoder warnings count as errors; sides above 4096
// pixels and more than a few scans are refused. Failures raise EInvalidGraphic.
class TJPEGImage : public TGraphic {
public:
    void LoadFromBytes(std::span<const std::uint8_t> Bytes) override;
};

// Holder of one graphic, or of none.
class TPicture {
public:
    TGraphic* Graphic() const noexcept { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> Graphic) noexcept { FGraphic = std::move(Graphic); }
    int Width() const noexcept { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const noexcept { return FGraphic ? FGraphic->Height() : 0; }

    // Picks the class by the extension, letter case ignored (".bmp" TBitmap,
    // ".jpg"/".jpeg" TJPEGImage) and loads the file; the old graphic is
    // replaced only when the load succeeds. An unknown extension raises
    // EInvalidGraphic.
    void LoadFromFile(const std::string& FileName);

private:
    std::unique_ptr<TGraphic> FGraphic;
};
