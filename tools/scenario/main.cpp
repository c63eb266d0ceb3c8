// The scenario runner: the real game, headless and deterministic, driven by a
// script that prints what it asks to see.
#include "Script.h"

#include "HeadlessHost.h"
#include "Main.h"
#include "Surface.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the drawing operations of the frame being drawn and of the last frame
// that reached the present.
class FrameRecorder : public IDrawRecorder {
public:
    void RecordFill(std::uint32_t Pixel) override
    {
        // A frame starts with its fill; what a frame cut short left is dropped.
        FCurrent.clear();
        FCurrent.push_back("fill " + std::to_string(Pixel));
    }
    // Lines are appended in the order of the calls, so the list shows what was drawn over what.
    void RecordDraw(const std::string& Name, int X, int Y) override
    {
        FCurrent.push_back("draw " + Name + " " + std::to_string(X) + " " + std::to_string(Y));
    }
    void RecordText(int X, int Y, TColor Color, const std::string& Text) override
    {
        // Six hex digits and the terminator fit in the eight bytes. Red comes first: 255, 128, 0
        // is written as FF8000.
        char Rgb[8];
        std::snprintf(Rgb, sizeof Rgb, "%02X%02X%02X", GetRValue(Color), GetGValue(Color), GetBValue(Color));
        FCurrent.push_back("text " + std::to_string(X) + " " + std::to_string(Y) + " " + Rgb + " " + Text);
    }
    // The finished frame replaces the one shown before. The clear after the move is needed because
    // a moved-from vector has no guaranteed content, and the next frame must begin empty.
    void RecordFlip() override
    {
        FCurrent.push_back("flip");
        FPresented = std::move(FCurrent);
        FCurrent.clear();
    }
    // Empty until the first flip. While a new frame is being drawn it still gives the last
    // complete one.
    const std::vector<std::string>& Presented() const { return FPresented; }

private:
    std::vector<std::string> FCurrent;
    std::vector<std::string> FPresented;
};

// Ten significant digits without trailing zeros keep the output steady: 0.1 + 0.2 prints as 0.3,
// and 2.0 as 2.
std::string FormatDouble(double Value)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.10g", Value);
    return Buffer;
}

// A runtime failure of the script itself (not of the game): exit status 2.
struct ScriptFailure {
    std::string Message;
};

class Runner {
public:
    explicit Runner(THeadlessHost& Host) : FHost(Host) {}

    // Runs one command; returns false once the program has ended.
    bool Run(const ScriptCommand& C);

private:
    void Start();
    // Tests the form itself, because the commands that follow go through MainForm without a
    // further check.
    void RequireStarted() const
    {
        if (!MainForm)
            throw ScriptFailure{"the game has not been started"};
    }
    // Before start this is false without asking Application, so commands placed ahead of start
    // cannot end the run.
    bool Ended() const { return FStarted && Application->Terminated(); }
    void IdlePass(long long Lag);
    void Dispatch() { Application->ProcessMessages(); }
    void SetState(const std::string& Name, long long Value);
    void SetFields(TSprite& Sprite, const std::vector<std::string>& Words, std::size_t From);
    void PrintState() const;
    void PrintSprites() const;
    void PrintScores() const;
    void PrintPanel() const;
    void Snapshot(const std::string& FileName) const;

    // Not owned: main hands the host to Application and passes this reference along, to let the
    // script post events and move the clock.
    THeadlessHost& FHost;
    // Start gives its address to DXDraw, so the Runner has to outlive the drawing.
    FrameRecorder FRecorder;
    bool FStarted = false;
};

// Brings the game up in the order its parts need: application, form, recorder, then the visible
// window. An exception while the form is created is shown as an error box and ends the program
// with status 1, instead of being reported as a script failure.
void Runner::Start()
{
    if (FStarted)
        throw ScriptFailure{"the game has already been started"};
    // Set before anything can fail, so that a start which ends the program is seen by Ended and
    // the run finishes with the game's exit code.
    FStarted = true;
    Application->Initialize();
    Application->Title = "Quillmere";
    try {
        Application->CreateForm(MainForm);
    } catch (const std::exception& E) {
        Application->ShowErrorBox("Application Error", E.what());
        Application->Terminate(1);
        return;
    }
    // DXDraw belongs to the form, so it can be reached no earlier; attaching the recorder before
    // the form is shown also catches what is drawn while showing it.
    MainForm->DXDraw->SetRecorder(&FRecorder);
    // Creating the form may itself have ended the program, in which case no window is shown.
    if (!Application->Terminated())
        Application->ShowMainForm();
}

// One turn of the program loop: the clock moves first, so both the message handlers and the idle
// work see the new time. A message may end the program, and then the idle step is left out.
void Runner::IdlePass(long long Lag)
{
    FHost.AdvanceClock(static_cast<std::uint32_t>(Lag));
    Dispatch();
    if (!Application->Terminated())
        Application->Idle();
}

// The parser has let through just these names and whole numbers, so the optional at the end holds
// a value. "key 65" posts code 65.
std::uint16_t KeyCode(const std::string& Name)
{
    if (Name == "esc") return VK::Escape;
    if (Name == "enter") return VK::Return;
    if (Name == "backspace") return VK::Back;
    if (Name == "left") return VK::Left;
    if (Name == "right") return VK::Right;
    if (Name == "home") return VK::Home;
    if (Name == "end") return VK::End;
    if (Name == "delete") return VK::Delete;
    return static_cast<std::uint16_t>(*ParseInteger(Name));
}

// Writes straight into the game's variables without posting an event or running a pass, so the
// game reacts when a later command gives it a turn. MenuMode is narrowed to one byte, the others
// to 32 bits.
void Runner::SetState(const std::string& Name, long long Value)
{
    auto V = static_cast<std::int32_t>(Value);
    if (Name == "MenuMode") MenuMode = static_cast<std::uint8_t>(Value);
    else if (Name == "Score") Score = V;
    else if (Name == "Lives") Lives = V;
    else if (Name == "ShownScore") ShownScore = V;
    else if (Name == "HitFlashTime") HitFlashTime = V;
    else if (Name == "HoverItem") HoverItem = V;
    else if (Name == "MouseX") MouseX = V;
    else if (Name == "MouseY") MouseY = V;
    else throw ScriptFailure{"unknown state variable '" + Name + "'"};
}

// Names the field in its message, since one command can carry many pairs.
double NumberOf(const std::string& Field, const std::string& Text)
{
    auto Value = ParseDouble(Text);
    if (!Value)
        throw ScriptFailure{"'" + Text + "' is not a number for " + Field};
    return *Value;
}

// Sets FIELD=VALUE pairs in the order given: the base's x, y, z, w, h, pic,
// size=pic, Pixel, and the class's own fields by the names print shows.
void Runner::SetFields(TSprite& Sprite, const std::vector<std::string>& Words, std::size_t From)
{
    // Null for a sprite without a picture. "pic", "size" and "Pixel" then match no branch of their
    // own and are treated like other names.
    auto* Image = dynamic_cast<TImageSprite*>(&Sprite);
    for (std::size_t I = From; I < Words.size(); ++I) {
        const std::string& Word = Words[I];
        // The parser has made sure that there is an equals sign. The split is at the first one, so
        // a value may contain more of them.
        std::size_t Eq = Word.find('=');
        std::string Field = Word.substr(0, Eq);
        std::string Text = Word.substr(Eq + 1);
        if (Field == "pic" && Image) {
            // An exception from the search goes to the application's own handler and the script
            // continues; the sprite keeps the picture it had, and the remaining pairs are still
            // applied.
            try {
                Image->Image = &MainForm->ImageList->Items.Find(Text);
            } catch (const std::exception& E) {
                Application->HandleException(E);
            }
            continue;
        }
        // Takes the size of the picture set at this moment, so "pic=" has to stand before
        // "size=pic" in the command. Without a picture both sides become 0.
        if (Field == "size" && Text == "pic" && Image) {
            Sprite.Width = Image->Image ? Image->Image->Width() : 0;
            Sprite.Height = Image->Image ? Image->Image->Height() : 0;
            continue;
        }
        // From here on the values are numbers, and this is checked before the name: a bad number
        // in an unknown field is reported as a bad number.
        double V = NumberOf(Field, Text);
        // Whole-number fields drop the fraction, so w=12.9 sets 12, while x and y keep theirs.
        auto Int = static_cast<std::int32_t>(V);
        // The shared fields come first and the class's own after them, picked by the sprite's real
        // type. "dead=0" changes nothing: a nonzero value kills the sprite, but no value revives
        // it. Pairs already applied stay applied when a later one fails.
        if (Field == "x") Sprite.X = V;
        else if (Field == "y") Sprite.Y = V;
        else if (Field == "z") Sprite.SetDrawOrder(Int);
        else if (Field == "w") Sprite.Width = Int;
        else if (Field == "h") Sprite.Height = Int;
        else if (Field == "dead") { if (Int) Sprite.Kill(); }
        else if (Field == "Pixel" && Image) Image->PixelCheck = Int != 0;
        else if (auto* F = dynamic_cast<TFonSprite*>(&Sprite); F && Field == "Layer") F->Layer = Int;
        else if (auto* S = dynamic_cast<TSnegSprite*>(&Sprite); S && Field == "FallSpeed") S->FallSpeed = Int;
        else if (auto* B = dynamic_cast<TSnSprite*>(&Sprite)) {
            if (Field == "Stage") B->Stage = static_cast<std::uint8_t>(Int);
            else if (Field == "StageTime") B->StageTime = V;
            else if (Field == "Incoming") B->Incoming = Int != 0;
            else if (Field == "BankLayer") B->BankLayer = Int;
            else throw ScriptFailure{"unknown field '" + Field + "'"};
        } else if (auto* M = dynamic_cast<TMSprite*>(&Sprite)) {
            if (Field == "FlightTime") M->FlightTime = V;
            else if (Field == "Angle") M->Angle = V;
            else if (Field == "OriginX") M->OriginX = V;
            else if (Field == "OriginY") M->OriginY = V;
            else if (Field == "Speed") M->Speed = Int;
            else throw ScriptFailure{"unknown field '" + Field + "'"};
        } else if (auto* Fig = dynamic_cast<TMonoSprite*>(&Sprite)) {
            if (Field == "TargetX") Fig->TargetX = Int;
            else if (Field == "TargetY") Fig->TargetY = Int;
            else if (Field == "Kind") Fig->Kind = Int;
            else if (Field == "WaypointCount") Fig->WaypointCount = Int;
            else if (Field == "FrameTime") Fig->FrameTime = V;
            else if (Field == "Frame") Fig->Frame = Int;
            else if (Field == "Row") Fig->Row = Int;
            else if (Field == "Hits") Fig->Hits = Int;
            else if (Field == "Falling") Fig->Falling = Int != 0;
            else if (Field == "CanThrow") Fig->CanThrow = Int != 0;
            else throw ScriptFailure{"unknown field '" + Field + "'"};
        } else {
            throw ScriptFailure{"unknown field '" + Field + "'"};
        }
    }
}

void Runner::PrintState() const
{
    TDXDraw& Draw = *MainForm->DXDraw;
    // One line of NAME=VALUE pairs, with yes and no written as 1 and 0. The display values come
    // from DXDraw at the time of the call, not from the recorded frame.
    std::printf("MenuMode=%d Score=%d Lives=%d ShownScore=%d HitFlashTime=%d MouseX=%d MouseY=%d "
                "HoverItem=%d Timer=%d Panel=%d Cursor=%d Display=%d FullScreen=%d Surface=%dx%d "
                "Outer=%dx%d Sprites=%d\n",
                MenuMode, Score, Lives, ShownScore, HitFlashTime, MouseX, MouseY, HoverItem,
                MainForm->DXTimer->Enabled() ? 1 : 0, MainForm->Panel1->Visible() ? 1 : 0, Draw.Cursor(),
                Draw.Initialized() ? 1 : 0, Draw.Options().Contains(TDXDrawOption::doFullScreen) ? 1 : 0,
                Draw.SurfaceWidth(), Draw.SurfaceHeight(), MainForm->OuterWidth(), MainForm->OuterHeight(),
                MainForm->DXSpriteEngine->Engine()->Count());
}

// Prints one line for each sprite held directly by the root engine. The leading number is the
// index that "poke" takes.
void Runner::PrintSprites() const
{
    TSpriteEngine& Root = *MainForm->DXSpriteEngine->Engine();
    for (int Index = 0; Index < Root.Count(); ++Index) {
        TSprite& S = *Root.Items(Index);
        auto* Image = dynamic_cast<TImageSprite*>(&S);
        std::string Line = std::to_string(Index) + " ";
        // Gathered apart from Line, so that the columns shared by all sprites are printed ahead of
        // those of the class. A line may read "0 TFonSprite x=0 y=0 z=1 w=640 h=300 pic=sloy1
        // dead=0 Layer=1 Pixel=0".
        std::string Fields;
        auto Add = [&Fields](const char* Name, const std::string& Value) {
            Fields += " ";
            Fields += Name;
            Fields += "=" + Value;
        };
        auto Bool = [](bool B) { return std::string(B ? "1" : "0"); };
        // The first cast that succeeds gives the class name and its fields; a sprite that matches
        // none is listed under one of the two base names. A field added here needs its counterpart
        // in SetFields if scripts are to set it.
        if (auto* F = dynamic_cast<TFonSprite*>(&S)) {
            Line += "TFonSprite";
            Add("Layer", std::to_string(F->Layer));
        } else if (auto* Flake = dynamic_cast<TSnegSprite*>(&S)) {
            Line += "TSnegSprite";
            Add("FallSpeed", std::to_string(Flake->FallSpeed));
        } else if (auto* B = dynamic_cast<TSnSprite*>(&S)) {
            Line += "TSnSprite";
            Add("Stage", std::to_string(B->Stage));
            Add("StageTime", FormatDouble(B->StageTime));
            Add("Incoming", Bool(B->Incoming));
            Add("BankLayer", std::to_string(B->BankLayer));
        } else if (auto* M = dynamic_cast<TMSprite*>(&S)) {
            Line += "TMSprite";
            Add("FlightTime", FormatDouble(M->FlightTime));
            Add("Angle", FormatDouble(M->Angle));
            Add("OriginX", FormatDouble(M->OriginX));
            Add("OriginY", FormatDouble(M->OriginY));
            Add("Speed", std::to_string(M->Speed));
        } else if (auto* Fig = dynamic_cast<TMonoSprite*>(&S)) {
            Line += "TMonoSprite";
            Add("TargetX", std::to_string(Fig->TargetX));
            Add("TargetY", std::to_string(Fig->TargetY));
            Add("Kind", std::to_string(Fig->Kind));
            Add("WaypointCount", std::to_string(Fig->WaypointCount));
            Add("FrameTime", FormatDouble(Fig->FrameTime));
            Add("Frame", std::to_string(Fig->Frame));
            Add("Row", std::to_string(Fig->Row));
            Add("Hits", std::to_string(Fig->Hits));
            Add("Falling", Bool(Fig->Falling));
            Add("CanThrow", Bool(Fig->CanThrow));
        } else {
            Line += Image ? "TImageSprite" : "TSprite";
        }
        if (Image)
            Add("Pixel", Bool(Image->PixelCheck));
        // A dash stands for a missing picture, whether the sprite cannot have one or has none set.
        Line += " x=" + FormatDouble(S.X) + " y=" + FormatDouble(S.Y) + " z=" + std::to_string(S.DrawOrder()) +
                " w=" + std::to_string(S.Width) + " h=" + std::to_string(S.Height) +
                " pic=" + (Image && Image->Image ? Image->Image->Name() : std::string("-")) +
                " dead=" + (S.IsDead() ? "1" : "0");
        std::printf("%s%s\n", Line.c_str(), Fields.c_str());
    }
}

void Runner::PrintScores() const
{
    // A score list that does not exist prints like an empty one, as count=0.
    int Count = HighScores ? HighScores->Count() : 0;
    std::printf("count=%d\n", Count);
    for (int Index = 0; Index < Count; ++Index)
        std::printf("%d:%s\n", Index, HighScores->Strings(Index).c_str());
}

void Runner::PrintPanel() const
{
    // The typed text comes last because it may contain spaces, and would otherwise blur into the
    // next field.
    std::printf("visible=%d focus=%d text=%s\n", MainForm->Panel1->Visible() ? 1 : 0,
                MainForm->Edit1->Focused() ? 1 : 0, MainForm->Edit1->Text.c_str());
}

// Saves the drawing surface as it is now, which may differ from the last presented frame that
// "print frame" lists.
void Runner::Snapshot(const std::string& FileName) const
{
    TDXDraw& Draw = *MainForm->DXDraw;
    if (TDirectDrawSurface* Surface = Draw.Surface()) {
        Surface->SaveToBMP(FileName);
        return;
    }
    // No display: the surface is not there, so the picture is black.
    TDirectDrawSurface Black(Draw.SurfaceWidth(), Draw.SurfaceHeight());
    Black.Fill(0);
    Black.SaveToBMP(FileName);
}

// Commands that work without the form are handled first; the rest pass RequireStarted. Numbers are
// taken from ParseInteger without a test where the parser has already checked them. A
// ScriptFailure leaves through here to main.
bool Runner::Run(const ScriptCommand& C)
{
    const auto& W = C.Words;
    const std::string& Name = C.Name;
    if (Name == "seed") {
        // The counter must hold the seed before Start runs, because start-up code may already read
        // it.
        if (FStarted)
            throw ScriptFailure{"seed must come before start"};
        FHost.SetPerformanceCounter(static_cast<std::uint64_t>(*ParseInteger(W[0])));
    } else if (Name == "start") {
        Start();
    } else if (Name == "fail-mode") {
        FHost.SetFailMode(W[0] == "on");
    } else if (Name == "wait") {
        // Moves the clock alone. "tick" with the same number would also deliver messages and give
        // the game an idle pass.
        FHost.AdvanceClock(static_cast<std::uint32_t>(*ParseInteger(W[0])));
    } else {
        RequireStarted();
        if (Name == "tick") {
            IdlePass(*ParseInteger(W[0]));
        } else if (Name == "ticks") {
            long long Count = *ParseInteger(W[0]);
            // "ticks 3 16" makes three passes of 16, moving the clock by 48 in all. The test of
            // Ended stops the loop at the pass that ends the program.
            for (long long I = 0; I < Count && !Ended(); ++I)
                IdlePass(*ParseInteger(W[1]));
        } else if (Name == "move") {
            // Input is posted and then dispatched at once, so its effect is complete before the
            // next command, without any change of the clock.
            FHost.PostMouseMove(static_cast<int>(*ParseInteger(W[0])), static_cast<int>(*ParseInteger(W[1])));
            Dispatch();
        } else if (Name == "press") {
            // A bare "press" means the left button.
            TMouseButton Button = TMouseButton::mbLeft;
            if (!W.empty() && W[0] == "right") Button = TMouseButton::mbRight;
            if (!W.empty() && W[0] == "middle") Button = TMouseButton::mbMiddle;
            FHost.PostMouseDown(Button);
            Dispatch();
        } else if (Name == "key") {
            TShiftState Shift;
            // Word 0 is the key, so the modifiers start at 1. The parser allows three words here,
            // which leaves ctrl for the last case.
            for (std::size_t I = 1; I < W.size(); ++I)
                Shift = Shift | (W[I] == "alt" ? TShiftFlag::ssAlt
                                 : W[I] == "shift" ? TShiftFlag::ssShift : TShiftFlag::ssCtrl);
            FHost.PostKeyDown(KeyCode(W[0]), Shift);
            Dispatch();
        } else if (Name == "type") {
            // Uses Rest instead of Words, to keep the spacing and any '#' of the text.
            FHost.PostText(C.Rest);
            Dispatch();
        } else if (Name == "focus") {
            if (W[0] != "Edit1")
                throw ScriptFailure{"no control named '" + W[0] + "' takes the focus"};
            MainForm->Edit1->SetFocus();
        } else if (Name == "resize") {
            FHost.PostResize(static_cast<int>(*ParseInteger(W[0])), static_cast<int>(*ParseInteger(W[1])));
            Dispatch();
        } else if (Name == "close") {
            FHost.PostClose();
            Dispatch();
        } else if (Name == "set") {
            // This value is first examined here, so a bad one stops the script when the command is
            // reached, after the earlier commands have run.
            auto Value = ParseInteger(W[1]);
            if (!Value)
                throw ScriptFailure{"a whole number is expected"};
            SetState(W[0], *Value);
        } else if (Name == "spawn") {
            TSpriteEngine* Root = MainForm->DXSpriteEngine->Engine();
            // Three classes can be spawned. The fields are set right after construction, before
            // another pass can act on the sprite.
            TSprite* Sprite = nullptr;
            if (W[0] == "TMonoSprite") Sprite = new TMonoSprite(Root);
            else if (W[0] == "TSnSprite") Sprite = new TSnSprite(Root);
            else if (W[0] == "TMSprite") Sprite = new TMSprite(Root);
            else throw ScriptFailure{"unknown sprite class '" + W[0] + "'"};
            SetFields(*Sprite, W, 1);
        } else if (Name == "poke") {
            TSpriteEngine* Root = MainForm->DXSpriteEngine->Engine();
            long long Index = *ParseInteger(W[0]);
            // The number of sprites changes as the game runs, so the range can be tested no
            // earlier than now.
            if (Index < 0 || Index >= Root->Count())
                throw ScriptFailure{"no sprite at index " + W[0]};
            SetFields(*Root->Items(static_cast<int>(Index)), W, 1);
        } else if (Name == "print") {
            // The parser has limited the word to five choices, which leaves the panel for the last
            // branch.
            if (W[0] == "state") PrintState();
            else if (W[0] == "sprites") PrintSprites();
            else if (W[0] == "frame") for (const auto& Line : FRecorder.Presented()) std::printf("%s\n", Line.c_str());
            else if (W[0] == "scores") PrintScores();
            else PrintPanel();
        } else if (Name == "snapshot") {
            Snapshot(C.Rest);
        }
    }
    // Flushing after each command puts its output ahead of anything written to stderr later, and
    // keeps it if the process dies in the next command.
    std::fflush(stdout);
    return !Ended();
}

} // namespace

// Exit status 2 stands for wrong usage, an unreadable script, a parse error or a ScriptFailure. If
// the game ends itself, its own exit code is passed on; a script that runs out first gives 0.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmere-scenario SCRIPT   (or - for standard input)\n");
        return 2;
    }
    // Declared outside the branch because In may point to it until the script has been read.
    std::ifstream File;
    std::istream* In = &std::cin;
    if (std::string(argv[1]) != "-") {
        File.open(argv[1]);
        if (!File) {
            std::fprintf(stderr, "quillmere-scenario: cannot open %s\n", argv[1]);
            return 2;
        }
        In = &File;
    }
    std::optional<ScriptError> Error;
    // The script is read to its end before a host exists, so with standard input nothing runs
    // until the input closes.
    std::vector<ScriptCommand> Commands = ParseScript(*In, Error);
    if (Error) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], Error->Line, Error->Message.c_str());
        return 2;
    }

    auto Host = std::make_unique<THeadlessHost>();
    // Taken before the move, which leaves Host null. The object stays where it is and merely
    // changes owner, so the reference remains good for the Runner.
    THeadlessHost& HostRef = *Host;
    Application->SetHost(std::move(Host));
    Runner Run(HostRef);
    for (const ScriptCommand& C : Commands) {
        try {
            // Once the game has ended, the remaining commands are dropped and the exit code is
            // printed as the last line.
            if (!Run.Run(C)) {
                std::printf("exit %d\n", Application->ExitCode());
                std::fflush(stdout);
                return Application->ExitCode();
            }
        } catch (const ScriptFailure& F) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], C.Line, F.Message.c_str());
            std::fflush(stdout);
            return 2;
        }
    }
    std::fflush(stdout);
    return 0;
}
