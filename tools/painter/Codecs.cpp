// The painter's file formats: keying, bitmap files, the palette quantiser, JFIF.
#include "Codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace Paint {

// Turns the painter's float canvases into 8-bit pictures, and those into BMP or JPEG bytes and
// back. Flatten and KeyOut make an Image, an encoder turns it into a byte vector, and WriteFile
// stores that. A keyed picture has no alpha: the key colour stands for transparency, and
// AwayFromKey moves opaque colours that share its 565 value. EncodeBmp8 gives the key palette
// entry 0 and reduces the other colours by MedianCut. The JPEG functions leave libjpeg errors by
// longjmp and report them as exceptions.
Rgb8 ToRgb8(Color C)
{
    // Rounds to the nearest step rather than cutting off: 0.5 becomes 127.5 and then 128.
    auto Q = [](float V) { return std::uint8_t(std::lround(Clamp01(V) * 255.0f)); };
    return {Q(C.r), Q(C.g), Q(C.b)};
}

Color FromRgb8(Rgb8 C)
{
    return Rgb(C.r, C.g, C.b);
}

Image Flatten(const Canvas& Source, Color Background)
{
    Image Out(Source.Width(), Source.Height());
    for (int Y = 0; Y < Source.Height(); ++Y)
        for (int X = 0; X < Source.Width(); ++X) {
            const Color& P = Source.At(X, Y);
            // The canvas holds colours already multiplied by alpha, so only the background is
            // scaled here. Half-covered white is stored as 0.5 with alpha 0.5; over white it gives
            // 1, over black 0.5.
            Color C{P.r + Background.r * (1 - P.a), P.g + Background.g * (1 - P.a),
                    P.b + Background.b * (1 - P.a), 1};
            Out.At(X, Y) = ToRgb8(C);
        }
    return Out;
}

Rgb8 AwayFromKey(Rgb8 C, Rgb8 Key)
{
    if (To565(C) != To565(Key))
        return C;
    // Step every channel outwards of the key's 565 cell, towards the middle
    // of the range, until the value differs.
    auto Away = [](std::uint8_t V, bool Up) { return Up ? std::uint8_t(std::min(255, V + 1)) : std::uint8_t(V - 1); };
    Rgb8 Out = C;
    while (To565(Out) == To565(Key)) {
        Out.r = Away(Out.r, Key.r < 128);
        Out.g = Away(Out.g, Key.g < 128);
        Out.b = Away(Out.b, Key.b < 128);
    }
    return Out;
}

Image KeyOut(const Canvas& Layer, Rgb8 Key)
{
    // The picture starts filled with the key, so pixels skipped below are already transparent.
    Image Out(Layer.Width(), Layer.Height(), Key);
    for (int Y = 0; Y < Layer.Height(); ++Y)
        for (int X = 0; X < Layer.Width(); ++X) {
            Color P = Layer.Straight(X, Y);
            // A keyed picture cannot hold partial cover, so alpha is cut at one half: 0.49 stays
            // key, 0.5 is stored as fully opaque.
            if (P.a >= 0.5f)
                Out.At(X, Y) = AwayFromKey(ToRgb8(P), Key);
        }
    return Out;
}

// The counterpart of AwayFromKey: colours that share the key's 565 value become exactly the key.
// EncodeBmp8 compares all 24 bits, so without this step it would treat a near-key pixel as opaque.
void SnapToKey(Image& Picture, Rgb8 Key)
{
    for (Rgb8& P : Picture.Pixels)
        if (To565(P) == To565(Key))
            P = Key;
}

namespace {

void Put16(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    Out.push_back(std::uint8_t(V));
    Out.push_back(std::uint8_t(V >> 8));
}

// BMP fields are little-endian, so the lowest byte goes first: 3780 is 0x0EC4 and is written as C4
// 0E 00 00.
void Put32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    for (int S = 0; S < 32; S += 8)
        Out.push_back(std::uint8_t(V >> S));
}

std::vector<std::uint8_t> BmpHeaders(int Width, int Height, int Bits, std::uint32_t PaletteEntries)
{
    // Rows are padded to a multiple of four bytes. A width of 5 takes 15 bytes at 24 bits and is
    // stored as 16; at 8 bits it takes 5 and is stored as 8. The encoders must add the same
    // padding, or the sizes in the header will not match the data.
    std::uint32_t RowBytes = (std::uint32_t(Width) * Bits / 8 + 3) & ~3u;
    std::uint32_t Offset = 14 + 40 + PaletteEntries * 4;
    std::uint32_t ImageBytes = RowBytes * std::uint32_t(Height);
    std::vector<std::uint8_t> Out;
    Out.push_back('B');
    Out.push_back('M');
    Put32(Out, Offset + ImageBytes);
    Put32(Out, 0);
    Put32(Out, Offset);
    Put32(Out, 40);
    Put32(Out, std::uint32_t(Width));
    // A positive height means that the bottom row comes first, which is why the encoders loop from
    // the last row up.
    Put32(Out, std::uint32_t(Height));
    Put16(Out, 1);
    Put16(Out, std::uint32_t(Bits));
    Put32(Out, 0); // BI_RGB
    Put32(Out, ImageBytes);
    Put32(Out, 3780); // 96 dpi
    Put32(Out, 3780);
    Put32(Out, PaletteEntries);
    Put32(Out, 0);
    return Out;
}

// Gives colours an integer order, by red, then green, then blue, so they can serve as map keys.
std::uint32_t Pack(Rgb8 C)
{
    return (std::uint32_t(C.r) << 16) | (std::uint32_t(C.g) << 8) | C.b;
}

Rgb8 Unpack(std::uint32_t V)
{
    return {std::uint8_t(V >> 16), std::uint8_t(V >> 8), std::uint8_t(V)};
}

struct Weighted {
    Rgb8 C;
    std::uint32_t Count;
};

// Median cut: the box with the most pixels times its widest extent is split
// at the weighted median of that extent, until there are Limit boxes. Each box
// gives its pixel-weighted mean.
std::vector<Rgb8> MedianCut(std::vector<Weighted> Colours, std::size_t Limit)
{
    // Few enough colours are returned unchanged, so such a picture loses nothing in the palette
    // step. An empty list gives an empty palette.
    if (Colours.size() <= Limit) {
        std::vector<Rgb8> Out;
        for (auto& W : Colours)
            Out.push_back(W.C);
        return Out;
    }
    // A half-open range of Colours. The boxes divide the array without overlap, so sorting inside
    // one leaves the others untouched.
    struct Span {
        std::size_t Begin, End;
    };
    auto Channel = [](Rgb8 C, int K) { return K == 0 ? C.r : K == 1 ? C.g : C.b; };
    auto Extent = [&](const Span& S, int& Axis) {
        // Starting below zero makes sure that Axis is set even when all extents are zero. On a tie
        // the earlier channel wins.
        int Best = -1;
        for (int K = 0; K < 3; ++K) {
            int Lo = 255, Hi = 0;
            for (std::size_t I = S.Begin; I < S.End; ++I) {
                Lo = std::min<int>(Lo, Channel(Colours[I].C, K));
                Hi = std::max<int>(Hi, Channel(Colours[I].C, K));
            }
            if (Hi - Lo > Best)
                Best = Hi - Lo, Axis = K;
        }
        return Best;
    };
    std::vector<Span> Boxes{{0, Colours.size()}};
    while (Boxes.size() < Limit) {
        double BestScore = -1;
        std::size_t Pick = 0;
        int PickAxis = 0;
        for (std::size_t I = 0; I < Boxes.size(); ++I) {
            // A box with a single colour cannot be split, however many pixels it has.
            if (Boxes[I].End - Boxes[I].Begin < 2)
                continue;
            int Axis = 0;
            int E = Extent(Boxes[I], Axis);
            double Pixels = 0;
            for (std::size_t J = Boxes[I].Begin; J < Boxes[I].End; ++J)
                Pixels += Colours[J].Count;
            // The square root keeps large flat areas from taking all the boxes: extent 100 with
            // 400 pixels scores 2000, extent 20 with 2500 pixels only 1000.
            double Score = double(E) * std::sqrt(Pixels);
            if (Score > BestScore)
                BestScore = Score, Pick = I, PickAxis = Axis;
        }
        // No box with two different colours is left, so another cut would gain nothing.
        if (BestScore <= 0)
            break;
        Span S = Boxes[Pick];
        // The stable sort keeps colours that tie on this channel in their earlier order, so the
        // same picture gives the same palette on each run.
        std::stable_sort(Colours.begin() + long(S.Begin), Colours.begin() + long(S.End),
                         [&](const Weighted& A, const Weighted& B) {
                             return Channel(A.C, PickAxis) < Channel(B.C, PickAxis);
                         });
        double Total = 0;
        for (std::size_t J = S.Begin; J < S.End; ++J)
            Total += Colours[J].Count;
        double Run = 0;
        // Both halves must keep at least one colour, so Cut starts one past the beginning and the
        // loop stops before the last colour. Counts 10, 1, 1 cut after the first, as 10 reaches
        // half of 12; counts 1, 1, 10 cut after the second.
        std::size_t Cut = S.Begin + 1;
        for (std::size_t J = S.Begin; J < S.End - 1; ++J) {
            Run += Colours[J].Count;
            Cut = J + 1;
            if (Run >= Total / 2)
                break;
        }
        Boxes[Pick] = {S.Begin, Cut};
        Boxes.push_back({Cut, S.End});
    }
    std::vector<Rgb8> Out;
    for (const Span& S : Boxes) {
        // N cannot be zero here: each box holds at least one colour, and the histogram counts each
        // colour at least once. A channel value of 0 seen three times and 100 seen once average to
        // 25.
        double R = 0, G = 0, B = 0, N = 0;
        for (std::size_t J = S.Begin; J < S.End; ++J) {
            R += double(Colours[J].C.r) * Colours[J].Count;
            G += double(Colours[J].C.g) * Colours[J].Count;
            B += double(Colours[J].C.b) * Colours[J].Count;
            N += Colours[J].Count;
        }
        Out.push_back({std::uint8_t(std::lround(R / N)), std::uint8_t(std::lround(G / N)),
                       std::uint8_t(std::lround(B / N))});
    }
    return Out;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp24(const Image& Picture)
{
    std::vector<std::uint8_t> Out = BmpHeaders(Picture.Width, Picture.Height, 24, 0);
    // The outer remainder turns a padding of 4 into 0: a width of 4 gives 12 bytes and no padding,
    // a width of 5 gives 15 and one byte.
    std::size_t Pad = (4 - (std::size_t(Picture.Width) * 3) % 4) % 4;
    for (int Y = Picture.Height - 1; Y >= 0; --Y) {
        for (int X = 0; X < Picture.Width; ++X) {
            const Rgb8& P = Picture.At(X, Y);
            // BMP stores blue first, then green, then red.
            Out.push_back(P.b);
            Out.push_back(P.g);
            Out.push_back(P.r);
        }
        Out.insert(Out.end(), Pad, 0);
    }
    return Out;
}

std::vector<std::uint8_t> EncodeBmp8(const Image& Picture, std::optional<Rgb8> Key)
{
    // Key pixels are left out, so a large transparent area does not pull palette entries towards
    // the key.
    std::map<std::uint32_t, std::uint32_t> Histogram;
    for (const Rgb8& P : Picture.Pixels)
        if (!Key || !(P == *Key))
            ++Histogram[Pack(P)];
    std::vector<Weighted> Colours;
    for (auto [Packed, Count] : Histogram)
        Colours.push_back({Unpack(Packed), Count});

    std::vector<Rgb8> Palette;
    if (Key)
        Palette.push_back(*Key);
    // With a key, one of the 256 entries is taken, which leaves 255. A box's mean can land on the
    // key's 565 value even if none of its colours did, so each entry is moved away again.
    for (Rgb8 C : MedianCut(Colours, Key ? 255 : 256))
        Palette.push_back(Key ? AwayFromKey(C, *Key) : C);
    std::size_t First = Key ? 1 : 0;

    std::map<std::uint32_t, std::uint8_t> Index;
    for (auto& W : Colours) {
        int Best = 0;
        long BestD = -1;
        // Starts after the key's entry, so no opaque colour can be mapped to transparency.
        for (std::size_t I = First; I < Palette.size(); ++I) {
            long Dr = long(W.C.r) - Palette[I].r, Dg = long(W.C.g) - Palette[I].g, Db = long(W.C.b) - Palette[I].b;
            // Squared distance that weighs green most and blue least: a difference of 10 costs 400
            // in green, 300 in red and 200 in blue.
            long D = 3 * Dr * Dr + 4 * Dg * Dg + 2 * Db * Db;
            if (BestD < 0 || D < BestD)
                BestD = D, Best = int(I);
        }
        Index[Pack(W.C)] = std::uint8_t(Best);
    }

    // All 256 entries are written even when fewer are used, so the pixels begin at a fixed place,
    // 54 + 1024 = 1078. Spare entries are black.
    std::vector<std::uint8_t> Out = BmpHeaders(Picture.Width, Picture.Height, 8, 256);
    for (std::size_t I = 0; I < 256; ++I) {
        Rgb8 C = I < Palette.size() ? Palette[I] : Rgb8{};
        Out.push_back(C.b);
        Out.push_back(C.g);
        Out.push_back(C.r);
        Out.push_back(0);
    }
    std::size_t Pad = (4 - std::size_t(Picture.Width) % 4) % 4;
    for (int Y = Picture.Height - 1; Y >= 0; --Y) {
        for (int X = 0; X < Picture.Width; ++X) {
            const Rgb8& P = Picture.At(X, Y);
            // The lookup finds an entry for each pixel, because Index was filled from the
            // histogram of this same picture.
            Out.push_back(Key && P == *Key ? 0 : Index[Pack(P)]);
        }
        Out.insert(Out.end(), Pad, 0);
    }
    return Out;
}

namespace {

struct JpegError {
    // Must stay the first member: OnJpegError casts libjpeg's pointer to this manager back to the
    // whole JpegError.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg's own error_exit ends the process, and a replacement must not return to the library, so
// this one jumps back to the setjmp in the calling codec.
[[noreturn]] void OnJpegError(j_common_ptr Info)
{
    std::longjmp(reinterpret_cast<JpegError*>(Info->err)->Jump, 1);
}

} // namespace

std::vector<std::uint8_t> EncodeJpeg(const Image& Picture, int Quality)
{
    jpeg_compress_struct Info{};
    JpegError Error{};
    // jpeg_std_error fills in all handlers, so the replacement below has to come after it.
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = OnJpegError;
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    // Built before setjmp, so a jump does not pass over its construction and the throw below still
    // destroys it.
    std::vector<JSAMPLE> Row(std::size_t(Picture.Width) * 3);
    if (setjmp(Error.Jump)) {
        jpeg_destroy_compress(&Info);
        std::free(Buffer);
        throw std::runtime_error("libjpeg cannot encode the picture");
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = JDIMENSION(Picture.Width);
    Info.image_height = JDIMENSION(Picture.Height);
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and sampling
    // then change the defaults.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    // Sampling of 1 x 1 for all components keeps colour at full resolution. The defaults would
    // halve it in both directions and blur coloured edges.
    for (int C = 0; C < 3; ++C) {
        Info.comp_info[C].h_samp_factor = 1;
        Info.comp_info[C].v_samp_factor = 1;
    }
    Info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&Info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (Info.next_scanline < Info.image_height) {
        int Y = int(Info.next_scanline);
        for (int X = 0; X < Picture.Width; ++X) {
            const Rgb8& P = Picture.At(X, Y);
            Row[std::size_t(X) * 3] = P.r;
            Row[std::size_t(X) * 3 + 1] = P.g;
            Row[std::size_t(X) * 3 + 2] = P.b;
        }
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    // Buffer and Size are final only after jpeg_finish_compress, and the bytes must be copied
    // before the buffer is freed.
    std::vector<std::uint8_t> Out(Buffer, Buffer + Size);
    jpeg_destroy_compress(&Info);
    std::free(Buffer);
    return Out;
}

// Expects complete bytes in the layout that EncodeBmp24 and EncodeBmp8 write: rows from the bottom
// up, 24 or 8 bits, and for 8 bits a palette right after the headers.
Image DecodeBmp(const std::vector<std::uint8_t>& Bytes)
{
    auto U32 = [&](std::size_t At) {
        return std::uint32_t(Bytes[At]) | (std::uint32_t(Bytes[At + 1]) << 8) |
               (std::uint32_t(Bytes[At + 2]) << 16) | (std::uint32_t(Bytes[At + 3]) << 24);
    };
    std::uint32_t Offset = U32(10);
    int Width = int(U32(18)), Height = int(U32(22));
    int Bits = Bytes[28];
    Image Out(Width, Height);
    std::size_t RowBytes = (std::size_t(Width) * Bits / 8 + 3) & ~std::size_t(3);
    for (int Y = 0; Y < Height; ++Y) {
        // Turns the stored order round: with a height of 3, Y = 0 reads stored row 2, the last
        // one.
        std::size_t Row = Offset + std::size_t(Height - 1 - Y) * RowBytes;
        for (int X = 0; X < Width; ++X) {
            if (Bits == 24) {
                std::size_t P = Row + std::size_t(X) * 3;
                Out.At(X, Y) = {Bytes[P + 2], Bytes[P + 1], Bytes[P]};
            } else {
                // The palette starts at 14 + 40 = 54 with four bytes per entry, so index 2 is
                // found at 62.
                std::size_t Entry = 54 + std::size_t(Bytes[Row + X]) * 4;
                Out.At(X, Y) = {Bytes[Entry + 2], Bytes[Entry + 1], Bytes[Entry]};
            }
        }
    }
    return Out;
}

Image DecodeJpeg(const std::vector<std::uint8_t>& Bytes)
{
    jpeg_decompress_struct Info{};
    JpegError Error{};
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = OnJpegError;
    // Out and Row are declared ahead of setjmp, so both still exist after a jump and are destroyed
    // normally by the throw.
    Image Out;
    std::vector<JSAMPLE> Row;
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        throw std::runtime_error("libjpeg cannot decode the picture");
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    // Has to stand between reading the header, which sets a default output format, and the start
    // of decompression, which applies it. The output size read below is valid only after that
    // start.
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    Out = Image(int(Info.output_width), int(Info.output_height));
    Row.resize(std::size_t(Out.Width) * 3);
    while (Info.output_scanline < Info.output_height) {
        int Y = int(Info.output_scanline);
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_read_scanlines(&Info, Rows, 1);
        for (int X = 0; X < Out.Width; ++X)
            Out.At(X, Y) = {Row[std::size_t(X) * 3], Row[std::size_t(X) * 3 + 1], Row[std::size_t(X) * 3 + 2]};
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return Out;
}

void WriteFile(const std::string& Path, const std::vector<std::uint8_t>& Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // One test covers opening and writing, because a stream that failed to open stays in the
    // failed state through the write.
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

} // namespace Paint
