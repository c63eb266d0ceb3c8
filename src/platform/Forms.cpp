// The forms and the application object: the form's window in the host, input
// dispatch, the message loop and the default handling of errors.
#include "Forms.h"

#include "Display.h"
#include "Exceptions.h"
#include "Host.h"
#include "Timer.h"

#include <algorithm>
#include <cstdio>

TApplication* Application = nullptr;

namespace {

// The program's application object, there from the start so that the main
// block can use Application at once. Defined after Application, whose
// constant initialisation comes first anyway.
TApplication DefaultApplication;

// How long the loop waits for an event when no frame timer runs, and after an
// idle pass that presented nothing (a display that cannot draw), so that it
// never spins.
constexpr int EventWaitMs = 100;
constexpr int IdlePacingMs = 10;

std::string MessageOf(const std::exception& E)
{
    if (auto* Own = dynamic_cast<const Exception*>(&E))
        return Own->Message();
    return E.what();
}

} // namespace

// ------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // A form stands on the desktop, not on its owner, and is hidden until shown.
    SetParent(nullptr);
    TControl::SetVisible(false);
    FApplication = dynamic_cast<TApplication*>(AOwner);
    if (!FApplication)
        FApplication = ::Application;
}

TCustomForm::~TCustomForm()
{
    DestroyHandle();
    if (FApplication)
        FApplication->RemoveForm(this);
    FActiveControl = nullptr;
    // The components go while the form is still a form, so that their
    // destructors may look at it.
    DestroyComponents();
}

IHost* TCustomForm::WindowHost() const noexcept
{
    if (!FHandleAllocated || !FApplication || !FApplication->HasHost())
        return nullptr;
    return &FApplication->Host();
}

void TCustomForm::CreateHandle()
{
    if (FHandleAllocated || !FApplication || !FApplication->HasHost())
        return;
    FApplication->Host().CreateWindow(FCaption, FBorderStyle, FClientWidth, FClientHeight);
    FHandleAllocated = true;
    FApplication->Host().SetPaintedForm(this);
    Realign();
}

void TCustomForm::DestroyHandle() noexcept
{
    if (!FHandleAllocated)
        return;
    // Destroying the window finalises its displays first, while their
    // handlers can still run.
    for (TControl* C : AllControls())
        if (auto* Draw = dynamic_cast<TDXDraw*>(C)) {
            try {
                Draw->Finalize();
            } catch (...) {
            }
        }
    IHost* Host = WindowHost();
    FClientWidth = Host->ClientWidth();
    FClientHeight = Host->ClientHeight();
    Host->SetPaintedForm(nullptr);
    Host->DestroyWindow();
    FHandleAllocated = false;
}

void TCustomForm::SetCaption(const std::string& Value)
{
    FCaption = Value;
    if (IHost* Host = WindowHost())
        Host->SetCaption(Value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    if (IHost* Host = WindowHost()) {
        Host->SetBorderStyle(Value);
        Realign();
    }
}

int TCustomForm::ClientWidth() const noexcept
{
    IHost* Host = WindowHost();
    return Host ? Host->ClientWidth() : FClientWidth;
}

int TCustomForm::ClientHeight() const noexcept
{
    IHost* Host = WindowHost();
    return Host ? Host->ClientHeight() : FClientHeight;
}

void TCustomForm::SetClientWidth(int Value)
{
    FClientWidth = Value;
    if (IHost* Host = WindowHost()) {
        Host->SetClientSize(Value, Host->ClientHeight());
        Realign();
    }
}

void TCustomForm::SetClientHeight(int Value)
{
    FClientHeight = Value;
    if (IHost* Host = WindowHost()) {
        Host->SetClientSize(Host->ClientWidth(), Value);
        Realign();
    }
}

int TCustomForm::OuterWidth() const noexcept
{
    IHost* Host = WindowHost();
    return Host ? Host->OuterWidth() : FClientWidth;
}

int TCustomForm::OuterHeight() const noexcept
{
    IHost* Host = WindowHost();
    return Host ? Host->OuterHeight() : FClientHeight;
}

void TCustomForm::SetVisible(bool Value)
{
    if (Value == Visible())
        return;
    // The form keeps its active control while hidden, so the base that drops
    // the focus is passed over.
    TControl::SetVisible(Value);
    IHost* Host = WindowHost();
    if (!Value) {
        if (Host)
            Host->HideWindow();
        return;
    }
    if (Host)
        Host->ShowWindow(Position == TPosition::poScreenCenter && !FShownOnce);
    FShownOnce = true;
    Realign();
    for (TControl* C : AllControls())
        C->FormShown();
}

void TCustomForm::Realign()
{
    int Width = ClientWidth();
    int Height = ClientHeight();
    for (TControl* C : Controls())
        if (C->Align == TAlign::alClient) {
            C->Left = 0;
            C->Top = 0;
            C->Width = Width;
            C->Height = Height;
        }
}

std::vector<TControl*> TCustomForm::AllControls() const
{
    std::vector<TControl*> Result;
    auto Add = [&Result](TControl* C) {
        if (C && std::find(Result.begin(), Result.end(), C) == Result.end())
            Result.push_back(C);
    };
    for (int I = 0; I < ComponentCount(); ++I)
        Add(dynamic_cast<TControl*>(Components(I)));
    std::vector<const TWinControl*> Pending{this};
    while (!Pending.empty()) {
        const TWinControl* W = Pending.back();
        Pending.pop_back();
        for (TControl* Child : W->Controls()) {
            Add(Child);
            if (auto* ChildWin = dynamic_cast<const TWinControl*>(Child))
                Pending.push_back(ChildWin);
        }
    }
    return Result;
}

void TCustomForm::DoCreate()
{
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (const std::exception& E) {
        if (FApplication)
            FApplication->HandleException(E);
    }
}

void TCustomForm::Close()
{
    if (FApplication && FApplication->MainForm() == this)
        FApplication->Terminate(0);
    else
        SetVisible(false);
}

void TCustomForm::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomForm::DispatchKeyDown(std::uint16_t Key, TShiftState Shift)
{
    TWinControl* Target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (Target) {
        if (KeyPreview)
            KeyDown(Key, Shift);
        if (Key != 0)
            Target->KeyDown(Key, Shift);
    } else {
        KeyDown(Key, Shift);
    }
    // Alt+F4 reaches the key handlers first and then closes the window, as
    // the window system's default handling of the key does.
    if (Key == VK::F4 && Shift.Contains(TShiftFlag::ssAlt) && !Shift.Contains(TShiftFlag::ssCtrl))
        Close();
}

void TCustomForm::DispatchKeyPress(const std::string& Character)
{
    if (FActiveControl && FActiveControl->CanFocus())
        FActiveControl->KeyPress(Character);
}

TControl* TCustomForm::ControlAt(int& X, int& Y) noexcept
{
    TControl* Current = this;
    while (auto* W = dynamic_cast<TWinControl*>(Current)) {
        TControl* Child = W->ControlAtPos(X, Y);
        if (!Child)
            break;
        X -= Child->Left;
        Y -= Child->Top;
        Current = Child;
    }
    return Current;
}

void TCustomForm::DispatchMouseMove(TShiftState Shift, int X, int Y)
{
    Realign();
    TControl* Target = ControlAt(X, Y);
    Target->MouseMove(Shift, X, Y);
}

void TCustomForm::DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Realign();
    TControl* Target = ControlAt(X, Y);
    Target->MouseDown(Button, Shift, X, Y);
}

// ----------------------------------------------------------------- TDXForm

void TDXForm::StoreWindowPos()
{
    IHost* Host = WindowHost();
    TWindowPlacement Placement;
    if (Host && Host->GetPlacement(Placement)) {
        FPlacement = Placement;
        FSaved = true;
    }
}

void TDXForm::RestoreWindowPos()
{
    if (!FSaved)
        return;
    FSaved = false;
    if (IHost* Host = WindowHost()) {
        Host->SetPlacement(FPlacement);
        Realign();
    }
}

// ------------------------------------------------------------ TApplication

TApplication::TApplication() : TComponent(nullptr), FPrevious(::Application)
{
    ::Application = this;
}

TApplication::~TApplication()
{
    // The windows go first (their displays finalise), then the forms, while
    // the host is still there; the timers outlive us only detached.
    for (TCustomForm* Form : FForms)
        Form->DestroyHandle();
    DestroyComponents();
    for (TCustomForm* Form : FForms)
        Form->FApplication = nullptr;
    FForms.clear();
    for (TDXTimer* Timer : FTimers)
        Timer->FApplication = nullptr;
    FTimers.clear();
    FHost.reset();
    if (::Application == this)
        ::Application = FPrevious;
}

void TApplication::Initialize()
{
    if (!FHost)
        FHost = CreateSdlHost();
}

void TApplication::SetHost(std::unique_ptr<IHost> Host)
{
    FHost = std::move(Host);
}

void TApplication::AddForm(TCustomForm* Form)
{
    Form->FApplication = this;
    if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end())
        FForms.push_back(Form);
    if (!FMainForm) {
        FMainForm = Form;
        Form->CreateHandle();
    }
}

void TApplication::RemoveForm(TCustomForm* Form) noexcept
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FMainForm == Form)
        FMainForm = nullptr;
}

void TApplication::AddIdleTimer(TDXTimer* Timer)
{
    if (std::find(FTimers.begin(), FTimers.end(), Timer) == FTimers.end())
        FTimers.push_back(Timer);
}

void TApplication::RemoveIdleTimer(TDXTimer* Timer) noexcept
{
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), Timer), FTimers.end());
}

bool TApplication::AnyTimerRunning() const noexcept
{
    bool Active = !FHost || FHost->Active();
    return std::any_of(FTimers.begin(), FTimers.end(),
                       [Active](const TDXTimer* T) { return T->Enabled() && (Active || !T->ActiveOnly); });
}

void TApplication::Run()
{
    if (FTerminated)
        return;
    if (!FHost)
        Initialize();
    ShowMainForm();
    while (!FTerminated) {
        if (DispatchOne())
            continue;
        if (AnyTimerRunning()) {
            Idle();
            // A pass that presented nothing did not wait for the display.
            if (!FTerminated && !FHost->TakePresented())
                FHost->WaitEvent(IdlePacingMs);
        } else {
            // No frames come: the host shows what changed itself, and the
            // wait ends in time for the caret's next blink.
            int Due = FHost->Repaint();
            FHost->WaitEvent(Due >= 0 ? std::clamp(Due, 1, EventWaitMs) : EventWaitMs);
        }
    }
}

void TApplication::ShowMainForm()
{
    if (!FMainForm)
        return;
    try {
        FMainForm->Show();
    } catch (const std::exception& E) {
        HandleException(E);
    }
}

bool TApplication::ProcessMessages()
{
    bool Any = false;
    while (!FTerminated && DispatchOne())
        Any = true;
    return Any;
}

bool TApplication::DispatchOne()
{
    THostEvent Event;
    if (!FHost || !FHost->PollEvent(Event))
        return false;
    TCustomForm* Form = FMainForm;
    if (!Form)
        return true;
    try {
        using K = THostEvent::TKind;
        switch (Event.Kind) {
        case K::KeyDown: Form->DispatchKeyDown(Event.Key, Event.Shift); break;
        case K::KeyPress: Form->DispatchKeyPress(Event.Text); break;
        case K::MouseMove: Form->DispatchMouseMove(Event.Shift, Event.X, Event.Y); break;
        case K::MouseDown: Form->DispatchMouseDown(Event.Button, Event.Shift, Event.X, Event.Y); break;
        case K::Close: Form->Close(); break;
        case K::Resized: Form->Realign(); break;
        }
    } catch (const std::exception& E) {
        HandleException(E);
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
    return true;
}

void TApplication::Idle()
{
    // A tick may create or free timers: run the ones enrolled when the pass
    // began that are still enrolled.
    std::vector<TDXTimer*> Timers = FTimers;
    for (TDXTimer* Timer : Timers) {
        if (FTerminated)
            return;
        if (std::find(FTimers.begin(), FTimers.end(), Timer) == FTimers.end())
            continue;
        try {
            Timer->Idle();
        } catch (const std::exception& E) {
            HandleException(E);
        } catch (...) {
            HandleException(Exception("Unknown exception"));
        }
    }
}

void TApplication::Terminate(int ExitCode)
{
    // The first request ends the program; later ones change nothing.
    if (FTerminated)
        return;
    FTerminated = true;
    FExitCode = ExitCode;
}

void TApplication::HandleException(const std::exception& E)
{
    ShowErrorBox(Title, MessageOf(E));
}

void TApplication::ShowErrorBox(const std::string& Caption, const std::string& Text)
{
    std::string Shown = DefaultErrorText(Text);
    if (FHost) {
        FHost->ShowError(Caption, Shown);
        return;
    }
    std::fprintf(stderr, "%s\n", Shown.c_str());
    std::fflush(stderr);
}
