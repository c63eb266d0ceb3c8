// The game's module: the main form, the game state and the sprite classes.
#pragma once

#include "Display.h"
#include "Forms.h"
#include "ImageList.h"
#include "Sprites.h"
#include "Strings.h"
#include "Timer.h"

#include <cstdint>

// The best-score file, relative to the current directory.
inline constexpr const char* HighScoreFile = "Data\\rec.rec";

class TMainForm : public TDXForm {
public:
    // Builds the form as its resource describes it: the components and their
    // settings, the embedded pictures, the bound events; then runs FormCreate.
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override;

    // The components, in the order of their declaration; the form owns each.
    TDXTimer* DXTimer = nullptr;
    TDXDraw* DXDraw = nullptr;
    TDXSpriteEngine* DXSpriteEngine = nullptr;
    TDXImageList* ImageList = nullptr;
    TButton* Button1 = nullptr; // "Init": the load step
    TButton* Button2 = nullptr; // "New": a new game
    TPanel* Panel1 = nullptr;   // the name-entry panel
    TEdit* Edit1 = nullptr;     // the name box
    TButton* Button4 = nullptr; // "OK": confirms a name
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TShape* Shape1 = nullptr;

    void FormCreate(TObject* Sender);
    void DXDrawInitialize(TObject* Sender);
    void DXDrawFinalize(TObject* Sender);
    void DXTimerTimer(TObject* Sender, int LagCount);
    void Button1Click(TObject* Sender);
    void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void DXDrawMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void DXDrawMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Button2Click(TObject* Sender);
    void Edit1KeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void Button4Click(TObject* Sender);

private:
    void CreateNamePanel();
    // Alt+Enter: between full screen and a window.
    void SwitchDisplay();
};

// The game state, shared by the form's handlers and the sprite classes.
extern TMainForm* MainForm;
extern std::int32_t MouseX;
extern std::int32_t MouseY;
extern std::uint8_t MenuMode; // 1 menu, 0 play
extern std::int32_t Score;
extern std::int32_t Lives;
extern std::int32_t HoverItem; // 0 none, 1 new game, 2 exit
extern std::int32_t HitFlashTime; // ms since the player was last hit, up to 100
extern std::int32_t ShownScore;
// The lines of the best-score file; created by the load step, kept until exit.
extern TStringList* HighScores;

// A scenery layer: 0 the title or play background, 1-3 the banks far to near.
class TFonSprite : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    void Advance(int MoveCount) override;

    std::int32_t Layer = 0;
};

// A snowflake falling at one of three speeds and wrapping to the top.
class TSnegSprite : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    void Advance(int MoveCount) override;

    std::int32_t FallSpeed = 0;
};

// A walking figure in one of the three depth rows.
class TMonoSprite : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    // Figures never sweep for collisions; the strike is the snowball's.
    void Collide(TSprite* Sprite, bool& Done) override;
    void Advance(int MoveCount) override;

    std::int32_t TargetY = 0;
    std::int32_t TargetX = 0;
    std::int32_t Kind = 0;
    std::int32_t WaypointCount = 0;
    double FrameTime = 0.0;
    std::int32_t Frame = 0;
    std::int32_t Row = 0;
    std::int32_t Hits = 0;
    bool Falling = false;
    bool CanThrow = false;

private:
    void CheckEndOfGame();
    void Walk(int MoveCount);
    void Fall(int MoveCount);
    void ThrowBall();
};

// A snowball: the player's flies away into the scene, an incoming one comes
// towards the player.
class TSnSprite : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    // The strike: called by the stage-6 sweep for each sprite under the ball.
    void Collide(TSprite* Sprite, bool& Done) override;
    void Advance(int MoveCount) override;

    std::int32_t BankLayer = 0;
    double StageTime = 0.0;
    bool Incoming = false;
    std::uint8_t Stage = 0;

private:
    void AdvancePlayersBall(int MoveCount);
    void AdvanceIncomingBall(int MoveCount);
    void Burst();
};

// A fragment of a snowball that burst on a bank.
class TMSprite : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    void Advance(int MoveCount) override;

    double FlightTime = 0.0;
    double Angle = 0.0;
    double OriginX = 0.0;
    double OriginY = 0.0;
    std::int32_t Speed = 0;
};
