// The display control: its lifecycle (initialise, restore, finalise), the
// back surface and the present, over the host of the form's window.
#include "Display.h"

#include "Exceptions.h"
#include "Forms.h"
#include "Host.h"
#include "Surface.h"

#include <algorithm>

namespace {

// The palette a display starts with: the system's 20 reserved colours at
// entries 0-9 and 246-255, black between.
std::array<TRGBQuad, 256> SystemPalette()
{
    struct Entry {
        int Index;
        std::uint8_t R, G, B;
    };
    static constexpr Entry Reserved[] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
        {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},
        {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
    };
    std::array<TRGBQuad, 256> Table{};
    for (const Entry& E : Reserved)
        Table[static_cast<std::size_t>(E.Index)] = TRGBQuad{E.B, E.G, E.R, 0};
    return Table;
}

} // namespace

TDXDraw::TDXDraw(TComponent* AOwner) : TWinControl(AOwner)
{
    DefColorTable = SystemPalette();
    ColorTable = DefColorTable;
}

TDXDraw::~TDXDraw()
{
    try {
        Finalize();
    } catch (...) {
        // A handler's error cannot leave a destructor.
    }
}

IHost* TDXDraw::Host() const noexcept
{
    TCustomForm* F = Form();
    return F ? F->WindowHost() : nullptr;
}

void TDXDraw::SetSurfaceWidth(int Value)
{
    if (Value > 0)
        FSurfaceWidth = Value;
}

void TDXDraw::SetSurfaceHeight(int Value)
{
    if (Value > 0)
        FSurfaceHeight = Value;
}

void TDXDraw::RegisterNotify(IDXDrawListener* Listener)
{
    if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
        FListeners.push_back(Listener);
}

void TDXDraw::UnregisterNotify(IDXDrawListener* Listener) noexcept
{
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
}

void TDXDraw::Notify(TDXDrawNotifyType NotifyType)
{
    // A listener may unregister itself (or another) while it is told.
    std::vector<IDXDrawListener*> Listeners = FListeners;
    for (IDXDrawListener* L : Listeners)
        if (std::find(FListeners.begin(), FListeners.end(), L) != FListeners.end())
            L->DXDrawNotify(*this, NotifyType);
}

void TDXDraw::Initialize()
{
    Finalize();
    IHost* H = Host();
    if (!H)
        throw EDXDrawError("The display has no window");

    TDisplayRequest Request;
    Request.FullScreen = FOptions.Contains(TDXDrawOption::doFullScreen);
    Request.Mode = Display;
    Request.SurfaceWidth = FSurfaceWidth;
    Request.SurfaceHeight = FSurfaceHeight;
    Request.WaitVBlank = FOptions.Contains(TDXDrawOption::doWaitVBlank);
    if (!H->OpenDisplay(Request))
        throw EDXDrawError(Display.Width, Display.Height, Display.BitCount);

    try {
        if (TCustomForm* F = Form())
            F->Realign();
        int SurfaceW = FSurfaceWidth;
        int SurfaceH = FSurfaceHeight;
        if (AutoSize && Width > 0 && Height > 0) {
            SurfaceW = Width;
            SurfaceH = Height;
        }
        FSurface = std::make_unique<TDirectDrawSurface>(SurfaceW, SurfaceH);
        FSurface->SetRecorder(FRecorder);
    } catch (...) {
        FSurface.reset();
        H->CloseDisplay();
        throw;
    }
    FInitialized = true;
    FOnInitializeFired = false;
    ApplyCursor();

    Notify(TDXDrawNotifyType::dxntInitialize);
    // Marked before the handler runs: a handler that fails has still fired,
    // and the finalisation that ends this initialisation tells OnFinalize.
    FOnInitializeFired = true;
    if (OnInitialize)
        OnInitialize(this);
    Notify(TDXDrawNotifyType::dxntRestore);
}

void TDXDraw::Finalize()
{
    if (!FInitialized || FFinalizing)
        return;
    FFinalizing = true;
    bool Fire = FOnInitializeFired;
    FOnInitializeFired = false;
    // Whatever a handler does, the display ends up released.
    struct Release {
        TDXDraw& Draw;
        ~Release()
        {
            Draw.FSurface.reset();
            if (IHost* H = Draw.Host())
                H->CloseDisplay();
            Draw.FInitialized = false;
            Draw.FFinalizing = false;
        }
    } Guard{*this};
    if (Fire && OnFinalize)
        OnFinalize(this);
    Notify(TDXDrawNotifyType::dxntFinalize);
}

bool TDXDraw::CanDraw()
{
    if (!FInitialized || !FSurface)
        return false;
    IHost* H = Host();
    if (!H)
        return false;
    if (H->DisplayLost()) {
        if (!H->RestoreDisplay())
            return false;
        Notify(TDXDrawNotifyType::dxntRestore);
        UpdatePalette();
    }
    return true;
}

void TDXDraw::Flip()
{
    if (!FInitialized || !FSurface)
        return;
    if (IHost* H = Host())
        H->Present(*FSurface);
    if (FRecorder)
        FRecorder->RecordFlip();
}

void TDXDraw::UpdatePalette()
{
    // Every display this platform sets up has 16 bits per pixel, where a
    // palette has no visible effect; the tables are kept for whoever reads them.
}

void TDXDraw::SetRecorder(IDrawRecorder* Recorder) noexcept
{
    FRecorder = Recorder;
    if (FSurface)
        FSurface->SetRecorder(Recorder);
}

void TDXDraw::ApplyCursor() noexcept
{
    if (IHost* H = Host())
        H->SetCursorVisible(Cursor() != crNone);
}

void TDXDraw::SetCursor(TCursor Value)
{
    TWinControl::SetCursor(Value);
    ApplyCursor();
}

void TDXDraw::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TDXDraw::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TDXDraw::FormShown()
{
    ApplyCursor();
    if (!AutoInitialize || FAutoInitialized)
        return;
    FAutoInitialized = true;
    try {
        Initialize();
    } catch (const std::exception& E) {
        if (Application)
            Application->HandleException(E);
    }
}
