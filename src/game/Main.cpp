// The main form: start-up, the load step, the frame tick and the winter scene.
#include "Main.h"

#include "Exceptions.h"
#include "Files.h"
#include "FormPictures.h"
#include "Random.h"
#include "Surface.h"

#include <memory>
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

    Button4->SetParent(Panel1);
    Button4->Left = 208;
    Button4->Top = 8;
    Button4->Width = 25;
    Button4->Height = 17;
    Button4->Caption = "OK";
    Button4->SetVisible(false);
    Button4->TabOrder = 1;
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
