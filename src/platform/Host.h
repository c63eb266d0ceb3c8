// The window-system seam: the main form's window, its display and its input.
// The SDL host serves the game; the headless host serves tests and the
// scenario runner. Nothing here exposes a library's types.
#pragma once

#include "Classes.h"
#include "Display.h"
#include "Forms.h"

#include <cstdint>
#include <memory>
#include <string>

class TDirectDrawSurface;

// One event of the window system, positions in the form's client pixels (in
// full screen: pixels of the virtual screen of the display mode's size).
struct THostEvent {
    enum class TKind {
        KeyDown,   // Key (a virtual-key code) with Shift; auto-repeats come again
        KeyPress,  // Text: one typed character, UTF-8
        MouseMove, // X, Y, Shift
        MouseDown, // Button, X, Y, Shift (ssDouble on the second press of a double click)
        Close,     // the window system's close command for the window
        Resized    // the client area changed size (already in force)
    };
    TKind Kind = TKind::Close;
    std::uint16_t Key = 0;
    TShiftState Shift;
    std::string Text;
    TMouseButton Button = TMouseButton::mbLeft;
    int X = 0;
    int Y = 0;
};

// What a display asks of the host when it initialises.
struct TDisplayRequest {
    bool FullScreen = false;
    // The full-screen display mode and how a substitute may differ from it.
    TDXDrawDisplay Mode;
    // The back surface, stretched over the whole display control.
    int SurfaceWidth = 640;
    int SurfaceHeight = 480;
    // Presents wait for the vertical blank.
    bool WaitVBlank = true;
};

class IHost {
public:
    virtual ~IHost() = default;

    // The main form's window: created hidden, with the given frame and client
    // size. Raises Exception when no window can be had.
    virtual void CreateWindow(const std::string& Caption, TFormBorderStyle Style, int ClientWidth,
                              int ClientHeight) = 0;
    virtual void DestroyWindow() noexcept = 0;
    virtual void ShowWindow(bool CenterOnScreen) = 0;
    virtual void HideWindow() = 0;
    virtual void SetCaption(const std::string& Caption) = 0;
    // Rebuilds the frame: none for bsNone, a resizable frame with a caption
    // for bsSizeable. The client size stays.
    virtual void SetBorderStyle(TFormBorderStyle Style) = 0;
    // In a window the client area takes the size at once; in full screen it
    // is the size the window gets back when the display leaves full screen.
    virtual void SetClientSize(int Width, int Height) = 0;
    virtual int ClientWidth() const noexcept = 0;
    virtual int ClientHeight() const noexcept = 0;
    // Frame and caption included; in full screen the display mode's size.
    virtual int OuterWidth() const noexcept = 0;
    virtual int OuterHeight() const noexcept = 0;
    // False when the placement cannot be read (no window).
    virtual bool GetPlacement(TWindowPlacement& Placement) const = 0;
    virtual void SetPlacement(const TWindowPlacement& Placement) = 0;
    // Whether the system pointer shows over the display control.
    virtual void SetCursorVisible(bool Visible) = 0;
    // Whether the application is the active one (has the input focus).
    virtual bool Active() const noexcept = 0;

    // Sets the display up: full screen in the requested mode (or a substitute
    // the request allows), or in the window's client area. Returns false when
    // the full-screen mode cannot be set, leaving the display closed; other
    // failures raise EDXDrawError.
    virtual bool OpenDisplay(const TDisplayRequest& Request) = 0;
    // Leaves full screen (the window keeps the client size it had there) and
    // releases what the display held. Nothing when it is not open.
    virtual void CloseDisplay() noexcept = 0;
    // Whether what presents the surface was lost (a reset of the renderer).
    virtual bool DisplayLost() const noexcept = 0;
    // Rebuilds what was lost; false when it cannot be rebuilt now.
    virtual bool RestoreDisplay() = 0;
    // Shows the surface stretched over the whole display control; waits for
    // the vertical blank (or paces itself to the refresh rate) when asked to.
    virtual void Present(const TDirectDrawSurface& Surface) = 0;
    // Whether Present ran since the previous call.
    virtual bool TakePresented() noexcept = 0;

    // The form whose controls the host paints over the display, in the
    // form's client pixels (nullptr: none). They are painted over every
    // presented frame and over the last one by Repaint. A host without a
    // screen paints nothing.
    virtual void SetPaintedForm(TCustomForm* Form) noexcept { (void)Form; }
    // While no frames are presented: shows the last presented frame again,
    // with the controls over it, when what the window would show has changed
    // since it was last shown (the controls, the caret's blink, an expose).
    // Returns the milliseconds until the next change falls due by itself
    // (the caret's blink), -1 when none will.
    virtual int Repaint() { return -1; }

    // Takes the next waiting event; false when none is waiting.
    virtual bool PollEvent(THostEvent& Event) = 0;
    // Waits until an event is waiting or TimeoutMs have passed.
    virtual void WaitEvent(int TimeoutMs) = 0;

    // Reports an error the way the host shows errors (a message box, or a line
    // of output).
    virtual void ShowError(const std::string& Caption, const std::string& Text) = 0;
};

// The game's host: SDL windows, renderer and input.
std::unique_ptr<IHost> CreateSdlHost();
