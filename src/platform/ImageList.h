// The image list: named pictures with colour keys, drawn onto a surface.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Pictures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDirectDrawSurface;
class TPictureCollection;
class TDXDraw;

class TPictureCollectionItem {
public:
    explicit TPictureCollectionItem(TPictureCollection& Collection);
    ~TPictureCollectionItem();

    const std::string& Name() const noexcept { return FName; }
    // The item is found under the new name from then on.
    void SetName(std::string Name);

    TPicture Picture;
    int PatternWidth = 0;
    int PatternHeight = 0;
    int SkipWidth = 0;
    int SkipHeight = 0;
    bool SystemMemory = false;
    bool Transparent = true;
    TColor TransparentColor = clBlack;

    // PatternWidth (PatternHeight) when above 0, else the picture's size;
    // 0 for an item without a picture.
    int Width() const noexcept;
    int Height() const noexcept;

    // Draws pattern 0 with its top-left corner at (X, Y), clipped to Dest,
    // leaving out key-coloured pixels when Transparent. An item without
    // surfaces draws nothing (and records nothing).
    void Draw(TDirectDrawSurface& Dest, int X, int Y, int PatternIndex);

    bool HasSurface() const noexcept;
    // Whether the pixel (X, Y) of pattern 0 is opaque: inside the picture and,
    // for a transparent item, not of the key after conversion to RGB565. False
    // for an item without surfaces. Used by the pixel-exact collision test.
    bool IsOpaque(int X, int Y) const noexcept;

    // Builds the drawing surface (RGB565, key converted, RLE) and the opacity
    // mask from the picture; frees them again.
    void Restore();
    void Finalize() noexcept;

private:
    friend class TPictureCollection;
    friend void RawBlit(TPictureCollectionItem& Item, TDirectDrawSurface& Dest, int X, int Y);
    struct Surfaces;
    TPictureCollection& FCollection;
    std::string FName;
    std::unique_ptr<Surfaces> FSurfaces;
    // When the item took its name, so that of two items of one name the one
    // named last is found, also after the other is renamed.
    std::uint64_t FNamedAt = 0;
};

// The bare blit of an item's whole surface at (X, Y): one SDL blit with the
// surface's colour key and clipping, no recording and no other bookkeeping.
// It exists to measure the drawing paths against; the game draws with Draw.
void RawBlit(TPictureCollectionItem& Item, TDirectDrawSurface& Dest, int X, int Y);

class TPictureCollection {
public:
    TPictureCollection();
    ~TPictureCollection();

    // Appends a new item with the defaults; its index is the old count.
    TPictureCollectionItem& Add();
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TPictureCollectionItem& Items(int Index);

    // The item whose name equals Name, letter case ignored (the one named last
    // where two share it); EPictureCollectionError "Image '%s' not found"
    // otherwise. Hashed on the lower-cased name.
    TPictureCollectionItem& Find(std::string_view Name);

    // 256 entries: the 16 standard VGA colours, then the pictures' colours in
    // item order (palette entries, or distinct pixel colours), zero-filled.
    std::array<TRGBQuad, 256> ColorTable{};
    void MakeColorTable();

    // Rebuilds every item's surfaces, in index order, when the bound display
    // is initialised; otherwise does nothing.
    void Restore();
    // Frees every item's surfaces.
    void Finalize() noexcept;

    // Appends the items of an embedded resource (see FormResource.h).
    void LoadFromResource(std::span<const std::uint8_t> Resource);

    TDXDraw* DXDraw = nullptr;

private:
    friend class TPictureCollectionItem;
    void Rename(TPictureCollectionItem& Item, const std::string& OldName);
    std::vector<std::unique_ptr<TPictureCollectionItem>> FItems;
    std::unordered_map<std::string, TPictureCollectionItem*> FByName;
    std::uint64_t FNameCounter = 0;
};

// The image list component: its Items, bound to a display whose
// initialisation builds the surfaces and whose finalisation frees them.
class TDXImageList : public TComponent {
public:
    explicit TDXImageList(TComponent* AOwner = nullptr);
    ~TDXImageList() override;
    TPictureCollection Items;
    TDXDraw* DXDraw() const noexcept { return FDXDraw; }
    void SetDXDraw(TDXDraw* Display);

private:
    class Listener;
    TDXDraw* FDXDraw = nullptr;
    std::unique_ptr<Listener> FListener;
};
