// Tests of the picture loaders: bitmap files checked before decoding, JPEG
// pictures with their limits, and the choice of loader by file name.
#include "Exceptions.h"
#include "Files.h"
#include "Pictures.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Ends in a slash, so fixture names are appended directly.
const std::string kFixtures = std::string(QUILLMERE_TEST_DIR) + "/unit/fixtures/";

// The fields of a bitmap file; Bytes() lays them out as a writer would.
struct BitmapFile {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t BitCount = 24;
    std::uint32_t HeaderSize = 40;
    std::uint32_t Compression = 0;
    std::uint16_t Planes = 1;
    std::uint32_t ColoursUsed = 0;
    std::vector<TRGBQuad> Palette;
    std::vector<std::uint32_t> Masks; // after the header fields, for BI_BITFIELDS
    std::vector<std::uint8_t> PixelData;
    // Added to the offset field alone; the pixel data stays where it is. With a 54-byte header,
    // -20 writes 34, which points into the header.
    std::int64_t PixelOffsetDelta = 0; // makes bfOffBits point away from the pixel data

    // Writes the 14-byte file header, info header, masks, palette and pixel data in that order.
    // The size and offset fields come from the vectors and HeaderSize, not from Width, Height or
    // ColoursUsed, so a test can make those fields contradict the data.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> Out;
        // Low byte first, as the format requires; the casts drop the higher bits. U32 builds on
        // this by sending its low half before its high half.
        auto U16 = [&](std::uint32_t V) {
            Out.push_back(std::uint8_t(V));
            Out.push_back(std::uint8_t(V >> 8));
        };
        auto U32 = [&](std::uint32_t V) {
            U16(V & 0xFFFF);
            U16(V >> 16);
        };
        // Masks add to the length only behind a 40-byte header; in a longer one they lie inside
        // it. Truecolour3x2 gives 14 + 40 = 54, a 108-byte header with four masks gives 122, not
        // 138.
        const std::uint32_t InfoEnd = 14 + HeaderSize + (HeaderSize == 40 ? 4 * std::uint32_t(Masks.size()) : 0);
        const std::uint32_t Offset = std::uint32_t(InfoEnd + 4 * Palette.size());
        Out.push_back('B');
        Out.push_back('M');
        U32(std::uint32_t(Offset + PixelData.size()));
        U32(0);
        // The sum is done in signed 64 bits, so a negative delta is subtracted correctly before
        // the cast.
        U32(std::uint32_t(Offset + PixelOffsetDelta));
        U32(HeaderSize);
        // Negative sizes convert modulo 2^32, giving the two's complement bytes the format uses: a
        // height of -2 is written as 0xFFFFFFFE.
        U32(std::uint32_t(Width));
        U32(std::uint32_t(Height));
        U16(Planes);
        U16(BitCount);
        U32(Compression);
        U32(std::uint32_t(PixelData.size()));
        U32(2835);
        U32(2835);
        U32(ColoursUsed);
        U32(0);
        for (std::uint32_t M : Masks)
            U32(M);
        // Fills headers longer than the fields written so far. With 108 bytes and four masks, 70
        // bytes are out and 52 zeros follow; with a 40-byte header nothing is added.
        while (Out.size() < InfoEnd)
            Out.push_back(0);
        for (const TRGBQuad& Q : Palette) {
            Out.push_back(Q.rgbBlue);
            Out.push_back(Q.rgbGreen);
            Out.push_back(Q.rgbRed);
            Out.push_back(0);
        }
        Out.insert(Out.end(), PixelData.begin(), PixelData.end());
        return Out;
    }
};

// 3 x 2, 8 bits, a four-colour palette; rows stored bottom-up, padded to 4 bytes.
BitmapFile Paletted3x2()
{
    BitmapFile F;
    F.Width = 3;
    F.Height = 2;
    F.BitCount = 8;
    F.ColoursUsed = 4;
    // Entries start with blue, so {255, 0, 0, 0} decodes to 0x0000FF and the last entry to
    // 0x102030.
    F.Palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0x30, 0x20, 0x10, 0}};
    F.PixelData = {3, 2, 1, 0, /* bottom row */ 0, 1, 2, 0 /* top row */};
    return F;
}

// 3 x 2, 24 bits, blue-green-red triples, bottom-up.
BitmapFile Truecolour3x2()
{
    BitmapFile F;
    F.Width = 3;
    F.Height = 2;
    // Each row has 9 bytes of colour and 3 of padding, since rows are padded to a multiple of 4.
    F.PixelData = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0, // bottom row
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0, 0, 0, // top row
    };
    return F;
}

// Truecolour3x2 as it must decode: 0xRRGGBB, top row first. The file's bytes FF 00 00 become
// 0x0000FF, and 01 02 03 become 0x030201.
const std::vector<std::uint32_t> kTruecolourPixels = {0x0000FF, 0x00FF00, 0xFF0000, 0x030201, 0x060504, 0x090807};

// For cases that leave the fields alone and spoil the finished bytes instead.
const auto Keep = [](BitmapFile&) {};

// Error must be named by the caller, as it cannot be deduced. Its handler comes before the one for
// the base Exception; in the other order the base would catch everything and report each error as
// wrong. The message must match exactly.
template <typename Error> void ExpectRaises(const std::function<void()>& Run, const std::string& Message)
{
    try {
        Run();
        ADD_FAILURE() << "nothing raised";
    } catch (const Error& E) {
        EXPECT_EQ(E.Message(), Message);
    } catch (const Exception& E) {
        ADD_FAILURE() << "wrong error: " << E.Message();
    }
}

TEST(CorePicturesTest, PalettedBitmapDecodesPixelsAndPalette)
{
    TBitmap Bitmap;
    Bitmap.LoadFromBytes(Paletted3x2().Bytes());
    ASSERT_EQ(Bitmap.Width(), 3);
    ASSERT_EQ(Bitmap.Height(), 2);
    EXPECT_EQ(Bitmap.Pixels(), (std::vector<std::uint32_t>{0x000000, 0x0000FF, 0x00FF00, 0x102030, 0x00FF00, 0x0000FF}));
    EXPECT_EQ(Bitmap.Palette(), Paletted3x2().Palette);
}

TEST(CorePicturesTest, TruecolourBitmapsDecodeTopRowFirst)
{
    TDIB Dib;
    Dib.LoadFromBytes(Truecolour3x2().Bytes());
    EXPECT_EQ(Dib.Pixels(), kTruecolourPixels);
    EXPECT_TRUE(Dib.Palette().empty());

    // A negative height stores the rows top-down.
    BitmapFile TopDown = Truecolour3x2();
    TopDown.Height = -2;
    // Each row takes 12 bytes, so rotating by 12 swaps the two rows and the same pixels are
    // expected.
    std::rotate(TopDown.PixelData.begin(), TopDown.PixelData.begin() + 12, TopDown.PixelData.end());
    TBitmap Bitmap;
    Bitmap.LoadFromBytes(TopDown.Bytes());
    EXPECT_EQ(Bitmap.Height(), 2);
    EXPECT_EQ(Bitmap.Pixels(), kTruecolourPixels);

    // 32 bits with colour masks in a version 4 header, as SDL itself writes them.
    BitmapFile Masked;
    Masked.Width = 2;
    Masked.Height = 1;
    Masked.BitCount = 32;
    Masked.HeaderSize = 108;
    Masked.Compression = 3;
    Masked.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The first four bytes read as 0xFF112233, which the masks split into red 0x11, green 0x22 and
    // blue 0x33. The alpha values differ, 0xFF and 0x00, and neither may show in the pixels.
    Masked.PixelData = {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0x00};
    Bitmap.LoadFromBytes(Masked.Bytes());
    EXPECT_EQ(Bitmap.Pixels(), (std::vector<std::uint32_t>{0x112233, 0x445566}));
}

TEST(CorePicturesTest, BitmapSizesBelowTheHeaderAreReadErrors)
{
    TBitmap Bitmap;
    // No bytes at all is not an error: it gives an empty picture.
    Bitmap.LoadFromBytes({});
    EXPECT_EQ(Bitmap.Width(), 0);
    EXPECT_EQ(Bitmap.Height(), 0);
    EXPECT_TRUE(Bitmap.Empty());

    const std::vector<std::uint8_t> Whole = Truecolour3x2().Bytes();
    // All are shorter than the 14-byte file header and give a read error, even size 2, which holds
    // the full signature. From 14 bytes on, the next test expects EInvalidGraphic instead.
    for (std::size_t Size : {std::size_t(1), std::size_t(2), std::size_t(13)}) {
        SCOPED_TRACE(Size);
        ExpectRaises<EReadError>([&] { Bitmap.LoadFromBytes(std::span(Whole).first(Size)); }, "Stream read error");
    }
}

TEST(CorePicturesTest, BadBitmapHeadersAreRefusedBeforeDecoding)
{
    // SpoilFields runs before the layout, so sizes and offsets computed from the fields follow the
    // change. SpoilBytes runs on the finished file and defaults to doing nothing.
    struct Case {
        const char* Name;
        std::function<void(BitmapFile&)> SpoilFields;
        std::function<void(std::vector<std::uint8_t>&)> SpoilBytes = [](auto&) {};
    };
    // The unspoiled file is 78 bytes long with pixels from 54, so the offset deltas give 1054 and
    // 34. The byte removed by pop_back is only row padding, yet the file must be refused. The
    // lowest height matters because its negation does not fit in 32 bits.
    const Case Cases[] = {
        {"no BM signature", Keep, [](std::vector<std::uint8_t>& B) { B[0] = 'X', B[1] = 'X'; }},
        {"lower-case signature", Keep, [](std::vector<std::uint8_t>& B) { B[0] = 'b', B[1] = 'm'; }},
        {"file header only", Keep, [](std::vector<std::uint8_t>& B) { B.resize(14); }},
        {"info header cut short", Keep, [](std::vector<std::uint8_t>& B) { B.resize(30); }},
        {"100000 x 100000", [](BitmapFile& F) { F.Width = F.Height = 100000; }},
        {"width 4097", [](BitmapFile& F) { F.Width = 4097; }},
        {"height -4097", [](BitmapFile& F) { F.Height = -4097; }},
        {"lowest height", [](BitmapFile& F) { F.Height = -2147483647 - 1; }},
        {"width 0", [](BitmapFile& F) { F.Width = 0; }},
        {"negative width", [](BitmapFile& F) { F.Width = -3; }},
        {"height 0", [](BitmapFile& F) { F.Height = 0; }},
        {"pixel data one byte short", Keep, [](std::vector<std::uint8_t>& B) { B.pop_back(); }},
        {"pixel offset past the end", [](BitmapFile& F) { F.PixelOffsetDelta = 1000; }},
        {"pixel offset inside the header", [](BitmapFile& F) { F.PixelOffsetDelta = -20; }},
        {"two planes", [](BitmapFile& F) { F.Planes = 2; }},
        {"bit count 7", [](BitmapFile& F) { F.BitCount = 7; }},
        {"bit count 0", [](BitmapFile& F) { F.BitCount = 0; }},
        {"run-length encoded", [](BitmapFile& F) { F.Compression = 1; }},
        {"JPEG compression", [](BitmapFile& F) { F.Compression = 4; }},
        {"bit fields on 24 bits", [](BitmapFile& F) { F.Compression = 3; }},
        {"OS/2 header size", [](BitmapFile& F) { F.HeaderSize = 64; }},
        {"header size 1000", [](BitmapFile& F) { F.HeaderSize = 1000; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        BitmapFile File = Truecolour3x2();
        C.SpoilFields(File);
        std::vector<std::uint8_t> Bytes = File.Bytes();
        C.SpoilBytes(Bytes);
        TBitmap Bitmap;
        Bitmap.LoadFromBytes(Paletted3x2().Bytes());
        ExpectRaises<EInvalidGraphic>([&] { Bitmap.LoadFromBytes(Bytes); }, "Bitmap image is not valid");
        // A failed load leaves the picture as it was.
        EXPECT_EQ(Bitmap.Width(), 3);
        // The width alone would prove little, since most spoiled files are 3 wide too; only the
        // earlier paletted picture has four colours.
        EXPECT_EQ(Bitmap.Palette().size(), 4u);
    }
}

TEST(CorePicturesTest, BadPalettesAreRefused)
{
    struct Case {
        const char* Name;
        std::function<void(BitmapFile&)> SpoilFields;
        std::function<void(std::vector<std::uint8_t>&)> SpoilBytes = [](auto&) {};
    };
    // An 8-bit pixel can select at most 256 colours, hence 257. The cut at 62 bytes leaves two of
    // the four palette entries. Pixel value 200 is a legal byte but has no entry in a palette of
    // four.
    const Case Cases[] = {
        {"more colours than 8 bits hold", [](BitmapFile& F) { F.ColoursUsed = 257; }},
        {"palette past the end", Keep, [](std::vector<std::uint8_t>& B) { B.resize(40 + 14 + 8); }},
        {"a pixel outside the palette", [](BitmapFile& F) { F.PixelData[0] = 200; }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        BitmapFile File = Paletted3x2();
        C.SpoilFields(File);
        std::vector<std::uint8_t> Bytes = File.Bytes();
        C.SpoilBytes(Bytes);
        TDIB Dib;
        ExpectRaises<EInvalidGraphic>([&] { Dib.LoadFromBytes(Bytes); }, "Bitmap image is not valid");
        EXPECT_TRUE(Dib.Empty());
    }
}

TEST(CorePicturesTest, JpegDecodesAndRefusesDamage)
{
    const std::vector<std::uint8_t> Tiny = ReadWholeFile(kFixtures + "tiny.jpg");
    TJPEGImage Jpeg;
    Jpeg.LoadFromBytes(Tiny);
    ASSERT_EQ(Jpeg.Width(), 16);
    ASSERT_EQ(Jpeg.Height(), 16);
    // Top half red, bottom half white; JPEG is lossy, so allow a little.
    auto Near = [](std::uint32_t Got, std::uint32_t Want) {
        // Compares channel by channel as signed ints, so that a difference below zero does not
        // wrap. Against 0xFF a channel of 249 passes and 248 fails; the top byte must be exactly
        // zero.
        for (int Shift : {0, 8, 16})
            if (std::abs(int((Got >> Shift) & 0xFF) - int((Want >> Shift) & 0xFF)) > 6)
                return false;
        return (Got >> 24) == 0;
    };
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X)
            EXPECT_TRUE(Near(Jpeg.Pixels()[std::size_t(Y * 16 + X)], Y < 8 ? 0xFF0000u : 0xFFFFFFu))
                << "pixel " << X << "," << Y << " is " << std::hex << Jpeg.Pixels()[std::size_t(Y * 16 + X)];

    TJPEGImage Progressive;
    Progressive.LoadFromBytes(ReadWholeFile(kFixtures + "progressive.jpg"));
    EXPECT_EQ(Progressive.Width(), 24);
    EXPECT_EQ(Progressive.Height(), 16);

    // A picture 5000 pixels a side: the frame header's size fields rewritten.
    std::vector<std::uint8_t> Huge = Tiny;
    bool Patched = false;
    // Looks for a baseline (C0) or progressive (C2) frame marker. After the marker come two length
    // bytes and one precision byte, so height is at I + 5 and width at I + 7, high byte first:
    // 5000 is 19 * 256 + 136. The bound keeps I + 8 inside the file.
    for (std::size_t I = 0; I + 8 < Huge.size(); ++I)
        if (Huge[I] == 0xFF && (Huge[I + 1] == 0xC0 || Huge[I + 1] == 0xC2)) {
            Huge[I + 5] = Huge[I + 7] = 5000 >> 8;
            Huge[I + 6] = Huge[I + 8] = 5000 & 0xFF;
            Patched = true;
            break;
        }
    // Without a patched header, Huge would still be the valid small picture and its case below
    // would mislead.
    ASSERT_TRUE(Patched);

    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    // Unlike a bitmap, an empty JPEG is refused. Dropping just the last two bytes must be refused
    // as well, although a decoder could still deliver a picture.
    const Case Cases[] = {
        {"empty", {}},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0}},
        {"truncated", std::vector<std::uint8_t>(Tiny.begin(), Tiny.begin() + std::ptrdiff_t(Tiny.size() / 2))},
        {"end marker missing (a decoder warning)", std::vector<std::uint8_t>(Tiny.begin(), Tiny.end() - 2)},
        {"5000 x 5000", Huge},
        {"190 scans", ReadWholeFile(kFixtures + "manyscans.jpg")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Loaded with a good picture first, so the width check afterwards shows that the failed
        // load kept it.
        TJPEGImage Kept;
        Kept.LoadFromBytes(Tiny);
        ExpectRaises<EInvalidGraphic>([&] { Kept.LoadFromBytes(C.Bytes); }, "Bitmap image is not valid");
        EXPECT_EQ(Kept.Width(), 16);
    }
}

TEST(CorePicturesTest, PictureChoosesTheLoaderByExtension)
{
    ScratchDirectory Dir;
    const std::vector<std::uint8_t> Bmp = Truecolour3x2().Bytes();
    WriteBytes(Dir / "upper.BMP", std::string(Bmp.begin(), Bmp.end()));
    // The content is a valid bitmap, so only the name can cause the refusal below.
    WriteBytes(Dir / "bitmap.png", std::string(Bmp.begin(), Bmp.end()));
    WriteBytes(Dir / "empty.bmp", "");
    WriteBytes(Dir / "short.bmp", "BM");
    fs::copy_file(kFixtures + "tiny.jpg", Dir / "photo.JPEG");
    fs::copy_file(kFixtures + "tiny.jpg", Dir / "photo.Jpg");

    TPicture Picture;
    Picture.LoadFromFile(Dir / "upper.BMP");
    ASSERT_NE(dynamic_cast<TBitmap*>(Picture.Graphic()), nullptr);
    EXPECT_EQ(Picture.Width(), 3);
    EXPECT_EQ(Picture.Graphic()->Pixels(), kTruecolourPixels);
    Picture.LoadFromFile(Dir / "photo.JPEG");
    EXPECT_NE(dynamic_cast<TJPEGImage*>(Picture.Graphic()), nullptr);
    Picture.LoadFromFile(Dir / "photo.Jpg");
    EXPECT_EQ(Picture.Width(), 16);

    // The failed loads below must keep this very object, not just an equal picture, so the pointer
    // is compared afterwards.
    const TGraphic* Before = Picture.Graphic();
    ExpectRaises<EInvalidGraphic>([&] { Picture.LoadFromFile(Dir / "bitmap.png"); }, "Bitmap image is not valid");
    ExpectRaises<EReadError>([&] { Picture.LoadFromFile(Dir / "short.bmp"); }, "Stream read error");
    {
        CurrentDirectoryScope InDir(Dir.Path());
        // Built while the scope is active, so current_path() is the directory the relative name is
        // resolved against. The message must show the full path with the backslashes turned into
        // slashes.
        const std::string Expected = "Cannot open file \"" + fs::current_path().string() + "/Data/Sm_1_0002.bmp\". " +
                                     std::strerror(ENOENT);
        ExpectRaises<EFOpenError>([&] { Picture.LoadFromFile("Data\\Sm_1_0002.bmp"); }, Expected);
    }
    EXPECT_EQ(Picture.Graphic(), Before);
    EXPECT_EQ(Picture.Width(), 16);

    // A file of no bytes loads successfully and replaces the photo with a 0 x 0 picture, whereas
    // the two bytes of short.bmp raised an error.
    Picture.LoadFromFile(Dir / "empty.bmp");
    EXPECT_EQ(Picture.Width(), 0);
    EXPECT_EQ(Picture.Height(), 0);
}

} // namespace
