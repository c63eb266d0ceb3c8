// Fuzz target: the JPEG loader, which must turn every decoder failure into
// an error and never crash or run without limit.
#include "Exceptions.h"
#include "Pictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TJPEGImage Image;
    try {
        Image.LoadFromBytes(std::span<const std::uint8_t>(Data, Size));
    } catch (const Exception&) {
        if (!Image.Empty())
            std::abort(); // a failed load must leave the picture as it was
        return 0;
    }
    if (Image.Pixels().size() != std::size_t(Image.Width()) * std::size_t(Image.Height()) ||
        Image.Width() < 1 || Image.Width() > 4096 || Image.Height() < 1 || Image.Height() > 4096)
        std::abort();
    return 0;
}
