// Font faces through fontconfig and SDL_ttf, per-character fallback and the
// rendered-string cache behind all of the platform's text.
#include "internal/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Fonts {
namespace {

// The em size used for Height 0 (the class library's default font is about
// that large) and the largest em size we agree to open.
constexpr int DefaultEm = 16;
// Open refuses any em above this, and ResolveLine caps its probe here, so a cell height that works
// out to a larger em yields no font.
constexpr int MaxEm = 512;
// Rendered strings kept; a frame draws at most about a dozen.
constexpr std::size_t CacheCapacity = 256;
// Stands in for malformed UTF-8. It then goes through the face choice like any other character, so
// it is drawn where some face has it and left out where none does.
constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes without ever failing: malformed input becomes U+FFFD, and the surrogates and values
// above 0x10FFFF are kept out of the result, which AppendUtf8 relies on. For example, E2 82 AC
// starts with C = 2, becomes 0x82 after the second byte and 0x20AC after the third.
std::u32string DecodeUtf8(const std::string& Text)
{
    std::u32string Result;
    // No character takes less than one byte, so the byte count is enough room for the whole
    // result.
    Result.reserve(Text.size());
    const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
    const auto* End = P + Text.size();
    while (P < End) {
        unsigned char Lead = *P;
        int Extra = 0;
        char32_t C = 0;
        if (Lead < 0x80) {
            C = Lead;
        } else if ((Lead & 0xE0) == 0xC0 && Lead >= 0xC2) {
            Extra = 1;
            C = Lead & 0x1F;
        } else if ((Lead & 0xF0) == 0xE0) {
            Extra = 2;
            C = Lead & 0x0F;
        } else if ((Lead & 0xF8) == 0xF0 && Lead <= 0xF4) {
            Extra = 3;
            C = Lead & 0x07;
        } else {
            Result.push_back(ReplacementCharacter);
            ++P;
            continue;
        }
        // The lead byte promises more bytes than are left. One replacement character stands for
        // the whole remainder, and stopping here keeps the loop below from reading past the end.
        if (End - P <= Extra) {
            Result.push_back(ReplacementCharacter);
            break;
        }
        bool Valid = true;
        for (int I = 1; I <= Extra; ++I) {
            if ((P[I] & 0xC0) != 0x80) {
                Valid = false;
                break;
            }
            C = (C << 6) | (P[I] & 0x3F);
        }
        // Rejects values written in more bytes than they need: E0 80 AF would otherwise give 0x2F.
        // Two-byte cases need no test here, as the lead check already refuses C0 and C1.
        const bool Overlong = (Extra == 2 && C < 0x800) || (Extra == 3 && C < 0x10000);
        if (!Valid || Overlong || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
            // Resynchronise on the next byte.
            Result.push_back(ReplacementCharacter);
            // Skips the lead byte alone, so valid text after a broken sequence survives: E2 41 42
            // gives U+FFFD, then A and B.
            ++P;
            continue;
        }
        Result.push_back(C);
        P += Extra + 1;
    }
    return Result;
}

// The inverse of DecodeUtf8 for one character. It does no checking of its own, so C must be a
// valid code point. 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C)
{
    if (C < 0x80) {
        Out.push_back(char(C));
    } else if (C < 0x800) {
        Out.push_back(char(0xC0 | (C >> 6)));
        Out.push_back(char(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
        Out.push_back(char(0xE0 | (C >> 12)));
        Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(char(0x80 | (C & 0x3F)));
    } else {
        Out.push_back(char(0xF0 | (C >> 18)));
        Out.push_back(char(0x80 | ((C >> 12) & 0x3F)));
        Out.push_back(char(0x80 | ((C >> 6) & 0x3F)));
        Out.push_back(char(0x80 | (C & 0x3F)));
    }
}

// A face file as fontconfig names it; SyntheticBold when bold was asked for
// and the face is not bold itself.
struct TFaceRef {
    std::string File;
    // Which face inside File, since one font file may hold several; 0 when fontconfig names none.
    int Index = 0;
    bool SyntheticBold = false;
};

struct TPatternDeleter {
    void operator()(FcPattern* P) const noexcept { FcPatternDestroy(P); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;

struct TFontSetDeleter {
    void operator()(FcFontSet* S) const noexcept { FcFontSetDestroy(S); }
};

struct TSurfaceDeleter {
    void operator()(SDL_Surface* S) const noexcept { SDL_FreeSurface(S); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

// Builds the query that MatchFace and CoveringFaces share. An empty family is left out, which
// leaves the choice to fontconfig's defaults. Scalable faces are asked for because ResolveLine may
// need any em size. The result is null when the pattern cannot be made, so callers test it.
TPattern RequestPattern(const std::string& Family, bool Bold)
{
    TPattern P(FcPatternCreate());
    if (!P)
        return P;
    if (!Family.empty())
        FcPatternAddString(P.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(P.get(), FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(P.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(P.get(), FC_SCALABLE, FcTrue);
    return P;
}

// Turns a fontconfig pattern into a face reference. The file name belongs to the pattern, so it is
// copied into Face before the caller destroys the pattern. A pattern without a file gives nothing,
// while a missing index or weight falls back to 0 and regular.
std::optional<TFaceRef> FaceOf(FcPattern* Font, bool Bold)
{
    FcChar8* File = nullptr;
    if (FcPatternGetString(Font, FC_FILE, 0, &File) != FcResultMatch || !File)
        return std::nullopt;
    TFaceRef Face;
    Face.File = reinterpret_cast<const char*>(File);
    int Index = 0;
    if (FcPatternGetInteger(Font, FC_INDEX, 0, &Index) == FcResultMatch)
        Face.Index = Index;
    int Weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(Font, FC_WEIGHT, 0, &Weight);
    FcBool Embolden = FcFalse;
    FcPatternGetBool(Font, FC_EMBOLDEN, 0, &Embolden);
    // Bold is imitated only when it was asked for and the face is lighter than demibold, or
    // fontconfig itself marks the face for emboldening. A regular request therefore never gets a
    // thickened face.
    Face.SyntheticBold = Bold && (Weight < FC_WEIGHT_DEMIBOLD || Embolden);
    return Face;
}

// The face fontconfig gives for a family (its own substitutes included).
std::optional<TFaceRef> MatchFace(const std::string& Family, bool Bold)
{
    TPattern P = RequestPattern(Family, Bold);
    if (!P)
        return std::nullopt;
    // Fontconfig expects the configuration's substitutions and then the defaults to be applied
    // before a match; without them, aliases and unset properties would not take part in it.
    FcConfigSubstitute(nullptr, P.get(), FcMatchPattern);
    FcDefaultSubstitute(P.get());
    FcResult Result = FcResultNoMatch;
    TPattern Match(FcFontMatch(nullptr, P.get(), &Result));
    if (!Match)
        return std::nullopt;
    return FaceOf(Match.get(), Bold);
}

// Faces that cover Character, the closest to the requested family and weight
// first, upright faces before slanted ones (a family's generic substitutes can
// bring a calligraphic italic to the top of the list).
std::vector<TFaceRef> CoveringFaces(const std::string& Family, bool Bold, char32_t Character)
{
    TPattern P = RequestPattern(Family, Bold);
    FcCharSet* Wanted = FcCharSetCreate();
    if (!P || !Wanted) {
        if (Wanted)
            FcCharSetDestroy(Wanted);
        return {};
    }
    FcCharSetAddChar(Wanted, Character);
    FcPatternAddCharSet(P.get(), FC_CHARSET, Wanted);
    // The pattern holds its own reference to the set by now, so this one is released at once.
    FcCharSetDestroy(Wanted);
    FcConfigSubstitute(nullptr, P.get(), FcMatchPattern);
    FcDefaultSubstitute(P.get());
    FcResult Result = FcResultNoMatch;
    // The result is a list in order of closeness, trimmed of faces that add no characters beyond
    // those before them. It is a preference, not a filter, so the loop still has to test every
    // face for Character.
    std::unique_ptr<FcFontSet, TFontSetDeleter> Set(FcFontSort(nullptr, P.get(), FcTrue, nullptr, &Result));
    if (!Set)
        return {};
    std::vector<TFaceRef> Upright, Slanted;
    // Stops at eight upright faces. Slanted ones are gathered separately, also up to eight, and do
    // not count towards this limit.
    for (int I = 0; I < Set->nfont && Upright.size() < 8; ++I) {
        FcCharSet* Covered = nullptr;
        if (FcPatternGetCharSet(Set->fonts[I], FC_CHARSET, 0, &Covered) != FcResultMatch ||
            !FcCharSetHasChar(Covered, Character))
            continue;
        int Slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(Set->fonts[I], FC_SLANT, 0, &Slant);
        if (auto Face = FaceOf(Set->fonts[I], Bold))
            if (Slant == FC_SLANT_ROMAN || Slanted.size() < 8)
                (Slant == FC_SLANT_ROMAN ? Upright : Slanted).push_back(*Face);
    }
    Upright.insert(Upright.end(), Slanted.begin(), Slanted.end());
    return Upright;
}

// One requested font at its resolved size: the primary face and the fallback
// faces found so far, with the face chosen for each character met.
struct TLine {
    // Borrowed from TFontSystem::FOpen, as are the fonts in Fallbacks; a line never closes them.
    TTF_Font* Primary = nullptr;
    // Fallback faces are opened at this same em, so that mixed runs match in size.
    int Em = 0;
    std::vector<std::pair<std::string, TTF_Font*>> Fallbacks;
    // Character -> 0 primary, k the k-th fallback, -1 no face has it.
    std::unordered_map<char32_t, int> Choice;
};

// A stretch of text for one face, encoded again as UTF-8 because that is what the SDL_ttf calls
// take.
struct TRun {
    TTF_Font* Font = nullptr;
    std::string Utf8;
};

struct TRendered {
    TSurfacePtr Image; // ARGB8888 with alpha; null when nothing is visible
    int OffsetY = 0;   // the image's top relative to the cell's top
    // The advance width of the text and the primary face's height. The image may be larger, as
    // glyphs can reach outside this cell.
    TTextSize Box;
};

class TFontSystem {
public:
    // The one instance is built at the first use of any text function and destroyed at program
    // exit. Its maps have no lock, so calls from different threads must not overlap.
    static TFontSystem& Get()
    {
        static TFontSystem System;
        return System;
    }

    TFontSystem(const TFontSystem&) = delete;
    TFontSystem& operator=(const TFontSystem&) = delete;

    // Faces are closed before TTF_Quit, since they need the library to be running. The library is
    // shut down only if this object started it, so another user's initialisation is left alone.
    ~TFontSystem()
    {
        FCache.clear();
        FIndex.clear();
        for (auto& [Key, Font] : FOpen)
            if (Font)
                TTF_CloseFont(Font);
        FOpen.clear();
        if (FOwnsTtf)
            TTF_Quit();
        // Fontconfig keeps its configuration until told to let go of it.
        if (FFcReady)
            FcFini();
    }

    // Resolves a font once per family, height and bold flag. A failure is stored as an empty
    // entry, so an unavailable font is not searched for again. The pointer stays valid as more
    // lines are added, because map nodes do not move.
    TLine* LineFor(const TFontSpec& Spec)
    {
        auto Key = std::make_tuple(Spec.Family, Spec.Height, Spec.Bold);
        auto It = FLines.find(Key);
        if (It == FLines.end())
            It = FLines.emplace(Key, ResolveLine(Spec)).first;
        return It->second ? &*It->second : nullptr;
    }

    // The face that draws Character in Line: 0 primary, k the k-th fallback,
    // -1 none.
    int ChoiceFor(TLine& Line, const TFontSpec& Spec, char32_t C)
    {
        // The primary face is asked first, so Choice holds entries only for characters that it
        // lacks.
        if (TTF_GlyphIsProvided32(Line.Primary, C))
            return 0;
        auto Found = Line.Choice.find(C);
        if (Found != Line.Choice.end())
            return Found->second;
        int Choice = -1;
        for (std::size_t I = 0; I < Line.Fallbacks.size() && Choice < 0; ++I)
            if (TTF_GlyphIsProvided32(Line.Fallbacks[I].second, C))
                Choice = int(I) + 1;
        // Control characters never start a fontconfig search; without a glyph in a face already at
        // hand they get -1.
        if (Choice < 0 && C >= 0x20) {
            for (const TFaceRef& Face : CoveringFaces(Spec.Family, Spec.Bold, C)) {
                TTF_Font* Font = Open(Face, Line.Em);
                if (!Font || Font == Line.Primary || !TTF_GlyphIsProvided32(Font, C))
                    continue;
                Line.Fallbacks.emplace_back(Face.File, Font);
                // The size after the append is the new face's one-based number: the first fallback
                // gets 1, leaving 0 for the primary face.
                Choice = int(Line.Fallbacks.size());
                break;
            }
        }
        // A miss is remembered as well, which spares a repeated sort of the installed fonts for a
        // character that no face covers.
        Line.Choice.emplace(C, Choice);
        return Choice;
    }

    // Choice must not be -1; callers drop such characters first. Choice 2 selects Fallbacks[1].
    TTF_Font* FontOf(const TLine& Line, int Choice) const
    {
        return Choice == 0 ? Line.Primary : Line.Fallbacks[std::size_t(Choice - 1)].second;
    }

    // Text split into runs of characters drawn by the same face; characters
    // that no face has are left out.
    std::vector<TRun> Runs(TLine& Line, const TFontSpec& Spec, const std::string& Text)
    {
        std::vector<TRun> Result;
        int Current = -1;
        for (char32_t C : DecodeUtf8(Text)) {
            int Choice = ChoiceFor(Line, Spec, C);
            // A dropped character does not end the run, so its neighbours in the same face are
            // still shaped and measured together.
            if (Choice < 0)
                continue;
            if (Choice != Current || Result.empty()) {
                Result.push_back({FontOf(Line, Choice), {}});
                Current = Choice;
            }
            AppendUtf8(Result.back().Utf8, C);
        }
        return Result;
    }

    // Adds up the widths of the runs, split just as Render splits them, so measured and drawn text
    // agree. Empty text still has the font's full height; an unavailable font gives an empty size.
    TTextSize Measure(const TFontSpec& Spec, const std::string& Text)
    {
        TLine* Line = LineFor(Spec);
        if (!Line)
            return {};
        TTextSize Size{0, TTF_FontHeight(Line->Primary)};
        for (const TRun& Run : Runs(*Line, Spec, Text)) {
            int W = 0, H = 0;
            if (TTF_SizeUTF8(Run.Font, Run.Utf8.c_str(), &W, &H) == 0)
                Size.Width += W;
        }
        return Size;
    }

    // The rendered string, from the cache or made now; null when the font
    // cannot be had.
    const TRendered* Rendered(const TFontSpec& Spec, TColor Color, const std::string& Text)
    {
        // The key covers everything that changes the picture. The zero bytes keep the parts apart,
        // so a family name ending in digits cannot run into the height.
        std::string Key = Spec.Family;
        Key.push_back('\0');
        Key += std::to_string(Spec.Height) + (Spec.Bold ? "b" : "r") + std::to_string(Color);
        Key.push_back('\0');
        Key += Text;

        auto Found = FIndex.find(Key);
        if (Found != FIndex.end()) {
            ++FStats.Hits;
            // Moves the entry to the front as the most recently used. Splicing relinks the node
            // without copying it, so the iterator held in FIndex stays valid.
            FCache.splice(FCache.begin(), FCache, Found->second);
            return &Found->second->second;
        }
        ++FStats.Misses;
        // A failed rendering is not cached, so the next request tries again and counts as another
        // miss.
        std::optional<TRendered> Made = Render(Spec, Color, Text);
        if (!Made)
            return nullptr;
        if (FCache.size() >= CacheCapacity) {
            // The index entry goes first, because its key is read from the list node that the next
            // line destroys.
            FIndex.erase(FCache.back().first);
            FCache.pop_back();
        }
        FCache.emplace_front(std::move(Key), std::move(*Made));
        FIndex.emplace(FCache.front().first, FCache.begin());
        // Points into the cache. It holds until the entry is evicted or Clear is called, so
        // callers should use it at once and not keep it.
        return &FCache.front().second;
    }

    TCacheStats Stats() const
    {
        TCacheStats S = FStats;
        S.Entries = FCache.size();
        return S;
    }

    // Drops the rendered strings and the counters only; open faces and resolved lines stay, so
    // rendering again needs no new font search.
    void Clear()
    {
        FIndex.clear();
        FCache.clear();
        FStats = {};
    }

    std::string FaceFile(const TFontSpec& Spec, char32_t C)
    {
        TLine* Line = LineFor(Spec);
        if (!Line)
            return {};
        int Choice = ChoiceFor(*Line, Spec, C);
        if (Choice < 0)
            return {};
        if (Choice > 0)
            return Line->Fallbacks[std::size_t(Choice - 1)].first;
        // The line keeps no file name for its primary face, so it is looked up by its font pointer
        // among the open faces.
        for (const auto& [Key, Font] : FOpen)
            if (Font == Line->Primary)
                return std::get<0>(Key);
        return {};
    }

private:
    TFontSystem()
    {
        if (!TTF_WasInit()) {
            FTtfReady = TTF_Init() == 0;
            FOwnsTtf = FTtfReady;
        } else {
            FTtfReady = true;
        }
        FFcReady = FcInit() == FcTrue;
    }

    using TOpenKey = std::tuple<std::string, int, int, bool>;

    TTF_Font* Open(const TFaceRef& Face, int Em)
    {
        if (!FTtfReady || Em < 1 || Em > MaxEm)
            return nullptr;
        // The bold flag is part of the key because the style is set on the font object itself;
        // regular and imitated bold from one file must not share it.
        TOpenKey Key{Face.File, Face.Index, Em, Face.SyntheticBold};
        auto It = FOpen.find(Key);
        if (It != FOpen.end())
            return It->second;
        TTF_Font* Font = TTF_OpenFontIndex(Face.File.c_str(), Em, Face.Index);
        if (Font && Face.SyntheticBold)
            TTF_SetFontStyle(Font, TTF_STYLE_BOLD);
        // A null result is stored too, so a file that cannot be opened is tried once per key. The
        // destructor skips these entries.
        FOpen.emplace(std::move(Key), Font);
        return Font;
    }

    std::optional<TLine> ResolveLine(const TFontSpec& Spec)
    {
        std::optional<TFaceRef> Face = MatchFace(Spec.Family, Spec.Bold);
        if (!Face)
            return std::nullopt;
        // A negative height is the em size itself, so -13 gives 13, and zero gives DefaultEm. A
        // positive height is a cell height and is worked out below.
        int Em = Spec.Height < 0 ? -Spec.Height : DefaultEm;
        if (Spec.Height > 0) {
            // A cell height: scale the em so that ascent + descent comes out
            // at that height, then take the nearest neighbour that fits best.
            TTF_Font* Probe = Open(*Face, std::min(Spec.Height, MaxEm));
            if (!Probe || TTF_FontHeight(Probe) <= 0)
                return std::nullopt;
            // Scales in proportion to the probe. For height 20, a probe at em 20 that measures 23
            // gives 20 * 20 / 23 = 17.4, so 17, and the loop then tries 16, 17 and 18.
            Em = std::max(1, int(std::lround(double(Spec.Height) * std::min(Spec.Height, MaxEm) /
                                             TTF_FontHeight(Probe))));
            int Best = Em;
            int BestError = MaxEm * 4;
            for (int Candidate = Em - 1; Candidate <= Em + 1; ++Candidate) {
                TTF_Font* F = Open(*Face, Candidate);
                if (!F)
                    continue;
                int Error = std::abs(TTF_FontHeight(F) - Spec.Height);
                // The strict comparison keeps the smaller em when two fit equally well. Candidates
                // outside Open's range come back null and were skipped above.
                if (Error < BestError) {
                    BestError = Error;
                    Best = Candidate;
                }
            }
            Em = Best;
        }
        TLine Line;
        Line.Primary = Open(*Face, Em);
        Line.Em = Em;
        if (!Line.Primary)
            return std::nullopt;
        return Line;
    }

    // Works in two passes: it renders each run and collects the extent of them all, then joins the
    // pieces into one image. An empty result means failure, while text with nothing to draw gives
    // a result with a box but no image.
    std::optional<TRendered> Render(const TFontSpec& Spec, TColor Color, const std::string& Text)
    {
        TLine* Line = LineFor(Spec);
        if (!Line)
            return std::nullopt;
        const SDL_Color Ink{GetRValue(Color), GetGValue(Color), GetBValue(Color), 255};

        struct TPiece {
            TSurfacePtr Image;
            int X = 0;
            int Y = 0;
        };
        std::vector<TPiece> Pieces;
        const int Baseline = TTF_FontAscent(Line->Primary);
        TRendered Result;
        Result.Box.Height = TTF_FontHeight(Line->Primary);
        int Top = 0;
        int Bottom = Result.Box.Height;
        int Right = 0;
        for (const TRun& Run : Runs(*Line, Spec, Text)) {
            int W = 0, H = 0;
            if (TTF_SizeUTF8(Run.Font, Run.Utf8.c_str(), &W, &H) != 0 || W <= 0)
                continue;
            TSurfacePtr Image(TTF_RenderUTF8_Blended(Run.Font, Run.Utf8.c_str(), Ink));
            if (Image) {
                // Runs of another face sit on the primary face's baseline.
                TPiece Piece{std::move(Image), Result.Box.Width, Baseline - TTF_FontAscent(Run.Font)};
                // The extent starts as the primary cell and only grows. With a primary ascent of
                // 15 and height of 19, a fallback run of ascent 18 and image height 24 has Y = -3;
                // Top becomes -3 and Bottom 21, so the joined image is 24 rows high.
                Top = std::min(Top, Piece.Y);
                Bottom = std::max(Bottom, Piece.Y + Piece.Image->h);
                Right = std::max(Right, Piece.X + Piece.Image->w);
                Pieces.push_back(std::move(Piece));
            }
            // Advances by the measured width even when the run gave no image, so later runs keep
            // their places.
            Result.Box.Width += W;
        }
        if (Pieces.empty())
            return Result;
        Result.OffsetY = Top;

        // A single piece at the top of the cell in the right format is taken over as it is,
        // without the cost of composing.
        if (Pieces.size() == 1 && Pieces[0].Y == 0 && Pieces[0].Image->format->format == SDL_PIXELFORMAT_ARGB8888) {
            Result.Image = std::move(Pieces[0].Image);
        } else {
            Result.Image.reset(SDL_CreateRGBSurfaceWithFormat(0, Right, Bottom - Top, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!Result.Image)
                return std::nullopt;
            // Starts fully transparent, as ComposeAlpha combines new coverage with what the target
            // already holds.
            SDL_FillRect(Result.Image.get(), nullptr, 0);
            const std::uint32_t Rgb = (std::uint32_t(Ink.r) << 16) | (std::uint32_t(Ink.g) << 8) | Ink.b;
            for (TPiece& Piece : Pieces)
                if (!ComposeAlpha(*Result.Image, *Piece.Image, Piece.X, Piece.Y - Top, Rgb))
                    return std::nullopt;
        }
        SDL_SetSurfaceBlendMode(Result.Image.get(), SDL_BLENDMODE_BLEND);
        return Result;
    }

    // Lays Piece's coverage over Target at (X, Y), all in one colour: the two
    // coverages combine as "over" does, so touching runs leave no seams.
    static bool ComposeAlpha(SDL_Surface& Target, SDL_Surface& Piece, int X, int Y, std::uint32_t Rgb)
    {
        TSurfacePtr Converted;
        SDL_Surface* Source = &Piece;
        if (Piece.format->format != SDL_PIXELFORMAT_ARGB8888) {
            Converted.reset(SDL_ConvertSurfaceFormat(&Piece, SDL_PIXELFORMAT_ARGB8888, 0));
            if (!Converted)
                return false;
            Source = Converted.get();
        }
        if (SDL_LockSurface(Source) != 0)
            return false;
        for (int Row = 0; Row < Source->h; ++Row) {
            const int TY = Y + Row;
            if (TY < 0 || TY >= Target.h)
                continue;
            const auto* From = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Source->pixels) +
                                                                      Row * Source->pitch);
            auto* To = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Target.pixels) + TY * Target.pitch);
            for (int Col = 0; Col < Source->w; ++Col) {
                const int TX = X + Col;
                if (TX < 0 || TX >= Target.w)
                    continue;
                const std::uint32_t A = From[Col] >> 24;
                if (A == 0)
                    continue;
                const std::uint32_t B = To[TX] >> 24;
                // Adds the coverages less their product, rounded: 128 over 128 gives 256 - 64 =
                // 192, and 255 over anything stays 255. The sum cannot pass 255, so the shift
                // below loses nothing.
                const std::uint32_t Alpha = A + B - (A * B + 127) / 255;
                To[TX] = (Alpha << 24) | Rgb;
            }
        }
        SDL_UnlockSurface(Source);
        return true;
    }

    bool FTtfReady = false;
    bool FOwnsTtf = false;
    bool FFcReady = false;
    // Owns every opened face; the pointers in the lines are borrowed from here, so a face may not
    // be closed while lines still use it.
    std::map<TOpenKey, TTF_Font*> FOpen;
    std::map<std::tuple<std::string, int, bool>, std::optional<TLine>> FLines;
    using TEntry = std::pair<std::string, TRendered>;
    std::list<TEntry> FCache; // most recently used first
    // Finds the list node for a key. It must change together with FCache, or it would hold
    // iterators to nodes that are gone.
    std::unordered_map<std::string, std::list<TEntry>::iterator> FIndex;
    TCacheStats FStats;
};

} // namespace

TFontSpec SpecOf(const TFont& Font)
{
    return {Font.Name, Font.Height(),
            (static_cast<unsigned>(Font.Style) & static_cast<unsigned>(TFontStyle::fsBold)) != 0};
}

TTextSize MeasureText(const TFontSpec& Spec, const std::string& Text)
{
    return TFontSystem::Get().Measure(Spec, Text);
}

// Draws with the cell's top left corner at (X, Y) and returns the cell's size, from which a caller
// can go on. Without a target or a usable font it draws nothing and returns an empty size.
TTextSize DrawText(SDL_Surface* Target, int X, int Y, const TFontSpec& Spec, TColor Color, const std::string& Text,
                   std::optional<TColor> Background)
{
    if (!Target)
        return {};
    const TRendered* Entry = TFontSystem::Get().Rendered(Spec, Color, Text);
    if (!Entry)
        return {};
    // The background fills the cell, not the image, so glyph parts that reach outside the cell are
    // drawn over whatever was there.
    if (Background && Entry->Box.Width > 0) {
        SDL_Rect Box{X, Y, Entry->Box.Width, Entry->Box.Height};
        SDL_FillRect(Target, &Box,
                     SDL_MapRGB(Target->format, GetRValue(*Background), GetGValue(*Background), GetBValue(*Background)));
    }
    if (Entry->Image) {
        // OffsetY is zero or negative here: with -3 the image starts three rows above Y, which
        // puts the primary face's baseline back in its usual place.
        SDL_Rect Where{X, Y + Entry->OffsetY, Entry->Image->w, Entry->Image->h};
        SDL_BlitSurface(Entry->Image.get(), nullptr, Target, &Where);
    }
    return Entry->Box;
}

TCacheStats CacheStats()
{
    return TFontSystem::Get().Stats();
}

void ClearCache()
{
    TFontSystem::Get().Clear();
}

// Names the file of the face that would draw Character, going through the same choice as drawing
// does, so it may open and remember a fallback face. The name is empty when no face has the
// character.
std::string FaceFileFor(const TFontSpec& Spec, char32_t Character)
{
    return TFontSystem::Get().FaceFile(Spec, Character);
}

} // namespace Fonts
