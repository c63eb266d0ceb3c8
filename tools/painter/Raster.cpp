// The painter's drawing core: shapes, paints, the canvas and the noise.
#include "Raster.h"

#include <limits>

namespace Paint {

// T is not clamped here: values outside 0 to 1 extrapolate, so the brushes clamp before calling.
// Alpha is mixed like the other channels.
Color Mix(Color A, Color B, float T)
{
    return {A.r + (B.r - A.r) * T, A.g + (B.g - A.g) * T, A.b + (B.b - A.b) * T,
            A.a + (B.a - A.a) * T};
}

Color WithAlpha(Color C, float A)
{
    C.a = A;
    return C;
}

Color Shade(Color C, float Amount)
{
    // The target takes C's own alpha, so mixing changes only the colour. An Amount of 0.25 goes a
    // quarter of the way to white, -0.35 goes 35% of the way to black.
    Color Target = Amount >= 0 ? Color{1, 1, 1, C.a} : Color{0, 0, 0, C.a};
    return Mix(C, Target, std::fabs(Amount));
}

// The fields are the columns (A, B), (C, D) and the offset (E, F). With y growing downwards, a
// positive angle turns clockwise on the screen.
Affine Affine::Rotate(float Radians)
{
    float C = std::cos(Radians), S = std::sin(Radians);
    return {C, S, -S, C, 0, 0};
}

Affine Affine::About(Vec2 P) const
{
    // Read from right to left: P is moved to the origin, this transform is applied, and the origin
    // is moved back to P.
    return Translate(P.x, P.y) * *this * Translate(-P.x, -P.y);
}

Affine Affine::Inverse() const
{
    // The transform must not flatten the plane, for example by a zero scale, because Det is then 0
    // and is divided by.
    float Det = A * D - B * C;
    float Ia = D / Det, Ib = -B / Det, Ic = -C / Det, Id = A / Det;
    return {Ia, Ib, Ic, Id, -(Ia * E + Ic * F), -(Ib * E + Id * F)};
}

Affine operator*(const Affine& M, const Affine& N)
{
    // The product applies N first and M second, an order that About relies on.
    return {M.A * N.A + M.C * N.B, M.B * N.A + M.D * N.B, M.A * N.C + M.C * N.D,
            M.B * N.C + M.D * N.D, M.A * N.E + M.C * N.F + M.E, M.B * N.E + M.D * N.F + M.F};
}

Box Union(Box A, Box B)
{
    return {std::min(A.x0, B.x0), std::min(A.y0, B.y0), std::max(A.x1, B.x1), std::max(A.y1, B.y1)};
}

Shape Circle(Vec2 Centre, float Radius)
{
    return {[=](Vec2 P) { return Length(P - Centre) - Radius; },
            {Centre.x - Radius, Centre.y - Radius, Centre.x + Radius, Centre.y + Radius}};
}

Shape Ellipse(Vec2 Centre, float Rx, float Ry)
{
    // An approximation of the true distance that is exact on the axes and
    // smooth elsewhere; the canvas normalises by the gradient anyway.
    return {[=](Vec2 P) {
                Vec2 Q = P - Centre;
                // K0 is 1 on the edge, and K1 scales the result to a length. With Rx 10, Ry 5 and
                // Q = (12, 0), K0 is 1.2 and K1 is 0.12, giving 1.2 * 0.2 / 0.12 = 2.
                float K0 = std::sqrt((Q.x * Q.x) / (Rx * Rx) + (Q.y * Q.y) / (Ry * Ry));
                float K1 = std::sqrt((Q.x * Q.x) / (Rx * Rx * Rx * Rx) + (Q.y * Q.y) / (Ry * Ry * Ry * Ry));
                // K1 goes to 0 at the centre, where the division below would fail. The distance
                // there is the smaller radius, negative for inside.
                if (K1 < 1e-6f)
                    return -std::min(Rx, Ry);
                return K0 * (K0 - 1.0f) / K1;
            },
            {Centre.x - Rx, Centre.y - Ry, Centre.x + Rx, Centre.y + Ry}};
}

Shape RoundRect(float X0, float Y0, float X1, float Y1, float Radius)
{
    Vec2 Centre{(X0 + X1) / 2, (Y0 + Y1) / 2};
    // Half is the core rectangle left after taking Radius off each side. Distance is measured to
    // that core and Radius subtracted at the end, which rounds the corners.
    Vec2 Half{(X1 - X0) / 2 - Radius, (Y1 - Y0) / 2 - Radius};
    return {[=](Vec2 P) {
                float Qx = std::fabs(P.x - Centre.x) - Half.x;
                float Qy = std::fabs(P.y - Centre.y) - Half.y;
                float Outside = Length({std::max(Qx, 0.0f), std::max(Qy, 0.0f)});
                return Outside + std::min(std::max(Qx, Qy), 0.0f) - Radius;
            },
            {X0, Y0, X1, Y1}};
}

Shape Capsule(Vec2 A, Vec2 B, float Ra, float Rb)
{
    return {[=](Vec2 P) {
                Vec2 Ab = B - A;
                float L2 = Dot(Ab, Ab);
                // H is the nearest point along the axis, 0 at A and 1 at B, and also sets the
                // radius there. If A and B coincide it stays 0, which avoids dividing by zero and
                // leaves a circle of radius Ra.
                float H = L2 > 0 ? Clamp01(Dot(P - A, Ab) / L2) : 0.0f;
                return Length(P - (A + Ab * H)) - (Ra + (Rb - Ra) * H);
            },
            {std::min(A.x - Ra, B.x - Rb), std::min(A.y - Ra, B.y - Rb), std::max(A.x + Ra, B.x + Rb),
             std::max(A.y + Ra, B.y + Rb)}};
}

Shape Polygon(std::vector<Vec2> Points)
{
    // The inverted box is the neutral start for Union: the first point replaces all four sides.
    Box Bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vec2 P : Points)
        Bounds = Union(Bounds, Box{P.x, P.y, P.x, P.y});
    return {[Pts = std::move(Points)](Vec2 P) {
                float Best = std::numeric_limits<float>::max();
                bool Inside = false;
                std::size_t N = Pts.size();
                for (std::size_t I = 0, J = N - 1; I < N; J = I++) {
                    Vec2 E = Pts[J] - Pts[I];
                    Vec2 W = P - Pts[I];
                    float H = Clamp01(Dot(W, E) / Dot(E, E));
                    Best = std::min(Best, Dot(W - E * H, W - E * H));
                    // Toggles Inside for each edge that a horizontal ray from P crosses. One end
                    // counts with >= and the other with <, so a corner shared by two edges is not
                    // counted twice.
                    bool C1 = P.y >= Pts[I].y, C2 = P.y < Pts[J].y, C3 = E.x * W.y > E.y * W.x;
                    if ((C1 && C2 && C3) || (!C1 && !C2 && !C3))
                        Inside = !Inside;
                }
                float D = std::sqrt(Best);
                return Inside ? -D : D;
            },
            Bounds};
}

Shape Union(Shape A, Shape B)
{
    Box Bounds = Union(A.Bounds, B.Bounds);
    return {[A = std::move(A.Distance), B = std::move(B.Distance)](Vec2 P) { return std::min(A(P), B(P)); },
            Bounds};
}

Shape Intersect(Shape A, Shape B)
{
    // The box may come out inverted when the shapes' boxes don't meet. No point is then inside
    // both, and the larger distance stays positive.
    Box Bounds{std::max(A.Bounds.x0, B.Bounds.x0), std::max(A.Bounds.y0, B.Bounds.y0),
               std::min(A.Bounds.x1, B.Bounds.x1), std::min(A.Bounds.y1, B.Bounds.y1)};
    return {[A = std::move(A.Distance), B = std::move(B.Distance)](Vec2 P) { return std::max(A(P), B(P)); },
            Bounds};
}

Shape Subtract(Shape A, Shape B)
{
    // Cutting B away can't extend A, so A's box still holds. Negating B's distance swaps its
    // inside and outside.
    Box Bounds = A.Bounds;
    return {[A = std::move(A.Distance), B = std::move(B.Distance)](Vec2 P) { return std::max(A(P), -B(P)); },
            Bounds};
}

Shape Grow(Shape A, float Amount)
{
    // The box has to grow with the edge, because the canvas visits only pixels near it.
    Box Bounds{A.Bounds.x0 - Amount, A.Bounds.y0 - Amount, A.Bounds.x1 + Amount, A.Bounds.y1 + Amount};
    return {[D = std::move(A.Distance), Amount](Vec2 P) { return D(P) - Amount; }, Bounds};
}

Shape Transformed(Shape A, const Affine& T)
{
    Affine Inv = T.Inverse();
    Box B = A.Bounds;
    Box Out{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners are mapped, since after a rotation any of them may be the outermost.
    for (Vec2 Corner : {Vec2{B.x0, B.y0}, Vec2{B.x1, B.y0}, Vec2{B.x0, B.y1}, Vec2{B.x1, B.y1}}) {
        Vec2 P = T.Apply(Corner);
        Out = Union(Out, Box{P.x, P.y, P.x, P.y});
    }
    // Distances are left in the input space's units; the canvas measures the
    // gradient, so edges stay one pixel wide.
    return {[D = std::move(A.Distance), Inv](Vec2 P) { return D(Inv.Apply(P)); }, Out};
}

Brush Solid(Color C)
{
    return [C](Vec2) { return C; };
}

Brush Linear(Vec2 P0, Color C0, Vec2 P1, Color C1)
{
    // P is projected on the line from P0 to P1, which must be different points. From y 1 to y 59,
    // a point at y 30 gets 29 / 58 = 0.5; beyond the ends the end colours continue.
    Vec2 Axis = P1 - P0;
    float L2 = Dot(Axis, Axis);
    return [=](Vec2 P) { return Mix(C0, C1, Clamp01(Dot(P - P0, Axis) / L2)); };
}

Brush Radial(Vec2 Centre, float Radius, Color Inner, Color Outer)
{
    return [=](Vec2 P) { return Mix(Inner, Outer, Clamp01(Length(P - Centre) / Radius)); };
}

// Pixels are stored with colour already multiplied by alpha, while Background is given
// unmultiplied. Code that writes pixels directly has to keep to this form.
Canvas::Canvas(int Width, int Height, Color Background)
    : FWidth(Width), FHeight(Height),
      FPixels(std::size_t(Width) * Height,
              Color{Background.r * Background.a, Background.g * Background.a, Background.b * Background.a,
                    Background.a})
{
}

Color Canvas::Straight(int X, int Y) const
{
    Color C = At(X, Y);
    if (C.a <= 0)
        return {0, 0, 0, 0};
    return {C.r / C.a, C.g / C.a, C.b / C.a, C.a};
}

void Canvas::Blend(int X, int Y, Color C, float Cover)
{
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return;
    // C is unmultiplied and the canvas pixel is multiplied, so only C's channels are scaled by A.
    // White at alpha 0.5 over opaque black gives 0.5 in each channel and alpha 0.5 + 1 * 0.5 = 1.
    float A = Clamp01(C.a * Cover);
    if (A <= 0)
        return;
    Color& D = At(X, Y);
    D.r = C.r * A + D.r * (1 - A);
    D.g = C.g * A + D.g * (1 - A);
    D.b = C.b * A + D.b * (1 - A);
    D.a = A + D.a * (1 - A);
}

// Calls Put for the pixels that may be touched, with the point in the shape's own space and the
// edge distance in pixels, negative inside. Fill and FillOutlined both turn that distance into
// coverage.
template <typename Fn>
void Canvas::Rasterize(const Shape& S, float GrowBy, Fn&& Put)
{
    const Affine Inv = FTransform.Inverse();
    const bool Warped = bool(FWarp.Inverse);
    // Drawing applies the transform and then the warp, so going back undoes the warp first.
    auto ToLocal = [&](Vec2 P) { return Inv.Apply(Warped ? FWarp.Inverse(P) : P); };
    auto ToDevice = [&](Vec2 P) { return Warped ? FWarp.Forward(FTransform.Apply(P)) : FTransform.Apply(P); };
    // The largest stretch from device to local space bounds how far a local
    // distance can be from the device distance, which lets pixels well inside
    // or outside skip the gradient.
    float Stretch = std::sqrt(Inv.A * Inv.A + Inv.B * Inv.B + Inv.C * Inv.C + Inv.D * Inv.D) *
                    (Warped ? FWarp.Stretch : 1.0f);
    // The band around the edge where the exact distance matters, in local units with half as much
    // again to spare. It includes GrowBy, or outline pixels would be skipped. With no transform,
    // no warp and GrowBy 0 it is 1.5 * 1.41 * 1.5, about 3.2.
    float Margin = (GrowBy + 1.5f) * Stretch * 1.5f;

    Box B = S.Bounds;
    float X0 = std::numeric_limits<float>::max(), Y0 = X0, X1 = std::numeric_limits<float>::lowest(), Y1 = X1;
    for (Vec2 Corner : {Vec2{B.x0, B.y0}, Vec2{B.x1, B.y0}, Vec2{B.x0, B.y1}, Vec2{B.x1, B.y1}}) {
        Vec2 P = ToDevice(Corner);
        X0 = std::min(X0, P.x), Y0 = std::min(Y0, P.y), X1 = std::max(X1, P.x), Y1 = std::max(Y1, P.y);
    }
    // The padding makes room for the outline and the soft edge, and the clamps keep the loops on
    // the canvas.
    int Ix0 = std::max(0, int(std::floor(X0 - GrowBy - 2)));
    int Iy0 = std::max(0, int(std::floor(Y0 - GrowBy - 2)));
    int Ix1 = std::min(FWidth - 1, int(std::ceil(X1 + GrowBy + 2)));
    int Iy1 = std::min(FHeight - 1, int(std::ceil(Y1 + GrowBy + 2)));
    constexpr float H = 0.5f;
    for (int Y = Iy0; Y <= Iy1; ++Y) {
        for (int X = Ix0; X <= Ix1; ++X) {
            Vec2 P{X + 0.5f, Y + 0.5f};
            Vec2 Q = ToLocal(P);
            float D = S.Distance(Q);
            if (D > Margin)
                continue;
            float Dev;
            if (D < -Margin) {
                // Deep inside, any large negative value means full coverage, so the two extra
                // distance samples are saved.
                Dev = -1e9f;
            } else {
                float Dx = S.Distance(ToLocal({P.x + H, P.y})) - D;
                float Dy = S.Distance(ToLocal({P.x, P.y + H})) - D;
                // G is how much the local distance changes per pixel. At a scale of 2 it is 0.5,
                // so a local distance of 1 becomes 2 pixels. The floor of 1e-4 below guards
                // against a zero gradient.
                float G = std::sqrt(Dx * Dx + Dy * Dy) / H;
                Dev = D / std::max(G, 1e-4f);
            }
            Put(X, Y, Q, Dev);
        }
    }
}

void Canvas::Fill(const Shape& S, const Brush& Paint, float Opacity)
{
    Rasterize(S, 0.0f, [&](int X, int Y, Vec2 Q, float Dev) {
        // Coverage falls from 1 to 0 across one pixel: half a pixel inside gives 1, on the edge
        // 0.5, half a pixel outside 0. The brush gets the local point, so gradients move with the
        // shape.
        float Cover = Clamp01(0.5f - Dev) * Opacity;
        if (Cover > 0)
            Blend(X, Y, Paint(Q), Cover);
    });
}

void Canvas::FillOutlined(const Shape& S, const Brush& Paint, Color Outline, float Width)
{
    Rasterize(S, Width, [&](int X, int Y, Vec2 Q, float Dev) {
        // The outline lies outside the shape's edge, Width pixels wide, so the picture needs that
        // much spare room around the shape.
        float Outer = Clamp01(0.5f - (Dev - Width));
        if (Outer <= 0)
            return;
        float Inner = Clamp01(0.5f - Dev);
        Color Fill = Inner > 0 ? Paint(Q) : Outline;
        // Fill and outline are mixed first and blended once, because two separate blends would let
        // the background show through the seam. On the edge with Width 1.6, Inner is 0.5 and Outer
        // 1, so the pixel is half of each.
        Blend(X, Y, Mix(Outline, Fill, Inner / Outer), Outer);
    });
}

// Copies pixel for pixel, ignoring this canvas's transform and warp. Source is already multiplied
// by alpha, so its channels are scaled by Opacity alone and not by A again.
void Canvas::Draw(const Canvas& Source, int X0, int Y0, float Opacity)
{
    for (int Y = 0; Y < Source.Height(); ++Y) {
        int Ty = Y0 + Y;
        if (Ty < 0 || Ty >= FHeight)
            continue;
        for (int X = 0; X < Source.Width(); ++X) {
            int Tx = X0 + X;
            if (Tx < 0 || Tx >= FWidth)
                continue;
            const Color& S = Source.At(X, Y);
            float A = S.a * Opacity;
            if (A <= 0)
                continue;
            Color& D = At(Tx, Ty);
            D.r = S.r * Opacity + D.r * (1 - A);
            D.g = S.g * Opacity + D.g * (1 - A);
            D.b = S.b * Opacity + D.b * (1 - A);
            D.a = A + D.a * (1 - A);
        }
    }
}

std::uint64_t Rng::Next()
{
    // This is the SplitMix64 generator: the state advances by a fixed odd step and the lines below
    // scramble a copy. The same starting state gives the same sequence, which keeps pictures
    // repeatable.
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    return Z ^ (Z >> 31);
}

namespace {

float Lattice(int X, int Y, std::uint32_t Seed)
{
    std::uint32_t H = std::uint32_t(X) * 0x8DA6B343u ^ std::uint32_t(Y) * 0xD8163841u ^ Seed * 0xCB1AB31Fu;
    H ^= H >> 13;
    H *= 0x5BD1E995u;
    H ^= H >> 15;
    // Only 24 bits are kept, as many as a float holds exactly, giving a value from 0 to 1 with
    // both ends possible.
    return float(H & 0xFFFFFF) / float(0xFFFFFF);
}

} // namespace

float ValueNoise(float X, float Y, std::uint32_t Seed)
{
    // Floor rather than a plain cast, which would round negative coordinates towards zero: -0.3
    // belongs to cell -1 with fraction 0.7.
    int Ix = int(std::floor(X)), Iy = int(std::floor(Y));
    float Fx = X - Ix, Fy = Y - Iy;
    // The smoothed fractions have zero slope at 0 and 1, so no creases show along the cell
    // borders.
    float Sx = Fx * Fx * (3 - 2 * Fx), Sy = Fy * Fy * (3 - 2 * Fy);
    float A = Lattice(Ix, Iy, Seed), B = Lattice(Ix + 1, Iy, Seed);
    float C = Lattice(Ix, Iy + 1, Seed), D = Lattice(Ix + 1, Iy + 1, Seed);
    return (A + (B - A) * Sx) + ((C + (D - C) * Sx) - (A + (B - A) * Sx)) * Sy;
}

float Fbm(float X, float Y, std::uint32_t Seed, int Octaves)
{
    float Sum = 0, Amp = 0.5f, Norm = 0;
    for (int I = 0; I < Octaves; ++I) {
        // Each octave has its own seed, so the layers don't repeat one pattern at different sizes.
        Sum += ValueNoise(X, Y, Seed + std::uint32_t(I) * 101u) * Amp;
        Norm += Amp;
        Amp *= 0.5f;
        X *= 2.03f;
        Y *= 2.03f;
    }
    // Dividing by the summed weights keeps the result within 0 to 1 for any number of octaves from
    // 1 up; two octaves weigh 0.5 + 0.25 = 0.75. With none, this would be 0 / 0.
    return Sum / Norm;
}

} // namespace Paint
