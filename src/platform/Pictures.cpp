// The picture classes: Windows bitmap files (through SDL) and JPEG pictures
// (through libjpeg), checked before they are decoded.
#include "Pictures.h"

#include "Exceptions.h"
#include "Files.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>

namespace {

// No picture of this game comes near this; anything larger is refused
// before any pixel memory is allocated.
constexpr std::int64_t kMaxSide = 4096;

// ---------------------------------------------------------------------------
// Windows bitmap files

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

std::uint16_t ReadU16(std::span<const std::uint8_t> B, std::size_t At)
{
    return std::uint16_t(B[At] | (B[At + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> B, std::size_t At)
{
    return std::uint32_t(B[At]) | (std::uint32_t(B[At + 1]) << 8) | (std::uint32_t(B[At + 2]) << 16) |
           (std::uint32_t(B[At + 3]) << 24);
}

// The layout of a bitmap file, as far as it has been found sound.
struct TBitmapLayout {
    std::uint16_t BitCount = 0;
    std::size_t PaletteOffset = 0;
    std::size_t PaletteCount = 0;
    std::size_t PaletteEntrySize = 4;
    // The bytes the decoder may read: the headers, the palette and the pixel rows.
    std::size_t UsedSize = 0;
};

bool MasksFit(std::uint32_t R, std::uint32_t G, std::uint32_t B, std::uint16_t BitCount)
{
    const std::uint32_t Allowed = BitCount == 32 ? 0xFFFFFFFFu : (1u << BitCount) - 1u;
    return ((R | G | B) & ~Allowed) == 0 && (R & G) == 0 && (R & B) == 0 && (G & B) == 0;
}

// Checks everything the decoder will rely on, so that a damaged or hostile
// file is refused before any pixel memory is allocated.
TBitmapLayout CheckBitmapFile(std::span<const std::uint8_t> B)
{
    if (B.size() < kFileHeaderSize)
        throw EReadError();
    if (B[0] != 'B' || B[1] != 'M')
        throw EInvalidGraphic();
    if (B.size() < kFileHeaderSize + 4)
        throw EInvalidGraphic();

    const std::uint64_t PixelOffset = ReadU32(B, 10);
    const std::uint32_t HeaderSize = ReadU32(B, 14);
    // The core header and the info header with its later versions (v2, v3, v4, v5).
    switch (HeaderSize) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case 52:
    case 56:
    case 108:
    case 124:
        break;
    default:
        throw EInvalidGraphic();
    }
    if (kFileHeaderSize + HeaderSize > B.size())
        throw EInvalidGraphic();

    const bool Core = HeaderSize == kCoreHeaderSize;
    std::int64_t Width, Height;
    std::uint16_t Planes, BitCount;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t ColoursUsed = 0;
    if (Core) {
        Width = ReadU16(B, 18);
        Height = ReadU16(B, 20);
        Planes = ReadU16(B, 22);
        BitCount = ReadU16(B, 24);
    } else {
        Width = std::int32_t(ReadU32(B, 18));
        Height = std::int32_t(ReadU32(B, 22));
        Planes = ReadU16(B, 26);
        BitCount = ReadU16(B, 28);
        Compression = ReadU32(B, 30);
        ColoursUsed = ReadU32(B, 46);
    }
    const std::int64_t Rows = Height < 0 ? -Height : Height;
    if (Width < 1 || Width > kMaxSide || Rows < 1 || Rows > kMaxSide || Planes != 1)
        throw EInvalidGraphic();
    switch (BitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    case 16:
    case 32:
        if (Core)
            throw EInvalidGraphic();
        break;
    default:
        throw EInvalidGraphic();
    }

    std::uint64_t HeadersEnd = kFileHeaderSize + HeaderSize;
    if (Compression == BI_BITFIELDS) {
        if (BitCount != 16 && BitCount != 32)
            throw EInvalidGraphic();
        // The three masks follow a plain info header; later headers hold them.
        if (HeaderSize == kInfoHeaderSize)
            HeadersEnd += 12;
        if (HeadersEnd > B.size())
            throw EInvalidGraphic();
        if (!MasksFit(ReadU32(B, 54), ReadU32(B, 58), ReadU32(B, 62), BitCount))
            throw EInvalidGraphic();
    } else if (Compression != BI_RGB) {
        // Run-length encoded bitmaps are not accepted.
        throw EInvalidGraphic();
    }

    TBitmapLayout Layout;
    Layout.BitCount = BitCount;
    if (BitCount <= 8) {
        const std::uint32_t MaxColours = 1u << BitCount;
        if (ColoursUsed > MaxColours)
            throw EInvalidGraphic();
        Layout.PaletteOffset = kFileHeaderSize + HeaderSize;
        Layout.PaletteCount = ColoursUsed ? ColoursUsed : MaxColours;
        Layout.PaletteEntrySize = Core ? 3 : 4;
        HeadersEnd = Layout.PaletteOffset + std::uint64_t(Layout.PaletteCount) * Layout.PaletteEntrySize;
    }
    if (PixelOffset < HeadersEnd)
        throw EInvalidGraphic();

    const std::uint64_t Stride = ((std::uint64_t(Width) * BitCount + 31) / 32) * 4;
    const std::uint64_t PixelEnd = PixelOffset + Stride * std::uint64_t(Rows);
    if (PixelEnd > B.size())
        throw EInvalidGraphic();
    Layout.UsedSize = std::size_t(PixelEnd);
    return Layout;
}

struct TDecoded {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::vector<TRGBQuad> Palette;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* S) const noexcept { SDL_FreeSurface(S); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decodes a whole bitmap file. 0 bytes give an empty picture.
TDecoded DecodeBitmapFile(std::span<const std::uint8_t> Bytes)
{
    TDecoded Result;
    if (Bytes.empty())
        return Result;
    const TBitmapLayout Layout = CheckBitmapFile(Bytes);

    // Only the checked part goes to SDL, so it never sees trailing bytes
    // (and its int-sized length always suffices).
    SDL_RWops* Stream = SDL_RWFromConstMem(Bytes.data(), int(Layout.UsedSize));
    if (!Stream)
        throw EInvalidGraphic();
    SurfacePtr Loaded(SDL_LoadBMP_RW(Stream, 1));
    if (!Loaded)
        throw EInvalidGraphic();
    SurfacePtr Converted(SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_XRGB8888, 0));
    if (!Converted)
        throw EInvalidGraphic();

    const SDL_Surface* S = Converted.get();
    Result.Width = S->w;
    Result.Height = S->h;
    Result.Pixels.resize(std::size_t(S->w) * std::size_t(S->h));
    for (int Y = 0; Y < S->h; ++Y) {
        const auto* Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) +
                                                                 std::size_t(Y) * std::size_t(S->pitch));
        std::uint32_t* Out = Result.Pixels.data() + std::size_t(Y) * std::size_t(S->w);
        for (int X = 0; X < S->w; ++X)
            Out[X] = Row[X] & 0x00FFFFFFu;
    }

    Result.Palette.reserve(Layout.PaletteCount);
    for (std::size_t I = 0; I < Layout.PaletteCount; ++I) {
        const std::size_t At = Layout.PaletteOffset + I * Layout.PaletteEntrySize;
        TRGBQuad Entry;
        Entry.rgbBlue = Bytes[At];
        Entry.rgbGreen = Bytes[At + 1];
        Entry.rgbRed = Bytes[At + 2];
        Result.Palette.push_back(Entry);
    }
    return Result;
}

// ---------------------------------------------------------------------------
// JPEG pictures. libjpeg reports errors through a callback that must not
// return; it leaves by longjmp back into DecodeJpeg. Nothing with a
// destructor lives in DecodeJpeg or in any frame the jump crosses, and all
// state that outlives the jump sits in a TJpegSession owned by the caller.

// A progressive picture needs a few scans; hundreds mean a file built to
// make the decoder spin.
constexpr int kMaxScans = 100;
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

struct TJpegErrorManager {
    jpeg_error_mgr Pub; // first, so that the library's pointer converts back
    std::jmp_buf Jump;
};

struct TJpegSession {
    jpeg_decompress_struct Info;
    TJpegErrorManager Error;
    jpeg_progress_mgr Progress;
    unsigned char* Rgb; // malloc'd, Width * Height * 3 bytes
    int Width;
    int Height;
};

[[noreturn]] void JpegErrorExit(j_common_ptr Info)
{
    std::longjmp(reinterpret_cast<TJpegErrorManager*>(Info->err)->Jump, 1);
}

// Level -1 is a warning (corrupt data, a premature end): counted as an error.
// Higher levels are trace messages and are dropped.
void JpegEmitMessage(j_common_ptr Info, int Level)
{
    if (Level < 0)
        JpegErrorExit(Info);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgressMonitor(j_common_ptr Info)
{
    if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > kMaxScans)
        JpegErrorExit(Info);
}

// Decodes into Session->Rgb; false on any failure, with nothing left allocated.
bool DecodeJpeg(const unsigned char* Data, unsigned long Size, TJpegSession* Session)
{
    j_decompress_ptr Info = &Session->Info;
    Info->err = jpeg_std_error(&Session->Error.Pub);
    Session->Error.Pub.error_exit = JpegErrorExit;
    Session->Error.Pub.emit_message = JpegEmitMessage;
    Session->Error.Pub.output_message = JpegOutputMessage;
    Session->Rgb = nullptr;
    if (setjmp(Session->Error.Jump)) {
        jpeg_destroy_decompress(&Session->Info);
        std::free(Session->Rgb);
        Session->Rgb = nullptr;
        return false;
    }

    jpeg_create_decompress(Info);
    Info->mem->max_memory_to_use = kMaxDecoderMemory;
    Session->Progress.progress_monitor = JpegProgressMonitor;
    Info->progress = &Session->Progress;
    jpeg_mem_src(Info, Data, Size);
    jpeg_read_header(Info, TRUE);
    if (Info->image_width < 1 || Info->image_width > kMaxSide || Info->image_height < 1 ||
        Info->image_height > kMaxSide)
        JpegErrorExit(reinterpret_cast<j_common_ptr>(Info));
    Info->out_color_space = JCS_RGB;
    jpeg_start_decompress(Info);
    if (Info->output_components != 3 || Info->output_width != Info->image_width ||
        Info->output_height != Info->image_height)
        JpegErrorExit(reinterpret_cast<j_common_ptr>(Info));

    Session->Width = int(Info->output_width);
    Session->Height = int(Info->output_height);
    const std::size_t RowBytes = std::size_t(Info->output_width) * 3;
    Session->Rgb = static_cast<unsigned char*>(std::malloc(RowBytes * Info->output_height));
    if (!Session->Rgb)
        JpegErrorExit(reinterpret_cast<j_common_ptr>(Info));
    while (Info->output_scanline < Info->output_height) {
        JSAMPROW Row = Session->Rgb + std::size_t(Info->output_scanline) * RowBytes;
        if (jpeg_read_scanlines(Info, &Row, 1) != 1)
            JpegErrorExit(reinterpret_cast<j_common_ptr>(Info));
    }
    jpeg_finish_decompress(Info);
    jpeg_destroy_decompress(Info);
    return true;
}

struct FreeDeleter {
    void operator()(unsigned char* P) const noexcept { std::free(P); }
};

TDecoded DecodeJpegFile(std::span<const std::uint8_t> Bytes)
{
    auto Session = std::make_unique<TJpegSession>();
    if (!DecodeJpeg(Bytes.data(), static_cast<unsigned long>(Bytes.size()), Session.get()))
        throw EInvalidGraphic();
    std::unique_ptr<unsigned char, FreeDeleter> Rgb(Session->Rgb);

    TDecoded Result;
    Result.Width = Session->Width;
    Result.Height = Session->Height;
    const std::size_t Count = std::size_t(Result.Width) * std::size_t(Result.Height);
    Result.Pixels.resize(Count);
    const unsigned char* In = Rgb.get();
    for (std::size_t I = 0; I < Count; ++I, In += 3)
        Result.Pixels[I] = (std::uint32_t(In[0]) << 16) | (std::uint32_t(In[1]) << 8) | In[2];
    return Result;
}

std::string LowerCaseExtension(const std::string& FileName)
{
    std::string Extension = std::filesystem::path(HostPath(FileName)).extension().string();
    std::transform(Extension.begin(), Extension.end(), Extension.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Extension;
}

} // namespace

void TGraphic::LoadFromFile(const std::string& FileName)
{
    std::vector<std::uint8_t> Bytes = ReadWholeFile(FileName);
    LoadFromBytes(Bytes);
}

void TGraphic::SetPixels(int Width, int Height, std::vector<std::uint32_t> Pixels, std::vector<TRGBQuad> Palette)
{
    FWidth = Width;
    FHeight = Height;
    FPixels = std::move(Pixels);
    FPalette = std::move(Palette);
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> Bytes)
{
    TDecoded D = DecodeBitmapFile(Bytes);
    SetPixels(D.Width, D.Height, std::move(D.Pixels), std::move(D.Palette));
}

void TDIB::LoadFromBytes(std::span<const std::uint8_t> Bytes)
{
    TDecoded D = DecodeBitmapFile(Bytes);
    SetPixels(D.Width, D.Height, std::move(D.Pixels), std::move(D.Palette));
}

void TJPEGImage::LoadFromBytes(std::span<const std::uint8_t> Bytes)
{
    TDecoded D = DecodeJpegFile(Bytes);
    SetPixels(D.Width, D.Height, std::move(D.Pixels));
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    const std::string Extension = LowerCaseExtension(FileName);
    std::unique_ptr<TGraphic> Graphic;
    if (Extension == ".bmp")
        Graphic = std::make_unique<TBitmap>();
    else if (Extension == ".jpg" || Extension == ".jpeg")
        Graphic = std::make_unique<TJPEGImage>();
    else
        throw EInvalidGraphic();
    Graphic->LoadFromFile(FileName);
    FGraphic = std::move(Graphic);
}
