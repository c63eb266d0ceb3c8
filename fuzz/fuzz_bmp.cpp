// Fuzz target: the bitmap loader, which must refuse any damaged file with an
// error and never crash, read out of bounds or allocate without limit.
#include "Exceptions.h"
#include "Pictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TBitmap Bitmap;
    try {
        Bitmap.LoadFromBytes(std::span<const std::uint8_t>(Data, Size));
    } catch (const Exception&) {
        return 0;
    }
    // A decoded picture is whole: one pixel per position, within the limits.
    if (Bitmap.Pixels().size() != std::size_t(Bitmap.Width()) * std::size_t(Bitmap.Height()) ||
        Bitmap.Width() > 4096 || Bitmap.Height() > 4096 || Bitmap.Palette().size() > 256)
        std::abort();
    for (std::uint32_t Pixel : Bitmap.Pixels())
        if (Pixel > 0x00FFFFFFu)
            std::abort();

    // The in-memory DIB shares the decoder and must agree with it.
    TDIB Dib;
    Dib.LoadFromBytes(std::span<const std::uint8_t>(Data, Size));
    if (Dib.Pixels() != Bitmap.Pixels() || !(Dib.Palette() == Bitmap.Palette()))
        std::abort();
    return 0;
}
