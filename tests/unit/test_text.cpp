// Canvas text: faces and fallback, placement, colour, background, clipping,
// recording and the rendered-string cache.
#include "Surface.h"
#include "internal/Fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Draws text through a surface's canvas and reads the pixels back to check placement, colour,
// clipping and caching. Reset paints the surface in BackgroundPixel, so InkOf can count each pixel
// of another value as ink. BoxOf measures with the canvas's current font and so gives the
// rectangle in which the ink is expected. There are no stored reference pictures: the tests
// compare bounds, counts and separate drawings with each other, with small allowances for glyph
// edges.
constexpr std::uint16_t BackgroundPixel = ToRGB565(255, 255, 255);
constexpr TColor ScoreColor = 10788887;

struct TRecordedText {
    int X;
    int Y;
    TColor Color;
    std::string Text;
    // Comparing all four fields lets the recorder test check order, place, colour and text with
    // one vector comparison.
    friend bool operator==(const TRecordedText&, const TRecordedText&) = default;
};

// Keeps the texts in call order and ignores fills, draws and flips, so Reset's Fill leaves no
// entry.
class TTextRecorder : public IDrawRecorder {
public:
    std::vector<TRecordedText> Texts;
    void RecordFill(std::uint32_t) override {}
    void RecordDraw(const std::string&, int, int) override {}
    void RecordText(int X, int Y, TColor Color, const std::string& Text) override
    {
        Texts.push_back({X, Y, Color, Text});
    }
    void RecordFlip() override {}
};

// Pixels that differ from the background, and the rectangle around them.
struct TInk {
    int Count = 0;
    // Starts inside out, so the first pixel sets all four sides: ink at (5, 7) gives {5, 7, 6, 8}.
    // With a Count of zero the bounds mean nothing, so check Count first.
    TRect Bounds{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
};

// Area is cut to the surface, so callers may pass a rectangle that runs over the edges. Its right
// and bottom sides are exclusive.
TInk InkOf(const TDirectDrawSurface& Surface, TRect Area = {0, 0, 640, 480})
{
    TInk Ink;
    for (int Y = std::max(Area.Top, 0); Y < std::min(Area.Bottom, Surface.Height()); ++Y)
        for (int X = std::max(Area.Left, 0); X < std::min(Area.Right, Surface.Width()); ++X)
            if (Surface.PixelAt(X, Y) != BackgroundPixel) {
                ++Ink.Count;
                Ink.Bounds.Left = std::min(Ink.Bounds.Left, X);
                Ink.Bounds.Top = std::min(Ink.Bounds.Top, Y);
                Ink.Bounds.Right = std::max(Ink.Bounds.Right, X + 1);
                Ink.Bounds.Bottom = std::max(Ink.Bounds.Bottom, Y + 1);
            }
    return Ink;
}

// Looks for the exact 565 value, so a blended edge pixel does not count as a match.
bool SurfaceHasPixel(const TDirectDrawSurface& Surface, std::uint16_t Pixel)
{
    for (int Y = 0; Y < Surface.Height(); ++Y)
        for (int X = 0; X < Surface.Width(); ++X)
            if (Surface.PixelAt(X, Y) == Pixel)
                return true;
    return false;
}

// A fresh 640 x 480 surface in the background colour with the game's text
// settings: no background box, black "Comic Sans MS" at 12 points.
class CanvasText : public ::testing::Test {
protected:
    CanvasText() { Reset(Surface); }

    // Static, so that a test can prepare a second surface in the same way. Tests that draw several
    // times call it between drawings, because ink and font changes would otherwise carry over.
    static void Reset(TDirectDrawSurface& S)
    {
        S.Fill(BackgroundPixel);
        TDirectDrawSurfaceCanvas& C = S.Canvas();
        C.Brush.Style = TBrushStyle::bsClear;
        C.Font.Color = clBlack;
        C.Font.SetSize(12);
        C.Font.Name = "Comic Sans MS";
    }

    // Reads the font at the time of the call, so set size and name before measuring.
    Fonts::TTextSize BoxOf(const std::string& Text) const
    {
        return Fonts::MeasureText(Fonts::SpecOf(Canvas.Font), Text);
    }

    TDirectDrawSurface Surface{640, 480};
    // Must stay below Surface: members are initialised in the order of declaration, and this
    // reference is taken from Surface.
    TDirectDrawSurfaceCanvas& Canvas = Surface.Canvas();
};

TEST_F(CanvasText, DrawsInsideTheTextBoxAtItsTopLeftCorner)
{
    struct TCase {
        std::string Text;
        int X;
        int Y;
    };
    for (const TCase& Case : {TCase{"Очки: 123", 85, 45}, TCase{"Player", 385, 46}, TCase{"Игрок 1230", 515, 190}}) {
        SCOPED_TRACE(Case.Text);
        Reset(Surface);
        const Fonts::TTextSize Box = BoxOf(Case.Text);
        ASSERT_GT(Box.Width, 20);
        EXPECT_GE(Box.Height, 16); // at least the 16-pixel em
        EXPECT_LE(Box.Height, 24);

        Canvas.TextOut(Case.X, Case.Y, Case.Text);
        Canvas.Release();

        const TInk All = InkOf(Surface);
        // One pixel of margin on each side allows for soft glyph edges. If the whole surface holds
        // no more ink than this area, nothing was drawn elsewhere.
        const TInk Near = InkOf(Surface, {Case.X - 1, Case.Y - 1, Case.X + Box.Width + 1, Case.Y + Box.Height + 1});
        EXPECT_GT(Near.Count, 40);
        EXPECT_EQ(All.Count, Near.Count) << "ink outside the text's box";
        // The ink spans the box: starts at its left edge, reaches its right.
        EXPECT_LE(Near.Bounds.Left, Case.X + 3);
        EXPECT_GE(Near.Bounds.Right, Case.X + Box.Width - 3);
        EXPECT_LE(Near.Bounds.Top, Case.Y + 6);
    }
}

TEST_F(CanvasText, FontHeightsFollowTheClassLibrary)
{
    // Negative: the em in pixels (Size 12 is a 16-pixel em, a cell a bit
    // taller); positive: the cell itself.
    Canvas.Font.SetHeight(-16);
    const int EmCell = BoxOf("Ag").Height;
    // If 12 points are 16 pixels, 8 points are about 11, so the cell must come out smaller than
    // the one measured before.
    Canvas.Font.SetSize(8);
    EXPECT_LT(BoxOf("Ag").Height, EmCell);
    for (int Cell : {14, 20, 31}) {
        Canvas.Font.SetHeight(Cell);
        EXPECT_NEAR(BoxOf("Ag").Height, Cell, 1) << Cell;
    }
}

TEST_F(CanvasText, CyrillicComesFromAFallbackFaceAndLatinFromComicNeue)
{
    const Fonts::TFontSpec Regular{"Comic Sans MS", -16, false};
    const Fonts::TFontSpec Bold{"Comic Sans MS", -16, true};
    // Only part of the path is compared, so the directory in which the fonts are installed does
    // not matter.
    EXPECT_NE(Fonts::FaceFileFor(Regular, U'A').find("ComicNeue-Regular"), std::string::npos);
    EXPECT_NE(Fonts::FaceFileFor(Bold, U'A').find("ComicNeue-Bold"), std::string::npos);
    // An upright sans face, bold for a bold request (not the calligraphic
    // italic that fontconfig also offers for the family).
    for (char32_t C : {U'В', U'ё', U'Й', U'Я'}) {
        // The extension belongs to the check: without it, a name such as DejaVuSans-Bold.ttf would
        // only be told apart by its suffix.
        EXPECT_NE(Fonts::FaceFileFor(Regular, C).find("DejaVuSans.ttf"), std::string::npos);
        EXPECT_NE(Fonts::FaceFileFor(Bold, C).find("DejaVuSans-Bold.ttf"), std::string::npos);
    }
}

TEST_F(CanvasText, FallbackGlyphsSitOnTheSameBaseline)
{
    // Latin H from Comic Neue then Cyrillic Н from the fallback face, whose
    // ascent differs at most sizes: the Cyrillic letter ends on the primary
    // face's baseline, which Comic Neue's strokes overshoot by up to a pixel.
    for (int Height : {-12, -16, -20, -40, -60}) {
        SCOPED_TRACE(Height);
        Reset(Surface);
        Canvas.Font.SetHeight(Height);
        // Split is the column where the Latin letter's box ends. If H is 12 pixels wide, Split is
        // 62, so ink left of column 62 is counted as Latin and ink from there up to Right as
        // Cyrillic.
        const int Split = 50 + BoxOf("H").Width;
        const int Right = 50 + BoxOf("HН").Width;
        Canvas.TextOut(50, 50, "HН");
        const TInk Latin = InkOf(Surface, {0, 0, Split, 480});
        const TInk Cyrillic = InkOf(Surface, {Split, 0, Right, 480});
        ASSERT_GT(Latin.Count, 0);
        ASSERT_GT(Cyrillic.Count, 0);
        // With the Latin ink ending at row 66, the Cyrillic ink may end at 66 or 65.
        EXPECT_LE(Cyrillic.Bounds.Bottom, Latin.Bounds.Bottom);
        EXPECT_GE(Cyrillic.Bounds.Bottom, Latin.Bounds.Bottom - 1);
    }
}

TEST_F(CanvasText, CyrillicLettersAreDrawnAsDistinctGlyphsNotBoxes)
{
    // Holds a 40 x 40 pixel copy for each letter drawn so far. A face without these letters would
    // draw the same box for each, and the comparison with the earlier copies would find two alike.
    std::vector<std::vector<std::uint16_t>> Shapes;
    for (const char* Letter : {"В", "Е", "Д", "И", "Т", "Ё"}) {
        Reset(Surface);
        Canvas.TextOut(10, 10, Letter);
        std::vector<std::uint16_t> Shape;
        for (int Y = 0; Y < 40; ++Y)
            for (int X = 0; X < 40; ++X)
                Shape.push_back(Surface.PixelAt(X, Y));
        EXPECT_GT(InkOf(Surface).Count, 10) << Letter;
        for (const auto& Earlier : Shapes)
            EXPECT_NE(Shape, Earlier) << Letter;
        Shapes.push_back(std::move(Shape));
    }
}

TEST_F(CanvasText, ClearBrushKeepsTheBackgroundSolidBrushFillsTheBox)
{
    const std::string Text = "Hello, Мир";
    const Fonts::TTextSize Box = BoxOf(Text);
    const TRect Area{100, 100, 100 + Box.Width, 100 + Box.Height};

    Canvas.TextOut(100, 100, Text);
    const TInk Clear = InkOf(Surface, Area);
    EXPECT_GT(Clear.Count, 0);
    // Background pixels must outnumber ink pixels inside the box, which fails if the clear brush
    // fills the gaps.
    EXPECT_GT(Box.Width * Box.Height - Clear.Count, Clear.Count) << "gaps between glyphs were painted";

    Reset(Surface);
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = clRed;
    Canvas.TextOut(100, 100, Text);
    // No pixel of the box may keep the background colour. A box of 80 x 20 must count 1600,
    // whether a pixel is red, black or a blend.
    EXPECT_EQ(InkOf(Surface, Area).Count, Box.Width * Box.Height);
    // Only a glyph's overhang may leave the box, by a pixel or so.
    const TInk All = InkOf(Surface);
    EXPECT_LE(All.Count - Box.Width * Box.Height, 2 * Box.Width);
    EXPECT_GE(All.Bounds.Left, Area.Left - 2);
    EXPECT_LE(All.Bounds.Right, Area.Right + 2);
    EXPECT_GE(All.Bounds.Top, Area.Top - 2);
    EXPECT_LE(All.Bounds.Bottom, Area.Bottom + 2);
    // The corner lies clear of the glyphs, so it shows the pure brush colour. The black pixel
    // checked next shows that the text was drawn over the fill and not under it.
    EXPECT_EQ(Surface.PixelAt(Area.Left, Area.Top), ToRGB565(255, 0, 0));
    EXPECT_TRUE(SurfaceHasPixel(Surface, ToRGB565(0, 0, 0)));
}

TEST_F(CanvasText, GlyphCentresHaveTheFontColour)
{
    for (TColor Color : {ScoreColor, clBlack}) {
        Reset(Surface);
        Canvas.Font.Color = Color;
        Canvas.TextOut(85, 45, "1234567890");
        // Only a fully covered pixel has the exact font colour, as edges blend with the
        // background. The expected value is reduced to 565 in the same way as the background
        // constant.
        EXPECT_TRUE(SurfaceHasPixel(Surface, ToRGB565(GetRValue(Color), GetGValue(Color), GetBValue(Color))))
            << Color;
    }
}

TEST_F(CanvasText, RecorderReceivesEveryTextVisibleOrNot)
{
    TTextRecorder Recorder;
    Surface.SetRecorder(&Recorder);
    Canvas.TextOut(385, 46, "Игрок");
    Canvas.Font.Color = ScoreColor;
    // Column 1000 lies outside the 640-pixel surface and the next text is empty; both must still
    // be recorded, in order and with the colour set just before.
    Canvas.TextOut(1000, 45, "123");
    Canvas.TextOut(85, 45, "");
    Canvas.Release();
    // Recorder is a local that dies before the fixture's Surface, so it must be detached here. The
    // text drawn afterwards shows that recording has stopped.
    Surface.SetRecorder(nullptr);
    Canvas.TextOut(1, 1, "unrecorded");

    const std::vector<TRecordedText> Expected{
        {385, 46, clBlack, "Игрок"}, {1000, 45, ScoreColor, "123"}, {85, 45, ScoreColor, ""}};
    EXPECT_EQ(Recorder.Texts, Expected);
}

TEST_F(CanvasText, RepeatedTextComesFromTheCache)
{
    // The cache and its counters are shared by all tests in the process, so the exact counts below
    // hold only from a fresh start.
    Fonts::ClearCache();
    Canvas.TextOut(85, 45, "777");
    Canvas.TextOut(85, 45, "777");
    Fonts::TCacheStats Stats = Fonts::CacheStats();
    EXPECT_EQ(Stats.Misses, 1u);
    EXPECT_EQ(Stats.Hits, 1u);

    // Another colour or size is another rendering.
    Canvas.Font.Color = ScoreColor;
    Canvas.TextOut(85, 45, "777");
    Canvas.Font.SetSize(10);
    Canvas.TextOut(85, 45, "777");
    // One miss for the first text, one for the new colour and one for the new size.
    EXPECT_EQ(Fonts::CacheStats().Misses, 3u);

    // 600 different strings exceed the limit of 256 entries, so the cache has to drop some while
    // it goes on storing others.
    for (int I = 0; I < 600; ++I)
        Canvas.TextOut(0, 0, std::to_string(I));
    Stats = Fonts::CacheStats();
    EXPECT_LE(Stats.Entries, 256u);
    EXPECT_GT(Stats.Entries, 0u);
}

TEST_F(CanvasText, TextAcrossTheEdgesIsClippedInPlace)
{
    // The visible part of a clipped text is the same part of that text drawn
    // in the open at (200, 200).
    const std::string Text = "Очки: 123";
    // A second surface holds the unclipped drawing, so that the text under test can be compared
    // pixel by pixel.
    TDirectDrawSurface Open(640, 480);
    Reset(Open);
    Open.Canvas().TextOut(200, 200, Text);
    const Fonts::TTextSize Box = BoxOf(Text);

    struct TCase {
        int X;
        int Y;
    };
    // The cases cross the left, right, top and bottom edges, then two corners. With a box 70 wide,
    // the second case starts at column 605 and shows 35 columns.
    for (const TCase& Case : {TCase{-20, 100}, TCase{640 - Box.Width / 2, 100}, TCase{300, -8}, TCase{300, 470},
                              TCase{-15, -6}, TCase{630, 470}}) {
        SCOPED_TRACE(testing::Message() << Case.X << ", " << Case.Y);
        Reset(Surface);
        Canvas.TextOut(Case.X, Case.Y, Text);
        EXPECT_GT(InkOf(Surface).Count, 0);
        // Mismatches are summed and checked once, so a misplaced text gives one failure instead of
        // thousands.
        int Mismatches = 0;
        for (int Y = 0; Y < Box.Height; ++Y)
            for (int X = 0; X < Box.Width; ++X) {
                // The same offset in the box is looked up on both surfaces. For the text at -20,
                // offset 20 is column 0 here and column 220 on Open.
                const int SX = Case.X + X;
                const int SY = Case.Y + Y;
                if (SX >= 0 && SX < 640 && SY >= 0 && SY < 480)
                    Mismatches += Surface.PixelAt(SX, SY) != Open.PixelAt(200 + X, 200 + Y);
            }
        EXPECT_EQ(Mismatches, 0);
    }

    // Wholly outside, or with bytes that are not UTF-8: nothing breaks.
    Reset(Surface);
    // 640 and 480 are the first column and row past the surface, which tests the exact limit as
    // well as places far outside.
    for (const TCase& Case : {TCase{-500, 10}, TCase{10, -500}, TCase{640, 10}, TCase{10, 480}})
        Canvas.TextOut(Case.X, Case.Y, Text);
    EXPECT_EQ(InkOf(Surface).Count, 0);
    // 0xFF and 0xFE never occur in UTF-8, and 0xD0 is a lead byte without its second byte. Such
    // text must still draw something.
    Canvas.TextOut(10, 10, "\xff\xfe\xd0");
    EXPECT_GT(InkOf(Surface).Count, 0);
}

} // namespace
