// Text for the pictures: fontconfig lookup, SDL_ttf rendering, mask painting.
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <stdexcept>
#include <tuple>

namespace Paint {

namespace {

// Finds a face's font file, opens it at a size and outline, and turns lines of text into masks of
// coverage that are later blended onto a canvas. A request goes from RenderText to the shared font
// cache, which looks up and opens what it does not hold yet, and the open font then goes to
// RenderRun for the pixels. With a fallback face the text is first cut into runs by glyph support,
// and the runs' masks are joined on one baseline. The open fonts stay in the cache until it is
// closed, and a later request opens them anew. Failures on the way to a mask are thrown as
// std::runtime_error.
struct FaceName {
    const char* Family;
    const char* Style;
};

FaceName NameOf(Face F)
{
    switch (F) {
    case Face::ComicNeue: return {"Comic Neue", "Regular"};
    case Face::ComicNeueBold: return {"Comic Neue", "Bold"};
    // DejaVu names its plain weight Book, and FileOf compares the style as an exact string, so
    // "Regular" here would be refused.
    case Face::DejaVuSans: return {"DejaVu Sans", "Book"};
    case Face::DejaVuSansBold: return {"DejaVu Sans", "Bold"};
    }
    return {"", ""};
}

// Finds the face's file through fontconfig and insists on an exact family and
// style match: a substitute face would change the pictures from one machine
// to the next.
std::string FileOf(Face F)
{
    FaceName Name = NameOf(F);
    if (!FcInit())
        throw std::runtime_error("fontconfig cannot be initialised");
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.Family));
    FcPatternAddString(Pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(Name.Style));
    // FcFontMatch expects a pattern that has been through both the configuration rules and the
    // defaults. It answers with the nearest installed font rather than with nothing, which is why
    // the names are compared again below.
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
    FcPatternDestroy(Pattern);
    std::string File;
    if (Match) {
        // These pointers lead into Match's own storage, so the path has to be copied into File
        // before Match is destroyed.
        FcChar8* Family = nullptr;
        FcChar8* Style = nullptr;
        FcChar8* Path = nullptr;
        if (FcPatternGetString(Match, FC_FAMILY, 0, &Family) == FcResultMatch &&
            FcPatternGetString(Match, FC_STYLE, 0, &Style) == FcResultMatch &&
            FcPatternGetString(Match, FC_FILE, 0, &Path) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(Family)) == Name.Family &&
            std::string(reinterpret_cast<char*>(Style)) == Name.Style)
            File = reinterpret_cast<char*>(Path);
        FcPatternDestroy(Match);
    }
    if (File.empty())
        throw std::runtime_error(std::string("font \"") + Name.Family + " " + Name.Style +
                                 "\" not found (fonts-comic-neue and fonts-dejavu-core are needed)");
    return File;
}

// Owns the open fonts and keeps one for each face, size and outline. The outline is part of the
// key because SDL_ttf stores it as a setting of the font: two outlines sharing one font would
// change each other's glyphs.
class FontCache {
public:
    ~FontCache() { Close(); }

    // Returns a font that the cache still owns: callers must not close it, and the pointer is dead
    // after Close.
    TTF_Font* Get(Face F, int PixelSize, int Outline)
    {
        auto Key = std::make_tuple(F, PixelSize, Outline);
        if (auto It = FFonts.find(Key); It != FFonts.end())
            return It->second;
        // Runs at the first request and again at the first one after Close, so each TTF_Init made
        // here is paired with one TTF_Quit.
        if (!TTF_WasInit() && TTF_Init() != 0)
            throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
        auto FileIt = FFiles.find(F);
        if (FileIt == FFiles.end()) {
            // Set before the lookup, so that Close still calls FcFini when FileOf throws after
            // FcInit.
            FUsedFontconfig = true;
            FileIt = FFiles.emplace(F, FileOf(F)).first;
        }
        // SDL_ttf's sizes are points at 72 dpi, that is pixels.
        TTF_Font* Font = TTF_OpenFont(FileIt->second.c_str(), PixelSize);
        if (!Font)
            throw std::runtime_error("cannot open " + FileIt->second + ": " + TTF_GetError());
        TTF_SetFontOutline(Font, Outline);
        FFonts.emplace(Key, Font);
        return Font;
    }

    // Fonts have to be closed while SDL_ttf is still running, hence the order. A second call finds
    // no fonts and a cleared flag, so the destructor may follow an explicit close. FFiles is kept:
    // fonts opened later reuse the known paths without asking fontconfig.
    void Close()
    {
        for (auto& [Key, Font] : FFonts)
            TTF_CloseFont(Font);
        FFonts.clear();
        if (TTF_WasInit())
            TTF_Quit();
        if (FUsedFontconfig)
            FcFini();
        FUsedFontconfig = false;
    }

private:
    std::map<std::tuple<Face, int, int>, TTF_Font*> FFonts;
    std::map<Face, std::string> FFiles;
    bool FUsedFontconfig = false;
};

FontCache& Cache()
{
    static FontCache Instance;
    return Instance;
}

// Draws the text in opaque white and keeps the alpha channel alone, which is the glyph coverage;
// the colour comes later from the brush.
TextMask RenderRun(TTF_Font* Font, const std::string& Text)
{
    TextMask Mask;
    Mask.Baseline = TTF_FontAscent(Font);
    // SDL_ttf reports text of zero width as an error, so empty text gets its mask here: no
    // columns, but the height and baseline of a normal line.
    if (Text.empty()) {
        Mask.Height = TTF_FontHeight(Font);
        Mask.Alpha.assign(0, 0.0f);
        return Mask;
    }
    SDL_Color White{255, 255, 255, 255};
    SDL_Surface* Rendered = TTF_RenderUTF8_Blended(Font, Text.c_str(), White);
    if (!Rendered)
        throw std::runtime_error(std::string("SDL_ttf cannot render text: ") + TTF_GetError());
    // A fixed 32-bit format puts alpha in the top byte of each pixel, which the shift by 24 below
    // relies on.
    SDL_Surface* Argb = SDL_ConvertSurfaceFormat(Rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(Rendered);
    if (!Argb)
        throw std::runtime_error(std::string("SDL cannot convert text: ") + SDL_GetError());
    Mask.Width = Argb->w;
    Mask.Height = Argb->h;
    Mask.Alpha.resize(std::size_t(Mask.Width) * Mask.Height);
    SDL_LockSurface(Argb);
    for (int Y = 0; Y < Argb->h; ++Y) {
        // The pitch is counted in bytes and can be larger than four times the width, so the row
        // start is found in bytes before the cast.
        auto* Row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(Argb->pixels) + Y * Argb->pitch);
        for (int X = 0; X < Argb->w; ++X)
            Mask.Alpha[std::size_t(Y) * Mask.Width + X] = float(Row[X] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(Argb);
    SDL_FreeSurface(Argb);
    return Mask;
}

// Splits UTF-8 into code points, keeping each one's bytes.
std::vector<std::pair<char32_t, std::string>> CodePoints(const std::string& Text)
{
    std::vector<std::pair<char32_t, std::string>> Out;
    for (std::size_t I = 0; I < Text.size();) {
        unsigned char C = static_cast<unsigned char>(Text[I]);
        // The lead byte gives the length. For the bytes C3 A9 the length is 2, the lead leaves 3,
        // and 3 * 64 + 0x29 makes the code point 0xE9.
        std::size_t Len = C < 0x80 ? 1 : C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
        char32_t Cp = Len == 1 ? C : Len == 2 ? (C & 0x1F) : Len == 3 ? (C & 0x0F) : (C & 0x07);
        for (std::size_t K = 1; K < Len && I + K < Text.size(); ++K)
            Cp = (Cp << 6) | (static_cast<unsigned char>(Text[I + K]) & 0x3F);
        Out.emplace_back(Cp, Text.substr(I, Len));
        I += Len;
    }
    return Out;
}

} // namespace

TextMask RenderText(Face F, int PixelSize, const std::string& Text, int Outline)
{
    return RenderRun(Cache().Get(F, PixelSize, Outline), Text);
}

TextMask RenderText(Face F, Face Fallback, int PixelSize, const std::string& Text)
{
    TTF_Font* Primary = Cache().Get(F, PixelSize, 0);
    TTF_Font* Second = Cache().Get(Fallback, PixelSize, 0);
    // Runs of characters drawn by the same face, laid side by side on a
    // common baseline.
    std::vector<std::pair<TTF_Font*, std::string>> Runs;
    for (auto& [Cp, Bytes] : CodePoints(Text)) {
        // A character that neither face has also goes to Second. With a and b in Primary but not
        // c, the text "abca" becomes the runs "ab", "c" and "a".
        TTF_Font* Font = TTF_GlyphIsProvided32(Primary, Uint32(Cp)) ? Primary : Second;
        if (Runs.empty() || Runs.back().first != Font)
            Runs.emplace_back(Font, "");
        Runs.back().second += Bytes;
    }
    std::vector<TextMask> Parts;
    // Starting from the primary face keeps the line at least as high as that face's own. With
    // ascent 20 and height 26, a fallback run of baseline 22 and height 27 gives ascent 22,
    // descent max(6, 5) = 6 and height 28; the primary runs then start 2 rows down.
    int Ascent = TTF_FontAscent(Primary), Descent = TTF_FontHeight(Primary) - Ascent, Width = 0;
    for (auto& [Font, Run] : Runs) {
        Parts.push_back(RenderRun(Font, Run));
        Ascent = std::max(Ascent, Parts.back().Baseline);
        Descent = std::max(Descent, Parts.back().Height - Parts.back().Baseline);
        Width += Parts.back().Width;
    }
    TextMask Out;
    Out.Width = Width;
    Out.Height = Ascent + Descent;
    Out.Baseline = Ascent;
    Out.Alpha.assign(std::size_t(Out.Width) * Out.Height, 0.0f);
    int X0 = 0;
    for (const TextMask& Part : Parts) {
        int Y0 = Ascent - Part.Baseline;
        for (int Y = 0; Y < Part.Height; ++Y)
            for (int X = 0; X < Part.Width; ++X) {
                float& A = Out.Alpha[std::size_t(Y0 + Y) * Out.Width + X0 + X];
                A = std::max(A, Part.At(X, Y));
            }
        X0 += Part.Width;
    }
    return Out;
}

// The brush is asked at pixel centres in the target's coordinates, not the mask's, so a gradient
// runs on across separate pieces of text. Column 0 of a mask drawn at X = 10 is sampled at 10.5.
void DrawText(Canvas& Target, int X, int Y, const TextMask& Mask, const Brush& Paint)
{
    for (int Row = 0; Row < Mask.Height; ++Row)
        for (int Col = 0; Col < Mask.Width; ++Col) {
            float A = Mask.At(Col, Row);
            if (A > 0)
                Target.Blend(X + Col, Y + Row, Paint(Vec2{float(X + Col) + 0.5f, float(Y + Row) + 0.5f}), A);
        }
}

void DrawText(Canvas& Target, int X, int Y, const TextMask& Mask, Color C)
{
    DrawText(Target, X, Y, Mask, Solid(C));
}

void CloseFonts()
{
    Cache().Close();
}

} // namespace Paint
