// The main form and its handlers, the game state and the five sprite kinds.
#include "Main.h"

#include "Exceptions.h"
#include "Files.h"
#include "FormPictures.h"
#include "Random.h"
#include "Surface.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

TMainForm* MainForm = nullptr;
std::int32_t MouseX = 0;
std::int32_t MouseY = 0;
std::uint8_t MenuMode = 0;
std::int32_t Score = 0;
std::int32_t Lives = 0;
std::int32_t HoverItem = 0;
std::int32_t HitFlashTime = 0;
std::int32_t ShownScore = 0;
TStringList* HighScores = nullptr;

namespace {

// The best-score list lives from the load step to the end of the process.
std::unique_ptr<TStringList> HighScoresStore;

constexpr int HitFlashLimit = 100;
constexpr TColor ScoreTextColor = 10788887; // red 23, green 160, blue 164
constexpr int PointerOffset = 23;

// The load step stops the program on a best-score file it cannot use: it must
// hold at least 11 lines, with integers on lines 1, 3, 5, 7, 9 and 11. The
// lines are read in order, so the first missing or malformed one is named.
void CheckHighScores(const TStringList& List)
{
    for (int Index = 0; Index <= 10; ++Index) {
        const std::string& Line = List.Strings(Index);
        if (Index % 2 == 0)
            StrToInt(Line);
    }
}

// "Data\Sm_<kind>_<2f as four digits>.bmp".
std::string FigureFileName(int Kind, int Frame)
{
    std::string Number = IntToStr(2 * Frame);
    Number.insert(0, 4 - Number.size(), '0');
    return "Data\\Sm_" + IntToStr(Kind) + "_" + Number + ".bmp";
}

// Appends a picture loaded from a data file, black as its transparent colour.
// The item is added and named before its picture is loaded, so a failed load
// leaves it in the list without a picture.
void AddDataPicture(TPictureCollection& Items, const std::string& Name, const std::string& FileName)
{
    TPictureCollectionItem& Item = Items.Add();
    Item.SetName(Name);
    Item.Picture.LoadFromFile(HostPath(FileName));
    Item.TransparentColor = clBlack;
}

} // namespace

TMainForm::TMainForm(TComponent* AOwner) : TDXForm(AOwner)
{
    SetCaption("Quillmere");
    SetBorderStyle(TFormBorderStyle::bsNone);
    BorderIcons = unsigned(TBorderIcon::biSystemMenu) | unsigned(TBorderIcon::biMinimize);
    SetClientWidth(643);
    SetClientHeight(478);
    Position = TPosition::poScreenCenter;
    KeyPreview = true;
    OldCreateOrder = true;
    Scaled = false;
    Font.Name = "MS Sans Serif";
    Font.SetHeight(-12);
    Font.Color = clWindowText;
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

    // The frame timer runs from here on: its first lag count spans the rest of
    // start-up.
    DXTimer = new TDXTimer(this);
    DXTimer->Interval = 0;
    DXTimer->ActiveOnly = false;
    DXTimer->OnTimer = [this](TObject* Sender, int LagCount) { DXTimerTimer(Sender, LagCount); };

    DXDraw = new TDXDraw(this);
    DXDraw->SetParent(this);
    DXDraw->Align = TAlign::alClient;
    DXDraw->AutoInitialize = true;
    DXDraw->AutoSize = false;
    DXDraw->Display.Width = 800;
    DXDraw->Display.Height = 600;
    DXDraw->Display.BitCount = 16;
    DXDraw->Display.FixedBitCount = true;
    DXDraw->Display.FixedRatio = true;
    DXDraw->Display.FixedSize = false;
    DXDraw->SetOptions({TDXDrawOption::doFullScreen, TDXDrawOption::doAllowReboot,
                        TDXDrawOption::doWaitVBlank, TDXDrawOption::doAllowPalette256,
                        TDXDrawOption::doStretch, TDXDrawOption::doCenter, TDXDrawOption::doHardware});
    DXDraw->SetSurfaceWidth(562);
    DXDraw->SetSurfaceHeight(449);
    DXDraw->OnInitialize = [this](TObject* Sender) { DXDrawInitialize(Sender); };
    DXDraw->OnFinalize = [this](TObject* Sender) { DXDrawFinalize(Sender); };
    DXDraw->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        DXDrawMouseMove(Sender, Shift, X, Y);
    };
    DXDraw->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        DXDrawMouseDown(Sender, Button, Shift, X, Y);
    };

    DXSpriteEngine = new TDXSpriteEngine(this);
    DXSpriteEngine->SetDXDraw(DXDraw);

    ImageList = new TDXImageList(this);
    ImageList->SetDXDraw(DXDraw);
    ImageList->Items.LoadFromResource(FormPictures());

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->Caption = "Init";
    Button1->SetVisible(false);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    Button2 = new TButton(this);
    Button2->SetParent(this);
    Button2->Caption = "New";
    Button2->SetVisible(false);
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    CreateNamePanel();

    DoCreate();
}

TMainForm::~TMainForm()
{
    // The display finalises while the form and its handlers still exist.
    DXDraw->Finalize();
}

// The name-entry panel with its border, captions, name box and hidden button.
// It is laid out in window pixels and not scaled with the surface; the load
// step hides it.
void TMainForm::CreateNamePanel()
{
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->Left = 304;
    Panel1->Top = 248;
    Panel1->Width = 241;
    Panel1->Height = 73;
    Panel1->Color = clWhite;
    Panel1->Ctl3D = false;
    Panel1->BevelOuter = TBevelCut::bvRaised;
    Panel1->BevelWidth = 1;
    Panel1->TabOrder = 4;
    Panel1->Font = Font;

    Edit1 = new TEdit(this);
    Button4 = new TButton(this);
    Label1 = new TLabel(this);
    Label2 = new TLabel(this);
    Shape1 = new TShape(this);

    // Painted in this order: the border, then the captions (Label2 over the
    // lower part of Label1), then the name box.
    Shape1->SetParent(Panel1);
    Shape1->Left = 1;
    Shape1->Top = 1;
    Shape1->Width = 239;
    Shape1->Height = 71;
    Shape1->Shape = TShapeType::stRectangle;
    Shape1->Brush.Color = clWhite;
    Shape1->Pen.Color = RGB(26, 94, 176);
    Shape1->Pen.Width = 4;

    Label1->SetParent(Panel1);
    Label1->Left = 40;
    Label1->Top = 8;
    Label1->Width = 172;
    Label1->Height = 23;
    Label1->Caption = "ВВЕДИТЕ СВОЁ ИМЯ!";
    Label1->Transparent = false;
    Label1->Color = clWhite;
    Label1->Font.Name = "Comic Sans MS";
    Label1->Font.SetHeight(-16);
    Label1->Font.Style = TFontStyle::fsBold;
    Label1->Font.Color = RGB(23, 160, 164);

    Label2->SetParent(Panel1);
    Label2->Left = 48;
    Label2->Top = 24;
    Label2->Width = 146;
    Label2->Height = 23;
    Label2->Caption = "и нажмите ENTER";
    Label2->Transparent = true;
    Label2->Font.Name = "Comic Sans MS";
    Label2->Font.SetHeight(-16);
    Label2->Font.Style = TFontStyle::fsBold;
    Label2->Font.Color = clRed;

    Edit1->SetParent(Panel1);
    Edit1->Left = 64;
    Edit1->Top = 48;
    Edit1->Width = 121;
    Edit1->Height = 19;
    Edit1->MaxLength = 15;
    Edit1->Text = "Игрок";
    Edit1->Font = Font;
    Edit1->TabOrder = 0;
    Edit1->OnKeyDown = [this](TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
        Edit1KeyDown(Sender, Key, Shift);
    };

    Button4->SetParent(Panel1);
    Button4->Left = 208;
    Button4->Top = 8;
    Button4->Width = 25;
    Button4->Height = 17;
    Button4->Caption = "OK";
    Button4->SetVisible(false);
    Button4->TabOrder = 1;
    Button4->OnClick = [this](TObject* Sender) { Button4Click(Sender); };
}

void TMainForm::FormCreate(TObject* /*Sender*/)
{
    // A load step that fails leaves the game without its data: its one message
    // is shown and the program ends, instead of failing again on every frame.
    try {
        Button1->Click();
    } catch (const std::exception& E) {
        Application->HandleException(E);
        Application->Terminate(1);
        return;
    }
    MenuMode = 1;
    Randomize();
    TPictureCollection& Items = ImageList->Items;
    Items.MakeColorTable();
    DXDraw->SetSurfaceHeight(480);
    DXDraw->SetSurfaceWidth(640);
    DXDraw->SetCursor(crNone);
    DXDraw->ColorTable = Items.ColorTable;
    DXDraw->DefColorTable = Items.ColorTable;
    DXDraw->UpdatePalette();

    TSpriteEngine* Root = DXSpriteEngine->Engine();
    for (int Index = 0; Index < 4; ++Index) {
        auto* Layer = new TFonSprite(Root);
        Layer->Image = &Items.Find("sloy1");
        Layer->SetDrawOrder(4);
        Layer->X = 0;
        Layer->Y = 0;
        Layer->Layer = Index;
        Layer->Width = Layer->Image->Width();
        Layer->Height = Layer->Image->Height();
    }
    for (int Index = 0; Index < 101; ++Index) {
        auto* Flake = new TSnegSprite(Root);
        Flake->Image = &Items.Find("sneg");
        Flake->X = Random(640);
        Flake->Y = Random(480);
        Flake->SetDrawOrder(Random(15) - 7);
        Flake->FallSpeed = Random(3) + 1;
        Flake->Width = Flake->Image->Width();
        Flake->Height = Flake->Image->Height();
    }
}

void TMainForm::DXDrawInitialize(TObject* /*Sender*/)
{
    DXTimer->SetEnabled(true);
}

void TMainForm::DXDrawFinalize(TObject* /*Sender*/)
{
    DXTimer->SetEnabled(false);
}

// The load step: the best-score list, then the figure and bank pictures.
void TMainForm::Button1Click(TObject* /*Sender*/)
{
    Panel1->SetVisible(false);
    HighScoresStore = std::make_unique<TStringList>();
    HighScores = HighScoresStore.get();
    HighScores->LoadFromFile(HostPath(HighScoreFile));
    CheckHighScores(*HighScores);
    HitFlashTime = HitFlashLimit;

    TPictureCollection& Items = ImageList->Items;
    for (int Kind = 1; Kind <= 3; ++Kind)
        for (int Frame = 1; Frame <= 10; ++Frame)
            AddDataPicture(Items, "Man" + IntToStr(Kind) + IntToStr(Frame), FigureFileName(Kind, Frame));
    for (int Bank = 1; Bank <= 3; ++Bank)
        AddDataPicture(Items, "Sloy" + IntToStr(Bank), "Data\\sloy" + IntToStr(Bank) + ".bmp");
    Items.Restore();
}

// One frame: move, clean up, draw the sprites, the overlay, the texts and the
// pointer, then present.
void TMainForm::DXTimerTimer(TObject* /*Sender*/, int LagCount)
{
    if (!DXDraw->CanDraw())
        return;

    DXSpriteEngine->Move(LagCount);
    DXSpriteEngine->Dead();
    if (HitFlashTime < HitFlashLimit)
        HitFlashTime += LagCount;

    TDirectDrawSurface& Surface = *DXDraw->Surface();
    TPictureCollection& Items = ImageList->Items;
    Surface.Fill(0);
    DXSpriteEngine->Draw();

    if (MenuMode == 0) {
        if (HitFlashTime < HitFlashLimit) {
            Items.Find("Dm1").Draw(Surface, 0, 0, 0);
            Items.Find("Dm2").Draw(Surface, 0, 430, 0);
        }
        Items.Find("ifa").Draw(Surface, 20, 20, 0);
        Items.Find("ifa2").Draw(Surface, 440, 20, 0);
        for (int Life = 1; Life <= Lives; ++Life)
            Items.Find("ifa3").Draw(Surface, 440 + 12 * Life, 39, 0);
    } else {
        Items.Find(HoverItem == 1 ? "pl2" : "pl1").Draw(Surface, 380, 300, 0);
        Items.Find(HoverItem == 2 ? "pl4" : "pl3").Draw(Surface, 380, 360, 0);
    }

    TDirectDrawSurfaceCanvas& Canvas = Surface.Canvas();
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Font.Color = clBlack;
    Canvas.Font.SetSize(12);
    Canvas.Font.Name = "Comic Sans MS";
    if (MenuMode != 0) {
        for (int Entry = 1; Entry <= 5; ++Entry) {
            Canvas.TextOut(385, 36 * Entry + 10, HighScores->Strings(2 * Entry - 1));
            Canvas.TextOut(515, 36 * Entry + 10, HighScores->Strings(2 * Entry - 2));
        }
    } else {
        Canvas.Font.Color = ScoreTextColor;
        if (ShownScore < Score)
            ++ShownScore;
        else
            ShownScore = Score;
        Canvas.TextOut(85, 45, IntToStr(ShownScore));
    }
    Canvas.Release();

    Items.Items(0).Draw(Surface, MouseX - PointerOffset, MouseY - PointerOffset, 0);
    DXDraw->Flip();
}

void TFonSprite::Advance(int MoveCount)
{
    TImageSprite::Advance(MoveCount);
    TPictureCollection& Items = MainForm->ImageList->Items;
    if (Layer == 0 && MenuMode == 1) {
        SetDrawOrder(100);
        Image = &Items.Find("111");
        Height = Image->Height();
        X = 0;
        Y = 0;
    }
    if (Layer == 0 && MenuMode != 1) {
        Image = &Items.Find("background");
        Height = Image->Height();
        SetDrawOrder(-5);
        X = 0;
        Y = 0;
    }
    if (Layer == 1) {
        Y = 80.0;
        SetDrawOrder(2);
        Image = &Items.Find("sloy3");
    }
    if (Layer == 2) {
        Y = 130.0;
        SetDrawOrder(4);
        Image = &Items.Find("sloy2");
    }
    if (Layer == 3) {
        Y = 180.0;
        SetDrawOrder(6);
        Image = &Items.Find("sloy1");
    }
}

void TSnegSprite::Advance(int MoveCount)
{
    TImageSprite::Advance(MoveCount);
    // The whole-number product first, then the fall of 0.05 px per unit.
    Y += double(std::int64_t(FallSpeed) * MoveCount) * 0.05;
    if (Y >= 600.0)
        Y = 0.0;
}

// ------------------------------------------------------------ keyboard, mouse

void TMainForm::FormKeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState Shift)
{
    // Esc abandons the game for the menu; the only way back is a new game.
    if (Key == VK::Escape && MenuMode == 0)
        MenuMode = 1;
    if (Shift.Contains(TShiftFlag::ssAlt) && Key == VK::Return)
        SwitchDisplay();
}

// The requested options decide the direction, not the state the display
// reached. Finalising stops the frame timer and initialising starts it again,
// so the time the switch takes never reaches a tick.
void TMainForm::SwitchDisplay()
{
    DXDraw->Finalize();
    if (DXDraw->Options().Contains(TDXDrawOption::doFullScreen)) {
        RestoreWindowPos();
        SetBorderStyle(TFormBorderStyle::bsSizeable);
        DXDraw->SetOptions(DXDraw->Options().Without(TDXDrawOption::doFullScreen));
    } else {
        StoreWindowPos();
        SetBorderStyle(TFormBorderStyle::bsNone);
        DXDraw->SetOptions(DXDraw->Options().With(TDXDrawOption::doFullScreen));
    }
    DXDraw->Initialize();
}

namespace {

// To the nearest whole number, an exact half to the even neighbour.
std::int32_t RoundToInt(double Value)
{
    return static_cast<std::int32_t>(std::nearbyint(Value));
}

} // namespace

// The pointer in surface pixels, scaled by the form's outer size (which is the
// control's own only in full screen, where the form has no frame), and in the
// menu the button under it.
void TMainForm::DXDrawMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y)
{
    MouseY = RoundToInt(480.0 / OuterHeight() * Y);
    MouseX = RoundToInt(640.0 / OuterWidth() * X);
    if (MenuMode == 0)
        return;
    HoverItem = 0;
    if (MouseX <= 380 || MouseX >= 580)
        return;
    if (300 < MouseY && MouseY < 350)
        HoverItem = 1;
    if (360 < MouseY && MouseY < 410)
        HoverItem = 2;
}

// In the menu: the highlighted choice. In play: every press of any button
// throws a ball at the aim point of the last mouse move.
void TMainForm::DXDrawMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/,
                                int /*Y*/)
{
    if (MenuMode != 0) {
        if (HoverItem == 1) {
            MenuMode = 0;
            Button2->Click();
        } else if (HoverItem == 2) {
            Close();
        }
        return;
    }
    auto* Ball = new TSnSprite(DXSpriteEngine->Engine());
    Ball->X = MouseX;
    Ball->Y = MouseY;
    Ball->Stage = 1;
    Ball->StageTime = 0.0;
    Ball->SetDrawOrder(20);
    Ball->BankLayer = 0;
}

// ------------------------------------------------------ new game, name entry

// A new game: the figures of the last one go (balls and fragments still under
// way stay), ten lives, no score, and five figures below the scene.
void TMainForm::Button2Click(TObject* /*Sender*/)
{
    TSpriteEngine* Root = DXSpriteEngine->Engine();
    const int Count = Root->Count();
    for (int Index = 0; Index < Count; ++Index)
        if (dynamic_cast<TMonoSprite*>(Root->Items(Index)))
            Root->Items(Index)->Kill();
    Lives = 10;
    Score = 0;

    TPictureCollection& Items = ImageList->Items;
    for (int Index = 0; Index < 5; ++Index) {
        auto* Figure = new TMonoSprite(Root);
        Figure->Row = Random(3) + 1;
        Figure->Kind = Random(3) + 1;
        Figure->Frame = 1;
        Figure->PixelCheck = true;
        Figure->Falling = false;
        Figure->TargetY = Random(500) + 100;
        Figure->TargetX = Random(5000) - 2400;
        Figure->Image = &Items.Find("Man" + IntToStr(Figure->Kind) + "1");
        // The first figure starts at 640 exactly; the number is drawn all the same.
        Figure->X = Index * Random(1000) + 640 - 500 * Index;
        Figure->Y = 480.0;
        Figure->SetDrawOrder(0);
        Figure->Width = Figure->Image->Width();
        Figure->Height = Figure->Image->Height();
    }
}

// Enter in the name box confirms the name, whatever modifiers are held.
void TMainForm::Edit1KeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState /*Shift*/)
{
    if (Key == VK::Return)
        Button4->Click();
}

// The confirmation: the score takes the place of the first entry from the top
// whose score is strictly lower (below equal scores), the entries under it move
// down and the fifth drops out; the table is saved. A score that beats none is
// not placed and nothing is written. Then back to the menu.
void TMainForm::Button4Click(TObject* /*Sender*/)
{
    // Lines are counted from 1: entry n is line 2n-1 (score) and 2n (name).
    auto Line = [](const TStringList& List, int Number) -> const std::string& { return List.Strings(Number - 1); };

    int Pos = 6;
    for (int Entry = 5; Entry >= 1; --Entry)
        if (StrToInt(Line(*HighScores, 2 * Entry - 1)) < Score)
            Pos = Entry;

    if (Pos != 6) {
        // The table is built in a copy and takes its place only once saved, so
        // that after a failed save a second Enter retries the same placement.
        TStringList Placed = *HighScores;
        auto SetLine = [&Placed](int Number, std::string Text) { Placed.SetStrings(Number - 1, std::move(Text)); };
        for (int Entry = 4; Entry >= Pos; --Entry) {
            SetLine(2 * Entry + 2, Line(Placed, 2 * Entry));
            SetLine(2 * Entry + 1, Line(Placed, 2 * Entry - 1));
        }
        SetLine(2 * Pos - 1, IntToStr(Score));
        SetLine(2 * Pos, Edit1->Text);
        Placed.SaveToFile(HostPath(HighScoreFile));
        *HighScores = std::move(Placed);
    }

    Panel1->SetVisible(false);
    Lives = 1;
    DXTimer->SetEnabled(true);
    DXDraw->SetCursor(crNone);
    MenuMode = 1;
}

// ------------------------------------------------------ snowball and fragment

namespace {

TPictureCollectionItem& FindPicture(const std::string& Name)
{
    return MainForm->ImageList->Items.Find(Name);
}

// The ball's stage picture: "sn1" (near, large) to "sn8" (far, small).
void ShowStage(TImageSprite& Ball, int Stage)
{
    if (Stage >= 1 && Stage <= 9)
        Ball.Image = &FindPicture("sn" + IntToStr(Stage));
}

constexpr double StageLength = 5.0;  // stage clock units per stage
constexpr double StageRate = 0.3;    // stage clock units per millisecond

} // namespace

// The ball never moves; its picture changes stage by stage to give depth.
void TSnSprite::Advance(int MoveCount)
{
    if (Incoming)
        AdvanceIncomingBall(MoveCount);
    else
        AdvancePlayersBall(MoveCount);
}

// Flies away into the scene: stages 1 to 8, striking on every tick of stage 6;
// at stage 8 it vanishes, or bursts if it touched a bank.
void TSnSprite::AdvancePlayersBall(int MoveCount)
{
    PixelCheck = true;
    // The tick that steps the stage adds none of its lag, so a long stall moves
    // the ball on by one stage at most.
    if (StageTime >= StageLength) {
        StageTime = 0;
        if (Stage < 8)
            ++Stage;
    } else {
        StageTime += StageRate * MoveCount;
    }
    // The aim point is not clamped; one below the scene is moved to its top.
    if (Y >= 600.0)
        Y = 0.0;
    if (Stage >= 8) {
        if (BankLayer < 1)
            Kill();
        else
            Burst();
    }
    ShowStage(*this, Stage);
    if (Stage == 6)
        CheckCollisions();
}

// Comes towards the player: stages 7 down to 1, where it costs a life.
void TSnSprite::AdvanceIncomingBall(int MoveCount)
{
    if (StageTime >= StageLength) {
        StageTime = 0;
        if (Stage > 1)
            --Stage;
    } else {
        StageTime += StageRate * MoveCount;
    }
    ShowStage(*this, Stage);
    if (Stage == 1) {
        --Lives;
        Kill();
        HitFlashTime = 0;
    }
}

// The ball goes, and 10 to 19 fragments fly off around where it was. They
// first move, and so are first drawn, in the next tick.
void TSnSprite::Burst()
{
    const double BallX = X;
    const double BallY = Y;
    Kill();
    const int Count = Random(10) + 10;
    for (int Index = 0; Index < Count; ++Index) {
        auto* Fragment = new TMSprite(Engine());
        Fragment->OriginX = Random(50) + BallX - 25.0;
        Fragment->OriginY = Random(50) + BallY - 25.0;
        Fragment->SetDrawOrder(20);
        Fragment->Speed = Random(5) + 10;
        Fragment->Angle = Random(360);
        Fragment->Image = &FindPicture("sn" + IntToStr(Random(3) + 6));
    }
}

// The strike, for each sprite the sweep finds under the ball. The four layers
// come first in every sweep, so BankLayer holds the nearest bank touched when
// the first figure is met; a figure is exposed only in a row in front of it.
// The sweep goes on after a strike: every exposed standing figure under the
// point is struck and scores.
void TSnSprite::Collide(TSprite* Sprite, bool& /*Done*/)
{
    if (auto* Layer = dynamic_cast<TFonSprite*>(Sprite); Layer && Layer->Layer > BankLayer)
        BankLayer = Layer->Layer;
    auto* Figure = dynamic_cast<TMonoSprite*>(Sprite);
    if (!Figure)
        return;
    if (Figure->Row <= BankLayer)
        return;
    // A figure already going down is passed over and does not use up the ball.
    if (Figure->Falling)
        return;
    Kill();
    // The sturdy kind falls at its fifth hit; every hit scores.
    if (Figure->Kind == 2) {
        ++Figure->Hits;
        if (Figure->Hits >= 5)
            Figure->Falling = true;
    } else {
        Figure->Falling = true;
    }
    Figure->Frame = 1;
    Score += 5 * Figure->Kind;
}

// A ballistic path from the launch point: Speed pixels per unit of flight time
// in the direction 2 x (180 - Angle) degrees, plus a fall that grows with the
// square of the flight time. Removed beyond (0, 0)-(1024, 800).
void TMSprite::Advance(int MoveCount)
{
    TImageSprite::Advance(MoveCount);
    FlightTime = FlightTime + Speed / 2.0 * MoveCount / 150.0;
    const double Direction = (180 - Angle) * std::numbers::pi / 90;
    X = std::cos(Direction) * Speed * FlightTime + OriginX;
    Y = std::sin(Direction) * Speed * FlightTime + OriginY + 0.1 * (FlightTime * FlightTime);
    if (X < 0 || Y > 800 || X > 1024 || Y < 0)
        Kill();
}

// ------------------------------------------------------------ walking figure

void TMonoSprite::Collide(TSprite* /*Sprite*/, bool& /*Done*/) {}

// One tick of a figure: the end-of-game check (in both modes), then, in play
// only, its row's depth and a step of walking or falling.
void TMonoSprite::Advance(int MoveCount)
{
    CheckEndOfGame();
    TImageSprite::Advance(MoveCount);
    if (MenuMode != 0)
        return;
    // Row k is drawn behind bank k: the banks are at 2, 4 and 6.
    if (Row == 1)
        SetDrawOrder(1);
    if (Row == 2)
        SetDrawOrder(3);
    if (Row == 3)
        SetDrawOrder(5);
    if (Falling)
        Fall(MoveCount);
    else
        Walk(MoveCount);
}

// With the lives used up: a score above the threshold on line 11 stops the
// game for the name panel (with the system pointer); any other goes back to
// the menu.
void TMonoSprite::CheckEndOfGame()
{
    if (Lives >= 0)
        return;
    const std::int32_t Threshold = StrToInt(HighScores->Strings(10));
    if (Threshold < Score) {
        MainForm->DXDraw->SetCursor(crDefault);
        MainForm->DXTimer->SetEnabled(false);
        MainForm->Panel1->SetVisible(true);
    } else {
        MenuMode = 1;
    }
}

// From waypoint to waypoint: eight in the figure's row, then three straight
// below the scene, out of sight, then back up. Animated and throwing only at
// waypoints 2 to 8.
void TMonoSprite::Walk(int MoveCount)
{
    // Each axis takes the full step; a decrease past the target is undone by
    // the increase test, so a figure comes to rest on or just past its target.
    const double Step = MoveCount / 5.0;
    if (TargetX < X)
        X -= Step;
    if (TargetY < Y)
        Y -= Step;
    if (TargetX > X)
        X += Step;
    if (TargetY > Y)
        Y += Step;

    if (TargetY - 1 <= Y && Y <= TargetY + 2 && TargetX - 2 <= X && X <= TargetX + 2) {
        ++WaypointCount;
        if (WaypointCount >= 1 && WaypointCount <= 8) {
            if (Row == 1)
                TargetY = Random(20) + 120;
            if (Row == 2)
                TargetY = Random(20) + 140;
            if (Row == 3)
                TargetY = Random(20) + 180;
            TargetX = Random(640) - 30;
        } else if (WaypointCount >= 9 && WaypointCount <= 11) {
            TargetY = Random(20) + 480;
        } else if (WaypointCount >= 12) {
            WaypointCount = 0;
        }
    }

    // The clock is tested before it grows: a frame lasts about 100 ms of lag.
    if (FrameTime >= 10.0) {
        FrameTime = 0;
        Frame = Frame < 5 ? Frame + 1 : 1;
    } else {
        FrameTime += MoveCount * 0.1;
    }
    // Armed at frame 2, so a thrower throws at most once per frame cycle.
    if (Frame == 2)
        CanThrow = true;
    const bool InRow = WaypointCount > 1 && WaypointCount < 9;
    if (InRow && Kind == 3 && CanThrow && Frame == 3) {
        CanThrow = false;
        ThrowBall();
    }
    if (InRow && Frame >= 1 && Frame <= 5)
        Image = &FindPicture("man" + IntToStr(Kind) + IntToStr(Frame));
}

// A ball towards the player, from the figure's hand.
void TMonoSprite::ThrowBall()
{
    auto* Ball = new TSnSprite(Engine());
    Ball->StageTime = 0.0;
    Ball->Stage = 7;
    Ball->Incoming = true;
    Ball->X = X + 29.0;
    Ball->Y = Y + 80.0;
    Ball->SetDrawOrder(20);
    Ball->BankLayer = 0;
    Ball->Image = &FindPicture("sn" + IntToStr(Ball->Stage));
}

// Knocked over: the falling pictures, then sinking below the scene, where the
// figure goes and two new ones walk in along the bottom line.
void TMonoSprite::Fall(int MoveCount)
{
    if (FrameTime >= 10.0) {
        FrameTime = 0;
        if (Frame < 5)
            ++Frame;
    } else {
        FrameTime += MoveCount * 0.4;
    }
    if (Frame >= 1 && Frame <= 5)
        Image = &FindPicture("man" + IntToStr(Kind) + IntToStr(Frame + 5));
    TargetY = 480;
    if (Y < 480)
        Y += MoveCount / 10.0;
    if (Y < 480)
        return;

    Kill();
    for (int Index = 0; Index < 2; ++Index) {
        auto* Figure = new TMonoSprite(Engine());
        Figure->Row = Random(3) + 1;
        Figure->Kind = Random(3) + 1;
        Figure->Frame = 1;
        Figure->PixelCheck = true;
        Figure->Falling = false;
        Figure->TargetY = 480;
        Figure->TargetX = Random(640) + 10;
        Figure->Image = &FindPicture("Man" + IntToStr(Figure->Kind) + "1");
        Figure->X = Random(1000) + 140;
        Figure->Y = 480.0;
        Figure->SetDrawOrder(0);
        Figure->Width = Figure->Image->Width();
        Figure->Height = Figure->Image->Height();
    }
}
