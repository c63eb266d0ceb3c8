// The headless host: a modelled window, screen and input queue, and a script
// clock. No SDL video is touched.
#include "HeadlessHost.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The window, the display and the pointer are plain fields, and the calls below only read or
// change them. The Post functions append to FEvents, and PollEvent hands those events out in
// order, applying a resize only when it is taken. OpenDisplay and CloseDisplay switch FFullScreen,
// which decides whether the size functions report the mode or the stored client size. A window has
// to be created before a display can open, a placement can be read or a resize can take effect.
struct TMode {
    int Width;
    int Height;
    int BitCount;
};
// Ordered from small to large in both dimensions. ChooseMode depends on this: the first mode that
// fits is the smallest, and the last one seen is the largest.
constexpr TMode Modes[] = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};

// The mode that a request gets: the one asked for, or a substitute that the
// request's Fixed* settings allow (same aspect ratio first, the smallest at
// least as large first); nullptr when none is allowed.
const TMode* ChooseMode(const TDXDrawDisplay& Want)
{
    auto BitsAllowed = [&](const TMode& M) { return !Want.FixedBitCount || M.BitCount == Want.BitCount; };
    // Without FixedBitCount a different depth still counts as a match here, so 640x480 at 8 bits
    // gets 640x480 at 16.
    for (const TMode& M : Modes)
        if (M.Width == Want.Width && M.Height == Want.Height && BitsAllowed(M))
            return &M;
    if (Want.FixedSize)
        return nullptr;
    auto SameRatio = [&](const TMode& M) {
        // Cross-multiplying compares the ratios without rounding: for 1280x960 against 640x480,
        // both products are 614400. The wider type keeps large requests from overflowing.
        return static_cast<long long>(M.Width) * Want.Height == static_cast<long long>(M.Height) * Want.Width;
    };
    // A request for 700x525 gets 800x600 in the first pass. 720x480 matches no ratio in the table,
    // so the second pass picks 800x600 by size alone.
    for (bool RatioRequired : {true, false}) {
        const TMode* Larger = nullptr;
        const TMode* Largest = nullptr;
        for (const TMode& M : Modes) {
            if (!BitsAllowed(M) || (RatioRequired && !SameRatio(M)))
                continue;
            if (M.Width >= Want.Width && M.Height >= Want.Height && !Larger)
                Larger = &M;
            Largest = &M;
        }
        if (Larger)
            return Larger;
        // Nothing allowed is large enough, so the largest allowed mode serves: 1600x1200 gets
        // 1024x768.
        if (Largest)
            return Largest;
    }
    // Reached only when FixedBitCount rules out every mode, because otherwise the second pass
    // finds at least a largest one.
    return nullptr;
}

bool IsContinuation(char Byte) noexcept
{
    // UTF-8 continuation bytes have the top bits 10: A9 passes, while the lead byte C3 does not.
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

} // namespace

THeadlessHost::THeadlessHost()
{
    SetClock(&FClock);
}

THeadlessHost::~THeadlessHost()
{
    // Another clock may have been installed since, and that one must stay in place.
    if (&Clock() == &FClock)
        SetClock(nullptr);
}

// ---------------------------------------------------------------- input

void THeadlessHost::PostMouseMove(int X, int Y)
{
    // The position changes at posting time, so a press posted next uses it even before the move is
    // dispatched.
    FPointerX = X;
    FPointerY = Y;
    THostEvent E;
    E.Kind = THostEvent::TKind::MouseMove;
    E.X = X;
    E.Y = Y;
    FEvents.push_back(E);
}

void THeadlessHost::PostMouseDown(TMouseButton Button)
{
    // The window system's double-click rule: the same button again, within
    // 500 ms and 2 pixels of a press that did not itself end a double click.
    constexpr std::uint32_t DoubleClickTime = 500;
    constexpr int DoubleClickSlack = 2;
    // Three quick presses at 0, 100 and 200 ms give single, double, single, because the third
    // follows a press that ended a double click. Both limits are inclusive, and the slack applies
    // to each axis separately.
    bool Double = FHadPress && !FLastWasDouble && Button == FLastButton &&
                  FClock.Time - FLastPressTime <= DoubleClickTime &&
                  std::abs(FPointerX - FLastPressX) <= DoubleClickSlack &&
                  std::abs(FPointerY - FLastPressY) <= DoubleClickSlack;
    FHadPress = true;
    FLastWasDouble = Double;
    FLastButton = Button;
    FLastPressX = FPointerX;
    FLastPressY = FPointerY;
    FLastPressTime = FClock.Time;

    THostEvent E;
    E.Kind = THostEvent::TKind::MouseDown;
    E.Button = Button;
    E.X = FPointerX;
    E.Y = FPointerY;
    TShiftFlag Held = Button == TMouseButton::mbLeft    ? TShiftFlag::ssLeft
                      : Button == TMouseButton::mbRight ? TShiftFlag::ssRight
                                                        : TShiftFlag::ssMiddle;
    E.Shift = Double ? (Held | TShiftFlag::ssDouble) : TShiftState(Held);
    FEvents.push_back(E);
    // The release has no handler on this platform, so nothing is queued for it.
}

// Queues no typed character; a driver that wants one as well posts it with PostText.
void THeadlessHost::PostKeyDown(std::uint16_t Key, TShiftState Shift)
{
    THostEvent E;
    E.Kind = THostEvent::TKind::KeyDown;
    E.Key = Key;
    E.Shift = Shift;
    FEvents.push_back(E);
}

void THeadlessHost::PostText(const std::string& Utf8)
{
    std::size_t Pos = 0;
    while (Pos < Utf8.size()) {
        // Starting one past Pos guarantees progress even on a stray continuation byte. The bytes
        // 61 C3 A9 become two events, 61 and C3 A9.
        std::size_t End = Pos + 1;
        while (End < Utf8.size() && IsContinuation(Utf8[End]))
            ++End;
        THostEvent E;
        E.Kind = THostEvent::TKind::KeyPress;
        E.Text = Utf8.substr(Pos, End - Pos);
        FEvents.push_back(E);
        Pos = End;
    }
}

void THeadlessHost::PostClose()
{
    THostEvent E;
    E.Kind = THostEvent::TKind::Close;
    FEvents.push_back(E);
}

void THeadlessHost::PostResize(int ClientWidth, int ClientHeight)
{
    THostEvent E;
    E.Kind = THostEvent::TKind::Resized;
    E.X = ClientWidth;
    E.Y = ClientHeight;
    FEvents.push_back(E);
}

bool THeadlessHost::PollEvent(THostEvent& Event)
{
    // Loops so that a dropped resize does not look like an empty queue while later events still
    // wait.
    while (!FEvents.empty()) {
        Event = std::move(FEvents.front());
        FEvents.pop_front();
        if (Event.Kind == THostEvent::TKind::Resized) {
            // A full-screen window cannot be resized; a window takes the size
            // when the window system handles the request.
            if (FFullScreen || !FHasWindow)
                continue;
            FClientWidth = Event.X > 0 ? Event.X : 0;
            FClientHeight = Event.Y > 0 ? Event.Y : 0;
            // The event carries the clamped size on to its receiver, so it agrees with the stored
            // one.
            Event.X = FClientWidth;
            Event.Y = FClientHeight;
        }
        return true;
    }
    return false;
}

void THeadlessHost::WaitEvent(int) {}

void THeadlessHost::ShowError(const std::string&, const std::string& Text)
{
    std::fputs("error: ", stdout);
    std::fputs(Text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// --------------------------------------------------------------- window

void THeadlessHost::CreateWindow(const std::string& Caption, TFormBorderStyle Style, int ClientWidth,
                                 int ClientHeight)
{
    FHasWindow = true;
    FShown = false;
    FCaption = Caption;
    FStyle = Style;
    FClientWidth = ClientWidth;
    FClientHeight = ClientHeight;
    FLeft = 0;
    FTop = 0;
}

void THeadlessHost::DestroyWindow() noexcept
{
    // Leaves full screen first, so the size functions no longer report the mode once the window is
    // gone.
    CloseDisplay();
    FHasWindow = false;
    FShown = false;
}

void THeadlessHost::ShowWindow(bool CenterOnScreen)
{
    FShown = true;
    if (CenterOnScreen && !FFullScreen) {
        // A framed 640x480 client is 660x520 outside, which puts the window at 182, 124.
        FLeft = (DesktopWidth - OuterWidth()) / 2;
        FTop = (DesktopHeight - OuterHeight()) / 2;
    }
}

void THeadlessHost::SetClientSize(int Width, int Height)
{
    // In full screen this is only stored; ClientWidth and ClientHeight keep reporting the mode
    // until the display closes.
    FClientWidth = Width;
    FClientHeight = Height;
}

int THeadlessHost::ClientWidth() const noexcept
{
    return FFullScreen ? FModeWidth : FClientWidth;
}

int THeadlessHost::ClientHeight() const noexcept
{
    return FFullScreen ? FModeHeight : FClientHeight;
}

int THeadlessHost::OuterWidth() const noexcept
{
    // Framed is false in full screen, so the result there is exactly the mode's width.
    return ClientWidth() + (Framed() ? FrameLeft + FrameRight : 0);
}

int THeadlessHost::OuterHeight() const noexcept
{
    return ClientHeight() + (Framed() ? FrameTop + FrameBottom : 0);
}

bool THeadlessHost::GetPlacement(TWindowPlacement& Placement) const
{
    if (!FHasWindow)
        return false;
    Placement = TWindowPlacement{FLeft, FTop, FClientWidth, FClientHeight, false, false};
    return true;
}

void THeadlessHost::SetPlacement(const TWindowPlacement& Placement)
{
    if (!FHasWindow)
        return;
    FLeft = Placement.Left;
    FTop = Placement.Top;
    FClientWidth = Placement.ClientWidth;
    FClientHeight = Placement.ClientHeight;
}

// -------------------------------------------------------------- display

bool THeadlessHost::OpenDisplay(const TDisplayRequest& Request)
{
    // Closing first means that a failed open leaves no earlier display behind, and the window is
    // out of full screen.
    CloseDisplay();
    if (!FHasWindow)
        return false;
    if (Request.FullScreen) {
        const TMode* Mode = FFailMode ? nullptr : ChooseMode(Request.Mode);
        if (!Mode)
            return false;
        FFullScreen = true;
        FModeWidth = Mode->Width;
        FModeHeight = Mode->Height;
        // The window covers the screen, and keeps that size when it leaves.
        FClientWidth = Mode->Width;
        FClientHeight = Mode->Height;
        // The old position and size are overwritten and CloseDisplay does not bring them back, so
        // a caller that wants them must read the placement before opening.
        FLeft = 0;
        FTop = 0;
    }
    FDisplayOpen = true;
    FLost = false;
    return true;
}

void THeadlessHost::CloseDisplay() noexcept
{
    // The mode's size may stay stale, since it is read only while FFullScreen is set.
    FDisplayOpen = false;
    FFullScreen = false;
    FLost = false;
}

bool THeadlessHost::RestoreDisplay()
{
    if (!FDisplayOpen)
        return false;
    FLost = false;
    return true;
}

void THeadlessHost::Present(const TDirectDrawSurface&)
{
    if (!FDisplayOpen)
        return;
    FPresented = true;
    // Runs on for the host's lifetime, whereas FPresented is cleared by TakePresented, so several
    // presents between two takes report true once.
    ++FPresentCount;
}

bool THeadlessHost::TakePresented() noexcept
{
    bool Was = FPresented;
    FPresented = false;
    return Was;
}
