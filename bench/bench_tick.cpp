// Benchmark of one whole frame tick of the game, in the menu and in play with
// 30 figures, against the floor of bare blits of the same pictures.
//
// The game runs headless on the build's run directory: the tick moves every
// sprite, cleans up, clears, draws the sprites, the overlay, the texts and the
// pointer, and flips (the headless present only counts). The floor blits the
// pictures that one such frame drew, at the same places, and nothing else.
#include "HeadlessHost.h"
#include "ImageList.h"
#include "Main.h"
#include "Surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Lag = 16;

// Collects the pictures one frame draws.
class TDrawList : public IDrawRecorder {
public:
    struct TDraw {
        std::string Name;
        int X;
        int Y;
    };
    void RecordFill(std::uint32_t) override { Draws.clear(); }
    void RecordDraw(const std::string& Name, int X, int Y) override { Draws.push_back({Name, X, Y}); }
    void RecordText(int, int, TColor, const std::string&) override {}
    void RecordFlip() override {}
    std::vector<TDraw> Draws;
};

struct TPlacement {
    TPictureCollectionItem* Item;
    int X;
    int Y;
};

class TGame {
public:
    TGame()
    {
        std::filesystem::current_path(std::filesystem::path(QUILLMERE_DATA_DIR).parent_path());
        auto NewHost = std::make_unique<THeadlessHost>();
        Host = NewHost.get();
        Application->SetHost(std::move(NewHost));
        Application->Initialize();
        Application->Title = "Quillmere";
        Application->CreateForm(MainForm);
        Application->ShowMainForm();
        Tick();
    }

    void Tick()
    {
        Host->AdvanceClock(Lag);
        MainForm->DXTimerTimer(MainForm->DXTimer, Lag);
    }

    // Switches to play and sets 30 figures in their rows, ten per row.
    void EnterPlay()
    {
        MenuMode = 0;
        Lives = 10;
        Score = 120;
        TSpriteEngine* Root = MainForm->DXSpriteEngine->Engine();
        for (int I = 0; I < 30; ++I) {
            auto* Figure = new TMonoSprite(Root);
            Figure->Row = 1 + I % 3;
            Figure->Kind = 1 + (I / 3) % 3;
            Figure->Frame = 1;
            Figure->PixelCheck = true;
            Figure->Image = &MainForm->ImageList->Items.Find("Man" + std::to_string(Figure->Kind) + "1");
            Figure->X = 20 + 60 * (I / 3);
            Figure->Y = (Figure->Row == 1 ? 125 : Figure->Row == 2 ? 148 : 188);
            Figure->Width = Figure->Image->Width();
            Figure->Height = Figure->Image->Height();
            Figure->SetDrawOrder(2 * Figure->Row - 1);
        }
        Tick();
    }

    // The pictures of the current frame, for the raw floor.
    std::vector<TPlacement> FramePictures()
    {
        TDrawList List;
        MainForm->DXDraw->SetRecorder(&List);
        Tick();
        MainForm->DXDraw->SetRecorder(nullptr);
        std::vector<TPlacement> Result;
        for (const auto& D : List.Draws)
            Result.push_back({&MainForm->ImageList->Items.Find(D.Name), D.X, D.Y});
        return Result;
    }

    void RawFrame(const std::vector<TPlacement>& Pictures)
    {
        TDirectDrawSurface& Surface = *MainForm->DXDraw->Surface();
        for (const TPlacement& P : Pictures)
            RawBlit(*P.Item, Surface, P.X, P.Y);
    }

    THeadlessHost* Host = nullptr;
};

TGame& Game()
{
    static TGame Instance;
    return Instance;
}

// Each mode's frame pictures are taken once, when the mode is first set up.
std::vector<TPlacement>& MenuPictures()
{
    static std::vector<TPlacement> Pictures = Game().FramePictures();
    return Pictures;
}

std::vector<TPlacement>& PlayPictures()
{
    static std::vector<TPlacement> Pictures = [] {
        MenuPictures();
        Game().EnterPlay();
        return Game().FramePictures();
    }();
    return Pictures;
}

void BM_TickMenu(benchmark::State& State)
{
    MenuPictures();
    MenuMode = 1;
    for (auto _ : State)
        Game().Tick();
}
BENCHMARK(BM_TickMenu)->Unit(benchmark::kMicrosecond);

void BM_RawMenu(benchmark::State& State)
{
    auto& Pictures = MenuPictures();
    for (auto _ : State)
        Game().RawFrame(Pictures);
}
BENCHMARK(BM_RawMenu)->Unit(benchmark::kMicrosecond);

void BM_TickPlay(benchmark::State& State)
{
    PlayPictures();
    MenuMode = 0;
    for (auto _ : State)
        Game().Tick();
}
BENCHMARK(BM_TickPlay)->Unit(benchmark::kMicrosecond);

void BM_RawPlay(benchmark::State& State)
{
    auto& Pictures = PlayPictures();
    for (auto _ : State)
        Game().RawFrame(Pictures);
}
BENCHMARK(BM_RawPlay)->Unit(benchmark::kMicrosecond);

// Ticks and raw frames timed in alternating rounds, so that the machine's
// load weighs on both sides alike.
double InterleavedRatio(std::uint8_t Mode, const std::vector<TPlacement>& Pictures)
{
    using Clock = std::chrono::steady_clock;
    constexpr int Rounds = 30;
    constexpr int FramesPerRound = 50;
    Clock::duration Tick{};
    Clock::duration Raw{};
    MenuMode = Mode;
    for (int Round = 0; Round < Rounds; ++Round) {
        const auto Start = Clock::now();
        for (int F = 0; F < FramesPerRound; ++F)
            Game().Tick();
        const auto Middle = Clock::now();
        for (int F = 0; F < FramesPerRound; ++F)
            Game().RawFrame(Pictures);
        const auto End = Clock::now();
        Tick += Middle - Start;
        Raw += End - Middle;
    }
    return std::chrono::duration<double>(Tick).count() / std::chrono::duration<double>(Raw).count();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto& Menu = MenuPictures();
    auto& Play = PlayPictures();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("tick ratio menu/raw: %.2f\n", InterleavedRatio(1, Menu));
    std::printf("tick ratio play/raw: %.2f\n", InterleavedRatio(0, Play));
    benchmark::Shutdown();
    return 0;
}
