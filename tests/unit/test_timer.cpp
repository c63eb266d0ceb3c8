// Unit tests of the frame timer: lag counts, switching on and off, idle passes.
#include "HeadlessApp.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

class DXTimerTest : public ::testing::Test {
protected:
    // A timer made at the current script time that logs its lag counts.
    std::unique_ptr<TDXTimer> MakeTimer()
    {
        auto Timer = std::make_unique<TDXTimer>(nullptr);
        Timer->Interval = 0;
        Timer->ActiveOnly = false;
        Timer->OnTimer = [this](TObject*, int LagCount) { Lags.push_back(LagCount); };
        return Timer;
    }
    // Advances the script clock, then runs one idle pass.
    void Pass(std::uint32_t Milliseconds)
    {
        Env.Host->AdvanceClock(Milliseconds);
        Env.App.Idle();
    }

    THeadlessApp Env;
    std::vector<int> Lags;
};

TEST_F(DXTimerTest, LagCountsWholeMillisecondsSinceThePreviousTickAtLeastOne)
{
    // The first lag counts from construction; time before it does not count.
    Env.Host->AdvanceClock(250);
    auto Timer = MakeTimer();
    const std::uint32_t Steps[] = {17, 0, 0, 5, 3000, 1, 100000};
    for (std::uint32_t Step : Steps)
        Pass(Step);
    // Two ticks in one millisecond give 1 each, and the next tick still
    // counts from the last of them; a stall arrives whole.
    EXPECT_EQ(Lags, (std::vector<int>{17, 1, 1, 5, 3000, 1, 100000}));
}

TEST_F(DXTimerTest, TicksThatDoNothingStillRestartTheCount)
{
    auto Timer = MakeTimer();
    // The handler returns at once on every other tick, as a tick does while
    // the display cannot draw; the lag counts from those ticks all the same.
    int Calls = 0;
    Timer->OnTimer = [&](TObject*, int LagCount) {
        if (++Calls % 2 == 0)
            Lags.push_back(LagCount);
    };
    for (int I = 0; I < 4; ++I)
        Pass(10);
    EXPECT_EQ(Lags, (std::vector<int>{10, 10}));
}

TEST_F(DXTimerTest, SwitchingOnRestartsTheClockAndTheSameValueChangesNothing)
{
    auto Timer = MakeTimer();
    EXPECT_TRUE(Timer->Enabled());
    Pass(20);
    Timer->SetEnabled(false);
    Pass(500); // no tick while off
    Env.Host->AdvanceClock(300);
    Timer->SetEnabled(false); // already off: nothing
    Timer->SetEnabled(true);  // restarts here
    Pass(7);
    Timer->SetEnabled(true); // already on: the clock keeps running
    Pass(9);
    EXPECT_EQ(Lags, (std::vector<int>{20, 7, 9}));
}

TEST_F(DXTimerTest, LagIsRightAcrossTheClockWrap)
{
    Env.Host->AdvanceClock(0xFFFFFFFFu - 4);
    auto Timer = MakeTimer();
    Pass(10);
    EXPECT_EQ(Lags, (std::vector<int>{10}));
}

TEST_F(DXTimerTest, FailingTickIsReportedAndIdleGoesOn)
{
    auto Failing = MakeTimer();
    Failing->OnTimer = [](TObject*, int) { throw EConvertError("abc"); };
    auto Second = MakeTimer();
    testing::internal::CaptureStdout();
    Pass(5);
    Pass(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error: 'abc' is not a valid integer value.\nerror: 'abc' is not a valid integer value.\n");
    EXPECT_EQ(Lags, (std::vector<int>{5, 5}));
}

TEST_F(DXTimerTest, FreedTimerLeavesTheIdleList)
{
    auto Timer = MakeTimer();
    auto Other = MakeTimer();
    // A tick that frees another timer: that one does not tick in this pass.
    Timer->OnTimer = [&](TObject*, int LagCount) {
        Lags.push_back(LagCount);
        Other.reset();
    };
    Pass(3);
    Pass(4);
    EXPECT_EQ(Lags, (std::vector<int>{3, 4}));
}

} // namespace
