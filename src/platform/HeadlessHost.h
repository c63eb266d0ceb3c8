// The headless host: a window system without a window, for tests and the
// scenario runner. Events are posted by the driver and dispatched by the next
// Application->ProcessMessages(); time is a script clock that only the driver
// advances; errors are printed as "error: TEXT" lines on standard output.
//
// Its screen offers 640x480, 800x600 and 1024x768 at 16 bits per pixel on a
// 1024x768 desktop. In full screen the window has no frame and the form's
// outer size is the mode's; in a window a bsSizeable frame adds 10 pixels on
// the left, the right and the bottom and 30 on top.
//
// Use: construct it (it installs its clock), hand it to the application with
// Application->SetHost before Application->Initialize, keep a reference to
// drive it.
#pragma once

#include "Clock.h"
#include "Host.h"

#include <cstdint>
#include <deque>
#include <string>

class THeadlessHost final : public IHost {
public:
    // Installs the script clock with SetClock; the destructor removes it.
    THeadlessHost();
    ~THeadlessHost() override;
    THeadlessHost(const THeadlessHost&) = delete;
    THeadlessHost& operator=(const THeadlessHost&) = delete;

    // ---- The driver's input, dispatched by the next ProcessMessages().
    // The pointer moves to (X, Y) in the form's client pixels (the display
    // control's, which fills the client area).
    void PostMouseMove(int X, int Y);
    // A button goes down and up at the last pointer position. A second press
    // at the same place within 500 ms of script time is a double click.
    void PostMouseDown(TMouseButton Button);
    void PostKeyDown(std::uint16_t Key, TShiftState Shift = {});
    // One typed character per code point of Utf8.
    void PostText(const std::string& Utf8);
    // The window system's close command.
    void PostClose();
    // In a window: the client area becomes Width x Height (ignored in full
    // screen, where the screen fixes the size).
    void PostResize(int ClientWidth, int ClientHeight);

    // On: every following full-screen initialisation fails to set its mode.
    void SetFailMode(bool On) noexcept { FFailMode = On; }

    // ---- The script clock: Milliseconds() is the script time, from 0.
    void AdvanceClock(std::uint32_t Milliseconds) noexcept { FClock.Time += Milliseconds; }
    std::uint32_t ClockTime() const noexcept { return FClock.Time; }
    // The performance counter follows the script time until it is set.
    void SetPerformanceCounter(std::uint64_t Value) noexcept
    {
        FClock.Counter = Value;
        FClock.CounterSet = true;
    }

    // ---- What tests look at.
    // The next can-draw test finds the display's surfaces lost.
    void LoseDisplay() noexcept { FLost = true; }
    bool HasWindow() const noexcept { return FHasWindow; }
    bool WindowShown() const noexcept { return FShown; }
    bool FullScreen() const noexcept { return FFullScreen; }
    bool DisplayOpen() const noexcept { return FDisplayOpen; }
    const std::string& Caption() const noexcept { return FCaption; }
    TFormBorderStyle BorderStyle() const noexcept { return FStyle; }
    bool CursorVisible() const noexcept { return FCursorVisible; }
    int PresentCount() const noexcept { return FPresentCount; }
    int WindowLeft() const noexcept { return FLeft; }
    int WindowTop() const noexcept { return FTop; }

    static constexpr int DesktopWidth = 1024;
    static constexpr int DesktopHeight = 768;
    static constexpr int FrameLeft = 10, FrameRight = 10, FrameTop = 30, FrameBottom = 10;

    // ---- IHost
    void CreateWindow(const std::string& Caption, TFormBorderStyle Style, int ClientWidth,
                      int ClientHeight) override;
    void DestroyWindow() noexcept override;
    void ShowWindow(bool CenterOnScreen) override;
    void HideWindow() override { FShown = false; }
    void SetCaption(const std::string& Caption) override { FCaption = Caption; }
    void SetBorderStyle(TFormBorderStyle Style) override { FStyle = Style; }
    void SetClientSize(int Width, int Height) override;
    int ClientWidth() const noexcept override;
    int ClientHeight() const noexcept override;
    int OuterWidth() const noexcept override;
    int OuterHeight() const noexcept override;
    bool GetPlacement(TWindowPlacement& Placement) const override;
    void SetPlacement(const TWindowPlacement& Placement) override;
    void SetCursorVisible(bool Visible) override { FCursorVisible = Visible; }
    bool Active() const noexcept override { return true; }
    bool OpenDisplay(const TDisplayRequest& Request) override;
    void CloseDisplay() noexcept override;
    bool DisplayLost() const noexcept override { return FDisplayOpen && FLost; }
    bool RestoreDisplay() override;
    void Present(const TDirectDrawSurface& Surface) override;
    bool TakePresented() noexcept override;
    bool PollEvent(THostEvent& Event) override;
    // Script time stands still while waiting: returns at once.
    void WaitEvent(int TimeoutMs) override;
    void ShowError(const std::string& Caption, const std::string& Text) override;

private:
    struct TScriptClock final : IClock {
        std::uint32_t Time = 0;
        std::uint64_t Counter = 0;
        bool CounterSet = false;
        std::uint32_t Milliseconds() override { return Time; }
        std::uint64_t PerformanceCounter() override { return CounterSet ? Counter : Time; }
    };
    bool Framed() const noexcept { return !FFullScreen && FStyle == TFormBorderStyle::bsSizeable; }

    TScriptClock FClock;
    std::deque<THostEvent> FEvents;
    std::string FCaption;
    TFormBorderStyle FStyle = TFormBorderStyle::bsSizeable;
    int FClientWidth = 0;
    int FClientHeight = 0;
    int FLeft = 0;
    int FTop = 0;
    int FModeWidth = 0;
    int FModeHeight = 0;
    int FPointerX = 0;
    int FPointerY = 0;
    // The last press, for double clicks.
    bool FHadPress = false;
    bool FLastWasDouble = false;
    TMouseButton FLastButton = TMouseButton::mbLeft;
    int FLastPressX = 0;
    int FLastPressY = 0;
    std::uint32_t FLastPressTime = 0;
    int FPresentCount = 0;
    bool FHasWindow = false;
    bool FShown = false;
    bool FFullScreen = false;
    bool FDisplayOpen = false;
    bool FLost = false;
    bool FPresented = false;
    bool FCursorVisible = true;
    bool FFailMode = false;
};
