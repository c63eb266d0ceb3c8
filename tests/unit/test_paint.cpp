// Painting of the form's controls: the name panel's bevel, border, captions
// and edit box, the caret, paint order, hidden controls, and the edit box's
// text layout and caret placement.
#include "HeadlessApp.h"

#include "Surface.h"
#include "internal/Paint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr TColor BorderBlue = RGB(26, 94, 176);
constexpr TColor CaptionTeal = RGB(23, 160, 164);
constexpr std::uint16_t Marker = ToRGB565(1, 2, 3);

std::uint16_t Px(TColor C)
{
    return ToRGB565(GetRValue(C), GetGValue(C), GetBValue(C));
}

// Pixels of exactly one colour inside a rectangle of a surface.
int CountOf(const TDirectDrawSurface& S, TColor C, TRect Area)
{
    int Count = 0;
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
        for (int X = Area.Left; X < Area.Right; ++X)
            Count += S.PixelAt(X, Y) == Px(C);
    return Count;
}

// Pixels of any other colour (ink on a background) inside a rectangle.
int CountOther(const TDirectDrawSurface& S, TColor Background, TRect Area)
{
    return (Area.Right - Area.Left) * (Area.Bottom - Area.Top) - CountOf(S, Background, Area);
}

// The game's name panel on a shown form whose display stays finalised.
class PaintTest : public ::testing::Test {
protected:
    PaintTest()
    {
        Env.App.CreateForm(Form);
        Form->Draw->AutoInitialize = false;
        Form->Font.Name = "MS Sans Serif";
        Form->Font.SetHeight(-12);

        Panel = new TPanel(Form);
        Panel->Left = 304;
        Panel->Top = 248;
        Panel->Width = 241;
        Panel->Height = 73;
        Panel->Color = clWhite;
        Panel->Ctl3D = false;
        Edit = new TEdit(Form);
        Button = new TButton(Form);
        Label1 = new TLabel(Form);
        Label2 = new TLabel(Form);
        Shape = new TShape(Form);

        Shape->SetParent(Panel);
        Shape->Left = 1;
        Shape->Top = 1;
        Shape->Width = 239;
        Shape->Height = 71;
        Shape->Brush.Color = clWhite;
        Shape->Pen.Color = BorderBlue;
        Shape->Pen.Width = 4;
        for (TLabel* L : {Label1, Label2}) {
            L->SetParent(Panel);
            L->Height = 23;
            L->Font.Name = "Comic Sans MS";
            L->Font.SetHeight(-16);
            L->Font.Style = TFontStyle::fsBold;
        }
        Label1->Left = 40;
        Label1->Top = 8;
        Label1->Width = 172;
        Label1->Caption = "ВВЕДИТЕ СВОЁ ИМЯ!";
        Label1->Color = clWhite;
        Label1->Font.Color = CaptionTeal;
        Label2->Left = 48;
        Label2->Top = 24;
        Label2->Width = 146;
        Label2->Caption = "и нажмите ENTER";
        Label2->Transparent = true;
        Label2->Font.Color = clRed;
        Edit->SetParent(Panel);
        Edit->Left = 64;
        Edit->Top = 48;
        Edit->Width = 121;
        Edit->Height = 19;
        Edit->MaxLength = 15;
        Edit->Text = "Игрок";
        Edit->Font = Form->Font;
        // A visible button where Label1 stands would cover it: it is hidden.
        Button->SetParent(Panel);
        Button->Left = 40;
        Button->Top = 8;
        Button->Width = 100;
        Button->Height = 17;
        Button->Caption = "OK";
        Button->SetVisible(false);

        Env.App.ShowMainForm();
    }

    // The panel painted onto a surface of its own size, marker elsewhere.
    std::unique_ptr<TDirectDrawSurface> PaintPanel(bool CaretOn)
    {
        auto S = std::make_unique<TDirectDrawSurface>(Panel->Width, Panel->Height);
        S->Fill(Marker);
        Paint::PaintControl(*Panel, *S, 0, 0, CaretOn);
        return S;
    }

    THeadlessApp Env;
    TTestForm* Form = nullptr;
    TPanel* Panel = nullptr;
    TEdit* Edit = nullptr;
    TButton* Button = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TShape* Shape = nullptr;
};

TEST_F(PaintTest, PanelBevelAndShapeBorderLieWhereTheClassLibraryDrawsThem)
{
    auto S = PaintPanel(false);
    struct Probe {
        int X, Y;
        TColor Color;
        const char* What;
    };
    const Probe Probes[] = {
        {0, 0, clWhite, "raised bevel, light top-left"},
        {240, 36, RGB(128, 128, 128), "raised bevel, dark right"},
        {120, 72, RGB(128, 128, 128), "raised bevel, dark bottom"},
        {1, 36, BorderBlue, "pen: first pixel inside the shape"},
        {4, 36, BorderBlue, "pen: fourth pixel"},
        {5, 36, clWhite, "brush inside the pen"},
        {239, 36, BorderBlue, "pen on the right edge"},
        {235, 36, clWhite, "brush left of the right pen"},
        {120, 1, BorderBlue, "pen on the top edge"},
        {120, 71, BorderBlue, "pen on the bottom edge"},
        {120, 67, clWhite, "brush above the bottom pen"},
    };
    for (const Probe& P : Probes)
        EXPECT_EQ(S->PixelAt(P.X, P.Y), Px(P.Color)) << P.What << " at " << P.X << "," << P.Y;
}

TEST_F(PaintTest, CaptionsAreDrawnInTheirColoursLabel2OverLabel1)
{
    auto S = PaintPanel(false);
    // Label1's text above Label2's top, in its own colour.
    EXPECT_GT(CountOf(*S, CaptionTeal, {40, 8, 212, 24}), 40);
    EXPECT_EQ(CountOf(*S, CaptionTeal, {0, 32, 241, 73}), 0);
    // Label2 is painted after Label1, so its red shows over the lower rows
    // of Label1's white background.
    EXPECT_GT(CountOf(*S, clRed, {48, 24, 212, 31}), 0);
    EXPECT_GT(CountOf(*S, clRed, {48, 24, 212, 47}), 40);
}

TEST_F(PaintTest, HiddenControlsAreNotPainted)
{
    // The hidden button stands over Label1's text: the text still shows.
    auto S = PaintPanel(false);
    EXPECT_EQ(CountOf(*S, RGB(192, 192, 192), {0, 0, 241, 73}), 0);
    Panel->SetVisible(false);
    auto Hidden = PaintPanel(false);
    EXPECT_EQ(CountOf(*Hidden, clWhite, {0, 0, 241, 73}), 0);
    EXPECT_EQ(Hidden->PixelAt(120, 36), Marker);
}

TEST_F(PaintTest, LabelIsNotCutByAStoredWidthNarrowerThanItsCaption)
{
    Label1->Width = 10; // the caption is far wider
    auto S = PaintPanel(false);
    EXPECT_GT(CountOf(*S, CaptionTeal, {60, 8, 236, 24}), 20);
}

TEST_F(PaintTest, EditBoxIsAFlatWhiteBoxWithItsText)
{
    auto S = PaintPanel(false);
    const TRect Box{64, 48, 64 + 121, 48 + 19};
    EXPECT_EQ(S->PixelAt(Box.Left, Box.Top), Px(clBlack));
    EXPECT_EQ(S->PixelAt(Box.Right - 1, Box.Bottom - 1), Px(clBlack));
    EXPECT_EQ(S->PixelAt(Box.Left + 1, Box.Top + 1), Px(clWhite));
    EXPECT_EQ(S->PixelAt(Box.Right - 2, Box.Top + 9), Px(clWhite));
    // The text's ink lies inside the box, left-aligned and vertically centred.
    Paint::TEditLayout L = Paint::LayoutOf(*Edit);
    const TRect Text{Box.Left + L.TextX, Box.Top + L.TextY, Box.Left + 60, Box.Top + L.TextY + L.LineHeight};
    EXPECT_GT(CountOther(*S, clWhite, Text), 30);
    EXPECT_EQ(CountOther(*S, clWhite, {Box.Left + 60, Box.Top + 1, Box.Right - 1, Box.Bottom - 1}), 0);
    EXPECT_EQ(L.TextX, 3);
    EXPECT_LE(std::abs(2 * L.TextY + L.LineHeight - Edit->Height), 1);
}

TEST_F(PaintTest, CaretShowsOnlyInTheFocusedBoxInItsOnPhase)
{
    auto Off = PaintPanel(true); // not focused yet
    EXPECT_EQ(CountOf(*Off, clBlack, {0, 0, 241, 73}), CountOf(*PaintPanel(false), clBlack, {0, 0, 241, 73}));

    Edit->SetFocus();
    ASSERT_TRUE(Edit->Focused());
    auto Hidden = PaintPanel(false);
    auto Shown = PaintPanel(true);
    // Exactly one column of the line's height differs: the caret, after the text.
    Paint::TEditLayout L = Paint::LayoutOf(*Edit);
    int Differ = 0;
    for (int Y = 0; Y < 73; ++Y)
        for (int X = 0; X < 241; ++X)
            if (Hidden->PixelAt(X, Y) != Shown->PixelAt(X, Y)) {
                ++Differ;
                EXPECT_EQ(X, Edit->Left + L.CaretX);
                EXPECT_EQ(Shown->PixelAt(X, Y), Px(clBlack));
            }
    EXPECT_EQ(Differ, L.LineHeight);
    EXPECT_GT(L.CaretX, L.TextX + 20); // after "Игрок"

    EXPECT_TRUE(Paint::CaretPhaseOn(0));
    EXPECT_TRUE(Paint::CaretPhaseOn(Paint::CaretBlinkMs - 1));
    EXPECT_FALSE(Paint::CaretPhaseOn(Paint::CaretBlinkMs));
    EXPECT_TRUE(Paint::CaretPhaseOn(2 * Paint::CaretBlinkMs));
}

TEST_F(PaintTest, LongTextScrollsSoTheCaretStaysInsideTheBox)
{
    Edit->Text = "ШШШШШШШШШШШШШШШ";
    Edit->SetFocus(); // caret after the text
    Paint::TEditLayout End = Paint::LayoutOf(*Edit);
    EXPECT_LT(End.TextX, 3);
    EXPECT_LT(End.CaretX, End.Inner.Right);
    EXPECT_GE(End.CaretX, End.Inner.Left);
    Edit->SetSelStart(0);
    Paint::TEditLayout Start = Paint::LayoutOf(*Edit);
    EXPECT_EQ(Start.TextX, 3);
    EXPECT_EQ(Start.CaretX, 3);
}

TEST_F(PaintTest, ClickIntoTheFocusedBoxPutsTheCaretAtTheNearestCharacter)
{
    auto Click = [&](int BoxX) {
        Env.Host->PostMouseMove(304 + 64 + BoxX, 248 + 48 + 9);
        Env.Host->PostMouseDown(TMouseButton::mbLeft);
        Env.App.ProcessMessages();
    };
    // The click that gives the focus leaves the caret after the text, so
    // typing goes on from the name typed last.
    Click(4);
    ASSERT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->SelStart(), 5);
    Click(1);
    EXPECT_EQ(Edit->SelStart(), 0);
    Click(118);
    EXPECT_EQ(Edit->SelStart(), 5);
    // Every caret position maps back to itself.
    for (int I = 0; I <= 5; ++I) {
        Edit->SetSelStart(I);
        EXPECT_EQ(Paint::CharacterAt(*Edit, Paint::LayoutOf(*Edit).CaretX), I);
    }
}

TEST_F(PaintTest, FormPaintsItsVisibleControlsButNotTheDisplay)
{
    EXPECT_EQ(Paint::OverlayBounds(*Form).Left, 304);
    EXPECT_EQ(Paint::OverlayBounds(*Form).Top, 248);
    EXPECT_EQ(Paint::OverlayBounds(*Form).Right, 304 + 241);
    EXPECT_EQ(Paint::OverlayBounds(*Form).Bottom, 248 + 73);

    // Painted with the bounds' corner at the surface's origin.
    TDirectDrawSurface S(800, 600);
    S.Fill(Marker);
    Paint::PaintForm(*Form, static_cast<SDL_Surface*>(S.Handle()), 300, 240, false);
    EXPECT_EQ(S.PixelAt(4, 8), Px(clWhite));
    EXPECT_EQ(S.PixelAt(3, 8), Marker);
    EXPECT_EQ(S.PixelAt(4 + 241, 8), Marker);
    EXPECT_EQ(S.PixelAt(500, 500), Marker);

    Panel->SetVisible(false);
    EXPECT_EQ(Paint::OverlayBounds(*Form).Width(), 0);
}

} // namespace
