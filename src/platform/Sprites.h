// The sprite engine: a tree of sprites moved, drawn and swept for collisions.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <memory>
#include <vector>

class TSpriteEngine;
class TPictureCollectionItem;
class TDirectDrawSurface;
class TDXDraw;

// A sprite. Created with its parent, it is appended to the parent's list of
// children and placed in the parent's draw order at DrawOrder 0. The parent
// owns it: a parent deletes its children, and the engine's clean-up (Dead)
// deletes the sprites marked by Kill. Create sprites with new and never delete
// them yourself.
class TSprite {
public:
    explicit TSprite(TSprite* AParent);
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;
    virtual ~TSprite();

    // The virtual operations, in their slot order (the constructor, which
    // takes the parent, comes last and cannot be virtual here).

    // Called by CheckCollisions for each sprite met. Done set to true keeps
    // the sweep from going down into the met sprite's children. Empty here.
    virtual void Collide(TSprite* Sprite, bool& Done);
    // Draws the sprite onto the engine's surface. Nothing here.
    virtual void DoDraw();
    // The per-tick hook; MoveCount is the tick's lag count. Nothing here.
    virtual void Advance(int MoveCount);
    // (Trunc(X), Trunc(Y)) extended by Width and Height.
    virtual TRect BoundsRect() const;
    // This sprite's collision test against another; passes here.
    virtual bool TestCollision(TSprite* Sprite);

    // Marks the sprite dead once; the engine frees it at its next clean-up.
    void Kill();
    bool IsDead() const noexcept { return FDead; }

    // Sweeps the engine's tree for sprites under this one (strict box overlap,
    // then both sprites' collision tests) and calls Collide for each, in list
    // order; does nothing on a dead sprite or one that may not collide.
    // Returns the number of sprites met.
    int CheckCollisions();

    int DrawOrder() const noexcept { return FDrawOrder; }
    // Moves the sprite in its parent's draw order: before the first sibling
    // whose draw order is the same or higher, so it is drawn beneath the
    // others of its value. Setting the value it already has moves nothing.
    void SetDrawOrder(int Value);

    TSprite* Parent() const noexcept { return FParent; }
    TSpriteEngine* Engine() const noexcept { return FEngine; }
    int Count() const noexcept { return static_cast<int>(FList.size()); }
    // The child at Index, in creation order.
    TSprite* Items(int Index) const { return FList.at(static_cast<std::size_t>(Index)); }
    // The children in draw order.
    const std::vector<TSprite*>& DrawList() const noexcept { return FDrawList; }

    double X = 0.0;
    double Y = 0.0;
    int Width = 0;
    int Height = 0;
    bool Collisioned = true; // may collide
    bool Moved = true;       // moved each tick
    bool Visible = true;

    // The move pass: Advance(MoveCount) when Moved, then the children counted
    // when the pass begins, in list order; marked sprites are not skipped.
    void Move(int MoveCount);
    // The draw pass: a visible sprite whose bounds overlap the engine's
    // surface rectangle (strict test) is drawn, then its children in draw
    // order.
    void Draw();

private:
    friend class TSpriteEngine;
    void AddChild(TSprite* Child);
    void RemoveChild(TSprite* Child) noexcept;
    void InsertInDrawList(TSprite* Child);
    void RemoveFromDrawList(TSprite* Child) noexcept;
    void CollisionSweep(TSprite* Sweeper, const TRect& Area, bool& Done, int& Met);

    TSprite* FParent = nullptr;
    TSpriteEngine* FEngine = nullptr;
    std::vector<TSprite*> FList;
    std::vector<TSprite*> FDrawList;
    int FDrawOrder = 0;
    bool FDead = false;
};

// A sprite that shows a picture of the image list.
class TImageSprite : public TSprite {
public:
    explicit TImageSprite(TSprite* AParent);

    // The picture; nullptr for none.
    TPictureCollectionItem* Image = nullptr;
    // The pixel-exact collision flag.
    bool PixelCheck = false;

    // Animation over the picture's patterns. Left at their defaults, the
    // per-tick step keeps pattern 0.
    int AnimCount = 0;
    bool AnimLooped = false;
    double AnimPos = 0.0;
    double AnimSpeed = 0.0;
    int AnimStart = 0;

    // The pattern drawn: AnimStart + Trunc(AnimPos), or 0 without an animation.
    int PatternIndex() const noexcept;

    // The picture drawn at the bounds' top-left corner, moved right by
    // (Width - picture width) / 2 and down by (Height - picture height) / 2,
    // each truncated toward zero.
    void DoDraw() override;
    // The per-tick animation step.
    void Advance(int MoveCount) override;
    // With PixelCheck set and another image sprite: both pictures, placed
    // where they are drawn, share a place where both pixels are opaque.
    bool TestCollision(TSprite* Sprite) override;

    // Where the picture's top-left corner goes (the centring rule above).
    TPoint ImagePosition() const;
};

// The engine's root sprite: holds the drawing surface and the dead list.
class TSpriteEngine : public TSprite {
public:
    TSpriteEngine();
    ~TSpriteEngine() override;

    // The surface that Draw draws on; nullptr draws nothing.
    TDirectDrawSurface* Surface() const noexcept { return FSurface; }
    // Sets the surface and the rectangle (0, 0)-(its size) in which sprites
    // are drawn.
    void SetSurface(TDirectDrawSurface* Surface) noexcept;
    const TRect& SurfaceRect() const noexcept { return FSurfaceRect; }

    // Frees every sprite marked by Kill since the last clean-up.
    void Dead();

private:
    friend class TSprite;
    TDirectDrawSurface* FSurface = nullptr;
    TRect FSurfaceRect;
    std::vector<TSprite*> FDeadList;
};

// The engine component: takes the display's back surface when the display
// initialises and drops it when it finalises. Before a display is bound, a
// surface can be given to Engine() directly.
class TDXSpriteEngine : public TComponent {
public:
    explicit TDXSpriteEngine(TComponent* AOwner = nullptr);
    ~TDXSpriteEngine() override;

    TSpriteEngine* Engine() noexcept { return &FEngine; }
    TDXDraw* DXDraw() const noexcept { return FDXDraw; }
    void SetDXDraw(TDXDraw* Display);

    void Move(int MoveCount) { FEngine.Move(MoveCount); }
    void Dead() { FEngine.Dead(); }
    void Draw() { FEngine.Draw(); }

private:
    class Listener;
    TSpriteEngine FEngine;
    TDXDraw* FDXDraw = nullptr;
    std::unique_ptr<Listener> FListener;
};
