// The painter's drawing core: a float RGBA canvas, signed-distance shapes and paints.
//
// Every shape is a signed distance function in its own (local) coordinates,
// negative inside. The canvas maps device pixels back into local space through
// its current transform and measures the distance's gradient in device pixels,
// so edges are anti-aliased over one device pixel and outlines keep their width
// in device pixels under any affine transform (rotation, foreshortening).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Paint {

struct Vec2 {
    float x = 0;
    float y = 0;
};
inline Vec2 operator+(Vec2 A, Vec2 B) { return {A.x + B.x, A.y + B.y}; }
inline Vec2 operator-(Vec2 A, Vec2 B) { return {A.x - B.x, A.y - B.y}; }
inline Vec2 operator*(Vec2 A, float S) { return {A.x * S, A.y * S}; }
inline float Dot(Vec2 A, Vec2 B) { return A.x * B.x + A.y * B.y; }
inline float Length(Vec2 A) { return std::sqrt(Dot(A, A)); }
inline Vec2 Lerp(Vec2 A, Vec2 B, float T) { return A + (B - A) * T; }

inline float Clamp01(float V) { return std::clamp(V, 0.0f, 1.0f); }
inline float SmoothStep(float E0, float E1, float X)
{
    float T = Clamp01((X - E0) / (E1 - E0));
    return T * T * (3 - 2 * T);
}

// A colour with straight (not premultiplied) alpha, channels 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};
constexpr Color Rgb(int R, int G, int B, float A = 1.0f)
{
    return {float(R) / 255.0f, float(G) / 255.0f, float(B) / 255.0f, A};
}
Color Mix(Color A, Color B, float T);
Color WithAlpha(Color C, float A);
// Lighter (Amount > 0, towards white) or darker (Amount < 0, towards black).
Color Shade(Color C, float Amount);

// p' = (A x + C y + E, B x + D y + F).
struct Affine {
    float A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static Affine Translate(float X, float Y) { return {1, 0, 0, 1, X, Y}; }
    static Affine Scale(float Sx, float Sy) { return {Sx, 0, 0, Sy, 0, 0}; }
    static Affine Rotate(float Radians);
    // The same transform done about the point P instead of the origin.
    Affine About(Vec2 P) const;
    Vec2 Apply(Vec2 P) const { return {A * P.x + C * P.y + E, B * P.x + D * P.y + F}; }
    Affine Inverse() const;
};
// First Second, then First: (First * Second)(p) = First(Second(p)).
Affine operator*(const Affine& First, const Affine& Second);

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box Union(Box A, Box B);

// A shape: its distance function and a box (local coordinates) that holds it.
struct Shape {
    std::function<float(Vec2)> Distance;
    Box Bounds;
};

Shape Circle(Vec2 Centre, float Radius);
Shape Ellipse(Vec2 Centre, float Rx, float Ry);
Shape RoundRect(float X0, float Y0, float X1, float Y1, float Radius);
// A segment from A to B with radius Ra at A and Rb at B (a tapered limb).
Shape Capsule(Vec2 A, Vec2 B, float Ra, float Rb);
Shape Polygon(std::vector<Vec2> Points);
Shape Union(Shape A, Shape B);
Shape Intersect(Shape A, Shape B);
Shape Subtract(Shape A, Shape B);
// The shape grown outwards by Amount local units (shrunk when negative).
Shape Grow(Shape A, float Amount);
// The shape drawn through T (its local space is T's input space).
Shape Transformed(Shape A, const Affine& T);

// A paint gives the colour at a point in local coordinates.
using Brush = std::function<Color(Vec2)>;
Brush Solid(Color C);
Brush Linear(Vec2 P0, Color C0, Vec2 P1, Color C1);
Brush Radial(Vec2 Centre, float Radius, Color Inner, Color Outer);

// A premultiplied RGBA float image with a transform stack for drawing.
class Canvas {
public:
    Canvas(int Width, int Height, Color Background = {0, 0, 0, 0});

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // Premultiplied pixel.
    const Color& At(int X, int Y) const { return FPixels[std::size_t(Y) * FWidth + X]; }
    Color& At(int X, int Y) { return FPixels[std::size_t(Y) * FWidth + X]; }
    // The pixel with its alpha taken out again.
    Color Straight(int X, int Y) const;

    void Push(const Affine& T) { FStack.push_back(FTransform); FTransform = FTransform * T; }
    void Pop() { FTransform = FStack.back(); FStack.pop_back(); }
    const Affine& Transform() const noexcept { return FTransform; }

    // A projection after the transform: device = Forward(Transform(local)).
    // Stretch bounds how many local units one device pixel can span.
    struct Warp {
        std::function<Vec2(Vec2)> Forward;
        std::function<Vec2(Vec2)> Inverse;
        float Stretch = 1;
    };
    void SetWarp(Warp W) { FWarp = std::move(W); }
    void ClearWarp() { FWarp = {}; }

    void Fill(const Shape& S, const Brush& Paint, float Opacity = 1.0f);
    void Fill(const Shape& S, Color C) { Fill(S, Solid(C)); }
    // The shape with an outline of Width device pixels around it, in one pass
    // (no seam between the outline and the fill).
    void FillOutlined(const Shape& S, const Brush& Paint, Color Outline, float Width);
    void FillOutlined(const Shape& S, Color C, Color Outline, float Width)
    {
        FillOutlined(S, Solid(C), Outline, Width);
    }
    // Composites one premultiplied colour at a device pixel with coverage Cover.
    void Blend(int X, int Y, Color C, float Cover);
    // Draws another canvas over this one, its top-left corner at (X, Y), in
    // device pixels (no transform).
    void Draw(const Canvas& Source, int X, int Y, float Opacity = 1.0f);

private:
    template <typename Fn>
    void Rasterize(const Shape& S, float Grow, Fn&& Put);

    int FWidth;
    int FHeight;
    std::vector<Color> FPixels;
    Affine FTransform;
    std::vector<Affine> FStack;
    Warp FWarp;
};

// A small deterministic generator (SplitMix64): the same numbers on every run.
class Rng {
public:
    explicit Rng(std::uint64_t Seed) : FState(Seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    float Uniform() { return float(Next() >> 40) / float(1 << 24); }
    float Range(float Lo, float Hi) { return Lo + (Hi - Lo) * Uniform(); }
    int Below(int N) { return int(Next() % std::uint64_t(N)); }

private:
    std::uint64_t FState;
};

// Smooth value noise in [0, 1] with integer lattice cells of size 1.
float ValueNoise(float X, float Y, std::uint32_t Seed);
// Several octaves of value noise, in [0, 1].
float Fbm(float X, float Y, std::uint32_t Seed, int Octaves);

} // namespace Paint
