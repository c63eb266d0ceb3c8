// The painter: draws all of the game's pictures and writes them out as the
// form resource, the run-time data files, the first best-score file, a
// contact sheet and previews of the play scene and the title screen.
//
//   painter [--data DIR] [--resource FILE] [--sheet FILE] [--scene FILE] [--title FILE]
#include "Codecs.h"
#include "Figures.h"
#include "Geometry.h"
#include "Hud.h"
#include "Scenery.h"
#include "Text.h"

#include "FormResource.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Paint;

namespace {

constexpr Rgb8 Black{0, 0, 0};
constexpr Rgb8 White{255, 255, 255};
constexpr Rgb8 Silver{192, 192, 192};

// One picture as the game will see it.
struct Picture {
    std::string Name;
    Image Pixels;              // what the file decodes to
    std::optional<Rgb8> Key;   // the colour left out when drawn
};

// The form's 26 items, in catalogue order.
struct FormItem {
    const char* Name;
    FormPictureKind Kind;
    bool Transparent;
    TColor TransparentColor;
    bool SystemMemory;
};

constexpr FormItem Catalogue[26] = {
    {"Mouse", FormPictureKind::DIB, true, clSilver, false},
    {"background", FormPictureKind::JPEG, false, RGB(1, 114, 182), false},
    {"sneg", FormPictureKind::DIB, true, clBlack, false},
    {"s1", FormPictureKind::None, true, clBlack, false},
    {"sn1", FormPictureKind::DIB, true, clBlack, false},
    {"sn2", FormPictureKind::DIB, true, clBlack, false},
    {"sn3", FormPictureKind::DIB, true, clBlack, false},
    {"sn4", FormPictureKind::DIB, true, clBlack, false},
    {"sn5", FormPictureKind::DIB, true, clBlack, false},
    {"sn6", FormPictureKind::DIB, true, clBlack, false},
    {"sn7", FormPictureKind::DIB, true, clBlack, false},
    {"sn8", FormPictureKind::DIB, true, clBlack, false},
    {"sn9", FormPictureKind::None, true, clRed, false},
    {"111", FormPictureKind::JPEG, false, RGB(188, 189, 183), false},
    {"Test", FormPictureKind::None, false, RGB(254, 0, 0), true},
    {"sn10", FormPictureKind::None, true, clBlack, false},
    {"Test2", FormPictureKind::None, true, RGB(16, 0, 0), false},
    {"pl1", FormPictureKind::JPEG, false, RGB(134, 121, 253), false},
    {"pl2", FormPictureKind::JPEG, false, RGB(255, 120, 131), false},
    {"pl3", FormPictureKind::JPEG, false, RGB(134, 121, 253), false},
    {"pl4", FormPictureKind::JPEG, false, RGB(255, 120, 131), false},
    {"dm1", FormPictureKind::JPEG, false, RGB(222, 49, 55), false},
    {"dm2", FormPictureKind::JPEG, false, RGB(142, 134, 145), false},
    {"ifa", FormPictureKind::DIB, true, clBlack, false},
    {"ifa3", FormPictureKind::DIB, true, clWhite, false},
    {"ifa2", FormPictureKind::DIB, true, clBlack, false},
};

// The first best-score table: five entries best first, then the threshold
// for the name entry (the lowest score of the five).
constexpr const char* HighScoreLines[11] = {
    "160", "Снегурочка", "120", "Frost", "85", "Дед Мороз", "55", "Pip", "30", "Ёлочка", "30",
};

// The ball stages' pictures: name, square size, opaque diameter.
struct BallPicture {
    const char* Name;
    int Size;
    int Diameter;
};
constexpr BallPicture Balls[] = {
    {"sn1", 60, 53}, {"sn2", 60, 47}, {"sn3", 60, 29}, {"sn4", 60, 24},
    {"sn5", 60, 18}, {"sn6", 20, 8},  {"sn7", 20, 6},  {"sn8", 20, 4},
};

struct Painted {
    std::vector<FormPicture> Form;            // the 26 items with their bytes
    std::vector<Picture> Shown;               // all 59 pictures, decoded, in load order
    std::map<std::string, std::vector<std::uint8_t>> DataFiles;  // file name -> bytes
    Canvas Scene{640, 480};                   // the play scene without figures
};

void Overlay(Image& Target, const Image& Source, int X0, int Y0, std::optional<Rgb8> Key)
{
    for (int Y = 0; Y < Source.Height; ++Y)
        for (int X = 0; X < Source.Width; ++X) {
            int Tx = X0 + X, Ty = Y0 + Y;
            if (Tx < 0 || Ty < 0 || Tx >= Target.Width || Ty >= Target.Height)
                continue;
            const Rgb8& P = Source.At(X, Y);
            // The game compares in RGB565, as its display surfaces do.
            if (Key && To565(P) == To565(*Key))
                continue;
            Target.At(Tx, Ty) = P;
        }
}

Canvas ToCanvas(const Image& Source)
{
    Canvas C(Source.Width, Source.Height);
    for (int Y = 0; Y < Source.Height; ++Y)
        for (int X = 0; X < Source.Width; ++X)
            C.At(X, Y) = FromRgb8(Source.At(X, Y));
    return C;
}

Painted PaintAll()
{
    Painted Out;
    // The figures and banks are independent of each other: draw them side by side.
    std::vector<std::future<Image>> FigureJobs;
    for (int Kind = 1; Kind <= 3; ++Kind)
        for (int Frame = 1; Frame <= 10; ++Frame)
            FigureJobs.push_back(std::async(std::launch::async, [Kind, Frame] { return KeyOut(Art::Figure(Kind, Frame), Black); }));
    std::vector<std::future<Image>> BankJobs;
    for (int K = 1; K <= 3; ++K)
        BankJobs.push_back(std::async(std::launch::async, [K] { return KeyOut(Art::Bank(K), Black); }));
    auto BackgroundJob = std::async(std::launch::async, [] { return Flatten(Art::Background(), Rgb(255, 255, 255)); });
    // Text goes through one SDL_ttf instance, so everything with text is drawn here.
    Image Title = Flatten(Art::TitleScreen(), Rgb(255, 255, 255));
    Canvas TitleCanvas = ToCanvas(Title);

    Image Background = BackgroundJob.get();
    Image Banks[3];
    for (int K = 0; K < 3; ++K)
        Banks[K] = BankJobs[std::size_t(K)].get();
    // The play scene's scenery, which the hit-flash strips glow over.
    Image Scene(640, 480, Black);
    Overlay(Scene, Background, 0, 0, std::nullopt);
    for (int K = 3; K >= 1; --K)
        Overlay(Scene, Banks[K - 1], 0, Geometry::BankScreenTop[K - 1], Black);
    Out.Scene = ToCanvas(Scene);

    std::map<std::string, std::vector<std::uint8_t>> FormBytes;
    std::map<std::string, Image> FormShown;
    auto Dib8 = [&](const std::string& Name, Image Pixels, Rgb8 Key) {
        FormBytes[Name] = EncodeBmp8(Pixels, Key);
        FormShown[Name] = DecodeBmp(FormBytes[Name]);
    };
    auto Jpeg = [&](const std::string& Name, const Image& Pixels) {
        FormBytes[Name] = EncodeJpeg(Pixels);
        FormShown[Name] = DecodeJpeg(FormBytes[Name]);
    };
    {
        Image Mouse = KeyOut(Art::MousePointer(), Silver);
        FormBytes["Mouse"] = EncodeBmp24(Mouse);
        FormShown["Mouse"] = Mouse;
    }
    Jpeg("background", Background);
    for (const BallPicture& B : Balls)
        Dib8(B.Name, KeyOut(Art::Snowball(B.Size, B.Diameter), Black), Black);
    // The snowflake is the same picture as the ball of six pixels.
    FormBytes["sneg"] = FormBytes["sn7"];
    FormShown["sneg"] = FormShown["sn7"];
    Jpeg("111", Title);
    Jpeg("pl1", Flatten(Art::MenuButton("Играть!", false, TitleCanvas, 380, 300), Rgb(255, 255, 255)));
    Jpeg("pl2", Flatten(Art::MenuButton("Играть!", true, TitleCanvas, 380, 300), Rgb(255, 255, 255)));
    Jpeg("pl3", Flatten(Art::MenuButton("Выход", false, TitleCanvas, 380, 360), Rgb(255, 255, 255)));
    Jpeg("pl4", Flatten(Art::MenuButton("Выход", true, TitleCanvas, 380, 360), Rgb(255, 255, 255)));
    Jpeg("dm1", Flatten(Art::HitStrip(Out.Scene, true), Rgb(255, 255, 255)));
    Jpeg("dm2", Flatten(Art::HitStrip(Out.Scene, false), Rgb(255, 255, 255)));
    Dib8("ifa", KeyOut(Art::ScorePanel(), Black), Black);
    Dib8("ifa2", KeyOut(Art::LivesPanel(), Black), Black);
    {
        Image Heart = Flatten(Art::Heart(), Rgb(255, 255, 255));
        SnapToKey(Heart, White);
        Dib8("ifa3", Heart, White);
    }

    for (const FormItem& Item : Catalogue) {
        FormPicture P;
        P.Name = Item.Name;
        P.Kind = Item.Kind;
        P.Transparent = Item.Transparent;
        P.TransparentColor = Item.TransparentColor;
        P.SystemMemory = Item.SystemMemory;
        if (Item.Kind != FormPictureKind::None) {
            P.Data = FormBytes.at(Item.Name);
            std::optional<Rgb8> Key;
            if (Item.Transparent)
                Key = Rgb8{GetRValue(Item.TransparentColor), GetGValue(Item.TransparentColor),
                           GetBValue(Item.TransparentColor)};
            Out.Shown.push_back({Item.Name, FormShown.at(Item.Name), Key});
        }
        Out.Form.push_back(std::move(P));
    }

    for (int Kind = 1; Kind <= 3; ++Kind)
        for (int Frame = 1; Frame <= 10; ++Frame) {
            char File[32];
            std::snprintf(File, sizeof File, "Sm_%d_%04d.bmp", Kind, 2 * Frame);
            Image Pixels = FigureJobs[std::size_t((Kind - 1) * 10 + Frame - 1)].get();
            Out.DataFiles[File] = EncodeBmp24(Pixels);
            Out.Shown.push_back({"Man" + std::to_string(Kind) + std::to_string(Frame), std::move(Pixels), Black});
        }
    for (int K = 1; K <= 3; ++K) {
        Out.DataFiles["sloy" + std::to_string(K) + ".bmp"] = EncodeBmp24(Banks[K - 1]);
        Out.Shown.push_back({"Sloy" + std::to_string(K), Banks[K - 1], Black});
    }
    std::string Rec;
    for (const char* Line : HighScoreLines)
        Rec += std::string(Line) + "\r\n";
    Out.DataFiles["rec.rec"] = std::vector<std::uint8_t>(Rec.begin(), Rec.end());
    return Out;
}

const Picture& Find(const Painted& P, const std::string& Name)
{
    for (const Picture& Pic : P.Shown)
        if (Pic.Name == Name)
            return Pic;
    throw std::runtime_error("no picture " + Name);
}

void Put(Image& Target, const Painted& P, const std::string& Name, int X, int Y)
{
    const Picture& Pic = Find(P, Name);
    Overlay(Target, Pic.Pixels, X, Y, Pic.Key);
}

void PutText(Image& Target, int X, int Y, const std::string& Text, Rgb8 Colour)
{
    // The game's face: "Comic Sans MS" (Comic Neue) at 16 pixels, with DejaVu
    // Sans for the characters it lacks.
    Canvas C = ToCanvas(Target);
    DrawText(C, X, Y, RenderText(Face::ComicNeue, Face::DejaVuSans, 16, Text), FromRgb8(Colour));
    Target = Flatten(C, Rgb(0, 0, 0));
}

// All 59 pictures on one sheet, each with its name under it.
Image ContactSheet(const Painted& P)
{
    constexpr int SheetWidth = 1320, Gap = 10, Label = 16;
    struct Place {
        int X, Y;
    };
    std::vector<Place> Places;
    int X = Gap, Y = Gap, RowHeight = 0;
    for (const Picture& Pic : P.Shown) {
        int W = std::max(Pic.Pixels.Width, 44);
        if (X + W + Gap > SheetWidth) {
            X = Gap;
            Y += RowHeight + Label + Gap;
            RowHeight = 0;
        }
        Places.push_back({X, Y});
        X += W + Gap;
        RowHeight = std::max(RowHeight, Pic.Pixels.Height);
    }
    int Height = Y + RowHeight + Label + Gap;
    Canvas Sheet(SheetWidth, Height, Rgb(84, 96, 118));
    for (std::size_t I = 0; I < P.Shown.size(); ++I) {
        const Picture& Pic = P.Shown[I];
        for (int Py = 0; Py < Pic.Pixels.Height; ++Py)
            for (int Px = 0; Px < Pic.Pixels.Width; ++Px)
                Sheet.At(Places[I].X + Px, Places[I].Y + Py) = FromRgb8(Pic.Pixels.At(Px, Py));
        TextMask Name = RenderText(Face::DejaVuSans, 11, Pic.Name);
        DrawText(Sheet, Places[I].X, Places[I].Y + Pic.Pixels.Height + 2, Name, Rgb(240, 244, 250));
    }
    return Flatten(Sheet, Rgb(0, 0, 0));
}

// The play scene as the game draws it: figures in all three rows (at both
// ends of each row's band), the banks, balls, flakes, the panels and the pointer.
Image ScenePreview(const Painted& P)
{
    Image S(640, 480, Black);
    Rng R(99);
    auto Flakes = [&](int Count) {
        for (int I = 0; I < Count; ++I)
            Put(S, P, "sneg", R.Below(640) - 10, R.Below(480) - 10);
    };
    Put(S, P, "background", 0, 0);
    Flakes(12);
    struct Walker {
        int Kind, Frame, X, Y;
    };
    const Walker Rows[3][4] = {
        {{2, 1, 40, 120}, {1, 3, 250, 139}, {3, 5, 470, 128}, {1, 8, 560, 130}},
        {{3, 3, 110, 159}, {1, 2, 330, 140}, {2, 4, 520, 150}, {3, 10, 205, 152}},
        {{1, 4, 10, 199}, {3, 1, 180, 180}, {2, 2, 400, 190}, {1, 6, 580, 185}},
    };
    const char* BankOf[3] = {"Sloy3", "Sloy2", "Sloy1"};
    for (int Row = 0; Row < 3; ++Row) {
        for (const Walker& W : Rows[Row])
            Put(S, P, "Man" + std::to_string(W.Kind) + std::to_string(W.Frame), W.X, W.Y);
        Flakes(8);
        Put(S, P, BankOf[Row], 0, Geometry::BankScreenTop[2 - Row]);
        Flakes(8);
    }
    // A thrown ball at its first stage, one about to strike, one coming in.
    Put(S, P, "sn1", 300 - 30, 420 - 30);
    Put(S, P, "sn6", 139 - 10, 190 - 10);
    Put(S, P, "sn4", 470 + 29 - 30, 128 + 80 - 30);
    Put(S, P, "ifa", 20, 20);
    Put(S, P, "ifa2", 440, 20);
    for (int I = 1; I <= 10; ++I)
        Put(S, P, "ifa3", 440 + 12 * I, 39);
    PutText(S, 85, 45, "1275", {23, 160, 164});
    Put(S, P, "Mouse", 300 - 23, 420 - 23);
    return S;
}

// The menu as the game draws it: the title, the buttons (the first one under
// the mouse) and the best-score table in black.
Image TitlePreview(const Painted& P)
{
    Image S(640, 480, Black);
    Put(S, P, "111", 0, 0);
    Put(S, P, "pl2", 380, 300);
    Put(S, P, "pl3", 380, 360);
    for (int N = 1; N <= 5; ++N) {
        PutText(S, 385, 36 * N + 10, HighScoreLines[2 * N - 1], {0, 0, 0});
        PutText(S, 515, 36 * N + 10, HighScoreLines[2 * N - 2], {0, 0, 0});
    }
    Put(S, P, "Mouse", 470 - 23, 322 - 23);
    return S;
}

int Run(int Argc, char** Argv)
{
    std::map<std::string, std::string> Options;
    for (int I = 1; I < Argc; ++I) {
        std::string Arg = Argv[I];
        if ((Arg == "--data" || Arg == "--resource" || Arg == "--sheet" || Arg == "--scene" || Arg == "--title") &&
            I + 1 < Argc) {
            Options[Arg] = Argv[++I];
        } else {
            std::fprintf(stderr,
                         "usage: painter [--data DIR] [--resource FILE] [--sheet FILE] [--scene FILE] [--title FILE]\n");
            return 2;
        }
    }
    Painted P = PaintAll();
    for (const auto& [Option, Path] : Options) {
        std::filesystem::path Dir = Option == "--data" ? std::filesystem::path(Path) : std::filesystem::path(Path).parent_path();
        if (!Dir.empty())
            std::filesystem::create_directories(Dir);
    }
    if (auto It = Options.find("--data"); It != Options.end())
        for (const auto& [Name, Bytes] : P.DataFiles)
            WriteFile(It->second + "/" + Name, Bytes);
    if (auto It = Options.find("--resource"); It != Options.end())
        WriteFile(It->second, WriteFormResource(P.Form));
    if (auto It = Options.find("--sheet"); It != Options.end())
        WriteFile(It->second, EncodeBmp24(ContactSheet(P)));
    if (auto It = Options.find("--scene"); It != Options.end())
        WriteFile(It->second, EncodeBmp24(ScenePreview(P)));
    if (auto It = Options.find("--title"); It != Options.end())
        WriteFile(It->second, EncodeBmp24(TitlePreview(P)));
    CloseFonts();
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    try {
        return Run(Argc, Argv);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "painter: %s\n", E.what());
        return 1;
    }
}
