// The image list: named pictures, their RGB565 drawing surfaces and colour table.
#include "ImageList.h"

#include "Display.h"
#include "Exceptions.h"
#include "FormResource.h"
#include "Surface.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

namespace {

// Names are compared without regard to ASCII letter case; other bytes (UTF-8
// sequences) pass through unchanged.
std::string LowerName(std::string_view Name)
{
    // Rename and Find both build their keys here, so an item named "Ship" is also found as "SHIP".
    // The item itself keeps the spelling it was given.
    std::string Lower(Name);
    for (char& C : Lower)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return Lower;
}

TRGBQuad QuadOf(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    TRGBQuad Q;
    Q.rgbRed = R;
    Q.rgbGreen = G;
    Q.rgbBlue = B;
    return Q;
}

} // namespace

// The item's drawing surface in RGB565, keyed and RLE-encoded when the item is
// transparent, with the opacity of every pixel taken before the encoding (an
// RLE surface would have to be locked to be read).
struct TPictureCollectionItem::Surfaces {
    SDL_Surface* Surface = nullptr;
    int Width = 0;
    int Height = 0;
    // One byte per pixel, row by row without padding, 1 for opaque and 0 for keyed out.
    std::vector<std::uint8_t> Opaque;

    Surfaces() = default;
    // The struct owns its SDL surface, so a copy would free the same surface twice.
    Surfaces(const Surfaces&) = delete;
    Surfaces& operator=(const Surfaces&) = delete;
    ~Surfaces() { SDL_FreeSurface(Surface); }
};

TPictureCollectionItem::TPictureCollectionItem(TPictureCollection& Collection) : FCollection(Collection) {}

// Defined here because the unique_ptr can only destroy Surfaces where that type is complete.
TPictureCollectionItem::~TPictureCollectionItem() = default;

void TPictureCollectionItem::SetName(std::string Name)
{
    // The old name is saved before it is overwritten: Rename needs it to find the item's current
    // map entry and reads the new one from FName.
    std::string OldName = std::move(FName);
    FName = std::move(Name);
    FCollection.Rename(*this, OldName);
}

int TPictureCollectionItem::Width() const noexcept
{
    return PatternWidth > 0 ? PatternWidth : Picture.Width();
}

int TPictureCollectionItem::Height() const noexcept
{
    return PatternHeight > 0 ? PatternHeight : Picture.Height();
}

bool TPictureCollectionItem::HasSurface() const noexcept
{
    return FSurfaces != nullptr;
}

bool TPictureCollectionItem::IsOpaque(int X, int Y) const noexcept
{
    if (!FSurfaces || X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return false;
    // The pattern size may exceed the picture. With PatternWidth 64 on a 32 pixel wide surface, X
    // = 40 passes the test above and would index outside its row without this one.
    if (X >= FSurfaces->Width || Y >= FSurfaces->Height)
        return false;
    return FSurfaces->Opaque[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FSurfaces->Width) +
                             static_cast<std::size_t>(X)] != 0;
}

void TPictureCollectionItem::Restore()
{
    // Dropping the old surface first means that an early return or a throw below leaves the item
    // without one, not with a stale one.
    Finalize();
    const TGraphic* Graphic = Picture.Graphic();
    if (!Graphic || Graphic->Empty())
        return;
    const int W = Graphic->Width();
    const int H = Graphic->Height();
    // SDL will read W * H pixels from this buffer, so a shorter one must not reach it.
    if (Graphic->Pixels().size() < static_cast<std::size_t>(W) * static_cast<std::size_t>(H))
        return;

    // The picture's 0x00RRGGBB pixels are exactly XRGB8888; SDL only reads them.
    SDL_Surface* Source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(Graphic->Pixels().data()), W, H, 32, W * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!Source)
        throw EDXDrawError(SDL_GetError());
    SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Source, SDL_PIXELFORMAT_RGB565, 0);
    // Source only borrowed the picture's pixels, while Converted has its own. Freeing it before
    // the check covers the failure path too.
    SDL_FreeSurface(Source);
    if (!Converted)
        throw EDXDrawError(SDL_GetError());

    auto S = std::make_unique<Surfaces>();
    // From here on S owns the surface and frees it if a later step throws.
    S->Surface = Converted;
    S->Width = W;
    S->Height = H;
    S->Opaque.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 1);
    SDL_SetSurfaceBlendMode(Converted, SDL_BLENDMODE_NONE);

    if (Transparent) {
        // The key is the key colour as RGB565; every pixel that converted to the
        // same value is left out, as in the drawing so in the collision mask.
        const Uint32 Key = SDL_MapRGB(Converted->format, GetRValue(TransparentColor), GetGValue(TransparentColor),
                                      GetBValue(TransparentColor));
        // RGB565 drops the low bits, so near colours can match the key: with a black key, a pixel
        // of 0x070307 also converts to 0 and is left out.
        for (int Row = 0; Row < H; ++Row) {
            const auto* Line = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(Converted->pixels) +
                                                                      static_cast<std::ptrdiff_t>(Row) * Converted->pitch);
            // Surface rows are Converted->pitch bytes apart and may be padded, whereas mask rows
            // are exactly W bytes apart.
            std::uint8_t* Mask = S->Opaque.data() + static_cast<std::size_t>(Row) * static_cast<std::size_t>(W);
            for (int Col = 0; Col < W; ++Col)
                Mask[Col] = Line[Col] != Key;
        }
        SDL_SetColorKey(Converted, SDL_TRUE, Key);
        SDL_SetSurfaceRLE(Converted, 1);
    }
    FSurfaces = std::move(S);
}

void TPictureCollectionItem::Finalize() noexcept
{
    // The picture stays, so Restore can build the surface again. A second call does nothing.
    FSurfaces.reset();
}

void TPictureCollectionItem::Draw(TDirectDrawSurface& Dest, int X, int Y, int PatternIndex)
{
    if (!FSurfaces)
        return;
    if (IDrawRecorder* Recorder = Dest.Recorder())
        Recorder->RecordDraw(FName, X, Y);

    auto* Target = static_cast<SDL_Surface*>(Dest.Handle());
    // SDL takes only the position from this rectangle; the size comes from the source.
    SDL_Rect To{X, Y, 0, 0};
    if (PatternIndex == 0 && PatternWidth <= 0 && PatternHeight <= 0) {
        SDL_BlitSurface(FSurfaces->Surface, nullptr, Target, &To);
        return;
    }

    // One pattern of a picture cut into a grid of Width() x Height() cells
    // with SkipWidth and SkipHeight between them, counted row by row.
    const int PW = Width();
    const int PH = Height();
    // Width() and Height() come from the picture or the pattern fields, not from the surface. A
    // size of 0 could make a step 0 and divide by zero below.
    if (PW <= 0 || PH <= 0 || PatternIndex < 0)
        return;
    const int StepX = PW + std::max(SkipWidth, 0);
    const int StepY = PH + std::max(SkipHeight, 0);
    // The last column needs no gap after it, hence the added skip: 98 pixels with patterns of 32
    // and a skip of 1 give 99 / 33 = 3 columns, where 98 / 33 would give 2. A pattern larger than
    // the picture still counts as one cell.
    const int Columns = std::max((FSurfaces->Width + std::max(SkipWidth, 0)) / StepX, 1);
    const int Rows = std::max((FSurfaces->Height + std::max(SkipHeight, 0)) / StepY, 1);
    if (PatternIndex >= Columns * Rows)
        return;
    // With 3 columns and steps of 33, index 4 is column 1 of row 1, so the cell starts at (33,
    // 33).
    SDL_Rect From{(PatternIndex % Columns) * StepX, (PatternIndex / Columns) * StepY, PW, PH};
    SDL_BlitSurface(FSurfaces->Surface, &From, Target, &To);
}

void RawBlit(TPictureCollectionItem& Item, TDirectDrawSurface& Dest, int X, int Y)
{
    if (!Item.FSurfaces)
        return;
    SDL_Rect To{X, Y, 0, 0};
    SDL_BlitSurface(Item.FSurfaces->Surface, nullptr, static_cast<SDL_Surface*>(Dest.Handle()), &To);
}

TPictureCollection::TPictureCollection() = default;
TPictureCollection::~TPictureCollection() = default;

TPictureCollectionItem& TPictureCollection::Add()
{
    // Items are held by pointer so that their addresses survive growth of the vector; FByName and
    // callers' references depend on that. Find doesn't know the new item until SetName is called.
    FItems.push_back(std::make_unique<TPictureCollectionItem>(*this));
    return *FItems.back();
}

TPictureCollectionItem& TPictureCollection::Items(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(Index);
    return *FItems[static_cast<std::size_t>(Index)];
}

TPictureCollectionItem& TPictureCollection::Find(std::string_view Name)
{
    // Uses find, not operator[], so that an unknown name adds no null entry to the map.
    auto It = FByName.find(LowerName(Name));
    if (It == FByName.end())
        throw EPictureCollectionError(std::string(Name));
    return *It->second;
}

void TPictureCollection::Rename(TPictureCollectionItem& Item, const std::string& OldName)
{
    // Every call takes a fresh number, so even setting the same name again makes this item the one
    // named last.
    Item.FNamedAt = ++FNameCounter;
    std::string OldKey = LowerName(OldName);
    auto Old = FByName.find(OldKey);
    // If the entry points to a later namesake, it stays as it is.
    if (Old != FByName.end() && Old->second == &Item) {
        // Another item of the old name, the one named last, is found from now on.
        TPictureCollectionItem* Next = nullptr;
        // If A, B and C took one name at 1, 2 and 3, renaming C hands the entry to B.
        for (const auto& Other : FItems)
            if (Other.get() != &Item && LowerName(Other->FName) == OldKey && (!Next || Other->FNamedAt > Next->FNamedAt))
                Next = Other.get();
        if (Next)
            Old->second = Next;
        else
            FByName.erase(Old);
    }
    // Done last, so that a change of letter case alone, which has just removed or handed over the
    // same key, ends with this item in the entry.
    FByName[LowerName(Item.FName)] = &Item;
}

void TPictureCollection::MakeColorTable()
{
    static constexpr std::array<std::uint32_t, 16> Standard{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

    ColorTable.fill(TRGBQuad{});
    std::unordered_set<std::uint32_t> Present;
    std::size_t Next = 0;
    // Takes a 0x00RRGGBB colour unless it is already in the table; false once
    // the table is full.
    auto Take = [&](std::uint32_t RGB) {
        if (Next >= ColorTable.size())
            return false;
        // The top byte is cleared so that values differing only there count as one colour.
        RGB &= 0xFFFFFF;
        if (Present.insert(RGB).second)
            ColorTable[Next++] = QuadOf(std::uint8_t(RGB >> 16), std::uint8_t(RGB >> 8), std::uint8_t(RGB));
        return Next < ColorTable.size();
    };

    for (std::uint32_t RGB : Standard)
        Take(RGB);
    for (const auto& Item : FItems) {
        const TGraphic* Graphic = Item->Picture.Graphic();
        if (!Graphic)
            continue;
        bool More = true;
        // A palette is taken whole, used or not, and the pixels are scanned only when there is
        // none.
        if (!Graphic->Palette().empty()) {
            for (const TRGBQuad& Q : Graphic->Palette())
                if (!(More = Take((std::uint32_t(Q.rgbRed) << 16) | (std::uint32_t(Q.rgbGreen) << 8) | Q.rgbBlue)))
                    break;
        } else {
            for (std::uint32_t Pixel : Graphic->Pixels())
                if (!(More = Take(Pixel)))
                    break;
        }
        // The table is full, so later pictures can add nothing.
        if (!More)
            return;
    }
}

void TPictureCollection::Restore()
{
    // An uninitialised display is no error: the listener builds the surfaces when dxntRestore
    // arrives.
    if (!DXDraw || !DXDraw->Initialized())
        return;
    for (const auto& Item : FItems)
        Item->Restore();
}

void TPictureCollection::Finalize() noexcept
{
    for (const auto& Item : FItems)
        Item->Finalize();
}

void TPictureCollection::LoadFromResource(std::span<const std::uint8_t> Resource)
{
    for (FormPicture& Record : ReadFormResource(Resource)) {
        TPictureCollectionItem& Item = Add();
        // Going through SetName enters the item in the name map. Among equal names in the
        // resource, the last one is found.
        Item.SetName(std::move(Record.Name));
        Item.Transparent = Record.Transparent;
        Item.TransparentColor = Record.TransparentColor;
        Item.SystemMemory = Record.SystemMemory;
        std::unique_ptr<TGraphic> Graphic;
        switch (Record.Kind) {
        case FormPictureKind::DIB:
            Graphic = std::make_unique<TDIB>();
            break;
        case FormPictureKind::JPEG:
            Graphic = std::make_unique<TJPEGImage>();
            break;
        // The item is still added, with its name and key settings but no picture.
        case FormPictureKind::None:
            break;
        }
        if (Graphic) {
            Graphic->LoadFromBytes(Record.Data);
            // Reached only if decoding didn't throw. No surface is built here; that takes a later
            // Restore.
            Item.Picture.SetGraphic(std::move(Graphic));
        }
    }
}

// Builds the pictures' surfaces when the display asks for them and frees them
// when it finalises.
class TDXImageList::Listener : public IDXDrawListener {
public:
    explicit Listener(TDXImageList& Owner) : FOwner(Owner) {}
    void DXDrawNotify(TDXDraw&, TDXDrawNotifyType NotifyType) override
    {
        switch (NotifyType) {
        case TDXDrawNotifyType::dxntRestore:
            // The display says its surfaces exist; build without asking it again.
            for (int I = 0; I < FOwner.Items.Count(); ++I)
                FOwner.Items.Items(I).Restore();
            break;
        case TDXDrawNotifyType::dxntFinalize:
            FOwner.Items.Finalize();
            break;
        case TDXDrawNotifyType::dxntInitialize:
            break;
        }
    }

private:
    TDXImageList& FOwner;
};

TDXImageList::TDXImageList(TComponent* AOwner) : TComponent(AOwner), FListener(std::make_unique<Listener>(*this)) {}

TDXImageList::~TDXImageList()
{
    // The display must not keep a pointer to the listener that is about to be destroyed. It must
    // still exist here, or have been unbound with SetDXDraw(nullptr).
    if (FDXDraw)
        FDXDraw->UnregisterNotify(FListener.get());
}

void TDXImageList::SetDXDraw(TDXDraw* Display)
{
    // Binding the same display again neither registers the listener twice nor rebuilds anything.
    if (Display == FDXDraw)
        return;
    if (FDXDraw) {
        FDXDraw->UnregisterNotify(FListener.get());
        Items.Finalize();
    }
    FDXDraw = Display;
    // The collection's Restore checks its own pointer, so both must change together and before the
    // call below.
    Items.DXDraw = Display;
    if (FDXDraw) {
        FDXDraw->RegisterNotify(FListener.get());
        // Covers a display that is already initialised; otherwise this does nothing and the
        // notification does the work.
        Items.Restore();
    }
}
