// The sprite engine: ownership, move and draw passes, draw order, collision sweep.
#include "Sprites.h"

#include "Display.h"
#include "ImageList.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The integer part of a coordinate, cut toward zero; out-of-range values are
// held at the ends of the int range instead of overflowing.
int Trunc(double Value) noexcept
{
    constexpr double Low = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double High = static_cast<double>(std::numeric_limits<int>::max());
    if (std::isnan(Value))
        return 0;
    if (Value <= Low)
        return std::numeric_limits<int>::min();
    if (Value >= High)
        return std::numeric_limits<int>::max();
    return static_cast<int>(Value);
}

void Erase(std::vector<TSprite*>& List, TSprite* Sprite) noexcept
{
    auto It = std::find(List.begin(), List.end(), Sprite);
    if (It != List.end())
        List.erase(It);
}

} // namespace

TSprite::TSprite(TSprite* AParent) : FParent(AParent)
{
    if (FParent) {
        FEngine = FParent->FEngine;
        FParent->AddChild(this);
        FParent->InsertInDrawList(this);
    }
}

TSprite::~TSprite()
{
    // Children go first, each unlinking itself from this sprite's lists.
    while (!FList.empty())
        delete FList.back();
    if (FParent) {
        FParent->RemoveChild(this);
        FParent->RemoveFromDrawList(this);
    }
    if (FDead && FEngine && FEngine != this)
        Erase(FEngine->FDeadList, this);
}

void TSprite::Collide(TSprite*, bool&) {}
void TSprite::DoDraw() {}
void TSprite::Advance(int) {}

TRect TSprite::BoundsRect() const
{
    // A nested sprite's position is relative to its parent's; the root adds nothing.
    double WorldX = X;
    double WorldY = Y;
    for (const TSprite* P = FParent; P && P->FParent; P = P->FParent) {
        WorldX += P->X;
        WorldY += P->Y;
    }
    const int Left = Trunc(WorldX);
    const int Top = Trunc(WorldY);
    return TRect{Left, Top, Left + Width, Top + Height};
}

bool TSprite::TestCollision(TSprite*)
{
    return true;
}

void TSprite::Kill()
{
    if (FDead)
        return;
    FDead = true;
    if (FEngine && FEngine != this)
        FEngine->FDeadList.push_back(this);
}

int TSprite::CheckCollisions()
{
    if (FDead || !Collisioned || !FEngine)
        return 0;
    const TRect Area = BoundsRect();
    bool Done = false;
    int Met = 0;
    FEngine->CollisionSweep(this, Area, Done, Met);
    return Met;
}

void TSprite::CollisionSweep(TSprite* Sweeper, const TRect& Area, bool& Done, int& Met)
{
    // Indexed, so that sprites a Collide creates (appended) cannot invalidate
    // the walk.
    for (std::size_t I = 0; I < FList.size(); ++I) {
        TSprite* Child = FList[I];
        if (!Child->Collisioned)
            continue;
        if (Child != Sweeper && OverlapRect(Child->BoundsRect(), Area) && Sweeper->TestCollision(Child) &&
            Child->TestCollision(Sweeper)) {
            Sweeper->Collide(Child, Done);
            ++Met;
            if (Sweeper->FDead || !Sweeper->Collisioned)
                Done = true;
        }
        if (!Done && !Child->FList.empty())
            Child->CollisionSweep(Sweeper, Area, Done, Met);
    }
}

void TSprite::SetDrawOrder(int Value)
{
    if (Value == FDrawOrder)
        return;
    FDrawOrder = Value;
    if (FParent) {
        FParent->RemoveFromDrawList(this);
        FParent->InsertInDrawList(this);
    }
}

void TSprite::Move(int MoveCount)
{
    // Children created during this pass are counted out: they move next time.
    const std::size_t Counted = FList.size();
    if (Moved)
        Advance(MoveCount);
    for (std::size_t I = 0; I < Counted && I < FList.size(); ++I)
        FList[I]->Move(MoveCount);
}

void TSprite::Draw()
{
    if (!Visible || !FEngine || !FEngine->FSurface)
        return;
    if (FParent && OverlapRect(BoundsRect(), FEngine->FSurfaceRect))
        DoDraw();
    for (std::size_t I = 0; I < FDrawList.size(); ++I)
        FDrawList[I]->Draw();
}

void TSprite::AddChild(TSprite* Child)
{
    FList.push_back(Child);
}

void TSprite::RemoveChild(TSprite* Child) noexcept
{
    // Children mostly leave from the end (a parent deleting its own).
    if (!FList.empty() && FList.back() == Child)
        FList.pop_back();
    else
        Erase(FList, Child);
}

void TSprite::InsertInDrawList(TSprite* Child)
{
    // The list is sorted by draw order; the newcomer goes before every sibling
    // of its value, so it is drawn beneath them.
    auto It = std::lower_bound(FDrawList.begin(), FDrawList.end(), Child->FDrawOrder,
                               [](const TSprite* S, int Value) { return S->FDrawOrder < Value; });
    FDrawList.insert(It, Child);
}

void TSprite::RemoveFromDrawList(TSprite* Child) noexcept
{
    Erase(FDrawList, Child);
}

TImageSprite::TImageSprite(TSprite* AParent) : TSprite(AParent) {}

int TImageSprite::PatternIndex() const noexcept
{
    if (AnimCount <= 0)
        return 0;
    return AnimStart + Trunc(AnimPos);
}

TPoint TImageSprite::ImagePosition() const
{
    const TRect R = BoundsRect();
    if (!Image)
        return TPoint{R.Left, R.Top};
    // C++ division truncates toward zero, as the centring rule asks.
    return TPoint{R.Left + (Width - Image->Width()) / 2, R.Top + (Height - Image->Height()) / 2};
}

void TImageSprite::DoDraw()
{
    if (!Image)
        return;
    TDirectDrawSurface* Surface = Engine() ? Engine()->Surface() : nullptr;
    if (!Surface)
        return;
    const TPoint At = ImagePosition();
    Image->Draw(*Surface, At.X, At.Y, PatternIndex());
}

void TImageSprite::Advance(int MoveCount)
{
    if (AnimCount <= 0)
        return;
    AnimPos += AnimSpeed * MoveCount;
    if (AnimLooped) {
        AnimPos = std::fmod(AnimPos, static_cast<double>(AnimCount));
        if (AnimPos < 0)
            AnimPos += AnimCount;
    } else if (AnimPos >= AnimCount) {
        AnimPos = AnimCount - 1;
    } else if (AnimPos < 0) {
        AnimPos = 0;
    }
}

bool TImageSprite::TestCollision(TSprite* Sprite)
{
    if (!PixelCheck)
        return true;
    auto* Other = dynamic_cast<TImageSprite*>(Sprite);
    if (!Other || !Other->Image)
        return true;
    if (!Image)
        return false;

    // Both pictures where they are drawn; some place opaque in both.
    const TPoint A = ImagePosition();
    const TPoint B = Other->ImagePosition();
    const int Left = std::max(A.X, B.X);
    const int Top = std::max(A.Y, B.Y);
    const int Right = std::min(A.X + Image->Width(), B.X + Other->Image->Width());
    const int Bottom = std::min(A.Y + Image->Height(), B.Y + Other->Image->Height());
    for (int PY = Top; PY < Bottom; ++PY)
        for (int PX = Left; PX < Right; ++PX)
            if (Image->IsOpaque(PX - A.X, PY - A.Y) && Other->Image->IsOpaque(PX - B.X, PY - B.Y))
                return true;
    return false;
}

TSpriteEngine::TSpriteEngine() : TSprite(nullptr)
{
    FEngine = this;
}

TSpriteEngine::~TSpriteEngine()
{
    // The sprites are freed while the dead list still exists: a dead child
    // takes itself off it.
    while (!FList.empty())
        delete FList.back();
    FDeadList.clear();
}

void TSpriteEngine::SetSurface(TDirectDrawSurface* Surface) noexcept
{
    FSurface = Surface;
    FSurfaceRect = Surface ? TRect{0, 0, Surface->Width(), Surface->Height()} : TRect{};
}

void TSpriteEngine::Dead()
{
    // Freeing a sprite frees its children and takes any of them that were
    // marked off the list as well, so take one at a time from the front.
    while (!FDeadList.empty()) {
        TSprite* Sprite = FDeadList.front();
        FDeadList.erase(FDeadList.begin());
        delete Sprite;
    }
}

// Takes the display's back surface when it initialises and drops it when it
// finalises.
class TDXSpriteEngine::Listener : public IDXDrawListener {
public:
    explicit Listener(TDXSpriteEngine& Owner) : FOwner(Owner) {}
    void DXDrawNotify(TDXDraw& Sender, TDXDrawNotifyType NotifyType) override
    {
        switch (NotifyType) {
        case TDXDrawNotifyType::dxntInitialize:
            FOwner.Engine()->SetSurface(Sender.Surface());
            break;
        case TDXDrawNotifyType::dxntFinalize:
            FOwner.Engine()->SetSurface(nullptr);
            break;
        case TDXDrawNotifyType::dxntRestore:
            break;
        }
    }

private:
    TDXSpriteEngine& FOwner;
};

TDXSpriteEngine::TDXSpriteEngine(TComponent* AOwner)
    : TComponent(AOwner), FListener(std::make_unique<Listener>(*this))
{
}

TDXSpriteEngine::~TDXSpriteEngine()
{
    if (FDXDraw)
        FDXDraw->UnregisterNotify(FListener.get());
}

void TDXSpriteEngine::SetDXDraw(TDXDraw* Display)
{
    if (Display == FDXDraw)
        return;
    if (FDXDraw)
        FDXDraw->UnregisterNotify(FListener.get());
    FDXDraw = Display;
    FEngine.SetSurface(FDXDraw && FDXDraw->Initialized() ? FDXDraw->Surface() : nullptr);
    if (FDXDraw)
        FDXDraw->RegisterNotify(FListener.get());
}
