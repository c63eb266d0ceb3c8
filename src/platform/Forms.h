// The application object and the forms.
#pragma once

#include "Controls.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

class IHost;
class TDXTimer;
class TApplication;

// A window's placement: where its client area stands on the desktop, its size
// and its show state.
struct TWindowPlacement {
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    bool Maximized = false;
    bool Minimized = false;
};

enum class TFormBorderStyle { bsNone, bsSizeable };
enum class TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class TPosition { poDesigned, poScreenCenter };

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    std::string Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    // A different value recreates the window with the new frame.
    void SetBorderStyle(TFormBorderStyle Value);
    unsigned BorderIcons = unsigned(TBorderIcon::biSystemMenu) | unsigned(TBorderIcon::biMinimize);
    TPosition Position = TPosition::poDesigned;
    bool KeyPreview = false;
    bool Scaled = true;
    bool OldCreateOrder = true;

    int ClientWidth() const noexcept;
    int ClientHeight() const noexcept;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    // The outer size, frame and caption included; in full screen the display
    // mode's size.
    int OuterWidth() const noexcept;
    int OuterHeight() const noexcept;

    // Shows the form's window (centred on the screen the first time with
    // poScreenCenter) and tells its controls; hiding hides the window.
    void SetVisible(bool Value) override;
    void Show() { SetVisible(true); }

    TNotifyEvent OnCreate;
    TKeyEvent OnKeyDown;

    // Runs OnCreate; an exception that leaves it goes to the application's
    // default handling and the construction goes on. The form's constructor
    // calls it as its last step.
    void DoCreate();
    // Closing the main form ends the application with exit status 0; closing
    // another form hides it.
    void Close();

    TWinControl* ActiveControl() const noexcept { return FActiveControl; }

    // The form's own key handling: its OnKeyDown.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;

    // The window system's input, as the application's loop delivers it.
    // A key-down goes to OnKeyDown first when KeyPreview is on, then, unless a
    // handler cleared Key, to the focused control (to the form alone when no
    // control has the focus); Alt+F4 then acts as the close command.
    void DispatchKeyDown(std::uint16_t Key, TShiftState Shift);
    // A typed character goes to the focused control.
    void DispatchKeyPress(const std::string& Character);
    // Mouse events at (X, Y) in the form's client pixels go to the visible
    // control under the pointer, in that control's client pixels.
    void DispatchMouseMove(TShiftState Shift, int X, int Y);
    void DispatchMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Lays out the alClient controls over the whole client area.
    void Realign();

    // The form's window in the host; only the main form has one.
    bool HandleAllocated() const noexcept { return FHandleAllocated; }
    void CreateHandle();
    // Finalises the form's displays, then destroys the window.
    void DestroyHandle() noexcept;
    // The host that holds the form's window; nullptr while it has none.
    IHost* WindowHost() const noexcept;

private:
    friend class TControl;
    friend class TWinControl;
    friend class TApplication;
    // The innermost visible control under (X, Y), which become its client pixels.
    TControl* ControlAt(int& X, int& Y) noexcept;
    // The controls on the form: its owned components and its child tree.
    std::vector<TControl*> AllControls() const;
    TApplication* FApplication = nullptr;
    std::string FCaption;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TWinControl* FActiveControl = nullptr;
    int FClientWidth = 0;
    int FClientHeight = 0;
    bool FHandleAllocated = false;
    bool FShownOnce = false;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// A form that stores its window placement for the full-screen switch.
class TDXForm : public TForm {
public:
    using TForm::TForm;
    // Saves the window's current placement and sets the saved flag (left off
    // when the placement cannot be read).
    void StoreWindowPos();
    // Applies the saved placement, if one is saved, and forgets it.
    void RestoreWindowPos();
    bool WindowPosSaved() const noexcept { return FSaved; }

private:
    TWindowPlacement FPlacement;
    bool FSaved = false;
};

// The program has one application object from its start (Application). A
// TApplication constructed later takes over Application for its lifetime and
// gives it back when destroyed: tests make their own that way.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Installs the host (the SDL host unless one was set with SetHost).
    void Initialize();
    std::string Title;

    // Allocates the form, stores it in Reference before its construction runs,
    // then constructs it with the application as owner. If the construction
    // throws, Reference is reset to nullptr and the exception propagates. The
    // first form created becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        void* Memory = ::operator new(sizeof(T));
        Reference = static_cast<T*>(Memory);
        try {
            new (Memory) T(this);
        } catch (...) {
            Reference = nullptr;
            ::operator delete(Memory);
            throw;
        }
        AddForm(Reference);
    }

    TCustomForm* MainForm() const noexcept { return FMainForm; }

    // Shows the main form, then handles messages until Terminate. Returns at
    // once when terminated before it started.
    void Run();
    // The loop's pieces, for drivers that step it themselves:
    void ShowMainForm();
    // Dispatches every waiting event; returns whether any was handled.
    bool ProcessMessages();
    // One idle pass: the frame timers.
    void Idle();

    void Terminate(int ExitCode = 0);
    bool Terminated() const noexcept { return FTerminated; }
    int ExitCode() const noexcept { return FExitCode; }

    // The default handling of an exception that leaves an event handler: a
    // message box with the error icon, Title as caption and DefaultErrorText
    // of the message, and the same text on standard error.
    void HandleException(const std::exception& E);
    // Shows an error box with the given caption and DefaultErrorText(Text)
    // (the same text on standard error); the main block uses it for an error
    // that leaves the main form's construction ("Application Error").
    void ShowErrorBox(const std::string& Caption, const std::string& Text);

    IHost& Host() const noexcept { return *FHost; }
    bool HasHost() const noexcept { return FHost != nullptr; }
    // Replaces the window system (the headless host in tests); before Initialize.
    void SetHost(std::unique_ptr<IHost> Host);

    // The frame timers that Idle runs; each timer enrols itself.
    void AddIdleTimer(TDXTimer* Timer);
    void RemoveIdleTimer(TDXTimer* Timer) noexcept;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form) noexcept;
    // Takes one waiting event from the host and dispatches it; false when
    // none was waiting.
    bool DispatchOne();
    bool AnyTimerRunning() const noexcept;
    std::unique_ptr<IHost> FHost;
    TCustomForm* FMainForm = nullptr;
    std::vector<TCustomForm*> FForms;
    std::vector<TDXTimer*> FTimers;
    TApplication* FPrevious = nullptr;
    bool FTerminated = false;
    int FExitCode = 0;
};

// The one application object.
extern TApplication* Application;
