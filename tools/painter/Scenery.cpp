// The winter scene: sky, mountains, hills, fir trees, snowbanks, the title
// screen with its snowman, and the hit-flash strips.
#include "Scenery.h"

#include "Geometry.h"
#include "Text.h"

#include <array>
#include <cmath>

using namespace Paint;

namespace Art {

namespace {

constexpr float Pi = 3.14159265f;

// The palette of the scene.
constexpr Color SkyTop = Rgb(38, 92, 172);
constexpr Color SkyMid = Rgb(92, 148, 214);
constexpr Color SkyLow = Rgb(192, 218, 243);
constexpr Color SnowLit = Rgb(250, 252, 255);
constexpr Color SnowShade = Rgb(194, 213, 238);
constexpr Color SnowDeep = Rgb(163, 189, 225);
constexpr Color FirDark = Rgb(22, 74, 62);
constexpr Color FirMid = Rgb(38, 108, 78);
constexpr Color FirLight = Rgb(72, 146, 96);
constexpr Color Bark = Rgb(96, 64, 44);
constexpr Color Ink = Rgb(30, 42, 74);

Color SkyAt(float Y, float Horizon)
{
    float T = Clamp01(Y / Horizon);
    return T < 0.55f ? Mix(SkyTop, SkyMid, T / 0.55f) : Mix(SkyMid, SkyLow, (T - 0.55f) / 0.45f);
}

void DrawSky(Canvas& C, float Horizon)
{
    C.Fill(RoundRect(0, 0, float(C.Width()), Horizon + 80, 0),
           [Horizon](Vec2 P) { return SkyAt(P.y, Horizon); });
}

// A soft cloud: overlapping puffs, white on top, a little grey-blue beneath.
void DrawCloud(Canvas& C, float X, float Y, float Scale, Rng& R)
{
    Shape Puffs = Ellipse({X, Y + 6 * Scale}, 46 * Scale, 9 * Scale);
    int Count = 4 + R.Below(3);
    for (int I = 0; I < Count; ++I) {
        float Px = X + (float(I) / float(Count - 1) - 0.5f) * 70 * Scale + R.Range(-6, 6) * Scale;
        float Pr = R.Range(10, 19) * Scale * (1.0f - std::fabs(float(I) / float(Count - 1) - 0.5f) * 0.8f);
        Puffs = Union(std::move(Puffs), Circle({Px, Y + 4 * Scale - Pr * 0.5f}, Pr));
    }
    Shape Flat = Intersect(std::move(Puffs), RoundRect(X - 200, Y - 200, X + 200, Y + 14 * Scale, 0));
    C.Fill(Flat, Linear({X, Y - 20 * Scale}, Rgb(255, 255, 255, 0.85f), {X, Y + 14 * Scale}, Rgb(214, 228, 246, 0.75f)));
}

// A ground line as a shape: everything below Height(x).
template <typename Fn>
Shape Ground(Fn Height, float Top, float Bottom, float Width)
{
    return {[Height](Vec2 P) { return Height(P.x) - P.y; }, {-2, Top, Width + 2, Bottom}};
}

// A range of mountains: triangular peaks, lit from the left, snow-capped.
void DrawMountains(Canvas& C, float Base, float Horizon, std::uint64_t Seed, float Haze)
{
    Rng R(Seed);
    struct Peak {
        float X, Top, Slope;
    };
    std::vector<Peak> Peaks;
    for (float X = -40; X < float(C.Width()) + 60; X += R.Range(55, 95))
        Peaks.push_back({X, Base - R.Range(28, 62), R.Range(0.55f, 0.85f)});
    auto Height = [Peaks](float X) {
        float Best = 1e9f;
        for (const Peak& P : Peaks)
            Best = std::min(Best, P.Top + std::fabs(X - P.X) * P.Slope);
        return Best;
    };
    auto Which = [Peaks](float X) {
        std::size_t Pick = 0;
        float Best = 1e9f;
        for (std::size_t I = 0; I < Peaks.size(); ++I) {
            float H = Peaks[I].Top + std::fabs(X - Peaks[I].X) * Peaks[I].Slope;
            if (H < Best)
                Best = H, Pick = I;
        }
        return Peaks[Pick];
    };
    Color Lit = Mix(Rgb(236, 242, 252), SkyAt(Base, Horizon), Haze);
    Color Dark = Mix(Rgb(150, 172, 210), SkyAt(Base, Horizon), Haze);
    Color Foot = Mix(Rgb(178, 198, 228), SkyAt(Base, Horizon), Haze);
    C.Fill(Ground(Height, Base - 80, Base + 40, float(C.Width())), [=](Vec2 P) {
        Peak K = Which(P.x);
        float Down = (P.y - K.Top) / (Base - K.Top);
        // Snow lies above a ragged line; below it the rock shows bluish.
        float SnowEdge = 0.45f + 0.25f * Fbm(P.x * 0.08f, 3.0f, std::uint32_t(Seed), 3);
        bool Shadow = P.x > K.X + (P.y - K.Top) * 0.15f;
        Color Face = Shadow ? Mix(Lit, Dark, 0.55f) : Lit;
        if (Down > SnowEdge)
            Face = Mix(Face, Foot, SmoothStep(SnowEdge, SnowEdge + 0.3f, Down));
        return Face;
    });
}

void DrawHills(Canvas& C, float Base, float Swing, float Phase, Color Top, Color Bottom, float Depth)
{
    auto Height = [=](float X) {
        return Base + Swing * (0.65f * std::sin(X / 83.0f + Phase) + 0.35f * std::sin(X / 37.0f + Phase * 2.3f));
    };
    C.Fill(Ground(Height, Base - Swing - 2, float(C.Height()), float(C.Width())), [=](Vec2 P) {
        float T = Clamp01((P.y - Height(P.x)) / Depth);
        return Mix(Top, Bottom, T);
    });
}

float HillHeight(float Base, float Swing, float Phase, float X)
{
    return Base + Swing * (0.65f * std::sin(X / 83.0f + Phase) + 0.35f * std::sin(X / 37.0f + Phase * 2.3f));
}

} // namespace

void DrawFir(Canvas& C, float X, float BaseY, float Height, Rng& R, float Haze, Color HazeColour)
{
    auto Hz = [&](Color K) { return Mix(K, HazeColour, Haze); };
    float Trunk = Height * 0.12f;
    float Width = Height * R.Range(0.36f, 0.44f);
    C.Fill(RoundRect(X - Height * 0.045f, BaseY - Trunk * 1.6f, X + Height * 0.045f, BaseY, 1), Hz(Bark));
    // Tiers from the bottom up, each a triangle with a scalloped hem.
    constexpr int Tiers = 4;
    float Top = BaseY - Height;
    for (int I = 0; I < Tiers; ++I) {
        float T0 = float(I) / Tiers, T1 = float(I + 1) / Tiers;
        float Hem = BaseY - Trunk - (Height - Trunk) * T0 * 0.78f;
        float Apex = (I == Tiers - 1) ? Top : BaseY - Trunk - (Height - Trunk) * (T1 * 0.78f + 0.22f);
        float Half = Width * (1.0f - T0 * 0.62f) * 0.5f;
        std::vector<Vec2> Pts{{X, Apex}};
        constexpr int Scallops = 4;
        for (int S = 0; S <= Scallops * 2; ++S) {
            float U = float(S) / (Scallops * 2);
            float Dip = (S % 2) ? Height * 0.025f : -Height * 0.01f;
            Pts.push_back({X + Half - 2 * Half * U, Hem + Dip - std::sin(U * Pi) * Height * 0.03f});
        }
        Shape Tier = Polygon(Pts);
        C.Fill(Tier, Linear({X - Half, Apex}, Hz(FirLight), {X + Half, Hem}, Hz(FirDark)));
        // Snow resting on the tier's upper slopes: the tier minus itself moved down.
        float Lay = std::max(1.2f, Height * 0.045f);
        Shape Snow = Subtract(Polygon(Pts), Transformed(Polygon(Pts), Affine::Translate(R.Range(-0.5f, 0.5f), Lay)));
        C.Fill(Snow, Linear({X, Apex}, Hz(Rgb(255, 255, 255)), {X, Hem}, Hz(Rgb(205, 222, 244))));
        (void)FirMid;
    }
}

Paint::Canvas Background()
{
    const int W = 640, H = Geometry::BackgroundHeight;
    Canvas C(W, H, Rgb(255, 255, 255));
    const float Horizon = 190;
    DrawSky(C, Horizon);
    Rng Clouds(11);
    DrawCloud(C, 120, 58, 1.0f, Clouds);
    DrawCloud(C, 330, 36, 0.75f, Clouds);
    DrawCloud(C, 560, 92, 0.9f, Clouds);
    DrawCloud(C, 250, 112, 0.6f, Clouds);
    DrawMountains(C, 172, Horizon, 7, 0.35f);

    // Far hills with a fringe of small, hazy firs along their ridge.
    DrawHills(C, 160, 7, 1.0f, Rgb(236, 243, 252), Rgb(198, 216, 240), 40);
    Rng Trees(23);
    for (float X = 4; X < W; X += Trees.Range(9, 22)) {
        float Base = HillHeight(160, 7, 1.0f, X) + Trees.Range(1, 5);
        DrawFir(C, X, Base, Trees.Range(14, 26), Trees, 0.55f, Rgb(196, 214, 238));
    }
    // Near hills: rolling snow with scattered firs.
    DrawHills(C, 186, 9, 2.0f, SnowLit, SnowShade, 60);
    for (float X = 10; X < W; X += Trees.Range(26, 70)) {
        float Base = HillHeight(186, 9, 2.0f, X) + Trees.Range(3, 9);
        DrawFir(C, X, Base, Trees.Range(34, 58), Trees, 0.15f, Rgb(210, 226, 246));
        if (Trees.Below(3) == 0) {
            float X2 = X + Trees.Range(10, 16);
            DrawFir(C, X2, Base + 3, Trees.Range(22, 34), Trees, 0.12f, Rgb(210, 226, 246));
        }
    }
    // The ground in front of the hills, mostly hidden by the banks.
    DrawHills(C, 206, 4, 0.5f, Rgb(246, 249, 255), SnowShade, 90);
    return C;
}

float SnowLine(int Bank, float X)
{
    struct Wave {
        float Length, Phase;
    };
    static constexpr std::array<std::array<Wave, 3>, 3> Waves{{
        {{{257, 0.4f}, {101, 2.1f}, {41, 0.9f}}},
        {{{211, 2.7f}, {87, 0.3f}, {37, 4.0f}}},
        {{{233, 5.1f}, {93, 1.7f}, {43, 2.9f}}},
    }};
    const auto& Wv = Waves[std::size_t(Bank - 1)];
    float S = 0.58f * std::sin(2 * Pi * X / Wv[0].Length + Wv[0].Phase) +
              0.30f * std::sin(2 * Pi * X / Wv[1].Length + Wv[1].Phase) +
              0.12f * std::sin(2 * Pi * X / Wv[2].Length + Wv[2].Phase);
    return float(Geometry::SnowLineLocal(Bank)) + Geometry::SnowLineSwing * S;
}

Paint::Canvas Bank(int K)
{
    const int W = Geometry::BankWidth, H = Geometry::BankHeight;
    Canvas C(W, H);
    // How far below its snow line each bank turns to shade: the far banks
    // show only a strip before the next one covers them.
    const float Fade = K == 1 ? 70.0f : K == 2 ? 34.0f : 22.0f;
    const std::uint32_t Seed = std::uint32_t(K) * 977u;
    auto Line = [K](float X) { return SnowLine(K, X); };
    // The near bank's dunes: arcs across its face.
    struct Dune {
        float X, Y, Half, Rise;
    };
    std::vector<Dune> Dunes;
    if (K == 1) {
        Rng D(Seed + 1);
        for (int I = 0; I < 9; ++I)
            Dunes.push_back({D.Range(0, float(W)), D.Range(150, 290), D.Range(70, 160), D.Range(6, 16)});
    }
    Shape Snow{[Line](Vec2 P) { return Line(P.x) - P.y; }, {-2, 0, float(W) + 2, float(H)}};
    C.Fill(Snow, [&](Vec2 P) {
        float Depth = P.y - Line(P.x);
        float T = SmoothStep(0, Fade, Depth);
        Color Col = Mix(SnowLit, SnowShade, T);
        if (K == 1) {
            // The near bank: wind-blown dunes, each a bright crest with a
            // blue shadow under it, and broad lit and shaded swells.
            Col = Mix(Col, SnowLit, SmoothStep(50, 170, Depth) * 0.5f);
            // The lowest corners fall into a soft blue shade, which keeps the
            // eye on the rows.
            float Dx = (P.x - 320.0f) / 320.0f, Dy = (P.y - 300.0f) / 200.0f;
            Col = Mix(Col, SnowDeep, Clamp01((Dx * Dx + Dy * Dy - 0.35f) * 0.45f));
            float Swell = Fbm(P.x * 0.006f, P.y * 0.012f, Seed + 5, 3) - 0.5f;
            Col = Mix(Col, Swell > 0 ? SnowLit : SnowShade, std::fabs(Swell) * 1.2f * SmoothStep(20, 60, Depth));
            for (const Dune& D : Dunes) {
                float U = (P.x - D.X) / D.Half;
                if (std::fabs(U) >= 1)
                    continue;
                float Crest = D.Y - D.Rise * (1 - U * U);
                float Below = P.y - Crest;
                float Fade = 1 - U * U;
                if (Below > 0)
                    Col = Mix(Col, SnowDeep, std::exp(-Below / 7.0f) * 0.55f * Fade);
                else
                    Col = Mix(Col, Rgb(255, 255, 255), std::exp(Below / 3.0f) * 0.7f * Fade);
            }
        } else {
            Col = Mix(Col, SnowDeep, SmoothStep(Fade, Fade * 3, Depth) * 0.6f);
        }
        // The crest catches the light; just under it the lip throws a faint shadow.
        float Crest = std::exp(-Depth * Depth / 3.0f);
        Col = Mix(Col, Rgb(255, 255, 255), Crest * 0.8f);
        float Lip = std::exp(-(Depth - 5) * (Depth - 5) / 6.0f);
        Col = Mix(Col, SnowShade, Lip * 0.25f);
        float Grain = Fbm(P.x * 0.11f, P.y * 0.16f, Seed, 3) - 0.5f;
        return Shade(Col, Grain * 0.10f);
    });
    // A rim of blue-grey at the very edge keeps the bank apart from the snow behind it.
    Rng R(Seed);
    for (int X = 0; X < W; ++X) {
        float L = Line(float(X) + 0.5f);
        int Y = int(std::ceil(L - 0.5f));
        if (Y >= 0 && Y < H && C.At(X, Y).a > 0)
            C.Blend(X, Y, Rgb(178, 200, 232), 0.55f);
    }
    // Sparkles: single bright points, a few with a small cross of light.
    int Count = K == 1 ? 260 : K == 2 ? 90 : 70;
    for (int I = 0; I < Count; ++I) {
        int X = R.Below(W);
        float L = Line(float(X));
        int Y = int(L + 4 + R.Range(0, float(H) - L - 6));
        if (K != 1 && Y > int(L + Fade * 1.2f))
            continue;
        if (Y >= H)
            continue;
        C.Blend(X, Y, Rgb(255, 255, 255), 1);
        if (R.Below(5) == 0) {
            for (auto [Dx, Dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                C.Blend(X + Dx, Y + Dy, Rgb(236, 246, 255), 0.8f);
        }
    }
    return C;
}

namespace {

// The snowman of the title screen.
void DrawSnowman(Canvas& C, float X, float Ground)
{
    const Color Line = Rgb(120, 146, 190);
    auto Ball = [&](float Cy, float R) {
        C.FillOutlined(Circle({X, Cy}, R),
                       Radial({X - R * 0.35f, Cy - R * 0.4f}, R * 1.5f, Rgb(255, 255, 255), Rgb(176, 198, 232)),
                       Line, 1.6f);
    };
    C.Fill(Ellipse({X + 14, Ground + 2}, 82, 13), Rgb(170, 192, 226, 0.55f));
    Ball(Ground - 52, 56);
    Ball(Ground - 131, 40);
    // Stick arms behind the head, in front of the body.
    const Color Wood = Rgb(102, 68, 44);
    C.Fill(Capsule({X - 34, Ground - 140}, {X - 84, Ground - 176}, 3.2f, 2.0f), Wood);
    C.Fill(Capsule({X - 72, Ground - 168}, {X - 80, Ground - 190}, 1.8f, 1.2f), Wood);
    C.Fill(Capsule({X + 34, Ground - 142}, {X + 86, Ground - 160}, 3.2f, 2.0f), Wood);
    C.Fill(Capsule({X + 74, Ground - 156}, {X + 88, Ground - 176}, 1.8f, 1.2f), Wood);
    Ball(Ground - 194, 29);
    // Buttons of coal.
    for (int I = 0; I < 3; ++I)
        C.Fill(Circle({X, Ground - 150 + 17.0f * I}, 4.2f), Rgb(48, 52, 66));
    // Scarf, knotted on one side.
    const Color Red = Rgb(206, 42, 52), RedDark = Rgb(150, 24, 38);
    C.FillOutlined(RoundRect(X - 30, Ground - 174, X + 30, Ground - 160, 7), Linear({X, Ground - 174}, Red, {X, Ground - 160}, RedDark), RedDark, 1);
    C.FillOutlined(Polygon({{X + 12, Ground - 166}, {X + 26, Ground - 164}, {X + 32, Ground - 128}, {X + 19, Ground - 130}}), Red, RedDark, 1);
    for (int I = 0; I < 3; ++I)
        C.Fill(RoundRect(X + 19 + I * 0.3f, Ground - 154 + I * 8.0f, X + 30.5f, Ground - 150.5f + I * 8.0f, 1), Rgb(250, 236, 200));
    // Face: coal eyes, a carrot nose, a smile.
    float Hy = Ground - 194;
    C.Fill(Circle({X - 10, Hy - 8}, 3.6f), Rgb(36, 38, 50));
    C.Fill(Circle({X + 10, Hy - 8}, 3.6f), Rgb(36, 38, 50));
    C.Fill(Circle({X - 9, Hy - 9.5f}, 1.1f), Rgb(255, 255, 255));
    C.Fill(Circle({X + 11, Hy - 9.5f}, 1.1f), Rgb(255, 255, 255));
    C.FillOutlined(Polygon({{X - 1, Hy - 3}, {X + 27, Hy + 2}, {X - 1, Hy + 5}}),
                   Linear({X, Hy - 3}, Rgb(255, 160, 60), {X, Hy + 5}, Rgb(220, 100, 30)), Rgb(170, 80, 30), 1);
    for (int I = -2; I <= 2; ++I)
        C.Fill(Circle({X + float(I) * 5.5f, Hy + 14.0f - 0.9f * float(I * I)}, 1.9f), Rgb(48, 52, 66));
    // A top hat with a red band.
    const Color Hat = Rgb(44, 46, 62), HatLine = Rgb(24, 26, 40);
    C.FillOutlined(RoundRect(X - 32, Hy - 28, X + 32, Hy - 21, 3), Hat, HatLine, 1.2f);
    C.FillOutlined(RoundRect(X - 20, Hy - 64, X + 20, Hy - 24, 3),
                   Linear({X - 20, 0}, Rgb(70, 72, 92), {X + 20, 0}, Hat), HatLine, 1.2f);
    C.Fill(RoundRect(X - 20, Hy - 36, X + 20, Hy - 29, 0), Red);
    C.Fill(Ellipse({X - 14, Hy - 64}, 6, 2), Rgb(255, 255, 255, 0.9f));
}

} // namespace

Paint::Canvas TitleScreen()
{
    const int W = 640, H = 480;
    Canvas C(W, H, Rgb(255, 255, 255));
    const float Horizon = 250;
    DrawSky(C, Horizon);
    Rng Clouds(5);
    DrawCloud(C, 250, 150, 0.9f, Clouds);
    DrawCloud(C, 80, 196, 0.7f, Clouds);
    DrawMountains(C, 238, Horizon, 19, 0.3f);
    DrawHills(C, 232, 8, 0.7f, Rgb(236, 243, 252), Rgb(198, 216, 240), 40);
    Rng Trees(41);
    for (float X = 0; X < W; X += Trees.Range(10, 24)) {
        float Base = HillHeight(232, 8, 0.7f, X) + Trees.Range(1, 5);
        DrawFir(C, X, Base, Trees.Range(16, 28), Trees, 0.55f, Rgb(196, 214, 238));
    }
    // The hillside: a slope that rises to the left, where the snowman stands.
    auto Slope = [](float X) { return 262.0f + 34.0f * (1.0f - SmoothStep(0, 360, X)) * -1.0f + 6.0f * std::sin(X / 97.0f); };
    C.Fill(Ground(Slope, 200, float(H), float(W)), [&](Vec2 P) {
        float T = Clamp01((P.y - Slope(P.x)) / 220.0f);
        Color Col = Mix(SnowLit, SnowShade, SmoothStep(0, 0.35f, T) * 0.8f);
        Col = Mix(Col, SnowLit, SmoothStep(0.4f, 1.0f, T) * 0.5f);
        return Shade(Col, (Fbm(P.x * 0.05f, P.y * 0.09f, 77, 3) - 0.5f) * 0.06f);
    });
    // Firs: a group on the left behind the snowman, one at the right edge.
    for (auto [X, Base, Height] : {std::tuple{28.0f, 268.0f, 150.0f}, {96.0f, 252.0f, 110.0f}, {262.0f, 246.0f, 84.0f},
                                   {300.0f, 250.0f, 62.0f}, {612.0f, 292.0f, 128.0f}, {588.0f, 282.0f, 82.0f}})
        DrawFir(C, X, Base, Height, Trees, 0.0f, SnowLit);
    DrawSnowman(C, 176, 452);

    // Scattered flakes in the air, kept off the score panel and the buttons.
    Rng Flakes(3);
    for (int I = 0; I < 120; ++I) {
        float X = Flakes.Range(0, W), Y = Flakes.Range(0, 440), R = Flakes.Range(0.8f, 2.2f);
        bool OnPanel = X > 360 && X < 630 && Y < 240;
        bool OnButtons = X > 372 && X < 588 && Y > 292 && Y < 418;
        if (!OnPanel && !OnButtons)
            C.Fill(Circle({X, Y}, R), Rgb(255, 255, 255, 0.9f));
    }

    // The title, large and festive, and a subtitle.
    TextMask Outline = RenderText(Face::ComicNeueBold, 78, "Quillmere", 4);
    TextMask Fill = RenderText(Face::ComicNeueBold, 78, "Quillmere");
    const int Tx = 20, Ty = 8;
    DrawText(C, Tx + 3, Ty + 4, Outline, Rgb(20, 40, 90, 0.35f));
    DrawText(C, Tx, Ty, Outline, Ink);
    DrawText(C, Tx + 4, Ty + 4, Fill,
             Linear({0, float(Ty + 20)}, Rgb(255, 255, 255), {0, float(Ty + 90)}, Rgb(160, 206, 250)));
    TextMask Sub = RenderText(Face::DejaVuSansBold, 20, "Снежная битва", 2);
    TextMask SubFill = RenderText(Face::DejaVuSansBold, 20, "Снежная битва");
    DrawText(C, 34, 100, Sub, Ink);
    DrawText(C, 36, 102, SubFill, Rgb(255, 226, 120));

    // The best-score panel: pale, framed in blue, with faint lines between rows.
    Shape Panel = RoundRect(368, 30, 622, 232, 12);
    C.Fill(Grow(RoundRect(368, 30, 622, 232, 12), 3), Rgb(20, 40, 90, 0.25f));
    C.FillOutlined(Grow(RoundRect(368, 30, 622, 232, 12), 6),
                   Linear({368, 30}, Rgb(92, 146, 222), {622, 232}, Rgb(44, 88, 168)), Ink, 1.5f);
    C.FillOutlined(Panel, Linear({0, 30}, Rgb(248, 251, 255), {0, 232}, Rgb(228, 238, 250)), Rgb(170, 196, 232), 1.5f);
    for (int N = 1; N <= 4; ++N) {
        float Y = 36.0f * N + 42.5f;
        C.Fill(RoundRect(380, Y - 0.6f, 610, Y + 0.6f, 0.5f), Rgb(176, 200, 234));
    }
    // A ribbon on the frame names the table.
    Shape Ribbon = RoundRect(430, 14, 560, 40, 8);
    C.FillOutlined(Ribbon, Linear({0, 14}, Rgb(226, 60, 66), {0, 40}, Rgb(168, 30, 44)), Rgb(96, 16, 30), 1.5f);
    TextMask Caption = RenderText(Face::DejaVuSansBold, 15, "Рекорды");
    DrawText(C, 495 - Caption.Width / 2, 27 - Caption.Height / 2, Caption, Rgb(255, 255, 255));
    return C;
}

Paint::Canvas HitStrip(const Paint::Canvas& Scene, bool Top)
{
    const int W = 640, H = 50;
    Canvas C(W, H);
    int Y0 = Top ? 0 : Scene.Height() - H;
    for (int Y = 0; Y < H; ++Y) {
        float FromEdge = Top ? float(Y) : float(H - 1 - Y);
        float Glow = 0.1f + 0.82f * std::pow(1.0f - FromEdge / float(H - 1), 1.4f);
        for (int X = 0; X < W; ++X) {
            Color S = Scene.Straight(X, Y0 + Y);
            float L = 0.3f * S.r + 0.55f * S.g + 0.15f * S.b;
            Color Red{0.62f + 0.38f * L, 0.06f + 0.3f * L * L * L, 0.08f + 0.28f * L * L * L, 1};
            C.Blend(X, Y, Mix(S, Red, Glow), 1);
        }
    }
    return C;
}

} // namespace Art
