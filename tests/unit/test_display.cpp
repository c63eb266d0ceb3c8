// Unit tests of the display control on the headless host: its lifecycle, the
// full-screen switch, outer sizes, surfaces, recording, mouse events, and the
// geometry of the emulated full screen.
#include "HeadlessApp.h"

#include "Exceptions.h"
#include "Surface.h"
#include "internal/HostGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the notifications into the form's log, beside its handlers.
struct TListener final : IDXDrawListener {
    void DXDrawNotify(TDXDraw& Sender, TDXDrawNotifyType NotifyType) override
    {
        const char* Names[] = {"dxntInitialize", "dxntFinalize", "dxntRestore"};
        Log->push_back(Names[static_cast<int>(NotifyType)]);
        SurfaceDuringNotify = Sender.Surface() != nullptr;
    }
    std::vector<std::string>* Log = nullptr;
    bool SurfaceDuringNotify = false;
};

struct TRecorder final : IDrawRecorder {
    std::vector<std::string> Ops;
    void RecordFill(std::uint32_t Pixel) override { Ops.push_back("fill " + std::to_string(Pixel)); }
    void RecordDraw(const std::string&, int, int) override {}
    void RecordText(int, int, TColor, const std::string&) override {}
    void RecordFlip() override { Ops.push_back("flip"); }
};

class DXDrawTest : public ::testing::Test {
protected:
    DXDrawTest()
    {
        Env.App.CreateForm(Form);
        Listener.Log = &Form->Log;
        Form->Draw->RegisterNotify(&Listener);
    }
    ~DXDrawTest() override { Form->Draw->UnregisterNotify(&Listener); }

    // The game's start-up: the surface size set, then the first showing.
    void Start()
    {
        Form->Draw->SetSurfaceWidth(640);
        Form->Draw->SetSurfaceHeight(480);
        Env.App.ShowMainForm();
    }
    std::string Outer() const { return std::to_string(Form->OuterWidth()) + "x" + std::to_string(Form->OuterHeight()); }

    std::vector<std::string>& Log() { return Form->Log; }

    THeadlessApp Env;
    TTestForm* Form = nullptr;
    TListener Listener;
};

TEST_F(DXDrawTest, FirstShowingInitialisesFullScreenInOrder)
{
    EXPECT_FALSE(Form->Draw->Initialized());
    EXPECT_EQ(Outer(), "643x478"); // the window before full screen, without a frame
    Start();
    ASSERT_TRUE(Form->Draw->Initialized());
    EXPECT_TRUE(Env.Host->WindowShown());
    EXPECT_TRUE(Env.Host->FullScreen());
    EXPECT_EQ(Env.Host->Caption(), "Quillmere");
    // Listeners hear of the surface before OnInitialize and build the
    // pictures' surfaces after it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"dxntInitialize", "OnInitialize", "dxntRestore"}));
    EXPECT_TRUE(Listener.SurfaceDuringNotify);
    EXPECT_EQ(Form->Draw->Surface()->Width(), 640);
    EXPECT_EQ(Form->Draw->Surface()->Height(), 480);
    EXPECT_EQ(Outer(), "800x600");
    EXPECT_EQ(Form->Draw->Width, 800); // the control fills the client area
    EXPECT_EQ(Form->Draw->Height, 600);
    // A second showing does not initialise again.
    Form->SetVisible(false);
    Form->Show();
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(DXDrawTest, FinaliseFiresOnlyAfterAnInitialisationThatFired)
{
    Form->Draw->Finalize(); // never initialised: nothing
    EXPECT_TRUE(Log().empty());
    Start();
    Log().clear();
    Form->Draw->Finalize();
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnFinalize", "dxntFinalize"}));
    EXPECT_FALSE(Form->Draw->Initialized());
    EXPECT_EQ(Form->Draw->Surface(), nullptr);
    EXPECT_FALSE(Form->Timer->Enabled());
    Form->Draw->Finalize(); // already finalised: nothing
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(DXDrawTest, FailedFullScreenRaisesTheModeMessageAndStaysFinalised)
{
    Env.Host->SetFailMode(true);
    testing::internal::CaptureStdout();
    Start();
    // The message ends in ")", so no full stop is added.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: Display mode cannot be changed (800x600 16bit)\n");
    EXPECT_FALSE(Form->Draw->Initialized());
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Form->Timer->Enabled()); // it runs from construction; ticks find no display
    EXPECT_FALSE(Form->Draw->CanDraw());

    // The next finalisation fires nothing, so it does not stop the timer.
    Form->Draw->Finalize();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Form->Timer->Enabled());

    try {
        Form->Draw->Initialize();
        FAIL() << "no exception";
    } catch (const EDXDrawError& E) {
        EXPECT_EQ(E.Message(), "Display mode cannot be changed (800x600 16bit)");
    }
    EXPECT_FALSE(Form->Draw->Initialized());

    // A window needs no mode: the switch to a window succeeds in fail mode.
    Form->Switch();
    EXPECT_TRUE(Form->Draw->Initialized());
    EXPECT_EQ(Outer(), "663x518"); // the starting client size in a frame
}

TEST_F(DXDrawTest, SwitchFinalisesThenInitialisesAndKeepsTheSurfaceSize)
{
    Start();
    Env.Host->AdvanceClock(1000);
    Env.App.Idle();
    Log().clear();

    Env.Host->AdvanceClock(400);
    Form->Switch(); // to a window
    EXPECT_EQ(Log(), (std::vector<std::string>{"OnFinalize", "dxntFinalize", "dxntInitialize", "OnInitialize",
                                             "dxntRestore"}));
    EXPECT_FALSE(Env.Host->FullScreen());
    EXPECT_EQ(Form->ClientWidth(), 800);
    EXPECT_EQ(Form->ClientHeight(), 600);
    EXPECT_EQ(Outer(), "820x640");
    EXPECT_EQ(Form->Draw->Surface()->Width(), 640);
    EXPECT_EQ(Form->Draw->Surface()->Height(), 480);

    // The time before the switch does not reach the first tick after it.
    Env.Host->AdvanceClock(16);
    Env.App.Idle();
    EXPECT_EQ(Form->Lags, (std::vector<int>{1000, 16}));

    // Back to full screen stores the window's placement; the next change to
    // a window brings it back, here after a resize.
    Env.Host->PostResize(700, 500);
    Env.App.ProcessMessages();
    EXPECT_EQ(Outer(), "720x540");
    EXPECT_EQ(Form->Draw->Width, 700);
    Form->Switch();
    EXPECT_TRUE(Form->WindowPosSaved());
    EXPECT_EQ(Outer(), "800x600");
    Form->Switch();
    EXPECT_FALSE(Form->WindowPosSaved());
    EXPECT_EQ(Outer(), "720x540");
    EXPECT_EQ(Form->Draw->Surface()->Width(), 640);
}

TEST_F(DXDrawTest, RecorderFollowsEverySurfaceAndHearsTheFlip)
{
    TRecorder Recorder;
    Form->Draw->SetRecorder(&Recorder); // before any surface exists
    Start();
    Form->Draw->Surface()->Fill(0);
    Form->Draw->Flip();
    Form->Switch(); // a new surface gets the recorder too
    Form->Draw->Surface()->Fill(7);
    Form->Draw->Flip();
    EXPECT_EQ(Recorder.Ops, (std::vector<std::string>{"fill 0", "flip", "fill 7", "flip"}));
    EXPECT_EQ(Env.Host->PresentCount(), 2);

    Form->Draw->Finalize();
    Form->Draw->Flip(); // nothing to present while finalised
    EXPECT_EQ(Recorder.Ops.size(), 4u);
}

TEST_F(DXDrawTest, CanDrawRestoresLostSurfacesOnce)
{
    EXPECT_FALSE(Form->Draw->CanDraw());
    Start();
    Log().clear();
    EXPECT_TRUE(Form->Draw->CanDraw());
    EXPECT_TRUE(Log().empty());
    Env.Host->LoseDisplay();
    EXPECT_TRUE(Form->Draw->CanDraw());
    EXPECT_TRUE(Form->Draw->CanDraw());
    EXPECT_EQ(Log(), (std::vector<std::string>{"dxntRestore"}));
}

TEST_F(DXDrawTest, CursorReachesTheHost)
{
    Form->Draw->SetCursor(crNone); // before the first showing, as the game does
    Start();
    EXPECT_FALSE(Env.Host->CursorVisible());
    Form->Draw->SetCursor(crDefault);
    EXPECT_TRUE(Env.Host->CursorVisible());
}

TEST_F(DXDrawTest, MouseEventsReachTheDisplayInClientPixels)
{
    struct TEvent {
        std::string Kind;
        int X, Y;
        bool Double;
    };
    std::vector<TEvent> Events;
    Form->Draw->OnMouseMove = [&](TObject* Sender, TShiftState, int X, int Y) {
        EXPECT_EQ(Sender, Form->Draw);
        Events.push_back({"move", X, Y, false});
    };
    Form->Draw->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int X, int Y) {
        Events.push_back({"down", X, Y, Shift.Contains(TShiftFlag::ssDouble)});
    };
    Start();
    Form->Timer->SetEnabled(false); // input does not depend on the timer
    Env.Host->PostMouseMove(799, 599);
    Env.Host->PostMouseDown(TMouseButton::mbLeft);
    Env.Host->PostMouseDown(TMouseButton::mbRight); // another button: no double click
    Env.Host->PostMouseDown(TMouseButton::mbRight);
    Env.App.ProcessMessages();
    ASSERT_EQ(Events.size(), 4u);
    EXPECT_EQ(Events[0].X, 799);
    EXPECT_EQ(Events[0].Y, 599);
    EXPECT_FALSE(Events[1].Double);
    EXPECT_FALSE(Events[2].Double);
    EXPECT_TRUE(Events[3].Double);
    EXPECT_EQ(Events[3].X, 799);
}

TEST(HostGeometryTest, VirtualScreenFitsCentredAndMapsPointsBack)
{
    struct Case {
        int AreaW, AreaH;
        TRect Fit;
    };
    const Case Cases[] = {
        {800, 600, {0, 0, 800, 600}},     // the mode's own size
        {1920, 1080, {240, 0, 1680, 1080}}, // bars left and right
        {1280, 1024, {0, 32, 1280, 992}},  // bars above and below
    };
    for (const Case& C : Cases) {
        TRect Fit = HostGeometry::FitRect(C.AreaW, C.AreaH, 800, 600);
        EXPECT_EQ(Fit.Left, C.Fit.Left) << C.AreaW;
        EXPECT_EQ(Fit.Top, C.Fit.Top) << C.AreaW;
        EXPECT_EQ(Fit.Right, C.Fit.Right) << C.AreaW;
        EXPECT_EQ(Fit.Bottom, C.Fit.Bottom) << C.AreaW;
        // The corners of the picture are the virtual screen's corners; the
        // bars give the nearest edge.
        TPoint TopLeft = HostGeometry::AreaToVirtual(Fit, 800, 600, Fit.Left, Fit.Top);
        TPoint BottomRight = HostGeometry::AreaToVirtual(Fit, 800, 600, Fit.Right - 1, Fit.Bottom - 1);
        TPoint Outside = HostGeometry::AreaToVirtual(Fit, 800, 600, -5, C.AreaH + 5);
        EXPECT_EQ(TopLeft.X, 0);
        EXPECT_EQ(TopLeft.Y, 0);
        EXPECT_EQ(BottomRight.X, 799);
        EXPECT_EQ(BottomRight.Y, 599);
        EXPECT_EQ(Outside.X, 0);
        EXPECT_EQ(Outside.Y, 599);
    }
    TPoint Middle = HostGeometry::AreaToVirtual(HostGeometry::FitRect(1920, 1080, 800, 600), 800, 600, 960, 540);
    EXPECT_EQ(Middle.X, 400);
    EXPECT_EQ(Middle.Y, 300);
}

} // namespace
