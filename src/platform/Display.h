// The display control: the 640 x 480 back surface, shown full screen or in
// the form's window, through the host's window backend or headless.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class IDrawRecorder;
class IHost;
class TDirectDrawSurface;
class TDXDraw;

enum class TDXDrawOption : unsigned {
    doFullScreen = 1, doAllowReboot = 2, doWaitVBlank = 4, doAllowPalette256 = 8,
    doStretch = 16, doCenter = 32, doHardware = 64
};

class TDXDrawOptions {
public:
    constexpr TDXDrawOptions() = default;
    constexpr TDXDrawOptions(std::initializer_list<TDXDrawOption> List)
    {
        for (TDXDrawOption O : List)
            FBits |= unsigned(O);
    }
    constexpr bool Contains(TDXDrawOption O) const { return (FBits & unsigned(O)) != 0; }
    constexpr TDXDrawOptions With(TDXDrawOption O) const { return TDXDrawOptions(FBits | unsigned(O)); }
    constexpr TDXDrawOptions Without(TDXDrawOption O) const { return TDXDrawOptions(FBits & ~unsigned(O)); }
    friend constexpr bool operator==(TDXDrawOptions, TDXDrawOptions) = default;

private:
    constexpr explicit TDXDrawOptions(unsigned Bits) : FBits(Bits) {}
    unsigned FBits = 0;
};

// The display mode asked for in full screen.
struct TDXDrawDisplay {
    int Width = 640;
    int Height = 480;
    int BitCount = 8;
    bool FixedBitCount = true;
    bool FixedRatio = true;
    bool FixedSize = false;
};

enum class TDXDrawNotifyType { dxntInitialize, dxntFinalize, dxntRestore };

// Components bound to a display (the image list, the sprite engine) hear of
// its initialisation (the surface exists), its restore (pictures' surfaces are
// to be built) and its finalisation (surfaces are going away).
class IDXDrawListener {
public:
    virtual ~IDXDrawListener() = default;
    virtual void DXDrawNotify(TDXDraw& Sender, TDXDrawNotifyType NotifyType) = 0;
};

class TDXDraw : public TWinControl {
public:
    explicit TDXDraw(TComponent* AOwner);
    ~TDXDraw() override;

    bool AutoInitialize = true;
    bool AutoSize = true;
    TDXDrawDisplay Display;

    TDXDrawOptions Options() const noexcept { return FOptions; }
    // While the display is finalised, a new set takes effect at the next
    // initialisation.
    void SetOptions(TDXDrawOptions Value) noexcept { FOptions = Value; }

    // Kept across every finalisation and initialisation.
    int SurfaceWidth() const noexcept { return FSurfaceWidth; }
    int SurfaceHeight() const noexcept { return FSurfaceHeight; }
    void SetSurfaceWidth(int Value);
    void SetSurfaceHeight(int Value);

    // Finalises first; then sets up full screen or the window for Options,
    // creates the back surface, tells the listeners (dxntInitialize), fires
    // OnInitialize, then has the pictures' surfaces built (dxntRestore).
    // Failure raises EDXDrawError and leaves the display finalised.
    void Initialize();
    // Fires OnFinalize only when it ends an initialisation whose OnInitialize
    // fired; tells the listeners (dxntFinalize) and releases the display.
    void Finalize();
    bool Initialized() const noexcept { return FInitialized; }
    // True only when initialised with surfaces that exist and are not lost;
    // lost surfaces are restored once (dxntRestore) and the result answers.
    bool CanDraw();

    // The back surface; nullptr while finalised.
    TDirectDrawSurface* Surface() const noexcept { return FSurface.get(); }
    // Presents the back surface as the options say (stretched, after vsync).
    void Flip();

    // Receives the drawing of every back surface the display creates (the
    // current one included) and each flip; nullptr records nothing.
    void SetRecorder(IDrawRecorder* Recorder) noexcept;
    IDrawRecorder* Recorder() const noexcept { return FRecorder; }

    std::array<TRGBQuad, 256> ColorTable{};
    std::array<TRGBQuad, 256> DefColorTable{};
    // On an initialised display, loads ColorTable into the palette; else nothing.
    void UpdatePalette();

    TNotifyEvent OnInitialize;
    TNotifyEvent OnFinalize;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;

    void RegisterNotify(IDXDrawListener* Listener);
    void UnregisterNotify(IDXDrawListener* Listener) noexcept;

    // -1 (crNone) hides the system pointer over the display; any other value
    // shows it.
    void SetCursor(TCursor Value) override;
    // OnMouseMove and OnMouseDown, in the control's client pixels.
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // With AutoInitialize, the first showing of the form initialises the
    // display; a failure goes to the application's default handling.
    void FormShown() override;

private:
    IHost* Host() const noexcept;
    void Notify(TDXDrawNotifyType NotifyType);
    void ApplyCursor() noexcept;
    TDXDrawOptions FOptions{TDXDrawOption::doAllowReboot, TDXDrawOption::doWaitVBlank,
                            TDXDrawOption::doCenter};
    int FSurfaceWidth = 640;
    int FSurfaceHeight = 480;
    bool FInitialized = false;
    bool FOnInitializeFired = false;
    bool FAutoInitialized = false;
    bool FFinalizing = false;
    std::unique_ptr<TDirectDrawSurface> FSurface;
    IDrawRecorder* FRecorder = nullptr;
    std::vector<IDXDrawListener*> FListeners;
};
