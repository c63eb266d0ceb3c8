// Unit tests of the sprite engine: move and clean-up, draw order, bounds and centring, collision sweep.
#include "HeadlessApp.h"
#include "ImageList.h"
#include "Sprites.h"
#include "Surface.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An image sprite that writes what happens to it into a shared log and can
// be given extra behaviour for its hooks.
class TProbe : public TImageSprite {
public:
    TProbe(TSprite* Parent, std::string Name, std::vector<std::string>& Log)
        : TImageSprite(Parent), FName(std::move(Name)), FLog(Log)
    {
    }
    ~TProbe() override { FLog.push_back("free " + FName); }

    std::function<void(TProbe&)> OnAdvance;
    std::function<void(TProbe&, TSprite*, bool&)> OnCollide;
    std::function<bool(TSprite*)> OnTest;

    void Advance(int MoveCount) override
    {
        FLog.push_back("advance " + FName + " " + std::to_string(MoveCount));
        if (OnAdvance)
            OnAdvance(*this);
    }
    void Collide(TSprite* Sprite, bool& Done) override
    {
        FLog.push_back("collide " + FName + " " + static_cast<TProbe*>(Sprite)->FName);
        if (OnCollide)
            OnCollide(*this, Sprite, Done);
    }
    bool TestCollision(TSprite* Sprite) override
    {
        if (OnTest) {
            FLog.push_back("test " + FName + " " + static_cast<TProbe*>(Sprite)->FName);
            return OnTest(Sprite);
        }
        return TImageSprite::TestCollision(Sprite);
    }

    const std::string& Name() const { return FName; }

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

class SpriteEngineTest : public ::testing::Test {
protected:
    SpriteEngineTest() : Surface(640, 480)
    {
        Engine.SetSurface(&Surface);
        Surface.SetRecorder(&Draws);
    }

    // A picture of W x H pixels, opaque white except where Keyed says black
    // (the key), built for drawing.
    TPictureCollectionItem& Picture(const std::string& Name, int W, int H,
                                    const std::function<bool(int, int)>& Keyed = {})
    {
        std::vector<std::uint32_t> Pixels;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Pixels.push_back(Keyed && Keyed(X, Y) ? 0x000000 : 0xFFFFFF);
        TPictureCollectionItem& Item = Items.Add();
        Item.SetName(Name);
        Item.Picture.SetGraphic(std::make_unique<TTestPicture>(W, H, std::move(Pixels)));
        Item.Restore();
        return Item;
    }

    TProbe* Make(const std::string& Name, double X = 100, double Y = 100, int W = 0, int H = 0,
                 TPictureCollectionItem* Image = nullptr)
    {
        auto* S = new TProbe(&Engine, Name, Log);
        S->X = X;
        S->Y = Y;
        S->Width = W;
        S->Height = H;
        S->Image = Image;
        return S;
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> Result;
        Result.swap(Log);
        return Result;
    }

    TDirectDrawSurface Surface;
    TDrawLog Draws;
    TPictureCollection Items;
    std::vector<std::string> Log;
    TSpriteEngine Engine;
};

using Lines = std::vector<std::string>;

TEST_F(SpriteEngineTest, MovesInCreationOrderCountingChildrenWhenThePassBegins)
{
    TProbe* A = Make("A");
    Make("B");
    bool Spawned = false;
    A->OnAdvance = [&](TProbe&) {
        if (!Spawned) {
            Spawned = true;
            Make("C");
        }
    };
    Engine.Move(16);
    EXPECT_EQ(TakeLog(), (Lines{"advance A 16", "advance B 16"}));
    EXPECT_EQ(Engine.Count(), 3);
    Engine.Move(1);
    EXPECT_EQ(TakeLog(), (Lines{"advance A 1", "advance B 1", "advance C 1"}));

    A->Moved = false;
    Engine.Move(2);
    EXPECT_EQ(TakeLog(), (Lines{"advance B 2", "advance C 2"}));
}

TEST_F(SpriteEngineTest, MarkedSpritesMoveOnceMoreAndAreFreedByTheCleanUp)
{
    TProbe* A = Make("A", 100, 100, 0, 0, &Picture("p", 4, 4));
    TProbe* B = Make("B", 100, 100, 0, 0, A->Image);
    Make("C", 100, 100, 0, 0, A->Image);
    B->Kill();
    B->Kill();
    EXPECT_TRUE(B->IsDead());
    A->OnAdvance = [](TProbe& Self) { Self.Kill(); };

    Engine.Move(5);
    EXPECT_EQ(TakeLog(), (Lines{"advance A 5", "advance B 5", "advance C 5"}));
    Engine.Dead();
    EXPECT_EQ(TakeLog(), (Lines{"free B", "free A"}));
    ASSERT_EQ(Engine.Count(), 1);
    ASSERT_EQ(Engine.DrawList().size(), 1u);
    EXPECT_EQ(Engine.Items(0), Engine.DrawList()[0]);

    Engine.Draw();
    EXPECT_EQ(Draws.Draws.size(), 1u);
    Engine.Dead(); // nothing left to free
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SpriteEngineTest, FreeingASpriteFreesItsChildrenAndUnlinksThem)
{
    TProbe* Parent = Make("P");
    auto* Child = new TProbe(Parent, "c", Log);
    // The parent goes first and takes its marked child with it, once.
    Parent->Kill();
    Child->Kill();
    Engine.Dead();
    EXPECT_EQ(TakeLog(), (Lines{"free P", "free c"}));
    EXPECT_EQ(Engine.Count(), 0);
}

// A sprite whose constructor fails after the base constructor has linked it.
class TFailing : public TSprite {
public:
    explicit TFailing(TSprite* Parent) : TSprite(Parent)
    {
        Kill();
        throw std::runtime_error("no");
    }
};

TEST_F(SpriteEngineTest, FailedConstructionLeavesNoTrace)
{
    Make("A");
    EXPECT_THROW((void)new TFailing(&Engine), std::runtime_error);
    EXPECT_EQ(Engine.Count(), 1);
    EXPECT_EQ(Engine.DrawList().size(), 1u);
    Engine.Dead();
    EXPECT_EQ(Engine.Count(), 1);
}

// Each step creates a sprite (placed at draw order 0) or sets one's draw
// order; the draw pass must then meet them in the given order.
TEST_F(SpriteEngineTest, DrawOrderTieRule)
{
    struct Step {
        const char* Name;
        int Order; // applied after creation or to an existing sprite
    };
    struct Case {
        const char* Title;
        std::vector<Step> Steps;
        Lines Drawn;
    };
    const std::vector<Case> Cases{
        {"later creation is beneath", {{"a", 0}, {"b", 0}}, {"b", "a"}},
        {"ascending values", {{"a", 5}, {"b", -3}, {"c", 0}}, {"b", "c", "a"}},
        {"later setting is beneath", {{"a", 2}, {"b", 2}, {"a", 2}, {"c", 2}}, {"c", "b", "a"}},
        {"changing away and back moves it beneath", {{"a", 2}, {"b", 2}, {"a", 3}, {"a", 2}}, {"a", "b"}},
        // The scenery: layer 1 takes its value after the flakes were made and
        // goes beneath them; layer 2 took its value first and stays above the
        // flakes of its value; layer 0 taking -5 again goes beneath them.
        {"scenery",
         {{"layer0", 4}, {"layer1", 4}, {"layer2", 4}, {"flake2", 2}, {"flake4", 4}, {"flake-5", -5},
          {"layer0", -5}, {"layer1", 2}, {"layer2", 4}},
         {"layer0", "flake-5", "layer1", "flake2", "flake4", "layer2"}},
    };
    for (const Case& C : Cases) {
        TSpriteEngine Local;
        Local.SetSurface(&Surface);
        TPictureCollectionItem& Image = Picture("unused", 2, 2);
        std::vector<std::pair<std::string, TProbe*>> Made;
        for (const Step& S : C.Steps) {
            TProbe* Sprite = nullptr;
            for (auto& [Name, P] : Made)
                if (Name == S.Name)
                    Sprite = P;
            if (!Sprite) {
                Sprite = new TProbe(&Local, S.Name, Log);
                Sprite->X = 10;
                Sprite->Y = 10;
                Sprite->Image = &Image;
                Made.emplace_back(S.Name, Sprite);
            }
            Sprite->SetDrawOrder(S.Order);
        }
        Lines Drawn;
        for (TSprite* S : Local.DrawList())
            Drawn.push_back(static_cast<TProbe*>(S)->Name());
        EXPECT_EQ(Drawn, C.Drawn) << C.Title;

        Draws.Draws.clear();
        Local.Draw();
        EXPECT_EQ(Draws.Draws.size(), C.Drawn.size()) << C.Title;
    }
}

// Which sprites the draw pass draws: bounds from truncated coordinates,
// tested strictly against (0, 0)-(640, 480).
TEST_F(SpriteEngineTest, DrawsOnlySpritesStrictlyOverlappingTheSurface)
{
    struct Case {
        double X, Y;
        int W, H;
        bool Drawn;
    };
    const std::vector<Case> Cases{
        {0.5, 100, 0, 0, false},  {1.0, 100, 0, 0, true},   {639.9, 100, 0, 0, true}, {640, 100, 0, 0, false},
        {100, 0.9, 0, 0, false},  {100, 479.5, 0, 0, true}, {100, 480, 0, 0, false},  {-0.5, 100, 0, 0, false},
        {-20, 0, 20, 20, false},  {-19.5, 0, 20, 20, true}, {-19, 0, 20, 20, true},   {620, 460, 20, 20, true},
        {640, 0, 20, 20, false},  {0, 480, 20, 20, false},  {0, -20, 20, 20, false},  {0, -19.9, 20, 20, true},
    };
    TPictureCollectionItem& Image = Picture("dot", 2, 2);
    for (const Case& C : Cases) {
        TProbe* S = Make("s", C.X, C.Y, C.W, C.H, &Image);
        Draws.Draws.clear();
        Engine.Draw();
        EXPECT_EQ(Draws.Draws.size(), C.Drawn ? 1u : 0u) << "at " << C.X << ", " << C.Y << " size " << C.W;
        S->Kill();
        Engine.Dead();
    }

    TProbe* Hidden = Make("hidden", 100, 100, 10, 10, &Image);
    Hidden->Visible = false;
    Draws.Draws.clear();
    Engine.Draw();
    EXPECT_TRUE(Draws.Draws.empty());
    Engine.SetSurface(nullptr);
    Hidden->Visible = true;
    Engine.Draw(); // no surface: nothing, and no crash
    EXPECT_TRUE(Draws.Draws.empty());
}

// Where the picture goes: centred in the sprite's box, halves truncated
// toward zero (also when the picture is the larger).
TEST_F(SpriteEngineTest, CentresThePictureInTheBox)
{
    struct Case {
        double X, Y;
        int W, H, PicW, PicH;
        int AtX, AtY;
    };
    const std::vector<Case> Cases{
        {100, 200, 0, 0, 20, 20, 90, 190},    // a point: centred on it
        {100, 200, 0, 0, 21, 21, 90, 190},    // -21 / 2 is -10
        {100, 200, 30, 30, 21, 21, 104, 204}, // 9 / 2 is 4
        {100.7, 200.2, 20, 20, 20, 20, 100, 200},
        {0, 180, 640, 300, 640, 330, 0, 165}, // a picture taller than its box
        {100, 100, 100, 60, 20, 20, 140, 120},
    };
    for (const Case& C : Cases) {
        TPictureCollectionItem& Image = Picture("pic", C.PicW, C.PicH);
        TProbe* S = Make("s", C.X, C.Y, C.W, C.H, &Image);
        EXPECT_EQ(S->ImagePosition().X, C.AtX);
        EXPECT_EQ(S->ImagePosition().Y, C.AtY);
        Draws.Draws.clear();
        Engine.Draw();
        ASSERT_EQ(Draws.Draws.size(), 1u);
        EXPECT_EQ(Draws.Draws[0].X, C.AtX) << C.W << "x" << C.H << " picture " << C.PicW;
        EXPECT_EQ(Draws.Draws[0].Y, C.AtY) << C.W << "x" << C.H << " picture " << C.PicW;
        S->Kill();
        Engine.Dead();
    }
}

TEST_F(SpriteEngineTest, DrawsPixelsThroughTheKey)
{
    // A 20 x 20 picture with a keyed left half, drawn centred on (10, 10).
    TPictureCollectionItem& Image = Picture("half", 20, 20, [](int X, int) { return X < 10; });
    Make("s", 10, 10, 0, 0, &Image);
    Surface.Fill(0x1234);
    Engine.Draw();
    EXPECT_EQ(Surface.PixelAt(5, 5), 0x1234);
    EXPECT_EQ(Surface.PixelAt(15, 5), 0xFFFF);
    EXPECT_EQ(Surface.PixelAt(19, 19), 0xFFFF);
    EXPECT_EQ(Surface.PixelAt(20, 19), 0x1234);
}

TEST_F(SpriteEngineTest, AnimationDefaultsKeepPatternZero)
{
    TProbe* S = Make("s");
    S->TImageSprite::Advance(1000);
    EXPECT_EQ(S->PatternIndex(), 0);
    S->AnimCount = 4;
    S->AnimSpeed = 0.01;
    S->AnimLooped = true;
    S->TImageSprite::Advance(250); // 2.5 patterns on
    EXPECT_EQ(S->PatternIndex(), 2);
    S->TImageSprite::Advance(200); // 4.5 wraps to 0.5
    EXPECT_EQ(S->PatternIndex(), 0);
    S->AnimLooped = false;
    S->TImageSprite::Advance(1000);
    EXPECT_EQ(S->PatternIndex(), 3);
}

// The sweep with a point sweeper and one 50 x 100 box at (100, 100): only a
// point strictly inside meets it.
TEST_F(SpriteEngineTest, SweepMeetsBoxesStrictlyAroundThePoint)
{
    struct Case {
        double X, Y;
        bool Met;
    };
    const std::vector<Case> Cases{
        {100, 150, false}, {100.9, 150, false}, {101, 150, true}, {149, 150, true},  {150, 150, false},
        {120, 100, false}, {120, 101, true},    {120, 199, true}, {120, 200, false}, {149.9, 199.9, true},
    };
    Make("box", 100, 100, 50, 100);
    for (const Case& C : Cases) {
        TProbe* Ball = Make("ball", C.X, C.Y);
        EXPECT_EQ(Ball->CheckCollisions(), C.Met ? 1 : 0) << C.X << ", " << C.Y;
        EXPECT_EQ(TakeLog(), C.Met ? Lines{"collide ball box"} : Lines{});
        Ball->Kill();
        Engine.Dead();
        TakeLog();
    }
}

// The pixel test: a ball whose only opaque pixels are its centre 2 x 2 and a
// figure whose picture is opaque only in one column; the ball meets the
// figure only where that column lies under the ball's opaque pixels.
TEST_F(SpriteEngineTest, PixelTestNeedsAnOpaquePixelOnBothSides)
{
    TPictureCollectionItem& BallPic =
        Picture("ball", 20, 20, [](int X, int Y) { return !(X >= 9 && X <= 10 && Y >= 9 && Y <= 10); });
    // Column 20 of the figure is opaque; column 30 is so dark it converts to the key.
    std::vector<std::uint32_t> Pixels(50 * 100, 0x000000);
    for (int Y = 0; Y < 100; ++Y) {
        Pixels[static_cast<std::size_t>(Y * 50 + 20)] = 0xFFFFFF;
        Pixels[static_cast<std::size_t>(Y * 50 + 30)] = 0x050305;
    }
    TPictureCollectionItem& FigurePic = Items.Add();
    FigurePic.SetName("figure");
    FigurePic.Picture.SetGraphic(std::make_unique<TTestPicture>(50, 100, Pixels));
    FigurePic.Restore();

    TProbe* Figure = Make("figure", 100, 100, 50, 100, &FigurePic);
    struct Case {
        double X;
        bool Met;
    };
    // The ball's opaque columns are X - 1 and X; the figure's opaque column is 120.
    for (const Case& C : {Case{120, true}, Case{121, true}, Case{122, false}, Case{119, false}, Case{130, false},
                          Case{131, false}}) {
        TProbe* Ball = Make("ball", C.X, 150, 0, 0, &BallPic);
        // Either side's pixel test decides; with neither, the box test alone.
        for (const auto& [BallChecks, FigureChecks] :
             {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
            Ball->PixelCheck = BallChecks;
            Figure->PixelCheck = FigureChecks;
            const bool Expected = BallChecks || FigureChecks ? C.Met : true;
            EXPECT_EQ(Ball->CheckCollisions(), Expected ? 1 : 0)
                << "at " << C.X << " ball " << BallChecks << " figure " << FigureChecks;
        }
        Ball->Kill();
        Engine.Dead();
    }

    // A pixel-checking sprite without a picture meets nothing.
    TProbe* Blind = Make("blind", 120, 150);
    Blind->PixelCheck = true;
    EXPECT_EQ(Blind->CheckCollisions(), 0);
}

TEST_F(SpriteEngineTest, SweepAsksBothSidesSweeperFirst)
{
    TProbe* Box = Make("box", 100, 100, 50, 50);
    TProbe* Ball = Make("ball", 120, 120);
    bool BallSays = true;
    bool BoxSays = false;
    Ball->OnTest = [&](TSprite*) { return BallSays; };
    Box->OnTest = [&](TSprite*) { return BoxSays; };
    EXPECT_EQ(Ball->CheckCollisions(), 0);
    EXPECT_EQ(TakeLog(), (Lines{"test ball box", "test box ball"}));
    BoxSays = true;
    EXPECT_EQ(Ball->CheckCollisions(), 1);
    EXPECT_EQ(TakeLog(), (Lines{"test ball box", "test box ball", "collide ball box"}));
    BallSays = false;
    EXPECT_EQ(Ball->CheckCollisions(), 0);
    EXPECT_EQ(TakeLog(), (Lines{"test ball box"}));
}

// Several boxes under the ball: Collide in creation order (not draw order),
// the walk going on after the ball was killed, boxes that may not collide
// skipped, points never met.
TEST_F(SpriteEngineTest, SweepWalksEveryChildInCreationOrder)
{
    Make("first", 100, 100, 50, 50)->SetDrawOrder(5);
    Make("off", 100, 100, 50, 50)->Collisioned = false;
    Make("point", 120, 120);
    TProbe* Ball = Make("ball", 120, 120);
    Make("second", 110, 110, 20, 20)->SetDrawOrder(-5);
    Make("third", 119, 119, 2, 2);
    Make("away", 200, 200, 50, 50);
    Ball->OnCollide = [](TProbe& Self, TSprite*, bool&) { Self.Kill(); };

    EXPECT_EQ(Ball->CheckCollisions(), 3);
    EXPECT_EQ(TakeLog(), (Lines{"collide ball first", "collide ball second", "collide ball third"}));
    // Dead now: a further sweep does nothing.
    EXPECT_EQ(Ball->CheckCollisions(), 0);

    TProbe* Other = Make("other", 120, 120);
    Other->Collisioned = false;
    EXPECT_EQ(Other->CheckCollisions(), 0);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SpriteEngineTest, DoneMarkOnlyStopsTheDescentIntoChildren)
{
    TProbe* Outer = Make("outer", 100, 100, 50, 50);
    // Nested positions are relative to the parent: this child covers (110, 110)-(140, 140).
    auto* Inner = new TProbe(Outer, "inner", Log);
    Inner->X = 10;
    Inner->Y = 10;
    Inner->Width = 30;
    Inner->Height = 30;
    TProbe* Later = Make("later", 100, 100, 50, 50);
    (void)Later;
    TProbe* Ball = Make("ball", 120, 120);

    EXPECT_EQ(Ball->CheckCollisions(), 3);
    EXPECT_EQ(TakeLog(), (Lines{"collide ball outer", "collide ball inner", "collide ball later"}));

    Ball->OnCollide = [](TProbe&, TSprite*, bool& Done) { Done = true; };
    EXPECT_EQ(Ball->CheckCollisions(), 2);
    EXPECT_EQ(TakeLog(), (Lines{"collide ball outer", "collide ball later"}));

    // A sweeper killed by its Collide marks the sweep done by itself.
    Ball->OnCollide = [](TProbe& Self, TSprite*, bool&) { Self.Kill(); };
    EXPECT_EQ(Ball->CheckCollisions(), 2);
    EXPECT_EQ(TakeLog(), (Lines{"collide ball outer", "collide ball later"}));
}

// The components bound to a display: the engine takes the back surface when
// the display initialises, the image list builds its pictures' surfaces, and
// both let go when it finalises (also around the full-screen switch).
TEST(SpriteDisplayBinding, FollowsTheDisplaysLifecycle)
{
    THeadlessApp Env;
    TTestForm* Form = nullptr;
    Env.App.CreateForm(Form);
    auto* Images = new TDXImageList(Form);
    auto* Sprites = new TDXSpriteEngine(Form);
    Images->SetDXDraw(Form->Draw);
    Sprites->SetDXDraw(Form->Draw);
    TPictureCollectionItem& Item = Images->Items.Add();
    Item.SetName("white");
    Item.Picture.SetGraphic(std::make_unique<TTestPicture>(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFF)));
    auto* Sprite = new TImageSprite(Sprites->Engine());
    Sprite->Image = &Item;
    Sprite->X = 10;
    Sprite->Y = 10;

    Images->Items.Restore(); // the display is not initialised yet: nothing
    EXPECT_FALSE(Item.HasSurface());
    EXPECT_EQ(Sprites->Engine()->Surface(), nullptr);

    Form->Draw->SetSurfaceWidth(640);
    Form->Draw->SetSurfaceHeight(480);
    Env.App.ShowMainForm();
    ASSERT_TRUE(Form->Draw->Initialized());
    EXPECT_EQ(Sprites->Engine()->Surface(), Form->Draw->Surface());
    EXPECT_EQ(Sprites->Engine()->SurfaceRect().Right, 640);
    EXPECT_EQ(Sprites->Engine()->SurfaceRect().Bottom, 480);
    EXPECT_TRUE(Item.HasSurface());
    Sprites->Draw();
    EXPECT_EQ(Form->Draw->Surface()->PixelAt(8, 8), 0xFFFF);

    Form->Switch();
    EXPECT_EQ(Sprites->Engine()->Surface(), Form->Draw->Surface());
    EXPECT_TRUE(Item.HasSurface());

    Form->Draw->Finalize();
    EXPECT_EQ(Sprites->Engine()->Surface(), nullptr);
    EXPECT_FALSE(Item.HasSurface());
    Sprites->Draw(); // nothing to draw on: nothing happens

    // Bound to a display that is already initialised: takes it at once.
    Form->Draw->Initialize();
    auto* Late = new TDXSpriteEngine(Form);
    Late->SetDXDraw(Form->Draw);
    EXPECT_EQ(Late->Engine()->Surface(), Form->Draw->Surface());
}

} // namespace
