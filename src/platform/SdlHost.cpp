// The SDL host: the main form's window, the emulated full-screen mode, the
// stretched present of the back surface with the form's controls over it,
// and the translation of SDL's input.
#include "Exceptions.h"
#include "Host.h"
#include "Surface.h"
#include "internal/HostGeometry.h"
#include "internal/Paint.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// The Windows virtual-key code of an SDL key; 0 for keys without one.
std::uint16_t VirtualKeyOf(const SDL_Keysym& Key)
{
    SDL_Keycode K = Key.sym;
    if (K >= SDLK_a && K <= SDLK_z)
        return static_cast<std::uint16_t>('A' + (K - SDLK_a));
    if (K >= SDLK_0 && K <= SDLK_9)
        return static_cast<std::uint16_t>('0' + (K - SDLK_0));
    if (K >= SDLK_F1 && K <= SDLK_F12)
        return static_cast<std::uint16_t>(VK::F1 + (K - SDLK_F1));
    if (K >= SDLK_KP_1 && K <= SDLK_KP_9)
        return static_cast<std::uint16_t>(VK::Numpad0 + 1 + (K - SDLK_KP_1));
    switch (K) {
    case SDLK_BACKSPACE: return VK::Back;
    case SDLK_TAB: return VK::Tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return VK::Return;
    case SDLK_ESCAPE: return VK::Escape;
    case SDLK_SPACE: return VK::Space;
    case SDLK_PAGEUP: return VK::Prior;
    case SDLK_PAGEDOWN: return VK::Next;
    case SDLK_END: return VK::End;
    case SDLK_HOME: return VK::Home;
    case SDLK_LEFT: return VK::Left;
    case SDLK_UP: return VK::Up;
    case SDLK_RIGHT: return VK::Right;
    case SDLK_DOWN: return VK::Down;
    case SDLK_PRINTSCREEN: return VK::Snapshot;
    case SDLK_INSERT: return VK::Insert;
    case SDLK_DELETE: return VK::Delete;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK::Control;
    case SDLK_LALT: case SDLK_RALT: return VK::Menu;
    case SDLK_PAUSE: return VK::Pause;
    case SDLK_CAPSLOCK: return VK::Capital;
    case SDLK_LGUI: return VK::LWin;
    case SDLK_RGUI: return VK::RWin;
    case SDLK_APPLICATION: return VK::Apps;
    case SDLK_KP_0: return VK::Numpad0;
    case SDLK_KP_MULTIPLY: return VK::Multiply;
    case SDLK_KP_PLUS: return VK::Add;
    case SDLK_KP_MINUS: return VK::Subtract;
    case SDLK_KP_PERIOD: return VK::Decimal;
    case SDLK_KP_DIVIDE: return VK::Divide;
    case SDLK_NUMLOCKCLEAR: return VK::NumLock;
    case SDLK_SCROLLLOCK: return VK::Scroll;
    default: break;
    }
    // Letters, digits and punctuation of other layouts (Cyrillic ones have no
    // Latin key codes) go by the key's position, as the US layout names it.
    SDL_Scancode S = Key.scancode;
    if (S >= SDL_SCANCODE_A && S <= SDL_SCANCODE_Z)
        return static_cast<std::uint16_t>('A' + (S - SDL_SCANCODE_A));
    if (S >= SDL_SCANCODE_1 && S <= SDL_SCANCODE_9)
        return static_cast<std::uint16_t>('1' + (S - SDL_SCANCODE_1));
    switch (S) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
    }
}

TShiftState ShiftOfModifiers(Uint16 Mod)
{
    TShiftState Shift;
    if (Mod & KMOD_SHIFT) Shift = Shift | TShiftFlag::ssShift;
    if (Mod & KMOD_ALT) Shift = Shift | TShiftFlag::ssAlt;
    if (Mod & KMOD_CTRL) Shift = Shift | TShiftFlag::ssCtrl;
    return Shift;
}

TShiftState ShiftOfButtons(Uint32 Buttons)
{
    TShiftState Shift;
    if (Buttons & SDL_BUTTON_LMASK) Shift = Shift | TShiftFlag::ssLeft;
    if (Buttons & SDL_BUTTON_RMASK) Shift = Shift | TShiftFlag::ssRight;
    if (Buttons & SDL_BUTTON_MMASK) Shift = Shift | TShiftFlag::ssMiddle;
    return Shift;
}

bool IsContinuation(char Byte) noexcept
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

class TSdlHost final : public IHost {
public:
    TSdlHost() = default;
    ~TSdlHost() override
    {
        DestroyWindow();
        if (FVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    TSdlHost(const TSdlHost&) = delete;
    TSdlHost& operator=(const TSdlHost&) = delete;

    void CreateWindow(const std::string& Caption, TFormBorderStyle Style, int ClientWidth,
                      int ClientHeight) override;
    void DestroyWindow() noexcept override;
    void ShowWindow(bool CenterOnScreen) override;
    void HideWindow() override
    {
        if (FWindow)
            SDL_HideWindow(FWindow);
    }
    void SetCaption(const std::string& Caption) override
    {
        if (FWindow)
            SDL_SetWindowTitle(FWindow, Caption.c_str());
    }
    void SetBorderStyle(TFormBorderStyle Style) override;
    void SetClientSize(int Width, int Height) override;
    int ClientWidth() const noexcept override;
    int ClientHeight() const noexcept override;
    int OuterWidth() const noexcept override;
    int OuterHeight() const noexcept override;
    bool GetPlacement(TWindowPlacement& Placement) const override;
    void SetPlacement(const TWindowPlacement& Placement) override;
    void SetCursorVisible(bool Visible) override;
    bool Active() const noexcept override { return FActive; }
    bool OpenDisplay(const TDisplayRequest& Request) override;
    void CloseDisplay() noexcept override;
    bool DisplayLost() const noexcept override { return FDisplayOpen && FLost != TLoss::None; }
    bool RestoreDisplay() override;
    void Present(const TDirectDrawSurface& Surface) override;
    bool TakePresented() noexcept override
    {
        bool Was = FPresented;
        FPresented = false;
        return Was;
    }
    bool PollEvent(THostEvent& Event) override;
    void WaitEvent(int TimeoutMs) override;
    void ShowError(const std::string& Caption, const std::string& Text) override;
    void SetPaintedForm(TCustomForm* Form) noexcept override;
    int Repaint() override;

private:
    enum class TLoss { None, Targets, Device };

    void ApplyFrame() noexcept;
    bool EnsureRenderer();
    void DestroyRenderer() noexcept;
    // Copies the texture into the window (the virtual screen's place in full
    // screen), the controls' texture over it, and presents it.
    void RenderFrame() noexcept;
    // Paints the form's visible controls afresh and uploads them when they
    // look different from what the controls' texture holds; returns whether
    // the window has to show them anew.
    bool UpdateControls() noexcept;
    void DestroyControlsTexture() noexcept;
    // Whether a focused edit box shows, so that its caret blinks.
    bool CaretBlinking() const noexcept;
    // Text input runs while an edit box has the keyboard focus.
    void SyncTextInput() noexcept;
    void Pace() noexcept;
    // A window point in the form's client pixels.
    TPoint ToClient(int X, int Y) const noexcept;
    struct TBorders {
        int Top = 0, Left = 0, Bottom = 0, Right = 0;
    };
    TBorders Borders() const noexcept;

    bool FVideo = false;
    SDL_Window* FWindow = nullptr;
    SDL_Renderer* FRenderer = nullptr;
    SDL_Texture* FTexture = nullptr;
    int FTextureWidth = 0;
    int FTextureHeight = 0;
    TFormBorderStyle FStyle = TFormBorderStyle::bsSizeable;
    // The client size in a window; what the window gets back after full screen.
    int FClientWidth = 0;
    int FClientHeight = 0;
    bool FFullScreen = false;
    int FModeWidth = 0;
    int FModeHeight = 0;
    bool FDisplayOpen = false;
    bool FWaitVBlank = true;
    // Whether presents are held to the refresh by the renderer; when they
    // come back much faster than the refresh, the host paces them itself.
    bool FVsyncHolds = false;
    int FQuickPresents = 0;
    Uint64 FLastPresent = 0;
    Uint64 FNextPresent = 0;
    TLoss FLost = TLoss::None;
    bool FPresented = false;
    bool FCursorVisible = true;
    bool FActive = true;
    std::deque<THostEvent> FPending;

    // The controls painted over the display: the form, their bounds in its
    // client pixels, the surface they are painted on and the texture that
    // shows them (with what it holds, to tell whether anything changed).
    TCustomForm* FForm = nullptr;
    TRect FControlsRect{0, 0, 0, 0};
    SDL_Surface* FControlsSurface = nullptr;
    SDL_Texture* FControlsTexture = nullptr;
    std::vector<std::uint32_t> FControlsShown;
    // The caret blinks from this moment on (input restarts it).
    Uint32 FCaretStart = 0;
    // The window must be drawn again (exposed, resized).
    bool FNeedsRender = false;
};

// The video drivers to try, in order: X11 where an X display is set, then
// Wayland where a compositor may be reached. Wayland is not probed without
// one, since its client library complains on the console when it fails.
std::string WindowSystemDrivers()
{
    auto Set = [](const char* Name) {
        const char* Value = std::getenv(Name);
        return Value && *Value;
    };
    std::string Drivers;
    if (Set("DISPLAY"))
        Drivers = "x11";
    if (Set("WAYLAND_DISPLAY") || Set("XDG_RUNTIME_DIR"))
        Drivers += Drivers.empty() ? "wayland" : ",wayland";
    return Drivers;
}

void TSdlHost::CreateWindow(const std::string& Caption, TFormBorderStyle Style, int ClientWidth, int ClientHeight)
{
    if (FWindow)
        return;
    if (!FVideo) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The emulated full screen is a desktop window: losing the focus to a
        // message box or another program must not minimise it.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Only a real window system will do: left to itself SDL falls back to
        // drivers that draw nowhere, and the game would run unseen. An
        // SDL_VIDEODRIVER set by the user still wins over this.
        const char* Chosen = std::getenv("SDL_VIDEODRIVER");
        if (!Chosen || !*Chosen) {
            const std::string Drivers = WindowSystemDrivers();
            if (Drivers.empty())
                throw Exception("Cannot open the window: neither DISPLAY nor WAYLAND_DISPLAY is set");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, Drivers.c_str());
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
        FVideo = true;
    }
    FStyle = Style;
    FClientWidth = ClientWidth > 0 ? ClientWidth : 1;
    FClientHeight = ClientHeight > 0 ? ClientHeight : 1;
    Uint32 Flags = SDL_WINDOW_HIDDEN;
    if (Style == TFormBorderStyle::bsNone)
        Flags |= SDL_WINDOW_BORDERLESS;
    else
        Flags |= SDL_WINDOW_RESIZABLE;
    FWindow = SDL_CreateWindow(Caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, FClientWidth,
                               FClientHeight, Flags);
    if (!FWindow)
        throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
    // The renderer lives as long as the window. Made now, while the window is
    // hidden: an OpenGL renderer rebuilds the window it is given, which must
    // not happen on the way into full screen. Should it fail here, the
    // display's initialisation tries again and reports the reason.
    EnsureRenderer();
}

void TSdlHost::DestroyWindow() noexcept
{
    CloseDisplay();
    DestroyRenderer();
    if (FControlsSurface) {
        SDL_FreeSurface(FControlsSurface);
        FControlsSurface = nullptr;
    }
    FControlsRect = TRect{0, 0, 0, 0};
    if (FWindow) {
        SDL_DestroyWindow(FWindow);
        FWindow = nullptr;
    }
    FPending.clear();
}

void TSdlHost::ShowWindow(bool CenterOnScreen)
{
    if (!FWindow)
        return;
    if (CenterOnScreen && !FFullScreen)
        SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(FWindow);
    SDL_RaiseWindow(FWindow);
}

void TSdlHost::ApplyFrame() noexcept
{
    // SDL leaves the frame alone while the window is full screen; it is
    // applied again on the way out.
    if (!FWindow || FFullScreen)
        return;
    bool Framed = FStyle == TFormBorderStyle::bsSizeable;
    SDL_SetWindowBordered(FWindow, Framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(FWindow, Framed ? SDL_TRUE : SDL_FALSE);
}

void TSdlHost::SetBorderStyle(TFormBorderStyle Style)
{
    FStyle = Style;
    ApplyFrame();
}

void TSdlHost::SetClientSize(int Width, int Height)
{
    FClientWidth = Width > 0 ? Width : 1;
    FClientHeight = Height > 0 ? Height : 1;
    if (FWindow && !FFullScreen)
        SDL_SetWindowSize(FWindow, FClientWidth, FClientHeight);
}

int TSdlHost::ClientWidth() const noexcept
{
    if (FFullScreen)
        return FModeWidth;
    int W = FClientWidth, H = FClientHeight;
    if (FWindow)
        SDL_GetWindowSize(FWindow, &W, &H);
    return W;
}

int TSdlHost::ClientHeight() const noexcept
{
    if (FFullScreen)
        return FModeHeight;
    int W = FClientWidth, H = FClientHeight;
    if (FWindow)
        SDL_GetWindowSize(FWindow, &W, &H);
    return H;
}

TSdlHost::TBorders TSdlHost::Borders() const noexcept
{
    TBorders B;
    // Without a window manager there is no frame, and SDL says so by failing.
    if (!FWindow || FFullScreen || SDL_GetWindowBordersSize(FWindow, &B.Top, &B.Left, &B.Bottom, &B.Right) != 0)
        return TBorders{};
    return B;
}

int TSdlHost::OuterWidth() const noexcept
{
    TBorders B = Borders();
    return ClientWidth() + B.Left + B.Right;
}

int TSdlHost::OuterHeight() const noexcept
{
    TBorders B = Borders();
    return ClientHeight() + B.Top + B.Bottom;
}

bool TSdlHost::GetPlacement(TWindowPlacement& Placement) const
{
    if (!FWindow || FFullScreen)
        return false;
    Uint32 Flags = SDL_GetWindowFlags(FWindow);
    Placement.Maximized = (Flags & SDL_WINDOW_MAXIMIZED) != 0;
    Placement.Minimized = (Flags & SDL_WINDOW_MINIMIZED) != 0;
    SDL_GetWindowPosition(FWindow, &Placement.Left, &Placement.Top);
    SDL_GetWindowSize(FWindow, &Placement.ClientWidth, &Placement.ClientHeight);
    return true;
}

void TSdlHost::SetPlacement(const TWindowPlacement& Placement)
{
    FClientWidth = Placement.ClientWidth > 0 ? Placement.ClientWidth : 1;
    FClientHeight = Placement.ClientHeight > 0 ? Placement.ClientHeight : 1;
    if (!FWindow || FFullScreen)
        return;
    SDL_RestoreWindow(FWindow);
    SDL_SetWindowSize(FWindow, FClientWidth, FClientHeight);
    SDL_SetWindowPosition(FWindow, Placement.Left, Placement.Top);
    if (Placement.Maximized)
        SDL_MaximizeWindow(FWindow);
    else if (Placement.Minimized)
        SDL_MinimizeWindow(FWindow);
}

void TSdlHost::SetCursorVisible(bool Visible)
{
    FCursorVisible = Visible;
    // SDL's cursor state holds only over SDL's own windows.
    if (FVideo)
        SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}

bool TSdlHost::EnsureRenderer()
{
    if (FRenderer)
        return true;
    // Accelerated with vsync where there is one; else whatever renders.
    const Uint32 Attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_PRESENTVSYNC, 0,
                               SDL_RENDERER_SOFTWARE};
    for (Uint32 Flags : Attempts) {
        FRenderer = SDL_CreateRenderer(FWindow, -1, Flags);
        if (FRenderer)
            break;
    }
    if (!FRenderer)
        return false;
    SDL_RendererInfo Info;
    FVsyncHolds = SDL_GetRendererInfo(FRenderer, &Info) == 0 && (Info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    FQuickPresents = 0;
    return true;
}

void TSdlHost::DestroyRenderer() noexcept
{
    DestroyControlsTexture();
    if (FTexture) {
        SDL_DestroyTexture(FTexture);
        FTexture = nullptr;
    }
    if (FRenderer) {
        SDL_DestroyRenderer(FRenderer);
        FRenderer = nullptr;
    }
}

bool TSdlHost::OpenDisplay(const TDisplayRequest& Request)
{
    CloseDisplay();
    if (!FWindow)
        return false;
    if (Request.FullScreen) {
        // Every mode is emulated: a desktop full-screen window shows a virtual
        // screen of the mode's size. Only its depth is fixed, at 16 bits.
        if (Request.Mode.FixedBitCount && Request.Mode.BitCount != 16)
            return false;
        if (Request.Mode.Width <= 0 || Request.Mode.Height <= 0)
            return false;
        // The window first covers its display as a plain window: without a
        // window manager the full-screen request alone moves nothing.
        SDL_Rect Bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(FWindow), &Bounds) == 0) {
            SDL_SetWindowPosition(FWindow, Bounds.x, Bounds.y);
            SDL_SetWindowSize(FWindow, Bounds.w, Bounds.h);
        }
        if (SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            SDL_SetWindowSize(FWindow, FClientWidth, FClientHeight);
            return false;
        }
        SDL_RaiseWindow(FWindow);
        FFullScreen = true;
        FModeWidth = Request.Mode.Width;
        FModeHeight = Request.Mode.Height;
        // The window returns from full screen with the mode's size.
        FClientWidth = FModeWidth;
        FClientHeight = FModeHeight;
    }
    if (!EnsureRenderer()) {
        std::string Reason = SDL_GetError();
        CloseDisplay();
        throw EDXDrawError(Reason.empty() ? std::string("No renderer is available") : Reason);
    }
    FWaitVBlank = Request.WaitVBlank;
    if (SDL_RenderSetVSync(FRenderer, FWaitVBlank ? 1 : 0) == 0 && FWaitVBlank) {
        SDL_RendererInfo Info;
        FVsyncHolds = SDL_GetRendererInfo(FRenderer, &Info) == 0 && (Info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    } else {
        FVsyncHolds = false;
    }
    FQuickPresents = 0;
    FDisplayOpen = true;
    FLost = TLoss::None;
    FNextPresent = 0;
    SDL_ShowCursor(FCursorVisible ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void TSdlHost::CloseDisplay() noexcept
{
    DestroyControlsTexture();
    if (FTexture) {
        SDL_DestroyTexture(FTexture);
        FTexture = nullptr;
    }
    FDisplayOpen = false;
    if (FFullScreen && FWindow) {
        SDL_SetWindowFullscreen(FWindow, 0);
        FFullScreen = false;
        ApplyFrame();
        // Without a window manager SDL would keep the full-screen size.
        SDL_SetWindowSize(FWindow, FClientWidth, FClientHeight);
    }
    FFullScreen = false;
}

bool TSdlHost::RestoreDisplay()
{
    if (!FDisplayOpen)
        return false;
    if (FLost == TLoss::Device) {
        DestroyRenderer();
    } else {
        DestroyControlsTexture();
        if (FTexture) {
            SDL_DestroyTexture(FTexture);
            FTexture = nullptr;
        }
    }
    if (!EnsureRenderer())
        return false;
    FLost = TLoss::None;
    return true;
}

void TSdlHost::Present(const TDirectDrawSurface& Surface)
{
    if (!FDisplayOpen || !FRenderer)
        return;
    auto* Source = static_cast<SDL_Surface*>(Surface.Handle());
    if (!FTexture || FTextureWidth != Source->w || FTextureHeight != Source->h) {
        if (FTexture)
            SDL_DestroyTexture(FTexture);
        FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, Source->w,
                                     Source->h);
        if (!FTexture)
            throw EDXDrawError(SDL_GetError());
        SDL_SetTextureScaleMode(FTexture, SDL_ScaleModeLinear);
        FTextureWidth = Source->w;
        FTextureHeight = Source->h;
    }
    bool Locked = SDL_MUSTLOCK(Source) && SDL_LockSurface(Source) == 0;
    SDL_UpdateTexture(FTexture, nullptr, Source->pixels, Source->pitch);
    if (Locked)
        SDL_UnlockSurface(Source);
    UpdateControls();
    RenderFrame();
    FNeedsRender = false;
    Pace();
    FPresented = true;
}

void TSdlHost::RenderFrame() noexcept
{
    if (!FRenderer || !FTexture)
        return;
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
    SDL_RenderClear(FRenderer);
    const bool Controls = FControlsTexture && FControlsRect.Width() > 0 && FControlsRect.Height() > 0;
    if (FFullScreen) {
        int W = 0, H = 0;
        SDL_GetRendererOutputSize(FRenderer, &W, &H);
        TRect Fit = HostGeometry::FitRect(W, H, FModeWidth, FModeHeight);
        SDL_Rect Dest{Fit.Left, Fit.Top, Fit.Width(), Fit.Height()};
        SDL_RenderCopy(FRenderer, FTexture, nullptr, &Dest);
        if (Controls && FModeWidth > 0 && FModeHeight > 0) {
            // The controls stand in the virtual screen's pixels and scale
            // with it: both edges of their rectangle map as the screen does.
            auto MapX = [&](int X) {
                return Fit.Left + static_cast<int>(static_cast<long long>(X) * Fit.Width() / FModeWidth);
            };
            auto MapY = [&](int Y) {
                return Fit.Top + static_cast<int>(static_cast<long long>(Y) * Fit.Height() / FModeHeight);
            };
            int Left = MapX(FControlsRect.Left), Top = MapY(FControlsRect.Top);
            SDL_Rect Over{Left, Top, MapX(FControlsRect.Right) - Left, MapY(FControlsRect.Bottom) - Top};
            SDL_RenderCopy(FRenderer, FControlsTexture, nullptr, &Over);
        }
    } else {
        SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
        // In a window the controls keep their client pixels, one to one,
        // whatever the stretch of the surface.
        if (Controls) {
            SDL_Rect Over{FControlsRect.Left, FControlsRect.Top, FControlsRect.Width(), FControlsRect.Height()};
            SDL_RenderCopy(FRenderer, FControlsTexture, nullptr, &Over);
        }
    }
    SDL_RenderPresent(FRenderer);
}

void TSdlHost::DestroyControlsTexture() noexcept
{
    if (FControlsTexture) {
        SDL_DestroyTexture(FControlsTexture);
        FControlsTexture = nullptr;
    }
    FControlsShown.clear();
}

bool TSdlHost::UpdateControls() noexcept
{
    TRect Bounds{0, 0, 0, 0};
    if (FForm && FRenderer) {
        Bounds = Paint::OverlayBounds(*FForm);
        // Only what lies inside the client area can show.
        Bounds.Left = std::max(Bounds.Left, 0);
        Bounds.Top = std::max(Bounds.Top, 0);
        Bounds.Right = std::min(Bounds.Right, ClientWidth());
        Bounds.Bottom = std::min(Bounds.Bottom, ClientHeight());
    }
    if (Bounds.Width() <= 0 || Bounds.Height() <= 0) {
        bool Had = FControlsRect.Width() > 0 && FControlsRect.Height() > 0;
        FControlsRect = TRect{0, 0, 0, 0};
        return Had;
    }
    const bool Moved = Bounds.Left != FControlsRect.Left || Bounds.Top != FControlsRect.Top ||
                       Bounds.Right != FControlsRect.Right || Bounds.Bottom != FControlsRect.Bottom;
    if (!FControlsSurface || FControlsSurface->w != Bounds.Width() || FControlsSurface->h != Bounds.Height()) {
        if (FControlsSurface)
            SDL_FreeSurface(FControlsSurface);
        FControlsSurface =
            SDL_CreateRGBSurfaceWithFormat(0, Bounds.Width(), Bounds.Height(), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!FControlsSurface) {
            FControlsRect = TRect{0, 0, 0, 0};
            return true;
        }
    }
    // Transparent where no control is, so the frame shows between them.
    SDL_FillRect(FControlsSurface, nullptr, 0);
    bool CaretOn = Paint::CaretPhaseOn(SDL_GetTicks() - FCaretStart);
    try {
        Paint::PaintForm(*FForm, FControlsSurface, Bounds.Left, Bounds.Top, CaretOn);
    } catch (...) {
        // Text that cannot be rendered leaves what could be painted.
    }
    const std::size_t Count = static_cast<std::size_t>(Bounds.Width()) * static_cast<std::size_t>(Bounds.Height());
    std::vector<std::uint32_t> Pixels(Count);
    for (int Y = 0; Y < Bounds.Height(); ++Y)
        std::memcpy(Pixels.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Bounds.Width()),
                    static_cast<const std::uint8_t*>(FControlsSurface->pixels) + Y * FControlsSurface->pitch,
                    static_cast<std::size_t>(Bounds.Width()) * sizeof(std::uint32_t));
    if (!Moved && FControlsTexture && Pixels == FControlsShown)
        return false;

    int TextureW = 0, TextureH = 0;
    if (FControlsTexture)
        SDL_QueryTexture(FControlsTexture, nullptr, nullptr, &TextureW, &TextureH);
    if (!FControlsTexture || TextureW != Bounds.Width() || TextureH != Bounds.Height()) {
        DestroyControlsTexture();
        FControlsTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             Bounds.Width(), Bounds.Height());
        if (!FControlsTexture) {
            FControlsRect = TRect{0, 0, 0, 0};
            return true;
        }
        SDL_SetTextureBlendMode(FControlsTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(FControlsTexture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(FControlsTexture, nullptr, Pixels.data(), Bounds.Width() * static_cast<int>(sizeof(std::uint32_t)));
    FControlsShown = std::move(Pixels);
    FControlsRect = Bounds;
    return true;
}

bool TSdlHost::CaretBlinking() const noexcept
{
    if (!FForm)
        return false;
    auto* Edit = dynamic_cast<const TEdit*>(FForm->ActiveControl());
    return Edit && Edit->Showing();
}

void TSdlHost::SyncTextInput() noexcept
{
    if (!FVideo)
        return;
    bool Want = CaretBlinking();
    if (Want != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void TSdlHost::SetPaintedForm(TCustomForm* Form) noexcept
{
    FForm = Form;
    FControlsRect = TRect{0, 0, 0, 0};
    FControlsShown.clear();
    SyncTextInput();
}

int TSdlHost::Repaint()
{
    SyncTextInput();
    if (!FDisplayOpen || !FRenderer)
        return -1;
    bool Changed = UpdateControls();
    if (Changed || FNeedsRender) {
        RenderFrame();
        FNeedsRender = false;
    }
    if (!CaretBlinking())
        return -1;
    Uint32 Elapsed = SDL_GetTicks() - FCaretStart;
    return static_cast<int>(Paint::CaretBlinkMs - Elapsed % Paint::CaretBlinkMs);
}

void TSdlHost::Pace() noexcept
{
    int Refresh = 60;
    SDL_DisplayMode Mode;
    if (FWindow && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(FWindow), &Mode) == 0 && Mode.refresh_rate > 0)
        Refresh = Mode.refresh_rate;
    const Uint64 Frequency = SDL_GetPerformanceFrequency();
    const Uint64 Period = Frequency / static_cast<Uint64>(Refresh);
    Uint64 Now = SDL_GetPerformanceCounter();

    if (FVsyncHolds) {
        // Trust the renderer until presents keep returning in under half a
        // refresh: then its vsync is not real (a software renderer).
        bool Quick = FLastPresent != 0 && Now - FLastPresent < Period / 2;
        FQuickPresents = Quick ? FQuickPresents + 1 : 0;
        FLastPresent = Now;
        if (FQuickPresents < 8)
            return;
        FVsyncHolds = false;
        FNextPresent = 0;
    }
    if (FNextPresent == 0 || Now > FNextPresent + Period)
        FNextPresent = Now;
    FNextPresent += Period;
    if (Now < FNextPresent) {
        Uint64 WaitMs = (FNextPresent - Now) * 1000 / Frequency;
        if (WaitMs > 0)
            SDL_Delay(static_cast<Uint32>(WaitMs));
    }
    FLastPresent = SDL_GetPerformanceCounter();
}

TPoint TSdlHost::ToClient(int X, int Y) const noexcept
{
    if (!FFullScreen || !FWindow)
        return TPoint{X, Y};
    int W = 0, H = 0;
    SDL_GetWindowSize(FWindow, &W, &H);
    TRect Fit = HostGeometry::FitRect(W, H, FModeWidth, FModeHeight);
    return HostGeometry::AreaToVirtual(Fit, FModeWidth, FModeHeight, X, Y);
}

bool TSdlHost::PollEvent(THostEvent& Event)
{
    if (!FPending.empty()) {
        Event = std::move(FPending.front());
        FPending.pop_front();
        return true;
    }
    if (!FVideo)
        return false;
    // A control that took or lost the focus in the last event's handler
    // decides whether the next keys also type text.
    SyncTextInput();
    SDL_Event E;
    while (SDL_PollEvent(&E)) {
        Event = THostEvent{};
        switch (E.type) {
        case SDL_QUIT:
            Event.Kind = THostEvent::TKind::Close;
            return true;
        case SDL_WINDOWEVENT:
            switch (E.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                Event.Kind = THostEvent::TKind::Close;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                FNeedsRender = true;
                if (FFullScreen)
                    break;
                FClientWidth = E.window.data1;
                FClientHeight = E.window.data2;
                Event.Kind = THostEvent::TKind::Resized;
                Event.X = FClientWidth;
                Event.Y = FClientHeight;
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window shows the last presented frame again.
                if (FDisplayOpen)
                    RenderFrame();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: FActive = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: FActive = false; break;
            case SDL_WINDOWEVENT_ENTER: SDL_ShowCursor(FCursorVisible ? SDL_ENABLE : SDL_DISABLE); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN: {
            // Typing shows the caret at once and restarts its blink.
            FCaretStart = SDL_GetTicks();
            std::uint16_t Key = VirtualKeyOf(E.key.keysym);
            if (Key == 0)
                break;
            Event.Kind = THostEvent::TKind::KeyDown;
            Event.Key = Key;
            Event.Shift = ShiftOfModifiers(E.key.keysym.mod);
            return true;
        }
        case SDL_TEXTINPUT: {
            FCaretStart = SDL_GetTicks();
            // One key press per character.
            const std::string Text = E.text.text;
            std::size_t Pos = 0;
            while (Pos < Text.size()) {
                std::size_t End = Pos + 1;
                while (End < Text.size() && IsContinuation(Text[End]))
                    ++End;
                THostEvent Char;
                Char.Kind = THostEvent::TKind::KeyPress;
                Char.Text = Text.substr(Pos, End - Pos);
                FPending.push_back(std::move(Char));
                Pos = End;
            }
            if (FPending.empty())
                break;
            Event = std::move(FPending.front());
            FPending.pop_front();
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (E.motion.which == SDL_TOUCH_MOUSEID)
                break;
            TPoint P = ToClient(E.motion.x, E.motion.y);
            Event.Kind = THostEvent::TKind::MouseMove;
            Event.X = P.X;
            Event.Y = P.Y;
            Event.Shift = ShiftOfModifiers(static_cast<Uint16>(SDL_GetModState())) | ShiftOfButtons(E.motion.state);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN: {
            TShiftFlag Held;
            switch (E.button.button) {
            case SDL_BUTTON_LEFT: Event.Button = TMouseButton::mbLeft; Held = TShiftFlag::ssLeft; break;
            case SDL_BUTTON_RIGHT: Event.Button = TMouseButton::mbRight; Held = TShiftFlag::ssRight; break;
            case SDL_BUTTON_MIDDLE: Event.Button = TMouseButton::mbMiddle; Held = TShiftFlag::ssMiddle; break;
            default: continue;
            }
            FCaretStart = SDL_GetTicks();
            TPoint P = ToClient(E.button.x, E.button.y);
            Event.Kind = THostEvent::TKind::MouseDown;
            Event.X = P.X;
            Event.Y = P.Y;
            Event.Shift = ShiftOfModifiers(static_cast<Uint16>(SDL_GetModState())) | TShiftState(Held);
            // Every second press of a run of clicks is a double click.
            if (E.button.clicks >= 2 && E.button.clicks % 2 == 0)
                Event.Shift = Event.Shift | TShiftFlag::ssDouble;
            return true;
        }
        case SDL_RENDER_TARGETS_RESET:
            if (FLost == TLoss::None)
                FLost = TLoss::Targets;
            break;
        case SDL_RENDER_DEVICE_RESET:
            FLost = TLoss::Device;
            break;
        default:
            break;
        }
    }
    return false;
}

void TSdlHost::WaitEvent(int TimeoutMs)
{
    if (!FPending.empty())
        return;
    if (!FVideo) {
        SDL_Delay(static_cast<Uint32>(TimeoutMs > 0 ? TimeoutMs : 0));
        return;
    }
    SDL_WaitEventTimeout(nullptr, TimeoutMs);
}

void TSdlHost::ShowError(const std::string& Caption, const std::string& Text)
{
    std::fprintf(stderr, "%s\n", Text.c_str());
    std::fflush(stderr);
    // The pointer must show over the box's window while the box is up.
    if (FVideo)
        SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Caption.c_str(), Text.c_str(), FWindow);
    if (FVideo)
        SDL_ShowCursor(FCursorVisible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

std::unique_ptr<IHost> CreateSdlHost()
{
    return std::make_unique<TSdlHost>();
}
