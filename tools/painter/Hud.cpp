// The small pictures over the scene: pointer, snowballs, panels, heart, buttons.
#include "Hud.h"

#include "Text.h"

#include <cmath>

using namespace Paint;

namespace Art {

namespace {

constexpr float Pi = 3.14159265f;

// A six-armed snowflake sign.
void DrawFlakeSign(Canvas& C, Vec2 Centre, float R, Color Col)
{
    // Three strokes through the centre, at 90, 150 and 210 degrees, give the six arms.
    for (int I = 0; I < 3; ++I) {
        float A = Pi / 3 * float(I) + Pi / 2;
        Vec2 D{std::cos(A) * R, std::sin(A) * R};
        C.Fill(Capsule(Centre - D, Centre + D, 1.1f, 1.1f), Col);
        for (float S : {-1.0f, 1.0f}) {
            Vec2 Tip = Centre + D * (0.62f * S);
            for (float T : {-1.0f, 1.0f}) {
                // D * S puts the tip on either half of the stroke. For S = -1 the added Pi turns
                // the twigs round with it, so on both halves they lean 45 degrees off the arm and
                // point away from the centre.
                float B = A + T * Pi / 4 + (S < 0 ? Pi : 0);
                C.Fill(Capsule(Tip, Tip + Vec2{std::cos(B), std::sin(B)} * (R * 0.34f), 0.8f, 0.7f), Col);
            }
        }
    }
}

// A rounded panel with a thick top band holding a label, and a white field.
Canvas Panel(Color Light, Color Dark, Color Line, const std::string& Label, bool LabelLeft, float FieldTop)
{
    Canvas C(180, 60);
    C.FillOutlined(RoundRect(1, 1, 179, 59, 12), Linear({0, 1}, Light, {0, 59}, Dark), Line, 1.6f);
    // A soft highlight along the top of the frame.
    C.Fill(RoundRect(8, 3, 172, 7, 2), Rgb(255, 255, 255, 0.28f));
    C.FillOutlined(RoundRect(6, FieldTop, 174, 54, 7), Linear({0, FieldTop}, Rgb(255, 255, 255), {0, 54}, Rgb(236, 244, 246)),
                   Line, 1.2f);
    C.Fill(RoundRect(8, FieldTop + 1.5f, 172, FieldTop + 3.5f, 1.5f), Mix(Dark, Rgb(255, 255, 255), 0.75f));
    TextMask Shadow = RenderText(Face::DejaVuSansBold, 13, Label, 1);
    TextMask Text = RenderText(Face::DejaVuSansBold, 13, Label);
    // A label on the right is placed by its measured width, so it ends at x 168 whatever its
    // length.
    int X = LabelLeft ? 12 : 168 - Text.Width;
    // Centres the text in the band above the field, one pixel lower. With FieldTop 20 and a text
    // 14 high this is 10 - 7 + 1 = 4.
    int Y = int(FieldTop / 2 - float(Text.Height) / 2 + 1);
    DrawText(C, X - 1, Y - 1, Shadow, WithAlpha(Line, 0.8f));
    DrawText(C, X, Y, Text, Rgb(255, 255, 255));
    return C;
}

} // namespace

Paint::Canvas MousePointer()
{
    Canvas C(45, 45);
    // Shapes are sampled at pixel centres, so 23.5 is the middle of pixel 23 and the sign comes
    // out symmetric about that pixel.
    const Vec2 Centre{23.5f, 23.5f};
    const Color Black = Rgb(0, 0, 0), White = Rgb(255, 255, 255);
    Shape Ring = Subtract(Circle(Centre, 14.5f), Circle(Centre, 10.5f));
    Shape Cross = Union(RoundRect(Centre.x - 1.5f, 3.5f, Centre.x + 1.5f, 43.5f, 1.0f),
                        RoundRect(3.5f, Centre.y - 1.5f, 43.5f, Centre.y + 1.5f, 1.0f));
    Shape Gap = Circle(Centre, 4.0f);
    // The gap is cut from the cross alone, then the ring is joined on. Outlining the single joined
    // shape keeps black lines from crossing the places where the bars meet the ring.
    Shape Sign = Union(Ring, Subtract(Cross, Gap));
    C.FillOutlined(Sign, White, Black, 1.6f);
    C.FillOutlined(Circle(Centre, 1.4f), White, Black, 1.0f);
    return C;
}

Paint::Canvas Snowball(int Size, int Diameter)
{
    Canvas C(Size, Size);
    // Even discs centre on the middle of the square, odd ones on a pixel.
    const float Mid = Diameter % 2 == 0 ? float(Size) / 2 : float(Size / 2) - 0.5f;
    // With Size 60 and Diameter 53, Mid is 29.5 and R 26.5, so the middle row fills pixels 3 to
    // 55, which is 53. With Diameter 24, Mid is 30 and pixels 18 to 41 are filled.
    const float R = float(Diameter) / 2;
    // The direction towards the light, up, left and out of the picture. Its length is about 1, so
    // the dot product below needs no scaling.
    const float Lx = -0.48f, Ly = -0.62f, Lz = 0.62f;
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            float Dx = float(X) + 0.5f - Mid, Dy = float(Y) + 0.5f - Mid;
            // A hard in-or-out test instead of Canvas::Fill, whose soft edge would leave partly
            // covered pixels.
            if (Dx * Dx + Dy * Dy > R * R)
                continue;
            // Treats the disc as a sphere seen from the front: Nz is what remains of a unit
            // normal. The max keeps rounding at the rim from giving the root a negative number.
            float Nx = Dx / R, Ny = Dy / R, Nz = std::sqrt(std::max(0.0f, 1 - Nx * Nx - Ny * Ny));
            float Diffuse = std::max(0.0f, Nx * Lx + Ny * Ly + Nz * Lz);
            float Spec = std::pow(std::max(0.0f, Nz * 0.9f - 0.1f + Diffuse * 0.3f), 8.0f);
            // The noise shifts the shade by at most 0.06 either way, and balls of 12 pixels or
            // less stay smooth.
            float Grain = Diameter > 12 ? (Fbm(float(X) * 0.45f, float(Y) * 0.45f, 5, 2) - 0.5f) * 0.12f : 0;
            Color Col = Mix(Rgb(150, 168, 200), Rgb(246, 249, 255), Clamp01(0.25f + 0.85f * Diffuse + Grain));
            Col = Mix(Col, Rgb(255, 255, 255), Clamp01(Spec * 0.6f));
            C.Blend(X, Y, Col, 1);
        }
    return C;
}

Paint::Canvas ScorePanel()
{
    return Panel(Rgb(74, 208, 210), Rgb(20, 146, 152), Rgb(8, 72, 82), "Очки:", true, 20);
}

Paint::Canvas LivesPanel()
{
    // The field starts at 17, higher than in the score panel, so that hearts 33 high placed at y
    // 19 end at 52, inside its lower edge at 54.
    return Panel(Rgb(240, 88, 92), Rgb(176, 30, 44), Rgb(96, 14, 28), "Жизни:", false, 17);
}

Paint::Canvas Heart()
{
    Canvas C(33, 33);
    const float Cx = 16.5f;
    Shape Lobes = Union(Circle({Cx - 6.3f, 12.0f}, 7.6f), Circle({Cx + 6.3f, 12.0f}, 7.6f));
    // The top corner at y 9 lies inside the overlap of the lobes, which meet at about y 7.7, so
    // the notch between them stays open.
    Shape Point = Polygon({{Cx - 13.2f, 14.6f}, {Cx, 29.5f}, {Cx + 13.2f, 14.6f}, {Cx, 9.0f}});
    Shape Body = Union(Lobes, Point);
    C.FillOutlined(Body, Radial({Cx - 4, 10}, 20, Rgb(248, 70, 78), Rgb(176, 18, 36)), Rgb(110, 8, 24), 1.4f);
    C.Fill(Ellipse({Cx - 7, 9.5f}, 3.2f, 2.2f), Rgb(255, 255, 255, 0.75f));
    C.Fill(Circle({Cx - 2.8f, 8.6f}, 1.0f), Rgb(255, 255, 255, 0.6f));
    return C;
}

Paint::Canvas MenuButton(const std::string& Caption, bool Highlighted, const Paint::Canvas& Backdrop, int X, int Y)
{
    // Each pixel is replaced by the copy below, which does no clipping: Backdrop has to contain
    // the whole 200 x 50 area starting at (X, Y).
    Canvas C(200, 50, Rgb(255, 255, 255));
    // The scene behind the button shows at its rounded corners.
    for (int Row = 0; Row < 50; ++Row)
        for (int Col = 0; Col < 200; ++Col)
            C.At(Col, Row) = Backdrop.At(X + Col, Y + Row);
    const Color Border = Highlighted ? Rgb(222, 46, 58) : Rgb(44, 104, 206);
    const Color BorderDark = Highlighted ? Rgb(150, 20, 34) : Rgb(22, 58, 140);
    const Color Ink = Highlighted ? Rgb(150, 18, 30) : Rgb(22, 50, 118);
    // The shadow goes down first, offset to the lower right, so that only its rim shows past the
    // frame drawn over it.
    C.Fill(RoundRect(3, 4, 199, 50, 13), Rgb(20, 40, 90, 0.22f));
    C.FillOutlined(RoundRect(1.5f, 1.5f, 197.5f, 47.5f, 13), Linear({0, 1}, Shade(Border, 0.25f), {0, 48}, BorderDark),
                   Shade(BorderDark, -0.35f), 1.2f);
    C.FillOutlined(RoundRect(6, 6, 193, 43, 9),
                   Linear({0, 6}, Rgb(255, 255, 255), {0, 43}, Highlighted ? Rgb(255, 236, 234) : Rgb(226, 236, 250)),
                   Shade(BorderDark, -0.2f), 1.0f);
    C.Fill(RoundRect(10, 8, 189, 17, 5), Rgb(255, 255, 255, 0.6f));
    DrawFlakeSign(C, {24, 25}, 8, WithAlpha(Border, 0.85f));
    DrawFlakeSign(C, {176, 25}, 8, WithAlpha(Border, 0.85f));
    TextMask Text = RenderText(Face::DejaVuSansBold, 22, Caption);
    DrawText(C, 100 - Text.Width / 2, 25 - Text.Height / 2, Text, Ink);
    return C;
}

} // namespace Art
