// Tests of the painter's output: the form's 26 embedded pictures, the 33 data
// files, the first best-score file, and that every run writes the same bytes.
#include "FormPictures.h"
#include "FormResource.h"
#include "Graphics.h"
#include "Pictures.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kData = QUILLMERE_DATA_DIR;

// A file that cannot be opened gives an empty vector rather than an error, so a caller that
// compares two results has to rule out emptiness first. Binary mode keeps CR LF pairs intact,
// which the best-score test depends on.
std::vector<std::uint8_t> ReadBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Joins two bytes with the low one first, the byte order of bitmap headers. The checked at()
// throws on a short buffer, so a truncated file fails the test instead of being read past its end.
std::uint32_t U16(const std::vector<std::uint8_t>& B, std::size_t At)
{
    return std::uint32_t(B.at(At)) | (std::uint32_t(B.at(At + 1)) << 8);
}

// Takes the low half first: bytes 80 02 00 00 (hex) give 0x0280 + 0, which is 640.
std::uint32_t U32(const std::vector<std::uint8_t>& B, std::size_t At)
{
    return U16(B, At) | (U16(B, At + 2) << 16);
}

// The header fields of a bitmap file, read from its bytes.
struct BmpHeader {
    // ParseBmp fills this struct by position, so changing the order of the fields means changing
    // its return list as well.
    std::uint32_t FileSize, PixelOffset, InfoSize, Compression, ColoursUsed;
    // Signed because a bitmap marks top-down rows with a negative height; a test that finds the
    // height positive has thereby shown that the rows run bottom-up.
    std::int32_t Width, Height;
    std::uint32_t Planes, Bits;
};

// The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. After a failed check parsing goes on, and at() throws if the bytes run out.
BmpHeader ParseBmp(const std::vector<std::uint8_t>& B)
{
    EXPECT_GE(B.size(), 54u);
    EXPECT_EQ(B.at(0), 'B');
    EXPECT_EQ(B.at(1), 'M');
    // Offsets count from the start of the file: the file header takes 14 bytes, so the width, at 4
    // in the info header, is read at 18.
    return {U32(B, 2),
            U32(B, 10),
            U32(B, 14),
            U32(B, 30),
            U32(B, 46),
            std::int32_t(U32(B, 18)),
            std::int32_t(U32(B, 22)),
            U16(B, 26),
            U16(B, 28)};
}

// What the markers of a JPEG file say, up to its first scan.
struct JpegInfo {
    bool Jfif = false;
    bool Baseline = false;    // a SOF0 frame
    bool OtherFrame = false;  // any other SOFn (progressive, lossless, ...)
    int Width = 0, Height = 0, Components = 0;
};

// Walks the marker segments from the start of the file. Data that does not begin with FF D8 gives
// the default result, with every flag false and every size 0, which fails the caller's
// expectations.
JpegInfo ParseJpeg(const std::vector<std::uint8_t>& B)
{
    JpegInfo Info;
    if (B.size() < 4 || B[0] != 0xFF || B[1] != 0xD8)
        return Info;
    // The opening marker has no length field, so the first segment begins right after its two
    // bytes.
    std::size_t At = 2;
    while (At + 4 <= B.size() && B[At] == 0xFF) {
        std::uint8_t Marker = B[At + 1];
        // Segment lengths are stored high byte first, unlike the bitmap fields. The length
        // includes its own two bytes but not the two marker bytes.
        std::size_t Length = (std::size_t(B[At + 2]) << 8) | B[At + 3];
        const std::uint8_t* Body = B.data() + At + 4;
        // Seven is the two length bytes plus the five-byte identifier. The explicit count of 5
        // keeps the terminating zero in the comparison string, which would otherwise end at
        // "JFIF".
        if (Marker == 0xE0 && Length >= 7 && std::string(reinterpret_cast<const char*>(Body), 5) == std::string("JFIF\0", 5))
            Info.Jfif = true;
        if (Marker == 0xC0) {
            Info.Baseline = true;
            // The frame body starts with the sample precision, so the height is at 1, ahead of the
            // width at 3. A width of 640 is stored as 02 80.
            Info.Height = (Body[1] << 8) | Body[2];
            Info.Width = (Body[3] << 8) | Body[4];
            Info.Components = Body[5];
        } else if (Marker >= 0xC1 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC) {
            // C4, C8 and CC lie in the same numeric range but do not start a frame: C4 holds
            // Huffman tables, for example, and is present in ordinary baseline files.
            Info.OtherFrame = true;
        }
        // Compressed scan data follows this segment and is not divided into segments with lengths,
        // so the walk cannot go on past it.
        if (Marker == 0xDA)
            break;
        // The 2 covers the marker, which Length leaves out: a segment at 2 with length 16 is
        // followed by one at 20.
        At += 2 + Length;
    }
    return Info;
}

// Finer than FormPictureKind: Dib8 and Dib24 are both DIB there and are told apart by the bit
// depth in the header.
enum class Stored { None, Dib8, Dib24, Jpeg };

struct CatalogueRow {
    const char* Name;
    Stored Kind;
    int Width, Height;
    bool Transparent;
    // Compared with the form's item for every row, including those that are not transparent. The
    // width and height, by contrast, are not looked at for rows stored as None.
    TColor Key;
    bool SystemMemory;
};

// The form's items in their order, as the game's catalogue gives them.
const CatalogueRow kCatalogue[26] = {
    {"Mouse", Stored::Dib24, 45, 45, true, clSilver, false},
    {"background", Stored::Jpeg, 640, 330, false, RGB(1, 114, 182), false},
    {"sneg", Stored::Dib8, 20, 20, true, clBlack, false},
    {"s1", Stored::None, 0, 0, true, clBlack, false},
    {"sn1", Stored::Dib8, 60, 60, true, clBlack, false},
    {"sn2", Stored::Dib8, 60, 60, true, clBlack, false},
    {"sn3", Stored::Dib8, 60, 60, true, clBlack, false},
    {"sn4", Stored::Dib8, 60, 60, true, clBlack, false},
    {"sn5", Stored::Dib8, 60, 60, true, clBlack, false},
    {"sn6", Stored::Dib8, 20, 20, true, clBlack, false},
    {"sn7", Stored::Dib8, 20, 20, true, clBlack, false},
    {"sn8", Stored::Dib8, 20, 20, true, clBlack, false},
    {"sn9", Stored::None, 0, 0, true, clRed, false},
    {"111", Stored::Jpeg, 640, 480, false, RGB(188, 189, 183), false},
    {"Test", Stored::None, 0, 0, false, RGB(254, 0, 0), true},
    {"sn10", Stored::None, 0, 0, true, clBlack, false},
    {"Test2", Stored::None, 0, 0, true, RGB(16, 0, 0), false},
    {"pl1", Stored::Jpeg, 200, 50, false, RGB(134, 121, 253), false},
    {"pl2", Stored::Jpeg, 200, 50, false, RGB(255, 120, 131), false},
    {"pl3", Stored::Jpeg, 200, 50, false, RGB(134, 121, 253), false},
    {"pl4", Stored::Jpeg, 200, 50, false, RGB(255, 120, 131), false},
    {"dm1", Stored::Jpeg, 640, 50, false, RGB(222, 49, 55), false},
    {"dm2", Stored::Jpeg, 640, 50, false, RGB(142, 134, 145), false},
    {"ifa", Stored::Dib8, 180, 60, true, clBlack, false},
    {"ifa3", Stored::Dib8, 33, 33, true, clWhite, false},
    {"ifa2", Stored::Dib8, 180, 60, true, clBlack, false},
};

// The resource is parsed on the first call and kept for the rest of the run, so the references
// that FormItem returns stay valid across tests.
const std::vector<FormPicture>& Form()
{
    static const std::vector<FormPicture> Pictures = ReadFormResource(FormPictures());
    return Pictures;
}

// An unknown name throws, which ends the calling test with the name in the message; there is no
// null result to check for.
const FormPicture& FormItem(const std::string& Name)
{
    for (const FormPicture& P : Form())
        if (P.Name == Name)
            return P;
    throw std::runtime_error("no form item " + Name);
}

// Everything that is not a JPEG is loaded as a TDIB, including the kind None, so callers pass just
// those items that have stored data.
std::unique_ptr<TGraphic> Decode(const FormPicture& P)
{
    std::unique_ptr<TGraphic> G;
    if (P.Kind == FormPictureKind::JPEG)
        G = std::make_unique<TJPEGImage>();
    else
        G = std::make_unique<TDIB>();
    G->LoadFromBytes(P.Data);
    return G;
}

// Expects red in bits 16-23, green in 8-15 and blue in 0-7. The casts drop higher bits, so a top
// byte has no influence on the result.
std::uint16_t Rgb565(std::uint32_t Pixel)
{
    return ToRGB565(std::uint8_t(Pixel >> 16), std::uint8_t(Pixel >> 8), std::uint8_t(Pixel));
}

// Puts a colour into the layout of Pixels() with a zero top byte, so the two can be compared
// exactly: RGB(188, 189, 183) becomes 0xBCBDB7.
std::uint32_t PixelOf(TColor C)
{
    return (std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}

// Whether a pixel shows, as the display's keyed surfaces decide it.
bool Shows(std::uint32_t Pixel, TColor Key)
{
    // Both sides are reduced to 16 bits before comparing, so a pixel that differs slightly from
    // the key in 24 bits can still count as transparent.
    return Rgb565(Pixel) != Rgb565(PixelOf(Key));
}

// The number in the name is twice the frame: kind 2, frame 3 is Sm_2_0006.bmp, and frames 1 to 10
// use 0002 to 0020.
std::string FigureFile(int Kind, int Frame)
{
    char Name[32];
    std::snprintf(Name, sizeof Name, "Sm_%d_%04d.bmp", Kind, 2 * Frame);
    return Name;
}

TBitmap LoadData(const std::string& Name)
{
    TBitmap B;
    B.LoadFromFile(kData + "/" + Name);
    return B;
}

// Lists the 30 figure frames and 3 banks. The best-score file is left out because callers load
// these names as bitmaps; the test of repeated runs adds it itself.
std::vector<std::string> DataFileNames()
{
    std::vector<std::string> Names;
    for (int Kind = 1; Kind <= 3; ++Kind)
        for (int Frame = 1; Frame <= 10; ++Frame)
            Names.push_back(FigureFile(Kind, Frame));
    for (int K = 1; K <= 3; ++K)
        Names.push_back("sloy" + std::to_string(K) + ".bmp");
    return Names;
}

// ---------------------------------------------------------------------------

TEST(PainterForm, ItemsFollowTheCatalogue)
{
    // Has to stop the test on a mismatch, since the loop indexes the form's items by catalogue
    // position.
    ASSERT_EQ(Form().size(), 26u);
    for (std::size_t I = 0; I < 26; ++I) {
        const CatalogueRow& Row = kCatalogue[I];
        const FormPicture& P = Form()[I];
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(P.Name, Row.Name);
        EXPECT_EQ(P.Transparent, Row.Transparent);
        EXPECT_EQ(P.TransparentColor, Row.Key);
        EXPECT_EQ(P.SystemMemory, Row.SystemMemory);
        switch (Row.Kind) {
        case Stored::None:
            EXPECT_EQ(P.Kind, FormPictureKind::None);
            EXPECT_TRUE(P.Data.empty());
            break;
        case Stored::Dib8:
        case Stored::Dib24: {
            ASSERT_EQ(P.Kind, FormPictureKind::DIB);
            BmpHeader H = ParseBmp(P.Data);
            bool Eight = Row.Kind == Stored::Dib8;
            EXPECT_EQ(H.FileSize, P.Data.size());
            EXPECT_EQ(H.InfoSize, 40u);
            EXPECT_EQ(H.Width, Row.Width);
            EXPECT_EQ(H.Height, Row.Height) << "bottom-up rows";
            EXPECT_EQ(H.Planes, 1u);
            EXPECT_EQ(H.Bits, Eight ? 8u : 24u);
            EXPECT_EQ(H.Compression, 0u);
            EXPECT_EQ(H.ColoursUsed, Eight ? 256u : 0u);
            // A palette of 256 entries of 4 bytes takes 1024 bytes, so pixels start at 1078 in an
            // 8-bit picture and at 54 in a 24-bit one.
            EXPECT_EQ(H.PixelOffset, 14u + 40u + (Eight ? 1024u : 0u));
            // Bitmap rows are padded to a multiple of four bytes: 45 pixels of 3 bytes make 135,
            // stored as 136, while 33 one-byte pixels are stored as 36.
            std::uint32_t Row4 = (std::uint32_t(Row.Width) * (Eight ? 1 : 3) + 3) / 4 * 4;
            EXPECT_EQ(P.Data.size(), H.PixelOffset + Row4 * std::uint32_t(Row.Height));
            auto G = Decode(P);
            EXPECT_EQ(G->Width(), Row.Width);
            EXPECT_EQ(G->Height(), Row.Height);
            if (Eight) {
                ASSERT_EQ(G->Palette().size(), 256u);
                // The quad's members run blue, green, red, reserved, the reverse of the usual
                // order of colour parts.
                TRGBQuad Key{GetBValue(Row.Key), GetGValue(Row.Key), GetRValue(Row.Key), 0};
                EXPECT_NE(std::find(G->Palette().begin(), G->Palette().end(), Key), G->Palette().end())
                    << "the key colour is an exact palette entry";
            }
            break;
        }
        case Stored::Jpeg: {
            ASSERT_EQ(P.Kind, FormPictureKind::JPEG);
            JpegInfo J = ParseJpeg(P.Data);
            EXPECT_TRUE(J.Jfif);
            EXPECT_TRUE(J.Baseline);
            EXPECT_FALSE(J.OtherFrame);
            EXPECT_EQ(J.Components, 3);
            EXPECT_EQ(J.Width, Row.Width);
            EXPECT_EQ(J.Height, Row.Height);
            // The sizes are checked twice, once from the frame header and once after real
            // decoding, so a file with a good header but an unreadable body does not pass.
            auto G = Decode(P);
            EXPECT_EQ(G->Width(), Row.Width);
            EXPECT_EQ(G->Height(), Row.Height);
            break;
        }
        }
    }
}

// Finds the smallest box around the opaque pixels of each ball and compares its sides with the
// expected diameter, then counts opaque pixels along the middle row and column.
TEST(PainterForm, BallDiscsHaveTheirDiametersCentred)
{
    struct Ball {
        const char* Name;
        int Diameter;
    };
    const Ball Balls[] = {{"sn1", 53}, {"sn2", 47}, {"sn3", 29}, {"sn4", 24}, {"sn5", 18},
                          {"sn6", 8},  {"sn7", 6},  {"sn8", 4},  {"sneg", 6}};
    for (const Ball& B : Balls) {
        SCOPED_TRACE(B.Name);
        auto G = Decode(FormItem(B.Name));
        const int W = G->Width(), H = G->Height();
        auto Opaque = [&](int X, int Y) { return Shows(G->Pixels()[std::size_t(Y) * W + X], clBlack); };
        // The box starts inside out, so the first opaque pixel sets all four sides. With no opaque
        // pixel at all, a 20-pixel picture would measure -1 - 20 + 1 = -20 and fail.
        int X0 = W, X1 = -1, Y0 = H, Y1 = -1;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                if (Opaque(X, Y))
                    X0 = std::min(X0, X), X1 = std::max(X1, X), Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
        EXPECT_EQ(X1 - X0 + 1, B.Diameter);
        EXPECT_EQ(Y1 - Y0 + 1, B.Diameter);
        // Compares the left margin with the right one. A difference of one is allowed because the
        // spare pixels may be odd: 53 in 60 leaves 7, split 3 and 4.
        EXPECT_LE(std::abs(X0 - (W - 1 - X1)), 1) << "centred across";
        EXPECT_LE(std::abs(Y0 - (H - 1 - Y1)), 1) << "centred down";
        // The row and the column through the middle are solid from edge to edge.
        int MidX = (X0 + X1) / 2, MidY = (Y0 + Y1) / 2, Across = 0, Down = 0;
        // The count runs over the whole row, but opaque pixels lie within the box, so a count
        // equal to the diameter means there is no gap.
        for (int I = 0; I < W; ++I)
            Across += Opaque(I, MidY);
        for (int I = 0; I < H; ++I)
            Down += Opaque(MidX, I);
        EXPECT_EQ(Across, B.Diameter);
        EXPECT_EQ(Down, B.Diameter);
    }
    EXPECT_EQ(FormItem("sneg").Data, FormItem("sn7").Data) << "the snowflake is the six-pixel ball";
}

// A keyed picture leaves out only what is meant to be transparent: the
// pixels that are exactly the key. No other pixel may look like the key
// once converted to RGB565 (a dark pixel of a black-keyed picture would
// vanish; a near-white pixel of the heart would too).
TEST(PainterForm, KeyedPicturesLoseNoPixelToTheKey)
{
    // Sorts each pixel into one of three groups. Lost holds the harmful ones: not equal to the key
    // in 24 bits, yet equal to it after conversion, so they would disappear on screen.
    auto Check = [](const TGraphic& G, TColor Key) {
        std::size_t Keyed = 0, Shown = 0, Lost = 0;
        for (std::uint32_t P : G.Pixels()) {
            if (P == PixelOf(Key))
                ++Keyed;
            else if (Shows(P, Key))
                ++Shown;
            else
                ++Lost;
        }
        EXPECT_EQ(Lost, 0u);
        EXPECT_GT(Keyed, 0u) << "something around it is transparent";
        EXPECT_GT(Shown, 0u);
    };
    for (const CatalogueRow& Row : kCatalogue)
        if (Row.Transparent && Row.Kind != Stored::None) {
            SCOPED_TRACE(Row.Name);
            Check(*Decode(FormItem(Row.Name)), Row.Key);
        }
    for (const std::string& Name : DataFileNames()) {
        SCOPED_TRACE(Name);
        // The data files carry no key of their own in these tests, so black is used for all of
        // them.
        Check(LoadData(Name), clBlack);
    }
}

TEST(PainterData, FilesAreUncompressed24BitBitmaps)
{
    for (const std::string& Name : DataFileNames()) {
        SCOPED_TRACE(Name);
        std::vector<std::uint8_t> Bytes = ReadBytes(kData + "/" + Name);
        BmpHeader H = ParseBmp(Bytes);
        EXPECT_EQ(H.FileSize, Bytes.size());
        EXPECT_EQ(H.InfoSize, 40u);
        EXPECT_GT(H.Height, 0) << "bottom-up rows";
        EXPECT_EQ(H.Bits, 24u);
        EXPECT_EQ(H.Compression, 0u);
        EXPECT_EQ(H.PixelOffset, 54u);
        TBitmap B = LoadData(Name);
        EXPECT_EQ(B.Width(), H.Width);
        EXPECT_EQ(B.Height(), H.Height);
    }
    // Every figure frame has the first frame's size (the sprite's box), about
    // 60 wide so that X + 29 is its middle; every bank has sloy1's size, so
    // the game's centring in sloy1's box moves none of them.
    TBitmap First = LoadData(FigureFile(1, 1));
    EXPECT_NEAR(First.Width(), 60, 2);
    for (const std::string& Name : DataFileNames()) {
        TBitmap B = LoadData(Name);
        // The name prefix decides which size applies: banks are compared with 640 and the height
        // of sloy1, figures with the first frame of kind 1.
        bool Bank = Name.starts_with("sloy");
        EXPECT_EQ(B.Width(), Bank ? 640 : First.Width()) << Name;
        EXPECT_EQ(B.Height(), Bank ? LoadData("sloy1.bmp").Height() : First.Height()) << Name;
    }
}

// The scene's depth rows: bank k's picture stands at y 180, 130, 80 for
// sloy1, sloy2, sloy3; the figures of rows 3, 2, 1 stand just behind it with
// their top edge anywhere in 180-199, 140-159, 120-139 and their left edge
// anywhere in -30..609.
struct BankRow {
    const char* Bank;
    int Top;
    // Range of screen y for a figure's top edge, with both ends included.
    int BandTop, BandBottom;
};
// Ordered from the farthest bank to the nearest. The test of overlapping banks takes entry I + 1
// as the one in front of entry I, so the order must be kept.
constexpr BankRow kRows[3] = {{"sloy3.bmp", 80, 120, 139}, {"sloy2.bmp", 130, 140, 159}, {"sloy1.bmp", 180, 180, 199}};

// A bank's snow line per screen column: its first opaque row, in screen y.
// Below it the bank must be solid down to its bottom edge.
std::vector<int> SnowLine(const TBitmap& Bank, int Top)
{
    // A hole ends the scan early, and the columns not yet reached keep -1.
    std::vector<int> Line(std::size_t(Bank.Width()), -1);
    for (int X = 0; X < Bank.Width(); ++X) {
        int Y = 0;
        while (Y < Bank.Height() && !Shows(Bank.Pixels()[std::size_t(Y) * Bank.Width() + X], clBlack))
            ++Y;
        // A column with no opaque pixel gets Top plus the bank's height, one row below the
        // picture; callers can recognise an empty column by that value.
        Line[std::size_t(X)] = Top + Y;
        for (; Y < Bank.Height(); ++Y)
            if (!Shows(Bank.Pixels()[std::size_t(Y) * Bank.Width() + X], clBlack)) {
                ADD_FAILURE() << "hole in the bank at " << X << "," << Y;
                return Line;
            }
    }
    return Line;
}

// Tries every position a figure can take in its row, for the frames before the fall begins. Legs
// showing above the snow are likeliest at the top of the band, too little visible body at its
// bottom, so the full range covers both limits.
TEST(PainterData, BanksHideTheLegsAndShowTheUpperBodies)
{
    for (const BankRow& Row : kRows) {
        SCOPED_TRACE(Row.Bank);
        TBitmap Bank = LoadData(Row.Bank);
        std::vector<int> Line = SnowLine(Bank, Row.Top);
        for (int Kind = 1; Kind <= 3; ++Kind)
            for (int Frame = 1; Frame <= 5; ++Frame) {
                TBitmap F = LoadData(FigureFile(Kind, Frame));
                const int W = F.Width(), H = F.Height();
                // Per column: the figure's top, and the top of its legs (the
                // lowest fifth of the picture).
                const int Legs = H - H / 5;
                // H, one past the last row, means that the column has no such pixel.
                std::vector<int> Top(std::size_t(W), H), LegTop(std::size_t(W), H);
                // Rows are visited from the bottom up, so the last value written to a column is
                // its highest opaque row.
                for (int Y = H - 1; Y >= 0; --Y)
                    for (int X = 0; X < W; ++X)
                        if (Shows(F.Pixels()[std::size_t(Y) * W + X], clBlack)) {
                            Top[std::size_t(X)] = Y;
                            if (Y >= Legs)
                                LegTop[std::size_t(X)] = Y;
                        }
                const int Middle = W / 2;
                ASSERT_LT(Top[std::size_t(Middle)], H / 4) << "the head is at the top of the picture";
                int Hidden = 0, Shallow = 0;
                for (int Y = Row.BandTop; Y <= Row.BandBottom; ++Y)
                    for (int X = -30; X <= 609; ++X) {
                        for (int C = 0; C < W; ++C) {
                            int Sx = X + C;
                            // Skips columns that fall off the screen, where Line has no entry, and
                            // columns without legs, whose H would not be a real row.
                            if (Sx < 0 || Sx >= 640 || LegTop[std::size_t(C)] == H)
                                continue;
                            // Testing the top leg pixel is enough, because SnowLine requires the
                            // bank to be solid below its line. With Y 180 and a leg top at row 100
                            // the leg starts at 280: a snow line at 270 hides it, one at 290 is
                            // counted as a failure.
                            Hidden += Y + LegTop[std::size_t(C)] < Line[std::size_t(Sx)];
                        }
                        int Sx = X + Middle;
                        if (Sx >= 0 && Sx < 640)
                            Shallow += Line[std::size_t(Sx)] - (Y + Top[std::size_t(Middle)]) < 50;
                    }
                EXPECT_EQ(Hidden, 0) << "legs of kind " << Kind << " frame " << Frame << " show above the bank";
                EXPECT_EQ(Shallow, 0) << "kind " << Kind << " frame " << Frame
                                      << " shows less than its head and shoulders";
            }
    }
}

TEST(PainterData, BanksCloseTheSceneBelowTheBackground)
{
    // Starts at the bottom of the screen, so a column that no bank covers stays at 480 and fails
    // the comparison with 330.
    std::vector<int> Highest(640, 480);
    for (const BankRow& Row : kRows) {
        TBitmap Bank = LoadData(Row.Bank);
        std::vector<int> Line = SnowLine(Bank, Row.Top);
        // Leaves out columns in which this bank is fully transparent, since their line value is
        // just the picture's lower edge.
        for (int X = 0; X < 640; ++X)
            if (Line[std::size_t(X)] < Row.Top + Bank.Height())
                Highest[std::size_t(X)] = std::min(Highest[std::size_t(X)], Line[std::size_t(X)]);
    }
    // The banks overlap (each reaches below the next one's snow line), so the
    // highest snow line bounds the covered part; the background is 330 tall.
    TBitmap Near = LoadData("sloy1.bmp");
    EXPECT_EQ(180 + Near.Height(), 480);
    for (int X = 0; X < 640; ++X)
        EXPECT_LT(Highest[std::size_t(X)], 330) << "column " << X;
    for (std::size_t I = 0; I + 1 < 3; ++I) {
        // Each farther bank reaches down past the snow line of the one in front.
        TBitmap Far = LoadData(kRows[I].Bank);
        std::vector<int> NextLine = SnowLine(LoadData(kRows[I + 1].Bank), kRows[I + 1].Top);
        // Top plus height is the first row below the farther bank, so being greater than the snow
        // line means an overlap of at least one row in every column.
        for (int X = 0; X < 640; ++X)
            EXPECT_GT(kRows[I].Top + Far.Height(), NextLine[std::size_t(X)]);
    }
}

TEST(PainterData, TheThrowerHoldsTheBallsStartPoint)
{
    // An incoming ball starts at (X + 29, Y + 80): on the thrower's body.
    for (int Frame = 1; Frame <= 5; ++Frame) {
        TBitmap F = LoadData(FigureFile(3, Frame));
        EXPECT_TRUE(Shows(F.Pixels()[std::size_t(80) * F.Width() + 29], clBlack)) << "frame " << Frame;
    }
}

TEST(PainterData, FiguresFallOverAndLieDown)
{
    // From frame 6 to frame 10 the figure goes down; lying, it is far lower
    // than standing.
    for (int Kind = 1; Kind <= 3; ++Kind) {
        // Returns the first row from the top that has an opaque pixel, or the height if the frame
        // has none. A larger value therefore means a lower figure.
        auto TopOf = [&](int Frame) {
            TBitmap F = LoadData(FigureFile(Kind, Frame));
            for (int Y = 0; Y < F.Height(); ++Y)
                for (int X = 0; X < F.Width(); ++X)
                    if (Shows(F.Pixels()[std::size_t(Y) * F.Width() + X], clBlack))
                        return Y;
            return F.Height();
        };
        EXPECT_GT(TopOf(10), TopOf(1) + 40) << "kind " << Kind;
        // Equality is allowed here, so the figure may already be lying in frame 8.
        EXPECT_GE(TopOf(10), TopOf(8)) << "kind " << Kind;
    }
}

TEST(PainterRecords, FirstBestScoreFile)
{
    std::vector<std::uint8_t> Bytes = ReadBytes(kData + "/rec.rec");
    std::string Text(Bytes.begin(), Bytes.end());
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    // Start moves past each CR LF, so it equals the text's size only if nothing follows the last
    // pair: "50", CR LF, "AB", CR LF is 8 bytes, and Start goes 0, 4, 8.
    for (std::size_t End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
        Lines.push_back(Text.substr(Start, End - Start));
    EXPECT_EQ(Start, Text.size()) << "the last line ends in CR LF";
    ASSERT_EQ(Lines.size(), 11u);
    std::vector<int> Scores;
    bool Cyrillic = false, Latin = false;
    for (std::size_t I = 0; I < 11; ++I) {
        const std::string& L = Lines[I];
        // The split removed complete pairs, so this catches a lone CR or LF left inside a line.
        EXPECT_EQ(L.find_first_of("\r\n"), std::string::npos);
        // Even lines are scores and odd ones names: 11 lines give six scores and five names, the
        // sixth score standing alone at the end.
        if (I % 2 == 0) {
            ASSERT_FALSE(L.empty());
            // Must be fatal, because std::stoi below throws on text that does not start with a
            // number.
            ASSERT_TRUE(std::all_of(L.begin(), L.end(), [](char C) { return C >= '0' && C <= '9'; })) << L;
            EXPECT_NE(L[0], '0');
            Scores.push_back(std::stoi(L));
        } else {
            EXPECT_FALSE(L.empty());
            // Counts UTF-8 characters by skipping continuation bytes, which have the form
            // 10xxxxxx. A Russian letter takes two bytes but counts once.
            std::size_t CodePoints = std::count_if(L.begin(), L.end(), [](char C) { return (C & 0xC0) != 0x80; });
            EXPECT_LE(CodePoints, 15u) << "the name box holds 15 characters";
            // D0 and D1 are the lead bytes of the Russian letters in UTF-8, so one such byte marks
            // the name as Cyrillic.
            Cyrillic |= L.find('\xD0') != std::string::npos || L.find('\xD1') != std::string::npos;
            // Set by a name made up entirely of letters. The cast is needed because isalpha is
            // undefined for negative values, which bytes above 127 can have as plain char.
            Latin |= std::all_of(L.begin(), L.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)); });
        }
    }
    EXPECT_TRUE(Cyrillic);
    EXPECT_TRUE(Latin);
    std::vector<int> Five(Scores.begin(), Scores.begin() + 5);
    // Reading backwards must give ascending order, so equal neighbouring scores are accepted.
    EXPECT_TRUE(std::is_sorted(Five.rbegin(), Five.rend())) << "best first";
    for (int S : Five)
        EXPECT_EQ(S % 5, 0) << "every strike scores 5, 10 or 15";
    EXPECT_EQ(Scores[5], *std::min_element(Five.begin(), Five.end())) << "the threshold is the lowest score";
}

TEST(PainterRuns, EveryRunWritesTheSameBytes)
{
    ScratchDirectory First, Second;
    for (const ScratchDirectory* Dir : {&First, &Second}) {
        // The paths are quoted so that a directory name with spaces still reaches the painter as
        // one argument.
        std::string Command = std::string("\"") + QUILLMERE_PAINTER + "\" --data \"" + (*Dir / "Data") +
                              "\" --resource \"" + (*Dir / "form.res") + "\"";
        ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
    }
    std::vector<std::string> Names = DataFileNames();
    Names.push_back("rec.rec");
    for (const std::string& Name : Names) {
        SCOPED_TRACE(Name);
        std::vector<std::uint8_t> A = ReadBytes(First / ("Data/" + Name));
        // A missing file reads as empty, so without this check two runs that both failed to write
        // it would compare as equal.
        ASSERT_FALSE(A.empty());
        EXPECT_EQ(A, ReadBytes(Second / ("Data/" + Name)));
        EXPECT_EQ(A, ReadBytes(kData + "/" + Name)) << "the build's data files are current";
    }
    std::vector<std::uint8_t> Resource = ReadBytes(First / "form.res");
    EXPECT_EQ(Resource, ReadBytes(Second / "form.res"));
    auto Embedded = FormPictures();
    // The form of std::equal with four iterators also compares lengths, so a resource that is
    // merely the beginning of the other does not match.
    EXPECT_TRUE(std::equal(Resource.begin(), Resource.end(), Embedded.begin(), Embedded.end()))
        << "the embedded pictures are the painter's";
}

} // namespace
