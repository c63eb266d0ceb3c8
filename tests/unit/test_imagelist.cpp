// Unit tests of the image list: lookup, sizes, keyed drawing, colour table, resource loading.
#include "Exceptions.h"
#include "FormResource.h"
#include "ImageList.h"
#include "Surface.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packs the colour as 0xRRGGBB, so Rgb(1, 2, 3) is 0x010203. This is the pixel format of the
// pictures here; keys of type TColor are written with RGB or the named constants.
constexpr std::uint32_t Rgb(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return (std::uint32_t(R) << 16) | (std::uint32_t(G) << 8) | B;
}

// Pixels run row by row, W * H of them. A palette that is not empty makes the colour table use it
// in place of the pixels. The item has no surface yet: the caller has to call Restore before
// drawing or asking for opacity.
TPictureCollectionItem& AddPicture(TPictureCollection& Items, const std::string& Name, int W, int H,
                                   std::vector<std::uint32_t> Pixels, std::vector<TRGBQuad> Palette = {})
{
    TPictureCollectionItem& Item = Items.Add();
    Item.SetName(Name);
    Item.Picture.SetGraphic(std::make_unique<TTestPicture>(W, H, std::move(Pixels), std::move(Palette)));
    return Item;
}

TEST(ImageListLookup, IgnoresLetterCaseAndTellsNamesApart)
{
    TPictureCollection Items;
    // "Man11" is a prefix of "Man110", so a lookup that compared only the beginning could return
    // the wrong one.
    for (const char* Name : {"Mouse", "dm1", "Man11", "Man110", "Sloy1"})
        Items.Add().SetName(Name);

    struct Case {
        const char* Asked;
        const char* Found;
    };
    for (const Case& C : {Case{"Dm1", "dm1"}, Case{"DM1", "dm1"}, Case{"man110", "Man110"}, Case{"man11", "Man11"},
                          Case{"sloy1", "Sloy1"}, Case{"MOUSE", "Mouse"}})
        EXPECT_EQ(Items.Find(C.Asked).Name(), C.Found) << C.Asked;
    // Addresses are compared to show that Find returns the stored item and not a copy.
    EXPECT_EQ(&Items.Items(0), &Items.Find("mouse"));
}

TEST(ImageListLookup, MissingNameRaisesWithTheNameAsAsked)
{
    TPictureCollection Items;
    Items.Add().SetName("sn1");
    // Caught by hand because the text matters too: it repeats the name in the spelling asked for.
    try {
        Items.Find("Sn9");
        FAIL() << "no error";
    } catch (const EPictureCollectionError& E) {
        EXPECT_EQ(E.Message(), "Image 'Sn9' not found");
    }
    // With one item, index 0 alone is valid; both neighbours raise.
    EXPECT_THROW(Items.Items(1), Exception);
    EXPECT_THROW(Items.Items(-1), Exception);
}

TEST(ImageListLookup, LastNamedWinsAndRenamingKeepsLookupsRight)
{
    TPictureCollection Items;
    TPictureCollectionItem& First = Items.Add();
    TPictureCollectionItem& Second = Items.Add();
    TPictureCollectionItem& Third = Items.Add();
    Second.SetName("Twin");
    // First is named after Second although it stands earlier in the list, so finding it shows that
    // the order of naming decides and not the position.
    First.SetName("twin");
    EXPECT_EQ(&Items.Find("TWIN"), &First);

    Third.SetName("TWIN");
    First.SetName("Other");
    // Of the two still named so, Third was named last.
    EXPECT_EQ(&Items.Find("twin"), &Third);
    EXPECT_EQ(&Items.Find("other"), &First);
    // Renaming the current winner must bring back Second, which has held the name since the start.
    // A lookup that forgot the older holder when a newer one took its name would fail here.
    Third.SetName("gone");
    EXPECT_EQ(&Items.Find("twin"), &Second);
    // Nobody holds the name any more, so the lookup raises instead of returning an item that once
    // had it.
    Second.SetName("");
    EXPECT_THROW(Items.Find("twin"), EPictureCollectionError);
}

TEST(ImageListItem, NewItemDefaultsAndSizeRules)
{
    TPictureCollection Items;
    TPictureCollectionItem& Empty = Items.Add();
    EXPECT_EQ(Empty.Name(), "");
    EXPECT_EQ(Empty.Picture.Graphic(), nullptr);
    EXPECT_EQ(Empty.PatternWidth + Empty.PatternHeight + Empty.SkipWidth + Empty.SkipHeight, 0);
    EXPECT_FALSE(Empty.SystemMemory);
    EXPECT_TRUE(Empty.Transparent);
    EXPECT_EQ(Empty.TransparentColor, clBlack);
    EXPECT_EQ(Empty.Width(), 0);
    EXPECT_EQ(Empty.Height(), 0);
    Empty.PatternWidth = 7; // a pattern size counts even without a picture
    EXPECT_EQ(Empty.Width(), 7);

    TPictureCollectionItem& Pic = AddPicture(Items, "pic", 30, 20, std::vector<std::uint32_t>(600, 0xFFFFFF));
    EXPECT_EQ(Pic.Width(), 30);
    EXPECT_EQ(Pic.Height(), 20);
    // A pattern size above zero takes the place of the picture's size, for width and height
    // separately.
    Pic.PatternWidth = 10;
    Pic.PatternHeight = 5;
    EXPECT_EQ(Pic.Width(), 10);
    EXPECT_EQ(Pic.Height(), 5);
    // Zero or less means no pattern, so the width falls back to the picture's 30.
    Pic.PatternWidth = -1;
    EXPECT_EQ(Pic.Width(), 30);
}

// Four pixels, drawn at (0, 0) over a filled surface: which show and which
// count as opaque, for a black key, a silver key and no transparency.
TEST(ImageListDraw, KeyIsComparedAfterConversionTo565)
{
    // 565 keeps the top 5, 6 and 5 bits. (5, 3, 5) becomes 0 in all three and so equals black,
    // while (8, 4, 8) becomes (1, 1, 1) and does not. (199, 195, 199) becomes (24, 48, 24), the
    // same as silver's (192, 192, 192).
    const std::vector<std::uint32_t> Pixels{Rgb(0, 0, 0), Rgb(5, 3, 5), Rgb(8, 4, 8), Rgb(199, 195, 199)};
    // Differs from all four converted pixels, so a pixel left out cannot be mistaken for one
    // drawn.
    constexpr std::uint16_t Ground = 0x1234;
    struct Case {
        bool Transparent;
        TColor Key;
        std::array<bool, 4> Shown;
    };
    for (const Case& C : {Case{true, clBlack, {false, false, true, true}},
                          Case{true, clSilver, {true, true, true, false}},
                          Case{false, clBlack, {true, true, true, true}}}) {
        TPictureCollection Items;
        TPictureCollectionItem& Item = AddPicture(Items, "row", 4, 1, Pixels);
        Item.Transparent = C.Transparent;
        Item.TransparentColor = C.Key;
        // Builds the surface that Draw and IsOpaque work from, after the key and the flag have
        // been set.
        Item.Restore();
        ASSERT_TRUE(Item.HasSurface());

        TDirectDrawSurface Surface(8, 2);
        Surface.Fill(Ground);
        Item.Draw(Surface, 0, 0, 0);
        for (int X = 0; X < 4; ++X) {
            const std::uint32_t P = Pixels[static_cast<std::size_t>(X)];
            const std::uint16_t Own = ToRGB565(std::uint8_t(P >> 16), std::uint8_t(P >> 8), std::uint8_t(P));
            EXPECT_EQ(Surface.PixelAt(X, 0), C.Shown[static_cast<std::size_t>(X)] ? Own : Ground)
                << "pixel " << X << " key " << C.Key;
            EXPECT_EQ(Item.IsOpaque(X, 0), C.Shown[static_cast<std::size_t>(X)]) << "pixel " << X << " key " << C.Key;
        }
        // The column just right of the picture keeps the ground colour, and positions outside the
        // picture count as not opaque.
        EXPECT_EQ(Surface.PixelAt(4, 0), Ground);
        EXPECT_FALSE(Item.IsOpaque(4, 0));
        EXPECT_FALSE(Item.IsOpaque(0, 1));
        EXPECT_FALSE(Item.IsOpaque(-1, 0));
    }
}

TEST(ImageListDraw, ItemWithoutSurfaceDrawsAndRecordsNothing)
{
    TPictureCollection Items;
    // The two items lack a surface for different reasons: this one has a picture but was never
    // restored, the other is restored but has no picture.
    TPictureCollectionItem& NotBuilt = AddPicture(Items, "notbuilt", 2, 2, std::vector<std::uint32_t>(4, 0xFFFFFF));
    TPictureCollectionItem& NoPicture = Items.Add();
    NoPicture.SetName("s1");
    NoPicture.Restore();
    EXPECT_FALSE(NoPicture.HasSurface());

    TDirectDrawSurface Surface(4, 4);
    TDrawLog Log;
    Surface.SetRecorder(&Log);
    NotBuilt.Draw(Surface, 0, 0, 0);
    NoPicture.Draw(Surface, 0, 0, 0);
    EXPECT_TRUE(Log.Draws.empty());
    EXPECT_EQ(Surface.PixelAt(0, 0), 0);
    EXPECT_FALSE(NotBuilt.IsOpaque(0, 0));

    NotBuilt.Restore();
    // Finalize takes the surface away again, after which the item must behave as if it had never
    // been built.
    NotBuilt.Finalize();
    EXPECT_FALSE(NotBuilt.HasSurface());
    NotBuilt.Draw(Surface, 0, 0, 0);
    EXPECT_TRUE(Log.Draws.empty());
}

// A 4 x 4 picture whose every pixel is distinct, drawn partly or wholly off
// the surface: only the part inside lands, and every draw is recorded.
TEST(ImageListDraw, ClipsAtTheEdgesAndRecordsEveryDraw)
{
    std::vector<std::uint32_t> Pixels;
    // Red rises by 16 for each pixel, which is 2 steps in 565, so all sixteen stay distinct after
    // conversion.
    for (int I = 0; I < 16; ++I)
        Pixels.push_back(Rgb(std::uint8_t(16 * I), 200, std::uint8_t(255 - 8 * I)));
    auto Own = [&](int PX, int PY) {
        const std::uint32_t P = Pixels[static_cast<std::size_t>(PY * 4 + PX)];
        return ToRGB565(std::uint8_t(P >> 16), std::uint8_t(P >> 8), std::uint8_t(P));
    };
    TPictureCollection Items;
    TPictureCollectionItem& Item = AddPicture(Items, "Grid", 4, 4, Pixels);
    Item.Restore();

    TDirectDrawSurface Surface(10, 10);
    TDrawLog Log;
    Surface.SetRecorder(&Log);
    // Two columns and three rows are cut off, so picture pixel (2, 3) lands at (0, 0). Only two
    // pixels of the last row are visible, and their neighbours at (2, 0) and (0, 1) stay 0.
    Item.Draw(Surface, -2, -3, 0);
    EXPECT_EQ(Surface.PixelAt(0, 0), Own(2, 3));
    EXPECT_EQ(Surface.PixelAt(1, 0), Own(3, 3));
    EXPECT_EQ(Surface.PixelAt(2, 0), 0);
    EXPECT_EQ(Surface.PixelAt(0, 1), 0);

    // The surface ends at column 9 and row 9, which leaves room for the first two pixels of the
    // top row.
    Item.Draw(Surface, 8, 9, 0);
    EXPECT_EQ(Surface.PixelAt(8, 9), Own(0, 0));
    EXPECT_EQ(Surface.PixelAt(9, 9), Own(1, 0));

    // Nothing of this draw is visible, yet it is recorded. The log holds the position asked for,
    // not the clipped one.
    Item.Draw(Surface, -100, 50, 0);
    ASSERT_EQ(Log.Draws.size(), 3u);
    EXPECT_EQ(Log.Draws[0].Name, "Grid");
    EXPECT_EQ(Log.Draws[0].X, -2);
    EXPECT_EQ(Log.Draws[0].Y, -3);
    EXPECT_EQ(Log.Draws[2].X, -100);
    EXPECT_EQ(Log.Draws[2].Y, 50);
}

TEST(ImageListCollection, RestoreNeedsAnInitialisedDisplay)
{
    TPictureCollection Items;
    TPictureCollectionItem& Item = AddPicture(Items, "p", 2, 2, std::vector<std::uint32_t>(4, 0xFFFFFF));
    // Restoring the whole collection does nothing here because no display has been initialised.
    // The item's own Restore below has no such condition, so it gives Finalize a surface to
    // remove.
    Items.Restore();
    EXPECT_FALSE(Item.HasSurface());
    Item.Restore();
    Items.Finalize();
    EXPECT_FALSE(Item.HasSurface());
}

TEST(ImageListColorTable, StandardColoursThenPicturesInItemOrder)
{
    TPictureCollection Items;
    // Already one of the standard colours, so it must not be entered a second time when the
    // palette brings it in.
    TRGBQuad Red;
    Red.rgbRed = 255;
    TRGBQuad A;
    A.rgbRed = 1;
    A.rgbGreen = 2;
    A.rgbBlue = 3;
    TRGBQuad B;
    B.rgbRed = 4;
    B.rgbGreen = 5;
    B.rgbBlue = 6;
    // A paletted picture gives its palette (in palette order), not its pixels.
    AddPicture(Items, "paletted", 1, 1, {Rgb(90, 90, 90)}, {Red, A, B, A});
    Items.Add().SetName("none");
    AddPicture(Items, "truecolour", 5, 1,
               {Rgb(1, 2, 3), Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(255, 255, 255), Rgb(10, 11, 12)});
    Items.ColorTable[200].rgbRed = 77; // stale entries are cleared
    Items.MakeColorTable();

    // Sixteen standard colours come first. The palette adds A and B once each at 16 and 17, and
    // the item without a picture adds nothing. From the true-colour pixels only (7, 8, 9) and (10,
    // 11, 12) are new, at 18 and 19; the others are in the table already.
    const std::vector<std::uint32_t> Expected{
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),   Rgb(0, 0, 128),
        Rgb(128, 0, 128),   Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(255, 0, 0),
        Rgb(0, 255, 0),     Rgb(255, 255, 0), Rgb(0, 0, 255),   Rgb(255, 0, 255),   Rgb(0, 255, 255),
        Rgb(255, 255, 255), Rgb(1, 2, 3),     Rgb(4, 5, 6),     Rgb(7, 8, 9),       Rgb(10, 11, 12)};
    for (std::size_t I = 0; I < Items.ColorTable.size(); ++I) {
        const TRGBQuad& Q = Items.ColorTable[I];
        // Everything after the twenty expected colours must be zero, including the entry set at
        // 200 above.
        const std::uint32_t Want = I < Expected.size() ? Expected[I] : 0;
        EXPECT_EQ(Rgb(Q.rgbRed, Q.rgbGreen, Q.rgbBlue), Want) << "entry " << I;
        EXPECT_EQ(Q.rgbReserved, 0);
    }
}

TEST(ImageListColorTable, StopsAt256Entries)
{
    TPictureCollection Items;
    std::vector<std::uint32_t> Pixels;
    // Gives 0x030001 to 0x03012C: 300 different colours, more than the table can take.
    for (std::uint32_t I = 1; I <= 300; ++I)
        Pixels.push_back(0x010000 * 3 + I); // none of them a standard colour
    AddPicture(Items, "many", 300, 1, Pixels);
    AddPicture(Items, "later", 1, 1, {Rgb(9, 9, 9)});
    Items.MakeColorTable();
    const TRGBQuad& Last = Items.ColorTable[255];
    // The standard colours fill entries 0 to 15, so pixel N lands at 16 + N and the last entry
    // holds pixel 239. The remaining pixels and the second picture find no room.
    EXPECT_EQ(Rgb(Last.rgbRed, Last.rgbGreen, Last.rgbBlue), Pixels[239]);
}

// A 24-bit bitmap file of 2 x 1 pixels.
std::vector<std::uint8_t> TinyBitmap(std::uint32_t Left, std::uint32_t Right)
{
    // 54 header bytes and one row: two pixels take 6 bytes, and bitmap rows are padded to a
    // multiple of four, hence 8.
    std::vector<std::uint8_t> B(54 + 8, 0);
    // Writes the low byte first, as the file format requires, whatever the byte order of the host.
    auto Put32 = [&](std::size_t At, std::uint32_t V) {
        for (int I = 0; I < 4; ++I)
            B[At + static_cast<std::size_t>(I)] = std::uint8_t(V >> (8 * I));
    };
    B[0] = 'B';
    B[1] = 'M';
    Put32(2, static_cast<std::uint32_t>(B.size()));
    Put32(10, 54);
    Put32(14, 40);
    Put32(18, 2);
    Put32(22, 1);
    // Planes and bits per pixel are 16-bit fields; their high bytes stay 0 from the initial fill.
    B[26] = 1;
    B[28] = 24;
    Put32(34, 8);
    for (int I = 0; I < 2; ++I) {
        const std::uint32_t P = I == 0 ? Left : Right;
        // Pixels are stored blue, green, red, so the low byte of 0xRRGGBB goes first.
        B[54 + 3 * static_cast<std::size_t>(I)] = std::uint8_t(P);
        B[55 + 3 * static_cast<std::size_t>(I)] = std::uint8_t(P >> 8);
        B[56 + 3 * static_cast<std::size_t>(I)] = std::uint8_t(P >> 16);
    }
    return B;
}

TEST(ImageListResource, LoadsWhatWasWritten)
{
    // The second record gets only a name and must load as an item without a picture.
    std::vector<FormPicture> Records(3);
    Records[0].Name = "Mouse";
    Records[0].Kind = FormPictureKind::DIB;
    Records[0].TransparentColor = clSilver;
    Records[0].Data = TinyBitmap(Rgb(192, 192, 192), Rgb(255, 0, 0));
    Records[1].Name = "s1";
    Records[2].Name = "Test";
    // These values are the opposite of a new item's defaults, so finding them after the load shows
    // that they came from the resource.
    Records[2].Transparent = false;
    Records[2].SystemMemory = true;
    Records[2].TransparentColor = RGB(254, 0, 0);

    TPictureCollection Items;
    // Loading appends and keeps what is there, so the three records end up at 1 to 3 and the count
    // is 4.
    Items.Add().SetName("before");
    Items.LoadFromResource(WriteFormResource(Records));
    ASSERT_EQ(Items.Count(), 4);

    TPictureCollectionItem& Mouse = Items.Items(1);
    EXPECT_EQ(&Items.Find("MOUSE"), &Mouse);
    EXPECT_TRUE(Mouse.Transparent);
    EXPECT_EQ(Mouse.TransparentColor, clSilver);
    EXPECT_EQ(Mouse.Width(), 2);
    EXPECT_EQ(Mouse.Height(), 1);
    ASSERT_NE(dynamic_cast<TDIB*>(Mouse.Picture.Graphic()), nullptr);
    EXPECT_EQ(Mouse.Picture.Graphic()->Pixels(), (std::vector<std::uint32_t>{Rgb(192, 192, 192), Rgb(255, 0, 0)}));
    // The left pixel is silver, the item's key, so only the red one counts as opaque.
    Mouse.Restore();
    EXPECT_FALSE(Mouse.IsOpaque(0, 0));
    EXPECT_TRUE(Mouse.IsOpaque(1, 0));

    TPictureCollectionItem& S1 = Items.Find("s1");
    EXPECT_EQ(S1.Picture.Graphic(), nullptr);
    EXPECT_EQ(S1.Width(), 0);

    TPictureCollectionItem& Test = Items.Find("test");
    EXPECT_FALSE(Test.Transparent);
    EXPECT_TRUE(Test.SystemMemory);
    EXPECT_EQ(Test.TransparentColor, RGB(254, 0, 0));
}

} // namespace
