// Paints the form's controls the way the class library draws them: panels
// with their bevels, shapes, labels, flat or sunken edit boxes with a caret,
// and buttons.
#include "internal/Paint.h"

#include "Controls.h"
#include "Display.h"
#include "Forms.h"
#include "Surface.h"
#include "internal/Fonts.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Paint {
namespace {

// The system colours of the classic look.
constexpr TColor clBtnFace = RGB(192, 192, 192);
constexpr TColor clBtnHighlight = clWhite;
constexpr TColor clBtnShadow = RGB(128, 128, 128);
constexpr TColor cl3DDkShadow = clBlack;
constexpr TColor clWindowFrame = clBlack;
// An edit box keeps this much room between its border and its text.
constexpr int EditMargin = 2;

// Narrows Target's clip rectangle to a rectangle for as long as it lives and
// then puts the old one back, so that nested controls clip to their parents.
class TClip {
public:
    TClip(SDL_Surface* Target, int X, int Y, int Width, int Height) : FTarget(Target)
    {
        SDL_GetClipRect(Target, &FSaved);
        SDL_Rect Wanted{X, Y, std::max(Width, 0), std::max(Height, 0)};
        SDL_Rect Inside{0, 0, 0, 0};
        if (!SDL_IntersectRect(&FSaved, &Wanted, &Inside))
            Inside = SDL_Rect{0, 0, 0, 0};
        FEmpty = Inside.w <= 0 || Inside.h <= 0;
        SDL_SetClipRect(Target, &Inside);
    }
    ~TClip() { SDL_SetClipRect(FTarget, &FSaved); }
    TClip(const TClip&) = delete;
    TClip& operator=(const TClip&) = delete;
    // Nothing of the rectangle lies inside what was visible.
    bool Empty() const noexcept { return FEmpty; }

private:
    SDL_Surface* FTarget;
    SDL_Rect FSaved{};
    bool FEmpty = false;
};

void FillRect(SDL_Surface* Target, int X, int Y, int Width, int Height, TColor Color)
{
    if (Width <= 0 || Height <= 0)
        return;
    SDL_Rect R{X, Y, Width, Height};
    SDL_FillRect(Target, &R, SDL_MapRGB(Target->format, GetRValue(Color), GetGValue(Color), GetBValue(Color)));
}

// A frame one pixel wide along the inside of a rectangle: TopLeft on the top
// and left edges, BottomRight on the bottom and right edges.
void Frame(SDL_Surface* Target, int X, int Y, int Width, int Height, TColor TopLeft, TColor BottomRight)
{
    if (Width <= 0 || Height <= 0)
        return;
    FillRect(Target, X, Y, Width - 1, 1, TopLeft);
    FillRect(Target, X, Y, 1, Height - 1, TopLeft);
    FillRect(Target, X, Y + Height - 1, Width, 1, BottomRight);
    FillRect(Target, X + Width - 1, Y, 1, Height, BottomRight);
}

// Bevels of BevelWidth pixels, the outermost first.
void Bevel(SDL_Surface* Target, int X, int Y, int Width, int Height, TBevelCut Cut, int BevelWidth)
{
    if (Cut == TBevelCut::bvNone)
        return;
    TColor Light = Cut == TBevelCut::bvRaised ? clBtnHighlight : clBtnShadow;
    TColor Dark = Cut == TBevelCut::bvRaised ? clBtnShadow : clBtnHighlight;
    for (int I = 0; I < BevelWidth; ++I)
        Frame(Target, X + I, Y + I, Width - 2 * I, Height - 2 * I, Light, Dark);
}

// A caption centred in a rectangle.
void CentredText(SDL_Surface* Target, int X, int Y, int Width, int Height, const TFont& Font,
                 const std::string& Text)
{
    if (Text.empty())
        return;
    Fonts::TFontSpec Spec = Fonts::SpecOf(Font);
    Fonts::TTextSize Size = Fonts::MeasureText(Spec, Text);
    Fonts::DrawText(Target, X + (Width - Size.Width) / 2, Y + (Height - Size.Height) / 2, Spec, Font.Color, Text);
}

// The byte length of the first Characters characters of Text.
std::size_t PrefixBytes(const std::string& Text, int Characters)
{
    std::size_t Pos = 0;
    for (int I = 0; I < Characters && Pos < Text.size(); ++I) {
        ++Pos;
        while (Pos < Text.size() && (static_cast<unsigned char>(Text[Pos]) & 0xC0) == 0x80)
            ++Pos;
    }
    return Pos;
}

int CharacterCount(const std::string& Text)
{
    return static_cast<int>(
        std::count_if(Text.begin(), Text.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}

struct TPaintedSize {
    int Width = 0;
    int Height = 0;
};

// An edit box is drawn flat (a one-pixel frame) when its parent panel has
// Ctl3D off, as its children then inherit; sunken (two pixels) otherwise.
bool EditIsFlat(const TEdit& Edit)
{
    auto* Panel = dynamic_cast<const TPanel*>(Edit.Parent());
    return Panel && !Panel->Ctl3D;
}

void PaintChildren(const TWinControl& Parent, SDL_Surface* Target, int X, int Y, bool CaretOn);

void PaintPanel(const TPanel& Panel, SDL_Surface* Target, int X, int Y)
{
    FillRect(Target, X, Y, Panel.Width, Panel.Height, Panel.Color);
    Bevel(Target, X, Y, Panel.Width, Panel.Height, Panel.BevelOuter, Panel.BevelWidth);
    CentredText(Target, X, Y, Panel.Width, Panel.Height, Panel.Font, Panel.Caption);
}

void PaintShape(const TShape& Shape, SDL_Surface* Target, int X, int Y)
{
    // The pen is centred on the outline of a rectangle inset by half its
    // width, so its whole width lies inside the shape's rectangle.
    if (Shape.Brush.Style == TBrushStyle::bsSolid)
        FillRect(Target, X, Y, Shape.Width, Shape.Height, Shape.Brush.Color);
    int Pen = std::min({Shape.Pen.Width, Shape.Width / 2 + 1, Shape.Height / 2 + 1});
    if (Pen <= 0)
        return;
    TColor C = Shape.Pen.Color;
    FillRect(Target, X, Y, Shape.Width, Pen, C);
    FillRect(Target, X, Y + Shape.Height - Pen, Shape.Width, Pen, C);
    FillRect(Target, X, Y, Pen, Shape.Height, C);
    FillRect(Target, X + Shape.Width - Pen, Y, Pen, Shape.Height, C);
}

// A label sizes itself to its caption, as the class library's labels do by
// default: its stored size fits the caption in the face it was laid out
// with, and a wider face (a fallback for Cyrillic) must not cut the caption.
TPaintedSize PaintedSize(const TControl& Control)
{
    TPaintedSize Size{Control.Width, Control.Height};
    if (auto* Label = dynamic_cast<const TLabel*>(&Control); Label && !Label->Caption.empty()) {
        Fonts::TTextSize Text = Fonts::MeasureText(Fonts::SpecOf(Label->Font), Label->Caption);
        Size.Width = std::max(Size.Width, Text.Width);
        Size.Height = std::max(Size.Height, Text.Height);
    }
    return Size;
}

void PaintLabel(const TLabel& Label, SDL_Surface* Target, int X, int Y)
{
    if (!Label.Transparent) {
        TPaintedSize Size = PaintedSize(Label);
        FillRect(Target, X, Y, Size.Width, Size.Height, Label.Color);
    }
    if (!Label.Caption.empty())
        Fonts::DrawText(Target, X, Y, Fonts::SpecOf(Label.Font), Label.Font.Color, Label.Caption);
}

void PaintEdit(const TEdit& Edit, SDL_Surface* Target, int X, int Y, bool CaretOn)
{
    FillRect(Target, X, Y, Edit.Width, Edit.Height, Edit.Color);
    if (EditIsFlat(Edit)) {
        Frame(Target, X, Y, Edit.Width, Edit.Height, clWindowFrame, clWindowFrame);
    } else {
        Frame(Target, X, Y, Edit.Width, Edit.Height, clBtnShadow, clBtnHighlight);
        Frame(Target, X + 1, Y + 1, Edit.Width - 2, Edit.Height - 2, cl3DDkShadow, clBtnFace);
    }
    TEditLayout L = LayoutOf(Edit);
    TClip Inner(Target, X + L.Inner.Left, Y + L.Inner.Top, L.Inner.Width(), L.Inner.Height());
    if (Inner.Empty())
        return;
    if (!Edit.Text.empty())
        Fonts::DrawText(Target, X + L.TextX, Y + L.TextY, Fonts::SpecOf(Edit.Font), Edit.Font.Color, Edit.Text);
    if (CaretOn && Edit.Focused())
        FillRect(Target, X + L.CaretX, Y + L.TextY, 1, L.LineHeight, Edit.Font.Color);
}

void PaintButton(const TButton& Button, SDL_Surface* Target, int X, int Y)
{
    FillRect(Target, X, Y, Button.Width, Button.Height, clBtnFace);
    Frame(Target, X, Y, Button.Width, Button.Height, clBtnHighlight, cl3DDkShadow);
    Frame(Target, X + 1, Y + 1, Button.Width - 2, Button.Height - 2, clBtnFace, clBtnShadow);
    CentredText(Target, X, Y, Button.Width, Button.Height, Button.Font, Button.Caption);
}

// Graphic children first, then windowed ones, each group in child order.
template <class Visit>
void ForEachInPaintOrder(const TWinControl& Parent, Visit&& Paint)
{
    for (bool Windowed : {false, true})
        for (const TControl* Child : Parent.Controls())
            if ((dynamic_cast<const TWinControl*>(Child) != nullptr) == Windowed && Child->Visible())
                Paint(*Child);
}

void PaintChildren(const TWinControl& Parent, SDL_Surface* Target, int X, int Y, bool CaretOn)
{
    ForEachInPaintOrder(Parent, [&](const TControl& Child) {
        PaintControl(Child, Target, X + Child.Left, Y + Child.Top, CaretOn);
    });
}

} // namespace

TRect OverlayBounds(const TCustomForm& Form)
{
    TRect Bounds{0, 0, 0, 0};
    bool Any = false;
    for (const TControl* C : Form.Controls()) {
        if (!C->Visible() || dynamic_cast<const TDXDraw*>(C))
            continue;
        TPaintedSize Size = PaintedSize(*C);
        if (Size.Width <= 0 || Size.Height <= 0)
            continue;
        TRect R{C->Left, C->Top, C->Left + Size.Width, C->Top + Size.Height};
        if (!Any) {
            Bounds = R;
            Any = true;
        } else {
            Bounds.Left = std::min(Bounds.Left, R.Left);
            Bounds.Top = std::min(Bounds.Top, R.Top);
            Bounds.Right = std::max(Bounds.Right, R.Right);
            Bounds.Bottom = std::max(Bounds.Bottom, R.Bottom);
        }
    }
    return Bounds;
}

void PaintForm(const TCustomForm& Form, SDL_Surface* Target, int OriginX, int OriginY, bool CaretOn)
{
    if (!Target)
        return;
    ForEachInPaintOrder(Form, [&](const TControl& Child) {
        if (!dynamic_cast<const TDXDraw*>(&Child))
            PaintControl(Child, Target, Child.Left - OriginX, Child.Top - OriginY, CaretOn);
    });
}

void PaintControl(const TControl& Control, SDL_Surface* Target, int X, int Y, bool CaretOn)
{
    if (!Target || !Control.Visible())
        return;
    TPaintedSize Size = PaintedSize(Control);
    TClip Clip(Target, X, Y, Size.Width, Size.Height);
    if (Clip.Empty())
        return;
    if (auto* Panel = dynamic_cast<const TPanel*>(&Control))
        PaintPanel(*Panel, Target, X, Y);
    else if (auto* Shape = dynamic_cast<const TShape*>(&Control))
        PaintShape(*Shape, Target, X, Y);
    else if (auto* Label = dynamic_cast<const TLabel*>(&Control))
        PaintLabel(*Label, Target, X, Y);
    else if (auto* Edit = dynamic_cast<const TEdit*>(&Control))
        PaintEdit(*Edit, Target, X, Y, CaretOn);
    else if (auto* Button = dynamic_cast<const TButton*>(&Control))
        PaintButton(*Button, Target, X, Y);
    else if (dynamic_cast<const TDXDraw*>(&Control))
        return; // the display shows the presented frame
    if (auto* Win = dynamic_cast<const TWinControl*>(&Control))
        PaintChildren(*Win, Target, X, Y, CaretOn);
}

void PaintControl(const TControl& Control, TDirectDrawSurface& Target, int X, int Y, bool CaretOn)
{
    PaintControl(Control, static_cast<SDL_Surface*>(Target.Handle()), X, Y, CaretOn);
}

TEditLayout LayoutOf(const TEdit& Edit)
{
    TEditLayout L;
    int Border = EditIsFlat(Edit) ? 1 : 2;
    L.Inner = TRect{Border, Border, Edit.Width - Border, Edit.Height - Border};
    Fonts::TFontSpec Spec = Fonts::SpecOf(Edit.Font);
    L.LineHeight = Fonts::MeasureText(Spec, "Ag").Height;
    L.TextY = (Edit.Height - L.LineHeight) / 2;
    const int Start = Border + EditMargin;
    const int CaretOffset = Fonts::MeasureText(Spec, Edit.Text.substr(0, PrefixBytes(Edit.Text, Edit.SelStart()))).Width;
    // Scrolled left just far enough that the caret stands inside the margin.
    const int LastColumn = L.Inner.Right - EditMargin;
    const int Scroll = std::max(0, Start + CaretOffset - LastColumn);
    L.TextX = Start - Scroll;
    L.CaretX = L.TextX + CaretOffset;
    return L;
}

int CharacterAt(const TEdit& Edit, int X)
{
    TEditLayout L = LayoutOf(Edit);
    Fonts::TFontSpec Spec = Fonts::SpecOf(Edit.Font);
    const int Count = CharacterCount(Edit.Text);
    int Best = 0;
    int BestDistance = -1;
    for (int I = 0; I <= Count; ++I) {
        int Column = L.TextX + Fonts::MeasureText(Spec, Edit.Text.substr(0, PrefixBytes(Edit.Text, I))).Width;
        int Distance = std::abs(Column - X);
        if (BestDistance < 0 || Distance < BestDistance) {
            Best = I;
            BestDistance = Distance;
        }
    }
    return Best;
}

} // namespace Paint
