// The application object and the forms.
#pragma once

#include "Controls.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

class IHost;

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
    // The outer size, frame and caption included.
    int OuterWidth() const noexcept;
    int OuterHeight() const noexcept;

    TNotifyEvent OnCreate;
    TKeyEvent OnKeyDown;

    // Runs OnCreate; an exception that leaves it goes to the application's
    // default handling and the construction goes on. The form's constructor
    // calls it as its last step.
    void DoCreate();
    // Closing the main form ends the application.
    void Close();

    TWinControl* ActiveControl() const noexcept { return FActiveControl; }

private:
    friend class TWinControl;
    std::string FCaption;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TWinControl* FActiveControl = nullptr;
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
};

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
    // Replaces the window system (the headless host in tests); before Initialize.
    void SetHost(std::unique_ptr<IHost> Host);

private:
    void AddForm(TCustomForm* Form);
    std::unique_ptr<IHost> FHost;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    int FExitCode = 0;
};

// The one application object.
extern TApplication* Application;
