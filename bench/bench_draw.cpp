// Benchmark of the sprite engine's draw pass against bare blits of the same scene.
//
// The scene has the game's sizes: an opaque 640 x 480 layer, three keyed banks
// of 640 x 300, 101 snowflakes (20 x 20), 30 figures (50 x 100), 20 balls
// (60 x 60) and 40 fragments (20 x 20), all keyed on black and spread over the
// surface. The pictures are made here so that the benchmark does not depend
// on the painted art. The raw floor blits the same surfaces at the same places
// in the same order with nothing else; the engine should stay close to it.
#include "ImageList.h"
#include "Pictures.h"
#include "Sprites.h"
#include "Surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

class TSyntheticPicture : public TGraphic {
public:
    TSyntheticPicture(int W, int H, std::vector<std::uint32_t> Pixels) { SetPixels(W, H, std::move(Pixels)); }
    void LoadFromBytes(std::span<const std::uint8_t>) override {}
};

// A W x H picture: Shape(x, y) gives the pixel, 0 for the key.
template <typename F>
void AddPicture(TPictureCollection& Items, const std::string& Name, int W, int H, F Shape)
{
    std::vector<std::uint32_t> Pixels;
    Pixels.reserve(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Pixels.push_back(Shape(X, Y));
    TPictureCollectionItem& Item = Items.Add();
    Item.SetName(Name);
    Item.Picture.SetGraphic(std::make_unique<TSyntheticPicture>(W, H, std::move(Pixels)));
}

std::uint32_t Disc(int X, int Y, int Size, int Across, std::uint32_t Colour)
{
    const double C = (Size - 1) / 2.0;
    const double DX = X - C;
    const double DY = Y - C;
    return DX * DX + DY * DY <= (Across / 2.0) * (Across / 2.0) ? Colour : 0;
}

struct TPlacement {
    TPictureCollectionItem* Item;
    int X;
    int Y;
};

class TScene {
public:
    TScene() : Surface(640, 480)
    {
        AddPicture(Items, "background", 640, 480, [](int X, int Y) { return 0x3070B0u + std::uint32_t((X ^ Y) & 0x0F); });
        for (int K = 1; K <= 3; ++K)
            AddPicture(Items, "sloy" + std::to_string(K), 640, 300, [K](int X, int Y) {
                // A snowbank: key above a wavy ridge, snow below it.
                const double Ridge = 120 + 30 * std::sin((X + 97 * K) / 53.0) + 10 * std::sin(X / 11.0);
                return Y >= Ridge ? 0xE8F0FFu - std::uint32_t(Y / 40) : 0u;
            });
        AddPicture(Items, "sneg", 20, 20, [](int X, int Y) { return Disc(X, Y, 20, 6, 0xF0F0F8); });
        for (int K = 1; K <= 3; ++K)
            AddPicture(Items, "man" + std::to_string(K), 50, 100, [K](int X, int Y) {
                // A figure: a head over a body, a dark outline that is not black.
                const bool Head = (X - 25) * (X - 25) + (Y - 15) * (Y - 15) <= 144;
                const bool Body = Y >= 27 && Y < 96 && X >= 8 + (Y - 27) / 10 && X < 42 - (Y - 27) / 10;
                if (!Head && !Body)
                    return 0u;
                return X % 13 == 0 ? 0x202840u : 0x804020u + std::uint32_t(K * 0x101010);
            });
        AddPicture(Items, "sn1", 60, 60, [](int X, int Y) { return Disc(X, Y, 60, 53, 0xF8F8FF); });
        AddPicture(Items, "sn6", 20, 20, [](int X, int Y) { return Disc(X, Y, 20, 8, 0xF8F8FF); });
        for (int I = 0; I < Items.Count(); ++I)
            Items.Items(I).Restore();
        Items.Find("background").Transparent = false;
        Items.Find("background").Restore();

        Engine.SetSurface(&Surface);
        std::mt19937 Random(20261219);
        auto Uniform = [&Random](int Low, int High) {
            return std::uniform_int_distribution<int>(Low, High)(Random);
        };
        Add(Items.Find("background"), 0, 0, 640, 480, -5);
        for (int K = 1; K <= 3; ++K)
            Add(Items.Find("sloy" + std::to_string(K)), 0, 30 + 50 * K, 640, 300, 2 * K);
        for (int I = 0; I < 101; ++I)
            Add(Items.Find("sneg"), Uniform(0, 639), Uniform(0, 479), 20, 20, Uniform(-7, 7));
        for (int I = 0; I < 30; ++I)
            Add(Items.Find("man" + std::to_string(1 + I % 3)), Uniform(0, 590), 40 + 50 * (I % 3) + Uniform(0, 40), 50,
                100, 1 + 2 * (I % 3));
        for (int I = 0; I < 20; ++I)
            Add(Items.Find("sn1"), Uniform(30, 610), Uniform(30, 450), 0, 0, 20);
        for (int I = 0; I < 40; ++I)
            Add(Items.Find("sn6"), Uniform(10, 630), Uniform(10, 470), 0, 0, 20);

        // The raw floor: the same pictures where and in the order the engine draws them.
        for (TSprite* S : Engine.DrawList()) {
            auto* Sprite = static_cast<TImageSprite*>(S);
            const TPoint At = Sprite->ImagePosition();
            Raw.push_back({Sprite->Image, At.X, At.Y});
        }
    }

    void Add(TPictureCollectionItem& Image, int X, int Y, int W, int H, int DrawOrder)
    {
        auto* Sprite = new TImageSprite(&Engine);
        Sprite->Image = &Image;
        Sprite->X = X;
        Sprite->Y = Y;
        Sprite->Width = W;
        Sprite->Height = H;
        Sprite->SetDrawOrder(DrawOrder);
    }

    TDirectDrawSurface Surface;
    TPictureCollection Items;
    TSpriteEngine Engine;
    std::vector<TPlacement> Raw;
};

TScene& Scene()
{
    static TScene Instance;
    return Instance;
}

void BM_EngineDraw(benchmark::State& State)
{
    TScene& S = Scene();
    for (auto _ : State) {
        S.Engine.Draw();
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(S.Raw.size()));
}
BENCHMARK(BM_EngineDraw)->Unit(benchmark::kMicrosecond);

void BM_RawBlit(benchmark::State& State)
{
    TScene& S = Scene();
    for (auto _ : State) {
        for (const TPlacement& P : S.Raw)
            RawBlit(*P.Item, S.Surface, P.X, P.Y);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(S.Raw.size()));
}
BENCHMARK(BM_RawBlit)->Unit(benchmark::kMicrosecond);

// Engine and raw frames timed in alternating rounds, so that a change in the
// machine's load during the run weighs on both sides alike.
double InterleavedRatio()
{
    using Clock = std::chrono::steady_clock;
    TScene& S = Scene();
    constexpr int Rounds = 40;
    constexpr int FramesPerRound = 100;
    Clock::duration Engine{};
    Clock::duration Raw{};
    for (int Round = 0; Round < Rounds; ++Round) {
        const auto Start = Clock::now();
        for (int F = 0; F < FramesPerRound; ++F) {
            S.Engine.Draw();
            benchmark::ClobberMemory();
        }
        const auto Middle = Clock::now();
        for (int F = 0; F < FramesPerRound; ++F) {
            for (const TPlacement& P : S.Raw)
                RawBlit(*P.Item, S.Surface, P.X, P.Y);
            benchmark::ClobberMemory();
        }
        const auto End = Clock::now();
        Engine += Middle - Start;
        Raw += End - Middle;
    }
    return std::chrono::duration<double>(Engine).count() / std::chrono::duration<double>(Raw).count();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Scene(); // built before any timing
    benchmark::RunSpecifiedBenchmarks();
    std::printf("draw ratio engine/raw: %.2f\n", InterleavedRatio());
    benchmark::Shutdown();
    return 0;
}
